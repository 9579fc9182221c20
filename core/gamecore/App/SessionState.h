#pragma once
// The game session's process-wide values that the shell reads and writes (the session has no object),
// and the session operations the shell calls. Game start, the world turn, saving and input capture
// fill in the operations below as they are built; until then they keep the session empty.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/App/NetworkGameConfig.h"

#include <cstdint>

// The quit code that ends the main loop.
constexpr int QUIT_CODE = 123;
// Game rate bounds of the speed keys, and their step.
constexpr int GAME_RATE_DEFAULT = 30;
constexpr int GAME_RATE_MIN = 5;
constexpr int GAME_RATE_MAX = 50;
constexpr int GAME_RATE_STEP = 5;

extern int s_nQuitCode;
// Ticks per second.
extern int GameRate;
extern int s_bGameRunning;
extern int s_bMenuScene;
extern int s_bNetworkGame;
// Second multiplayer flag: only a restored game state sets it; every network test accepts it too.
extern int s_bNetworkGame2;
// The game came from the online service's game channel.
extern int s_bChannelGame;
// Game kind (2: a kind the video-mode change treats as running).
extern int s_nGameKind;
// Single-player pause: non-zero while paused; s_bStepTurn asks for one step while paused.
extern int s_nPauseMode;
extern int s_bStepTurn;
// Tick-synchronous input mode: input is read in the tick instead of once per frame.
extern int s_bTickInput;
// Capture stepping: one tick per pass regardless of the clock.
extern int s_bCaptureStepping;
// A camera track or input replay plays the game.
extern int s_bPlayback;
extern int s_bInputReleased;
extern int s_bWindowForeground;
// World turns and game seconds of the running game.
extern int s_nGameTurn;
extern int s_nGameSeconds;
extern int s_nLocalPlayer;
// Advanced every world turn and every paused step.
extern int s_nWorldStepCounter;
// Game second of the last autosave reminder reference; 0 when none.
extern int s_nAutosaveReminderTime;
// Input capture and replay running.
extern int s_bInputCapture;
extern int s_bInputReplay;
// A screen capture runs (frames are rendered even in the background).
extern int s_bScreenCaptureRunning;
// The save named on the command line, loaded by the front end.
extern CSStringA s_strLoadGameAtStart;
// The main menu opens with the network game choice.
extern int s_bNetworkAtStart;

class CPlayer;
class CWorld;

// The players by slot (null for an empty slot); the levels are GameLevels.h's.
extern CSArray<CPlayer*> s_arrPlayers;
// The compiled campaign script of the running game.
extern CSStringA s_strCampaignFile;
// The running network game's configuration and the session's guilds.
extern CNetworkGameConfig s_NetworkGameConfig;
extern CSArray<CNetworkGuildInfo> s_arrSessionGuilds;
// Debug commands unlocked for the running game, and whether they ever were (kept in saves).
extern int s_bDebugCommands;
extern int s_bDebugCommandsUsed;

// A multiplayer game runs (either network flag); an online channel game counts as well where peers
// could be affected.
bool IsNetworkSession();
// Debug commands run only in a running single-player game (or game kind 2) that unlocked them: never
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
void UpdateActiveLevelsAroundHero(int nFlags);
// Input capture and replay steps of the tick.
void RecordCursorObjects();
void InputCapture();
void RecordEndOfTickCursor();
void ApplyEndOfTickCursor();
// Applies the graphics settings of the player settings again (after a video-mode change).
void ApplyGraphicsSettingsAgain();
