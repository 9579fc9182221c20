// The unit's face and its talk poses: an idle expression while nothing else happens, and a talking (or
// listening) face over a looping talk body animation while a conversation holds the unit in its pose.
// A face animation's table entry is a list of frame ranges (first, last); which range plays is chosen by
// the unit's place and the game turn, never by a generator, so every machine shows the same face.
#include "enginecore/Misc/MathTables.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamsSimpleArray.h"
#include "gamecore/Session/Session.h"

namespace {

// Idle faces: 204 for a unit without a face variant, 205 + variant otherwise.
constexpr int FACE_IDLE = 204;
constexpr int FACE_IDLE_VARIANT = 205;
// Pose types and holds with animations of their own: choosing an answer and listening.
constexpr int POSE_CHOOSING = 18;
constexpr int POSE_LISTENING = 19;
constexpr int POSE_LAST_PLAIN = 17;
// Talk body animations: on foot the plain ones from 33 and the choosing and listening ones; riding from
// 98 and its two.
constexpr int ANIM_TALK_FOOT = 33;
constexpr int ANIM_TALK_FOOT_CHOOSING = 51;
constexpr int ANIM_TALK_FOOT_LISTENING = 52;
constexpr int ANIM_TALK_RIDING = 98;
constexpr int ANIM_TALK_RIDING_CHOOSING = 116;
constexpr int ANIM_TALK_RIDING_LISTENING = 117;
// Talk faces: the plain ones from 53, and the choosing and listening faces a frozen pose keeps.
constexpr int FACE_TALK = 53;
constexpr int FACE_CHOOSING = 71;
constexpr int FACE_LISTENING = 72;
// A riding unit's pose turns its mount this far past the asked direction.
constexpr uint8_t POSE_MOUNT_TURN = 24;

int ClampPoseIndex(int nValue, int nLow, int nHigh)
{
    return nValue < nLow ? nLow : (nValue > nHigh ? nHigh : nValue);
}

int TalkBodyAnimation(int nType, bool bRiding)
{
    if (bRiding) {
        if (nType == POSE_CHOOSING || nType == POSE_LISTENING)
            return nType == POSE_CHOOSING ? ANIM_TALK_RIDING_CHOOSING : ANIM_TALK_RIDING_LISTENING;
        return nType < 0 ? ANIM_TALK_RIDING : ANIM_TALK_RIDING + (nType < POSE_LAST_PLAIN ? nType : POSE_LAST_PLAIN);
    }
    if (nType == POSE_CHOOSING || nType == POSE_LISTENING)
        return nType == POSE_CHOOSING ? ANIM_TALK_FOOT_CHOOSING : ANIM_TALK_FOOT_LISTENING;
    return ANIM_TALK_FOOT + ClampPoseIndex(nType, 0, POSE_LAST_PLAIN);
}

int TalkFace(int nHold)
{
    if (nHold == POSE_CHOOSING || nHold == POSE_LISTENING)
        return nHold == POSE_CHOOSING ? FACE_CHOOSING : FACE_LISTENING;
    return FACE_TALK + ClampPoseIndex(nHold, 0, POSE_LAST_PLAIN);
}

bool IsLoopingTalkBody(int nAnim)
{
    return nAnim == ANIM_TALK_FOOT_CHOOSING || nAnim == ANIM_TALK_FOOT_LISTENING ||
           nAnim == ANIM_TALK_RIDING_CHOOSING || nAnim == ANIM_TALK_RIDING_LISTENING;
}

// The talk body animation loops: when it ends it starts again (the choosing and listening ones as they
// are, any other as the plain talk of the unit's seat). 1 while it still played.
int StepTalkBody(CUnit& unit)
{
    if (unit.StepAnimation())
        return 1;
    const int nAnim = unit.GetAnimIndex();
    unit.StartAnimation(IsLoopingTalkBody(nAnim) ? nAnim : (unit.GetMount() ? ANIM_TALK_RIDING : ANIM_TALK_FOOT));
    return 0;
}

} // namespace

void CUnit::UpdateIdleAnimation()
{
    CUnitBase::UpdateIdleAnimation();
    const int nFace = m_nFaceVariant < 0 ? FACE_IDLE : FACE_IDLE_VARIANT + m_nFaceVariant;
    if (m_mesh.headAnimation == nFace && StepFaceAnimation())
        return;
    StartFaceAnimation(nFace);
}

