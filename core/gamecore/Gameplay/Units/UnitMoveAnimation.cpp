// The animations of a moving unit: which walk, gait or rider animation plays while the riding chain
// moves, how a change of gait keeps the walking phase, how the unit leaves its walk for its rest pose
// when the chain stops, the turning lean, and the step sounds on the walk's event frames.
#include <algorithm>
#include <cstdlib>

#include "gamecore/Gameplay/UnitBase.h"

namespace {

// Frames of the blend from a walk into the rest pose when the rest entry names no transition.
constexpr int REST_BLEND_FRAMES = 10;
// Sound pack entry of a mount leaving its gallop gait.
constexpr int SOUND_GALLOP_END = 25;

void OnStepEvent(CUnitBase& unit, int nEvent, int nCount)
{
    unit.PlayStepSound(nEvent, nCount);
}

// Moves by one and does not overshoot: from 18 toward 20 gives 19, and a value at its target
// stays.
int StepToward(int nValue, int nTarget)
{
    return nValue < nTarget ? nValue + 1 : (nValue > nTarget ? nValue - 1 : nValue);
}

// Frame nFrame of nFrames mirrored onto an animation of nLength frames: a foot that was about to land
// lands at the same moment of the new cycle.
int MirroredFrame(int nLength, int nFrame, int nFrames)
{
    // nFrames must not be zero; callers test that first. Frame 5 of 20 mirrored onto 40 frames
    // gives 40 - 10 = 30, and frame 0 gives the full length.
    return nLength - nFrame * nLength / nFrames;
}

} // namespace

bool CUnitBase::StartAnimationWithEvents(int nIndex)
{
    if (!StartAnimation(nIndex))
        return false;
    GetAnimationSequence(nIndex);
    return true;
}

// A unit going backwards loses just that bit and keeps trot and gallop; otherwise those two are
// dropped. Whether a bit was really set is noted before the flags are rewritten, since it decides
// if the speed is worked out again.
void CUnitBase::ResetGaitToWalk()
{
    const uint8_t nCleared = (m_nGaitFlags & GAIT_BACKWARDS) ? GAIT_BACKWARDS : (GAIT_TROT | GAIT_GALLOP);
    const bool bChanged = (m_nGaitFlags & nCleared) != 0;
    m_nGaitFlags = static_cast<uint8_t>((m_nGaitFlags & ~nCleared) | GAIT_WALK);
    m_nSpeed = 0;
    if (bChanged)
        UpdateMoveSpeed();
    m_nGaitDelay = 0;
}

int CUnitBase::UpdateRideAnimation()
{
    if (!IsMountKind() && !m_pMount)
        return SelectMoveAnimation();
    const CUnitMove* pRoot = GetChainMoveCtrl();
    const int nWanted = GetRiderAnimation(pRoot && pRoot->IsMoving());
    if (nWanted == m_nAnim) {
        ConsumeAnimEvents(OnStepEvent);
        // When the wanted animation has run out, control falls through and starts it again, which
        // makes it loop.
        if (StepAnimation())
            return 1;
    }
    return StartAnimationWithEvents(nWanted) ? 1 : 0;
}

int CUnitBase::SelectMoveAnimation()
{
    CUnitMove* pRoot = GetChainMoveCtrl();
    // A missing controller counts as stopped, so the branches for a moving chain may use pRoot
    // without a test.
    const bool bStopped = !pRoot || pRoot->IsStopped();
    const bool bGait = IsGaitAnimation(m_nAnim);
    // The rider and its mount both leave their walks here; for a rider the answer returned is the
    // mount's.
    if (bStopped && !bGait) {
        const int nOwn = ContinueOrStop();
        CUnitBase* pMount = GetMount();
        return pMount ? pMount->ContinueOrStop() : nOwn;
    }
    if (!bStopped) {
        // Entry into movement from some other animation: the lean restarts from zero and the
        // heading is recorded, so the turn made while standing does not count as a lean. A mount
        // not controlled by a player begins at a walk.
        if (!IsLocomotionAnimation(m_nAnim) || (m_nAnim == ANIM_MOUNT_REARING && !IsMountKind())) {
            if (IsMountKind() && !pRoot->IsPlayerControlled())
                ResetGaitToWalk();
            const int nStarted = StartMoveStateAnimation();
            m_nLastHeading = GetDirection()[0];
            m_nTurnLean = 0;
            return nStarted;
        }
        // A gait cycle gives way to the walk again once the chain moves, and a swim animation that
        // no longer matches the kind of movement is exchanged.
        if (bGait || IsSwimAnimation(m_nAnim) != (pRoot->IsSpecialMove() != 0))
            return StartMoveStateAnimation();
    }
    ConsumeAnimEvents(OnStepEvent);
    if (pRoot)
        UpdateTurnLean(*pRoot);
    const bool bRearing = pRoot && pRoot->IsRearing();
    if (IsMountKind() && bRearing && m_nAnim != ANIM_MOUNT_REARING)
        StartAnimationWithEvents(ANIM_MOUNT_REARING);
    const CUnitBase* pMount = GetMount();
    if (pMount && pMount->m_nAnim == ANIM_MOUNT_REARING && m_nAnim != ANIM_RIDER_OF_REARING)
        StartAnimationWithEvents(ANIM_RIDER_OF_REARING);
    // Reached with a stopped chain when a gait cycle was playing: it is stepped to its end instead
    // of being cut off.
    if (bStopped)
        return StepAnimation();
    if (!StepAnimation())
        StartAnimationWithEvents(GetRunAnimation());
    return 1;
}

