/*
 * Checks the state rule for doors and the list that holds doors and blocking planes under their
 * owner ids. Elements come from new and pass to the list with AddElement; nothing here deletes
 * them. The list is then driven both by direct calls and by console commands, and it exists only
 * between physics start-up and shutdown.
 */
#include "physiclib/Wraper/PhysicsDynamicElements.h"

#include <gtest/gtest.h>

#include "PhysicsCharacterTestWorld.h"
#include "enginecore/Misc/Console.h"

TEST(PhysicsDynamicElements, ADoorFollowsItsGatesOpenBitAndKeepsItsStateWhileMoving)
{
    // 0x80000 opens from state 0, also together with 0x400000. 0x100000 alone hands back the
    // current state, be it 1 or 0, while no bits at all turn 1 into 0.
    struct Case {
        uint32_t nFlags;
        int nCurrent;
        int nExpected;
    } aCases[] = {
        {0x80000, 0, 1},           {0x80000 | 0x400000, 0, 1}, {0, 1, 0},
        {0x100000, 1, 1},          {0x100000, 0, 0},           {0x400000, 1, 1},
        {0x800000 | 0x200000, 0, 0}, {0x4000000, 1, 0},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(DoorStateFromGateFlags(c.nFlags, c.nCurrent), c.nExpected) << std::hex << c.nFlags;
}

class PhysicsDynamicElementsTest : public CPhysicsCharacterWorldTest {};

TEST_F(PhysicsDynamicElementsTest, TheListFindsRemovesAndSwitchesElementsByOwner)
{
    ASSERT_TRUE(CPhysicsDynamicElementManager::GetInstance()) << "made at physics start-up";
    AddElement(new CPhysicsDoor(5, 0));
    AddElement(new CPhysicsBlockingPlane(6, {}));
    AddElement(new CPhysicsDoor(7, 0));
    AddElement(new CPhysicsBlockingPlane(8, {}));
    // Indexes count from 0 in the order of adding: 5, 6, 7, 8.
    EXPECT_EQ(IndexOfElement(7), 2);
    EXPECT_EQ(HasElement(9), 0);
    EXPECT_EQ(FindElement(9), nullptr);

    EXPECT_EQ(GetConsole().Execute("Physics.OpenDynamicElement 7", false, false), 1);
    EXPECT_EQ(FindElement(7)->GetState(), 1);
    GetConsole().Execute("Physics.CloseDynamicElement 0x7", false, false);
    EXPECT_EQ(FindElement(7)->GetState(), 0) << "owner ids are read as C integers";

    EXPECT_EQ(RemoveBlockingPlanes(), 2);
    ASSERT_EQ(GetDynamicElementCount(), 2);
    EXPECT_EQ(IndexOfElement(7), 1) << "the gap is closed";
    GetConsole().Execute("Physics.RemoveDynamicElements", false, false);
    EXPECT_EQ(GetDynamicElementCount(), 0);

    AddElement(new CPhysicsDoor(5, 0));
    // TearDown calls PhysicsShutdown again, so it must bear a second call.
    PhysicsShutdown();
    EXPECT_EQ(CPhysicsDynamicElementManager::GetInstance(), nullptr);
    EXPECT_EQ(GetDynamicElementCount(), 0) << "shutdown deletes the elements";
}