int CUnit::StartFaceAnimation(int nFace)
{
    const CParamsSimpleArray<int32_t>* pRanges = GetAnimationList(nFace);
    if (!pRanges || pRanges->GetCount() < 2)
        return 0;
    m_mesh.SetHeadAnimation(nFace);
    const CSPoint3D& position = GetPosition();
    const uint32_t x = static_cast<uint32_t>(position.x);
    const uint32_t y = static_cast<uint32_t>(position.y);
    const uint32_t nTurn = static_cast<uint32_t>(GetSession().m_nGameTurn);
    const uint32_t a = (y + nTurn / 3 + GetYaw() + y / 256) % 256;
    const uint32_t b = (x + x / 256 + nTurn) % 256;
    const int nRanges = pRanges->GetCount() / 2;
    const int nRange = MathTables().arrRandomByte[(a + b * (a + 1)) % 256] % nRanges;
    m_nFaceFrameStart = static_cast<int16_t>((*pRanges)[2 * nRange]);
    m_nFaceFrameEnd = static_cast<int16_t>((*pRanges)[2 * nRange + 1]);
    m_nFaceFrame = m_nFaceFrameStart;
    m_mesh.SetAnimationTime(static_cast<float>(m_nFaceFrame));
    return 1;
}

int CUnit::StepFaceAnimation()
{
    if (m_nFaceFrame == m_nFaceFrameEnd)
        return 0;
    m_nFaceFrame = static_cast<int16_t>(m_nFaceFrameStart < m_nFaceFrameEnd ? m_nFaceFrame + 1 : m_nFaceFrame - 1);
    m_mesh.SetAnimationTime(static_cast<float>(m_nFaceFrame));
    return 1;
}

void CUnit::ClearFaceAnimation(bool bClear)
{
    // The mesh marks its face parts for the change itself when it is built and holds no rag doll.
    if (bClear)
        m_mesh.SetHeadAnimation(-1);
    m_mesh.SetAnimationTime(static_cast<float>(m_nFaceFrame));
}

int CUnit::UpdateTalkAction()
{
    StepTalkBody(*this);
    if (StepFaceAnimation())
        return 1;
    if (m_nFaceAnimation != FACE_CHOOSING && m_nFaceAnimation != FACE_LISTENING)
        m_nFaceAnimation = FACE_TALK;
    return StartFaceAnimation(m_nFaceAnimation);
}

int CUnit::UpdateTalkBodyAction()
{
    StepTalkBody(*this);
    return 1;
}

void CUnit::PlayPoseAnimation(int nType, int nHold)
{
    const int nBody = TalkBodyAnimation(nType, GetMount() != nullptr);
    if (!HasAnimation(nBody))
        return;
    ContinueAction(nullptr, 0);
    if (GetAnimIndex() != nBody)
        StartAnimation(nBody);
    m_nFaceAnimation = static_cast<int16_t>(TalkFace(nHold));
    if (m_mesh.headAnimation != m_nFaceAnimation)
        StartFaceAnimation(m_nFaceAnimation);
    SetActionStateOnly(ACTION_STATE_TALK);
}

void CUnit::FreezePoseAnimation(int nTime)
{
    if (nTime != 0 && GetActionState() == ACTION_STATE_TALK) {
        m_mesh.SetAnimationTime(static_cast<float>(nTime));
        SetActionStateOnly(ACTION_STATE_TALK_FROZEN);
    } else if (nTime == 0 && GetActionState() == ACTION_STATE_TALK_FROZEN) {
        if (m_nFaceAnimation != FACE_CHOOSING && m_nFaceAnimation != FACE_LISTENING)
            m_nFaceAnimation = FACE_TALK;
        if (m_mesh.headAnimation != m_nFaceAnimation)
            StartFaceAnimation(m_nFaceAnimation);
        SetActionStateOnly(ACTION_STATE_TALK);
    }
}

void CUnit::EndPoseAnimation()
{
    if (GetActionState() != ACTION_STATE_TALK && GetActionState() != ACTION_STATE_TALK_FROZEN)
        return;
    ClearFaceAnimation(true);
    SetActionStateOnly(ACTION_STATE_HELD_POSE);
}

void CUnit::EnterPose(uint8_t nDirection)
{
    uint8_t nFacing = nDirection;
    if (CUnitBase* pMount = GetMount()) {
        pMount->ContinueAction(nullptr, 0);
        nFacing = static_cast<uint8_t>(nDirection + POSE_MOUNT_TURN);
        pMount->StartStateAnimation();
    }
    FaceDirection(nFacing);
    const uint8_t anLevel[3] = {nFacing, 0, 0};
    SetPosition(GetPosition(), anLevel);
    SetLean(false, 0, 0);
    SetFlags((GetFlags() & ~UNIT_FLAG_FREE_POSE) | UNIT_FLAG_POSE);
    SetActionStateOnly(ACTION_STATE_HELD_POSE);
}

void CUnit::EnterFreePose()
{
    ContinueAction(nullptr, 0);
    PutAwayWeapons();
    SetFlags(GetFlags() | UNIT_FLAG_FREE_POSE);
    SetActionStateOnly(ACTION_STATE_HELD_POSE);
}

void CUnit::LeavePose(uint32_t nFlag)
{
    ContinueAction(nullptr, 0);
    SetFlags(GetFlags() & ~nFlag);
    EndActionStep();
}