void CUnitBase::UpdateTurnLean(const CUnitMove& root)
{
    int nFlag = 1;
    const bool bTurn = root.GetTurnReport(nFlag) != 0;
    const uint8_t nHeading = GetDirection()[0];
    if ((!bTurn && nHeading == m_nLastHeading) || root.IsRearing()) {
        // Going straight or rearing lets the lean fade by one per call rather than snap upright.
        m_nTurnLean = static_cast<int8_t>(StepToward(m_nTurnLean, 0));
        return;
    }
    const int nLimit = nFlag == 0 ? m_nLeanPercent : 100;
    // The signed byte keeps a turn across zero small: from heading 250 to 5 the difference is 11,
    // not -245.
    const int nTurn = bTurn ? root.GetTurnValue() : static_cast<int8_t>(nHeading - m_nLastHeading);
    // The lean goes up to a fifth of the limit, so with 100 it takes 20 calls to get from 0 to 20.
    // A turn value of zero leans to the negative side.
    m_nTurnLean = static_cast<int8_t>(StepToward(m_nTurnLean, nTurn <= 0 ? -nLimit / 5 : nLimit / 5));
    m_nLastHeading = nHeading;
}

int CUnitBase::StartMoveStateAnimation()
{
    const int nWanted = GetMoveAnimation(true);
    // The old animation's frame and length have to be read before the new one starts, as they give
    // the phase to carry over. Mounts do not carry it over.
    const bool bFromGait = IsGaitAnimation(m_nAnim);
    const bool bFromRestBlend = m_nAnim == GetStateAnimation() && HasFlag(UNIT_FLAG_ANIM_PENDING);
    const int nFrame = GetAnimFrame(), nFrames = GetAnimationLength();
    if (!StartAnimationWithEvents(nWanted))
        return 0;
    const int nLength = GetAnimationLength();
    if ((bFromGait || bFromRestBlend) && nFrames > 0 && GetAnimFrames() > 0 && !IsMountKind())
        SetAnimFrame(MirroredFrame(nLength, nFrame, nFrames));
    return 1;
}

void CUnitBase::LeaveMoveAnimation()
{
    // All of this describes the animation being left and is gathered before anything new starts.
    const bool bPending = HasFlag(UNIT_FLAG_ANIM_PENDING);
    const bool bFromMove = m_nAnim >= 0 && m_nAnim == GetMoveAnimation(false);
    const bool bFromWalkBlend = m_nAnim == GetRunAnimation() && bPending;
    const int nFrame = CGeneric::GetAnimFrame(), nFrames = GetAnimFrames(), nLength = GetAnimationLength();
    const int nGaitAnim = GetGaitAnimation();
    if (HasAnimation(nGaitAnim)) {
        // The phase of the walk carries over into the gait cycle.
        const int nPhaseOf = bFromMove ? nLength + (bPending ? nFrames : 0) : nFrames;
        StartAnimation(nGaitAnim);
        // During a blend into the walk the blend frames count as part of the cycle: a walk of 30
        // with a blend of 10 makes 40, so frame 10 lands on 20 - 10 * 20 / 40 = 15 of a gait of 20
        // frames.
        if ((bFromMove || bFromWalkBlend) && nPhaseOf > 0)
            SetAnimFrame(MirroredFrame(GetAnimationLength(), nFrame, nPhaseOf));
    } else {
        LeaveForRestPose(bFromMove, bFromWalkBlend, nFrame, nFrames);
    }
    if (IsMountKind() && m_nAnim == ANIM_MOUNT_GALLOP_GAIT)
        TriggerSoundSlot(SOUND_GALLOP_END);
}

