// The attack on the move: a rider (or a runner) swings along its aim while the riding chain's
// controller goes on moving it, in action state 15. The attack ends with its swing (the move goes on)
// or with the move (the unit stands).
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

// The plain swing an attack on the move makes; the types a running swing takes a free attack over for.
constexpr int ATTACK_ON_MOVE_TYPE = 1;
constexpr int ATTACK_TAKES_OVER_LAST = 16;

} // namespace

void CUnit::StartAttackOnMove(CStoreable* pTarget, uint8_t nDirection, bool bKeepMoving)
{
    NoteCombatContact(pTarget);
    m_nUnitFlags &= ~UNIT_KEY8_ATTACK;
    // A hero swings where the player points.
    SetCombatTarget(IsClassIdOf(GetClassId(), CLASS_ID_HERO) ? nullptr : pTarget);
    m_nUnitFlags |= UNIT_FREE_ATTACK;
    m_nAimDirection = !GetMount() && (m_nUnitFlags & UNIT_FACING_LOCKED) ? GetYaw() : nDirection;
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    m_nUnitFlags &= ~UNIT_BLOW_LANDED;
    m_nMoveDistance = 0;
    m_nHoldTurns = 0;
    m_cAttackAux = 0;
    m_nHitFreeze = 0;
    GetCombatRules().ChooseAttack(*this, pTarget, true);
    int nAnim = 0;
    if (!SelectAttackAnimation(*this, pTarget, ATTACK_ON_MOVE_TYPE, true, true, nAnim)) {
        DropCombatTarget();
        SetChainState(ACTION_STATE_MOVE, ACTION_STATE_MOVE);
        return;
    }
    StartSwing(ATTACK_ON_MOVE_TYPE, nAnim, 0, nullptr);
    if (bKeepMoving)
        m_nUnitFlags |= UNIT_ATTACK_ON_MOVE;
    else
        m_nUnitFlags &= ~UNIT_ATTACK_ON_MOVE;
    SetChainState(ACTION_STATE_ATTACK_ON_MOVE, bKeepMoving ? ACTION_STATE_TURN : ACTION_STATE_MOVE);
}

void CUnit::StartMoveUnderAttack(const CScriptCall& action, int8_t nMoveKind, bool bKeepMoving, int nPreviousState)
{
    StartMoveAs(action, nMoveKind, nPreviousState);
    if (bKeepMoving)
        m_nUnitFlags |= UNIT_ATTACK_ON_MOVE;
    else
        m_nUnitFlags &= ~UNIT_ATTACK_ON_MOVE;
    SetActionStateOnly(ACTION_STATE_ATTACK_ON_MOVE);
}

void CUnit::UpdateAttackOnMove()
{
    const bool bKeepMoving = (m_nUnitFlags & UNIT_ATTACK_ON_MOVE) != 0;
    if (AdvanceMovement(*this, !bKeepMoving) != 0) {
        if (GetMount()) {
            AnimateMovingMount(*this);
            SetChainState(ACTION_STATE_ATTACK_ON_MOVE, bKeepMoving ? ACTION_STATE_TURN : ACTION_STATE_MOVE);
        }
        UpdateSwing(true);
        return;
    }
    if (!bKeepMoving && CrossLevelBorder(*this)) {
        SetChainState(ACTION_STATE_ATTACK_ON_MOVE, ACTION_STATE_MOVE);
        SetActionState(ACTION_STATE_ATTACK_ON_MOVE);
        return;
    }
    EndAttackOnMove();
}

void CUnit::EndAttackOnMove()
{
    GetCombatRules().AttackEnded(*this, m_pCombatTarget.Get(), m_nAttackType, (m_nUnitFlags & UNIT_BLOW_LANDED) != 0);
    DropCombatTarget();
    m_nUnitFlags &= ~(UNIT_BLOW_LANDED | UNIT_KEY8_ATTACK);
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    m_arrHitObjects.clear();
    m_cAttackAux = 0;
    ClearMarkers();
    StopWeaponTrails();
    FinishChainMovement();
}

bool CUnit::IsOnAimSide(uint8_t nDirection) const
{
    if (!GetMount())
        return true;
    const auto nNew = static_cast<int8_t>(static_cast<uint8_t>(nDirection - GetYaw()));
    const auto nAim = static_cast<int8_t>(static_cast<uint8_t>(m_nAimDirection - GetYaw()));
    return (nNew > 0) == (nAim > 0);
}

int CUnit::ContinueAttackOnMove(CScriptCall* pNext)
{
    if (!pNext)
        return 0;
    switch (pNext->m_nKind) {
    case ACTION_FREE_ATTACK:
        if (m_nAttackType >= ATTACK_ON_MOVE_TYPE && m_nAttackType <= ATTACK_TAKES_OVER_LAST &&
            IsOnAimSide(static_cast<uint8_t>(pNext->GetWord(7))))
            TakeOverFreeAttack();
        return 0;
    // A new move under the running swing: it starts at once and the swing goes on over it.
    case ACTION_MOVE_TO: pNext->m_nKind = ACTION_ATTACK_MOVE_TO; break;
    case ACTION_STEER: pNext->m_nKind = ACTION_ATTACK_STEER; break;
    case ACTION_TURN_TO: pNext->m_nKind = ACTION_ATTACK_TURN_TO; break;
    default: return 0;
    }
    StopChainAction();
    return 0;
}
