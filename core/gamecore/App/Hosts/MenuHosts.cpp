/*
 * Connects the menus, message boxes and load progress to the running program. The interface code
 * calls small host objects, and these mostly pass the request to the shell's own functions or read
 * and change the session record, so the state lives there and not in the hosts. InstallMenuHosts
 * registers the hosts and loader callbacks at start-up and clears them again with false. The
 * requests given at program start are taken once: reading them also clears them.
 */
#include "gamecore/App/Hosts/MenuHosts.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Startup/BenchmarkOptions.h"
#include "gamecore/App/Startup/EngineSettingsTarget.h"
#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Startup/GameMain.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Hosts/GameMenuShellHost.h"
#include "gamecore/App/Hosts/OptionsShellHost.h"
#include "gamecore/App/Hosts/PlayerProfileMenuHost.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/App/Hosts/QuestsGameHost.h"
#include "gamecore/App/Game/SessionState.h"
#include "3dengineex/D3DInterface/LoadingScreen.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Network/JoinSessionShellHost.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Interface/Menu/IntroDialog.h"
#include "gamecore/Interface/Menu/SlideShowDialog.h"
#include "gamecore/Interface/Online/NetworkHostListDialog.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <memory>
#include <vector>
#include <ctime>
#include <cstdlib>

namespace {

// The main menu's background scenes: the valid compiled scripts "Scripts\Campaigns\MainMenu*.zco", in
// the order the file system finds them.
std::vector<CSStringA> MainMenuSceneScripts()
{
    std::vector<CSStringA> arrNames;
    CSStringA strName;
    const int nHandle = CFileManager::FindFirst("Scripts\\Campaigns\\MainMenu*.zco", strName);
    // A negative handle means nothing matched, so there is no search to close.
    if (nHandle < 0)
        return arrNames;
    // FindFirst has already filled in the first name, so the body runs before FindNext is asked.
    // FindNext returns 0 as long as it finds another.
    do {
        if (IsCompiledScriptValid(strName.GetText()))
            arrNames.push_back(strName);
    } while (CFileManager::FindNext(nHandle, strName) == 0);
    CFileManager::FindClose(nHandle);
    return arrNames;
}

} // namespace

bool CMainMenuShellHost::IsSceneOrGameRunning()
{
    const SSession& session = GetSession();
    return session.m_bMenuScene || session.m_bGameRunning || session.m_bNetworkGame;
}

bool CMainMenuShellHost::LoadLastPlayerProfile()
{
    return LoadStartProfileOrDefaults() ? 1 : 0;
}

void CMainMenuShellHost::ResetPlayerSettings()
{
    ResetProfileDefaults();
}

bool CMainMenuShellHost::StartBenchmarkCampaign()
{
    // The script name is tested first, so StartBenchmark is not called when no benchmark script is
    // set.
    return !s_strBenchmarkScript.IsEmpty() && StartBenchmark();
}

bool CMainMenuShellHost::IsBenchmarkConfigAsked()
{
    return IsBenchmarkConfigPending() ? 1 : 0;
}

void CMainMenuShellHost::GetBenchmarkStartMode(SBenchmarkMode& mode)
{
    mode = GetBenchmarkMode();
}

bool CMainMenuShellHost::StartConfiguredBenchmark(const char* szScript, const SBenchmarkMode& mode)
{
    return AcceptBenchmarkConfig(szScript, mode) ? 1 : 0;
}

bool CMainMenuShellHost::IsSaveNamedOnCommandLine()
{
    return !GetSession().m_strLoadGameAtStart.IsEmpty();
}

