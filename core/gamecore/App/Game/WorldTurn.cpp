// The world turn and the two smaller per-tick steps around it. In a network game every peer runs the
// same turn on the same commands: fixed orders (players by slot, levels by array index, script objects
// by list index), integers and the game's own random generator only.
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionScripts.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/ImpactBursts.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/network/TurnChecksums.h"

namespace {

// Waiting ticks take the player's input only once the game has run this many turns, and at most this
// many times between two turns.
constexpr int WAIT_INPUT_FIRST_TURN = 150;
constexpr int WAIT_INPUT_STEPS_MAX = 90;
int s_nWaitInputSteps = 0;

void ExecuteAllPlayersCommands()
{
    // By index: a command may add or remove players.
    for (int i = 0; i < GetSession().m_arrPlayers.GetSize(); ++i) {
        if (CPlayer* pPlayer = GetSession().m_arrPlayers[i])
            pPlayer->ExecuteQueuedCommands();
    }
}

void RemoveLeavingPlayers()
{
    CSArray<int32_t> arrSlots;
    for (int i = 0; i < GetSession().m_arrPlayers.GetSize(); ++i) {
        if (CPlayer* pPlayer = GetSession().m_arrPlayers[i])
            pPlayer->CollectLeaveCommands(arrSlots);
    }
    for (int32_t nSlot : arrSlots)
        RemoveNetworkPlayer(nSlot);
}

CHero* LocalHero()
{
    CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pHero = pLocal ? pLocal->GetHero() : nullptr;
    return IsHeroObject(pHero) ? static_cast<CHero*>(pHero) : nullptr;
}

// The local hero's controller, once a tick.
void UpdateLocalHeroControl()
{
    CHero* pHero = LocalHero();
    if (CLocalHeroCtrl* pCtrl = pHero ? pHero->GetLocalHeroCtrl() : nullptr)
        pCtrl->Update();
}

} // namespace

// Before the turn the local hero's controller issues the hero's position command: where the last turn
// left the hero, or in a network game where the controller walked it ahead of the turns.
void WorldCommandStep()
{
    UpdateLocalHeroControl();
}

namespace {

// Counts the script calls made while it lives as the world's.
class CWorldScriptCallCount {
public:
    CWorldScriptCallCount() : m_nBefore(GetScriptCallCount()) {}
    ~CWorldScriptCallCount() { CountWorldScriptCalls(GetScriptCallCount() - m_nBefore); }
    CWorldScriptCallCount(const CWorldScriptCallCount&) = delete;
    CWorldScriptCallCount& operator=(const CWorldScriptCallCount&) = delete;

private:
    int64_t m_nBefore;
};

} // namespace

void WorldUpdate()
{
    const CWorldScriptCallCount count;
    if (GetSession().m_bStepTurn) {
        ++GetSession().m_nWorldStepCounter;
        GetSession().m_bStepTurn = 0;
        ExecuteAllPlayersCommands();
        return;
    }
    // A still game keeps the day clock, the levels around the hero and the weather still.
    const bool bStill = GetSession().m_nGameKind == GAME_KIND_STILL;
    if (!bStill)
        UpdateActiveLevelsAroundHero(0);
    ++GetSession().m_nGameTurn;
    ++GetSession().m_nWorldStepCounter;
    ResetRouteTurnBudget();
    s_nWaitInputSteps = 0;
    AdvanceWorldClock(bStill);
    if (IsNetworkSession())
        RemoveLeavingPlayers();
    if (!bStill)
        UpdateWeatherDrift();

    RunCampaignStep();
    ApplyPendingNetworkSwitch();
    if (EndGameWhenRequested())
        return;
    RunCampaignTimers();
    UpdateWindVector(false);

    ExecuteAllPlayersCommands();
    CountWorldTurn(UpdateGameLevels());
    TickImpactBursts();
    UpdateGlobalScriptObjects(1);

    ApplyPendingNetworkSwitch();
    if (!EndGameWhenRequested() && IsNetworkSession())
        GetTurnChecksums().RecordLocal(uint32_t(GetSession().m_nGameTurn), ComputeSharedWorldChecksum());
}

// A tick spent waiting for the next granted turn turns the player's input into orders and runs the local
// hero's controller, bounded by turns; a hero that rides or is dead waits (no second controller steers a
// mount). It never counts a world step: only turns and paused steps do, and the counter is saved, so
// peers that wait different numbers of ticks must still agree on it.
void WorldWaitStep()
{
    if (GetSession().m_nGameTurn < WAIT_INPUT_FIRST_TURN || s_nWaitInputSteps > WAIT_INPUT_STEPS_MAX)
        return;
    ++s_nWaitInputSteps;
    CHero* pHero = LocalHero();
    if (!pHero || pHero->IsRidingOrDead())
        return;
    GetUserInterface().ProcessCommandInput(1);
    UpdateLocalHeroControl();
}
