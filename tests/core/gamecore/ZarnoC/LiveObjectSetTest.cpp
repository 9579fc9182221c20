/*
 * Registers two addresses in the live object set, looks one up by its low 32 bits to get its kind
 * back, and checks that removal takes it out of reach.
 */
#include "gamecore/ZarnoC/LiveObjectSet.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LiveObjectSet, ObjectsAreFoundWithTheirKindWhileTheyLive)
{
    ILiveObjectSet& set = GetLiveObjects();
    // The set is shared, so counts are relative.
    const int nBefore = set.GetCount();
    auto anObjects = std::make_unique<int[]>(2);
    set.Add(&anObjects[0], ELiveObjectKind::Player);
    set.Add(&anObjects[1], ELiveObjectKind::WorldObject);
    ELiveObjectKind eKind = ELiveObjectKind::ScriptObject;
    ASSERT_TRUE(set.Find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&anObjects[0])), eKind));
    EXPECT_EQ(eKind, ELiveObjectKind::Player);
    EXPECT_EQ(set.GetCount(), nBefore + 2);
    set.Remove(&anObjects[0]);
    // Removing an absent address must not lower the count.
    set.Remove(&anObjects[0]);
    EXPECT_FALSE(set.Find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&anObjects[0])), eKind));
    set.Remove(&anObjects[1]);
    EXPECT_EQ(set.GetCount(), nBefore);
}
