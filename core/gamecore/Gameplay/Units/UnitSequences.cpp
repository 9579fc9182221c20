// Animation actions: a plain animation (state 8) and opening a gate at the mark of an animation-sequence
// action; and the small unit operations around them (the facing set at once, whether the unit faces
// away from something, the free-hand mode, putting the weapons away and the movement skill).
#include <cstdlib>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/Session.h"

namespace {

// A unit turned by more than this many direction steps faces away.
constexpr int TURNED_AWAY_STEPS = 16;
// A dead object nearer than this is where the unit stands: it cannot face away from it.
constexpr int TURNED_AWAY_NEAR = 16;
// Entry 3 of the skills is moving (sneaking, climbing).
constexpr int SKILL_MOVEMENT = 3;

// The local riding controller that moves the unit (the local hero's, on the hero's mount); null for none.
CLocalHorseCtrl* ControllerMoving(const CUnit& unit)
{
    const CUnitBase* apOwners[] = {&unit, unit.GetRider()};
    for (const CUnitBase* pOwner : apOwners) {
        CLocalHorseCtrl* pCtrl = GetLocalHorseCtrl(pOwner);
        if (pCtrl && pCtrl->GetUnit() == &unit)
            return pCtrl;
    }
    return nullptr;
}

bool IsGateOf(const CUnit& unit, const CStoreable* pObject)
{
    return pObject && pObject->GetLevel() && pObject->GetLevel() == unit.GetLevel() &&
           pObject->HasFlag(OBJECT_FLAG_ALIVE) && IsClassIdOf(pObject->GetClassId(), CLASS_ID_GATE);
}

} // namespace

// ---- animation action (state 8) ----

int CUnit::StartAnimationAction(bool bRootMotion)
{
    if (bRootMotion) {
        m_nUnitFlags |= UNIT_ROOT_MOTION;
        m_nRootMotionAnimation = static_cast<int16_t>(GetAnimIndex());
        ApplyAnimFrame();
        SetFlags(GetFlags() | OBJECT_FLAG_POSITION_CHANGED);
        UpdateEntityTransform();
    } else {
        m_nUnitFlags &= ~UNIT_ROOT_MOTION;
        m_nRootMotionAnimation = -1;
    }
    SetActionStateOnly(ACTION_STATE_ANIMATION);
    return 1;
}

void CUnit::UpdateAnimationAction()
{
    if (StepAnimFrame())
        return;
    m_nUnitFlags &= ~UNIT_ROOT_MOTION;
    m_nRootMotionAnimation = -1;
    FinishSpecialAction();
}

// ---- gates ----

bool CUnit::CanOpenGate(bool bRules, const CStoreable* pObject) const
{
    if (!IsGateOf(*this, pObject))
        return false;
    if (!bRules)
        return true;
    bool bLocked = false;
    return RulesCommand68(*this, *pObject, bLocked) && !(bLocked && GetMount());
}

int CUnit::OpenGate(bool bRules, CStoreable* pObject)
{
    if (!IsGateOf(*this, pObject)) {
        ClearMarkers();
        return 1;
    }
    if (bRules) {
        bool bLocked = false;
        if (!RulesCommand68(*this, *pObject, bLocked) || (bLocked && GetMount()))
            return 1;
        // The gate is used later, at the animation's mark.
        return StartSequenceAction(ANIM_OPEN_GATE) ? 0 : 1;
    }
    if (!IsAtSequenceMark())
        return 0;
    m_nUnitFlags &= ~UNIT_ROOT_MOTION;
    ClearMarkers();
    if (!static_cast<CGate*>(pObject)->OpenFor(this))
        OnGateRefused(pObject);
    return 1;
}

// ---- facing and movement ----

void CUnit::SetFacingNow(uint8_t nFacing)
{
    const uint8_t anDir[3] = {nFacing, GetDirection()[1], GetDirection()[2]};
    SetPosition(GetPosition(), anDir);
    SetFlags(GetFlags() | OBJECT_FLAG_DIRECTION_CHANGED);
    UpdateEntityRotation();
    // The local rider's controller would turn the unit back to its own facing on its next frame.
    CLocalHorseCtrl* pCtrl = ControllerMoving(*this);
    if (pCtrl && !pCtrl->IsStandingTurn()) {
        pCtrl->ResetFromUnit();
        SetFlags(GetFlags() | OBJECT_FLAG_DIRECTION_CHANGED);
    }
}

int CUnit::IsTurnedAwayFrom(const CStoreable* pObject, int32_t x, int32_t y) const
{
    if (!pObject)
        return 0;
    const bool bAlive = pObject->HasFlag(OBJECT_FLAG_ALIVE);
    if (!bAlive && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) &&
        static_cast<const CUnitBase*>(pObject)->IsLootEmpty())
        return 0;
    const bool bNoPoint = x == 0 && y == 0;
    const int nDistance = bAlive || bNoPoint ? GetObjectLevelDistance(this, pObject)
                                             : ApproxDistanceToObject(CSPoint3D{x, y, 0}, *this);
    if (!bAlive && nDistance < TURNED_AWAY_NEAR)
        return 0;
    const uint32_t nClass = pObject->GetClassId();
    if (IsClassIdOf(nClass, CLASS_ID_CONTAINER) || IsClassIdOf(nClass, CLASS_ID_GATE)) {
        bool bLocked = false;
        if (!RulesCommand68(*this, *pObject, bLocked) || !bLocked)
            return 0;
    }
    const int nOff = static_cast<int8_t>(static_cast<uint8_t>(GetYaw() - GetDirectionToTarget(x, y, pObject)));
    return std::abs(nOff) > TURNED_AWAY_STEPS ? 1 : 0;
}

int16_t CUnit::GetMovementSkill() const
{
    const int16_t nSkill = m_Stats.m_anSkills[SKILL_MOVEMENT];
    return GetSession().m_bMovementSkillFloor && nSkill <= 0 ? 1 : nSkill;
}

void CUnit::SetFreeHandMode(bool bOn)
{
    if (bOn)
        m_nUnitFlags |= UNIT_FREE_HAND;
    else
        m_nUnitFlags &= ~UNIT_FREE_HAND;
    InvalidateStats();
    if (bOn)
        PutAwayWeapons();
}

void CUnit::RedrawWeapons()
{
    if (GetActionState() == ACTION_STATE_MOVE)
        StartReadinessOnMove(true);
    else
        StartDrawOrSheathe(true);
}

void CUnit::PutAwayWeapons()
{
    if (!(m_nUnitFlags & UNIT_WEAPONS_DRAWN) && !IsSneaking())
        return;
    SetWeaponsDrawnFlag(false);
    m_nUnitFlags &= ~UNIT_SNEAKING;
    InvalidateStats();
    RefreshAnimTable();
    m_mesh.UpdateUnitParts();
    StartStateAnimation();
}

void CUnit::FaceDirection(uint8_t nDirection)
{
    ContinueAction(nullptr, 0);
    StopChainAction();
    PutAwayWeapons();
    const uint8_t anDir[3] = {nDirection, GetDirection()[1], GetDirection()[2]};
    SetPosition(GetPosition(), anDir);
}
