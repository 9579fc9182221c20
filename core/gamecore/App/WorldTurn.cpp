// The world turn and the two smaller per-tick steps around it. In a network game every peer runs the
// same turn on the same commands: fixed orders (players by slot, levels by array index, script objects
// by list index), integers and the game's own random generator only.
#include "gamecore/App/GameLevels.h"
#include "gamecore/App/GameRunSummary.h"
#include "gamecore/App/GameSession.h"
#include "gamecore/App/NetworkGameChanges.h"
#include "gamecore/App/Player.h"
#include "gamecore/App/SessionScripts.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/App/WorldClock.h"

namespace {

void ExecuteAllPlayersCommands()
{
    // By index: a command may add or remove players.
    for (int i = 0; i < s_arrPlayers.GetSize(); ++i) {
        if (CPlayer* pPlayer = s_arrPlayers[i])
            pPlayer->ExecuteQueuedCommands();
    }
}

void RemoveLeavingPlayers()
{
    CSArray<int32_t> arrSlots;
    for (int i = 0; i < s_arrPlayers.GetSize(); ++i) {
        if (CPlayer* pPlayer = s_arrPlayers[i])
            pPlayer->CollectLeaveCommands(arrSlots);
    }
    for (int32_t nSlot : arrSlots)
        RemoveNetworkPlayer(nSlot);
}

} // namespace

// A stand-in: the step drives the local hero's controllers, which are not built yet, so it does nothing.
void WorldCommandStep()
{
}

void WorldUpdate()
{
    if (s_bStepTurn) {
        ++s_nWorldStepCounter;
        s_bStepTurn = 0;
        ExecuteAllPlayersCommands();
        return;
    }
    // Game kind 2 keeps the day clock, the levels around the hero and the weather still.
    const bool bStill = s_nGameKind == 2;
    if (!bStill)
        UpdateActiveLevelsAroundHero(0);
    ++s_nGameTurn;
    ++s_nWorldStepCounter;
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
    CountObjectsUpdated(UpdateGameLevels());
    UpdateGlobalScriptObjects(1);

    ApplyPendingNetworkSwitch();
    EndGameWhenRequested();
}

// A stand-in: the step feeds the local hero's pointer and pad commands and its controllers, which are not
// built yet, so it does nothing. It never counts a world step: only turns and paused steps do, and the
// counter is saved, so peers that wait different numbers of ticks must still agree on it.
void WorldWaitStep()
{
}
