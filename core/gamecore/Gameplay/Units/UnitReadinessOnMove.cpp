// Weapons drawn or put away on the move: the change plays as an overlay over the walk (or the ride) in
// action state 11 while the riding chain's controller goes on moving the unit. The weapons move between
// sheath and hand at the overlay's switch markers; its other markers are steps.
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

bool IsFlying(const CUnitBase& unit)
{
    const CUnitBase* pMount = unit.GetMount();
    return unit.GetMoveMode() == 1 || (pMount && pMount->GetMoveMode() == 1);
}

} // namespace

int8_t CUnit::StartMoveAs(const CScriptCall& action, int8_t nMoveKind, int nPreviousState)
{
    CScriptCall move = action;
    move.m_nKind = nMoveKind;
    CUnitBase::StartAction(move, nPreviousState);
    return GetActionState();
}

void CUnit::StartMoveArmed(const CScriptCall& action, int nPreviousState)
{
    if (!GetHandWeapon() || (m_nUnitFlags & UNIT_WEAPONS_DRAWN)) {
        StartMoveAs(action, ACTION_MOVE_TO, nPreviousState);
        return;
    }
    // Drawn at once, without the standing animation: the weapons come out over the walk.
    SetWeaponsDrawnFlag(true);
    EnterReadinessOnMove(StartMoveAs(action, ACTION_MOVE_TO, nPreviousState));
}

void CUnit::StartReadinessOnMove(bool bDraw)
{
    const bool bChanges = GetHandWeapon() && bDraw != ((m_nUnitFlags & UNIT_WEAPONS_DRAWN) != 0);
    if (!bChanges && !IsFlying(*this)) {
        SetActionStateOnly(ACTION_STATE_IDLE);
        return;
    }
    if (!bChanges) {
        SetActionStateOnly(ACTION_STATE_MOVE);
        return;
    }
    SetWeaponsDrawnFlag(bDraw);
    SetChainState(ACTION_STATE_READINESS_ON_MOVE, ACTION_STATE_MOVE);
}

void CUnit::StartMoveReady(const CScriptCall& action, int8_t nMoveKind, int nPreviousState)
{
    EnterReadinessOnMove(StartMoveAs(action, nMoveKind, nPreviousState));
}

void CUnit::EnterReadinessOnMove(int8_t nStarted)
{
    if (nStarted == ACTION_STATE_MOVE) {
        SetActionStateOnly(ACTION_STATE_READINESS_ON_MOVE);
        return;
    }
    RefreshAnimTable();
    StartStateAnimation();
    InvalidateStats();
    SetActionStateOnly(ACTION_STATE_IDLE);
}

void CUnit::UpdateReadinessOnMove()
{
    if (AdvanceMovement(*this, true) == 0) {
        EndReadinessOnMove();
        return;
    }
    const CUnitMove* pCtrl = GetChainMoveCtrl();
    const bool bTravel = pCtrl && pCtrl->IsMoving();
    if (GetMount()) {
        AnimateMovingMount(*this);
        SetChainState(ACTION_STATE_READINESS_ON_MOVE, ACTION_STATE_MOVE);
    }
    const int nAnim = GetAnimIndex();
    const bool bOverlay = IsReadinessOverlay(nAnim);
    if (!bTravel && !(pCtrl && pCtrl->IsTurning())) {
        // Standing while the controller still holds its goal: the change ends at rest.
        if (bOverlay)
            RefreshAnimTable();
        UpdateIdleAnimation();
        SetActionState(bOverlay ? int8_t(ACTION_STATE_MOVE) : int8_t(ACTION_STATE_READINESS_ON_MOVE));
        return;
    }
    if (!bOverlay && !IsLocomotionAnimation(nAnim) && nAnim != ANIM_SHEATHE) {
        ClearMarkers();
        StartMoveStateAnimation();
        SetActionState(ACTION_STATE_READINESS_ON_MOVE);
        return;
    }
    ProcessOverlayMarkers();
    if (bOverlay) {
        if (StepAnimFrame()) {
            SetActionState(ACTION_STATE_READINESS_ON_MOVE);
            return;
        }
        // The change is over: the walk goes on.
        ClearMarkers();
        RefreshAnimTable();
        StartMoveStateAnimation();
        SetActionState(ACTION_STATE_MOVE);
        return;
    }
    const bool bDrawn = (m_nUnitFlags & UNIT_WEAPONS_DRAWN) != 0;
    const bool bRunning = (GetGaitFlags() & GAIT_RUN) != 0;
    int nOverlay = bRunning ? ANIM_AWAY_RUNNING : ANIM_AWAY_WALKING;
    if (bDrawn) {
        RefreshAnimTable();
        nOverlay = bRunning ? ANIM_READY_RUNNING : ANIM_READY_WALKING;
    }
    if (GetMount())
        nOverlay = bDrawn ? ANIM_DRAW_MOUNTED : ANIM_SHEATHE_MOUNTED;
    SCombatMarkers markers;
    InvalidateStats();
    if (BuildAnimationMarkers(*this, nOverlay, markers)) {
        PlayCombatAnimation(nOverlay, markers);
        SetActionState(ACTION_STATE_READINESS_ON_MOVE);
        return;
    }
    StartMoveStateAnimation();
    SetActionState(ACTION_STATE_MOVE);
}

