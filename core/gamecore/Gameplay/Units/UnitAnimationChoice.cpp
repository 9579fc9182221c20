// Which animation of its table a unit plays for its state: standing, riding, sneaking, swimming and the
// riding poses of a controller that rides; the classes of animation numbers the movement code asks
// about; and the switch of the character mesh to the animation the unit plays.
//
// A mount kind keeps the base's walk, gait and move animations: the riding answers below are for the
// unit in the saddle, and a mount that is itself a CUnit must go on showing its own gaits.
#include <initializer_list>

#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

// Poses of a unit in the saddle: sitting, sitting ready to fight, the riding walk, trot, gallop and
// backing, the two stopping gaits and the two turns.
constexpr int ANIM_SADDLE_IDLE = 84;
constexpr int ANIM_SADDLE_READY = 85;
constexpr int ANIM_SADDLE_MOVE = 86;
constexpr int ANIM_SADDLE_WALK = 87;
constexpr int ANIM_SADDLE_TROT = 88;
constexpr int ANIM_SADDLE_GALLOP = 89;
constexpr int ANIM_SADDLE_STOP = 90;
constexpr int ANIM_SADDLE_STOP_FAST = 91;
constexpr int ANIM_SADDLE_BACKING = 93;
constexpr int ANIM_SADDLE_TURN = 94;
constexpr int ANIM_SADDLE_TURN_FLAGGED = 95;
// The standing pose of a unit whose own controller rides, and the swim.
constexpr int ANIM_CONTROLLER_RIDING_IDLE = 209;
constexpr int ANIM_SWIM = 216;

bool IsOneOf(int nIndex, std::initializer_list<int> values)
{
    for (int nValue : values)
        if (nValue == nIndex)
            return true;
    return false;
}

bool IsInRange(int nIndex, int nFirst, int nLast)
{
    return nIndex >= nFirst && nIndex <= nLast;
}

} // namespace

bool CUnit::IsRidingReady() const
{
    const bool bEngaged = m_pRememberedTarget || GetActionState() == ACTION_STATE_MELEE;
    return bEngaged && (m_nUnitFlags & UNIT_WEAPONS_DRAWN) && (GetWeaponByKey(0) || GetWeaponByKey(1));
}

bool CUnit::IsInMoveAction() const
{
    return GetActionState() == ACTION_STATE_MOVE || GetActionState() == ACTION_STATE_READINESS_ON_MOVE;
}

int CUnit::GetStateAnimation() const
{
    if (IsControllerRiding())
        return ANIM_CONTROLLER_RIDING_IDLE;
    if (GetMount())
        return IsRidingReady() && HasAnimation(ANIM_SADDLE_READY) ? ANIM_SADDLE_READY : ANIM_SADDLE_IDLE;
    if (IsSneaking())
        return ANIM_SNEAK_IDLE;
    if (IsRidingReady() && HasAnimation(ANIM_READY_IDLE))
        return ANIM_READY_IDLE;
    return CUnitBase::GetStateAnimation();
}

int CUnit::GetRunAnimation() const
{
    if (IsControllerRiding())
        return ANIM_CONTROLLER_RIDING_RUN;
    if (GetMount()) {
        const int nGait = GetGaitOfRoot();
        if (nGait < 0)
            return ANIM_SADDLE_BACKING;
        return nGait == 3 ? ANIM_SADDLE_GALLOP : (nGait == 2 ? ANIM_SADDLE_TROT : ANIM_SADDLE_WALK);
    }
    if (IsSneaking())
        return ANIM_SNEAK_WALK;
    const CUnitMove* pCtrl = GetMoveCtrl();
    if (pCtrl && pCtrl->IsSpecialMove())
        return ANIM_SWIM;
    return CUnitBase::GetRunAnimation();
}

int CUnit::GetGaitAnimation() const
{
    if (!GetMount())
        return CUnitBase::GetGaitAnimation();
    const int nGait = GetGaitOfRoot();
    return nGait > 1 ? ANIM_SADDLE_STOP_FAST : (nGait == 1 ? ANIM_SADDLE_STOP : -1);
}

int CUnit::GetMoveAnimation(bool bMoving) const
{
    return GetMount() ? ANIM_SADDLE_MOVE : CUnitBase::GetMoveAnimation(bMoving);
}

int CUnit::GetTurnAnimation(bool bFlag) const
{
    if (GetMount())
        return bFlag ? ANIM_SADDLE_TURN_FLAGGED : ANIM_SADDLE_TURN;
    return GetRunAnimation();
}

bool CUnit::IsWalkAnimation(int nIndex) const
{
    return IsInRange(nIndex, 4, 6) || IsOneOf(nIndex, {10, 11, 32, 74, 75, 77, 78, 92, 93, 210}) ||
           IsInRange(nIndex, 86, 89);
}

bool CUnit::IsGaitAnimation(int nIndex) const
{
    return IsOneOf(nIndex, {8, 9, 90, 91});
}

bool CUnit::IsLocomotionAnimation(int nIndex) const
{
    return IsInRange(nIndex, 4, 11) || IsOneOf(nIndex, {32, 74, 75, 77, 78, 210, 216}) || IsInRange(nIndex, 86, 93);
}

bool CUnit::IsTurnAnimation(int nIndex) const
{
    return IsInRange(nIndex, 12, 14) || IsOneOf(nIndex, {94, 95});
}

bool CUnit::IsTurnOrStopAnimation(int nIndex) const
{
    return IsInRange(nIndex, 12, 15) || IsOneOf(nIndex, {94, 95});
}

bool CUnit::IsSwimAnimation(int nIndex) const
{
    return nIndex == ANIM_SWIM;
}

void CUnit::SetAnimation(int nAnim, int nQueue)
{
    // Another animation ends an animation sequence's root motion: the mesh goes back to the unit's place.
    if (IsRootMotionPlaying() && nAnim != m_nRootMotionAnimation) {
        m_nUnitFlags &= ~UNIT_ROOT_MOTION;
        SetFlags(GetFlags() | OBJECT_FLAG_POSITION_CHANGED);
        UpdateEntityTransform();
    }
    CUnitBase::SetAnimation(nAnim, nQueue);
    m_mesh.SetBodyAnimation(nAnim, nQueue != 0);
}
