#pragma once
// The game session: the values every game folder and the shell share while a game runs (its kind, the
// flags of the running game, the world-turn and tick counters, the players by slot). One object behind
// GetSession(); the shell's game start and end set it up and put it back to its start values, so a second
// game in the same process starts as the first. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"

class CPlayer;

// The quit code that ends the main loop.
constexpr int QUIT_CODE = 123;
// Game rate bounds of the speed keys, and their step.
constexpr int GAME_RATE_DEFAULT = 30;
constexpr int GAME_RATE_MIN = 5;
constexpr int GAME_RATE_MAX = 50;
constexpr int GAME_RATE_STEP = 5;

// What kind of game runs. Only a restored game state brings the two last kinds.
enum EGameKind : int {
    GAME_KIND_NONE = 0,
    // Every game start sets it.
    GAME_KIND_STARTED = 1,
    // The world stands still: the day clock, the active-level update and the weather drift do not advance,
    // and the video-mode change treats the game as running.
    GAME_KIND_STILL = 2,
    // The end of the game keeps the physics world.
    GAME_KIND_KEEP_PHYSICS = 3,
};

struct SSession {
    int m_nQuitCode = 0;
    // Ticks per second.
    int m_nGameRate = GAME_RATE_DEFAULT;
    int m_bGameRunning = 0;
    int m_bMenuScene = 0;
    int m_bNetworkGame = 0;
    // Second multiplayer flag: only a restored game state sets it; every network test accepts it too.
    int m_bNetworkGame2 = 0;
    // The game came from the online service's game channel.
    int m_bChannelGame = 0;
    // An EGameKind; stored in saves as a word.
    int m_nGameKind = GAME_KIND_NONE;
    // Single-player pause: non-zero while paused; m_bStepTurn asks for one step while paused.
    int m_nPauseMode = 0;
    // A network game: this machine asked the host for a pause (or its end) and waits for the answer.
    int m_bNetworkPauseRequested = 0;
    int m_bStepTurn = 0;
    // Tick-synchronous input mode: input is read in the tick instead of once per frame.
    int m_bTickInput = 0;
    // Capture stepping: one tick per pass regardless of the clock.
    int m_bCaptureStepping = 0;
    // A camera track or input replay plays the game.
    int m_bPlayback = 0;
    // A camera track plays its cut-scene.
    int m_bCutscene = 0;
    int m_bInputReleased = 0;
    int m_bWindowForeground = 0;
    // World turns and game seconds of the running game.
    int m_nGameTurn = 0;
    int m_nGameSeconds = 0;
    // The current day-state value, 0..100: it scales the riding lift of the hero's drawn height.
    int m_nDayStatePercent = 0;
    int m_nLocalPlayer = -1;
    // Advanced every world turn and every paused step.
    int m_nWorldStepCounter = 0;
    // The id of the next chat dialog a script or a console command starts (each takes one).
    int32_t m_nChatCounter = 0;
    // Game second of the last autosave reminder reference; 0 when none.
    int m_nAutosaveReminderTime = 0;
    // Input capture and replay running.
    int m_bInputCapture = 0;
    int m_bInputReplay = 0;
    // A screen capture runs (frames are rendered even in the background).
    int m_bScreenCaptureRunning = 0;
    // The save named on the command line, loaded by the front end.
    CSStringA m_strLoadGameAtStart;
    // The main menu opens with the network game choice.
    int m_bNetworkAtStart = 0;
    // The players by slot (null for an empty slot); the levels are GameLevels.h's.
    CSArray<CPlayer*> m_arrPlayers;
    // The player at a slot; null for an empty slot or one outside the array.
    CPlayer* GetPlayer(int nSlot) const
    {
        return nSlot >= 0 && nSlot < m_arrPlayers.GetSize() ? m_arrPlayers[nSlot] : nullptr;
    }
    // The compiled campaign script of the running game.
    CSStringA m_strCampaignFile;
    // Debug commands unlocked for the running game, and whether they ever were (kept in saves).
    int m_bDebugCommands = 0;
    int m_bDebugCommandsUsed = 0;
    // Set while a game state sent by the host of a network game is read (not a save file): objects
    // that only the local machine owns are made anew instead of taken from it.
    int m_bReadingHostState = 0;
    // Set for games where no unit may have a movement skill below 1.
    int m_bMovementSkillFloor = 0;
    // A game state value that moves one step per tick toward its target: while it is above 0, objects
    // whose look flags hide them in that state (params word 2 bit 0x800) are hidden on levels that are
    // not dark.
    int m_nEasedStateValue = 0;
};

SSession& GetSession();
// A multiplayer game runs (either network flag): code that peers must agree on takes its network branch.
bool IsNetworkSession();
