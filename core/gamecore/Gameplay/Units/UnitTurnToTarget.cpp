// Turning on the spot toward an object or a point (action kind 35, state 37).
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Units/Unit.h"

uint8_t CUnit::GetDirectionToTarget(int32_t x, int32_t y, const CStoreable* pTarget) const
{
    if (!pTarget)
        return 0;
    // A dead object may have been carried off: the point where it was asked for is what counts.
    if (!pTarget->HasFlag(OBJECT_FLAG_ALIVE) && (x != 0 || y != 0))
        return GetAngleFromTo(x, y, GetPosition().x, GetPosition().y);
    return GetDirectionToObject(*pTarget, this);
}

int CUnit::StartTurnToTarget(CStoreable* pTarget, int32_t x, int32_t y)
{
    if (!pTarget)
        return 0;
    m_cAttackAux = static_cast<int8_t>(GetDirectionToTarget(x, y, pTarget));
    SetActionStateOnly(ACTION_STATE_TURN_TO_TARGET);
    return 1;
}

void CUnit::UpdateTurnToAction()
{
    if (TurnToward(static_cast<uint8_t>(m_cAttackAux), 0)) {
        ReleaseMountTurn();
        FinishSpecialAction();
        return;
    }
    if (HasActions())
        ExecuteQueuedCommands(0);
}
