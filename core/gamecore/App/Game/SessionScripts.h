#pragma once
// The script host objects of a game as the session drives them: the campaign script, the global script
// objects and the calls the session makes into them (start, steps, timers, player notifications),
// carried out by the game's script session (GameScriptSession.h). Main thread only.
#include <cstdint>

// The script functions the session raises when players join and leave.
constexpr int SCRIPT_FUNCTION_PLAYER_ADDED = 27;
constexpr int SCRIPT_FUNCTION_PLAYER_REMOVED = 28;

// Loads the campaign file as the game's campaign script and calls its start command with the argument
// and the value; false when no script instance exists afterwards (the game then runs without one).
bool StartCampaignScript(const char* szFile, const char* szArgument, int32_t nValue);
// One step of the campaign script's instance (the game start's first step and each turn's).
void RunCampaignStep();
// The campaign script's timers of one turn.
void RunCampaignTimers();
// One update of every global script object, dropping those marked for removal; nStart 0 for the start
// updates.
void UpdateGlobalScriptObjects(int nStart);
// A player joined: the campaign's, the world scripts' and the global scripts' functions 27.
void NotifyScriptsPlayerAdded(int nSlot, int32_t nA, int32_t nB, int32_t nC);
// A player leaves: the campaign's function 28 while the player still exists, then, once it is gone, the
// world scripts' and the global scripts' functions 28.
void NotifyCampaignPlayerLeaving(int nSlot);
void NotifyScriptsPlayerRemoved(int nSlot);
// Releases the campaign script and every global script object.
void EndSessionScripts();
// Calls made into script code since the process started (nested calls included).
int64_t GetScriptCallCount();