void CUnitBase::LeaveForRestPose(bool bFromMove, bool bFromWalkBlend, int nFrame, int nFrames)
{
    const int nRest = GetStateAnimation();
    SAnimEntry rest;
    if (!LookupAnimation(m_pAnimTable, m_nAnimCount, nRest, rest)) {
        // Without a rest entry the current animation is put on its last frame.
        SetAnimFrame(GetAnimFrames());
        return;
    }
    // The sign of the entry's start is a switch: its absolute value is the pose's frame, and a
    // negative start means the pose is shown without a blend.
    const int nPose = std::abs(rest.nStart);
    if (bFromWalkBlend && !bFromMove) {
        PlayAnimation(nRest, 0, -1, -nPose, nFrames);
    } else {
        m_nFlags &= ~UNIT_FLAG_ANIM_PENDING;
        SetAnimation(nRest, rest.nStart >= 0 ? 1 : 0);
        // Leaving a walk takes the standard 10 frames even if the entry names a transition; in
        // other cases the entry's own is used, and 10 when it is zero.
        int nBlend = bFromMove || rest.nTransition == 0 ? REST_BLEND_FRAMES : rest.nTransition;
        if (rest.nStart < 0)
            nBlend = 0;
        SetAnimState(-1, -nPose, nBlend);
        // A blend of no frames shows the rest pose at once.
        if (nBlend == 0)
            SetAnimFrame(GetAnimFrames());
    }
    // The frame counts are tested because the mirroring divides by the first, and a blend of no
    // frames has no phase to set.
    if ((bFromMove || bFromWalkBlend) && nFrames > 0 && GetAnimFrames() > 0)
        SetAnimFrame(MirroredFrame(GetAnimFrames(), nFrame, nFrames));
}

// Answers 1 while there is a gait to play out or a walk that was just left, and 0 when the
// animation is none of this movement's concern.
int CUnitBase::ContinueOrStop()
{
    if (IsGaitAnimation(m_nAnim))
        return 1;
    if (!IsLocomotionAnimation(m_nAnim) && !IsTurnOrStopAnimation(m_nAnim))
        return 0;
    LeaveMoveAnimation();
    return 1;
}

int CUnitBase::PlayStopAnimation()
{
    if (ContinueOrStop())
        return 1;
    // A blend into the rest pose is recognised by its negative start frame and counts as stopping
    // until its last frame is reached.
    const bool bRestBlend = m_nAnim == GetStateAnimation() && GetAnimFrom() < 0;
    return bRestBlend && CGeneric::GetAnimFrame() != GetAnimFrames() ? 1 : 0;
}

int CUnitBase::StepOrLeave()
{
    if (IsWalkAnimation(m_nAnim) || IsTurnAnimation(m_nAnim)) {
        LeaveMoveAnimation();
        return 1;
    }
    return IsGaitAnimation(m_nAnim) ? StepAnimation() : 0;
}

// Changes just the frame shown, not the animation or its counter. The mount animations are
// excluded as a range, so this depends on the order of their numbers.
void CUnitBase::ShowLoopFrameAhead(int nAhead)
{
    if (nAhead < 2 || (m_nAnim >= ANIM_MOUNT_MOVE && m_nAnim <= ANIM_MOUNT_REARING))
        return;
    const bool bWalkCycle = m_nAnim == ANIM_WALK || m_nAnim == ANIM_RUN || m_nAnim == ANIM_GALLOP ||
                            m_nAnim == ANIM_MOUNT_BACKWARDS;
    int nFrame = 0;
    if (bWalkCycle)
        ShowCurrentFrameAhead(nAhead);
    else if (GetEntryFrameAhead(ANIM_WALK, nAhead, nFrame))
        SetEntityFrame(nFrame);
}

void CUnitBase::ShowCurrentFrameAhead(int nAhead)
{
    const int nAt = nAhead + CGeneric::GetAnimFrame();
    if (!HasFlag(UNIT_FLAG_ANIM_PENDING)) {
        // Wraps within the cycle: from frame 100 with 20 frames, at 18 and 4 ahead, 22 % 20 shows
        // frame 102. The lower bound of 1 avoids a division by zero.
        SetEntityFrame(GetAnimFrom() + nAt % std::max(1, static_cast<int>(GetAnimFrames())));
        return;
    }
    if (nAt <= GetAnimFrames()) {
        SetEntityFrameBlend(std::abs(GetAnimFrom()), std::abs(GetAnimTo()), nAt, GetAnimFrames());
        return;
    }
    // Past the end of the blend the surplus runs into the pending animation: 13 with a blend of 10
    // shows its frame 3, wrapped at its length.
    const int nPendingLength = std::max(1, std::abs(m_nPendingTo - m_nPendingFrom));
    SetEntityFrame(m_nPendingFrom + (nAt - GetAnimFrames()) % nPendingLength);
}

bool CUnitBase::GetEntryFrameAhead(int nIndex, int nAhead, int& nFrame) const
{
    SAnimEntry entry;
    if (!LookupAnimation(m_pAnimTable, m_nAnimCount, nIndex, entry))
        return false;
    // Counts from the entry's start, not from the current frame: an entry from 50 to 60 and 13
    // ahead gives 53.
    nFrame = entry.nStart + nAhead % std::max(1, std::abs(entry.nEnd - entry.nStart));
    return true;
}