void CUnit::ProcessOverlayMarkers()
{
    const bool bDrawn = (m_nUnitFlags & UNIT_WEAPONS_DRAWN) != 0;
    while (AtMarker()) {
        const bool bSwitch = m_arrMarkerKinds[static_cast<size_t>(m_nMarkerIndex)] < 0;
        if (bSwitch || GetMount())
            SoundWeaponSwitch(CountMarkersBefore(true), bDrawn);
        else
            PlayStepSound(CountMarkersBefore(false), CountStepMarkers());
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
    }
}

void CUnit::EndReadinessOnMove()
{
    InvalidateStats();
    if (CrossLevelBorder(*this)) {
        SetChainState(ACTION_STATE_READINESS_ON_MOVE, ACTION_STATE_MOVE);
        SetActionState(ACTION_STATE_READINESS_ON_MOVE);
        return;
    }
    ClearMarkers();
    RefreshAnimTable();
    FinishChainMovement();
}

void CUnit::ContinueReadinessOnMove(CScriptCall* pNext)
{
    // A new move or steer goes on with the change; a free attack of drawn weapons swings on the move.
    const int8_t nKind = pNext ? pNext->m_nKind : 0;
    if (nKind == ACTION_MOVE_TO || nKind == ACTION_STEER || nKind == ACTION_READINESS_ON_MOVE) {
        StopChainAction();
        if (nKind != ACTION_READINESS_ON_MOVE)
            pNext->m_nKind = nKind == ACTION_MOVE_TO ? ACTION_MOVE_READY : ACTION_STEER_READY;
        return;
    }
    if (nKind == ACTION_FREE_ATTACK && (m_nUnitFlags & UNIT_WEAPONS_DRAWN)) {
        StopChainAction();
        ClearMarkers();
        pNext->m_nKind = ACTION_ATTACK_ON_MOVE;
        return;
    }
    if (CUnitMove* pCtrl = GetChainMoveCtrl())
        pCtrl->Stop();
    if (!pNext) {
        ClearMarkers();
        RefreshAnimTable();
    }
}

bool CUnit::YieldMoveToCombat(CScriptCall* pNext)
{
    if (!pNext)
        return false;
    const int8_t nState = GetActionState();
    const int8_t nKind = pNext->m_nKind;
    if ((nKind == ACTION_MOVE_ARMED || nKind == ACTION_READINESS_ON_MOVE) && nState != ACTION_STATE_TURN) {
        StopChainAction();
        return true;
    }
    // A rider swinging a drawn melee weapon attacks on the move: from a run the swing ends with the
    // move, from a turn the turn goes on.
    const CWeapon* pWeapon = GetHandWeapon();
    if (nKind >= ACTION_FREE_ATTACK && nKind <= ACTION_ATTACK_ON_MOVE_KEEP && GetMount() &&
        (m_nUnitFlags & UNIT_WEAPONS_DRAWN) && pWeapon && pWeapon->HasDirectStrike()) {
        StopChainAction();
        if (nState == ACTION_STATE_MOVE)
            pNext->m_nKind = ACTION_ATTACK_ON_MOVE;
        else if (nState == ACTION_STATE_TURN)
            pNext->m_nKind = ACTION_ATTACK_ON_MOVE_KEEP;
        return true;
    }
    if (nState == ACTION_STATE_TURN && nKind == ACTION_STEER && GetMount()) {
        StopChainAction();
        return true;
    }
    return false;
}
