#pragma once
// The session operations the shell calls, and the part of the session only the shell sees (the network
// game configuration); the values every game folder shares are Session.h's. Game start, the world turn,
// saving and input capture fill in the operations below as they are built; until then they keep the
// session empty.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/App/Network/NetworkGameConfig.h"
#include "gamecore/Session/Session.h"

#include <cstdint>

class CPlayer;

// The running network game's configuration and the session's guilds.
CNetworkGameConfig& GetSessionNetworkConfig();
CSArray<CNetworkGuildInfo>& GetSessionGuilds();

// A running single-player game with a world: not a still game, no network or online channel game.
bool IsSinglePlayerGameRunning();
// Debug commands run only in a running single-player game (or a still game) that unlocked them: never
// in a network or online channel game.
bool IsDebugCommandGateOpen();
// Unlocks the debug commands; refused (0) in network and channel games and outside a game.
int EnableDebugCommands();
// The local player, or null.
CPlayer* GetLocalPlayer();

// Game data of the session (language, parameter file, world map data, script API, key bindings,
// tables, day cycle): 1 when ready; 0 when the language or the parameter file cannot be read, after
// saying why on standard error.
int InitGameData();
void DoneGameData();
// Non-zero when the local player slot is valid and filled.
int HasLocalPlayer();
// The world turn: the players' queued commands, then every active level, then the global scripts.
void WorldCommandStep();
void WorldUpdate();
// The turn a network peer waits for the next granted turn.
void WorldWaitStep();
// Levels shown or hidden around a device change, and the active levels around the hero.
void SetLevelsVisible(int bVisible);
// Hands the game camera to the level manager (reported without one).
void AttachGameCamera();
void UpdateActiveLevelsAroundHero(int nFlags);
// Input capture and replay steps of the tick (InputCapture.cpp).
void RecordCursorObjects();
void InputCapture();
void RecordEndOfTickCursor();
void ApplyEndOfTickCursor();
// Applies the graphics settings of the player settings again (after a video-mode change).
void ApplyGraphicsSettingsAgain();
