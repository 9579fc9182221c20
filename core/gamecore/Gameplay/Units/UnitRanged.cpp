// Ranged fighting of units that the computer leads: the engagement (turn toward the target, test the
// aim, ask the rules script for a shot) and the shot itself, which nocks, draws and releases missiles at
// the marker frames of its animation.
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"

namespace {

// Shot attack types: the plain shot and the special one (its own animation, on foot only).
constexpr int ATTACK_SHOT = 32;
constexpr int ATTACK_SPECIAL_SHOT = 33;
constexpr int ANIM_SPECIAL_SHOT = 148;
constexpr int ANIM_RIDER_SHOT = 151;
// Markers of a shot: the nock, the draw (its sound), then the releases.
constexpr int MARKER_NOCK = 0;
constexpr int MARKER_DRAW = 1;
// Weapon sound entry of the draw.
constexpr int WEAPON_SOUND_DRAW = 1;
// A missile flies at the target only within this many steps of the shot direction.
constexpr int AIM_TOLERANCE = 32;

uint8_t AimDirectionTo(const CStoreable& from, const CStoreable& to)
{
    return GetAngleFromTo(to.GetPosition().x, to.GetPosition().y, from.GetPosition().x, from.GetPosition().y);
}

} // namespace

CStoreable* CUnit::GetShotTarget() const
{
    CStoreable* pTarget = m_pCombatTarget.Get();
    return pTarget && pTarget->IsAlive(nullptr, 0) && GetLevel() && pTarget->GetLevel() == GetLevel() ? pTarget
                                                                                                      : nullptr;
}

void CUnit::DropHeldMissile()
{
    if (m_pHeldMissile && m_pHeldMissile->GetLevel())
        m_pHeldMissile->RemoveFromLevel(1);
    m_pHeldMissile.Release();
}

// ---- the engagement ----

void CUnit::UpdateRangedEngagement()
{
    CRef<CStoreable> target;
    target.Share(GetShotTarget());
    CWeapon* pWeapon = GetHandWeapon();
    if (!target || !pWeapon) {
        LeaveFight();
        return;
    }
    if (!TurnToward(AimDirectionTo(*this, *target), 0))
        return;
    int16_t nAnim = ANIM_SHOT_LEVEL;
    int8_t nElevation = 0;
    if (pWeapon->CheckShot(target.Get(), nAnim, nElevation) != REACH_IN_FRONT) {
        LeaveFight();
        return;
    }
    SShotChoice choice;
    GetCombatRules().ChooseShot(*this, target.Get(), choice);
    if (choice.nType == 0)
        return;
    if (choice.nType == ATTACK_SPECIAL_SHOT && (GetMount() || !HasCombatAnimation(*this, ANIM_SPECIAL_SHOT)))
        choice.nType = ATTACK_SHOT;
    if (choice.nType == ATTACK_SPECIAL_SHOT)
        nAnim = ANIM_SPECIAL_SHOT;
    else if (GetMount())
        nAnim = ANIM_RIDER_SHOT;
    SCombatMarkers markers;
    if (!BuildAnimationMarkers(*this, nAnim, markers))
        return;
    m_nAttackType = static_cast<int8_t>(choice.nType);
    m_nHoldTurns = static_cast<int16_t>(std::clamp(choice.nHold, 0, 32767));
    m_nHitFreeze = static_cast<int8_t>(std::clamp(choice.nMissiles, 1, 127));
    m_nUnitFlags &= ~(UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED);
    m_nUnitFlags |= UNIT_SHOT_AIMED;
    m_cAttackAux = nElevation;
    PlayCombatAnimation(nAnim, markers);
    pWeapon->StartAnimationPair();
    ++GetCombatCounts().m_nShots;
    SetActionStateOnly(ACTION_STATE_SHOOTING);
}

void CUnit::UpdateShooting()
{
    if (CStoreable* pTarget = GetShotTarget())
        TurnToward(AimDirectionTo(*this, *pTarget), 0);
    const int nMarkers = static_cast<int>(m_arrMarkerFrames.size());
    while (AtMarker()) {
        const int nMarker = m_nMarkerIndex;
        CWeapon* pWeapon = GetHandWeapon();
        if (nMarker == MARKER_NOCK && nMarkers > 1) {
            if (pWeapon)
                pWeapon->NockMissile();
        } else if (nMarker == MARKER_DRAW && nMarkers > 2) {
            if (pWeapon)
                pWeapon->TriggerSoundSlot(WEAPON_SOUND_DRAW);
        } else if (m_nHoldTurns > 0) {
            --m_nHoldTurns;
            return;
        } else {
            ReleaseMissiles(false, true, GetYaw(), m_cAttackAux, m_nAttackType);
        }
        if (++m_nMarkerIndex >= nMarkers)
            ClearMarkers();
    }
    if (StepShotFrame())
        return;
    DropHeldMissile();
    m_nUnitFlags &= ~(UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED);
    m_nLastAttackType = m_nAttackType;
    m_nAttackType = 0;
    SetActionState(ACTION_STATE_RANGED);
}

bool CUnit::ReleaseMissiles(bool bCheckDirection, bool bAimed, uint8_t nDirection, int8_t nVertical, int nType)
{
    CRef<CStoreable> target;
    target.Share(GetShotTarget());
    if (!target && !bCheckDirection)
        return false;
    if (target && bCheckDirection && bAimed &&
        std::abs(static_cast<int8_t>(static_cast<uint8_t>(AimDirectionTo(*this, *target) - nDirection))) > AIM_TOLERANCE)
        target.Release();
    CWeapon* pWeapon = GetHandWeapon();
    if (!pWeapon || !pWeapon->GetShotParamsId() || pWeapon->HasDirectStrike())
        return false;
    // The missile on the string leaves with the shot.
    RemoveStuckDynamicsWithHost();
    const uint8_t anDir[3] = {nDirection, static_cast<uint8_t>(nVertical), 0};
    const int nCount = std::max<int>(1, m_nHitFreeze);
    for (int i = 0; i < nCount; ++i)
        pWeapon->LaunchMissile(target.Get(), anDir, !target, i > 0, static_cast<uint8_t>(nType));
    return true;
}

// ---- waiting actions ----

void CUnit::ContinueRangedEngagement()
{
    DropCombatTarget();
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    SetActionStateOnly(ACTION_STATE_IDLE);
}

void CUnit::AbortShot()
{
    RemoveStuckDynamics();
    ClearMarkers();
    DropHeldMissile();
    DropCombatTarget();
    m_nUnitFlags &= ~(UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED);
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    if (CWeapon* pWeapon = GetHandWeapon())
        pWeapon->ResetAnimation();
    SetActionStateOnly(ACTION_STATE_IDLE);
}
