// Gestures with a prop in the hand (state 34) and the two waits (states 35 and 36).
#include <algorithm>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Class bits of a dynamic object's template (a gesture prop).
constexpr uint32_t CLASS_ID_PROP_TEMPLATE = 0x412;
// Turns a wait lasts at most.
constexpr uint8_t WAIT_TURNS = 200;
// The orders that bring a waiting unit back to its locked facing: stop, then turn.
constexpr int32_t ORDER_STOP = 5;
constexpr int32_t ORDER_TURN = 14;

// A gesture's frame segments (absent values -1).
struct SGestureSegments {
    // A pair left at -1 means the entry has no such segment. UpdateGesture tests nLoopFirst and
    // the three end values for this.
    int nStartFirst = -1, nStartLast = -1;
    int nLoopFirst = -1, nLoopLast = -1;
    int nEndFirst = -1, nEndLast = -1, nEndExtra = -1;
};

// An optional leading transition (a negative value), the start segment, then a loop segment when at
// least four values remain and an end segment when at least two remain; a segment whose first frame is
// negative and whose last is at most 0 has one more value. False when the entry is missing.
bool GetGestureSegments(const CUnit& unit, int nAnim, SGestureSegments& out)
{
    // An entry of 7 values {-5, 10, 20, 21, 30, 31, 40} skips -5, then gives start 10 to 20, loop
    // 21 to 30 and end 31 to 40. With 4 values {0, 10, 11, 20} only two remain after the start, so
    // there is no loop and the end is 11 to 20.
    int nCount = 0;
    const int32_t* pEntry = CombatAnimationEntry(unit, nAnim, nCount);
    if (!pEntry || nCount < 2)
        return false;
    // With just two values a negative first one is kept as the start frame, since skipping it
    // would leave no full pair.
    int i = pEntry[0] < 0 && nCount > 2 ? 1 : 0;
    // Reading past the end gives the fallback and does not advance, so a short entry never reads
    // outside the table.
    const auto next = [&](int nFallback) { return i < nCount ? static_cast<int>(pEntry[i++]) : nFallback; };
    out.nStartFirst = next(-1);
    out.nStartLast = next(-1);
    if (out.nStartFirst < 0 && out.nStartLast <= 0)
        next(-1);
    if (nCount - i >= 4) {
        out.nLoopFirst = next(-1);
        out.nLoopLast = next(-1);
    }
    if (nCount - i >= 2) {
        out.nEndFirst = next(-1);
        out.nEndLast = next(-1);
        if (out.nEndFirst < 0 && out.nEndLast <= 0)
            out.nEndExtra = next(-1);
    }
    return true;
}

} // namespace

bool CUnit::HasGestureAnimation(int nGesture, bool /*bWeapons*/) const
{
    // Every unit plays the one animation table, so the template's set an armed unit may also take
    // gestures from holds nothing the unit's own does not.
    return nGesture >= 0 && nGesture < GESTURE_COUNT && HasCombatAnimation(*this, ANIM_GESTURE_FIRST + nGesture);
}

// Only stores the request, replacing an earlier one; StartGesture checks the animation and plays
// it.
bool CUnit::SetPendingGesture(int nGesture, int nLoops, uint32_t nPropTemplate)
{
    if (nGesture < 0 || nGesture >= GESTURE_COUNT)
        return false;
    m_nPendingGesture = static_cast<int16_t>(ANIM_GESTURE_FIRST + nGesture);
    // Every negative count becomes -1, which loops until a stop is asked; 40000 becomes 32767, the
    // most the field holds.
    m_nPendingGestureLoops = static_cast<int16_t>(std::clamp(nLoops, -1, 32767));
    // A template of another class is dropped, and the gesture is still accepted without a prop.
    m_nPendingGestureProp =
        nPropTemplate && IsClassIdOf(GetTemplateClassId(nPropTemplate), CLASS_ID_PROP_TEMPLATE) ? nPropTemplate : 0;
    return true;
}