void CMainMenuShellHost::PlayMainMenuCutscene()
{
    // A missing setting counts as 1, so the scene plays by default. With a benchmark script set
    // the setting is not consulted at all, but the graphics settings' skip below still applies.
    if (s_strBenchmarkScript.IsEmpty() && OpenSettingsKey("Interface").ReadDwordOrDefault("ShowMainMenuCutscene", 1) == 0)
        return;
    if (GetGraphicsSettings().m_bSkipMenuScene)
        return;
    // Without a scene the front end's screens stand on their own pictures.
    const std::vector<CSStringA> arrScenes = MainMenuSceneScripts();
    if (arrScenes.empty())
        return;
    // Seeds the process-wide generator with the time in seconds, so the choice varies between
    // starts. The remainder picks the scene: with 3 scenes, a random 7 takes index 1. The empty
    // test above also keeps this from dividing by zero.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    ::StartCampaign(arrScenes[static_cast<size_t>(std::rand()) % arrScenes.size()].GetText(), 1, 0, "");
}

void CMainMenuShellHost::SetQuitCode(int nCode)
{
    GetSession().m_nQuitCode = nCode;
}

void CMainMenuShellHost::CloseOnlineConnection()
{
    ::CloseOnlineConnection(0, nullptr);
}

bool CMainMenuShellHost::OfferExitSlideShow()
{
    // The leading :: selects the free function. Without it the method would call itself without
    // end; the same holds for ShowIntroIfWanted, QuitAndOpen, RestoreMainWindow and ConnectOnline.
    return ::OfferExitSlideShow() ? 1 : 0;
}

void CMainMenuShellHost::QuitAndOpen(const char* szAddress)
{
    ::QuitAndOpen(szAddress);
}

void CMainMenuShellHost::RestoreMainWindow()
{
    ::RestoreMainWindow();
}

bool CMainMenuShellHost::IsShiftKeyHeld()
{
    // Input layer key codes of the left and right Shift keys.
    constexpr int KEY_LEFT_SHIFT = 42;
    constexpr int KEY_RIGHT_SHIFT = 54;
    // The high bit of a key's entry marks it as held. Joining both entries before the mask lets
    // either Shift key answer.
    return ((CMouseKbd::s_arrKeys[KEY_LEFT_SHIFT] | CMouseKbd::s_arrKeys[KEY_RIGHT_SHIFT]) & 0x80) ? 1 : 0;
}

bool CMainMenuShellHost::ShowIntroIfWanted()
{
    return ::ShowIntroIfWanted() ? 1 : 0;
}

bool CMainMenuShellHost::RequestPause()
{
    return RequestGamePause();
}

void CMainMenuShellHost::ResumeFromPause()
{
    // Does nothing when the game is not paused, so it may be called without knowing the pause
    // state.
    if (GetPauseMode())
        SetPauseMode(0);
}

void CMainMenuShellHost::UsePadWithoutMouse()
{
    CMouseKbd::UsePadWithoutMouse();
}

void CMainMenuShellHost::DisablePadInput()
{
    CMouseKbd::DisablePad();
}

void CMainMenuShellHost::OpenGameMenu()
{
    OpenGameMenuDialog();
}

void CMainMenuShellHost::ConnectOnline()
{
    ::ConnectOnline();
}

void CMainMenuShellHost::ShowNetworkHostList()
{
    ShowMainMenuDialog(NETWORK_DIALOG_HOST_LIST, 0);
}

void CMainMenuShellHost::SetMousePosition(int x, int y)
{
    CMouseKbd::SetMousePosition(x, y);
}

// Reading the request uses it up: the first call returns true if it was set, and a second returns
// false.
bool CMainMenuShellHost::TakeNetworkRequest()
{
    const bool bRequested = GetSession().m_bNetworkAtStart != 0;
    GetSession().m_bNetworkAtStart = 0;
    return bRequested;
}

CSStringA CMainMenuShellHost::TakeCommandLineSaveName()
{
    // Copied before the session's name is cleared, so a second call returns an empty name and the
    // save is not loaded twice.
    const CSStringA strName = GetSession().m_strLoadGameAtStart;
    GetSession().m_strLoadGameAtStart = CSStringA();
    // A named save wins over a network request made at start. Once this has returned a name,
    // TakeNetworkRequest answers false; with no name the request is left alone.
    if (!strName.IsEmpty())
        GetSession().m_bNetworkAtStart = 0;
    return strName;
}

