/*
 * Checks that the physics doors of a level's gates are built on entering the level, follow the
 * gates' state and are replaced by a rebuild. The fixture starts physics and places one gate
 * numbered 21, and the tests find its door by that number. The last test needs neither, as it only
 * turns footprint boxes into door records.
 */
#include "gamecore/Gameplay/Movement/GateDoorPhysics.h"

#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSceneProbes.h"
#include "platform/physics/PhysicsScene.h"

class GateDoorPhysicsTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        ASSERT_EQ(PhysicsInit(), 1);
        m_pGate = Place<CGate>("Door", 1000, 1000);
        m_pGate->SetObjectNumber(21);
    }
    void TearDown() override
    {
        // Leaving the level comes before the shutdown, because entering it put doors into the
        // physics scene.
        SetCurrentLevel(nullptr);
        PhysicsShutdown();
        CLoadedLevelTest::TearDown();
    }
    CPhysicsDoor* Door() const { return dynamic_cast<CPhysicsDoor*>(FindElement(21)); }
    // Whether a ray down onto the point (world units) meets a static box above the ground.
    static bool HitsFromAbove(int x, int y)
    {
        // World units become physics units at 0.15625 each, so x 1000 is 156.25; the ray's height
        // and length are physics units already.
        const float afFrom[3] = {x * 0.15625f, y * 0.15625f, 200};
        const float afDown[3] = {0, 0, -1};
        float afHit[3];
        return GetMainPhysicsScene()->RayCastStatic(afFrom, afDown, 300, afHit);
    }

    CGate* m_pGate = nullptr;
};

TEST_F(GateDoorPhysicsTest, EnteringALevelBuildsItsGatesDoorsWhichFollowTheGates)
{
    SetCurrentLevel(&m_level);
    CPhysicsDoor* pDoor = Door();
    ASSERT_TRUE(pDoor) << "the gate's leaf became the doorway box";
    EXPECT_TRUE(pDoor->HasDoorwayBox());
    EXPECT_TRUE(pDoor->HasWingBox(0)) << "the space its leaf swings into became the wing";
    EXPECT_EQ(pDoor->GetState(), 0);
    EXPECT_TRUE(HitsFromAbove(1000, 1000));
    EXPECT_FALSE(HitsFromAbove(1200, 1000));

    m_pGate->Operate(true, true, false, false);
    EXPECT_EQ(pDoor->GetState(), 1);
    m_pGate->Operate(false, true, false, false);
    EXPECT_EQ(pDoor->GetState(), 0);

    // An animated opening keeps the door shut until the gate is passable.
    m_pGate->Operate(true, false, false, false);
    ASSERT_TRUE(m_pGate->HasFlag(GATE_OPENING));
    EXPECT_EQ(pDoor->GetState(), 0);
    // The bound of 40 turns ends the loop even if the gate never opens; the assertion after it
    // then reports the failure.
    for (int i = 0; i < 40 && !m_pGate->HasFlag(GATE_OPEN); ++i)
        m_pGate->UpdateTurn();
    ASSERT_TRUE(m_pGate->HasFlag(GATE_OPEN));
    EXPECT_EQ(pDoor->GetState(), 1);
}

TEST_F(GateDoorPhysicsTest, RebuildingReplacesTheDoorsAndKeepsOtherElements)
{
    CreatePhysicsDynamicElementManager();
    AddElement(new CPhysicsBlockingPlane(99, {}));
    m_pGate->Operate(true, true, false, false);
    BuildDoors(m_level);
    // The second build must replace the first one's door: the count stays at 2, the plane and one
    // door.
    BuildDoors(m_level);
    ASSERT_EQ(GetDynamicElementCount(), 2);
    EXPECT_TRUE(HasElement(99)) << "a ceiling plane is not a door";
    ASSERT_TRUE(Door());
    EXPECT_EQ(Door()->GetState(), 1) << "built in the gate's state";
}

TEST(GateDoorRecords, AFootprintBoxGivesItsBoundsHeightsAndKind)
{
    // Kind bits 1 and 2 give doorway and wing, and 3 gives both; the higher bits tested give no
    // flag.
    struct Case {
        int32_t nKindBits;
        uint32_t nFlags;
    } aCases[] = {{1, DOOR_RECORD_DOORWAY}, {2, DOOR_RECORD_WING}, {3, DOOR_RECORD_DOORWAY | DOOR_RECORD_WING},
                  {0x10000, 0}, {0x200000, 0}};
    for (const Case& c : aCases) {
        const SMeshParamsBox box{-96, 96, -8, 8, 16, 160, 0, c.nKindBits};
        const SDoorRecord record = DoorRecordOfBox(box);
        EXPECT_EQ(record.nFlags, c.nFlags) << c.nKindBits;
        EXPECT_EQ(record.nMinX, -96);
        EXPECT_EQ(record.nMaxY, 8);
        EXPECT_EQ(record.nDirection, 16);
        // Heights in the record are counted from 4096, so the box's 160 becomes 4256.
        EXPECT_EQ(record.nMinZ, 4096);
        EXPECT_EQ(record.nMaxZ, 4096 + 160);
    }
}
