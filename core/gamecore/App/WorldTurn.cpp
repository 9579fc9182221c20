// The world turn and the two smaller per-tick steps around it. In a network game every peer runs the
// same turn on the same commands: fixed orders (players by slot, levels by array index, script objects
// by list index), integers and the game's own random generator only.
#include "gamecore/App/GameRunSummary.h"
#include "gamecore/App/GameSession.h"
#include "gamecore/App/NetworkGameChanges.h"
#include "gamecore/App/Player.h"
#include "gamecore/App/SessionScripts.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/App/WorldClock.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/network/TurnChecksums.h"

namespace {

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

// The local hero's controller, once a tick.
void UpdateLocalHeroControl()
{
    CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pHero = pLocal ? pLocal->GetHero() : nullptr;
    if (CLocalHeroCtrl* pCtrl = IsHeroObject(pHero) ? static_cast<CHero*>(pHero)->GetLocalHeroCtrl() : nullptr)
        pCtrl->Update();
}

} // namespace

// Before the turn the local hero's controller reports where the last turn left the hero.
void WorldCommandStep()
{
    UpdateLocalHeroControl();
}

void WorldUpdate()
{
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
    UpdateGlobalScriptObjects(1);

    ApplyPendingNetworkSwitch();
    if (!EndGameWhenRequested() && IsNetworkSession())
        GetTurnChecksums().RecordLocal(uint32_t(GetSession().m_nGameTurn), ComputeSharedWorldChecksum());
}

// A tick spent waiting for the next granted turn still runs the local hero's controller (the pointer and
// pad commands it would feed are not built yet). It never counts a world step: only turns and paused
// steps do, and the counter is saved, so peers that wait different numbers of ticks must still agree on it.
void WorldWaitStep()
{
    UpdateLocalHeroControl();
}
