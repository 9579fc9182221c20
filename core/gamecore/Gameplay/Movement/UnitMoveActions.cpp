#include "gamecore/Gameplay/Movement/UnitMoveActions.h"

#include <algorithm>
#include <cstdlib>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// The unit was moved by its controller this turn.
constexpr uint32_t UNIT_FLAG_MOVED = 0x4000;
// Gait bits that select the run speed, and the slow gait of mounts.
constexpr uint8_t GAIT_RUN = 0x3;
constexpr uint8_t GAIT_SLOW = 0x4;

bool ForbidsMovement(const CUnitBase& unit)
{
    return (unit.GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_NO_MOVE) != 0;
}

// The target clamped into the unit's level (world units).
void ClampIntoLevel(const CUnitBase& unit, int32_t& x, int32_t& y)
{
    const CWorld* pLevel = unit.GetLevel();
    if (!pLevel)
        return;
    x = std::clamp(x, 0, pLevel->GetWidth() * 256 - 1);
    y = std::clamp(y, 0, pLevel->GetHeight() * 256 - 1);
}

int8_t StartMoveTo(CUnitBase& unit, CUnitMove& ctrl, int32_t x, int32_t y, int32_t z, int nFinalDir)
{
    if (unit.HasFlag(UNIT_FLAG_RIDER_SET) || ctrl.IsUnreachableTarget(x, y, z, 1))
        return unit.GetActionState();
    if (ForbidsMovement(unit))
        return ACTION_STATE_IDLE;
    ClampIntoLevel(unit, x, y);
    // The walking controller needs neither the order's number nor its value, nor a backward gait.
    ctrl.MoveTo(x, y, nFinalDir, -1, 0, 0);
    return ACTION_STATE_MOVE;
}

int8_t StartTurnTo(CUnitBase& unit, CUnitMove& ctrl, uint8_t nDirection)
{
    if (ForbidsMovement(unit))
        return ACTION_STATE_IDLE;
    ctrl.TurnTo(nDirection);
    return ACTION_STATE_TURN;
}

} // namespace

void CUnitBase::GetSpeeds(int32_t (&anSpeeds)[5]) const
{
    const int32_t nWalk = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_WALK_SPEED));
    const int32_t nRun = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_RUN_SPEED));
    int32_t nSpeed = (m_nGaitFlags & GAIT_RUN) ? nRun : nWalk;
    if (GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_MOUNT) {
        if (m_nGaitFlags & GAIT_SLOW)
            nSpeed = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_SLOW_SPEED));
        else if (m_nSpeed >= 0)
            nSpeed = nWalk + (nRun - nWalk) * m_nSpeed / 100;
        else
            nSpeed = std::max(1, std::abs((30 + m_nSpeed) * nWalk / 30));
    }
    const int32_t nTurnRate = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_TURN_RATE));
    anSpeeds[0] = anSpeeds[1] = anSpeeds[4] = nSpeed;
    anSpeeds[2] = anSpeeds[3] = nTurnRate;
}

void CUnitBase::UpdateMoveSpeed()
{
    if (!m_pMoveCtrl)
        return;
    int32_t anSpeeds[5];
    GetSpeeds(anSpeeds);
    const int nMode = m_nMoveMode == 1 ? 1 : 0;
    m_pMoveCtrl->SetSpeeds(anSpeeds[nMode], anSpeeds[2 + nMode]);
}

void CreateLocomotionController(CUnitBase& unit, int nMode)
{
    // Flying controllers are not built yet: a flying unit walks.
    unit.SetMoveMode(static_cast<uint8_t>(nMode == 1 ? 1 : 0));
    int32_t anSpeeds[5];
    unit.GetSpeeds(anSpeeds);
    CRef<CUnitMove> pCtrl(new CUnitLand(unit.GetRadius(), static_cast<int16_t>(anSpeeds[0]),
                                        static_cast<int16_t>(anSpeeds[2])));
    unit.SetMoveCtrl(pCtrl.Get());
    pCtrl->SetOwner(&unit);
    unit.InvalidateStats();
}

int8_t StartMovementAction(CUnitBase& unit, const CScriptCall& action, int /*nPreviousState*/)
{
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    if (!pCtrl)
        return ACTION_STATE_IDLE;
    switch (action.m_nKind) {
    case ACTION_MOVE_TO:
        return StartMoveTo(unit, *pCtrl, action.GetWord(1), action.GetWord(2), action.GetWord(3), action.GetWord(7));
    case ACTION_TURN_TO:
        return StartTurnTo(unit, *pCtrl, static_cast<uint8_t>(action.GetWord(1)));
    default:
        // Jumps, side steps and steering need the animation code, the flying actions a flying unit.
        return ACTION_STATE_IDLE;
    }
}

bool StepMovementAction(CUnitBase& unit, int8_t nState)
{
    if (nState != ACTION_STATE_MOVE && nState != ACTION_STATE_TURN)
        return false;
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    if (!pCtrl)
        return false;
    const int nActive = pCtrl->UpdateTurn();
    unit.SetFlags(unit.GetFlags() | UNIT_FLAG_MOVED);
    return nActive != 0;
}
