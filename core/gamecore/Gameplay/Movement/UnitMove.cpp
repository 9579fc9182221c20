#include "gamecore/Gameplay/Movement/UnitMove.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/UnitBase.h"

REGISTER_STOREABLE_CLASS(CUnitMoveStandIn, CUnitMoveStandIn::CLASS_ID);

void CUnitMoveStandIn::Store(CSArchive& archive)
{
    for (int32_t nValue : m_anGoal)
        archive.WriteI32(nValue);
    archive.WriteI32(m_bMoving);
}

void CUnitMoveStandIn::Load(CSArchive& archive)
{
    for (int32_t& nValue : m_anGoal)
        archive.ReadI32(nValue);
    archive.ReadI32(m_bMoving);
}

int8_t CUnitMoveStandIn::StartAction(CUnitBase&, const CScriptCall& action, int, const CCommand*)
{
    if (action.m_nKind != ACTION_MOVE_TO && action.m_nKind != ACTION_FLY_TO) {
        m_bMoving = 0;
        return ACTION_STATE_IDLE;
    }
    for (int i = 0; i < 3; ++i)
        m_anGoal[i] = action.GetWord(i + 1);
    m_bMoving = 1;
    return ACTION_STATE_MOVE;
}

bool CUnitMoveStandIn::StepAction(CUnitBase& unit, int8_t nState)
{
    if (nState != ACTION_STATE_MOVE || !m_bMoving || !unit.GetLevel())
        return false;
    const CSPoint3D& from = unit.GetPosition();
    const int32_t nDx = m_anGoal[0] - from.x;
    const int32_t nDy = m_anGoal[1] - from.y;
    const int32_t nDistance = std::max(std::abs(nDx), std::abs(nDy));
    CSPoint3D to = {m_anGoal[0], m_anGoal[1], from.z};
    if (nDistance > STEP) {
        to.x = from.x + static_cast<int32_t>(static_cast<int64_t>(nDx) * STEP / nDistance);
        to.y = from.y + static_cast<int32_t>(static_cast<int64_t>(nDy) * STEP / nDistance);
    }
    uint8_t anDir[3] = {unit.GetDirection()[0], unit.GetDirection()[1], unit.GetDirection()[2]};
    if (nDistance > 0)
        anDir[0] = GetAngleFromTo(from.x, from.y, to.x, to.y);
    unit.SetPosition(to, anDir);
    m_bMoving = nDistance > STEP;
    return m_bMoving != 0;
}
