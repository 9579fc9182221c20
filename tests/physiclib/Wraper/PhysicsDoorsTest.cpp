#include "physiclib/Wraper/PhysicsDynamicElements.h"

#include <gtest/gtest.h>

#include "PhysicsCharacterTestWorld.h"
#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicSceneProbes.h"
#include "platform/physics/PhysicsScene.h"

namespace {

// A box in the gate's frame (world units; heights from 4096 at the gate's height).
SDoorRecord Record(int16_t nMinX, int16_t nMaxX, int16_t nMinY, int16_t nMaxY, uint32_t nFlags)
{
    SDoorRecord record;
    record.nMinX = nMinX;
    record.nMaxX = nMaxX;
    record.nMinY = nMinY;
    record.nMaxY = nMaxY;
    record.nMinZ = 4096;
    record.nMaxZ = 4096 + 320;
    record.nFlags = nFlags;
    return record;
}

// The gate at physics (0, 0, 0).
constexpr CSPoint3D GATE = {0, 0, 4096};

bool HitsFromAbove(float x, float y, float* pfTop = nullptr)
{
    const float afFrom[3] = {x, y, 200};
    const float afDown[3] = {0, 0, -1};
    float afHit[3];
    if (!GetMainPhysicsScene()->RayCastStatic(afFrom, afDown, 300, afHit) || afHit[2] < 1)
        return false;
    if (pfTop)
        *pfTop = afHit[2];
    return true;
}

} // namespace

class PhysicsDoorsTest : public CPhysicsCharacterWorldTest {
protected:
    // Walks the hero 40 ticks along +x from the gate's far side; where it ends.
    float WalkThrough()
    {
        PlaceHero(-20, 0, REST_Z);
        for (int i = 0; i < 40; ++i)
            Tick({1, 0, 0, 0});
        return static_cast<float>(m_pHero->GetController()->GetPosition()[0]);
    }
};

TEST_F(PhysicsDoorsTest, AClosedDoorwayStopsTheHeroAndOpenWingsBlockOnlyTheirRoom)
{
    auto* pDoor = new CPhysicsDoor(7, 0);
    AddElement(pDoor);
    // The doorway across the hero's path, 10..15 physics units ahead; a wing beside the path.
    ASSERT_EQ(pDoor->CreateDoorwayBox(Record(64, 96, -320, 320, DOOR_RECORD_DOORWAY), 0, GATE), 1);
    ASSERT_EQ(pDoor->CreateWingBox(0, Record(64, 96, 400, 720, DOOR_RECORD_WING), 0, GATE), 1);
    EXPECT_LT(WalkThrough(), 10) << "closed";

    pDoor->SetState(1);
    EXPECT_GT(WalkThrough(), 15) << "open";
    float fTop = 0;
    EXPECT_TRUE(HitsFromAbove(12.5f, 87.5f, &fTop)) << "the wing stands beside the doorway";
    EXPECT_NEAR(fTop, 50, 0.1) << "the box stands on the gate, 320 world units high";

    pDoor->SetState(0);
    EXPECT_LT(WalkThrough(), 10) << "closed again";
    EXPECT_EQ(RemoveElement(7), 1);
    EXPECT_GT(WalkThrough(), 15) << "a removed door leaves the scene";
    EXPECT_EQ(RemoveElement(7), 0);
}

TEST_F(PhysicsDoorsTest, ADoorBoxTurnsWithTheGateAndItsRecord)
{
    auto* pDoor = new CPhysicsDoor(8, 0);
    AddElement(pDoor);
    // Centre (80, 0) turned a quarter (64 + 0, or 32 + 32) takes (x, y) to (y, -x): (0, -80).
    SDoorRecord record = Record(64, 96, -16, 16, DOOR_RECORD_DOORWAY);
    record.nDirection = 32;
    ASSERT_EQ(pDoor->CreateDoorwayBox(record, 64, GATE), 1);
    EXPECT_TRUE(HitsFromAbove(0, -12.5f));
    EXPECT_FALSE(HitsFromAbove(12.5f, 0));
    EXPECT_FALSE(HitsFromAbove(0, 12.5f));
    // A second doorway box is not built over the first.
    EXPECT_EQ(pDoor->CreateDoorwayBox(Record(64, 96, -16, 16, DOOR_RECORD_DOORWAY), 0, GATE), 1);
    EXPECT_FALSE(HitsFromAbove(12.5f, 0));
}

TEST_F(PhysicsDoorsTest, AThirdWingIsIgnoredAndAnEmptyBoxIsRefused)
{
    auto* pDoor = new CPhysicsDoor(9, 1);
    AddElement(pDoor);
    EXPECT_EQ(pDoor->CreateWingBox(2, Record(0, 64, 0, 64, DOOR_RECORD_WING), 0, GATE), 1);
    EXPECT_FALSE(pDoor->HasWingBox(2));
    EXPECT_FALSE(HitsFromAbove(5, 5));

    CErrorCapture errors;
    EXPECT_EQ(pDoor->CreateWingBox(0, Record(64, 64, 0, 64, DOOR_RECORD_WING), 0, GATE), 0);
    EXPECT_TRUE(errors.Contains("PhysX: Actor description is not valid for PhysXObject"));
    EXPECT_FALSE(pDoor->HasWingBox(0));
    EXPECT_EQ(FindElement(9), pDoor) << "the door stays without the box";
}
