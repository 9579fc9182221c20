#pragma once
// Starting and ending games. A campaign (story game or main-menu background scene) or a network game
// from its configuration; every start ends the running game first, so at most one exists. The end puts
// every session value back to its start value, so a second game in the same process starts as the first.
// The game's state is the session values of SessionState.h. Main thread only.
#include <cstdint>

class CNetworkGameConfig;
class CSStringW;
class CPlayer;

// Runs a campaign for one local player in slot 0; bMenuScene runs it as the main menu's background
// scene. 0 when the file does not exist (nothing changes).
int StartCampaign(const char* szFile, int bMenuScene, int32_t nStartValue, const char* szStartArgument);
// Starts an online town: the campaign for one local player playing the account's current character, with
// the game-channel flag. 0 when the file does not exist or the account has no current character.
int JoinNetworkGame(const char* szFile, const char* szStartArgument, const CSStringW& strPlayerName);
// Starts a network game from its configuration: one player per used slot. With bKeepCounters the turn
// counters run on (a switch of the running game). 0 when the campaign file does not exist.
int StartNetworkGame(const CNetworkGameConfig& config, int bKeepCounters);
// Tears the running game down and resets the session; bReturnToMenu then goes back to the menu (or ends
// a benchmark run); bKeepNetwork leaves the network layer running.
void EndCurrentGame(int bReturnToMenu, int bSaveHero, int bKeepNetwork);
// Asks the world turn to end the game after the turn in which this was asked.
void RequestEndGame();
bool IsEndGameRequested();
// Ends the game when an end was asked for; true when it did.
bool EndGameWhenRequested();

// The player array: grows it to hold the slot, then stores the player.
void SetPlayerSlot(CPlayer* pPlayer, int nSlot);
void DeleteAllPlayers();