bool CMainMenuShellHost::LoadCommandLineSave(const char* szFile)
{
    // The file is checked before the load begins, so one that is not loadable returns false
    // without LoadGame being called.
    if (CheckSaveFile(szFile) != SAVE_FILE_LOADABLE || !LoadGame(szFile, "BkgCampaignLoadProgress"))
        return false;
    // A game that is already paused needs no second pause, and a network game is not paused from
    // here. Both still count as a successful load.
    if (GetPauseMode() || GetSession().m_bNetworkGame)
        return true;
    // With the pad the game menu stands over the pause (it takes the pause itself).
    if (IsInterfacePadInUse())
        OpenGameMenuDialog();
    else
        SetPauseMode(1);
    return true;
}

bool CMainMenuShellHost::StartCampaign(const char* szFile, int nCharacterDifficulty, const char* szCampaignDifficulty,
                                      const SCharacterCreationParams& params, const char*)
{
    // Must come before the campaign starts, because the local hero is made from the state this
    // sets.
    params.Apply();
    return ::StartCampaign(szFile, 0, nCharacterDifficulty, szCampaignDifficulty);
}

void CLoadProgressShellHost::SetCursorAllowed(bool bAllowed)
{
    InterfaceSwitches().m_bLoadCursor = bAllowed;
}

// The frames a load draws between the loop's own are seen or unseen as the loop's would be.
void CLoadProgressShellHost::RenderGameFrame()
{
    // The scope object needs its name: a nameless temporary would end at the semicolon, before the
    // frame is drawn. As a local it lasts until the method returns and covers the whole call. The
    // same pattern guards the other drawing calls below.
    const CUnseenFrameScope unseen(!IsFrameLookedAt());
    ::RenderGameFrame();
}

void CLoadProgressShellHost::RenderDialogFrame(CSDialog& dialog)
{
    const CUnseenFrameScope unseen(!IsFrameLookedAt());
    ::RenderDialogFrame([&dialog] { dialog.Draw(); });
}

bool CLoadProgressShellHost::HasCurrentLevel()
{
    return GetCurrentLevel() ? 1 : 0;
}

bool CLoadProgressShellHost::IsGameRunning()
{
    return GetSession().m_bGameRunning;
}

void CLoadProgressShellHost::ClearScreenTexts()
{
    // The notice line and the three display lines.
    constexpr int SCREEN_DISPLAY_LINES = 4;
    for (int nLine = 0; nLine < SCREEN_DISPLAY_LINES; ++nLine)
        GetUserInterface().SetScreenDisplayLine(nLine, CSStringW(), -1, {});
}

void CLoadProgressShellHost::EnterLoadingScreen()
{
    const CUnseenFrameScope unseen(!IsFrameLookedAt());
    ::EnterLoadingScreen();
}

void CLoadProgressShellHost::SetLoadingProgress(int nPercent)
{
    const CUnseenFrameScope unseen(!IsFrameLookedAt());
    ::SetLoadingProgress(nPercent);
}

void CLoadProgressShellHost::LeaveLoadingScreen()
{
    // The screen stays a moment longer, and until the mesh loader has done what the load queued.
    ::LeaveLoadingScreen(1);
}

bool CMessageBoxShellHost::RequestPause()
{
    return RequestGamePause();
}

// Lifts the pause without checking who set it. Call it only after this host's RequestPause
// returned true, or a pause taken elsewhere would end.
void CMessageBoxShellHost::ResumeGame()
{
    SetPauseMode(0);
}

void CMessageBoxShellHost::SetMousePosition(int x, int y)
{
    CMouseKbd::SetMousePosition(x, y);
}

