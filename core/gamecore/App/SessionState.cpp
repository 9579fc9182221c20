#include "gamecore/App/SessionState.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/KeyBindings.h"
#include "gamecore/App/NearbyCells.h"
#include "gamecore/App/ParamFile.h"
#include "gamecore/App/PlayerProfiles.h"
#include "gamecore/App/ScriptSession.h"
#include "gamecore/Graph/MeshParamsStore.h"

#include <cstdio>

int s_nQuitCode = 0;
int GameRate = GAME_RATE_DEFAULT;
int s_bGameRunning = 0;
int s_bMenuScene = 0;
int s_bNetworkGame = 0;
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

namespace {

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
    // A missing or unreadable mesh parameter file leaves the built-in defaults.
    LoadMeshParams();
    InitKeyBindings();
    return 1;
}

void DoneGameData()
{
    FreeMeshParams();
    FreeParameters();
    FreeNearbyCellTable();
    ResetProfileSession();
}

int HasLocalPlayer()
{
    return 0;
}

void WorldCommandStep()
{
}

void WorldUpdate()
{
    GetScriptSession().TickScripts();
    ++s_nGameTurn;
    ++s_nWorldStepCounter;
}

void WorldWaitStep()
{
    ++s_nWorldStepCounter;
}

void SetLevelsVisible(int)
{
}

void UpdateActiveLevelsAroundHero(int)
{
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
