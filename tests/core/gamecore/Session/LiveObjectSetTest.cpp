/*
 * Checks that a set of live objects finds an entry by the low 32 bits of the object's address
 * until that object is removed.
 */
#include "gamecore/Session/LiveObjectSet.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LiveObjectSet, ObjectsAreFoundWithTheirEntryWhileTheyLive)
{
    CLiveObjectSet set;
    SetLiveObjects(&set);
    EXPECT_EQ(&GetLiveObjects(), &set) << "a test's set replaces the process's";
    auto anObjects = std::make_unique<int[]>(2);
    const SLiveObjectCounting counting = {[](void*) {}, [](void*) {}};
    set.Add(&anObjects[0], ELiveObjectKind::Player, nullptr);
    set.Add(&anObjects[1], ELiveObjectKind::WorldObject, &counting);
    // Find takes a 32-bit word, so the pointer is cut down the same way here.
    const auto Word = [&](int i) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&anObjects[i])); };
    SLiveObject object{};
    ASSERT_TRUE(set.Find(Word(0), object));
    EXPECT_EQ(object.m_eKind, ELiveObjectKind::Player);
    EXPECT_EQ(object.m_pCounting, nullptr);
    ASSERT_TRUE(set.Find(Word(1), object));
    EXPECT_EQ(object.m_pCounting, &counting);
    EXPECT_EQ(set.GetCount(), 2);
    set.Remove(&anObjects[0]);
    // Removing an object twice must change nothing, and the count stays at 1.
    set.Remove(&anObjects[0]);
    EXPECT_FALSE(set.Find(Word(0), object));
    EXPECT_EQ(set.GetCount(), 1);
    // The set is local, so the process must let go of it before it is destroyed.
    SetLiveObjects(nullptr);
    EXPECT_NE(&GetLiveObjects(), &set);
}
