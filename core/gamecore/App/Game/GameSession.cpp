#include "gamecore/App/Game/GameSession.h"

#include "3dengineex/Level/LevelManager.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Startup/BenchmarkOptions.h"
#include "gamecore/App/Game/EntityStreaming.h"
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/App/Game/LoadProgress.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/App/Game/ObjectNumbers.h"
#include "gamecore/App/Network/PacketReplay.h"
#include "gamecore/App/Input/PlayTest.h"
#include "gamecore/App/Network/ReceivedCommands.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionScripts.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/PartyRelations.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/PeerNetworkLayer.h"
#include "gamecore/network/TurnChecksums.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

#include <cstdio>
#include <iterator>

namespace {

// The main menu's dialog that a game ended by the player returns to.
constexpr int MAIN_MENU_DIALOG_AFTER_GAME = 103;

int s_bEndGameRequested = 0;

// A town's game ended by the player: the service hears that the town is left and the town selection
// opens; without a connection the main screen does.
void LeaveTown()
{
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->LeaveGameChannel({});
    else
        GetUserInterface().ShowMainMenuDialog(MAIN_MENU_DIALOG_AFTER_GAME, 0);
}

// A network game that ends goes back to where its players met: the service hears that the game stopped and
// the town it was made in is joined again; a game made without the service returns to the main screen.
void ReturnToOnlineLobby()
{
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->ReturnToLobby();
    else
        GetUserInterface().ShowMainMenuDialog(MAIN_MENU_DIALOG_AFTER_GAME, 0);
}

bool CampaignFileExists(const char* szFile)
{
    return szFile && *szFile && CFileManager::GetFileTime(szFile) != 0;
}

CPlayer* NewPlayer(int nSlot)
{
    auto* pPlayer = new CPlayer();
    pPlayer->SetUp(nSlot);
    SetPlayerSlot(pPlayer, nSlot);
    return pPlayer;
}

// The levels exist once the campaign's first step has run: the current level is the local hero's,
// else the first active one.
void ChooseCurrentLevel()
{
    const CPlayer* pLocal = GetLocalPlayer();
    if (pLocal && pLocal->GetHero() && pLocal->GetHero()->GetLevel()) {
        SetCurrentLevel(pLocal->GetHero()->GetLevel());
        return;
    }
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel && pLevel->IsFullyLoaded()) {
            SetCurrentLevel(pLevel);
            return;
        }
    }
}

// Three rounds of start updates of the global script objects.
void RunStartUpdates()
{
    for (int nRound = 0; nRound < 3; ++nRound)
        UpdateGlobalScriptObjects(0);
}

void FinishStart()
{
    ChooseCurrentLevel();
    RunStartUpdates();
    UpdateActiveLevelsAroundHero(1);
    PrepareWorldView(1);
    OpenPacketReplay();
}

} // namespace

namespace {

// A game that follows a running one at once, as a network game set up in a town does, starts with the
// interface of a new game: the screens of the game before would stay, the town's closed command bar with
// them, since nothing brings the bar back to panels that are already shown.
void EndGameBeforeNext(int bKeepCounters)
{
    const bool bWasRunning = GetSession().m_bGameRunning != 0;
    EndCurrentGame(0, 0, bKeepCounters);
    if (bWasRunning)
        GetUserInterface().ResetAfterGame();
}

// What tells a campaign of one local player apart: the menu's background scene, an online town.
struct SLocalGameStart {
    const char* szProgress;
    int bMenuScene;
    int bChannelGame;
};

void StartLocalGame(const char* szFile, const SLocalGameStart& start, int32_t nStartValue, const char* szStartArgument)
{
    EndGameBeforeNext(0);
    SeedPlayTestGame();
    BeginGameRunSummary();
    BeginLoadProgress(start.szProgress, 1);
    GetSession().m_strCampaignFile = szFile;
    StartCampaignScript(szFile, szStartArgument ? szStartArgument : "", nStartValue);
    GetSessionNetworkConfig().ClearWithoutGuilds();
    GetSessionGuilds().RemoveAll();

    GetSession().m_nGameKind = GAME_KIND_STARTED;
    GetSession().m_bNetworkGame = 0;
    GetSession().m_bNetworkGame2 = 0;
    GetSession().m_bChannelGame = start.bChannelGame;
    GetSession().m_bGameRunning = start.bMenuScene ? 0 : 1;
    GetSession().m_bMenuScene = start.bMenuScene;
    NewPlayer(0)->SetLocal(true);
    GetSession().m_nLocalPlayer = 0;

    // The campaign creates its levels and objects in its first step; the local hero joins them.
    RunCampaignStep();
    CreateLocalHero();
    FinishStart();
    AdvanceLoadProgress(LOAD_STEP_VISIBLE_OBJECTS);
    EndLoadProgress();
    s_nGameStepTicks = 0;
}

} // namespace

