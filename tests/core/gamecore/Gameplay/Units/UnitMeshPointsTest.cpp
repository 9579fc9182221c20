// Mesh points of units: the seat of a mount turned with its facing, a seat its model does not mark, and
// a rider seated on its mount lowered by half its hips height.
#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/GameMeshParams.h"

namespace {

class UnitMeshPointsTest : public CLoadedLevelTest {
protected:
    // Gives the unit's model a point of the kind at (x, y, z) (the test's own copy of the store).
    static void AddPoint(const CUnitBase& unit, int nKind, int16_t x, int16_t y, int16_t z)
    {
        auto* pParams = const_cast<CGameMeshParams*>(unit.GetFootprintParams());
        ASSERT_NE(pParams, nullptr);
        CGameMeshParams::SSlot slot;
        slot.x = x;
        slot.y = y;
        slot.z = z;
        slot.locatorKind = static_cast<int8_t>(nKind);
        InsertMeshParamsSlot(*pParams, slot);
    }
    static void ExpectAt(const CSPoint3D& point, int32_t x, int32_t y, int32_t z)
    {
        EXPECT_EQ(point.x, x);
        EXPECT_EQ(point.y, y);
        EXPECT_EQ(point.z, z);
    }
};

} // namespace

TEST_F(UnitMeshPointsTest, TheSeatTurnsWithTheMountAndStaysInTheLevel)
{
    auto* pHorse = Place<CUnit>("Horse", 1000, 1000);
    const int32_t z = pHorse->GetPosition().z;
    CSPoint3D at;
    uint8_t nHeading = 0;
    pHorse->GetMeshPointPosition(at, nHeading, 10, true);
    ExpectAt(at, 1000, 1000, z + 74);

    AddPoint(*pHorse, MESH_POINT_SEAT, 20, 0, 150);
    // (facing, full offset, expected x and y)
    struct SCase {
        uint8_t nYaw;
        bool bFull;
        int32_t x, y;
    };
    const SCase cases[] = {{0, true, 1020, 1000}, {0, false, 1000, 1000}, {128, true, 980, 1000}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.nYaw));
        const uint8_t anDir[3] = {c.nYaw, 0, 0};
        pHorse->SetPosition({1000, 1000, z}, anDir);
        pHorse->GetMeshPointPosition(at, nHeading, -10, c.bFull);
        ExpectAt(at, c.x, c.y, z + 140);
        EXPECT_EQ(nHeading, c.nYaw);
    }
    // At a given place: x and y clipped into the level (16 squares of 256).
    const uint8_t anEast[3] = {0, 0, 0};
    GetMeshPointPositionAt({4090, 500, z}, anEast, *pHorse, at, nHeading, 0);
    ExpectAt(at, 4095, 500, z + 150);
}

TEST_F(UnitMeshPointsTest, ARiderSitsOnTheSeatLoweredByHalfItsHips)
{
    auto* pHorse = Place<CUnit>("Horse", 1000, 1000);
    auto* pRider = Place<CUnit>("Knight", 850, 1000);
    AddPoint(*pHorse, MESH_POINT_SEAT, 20, 0, 150);
    AddPoint(*pRider, MESH_POINT_HIPS, 0, 0, 91);
    const int32_t z = pHorse->GetPosition().z;

    CSPoint3D at;
    uint8_t nHeading = 0;
    pRider->GetAttachPointPosition(nullptr, at, nHeading, true, true);
    ExpectAt(at, 850, 1000, pRider->GetPosition().z);
    pRider->GetAttachPointPosition(pHorse, at, nHeading, true, false);
    ExpectAt(at, 1020, 1000, z + 150);

    ASSERT_EQ(pRider->MountAtOnce(pHorse), 1);
    ExpectAt(pRider->GetPosition(), 1020, 1000, z + 150 - 45);
    const uint8_t anDir[3] = {0, 0, 0};
    GetObjectMeshPointPosition(*pRider, pHorse, {2000, 2000, z}, anDir, at, nHeading);
    ExpectAt(at, 2020, 2000, z + 105);
    GetObjectMeshPointPosition(*pRider, nullptr, {2000, 2000, z}, anDir, at, nHeading);
    ExpectAt(at, pRider->GetPosition().x, pRider->GetPosition().y, pRider->GetPosition().z);
}
