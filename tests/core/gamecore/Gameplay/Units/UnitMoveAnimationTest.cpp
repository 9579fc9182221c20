// The animations of moving units: a walker's walk cycle while it travels and its rest pose after, a
// ridden mount's gait while its rider sits in the riding pose, and the leave-and-continue rules the
// movement code calls when a chain stops.
#include <gtest/gtest.h>

#include <set>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

class UnitMoveAnimationTest : public CLoadedLevelTest {
protected:
    // Runs the unit's turns until its move action ends (at most 400); the animations it showed while
    // the move ran.
    static std::set<int> RunMove(CUnitBase& unit)
    {
        std::set<int> arrShown;
        for (int i = 0; i < 400 && unit.GetActionState() == ACTION_STATE_MOVE; ++i) {
            unit.UpdateTurn();
            if (unit.GetActionState() == ACTION_STATE_MOVE)
                arrShown.insert(unit.GetAnimIndex());
        }
        return arrShown;
    }
};

} // namespace

TEST_F(UnitMoveAnimationTest, AWalkerWalksWhileItTravelsAndComesToRestAfter)
{
    auto* pKnight = Place<CUnit>("Knight", 1000, 1000, GROUND, 64);
    pKnight->UpdateTurn();
    EXPECT_EQ(pKnight->GetAnimIndex(), ANIM_IDLE) << "an idle unit plays its idle";

    pKnight->SetPendingAction(ACTION_MOVE_TO, 1800, 1000, 0);
    ASSERT_EQ(pKnight->GetActionState(), ACTION_STATE_MOVE);
    std::set<int> arrShown;
    int nEventsSeen = 0;
    for (int i = 0; i < 400 && pKnight->GetActionState() == ACTION_STATE_MOVE; ++i) {
        pKnight->UpdateTurn();
        if (pKnight->GetActionState() == ACTION_STATE_MOVE) {
            arrShown.insert(pKnight->GetAnimIndex());
            nEventsSeen += pKnight->GetNextAnimEvent() > 0 ? 1 : 0;
        }
    }
    EXPECT_TRUE(arrShown.count(ANIM_WALK));
    EXPECT_FALSE(arrShown.count(ANIM_RUN));
    ASSERT_EQ(pKnight->GetActionState(), ACTION_STATE_STOP_ANIMATION) << "the walk's end plays out first";
    EXPECT_GT(pKnight->GetPosition().x, 1700);
    EXPECT_GT(nEventsSeen, 0) << "the walk's footfalls come up as it plays";

    // Arrived: the walk blends into the rest pose; the unit is idle once the blend played out.
    EXPECT_EQ(pKnight->GetAnimIndex(), ANIM_IDLE);
    EXPECT_LT(pKnight->GetAnimFrom(), 0) << "a blend from the pose the walk left";
    const CSPoint3D arrived = pKnight->GetPosition();
    int nStopTurns = 0;
    for (; nStopTurns < 100 && pKnight->GetActionState() == ACTION_STATE_STOP_ANIMATION; ++nStopTurns)
        pKnight->UpdateTurn();
    EXPECT_EQ(pKnight->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_GT(nStopTurns, 1) << "the blend lasts several turns";
    EXPECT_EQ(pKnight->GetPosition().x, arrived.x) << "a stopping unit stands";
    for (int i = 0; i < 20; ++i)
        pKnight->UpdateTurn();
    EXPECT_EQ(pKnight->GetAnimIndex(), ANIM_IDLE);
    EXPECT_GE(pKnight->GetAnimFrom(), 0) << "the idle's own range after the blend";

    // The gait picks the cycle: a running walker runs.
    pKnight->SetGaitFlags(0x1);
    pKnight->SetPendingAction(ACTION_MOVE_TO, 1000, 1000, 0);
    arrShown = RunMove(*pKnight);
    EXPECT_TRUE(arrShown.count(ANIM_RUN));
    EXPECT_FALSE(arrShown.count(ANIM_WALK));
}

TEST_F(UnitMoveAnimationTest, ANewMoveCutsTheStopAnimationAndAnAsleepWalkerStops)
{
    auto* pKnight = Place<CUnit>("Knight", 1000, 1000, GROUND, 64);
    pKnight->SetPendingAction(ACTION_MOVE_TO, 1400, 1000, 0);
    RunMove(*pKnight);
    ASSERT_EQ(pKnight->GetActionState(), ACTION_STATE_STOP_ANIMATION);
    pKnight->SetPendingAction(ACTION_MOVE_TO, 2000, 1000, 0);
    EXPECT_EQ(pKnight->GetActionState(), ACTION_STATE_MOVE) << "the next walk starts at once";

    for (int i = 0; i < 5; ++i)
        pKnight->UpdateTurn();
    ASSERT_EQ(pKnight->GetActionState(), ACTION_STATE_MOVE);
    const int32_t nAt = pKnight->GetPosition().x;
    pKnight->SetSleep(30);
    pKnight->UpdateTurn();
    EXPECT_NE(pKnight->GetActionState(), ACTION_STATE_MOVE) << "sleep ends the walk";
    EXPECT_EQ(pKnight->GetPosition().x, nAt) << "where the unit stood";
}

// A mount kind plays its stop to the end before it walks again; a walker sets off at once (above).
TEST_F(UnitMoveAnimationTest, ARiderlessMountFinishesItsStopBeforeTheNextWalk)
{
    auto* pHorse = Place<CUnit>("Horse", 1000, 1000, GROUND, 64);
    pHorse->SetPendingAction(ACTION_MOVE_TO, 1600, 1000, 0);
    RunMove(*pHorse);
    ASSERT_EQ(pHorse->GetActionState(), ACTION_STATE_STOP_ANIMATION);
    pHorse->SetPendingAction(ACTION_MOVE_TO, 2400, 1000, 0);
    EXPECT_EQ(pHorse->GetActionState(), ACTION_STATE_STOP_ANIMATION) << "the walk waits";
    const CSPoint3D stopped = pHorse->GetPosition();
    for (int i = 0; i < 100 && pHorse->GetActionState() == ACTION_STATE_STOP_ANIMATION; ++i)
        pHorse->UpdateTurn();
    EXPECT_EQ(pHorse->GetActionState(), ACTION_STATE_MOVE) << "and starts when the stop has played";
    RunMove(*pHorse);
    EXPECT_GT(pHorse->GetPosition().x, stopped.x + 600);
}

// A ridden chain told to stop with nothing to follow stands: the mount drops its pace and gait.
TEST_F(UnitMoveAnimationTest, AStopWithNothingToFollowLeavesTheMountStanding)
{
    auto* pHorse = Place<CUnit>("Horse", 1000, 1000, GROUND, 64);
    auto* pRider = Place<CUnit>("Knight", 850, 1000, GROUND, 64);
    ASSERT_EQ(pRider->MountAtOnce(pHorse), 1);
    pRider->SetPendingAction(ACTION_MOVE_TO, 4000, 1000, 0);
    for (int i = 0; i < 60 && pHorse->GetSpeedPercent() == 0; ++i) {
        pHorse->UpdateTurn();
        pRider->UpdateTurn();
    }
    ASSERT_EQ(pRider->GetActionState(), ACTION_STATE_MOVE);
    ASSERT_NE(pHorse->GetSpeedPercent(), 0) << "the mount has picked up pace";
    pRider->ContinueAction(nullptr, 0);
    EXPECT_EQ(pHorse->GetSpeedPercent(), 0);
    EXPECT_EQ(pHorse->GetGaitFlags() & (GAIT_BACKWARDS | GAIT_WALK | GAIT_TROT | GAIT_GALLOP), 0) << "no gait left";
}

TEST_F(UnitMoveAnimationTest, AMountShowsTheChainsGaitAndItsRiderTheRidingPose)
{
    auto* pHorse = Place<CUnit>("Horse", 1000, 1000, GROUND, 64);
    auto* pRider = Place<CUnit>("Knight", 850, 1000, GROUND, 64);
    ASSERT_EQ(pRider->MountAtOnce(pHorse), 1);
    pRider->SetPendingAction(ACTION_MOVE_TO, 2600, 1000, 0);
    ASSERT_EQ(pRider->GetActionState(), ACTION_STATE_MOVE);
    EXPECT_EQ(pHorse->GetActionState(), ACTION_STATE_MOVE) << "the mount moves with its rider";

    std::set<int> arrHorse, arrRider;
    for (int i = 0; i < 400 && pRider->GetActionState() == ACTION_STATE_MOVE; ++i) {
        pHorse->UpdateTurn();
        pRider->UpdateTurn();
        if (pRider->GetActionState() == ACTION_STATE_MOVE) {
            arrHorse.insert(pHorse->GetAnimIndex());
            arrRider.insert(pRider->GetAnimIndex());
        }
    }
    EXPECT_EQ(pHorse->GetActionState(), pRider->GetActionState()) << "the mount stops with its rider";
    for (int i = 0; i < 100 && pRider->GetActionState() == ACTION_STATE_STOP_ANIMATION; ++i) {
        pHorse->UpdateTurn();
        pRider->UpdateTurn();
    }
    ASSERT_EQ(pRider->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(pHorse->GetActionState(), ACTION_STATE_IDLE);
    // The mount sets off with its move animation, then walks its gait's cycle.
    EXPECT_TRUE(arrHorse.count(ANIM_MOUNT_MOVE)) << "the setting-off animation";
    EXPECT_TRUE(arrHorse.count(ANIM_WALK)) << "the walk cycle after it";
    EXPECT_TRUE(arrRider.count(ANIM_RIDER_MOVING));
    EXPECT_FALSE(arrRider.count(ANIM_WALK)) << "a rider does not walk";
    // A unit in the saddle never takes the standing idle; the knight's table has no saddle pose (84), so
    // it keeps its pose at rest.
    EXPECT_EQ(pRider->GetAnimIndex(), ANIM_RIDER_AT_REST);
    // The mount slowed through its gait cycle; its next idle turn brings it to rest.
    pHorse->UpdateTurn();
    EXPECT_EQ(pHorse->GetAnimIndex(), ANIM_IDLE) << "the mount stands at rest";
}

TEST_F(UnitMoveAnimationTest, StoppingLeavesMoveAnimationsAndStepsGaitCycles)
{
    auto* pHorse = Place<CUnit>("Horse", 1000, 1000);
    auto* pDummy = Place<CUnit>("Dummy", 2000, 1000);
    // (unit, animation playing, ContinueOrStop's answer, StepOrLeave's answer, animation after)
    struct SCase {
        CUnit* pUnit;
        int nAnim;
        int nContinue, nStepOrLeave;
        int nAfter;
    };
    const SCase cases[] = {
        {pHorse, ANIM_WALK, 1, 1, ANIM_IDLE},
        {pHorse, ANIM_MOUNT_MOVE, 1, 0, ANIM_MOUNT_MOVE},
        {pHorse, ANIM_MOUNT_GAIT, 1, 1, ANIM_MOUNT_GAIT},
        {pDummy, 23, 0, 0, 23},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nAnim);
        ASSERT_TRUE(c.pUnit->StartAnimation(c.nAnim));
        c.pUnit->StepAnimation();
        EXPECT_EQ(c.pUnit->ContinueOrStop(), c.nContinue);
        ASSERT_TRUE(c.pUnit->StartAnimation(c.nAnim));
        EXPECT_EQ(c.pUnit->StepOrLeave(), c.nStepOrLeave);
        EXPECT_EQ(c.pUnit->GetAnimIndex(), c.nAfter);
    }
    // Without a rest entry the animation jumps to its last frame.
    auto* pKnight = Place<CUnit>("Knight", 3000, 1000);
    pKnight->SetStateAnim(1);
    ASSERT_TRUE(pKnight->StartAnimation(ANIM_WALK));
    for (int i = 0; i < 3 + 1 + 1; ++i)
        pKnight->StepAnimation();
    pKnight->LeaveMoveAnimation();
    EXPECT_EQ(pKnight->GetAnimIndex(), ANIM_WALK);
    EXPECT_EQ(pKnight->GetAnimFrame(), pKnight->GetAnimFrames());
}

namespace {

// Records the frames handed to the entity.
class CFrameSpy : public CUnit {
public:
    int m_nShown = -1;

protected:
    void SetEntityFrame(int nFrame) override { m_nShown = nFrame; }
};

} // namespace

TEST_F(UnitMoveAnimationTest, ALoopFrameAheadIsShownWithoutChangingTheAnimation)
{
    auto* pSpy = new CFrameSpy;
    pSpy->BindParams(Id("Knight"));
    const auto showAhead = [pSpy](int nAhead) {
        pSpy->m_nShown = -1;
        pSpy->ShowLoopFrameAhead(nAhead);
        return pSpy->m_nShown;
    };
    // The idle: the walk's start plus the frames ahead, modulo its 24 frames.
    pSpy->StartStateAnimation();
    EXPECT_EQ(showAhead(30), 100 + 6);
    // The run (130..146) behind its 3-frame blend: frames past the blend count from the run's start.
    ASSERT_TRUE(pSpy->StartAnimation(ANIM_RUN));
    EXPECT_EQ(showAhead(5), 130 + 2);
    EXPECT_EQ(showAhead(1), -1) << "less than two frames ahead shows nothing";
    for (int i = 0; i < 4; ++i)
        pSpy->StepAnimation();
    ASSERT_FALSE(pSpy->HasFlag(UNIT_FLAG_ANIM_PENDING));
    EXPECT_EQ(showAhead(20), 130 + 4) << "the cycle wraps";
    EXPECT_EQ(pSpy->GetAnimIndex(), ANIM_RUN);
    EXPECT_EQ(pSpy->GetAnimFrame(), 0) << "the animation itself stays where it was";
    pSpy->Release();
}

TEST_F(UnitMoveAnimationTest, TheWalkCycleFrameStepsTheRunOnOrPutsTheMeshIntoIt)
{
    auto* pSpy = new CFrameSpy;
    pSpy->BindParams(Id("Knight"));
    const auto showSteps = [pSpy](int nSteps, bool bRun) {
        pSpy->m_nShown = -1;
        pSpy->SetWalkCycleFrame(nSteps, bRun);
        return pSpy->m_nShown;
    };
    // Standing, the mesh takes the run (130..146) and shows it the steps into its 16 frames.
    pSpy->StartStateAnimation();
    const int16_t nIdleMesh = pSpy->GetCharacterMesh().bodyAnimation;
    EXPECT_EQ(showSteps(1, false), -1) << "less than two steps shows nothing";
    EXPECT_EQ(showSteps(20, true), -1) << "the table has no riding controller's run";
    EXPECT_EQ(pSpy->GetCharacterMesh().bodyAnimation, nIdleMesh);
    EXPECT_EQ(showSteps(20, false), 130 + 4);
    EXPECT_EQ(pSpy->GetCharacterMesh().bodyAnimation, ANIM_RUN);
    EXPECT_EQ(pSpy->GetAnimIndex(), ANIM_IDLE) << "the unit's own animation stays";

    // Running, the run steps on from its frame, through its 3-frame blend first.
    ASSERT_TRUE(pSpy->StartAnimation(ANIM_RUN));
    EXPECT_EQ(showSteps(5, false), 130 + 2);
    for (int i = 0; i < 4; ++i)
        pSpy->StepAnimation();
    EXPECT_EQ(showSteps(20, false), 130 + 4) << "the cycle wraps";
    EXPECT_EQ(pSpy->GetAnimFrame(), 0);
    pSpy->Release();
}
