// Side steps: the step animation of the quarter closest to the wanted direction plays, the unit turns so
// that the animation goes that way, and the animation carries it its stride over the frames, through its
// movement controller.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/gamecore/Gameplay/CommandPoolFull.h"
#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"

using UnitSideStepTest = CCombatTestWorld;

namespace {

// Runs the unit's actions until it idles (at most nLimit turns); the turns taken.
int RunUntilIdle(CUnit& unit, int nLimit = 200)
{
    int nTurns = 0;
    while (unit.GetActionState() != ACTION_STATE_IDLE && nTurns < nLimit) {
        unit.UpdateAction();
        ++nTurns;
    }
    return nTurns;
}

} // namespace

TEST(UnitSideStepChoice, TheQuarterClosestToTheWantedDirectionIsTakenTheFirstOfEqualsWinning)
{
    struct Case {
        uint8_t nFacing, nWanted;
        int nQuarter;
    } const aCases[] = {{0, 0, 0}, {0, 64, 1}, {0, 128, 2}, {0, 192, 3}, {10, 200, 3}, {250, 60, 1}, {0, 32, 0}, {0, 96, 1}};
    for (const Case& c : aCases)
        EXPECT_EQ(ChooseSideStepQuarter(c.nFacing, c.nWanted), c.nQuarter) << int(c.nFacing) << " " << int(c.nWanted);
}

TEST_F(UnitSideStepTest, AStepBackCarriesTheUnitItsStrideOverTheAnimation)
{
    // Facing 0 looks along +y; back (quarter 2) is direction 128, along -y. Stride 0 of the duelist is
    // 64, at 128 per cent 81 units. The units' table holds the forward and backward steps only, so a
    // step to the left (animation 18) is refused.
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    ASSERT_TRUE(CanSideStep(*pUnit));
    pUnit->StartSideStep(3);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    pUnit->StartSideStep(2);
    ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_SIDE_STEP);
    EXPECT_EQ(pUnit->GetAnimIndex(), 17);
    EXPECT_EQ(pUnit->GetYaw(), 0);
    EXPECT_GT(RunUntilIdle(*pUnit), 1);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_NEAR(pUnit->GetPosition().y, 2000 - 81, 4);
    EXPECT_NEAR(pUnit->GetPosition().x, 2000, 1);
    EXPECT_EQ(pUnit->GetYaw(), 0) << "the step keeps the facing it took";
}

TEST_F(UnitSideStepTest, AStepIsRefusedWhenTheFirstStepsPlaceIsTakenOrTheUnitRides)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    Place("Duelist", 2000, 1960, 0);
    pUnit->StartSideStep(2);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(pUnit->GetPosition().y, 2000);

    CUnit* pMount = Place("Duelist", 3000, 3000, 0);
    CUnit* pRider = Place("Duelist", 3000, 2500, 0);
    pRider->SetMount(pMount);
    EXPECT_FALSE(CanSideStep(*pRider));
    pRider->StartSideStep(2);
    EXPECT_EQ(pRider->GetActionState(), ACTION_STATE_IDLE);
    pRider->SetMount(nullptr);
}

TEST_F(UnitSideStepTest, AShiftNeedsADistanceAndAMovementController)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    pUnit->InitAnimationShift(192, 0, true, 0, 10000);
    EXPECT_EQ(pUnit->ApplyAnimationShift(nullptr, 0), 0) << "no distance, no shift";
    pUnit->InitAnimationShift(192, 100, true, 0, 10000);
    CRef<CUnitMove> pCtrl;
    pCtrl.Share(pUnit->GetMoveCtrl());
    pUnit->SetMoveCtrl(nullptr);
    EXPECT_EQ(pUnit->ApplyAnimationShift(nullptr, 0), 0) << "without a controller nothing moves";
    pUnit->SetMoveCtrl(pCtrl.Get());
    EXPECT_EQ(pUnit->ApplyAnimationShift(nullptr, 0), 1);
    EXPECT_EQ(pUnit->GetPosition().x, 2000) << "a hundredth of a unit waits in the carry";
}

TEST_F(UnitSideStepTest, WithTheCommandPoolFullALockedFacingStepEndsWithoutItsOrders)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    pUnit->StartSideStep(2);
    ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_SIDE_STEP);
    pUnit->SetUnitFlags(pUnit->GetUnitFlags() | UNIT_FACING_LOCKED);
    const int64_t nOrders = GetExecutedOrderCount();
    CCommandPoolFull full;
    RunUntilIdle(*pUnit);
    EXPECT_TRUE(full.Refused());
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(GetExecutedOrderCount(), nOrders);
}

TEST_F(UnitSideStepTest, AStepTakenOutOfAWalkTurnsBackToTheWalksFacingAndAParalysedUnitStaysPut)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    pUnit->StartSideStep(2);
    ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_SIDE_STEP);
    // The walk's facing is locked: when the step ends the unit is told to stop and to turn back to it
    // (the unit's script carries the two orders out).
    pUnit->SetUnitFlags(pUnit->GetUnitFlags() | UNIT_FACING_LOCKED);
    const int64_t nOrders = GetExecutedOrderCount();
    RunUntilIdle(*pUnit);
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 2);
    pUnit->SetUnitFlags(pUnit->GetUnitFlags() & ~UNIT_FACING_LOCKED);
    pUnit->StartSideStep(2);
    RunUntilIdle(*pUnit);
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 2) << "a step out of no walk gives no orders";

    CUnit* pHeld = Place("Duelist", 3000, 2000, 0);
    pHeld->StartSideStep(2);
    ASSERT_EQ(pHeld->GetActionState(), ACTION_STATE_SIDE_STEP);
    pHeld->SetParalysis(500);
    RunUntilIdle(*pHeld);
    EXPECT_EQ(pHeld->GetPosition().y, 2000);
}
