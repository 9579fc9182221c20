#include "gamecore/App/SessionState.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/DebugText.h"
#include "gamecore/App/GameSession.h"
#include "gamecore/App/KeyBindings.h"
#include "gamecore/App/NearbyCells.h"
#include "gamecore/App/ParamFile.h"
#include "gamecore/App/PlayerProfiles.h"
#include "gamecore/App/WorldClock.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/ZarnoC/ZarnoCInstance.h"
#include "platform/clock/HostClock.h"

#include <cstdio>

int s_nQuitCode = 0;
int GameRate = GAME_RATE_DEFAULT;
int s_bGameRunning = 0;
int s_bMenuScene = 0;
int s_bNetworkGame = 0;
int s_bNetworkGame2 = 0;
int s_bChannelGame = 0;
int s_nGameKind = 0;
int s_nPauseMode = 0;
int s_bStepTurn = 0;
int s_bTickInput = 0;
int s_bCaptureStepping = 0;
int s_bPlayback = 0;
int s_bInputReleased = 0;
int s_bWindowForeground = 0;
int s_nGameTurn = 0;
int s_nGameSeconds = 0;
int s_nLocalPlayer = -1;
int s_nWorldStepCounter = 0;
int s_nAutosaveReminderTime = 0;
int s_bInputCapture = 0;
int s_bInputReplay = 0;
int s_bScreenCaptureRunning = 0;
CSStringA s_strLoadGameAtStart;
int s_bNetworkAtStart = 0;
CSArray<CPlayer*> s_arrPlayers;
CSStringA s_strCampaignFile;
CNetworkGameConfig s_NetworkGameConfig;
CSArray<CNetworkGuildInfo> s_arrSessionGuilds;
int s_bDebugCommands = 0;
int s_bDebugCommandsUsed = 0;

namespace {

void PrintScriptTextToDebugText(const char* szText)
{
    DebugTextPrint("%s", szText);
}

// The game cannot run without its texts and its parameter data. The reports' switches may keep the
// error log off, so the reason always goes to standard error as well.
int GameDataUnusable(const char* szReason)
{
    REPORT_ERROR("The game data cannot be used: %s", szReason);
    std::fprintf(stderr, "Quellmoor: the game data cannot be used: %s.\n", szReason);
    return 0;
}

} // namespace

int InitGameData()
{
    BuildNearbyCellTable();
    if (!CTranslator::LoadLanguage())
        return GameDataUnusable("no language file (Language\\*.lan) could be read");
    if (!LoadParameters())
        return GameDataUnusable("the parameter file Parameters\\Quellmoor.par is missing or damaged");
    SeedSessionWords(GetHostClock().ReadTickCount());
    SetScriptTextCallback(PrintScriptTextToDebugText);
    // A missing or unreadable mesh parameter file leaves the built-in defaults.
    LoadMeshParams();
    InitKeyBindings();
    ResetWorldClock();
    return 1;
}

void DoneGameData()
{
    EndCurrentGame(0, 0, 0);
    SetScriptTextCallback(nullptr);
    FreeMeshParams();
    FreeParameters();
    FreeNearbyCellTable();
    ResetProfileSession();
}

bool IsNetworkSession()
{
    return s_bNetworkGame || s_bNetworkGame2;
}

bool IsDebugCommandGateOpen()
{
    // A channel game has peers as a network game has: one player's debug commands would put it out of
    // step with the others.
    return !IsNetworkSession() && !s_bChannelGame && s_bDebugCommands && (s_bGameRunning || s_nGameKind == 2);
}

int EnableDebugCommands()
{
    if (IsNetworkSession() || s_bChannelGame || !(s_bGameRunning || s_nGameKind == 2))
        return 0;
    s_bDebugCommands = 1;
    s_bDebugCommandsUsed = 1;
    return 1;
}

CPlayer* GetLocalPlayer()
{
    return s_nLocalPlayer >= 0 && s_nLocalPlayer < s_arrPlayers.GetSize() ? s_arrPlayers[s_nLocalPlayer] : nullptr;
}

int HasLocalPlayer()
{
    return GetLocalPlayer() != nullptr;
}


void RecordCursorObjects()
{
}

void InputCapture()
{
}

void RecordEndOfTickCursor()
{
}

void ApplyEndOfTickCursor()
{
}

void ApplyGraphicsSettingsAgain()
{
}
