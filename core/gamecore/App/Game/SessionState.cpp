#include "gamecore/App/Game/SessionState.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/NearbyCells.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/Gameplay/Character/UnitLocatorNames.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "gamecore/Graph/CharacterScalers.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Graph/RagDollForceDefs.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/Session/ParamFile.h"
#include "platform/clock/HostClock.h"

#include <cstdio>

CNetworkGameConfig& GetSessionNetworkConfig()
{
    static CNetworkGameConfig s_config;
    return s_config;
}

CSArray<CNetworkGuildInfo>& GetSessionGuilds()
{
    static CSArray<CNetworkGuildInfo> s_arrGuilds;
    return s_arrGuilds;
}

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
    CreateWorldMapDataForLevels();
    SetScriptTextCallback(PrintScriptTextToDebugText);
    // A missing or unreadable mesh parameter file leaves the built-in defaults.
    LoadMeshParams();
    // A missing force definition file leaves dolls without forces, silently.
    LoadRagDollForceDefs();
    CollectUnitLocatorNames();
    InitKeyBindings();
    ResetWorldClock();
    return 1;
}

void DoneGameData()
{
    EndCurrentGame(0, 0, 0);
    SetScriptTextCallback(nullptr);
    FreeWorldMapData();
    FreeMeshParams();
    // The scaler sets stay cached past their last user (a level read again takes them back): they go
    // with the game data, after the levels and the interface that used them.
    FreeAllCharacterScalers();
    FreeParameters();
    FreeNearbyCellTable();
    ResetProfileSession();
}

bool IsSinglePlayerGameRunning()
{
    const SSession& session = GetSession();
    return session.m_bGameRunning && session.m_nGameKind != GAME_KIND_STILL && !IsNetworkSession() &&
           !session.m_bChannelGame;
}

bool IsDebugCommandGateOpen()
{
    // A channel game has peers as a network game has: one player's debug commands would put it out of
    // step with the others.
    return !IsNetworkSession() && !GetSession().m_bChannelGame && GetSession().m_bDebugCommands && (GetSession().m_bGameRunning || GetSession().m_nGameKind == GAME_KIND_STILL);
}

int EnableDebugCommands()
{
    if (IsNetworkSession() || GetSession().m_bChannelGame || !(GetSession().m_bGameRunning || GetSession().m_nGameKind == GAME_KIND_STILL))
        return 0;
    GetSession().m_bDebugCommands = 1;
    GetSession().m_bDebugCommandsUsed = 1;
    return 1;
}

CPlayer* GetLocalPlayer()
{
    return GetSession().m_nLocalPlayer >= 0 && GetSession().m_nLocalPlayer < GetSession().m_arrPlayers.GetSize() ? GetSession().m_arrPlayers[GetSession().m_nLocalPlayer] : nullptr;
}

int HasLocalPlayer()
{
    return GetLocalPlayer() != nullptr;
}


void ApplyGraphicsSettingsAgain()
{
}