// Moves the pending request into the running gesture. On 0 nothing has changed and the request
// stays pending.
int CUnit::StartGesture()
{
    if (m_nPendingGesture < ANIM_GESTURE_FIRST || m_nPendingGesture >= ANIM_GESTURE_FIRST + GESTURE_COUNT ||
        !HasCombatAnimation(*this, m_nPendingGesture))
        return 0;
    m_nGesture = m_nPendingGesture;
    m_nGestureLoops = m_nPendingGestureLoops;
    m_nGestureProp = m_nPendingGestureProp;
    // Emptied here so that one request starts one gesture.
    m_nPendingGesture = m_nPendingGestureLoops = -1;
    m_nPendingGestureProp = 0;
    m_nGestureLoopCounter = GESTURE_IDLE;
    SGestureSegments segments;
    GetGestureSegments(*this, m_nGesture, segments);
    PlayBodyAnimation(m_nGesture, segments.nStartFirst, segments.nStartLast);
    ClearMarkers();
    if (m_nGestureProp) {
        CRef<CGeneric> object(CreateObjectFromParamsBound(m_nGestureProp));
        if (auto* pProp = dynamic_cast<CDynamic*>(object.Get())) {
            pProp->SetSource(this, 1, 0);
            AddItem(pProp);
        }
    }
    ++GetRidingCounts().m_nGestures;
    SetActionStateOnly(ACTION_STATE_GESTURE);
    return 1;
}

// Moves from segment to segment: start, loops, then end. m_nGestureLoopCounter holds either the
// loops counted so far or one of the markers for a stop asked and an end segment playing.
void CUnit::UpdateGesture()
{
    const bool bPlaying = StepAnimFrame() != 0;
    // A stop that was asked for cuts the current segment short, so it falls through even while
    // frames remain.
    if (bPlaying && m_nGestureLoopCounter != GESTURE_STOP_ASKED) {
        if (HasActions())
            ExecuteQueuedCommands(0);
        return;
    }
    // Tested before the counter is raised, which would overwrite the marker.
    if (m_nGestureLoopCounter == GESTURE_ENDING) {
        EndGesture();
        FinishSpecialAction();
        return;
    }
    const bool bStopAsked = m_nGestureLoopCounter == GESTURE_STOP_ASKED;
    // An endless gesture (negative loops) leaves the counter alone, so the count can't end it.
    if (m_nGestureLoops >= 0 && !bStopAsked)
        ++m_nGestureLoopCounter;
    SGestureSegments segments;
    const bool bRead = GetGestureSegments(*this, m_nGesture, segments);
    if (!bRead || bStopAsked || (m_nGestureLoops >= 0 && m_nGestureLoopCounter >= m_nGestureLoops) ||
        segments.nLoopFirst < 0) {
        // Without an end segment the gesture finishes on this same turn.
        if (bRead && (segments.nEndFirst >= 0 || segments.nEndLast >= 0 || segments.nEndExtra > 0)) {
            SetAnimState(segments.nEndFirst, segments.nEndLast, 0);
            m_nGestureLoopCounter = GESTURE_ENDING;
            return;
        }
        EndGesture();
        FinishSpecialAction();
        return;
    }
    // The prop starts over with each pass of the loop, to keep in step with the body.
    if (CGeneric* pProp = FindGestureProp())
        pProp->RestartAnim();
    SetAnimState(segments.nLoopFirst, segments.nLoopLast, 0);
}

// Asking lets UpdateGesture play the end segment and returns the counter as it was; otherwise the
// gesture is dropped at once, without its end segment, and the result is -1.
int CUnit::StopGesture(bool bAsk)
{
    if (bAsk) {
        const int nOld = m_nGestureLoopCounter;
        // An end segment already playing keeps its marker, or the next update would start it
        // again.
        if (nOld != GESTURE_STOP_ASKED && nOld != GESTURE_ENDING)
            m_nGestureLoopCounter = GESTURE_STOP_ASKED;
        return nOld;
    }
    EndGesture();
    SetActionStateOnly(ACTION_STATE_IDLE);
    return -1;
}