namespace {

// The towns script's answer, town by town (nothing when the script is missing). The arrays are
// handed to script code, so they live in the engine's heap, never on this stack.
SNetworkTowns LoadNetworkTowns()
{
    // The unique pointers free the arrays on return, so the result must not refer into them.
    auto pNames = std::make_unique<CScriptStringArray>(), pAddresses = std::make_unique<CScriptStringArray>(),
         pData = std::make_unique<CScriptStringArray>();
    auto pDisplayNames = std::make_unique<CScriptStringWArray>();
    auto pTemplates = std::make_unique<CScriptIntArray>(), pPositions = std::make_unique<CScriptIntArray>(),
         pAvailable = std::make_unique<CScriptIntArray>();
    // The position in these two tables is the contract with the script: names, addresses and data;
    // then templates, map positions and availability. Swapping entries would put values into the
    // wrong town fields. The tables only borrow the arrays.
    CScriptStringArray* apStrings[3] = {pNames.get(), pAddresses.get(), pData.get()};
    CScriptIntArray* apInts[3] = {pTemplates.get(), pPositions.get(), pAvailable.get()};
    CSStringA strMap;
    LoadNetworkTownsScript(strMap, apStrings, pDisplayNames.get(), apInts);
    const CScriptStringArray& names = *pNames;
    SNetworkTowns result;
    result.strMapTexture = strMap.GetText();
    // The names decide how many towns there are; the other arrays are read at the same index.
    // Extra entries in them are ignored.
    for (int i = 0; i < names.GetSize(); ++i) {
        SNetworkTown town;
        town.strName = names[i].GetText();
        town.strAddress = ScriptStringAt(*pAddresses, i);
        town.strData = ScriptStringAt(*pData, i);
        // Display names may be fewer than names. With 5 names and 3 display names, towns 3 and 4
        // keep the default display name.
        if (i < pDisplayNames->GetSize())
            town.displayName = (*pDisplayNames)[i].GetText();
        town.nTemplateIndex = ScriptIntAt(*pTemplates, i);
        town.nMapPosition = static_cast<uint32_t>(ScriptIntAt(*pPositions, i));
        town.bAvailable = ScriptIntAt(*pAvailable, i);
        result.towns.push_back(std::move(town));
    }
    return result;
}

// The screens above the front end: the online service's and the local network's host list.
void RegisterNetworkMainMenuDialogs()
{
    RegisterOnlineMainMenuDialogs();
    RegisterNetworkHostListDialog();
}

} // namespace

void InstallMenuHosts(bool bInstall)
{
    // Function statics are built on the first call and live until the program ends, so the
    // registered pointers stay valid between install and removal.
    static CMainMenuShellHost s_menuHost;
    static CMessageBoxShellHost s_boxHost;
    static CLoadProgressShellHost s_loadHost;
    // Each setter gets either its host or null, so one call with false removes everything this
    // function installed. A host added here needs the same choice, or its pointer would stay
    // registered after shutdown.
    SetLoadProgressHost(bInstall ? &s_loadHost : nullptr);
    SetMainMenuHost(bInstall ? &s_menuHost : nullptr);
    SetMessageBoxHost(bInstall ? &s_boxHost : nullptr);
    // The accessor is called only when installing, so removal does not create a host that was
    // never used. The same goes for the accessors below.
    SetPlayerProfileHost(bInstall ? &PlayerProfileMenuHost() : nullptr);
    SetMainMenuRowsRegistrar(bInstall ? RegisterNetworkMainMenuDialogs : nullptr);
    SetNetworkTownsLoader(bInstall ? LoadNetworkTowns : nullptr);
    SetOptionsHost(bInstall ? &OptionsShellHost() : nullptr);
    SetGameMenuHost(bInstall ? &GameMenuShellHost() : nullptr);
    SetSettingsTarget(bInstall ? &EngineSettingsTarget() : nullptr);
    SetQuestsGame(bInstall ? &QuestsGameHost() : nullptr);
    SetJoinSessionHost(bInstall ? &JoinSessionShellHost() : nullptr);
}