int StartCampaign(const char* szFile, int bMenuScene, int32_t nStartValue, const char* szStartArgument)
{
    if (!CampaignFileExists(szFile))
        return 0;
    const char* szProgress = bMenuScene ? "BkgMainMenuCutsceneLoadProgress" : "BkgCampaignLoadProgress";
    StartLocalGame(szFile, {szProgress, bMenuScene ? 1 : 0, 0}, nStartValue, szStartArgument);
    return 1;
}

int JoinNetworkGame(const char* szFile, const char* szStartArgument, const CSStringW& strPlayerName)
{
    SHeroCharacterRecord record;
    if (!CampaignFileExists(szFile) || GetCharacterTable().m_aCharacters.empty() ||
        !GetCharacterTable().GetCurrentRecord(record))
        return 0;
    StartLocalGame(szFile, {"BkgNetworkLoadProgress", 0, 1}, 0, szStartArgument);
    // The town's one player entry: the online player with the character being played.
    CNetworkGameConfig& config = GetSessionNetworkConfig();
    const int nEntry = config.AddPlayer(PLAYER_STATE_REMOTE, strPlayerName);
    if (nEntry >= 0)
        config.m_arrPlayers[nEntry].m_hero = record;
    if (CPlayer* pLocal = GetLocalPlayer())
        pLocal->SetName(strPlayerName);
    return 1;
}

int StartNetworkGame(const CNetworkGameConfig& config, int bKeepCounters)
{
    if (!CampaignFileExists(config.m_strCampaignFile))
        return 0;
    const int nGameTurn = GetSession().m_nGameTurn;
    const int nWorldSteps = GetSession().m_nWorldStepCounter;
    // Copied first: the configuration may be the session's own, which the end empties.
    CNetworkGameConfig started;
    started.CopyWithoutGuilds(config);
    started.m_arrGuilds = config.m_arrGuilds;
    EndGameBeforeNext(bKeepCounters);
    if (bKeepCounters) {
        GetSession().m_nGameTurn = nGameTurn;
        GetSession().m_nWorldStepCounter = nWorldSteps;
    }
    BeginGameRunSummary();
    GetSession().m_strCampaignFile = started.m_strCampaignFile;
    StartCampaignScript(started.m_strCampaignFile, started.m_strStartArgument, 0);
    GetSessionNetworkConfig().CopyWithoutGuilds(started);
    GetSessionGuilds() = started.m_arrGuilds;

    GetSession().m_nGameKind = GAME_KIND_STARTED;
    GetSession().m_bGameRunning = 1;
    GetSession().m_bNetworkGame = 1;
    GetSession().m_bNetworkGame2 = 0;
    GetSession().m_bChannelGame = 0;
    GetSession().m_bMenuScene = 0;
    // Slots beyond the game's eight are not played.
    const int nSlots = started.m_arrPlayers.GetSize() < MAX_PLAYER_SLOTS ? started.m_arrPlayers.GetSize()
                                                                          : MAX_PLAYER_SLOTS;
    for (int i = 0; i < nSlots; ++i) {
        const CNetworkGameConfig::SPlayerInfo& info = started.m_arrPlayers[i];
        if (info.m_nState == PLAYER_STATE_EMPTY)
            continue;
        CPlayer* pPlayer = NewPlayer(i);
        pPlayer->SetName(info.m_strName);
        pPlayer->SetGuild(info.m_hero.m_strGuildName, FindGuild(GetSessionGuilds(), info.m_hero.m_strGuildName));
        if (info.m_nState == PLAYER_STATE_LOCAL) {
            GetSession().m_nLocalPlayer = i;
            pPlayer->SetLocal(true);
        }
    }

    RunCampaignStep();
    FinishStart();
    if (!bKeepCounters)
        s_nGameStepTicks = 0;
    if (auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer()))
        GetTurnChecksums().Attach(*pLayer);
    return 1;
}

