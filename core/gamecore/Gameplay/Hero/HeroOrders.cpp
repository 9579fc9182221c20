// Orders that reach the hero, whether its player may steer it now, and the walk it is sent on.
#include <algorithm>

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/Session.h"

namespace {

// Turns a directed walk may take before the hero is set down at its target.
constexpr int32_t DIRECTED_WALK_TURNS = 15;
// Storeable flags: a dead hero still reacting to its last hit may be steered.
constexpr uint32_t OBJECT_FLAG_REACTING = 0x100;
constexpr uint32_t OBJECT_FLAG_HELD = 0x800;
// Action states in which the player has no say: a cut-in animation and its end.
constexpr int8_t STATE_CUT_IN = 30;
constexpr int8_t STATE_CUT_IN_END = 31;
constexpr int16_t ANIM_PARALYSED = 172;
constexpr int16_t ANIM_KNOCKED_DOWN = 131;

bool IsRestrictedOrder(int32_t nType)
{
    return (nType >= 27 && nType <= 30) || nType == 33 || (nType >= 46 && nType <= 67) || nType == 113 ||
           nType == 114 || nType == 116;
}

bool IsMovingState(int8_t nState)
{
    switch (nState) {
    case 1: case 2: case 3: case 5: case 6: case 7: case 11: case 15:
        return true;
    default:
        return false;
    }
}

} // namespace

int CHero::IssueCommand(CCommand* pCommand, int nA, int nB, int bReplaceLast)
{
    if (!pCommand)
        return 0;
    if (const int32_t nNumber = pCommand->GetParam(COMMAND_PARAM_NUMBER))
        m_nLastCommandNumber = nNumber;
    if ((GetUnitFlags() & UNIT_RESTRICTED_HERO) && IsRestrictedOrder(pCommand->GetType()))
        return 0;
    return CUnit::IssueCommand(pCommand, nA, nB, bReplaceLast);
}

int CHero::ExecuteCommand(CCommand* pCommand, int bImmediate, int nUnused)
{
    if (!pCommand)
        return 0;
    if (const int32_t nNumber = pCommand->GetParam(COMMAND_PARAM_NUMBER))
        m_nLastCommandNumber = nNumber;
    return CUnit::ExecuteCommand(pCommand, bImmediate, nUnused);
}

int CHero::CanSteer(int& bFromDeadRule) const
{
    const int8_t nState = GetActionState();
    const int16_t nAnim = GetAnimIndex();
    if (!HasFlag(OBJECT_FLAG_ALIVE)) {
        bFromDeadRule = HasFlag(OBJECT_FLAG_REACTING) && IsInHitReaction() ? 1 : 0;
        return bFromDeadRule;
    }
    bFromDeadRule = 0;
    if (HasFlag(OBJECT_FLAG_HELD) || GetMount() || nState == STATE_CUT_IN || nState == STATE_CUT_IN_END)
        return 0;
    if (GetParalysisTurns() > 0) {
        const bool bExempt = nState == 13 || nState == 14 || nState == 17 || (nState == 20 && nAnim != ANIM_PARALYSED);
        if (!bExempt)
            return 0;
    }
    if (GetSleepTurns() > 0)
        return 0;
    return (nState == 13 || nState == 17 || nState == 20) && nAnim == ANIM_KNOCKED_DOWN ? 0 : 1;
}

void CHero::StartDirectedWalk(int32_t x, int32_t y)
{
    const CWorld* pLevel = GetLevel();
    if (!pLevel)
        return;
    x = std::clamp(x, 0, pLevel->GetWidth() * 256 - 1);
    y = std::clamp(y, 0, pLevel->GetHeight() * 256 - 1);
    m_ptMoveTo = {x, y, GetPosition().z};
    m_nMoveToTurns = DIRECTED_WALK_TURNS;
    SetPendingActionEx(ACTION_MOVE_TO, x, y, 0, -1);
}

void CHero::StepDirectedWalk()
{
    if (!GetSession().m_bChannelGame || m_nMoveToTurns == 0 || IsMovingState(GetActionState()))
        return;
    if (GetPosition().x == m_ptMoveTo.x && GetPosition().y == m_ptMoveTo.y) {
        m_nMoveToTurns = 0;
        return;
    }
    if (--m_nMoveToTurns == 0)
        TeleportTo(nullptr, m_ptMoveTo, GetYaw());
}
