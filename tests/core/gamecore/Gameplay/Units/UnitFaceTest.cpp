// The face and the talk poses: the idle face and its missing variants, the face range the same for the
// same place and turn, the talk pose's looping body and the face it keeps or falls back to, and which
// poses a waiting action ends.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Session/Session.h"

class UnitFaceTest : public CCombatTestWorld {
protected:
    // The knight's table: talk body 33, listening body 52, talk faces 53 (ranges 0-8, 8-16, 16-4),
    // listening face 72 (0-4, 4-0) and the idle face 204 (0-20, 20-0).
    static constexpr int FACE_IDLE = 204;
    static constexpr int FACE_TALK = 53;
    static constexpr int FACE_LISTENING = 72;

    // Steps the talk action until its face range ends and another starts (at most nTurns).
    static void PlayFaceRange(CUnit* pUnit, int nTurns = 40)
    {
        while (pUnit->GetFaceFrame() != pUnit->GetFaceFrameEnd() && nTurns-- > 0)
            pUnit->UpdateAction();
        pUnit->UpdateAction();
    }
};

TEST_F(UnitFaceTest, TheIdleFaceStepsThroughItsRangeAndAMissingVariantStartsNothing)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    pUnit->UpdateAction();
    EXPECT_EQ(pUnit->GetCharacterMesh().headAnimation, FACE_IDLE);
    const int nStart = pUnit->GetFaceFrame();
    EXPECT_TRUE(nStart == 0 || nStart == 20) << nStart;
    pUnit->UpdateAction();
    EXPECT_EQ(pUnit->GetFaceFrame(), nStart == 0 ? 1 : 19) << "one frame toward the range's end";

    // Variant 1 asks for face 206, which the table lacks: nothing starts and the step stays at its end.
    CUnit* pOther = Place("Knight", 3000, 2000, 0);
    pOther->SetFaceVariant(1);
    pOther->UpdateAction();
    EXPECT_EQ(pOther->GetCharacterMesh().headAnimation, -1);
    EXPECT_EQ(pOther->StartFaceAnimation(206), 0);
    EXPECT_EQ(pOther->StepFaceAnimation(), 0);
}

TEST_F(UnitFaceTest, TheFaceRangeFollowsPlaceAndTurnAlone)
{
    // Two units at one place and turn choose alike; the choice is no draw of the shared generator.
    GetSession().m_nGameTurn = 77;
    CUnit* pA = Place("Knight", 2345, 1234, 40);
    CUnit* pB = Place("Knight", 2345, 1234, 40);
    const int32_t nSeed = s_nGameRandomSeed;
    for (int nTurn = 77; nTurn < 90; ++nTurn) {
        GetSession().m_nGameTurn = nTurn;
        ASSERT_EQ(pA->StartFaceAnimation(FACE_TALK), 1);
        ASSERT_EQ(pB->StartFaceAnimation(FACE_TALK), 1);
        EXPECT_EQ(pA->GetFaceFrame(), pB->GetFaceFrame()) << nTurn;
        EXPECT_EQ(pA->GetFaceFrameEnd(), pB->GetFaceFrameEnd()) << nTurn;
    }
    EXPECT_EQ(s_nGameRandomSeed, nSeed);
}

TEST_F(UnitFaceTest, ATalkPoseLoopsItsBodyAndKeepsOnlyTheChoosingAndListeningFaces)
{
    const struct {
        int nType, nHold;
        int nBody, nFaceAfter;
    } cases[] = {
        {19, 19, 52, FACE_LISTENING}, // listening keeps its face
        {0, 5, 33, FACE_TALK},        // face 58 is not in the table: the plain talk face takes over
        {0, 0, 33, FACE_TALK},
    };
    for (const auto& c : cases) {
        CUnit* pUnit = Place("Knight", 2000, 2000, 0);
        pUnit->PlayPoseAnimation(c.nType, c.nHold);
        ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_TALK) << c.nHold;
        EXPECT_EQ(pUnit->GetAnimIndex(), c.nBody);
        for (int i = 0; i < 3; ++i)
            PlayFaceRange(pUnit);
        EXPECT_EQ(pUnit->GetFaceAnimation(), c.nFaceAfter) << c.nHold;
        EXPECT_EQ(pUnit->GetCharacterMesh().headAnimation, c.nFaceAfter) << c.nHold;
        for (int i = 0; i < 80; ++i)
            pUnit->UpdateAction();
        EXPECT_EQ(pUnit->GetAnimIndex(), c.nBody) << "the body loops";
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_TALK);
    }
    // A type the unit has no body for is no pose.
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    pUnit->PlayPoseAnimation(18, 18);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
}

TEST_F(UnitFaceTest, OnlyTheFreePoseGivesWayToTheNextActionTheOthersWaitToBeLeft)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    CScriptCall next;
    next.m_nKind = ACTION_TARGET;

    pUnit->PlayPoseAnimation(0, 0);
    pUnit->ContinueAction(&next, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_TALK) << "a talk pose waits";
    pUnit->UpdateAction();
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_TALK);
    pUnit->EndPoseAnimation();
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_HELD_POSE);
    EXPECT_EQ(pUnit->GetCharacterMesh().headAnimation, -1) << "the face ended";
    pUnit->UpdateAction();
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_HELD_POSE) << "a held pose runs nothing";
    pUnit->LeavePose(UNIT_FLAG_FREE_POSE);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);

    pUnit->EnterPose(64);
    EXPECT_EQ(pUnit->GetYaw(), 64);
    EXPECT_TRUE(pUnit->HasFlag(UNIT_FLAG_POSE));
    pUnit->ContinueAction(&next, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_HELD_POSE) << "the restricted pose waits";
    pUnit->LeavePose(UNIT_FLAG_POSE);
    EXPECT_FALSE(pUnit->HasFlag(UNIT_FLAG_POSE));
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);

    pUnit->EnterFreePose();
    ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_HELD_POSE);
    pUnit->ContinueAction(&next, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "the free pose gives way";
    EXPECT_FALSE(pUnit->HasFlag(UNIT_FLAG_FREE_POSE));
}