void CUnit::EndGesture()
{
    // The prop is looked up by m_nGestureProp, so it must go before that field is cleared.
    if (CGeneric* pProp = FindGestureProp())
        RemoveItem(pProp);
    m_nGesture = m_nGestureLoops = m_nGestureLoopCounter = -1;
    m_nGestureProp = 0;
}

// Searches from the back, so the last item with the prop's params id is taken. The pointer is
// borrowed from m_arrItems.
CGeneric* CUnit::FindGestureProp() const
{
    if (!m_nGestureProp)
        return nullptr;
    for (size_t i = m_arrItems.size(); i-- > 0;) {
        if (m_arrItems[i]->GetParamsId() == m_nGestureProp)
            return m_arrItems[i].Get();
    }
    return nullptr;
}

void CUnit::StartWait(bool bWaitB)
{
    // Tested before ContinueAction, which may change the state; a unit stopped while moving keeps
    // its yaw for ResumeLockedFacing.
    if (GetActionState() == ACTION_STATE_MOVE) {
        m_nUnitFlags |= UNIT_FACING_LOCKED;
        m_nLockedFacing = GetYaw();
    }
    ContinueAction(nullptr, 0);
    const int nAnim = bWaitB ? ANIM_WAIT_B : ANIM_WAIT_A;
    // A unit without the animation still enters the wait.
    if (HasCombatAnimation(*this, nAnim)) {
        PlayActionAnimation(nAnim);
        ClearMarkers();
    }
    m_nWaitTurns = WAIT_TURNS;
    ++GetRidingCounts().m_nWaits;
    SetActionStateOnly(bWaitB ? ACTION_STATE_WAIT_B : ACTION_STATE_WAIT_A);
}

// Wait A must be past half its animation: with 41 frames, from frame 21 on. Any other state may
// end at once.
bool CUnit::CanEndWait() const
{
    if (GetActionState() != ACTION_STATE_WAIT_A)
        return true;
    return GetAnimFrame() > GetAnimFrames() / 2;
}

void CUnit::UpdateWait(bool bWaitB)
{
    const bool bPlaying = StepAnimFrame() != 0;
    if (bWaitB) {
        const CUnitMove* pCtrl = GetMoveCtrl();
        // The turn is counted only while the move control's bit holds; from 200, the 200th such
        // update ends the wait.
        if (pCtrl && pCtrl->GetReplayBit3() && --m_nWaitTurns != 0) {
            if (!bPlaying && HasCombatAnimation(*this, ANIM_WAIT_B))
                PlayActionAnimation(ANIM_WAIT_B);
            return;
        }
        EndWait();
        return;
    }
    // Wait A plays its animation once and ends with it, or earlier when the facing is locked and
    // CanEndWait allows it.
    if (!bPlaying || ((m_nUnitFlags & UNIT_FACING_LOCKED) && CanEndWait()) || --m_nWaitTurns == 0)
        EndWait();
}

void CUnit::EndWait()
{
    FinishSpecialAction();
    // Finishing may have led to another action, so only a unit left idle is made to stand.
    if (GetActionState() == ACTION_STATE_IDLE)
        StandAfterAction();
}

void CUnit::StandAfterAction()
{
    if (!ResumeLockedFacing())
        CUnitBase::StandAfterAction();
}

// Returns true when the orders were given, which keeps StandAfterAction from running the base
// version over them.
bool CUnit::ResumeLockedFacing()
{
    if (GetActionState() != ACTION_STATE_IDLE || !(m_nUnitFlags & UNIT_FACING_LOCKED))
        return false;
    CRef<CCommand> stop(new CCommand(ORDER_STOP));
    ExecuteCommand(stop.Get(), 0, 0);
    CRef<CCommand> turn(new CCommand(ORDER_TURN));
    if (turn) {
        turn->SetValue(m_nLockedFacing);
        ExecuteCommand(turn.Get(), 0, 0);
    }
    return true;
}