// The hero's record is saved and the network layer shut down by the hero and network code once they
// exist; the session itself keeps neither.
void EndCurrentGame(int bReturnToMenu, int /*bSaveHero*/, int /*bKeepNetwork*/)
{
    const bool bNetwork = IsNetworkSession();
    const bool bChannel = GetSession().m_bChannelGame != 0;
    const bool bWasRunning = GetSession().m_bGameRunning != 0;

    RecordGameRunSummary();
    // What was said in the game that ends (or before the one that starts) goes to the chat log.
    GetChatLog().ClearHistory();
    GetChatLog().Save();
    ResetHoverPick();
    StopFastForward();
    ClearObjectNumbers();
    if (IPlayerOrderPath* pPath = GetPlayerOrderPath())
        pPath->Reset();
    ReleaseStandAloneHero();
    SetJoinSynchronising(false);
    ForgetTradeInvitations();
    ClosePacketReplay();
    GetTurnChecksums().Detach();
    EndSessionScripts();
    UnloadRulesScript();
    FreeGameLevels();
    // The next game's first level makes its own sky; what only this game's objects used goes now.
    if (GetLevelManager())
        ReleaseLevelManagerTerrains();
    GetGamePresentation().ResetPresentationState();
    DeleteAllPlayers();
    // Every game starts without a local player; a network game whose configuration names none keeps -1.
    GetSession().m_nLocalPlayer = -1;
    ClearPartyRelations();

    GetSession().m_nGameTurn = 0;
    GetSession().m_nWorldStepCounter = 0;
    GetSession().m_nChatCounter = 0;
    AlchemyFormulaIdCounter() = 1;
    ResetRouteSearch();
    ResetLevelPhysics();
    GetSession().m_bGameRunning = 0;
    GetSession().m_bNetworkGame = 0;
    GetSession().m_bNetworkGame2 = 0;
    GetSession().m_bChannelGame = 0;
    GetSession().m_bMenuScene = 0;
    GetSessionNetworkConfig().ClearWithoutGuilds();
    GetSessionGuilds().RemoveAll();

    GetSession().m_bCaptureStepping = 0;
    GetSession().m_nPauseMode = 0;
    GetSession().m_bStepTurn = 0;
    GetSession().m_nGameRate = GAME_RATE_DEFAULT;
    ResetWorldClock();
    GetSession().m_nGameKind = GAME_KIND_NONE;
    GetSession().m_strCampaignFile = CSStringA();
    ResetHorizonAndWorldConfig();

    SetLevelsOption(0);
    GetSession().m_bDebugCommands = 0;
    GetSession().m_bDebugCommandsUsed = 0;
    s_bEndGameRequested = 0;
    ClearPendingNetworkSwitch();

    if (!bWasRunning || !bReturnToMenu)
        return;
    // The game's screens go with it: the HUD, the round map and the command bar, and the pause text of a
    // game that ended while paused (the saves offered to a fallen hero), would stand over the menus.
    GetUserInterface().ResetAfterGame();
    if (!s_strBenchmarkScript.IsEmpty()) {
        ReportBenchmarkFigures();
        GetSession().m_nQuitCode = QUIT_CODE;
    }
    else if (bNetwork)
        ReturnToOnlineLobby();
    else if (bChannel)
        LeaveTown();
    else
        GetUserInterface().ShowMainMenuDialog(MAIN_MENU_DIALOG_AFTER_GAME, 0);
}

void RequestEndGame()
{
    s_bEndGameRequested = 1;
}

bool IsEndGameRequested()
{
    return s_bEndGameRequested != 0;
}

bool EndGameWhenRequested()
{
    if (!s_bEndGameRequested)
        return false;
    s_bEndGameRequested = 0;
    EndCurrentGame(1, 1, 0);
    return true;
}

void SetPlayerSlot(CPlayer* pPlayer, int nSlot)
{
    if (nSlot < 0)
        return;
    if (nSlot >= GetSession().m_arrPlayers.GetSize())
        GetSession().m_arrPlayers.SetSize(nSlot + 1);
    GetSession().m_arrPlayers[nSlot] = pPlayer;
}

void DeleteAllPlayers()
{
    for (int i = 0; i < GetSession().m_arrPlayers.GetSize(); ++i) {
        delete GetSession().m_arrPlayers[i];
        GetSession().m_arrPlayers[i] = nullptr;
    }
    GetSession().m_arrPlayers.RemoveAll();
}

namespace {

void StartCampaignCommand(const char* szFile)
{
    if (!StartCampaign(szFile, 0, 0, ""))
        std::fprintf(stderr, "Quellmoor: no campaign file %s.\n", szFile ? szFile : "");
}

void SeedGameRandomCommand(int nSeed)
{
    SeedSessionWords(static_cast<uint32_t>(nSeed));
}

// Hands a text to the scripts of the current level (their text command) in a running single-player
// game; in a network game every peer must run the same script calls, so the console sends nothing.
void SendTextToLevelScripts(const char* szText)
{
    const SSession& session = GetSession();
    CWorld* pLevel = GetCurrentLevel();
    if (!szText || !pLevel || !session.m_bGameRunning || session.m_bNetworkGame || session.m_bNetworkGame2 ||
        session.m_bChannelGame)
        return;
    // A heap copy: scripts read the text in the guest arena.
    const CSStringA strText(szText);
    pLevel->RaiseStringCommand(strText.GetText());
}

void RescueCommand()
{
    SendTextToLevelScripts("rescue");
}

bool RegisterGameSessionCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("rescue", RescueCommand, "asks the level's scripts to rescue a hero that is stuck"),
        ConsoleCommand("Script.SendText", SendTextToLevelScripts, "hands a text to the current level's scripts"),
        ConsoleCommand("Game.StartCampaign", StartCampaignCommand, "starts a campaign by its script file"),
        ConsoleCommand("Game.End", RequestEndGame, "ends the game"),
        ConsoleCommand("Game.EnableDebugCommands", EnableDebugCommands, "allows the debug commands in this game"),
        ConsoleCommand("Game.RandomSeed", SeedGameRandomCommand, "seeds the game's random numbers"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bGameSessionCommandsRegistered = RegisterGameSessionCommands();

} // namespace
