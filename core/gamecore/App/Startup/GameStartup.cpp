#include "gamecore/App/Startup/CommandLineLogin.h"
#include "gamecore/App/Startup/GameSeams.h"
#include "gamecore/App/Startup/GameStartup.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/Level/LevelConsole.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "enginecore/Misc/Clock.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/SystemInfo.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/AsyncFileLoader.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/App/Startup/BenchmarkOptions.h"
#include "gamecore/App/Startup/CommandLine.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Input/InputCapture.h"
#include "gamecore/App/Input/InterfaceTour.h"
#include "gamecore/App/Input/PlayTest.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/Interface/Game/ChatBalloons.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/ScriptRuntime/ScriptDebuggerSnapshot.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/PresentationHost.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Sound/GameSound.h"
#include "gamecore/ZarnoC/ScriptApi.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/LaunchEnvironment.h"
#include "platform/shell/StopSignals.h"
#include "platform/window/MessageBox.h"
#include "platform/window/VideoSystem.h"
#include "platform/x86/ArenaUse.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

int s_bArchivesMounted = 0;

namespace {

constexpr const char* PARAMETER_FILE = "Parameters\\Quellmoor.par";
constexpr const char* DATA_EXTENSIONS = "wd;lnd;zco;par;sav;rpl";
// The machine hive lies beside the data folder: the executable's folder or one of its parents.
constexpr int MACHINE_HIVE_SEARCH_LEVELS = 3;

const char* const STARTUP_SCRIPTS[] = {
    "@Parameters\\autoexecCommon.con",
    "@Parameters\\autoexecCommon2.con",
    "@Parameters\\autoexecGame.con",
    "@Parameters\\autoexecGame2.con",
};
// The scripted demo of "-demo": it runs after the game settings and before their local additions, so
// these can still change its course.
constexpr const char* DEMO_SCRIPT = "@Parameters\\Demo.con";
// The index of autoexecGame.con in STARTUP_SCRIPTS.
constexpr int DEMO_SCRIPT_AFTER = 2;

std::string s_strDebugFolder;

// UTF-8 text of a translated key (the window system takes UTF-8).
std::string TranslateToUtf8(const char* szKey)
{
    if (!szKey)
        return std::string();
    CSStringW strText;
    TranslateHook(strText, szKey);
    char szText[1024];
    WideToUtf8(szText, sizeof(szText), strText.GetText());
    return szText;
}

void SetDebugFolderFromOutput()
{
    const CSStringA strOutput = GetOutputFolder();
    if (strOutput.IsEmpty())
        return;
    s_strDebugFolder = ToHostPath(strOutput + "_Debug_\\").GetText();
    std::error_code error;
    std::filesystem::create_directories(s_strDebugFolder, error);
    if (error)
        REPORT_ERROR("Cannot create the debug folder %s: %s", s_strDebugFolder.c_str(), error.message().c_str());
    SetLevelDebugFolder(s_strDebugFolder.c_str());
}

// ---- start-up steps, in table order ----

int StepSettingsAndInstallation(const char*)
{
    const std::string strMachine =
        FindFolderHolding(GetExecutableFolder(), CRegistryStore::MACHINE_HIVE_FILE, MACHINE_HIVE_SEARCH_LEVELS);
    GetRegistryStore().Open(CRegistryStore::DefaultUserFolder(), strMachine);
    // Ends the process when the file system's data path is not set.
    CheckInstallation();
    GetConsole().LoadHistory();
    if (AcquireSingleInstance())
        return 1;
    ShowErrorBox("Quellmoor", "Another copy of the game is running for this user; this one ends.");
    return 0;
}

int StepProcessor(const char*)
{
    return HasSse();
}

int StepCommandLine(const char* szCommandLine)
{
    ParseCommandLine(szCommandLine);
    return 1;
}

int StepGameObjects(const char*)
{
    InstallSeams(SEAM_STAGE_GAME_OBJECTS);
    return 1;
}

int StepMenuHosts(const char*)
{
    InstallSeams(SEAM_STAGE_MENU_HOSTS);
    return 1;
}

int StepGraphicsSettings(const char*)
{
    return GetGamePresentation().EnumerateDisplayModes();
}

int StepVideoMode(const char* szCommandLine)
{
    return GetGamePresentation().InitVideoMode(szCommandLine);
}

int StepBenchmarkOptions(const char* szCommandLine)
{
    return ApplyBenchmarkOptions(szCommandLine);
}

int StepMainWindow(const char*)
{
    return StartVideo() && CreateMainWindow();
}

int StepInputDevices(const char*)
{
    CMouseKbd::InitInputDevices(s_bWindowFullScreen, s_nWindowWidth, s_nWindowHeight);
    return 1;
}

int StepRenderDevice(const char*)
{
    return GetGamePresentation().CreateRenderDevice(GetMainWindow(), s_nWindowWidth, s_nWindowHeight, s_bWindowFullScreen, 0);
}

int StepFileSystem(const char* szCommandLine)
{
    return MountArchives(szCommandLine);
}

// Declares every script type and native before any script unit is loaded; the dump, when asked for on
// the command line, goes to the output folder.
int StepScriptApi(const char*)
{
    if (s_bDumpScriptApi)
        SetScriptApiDumpFolder(GetOutputFolder().GetText());
    if (RegisterScriptApi()) {
        BuildDebuggerSnapshot();
        return 1;
    }
    // Without every native at its index no script can run; the cause went to the error report.
    std::fprintf(stderr, "Quellmoor: the script API could not be registered.\n");
    return 0;
}

int StepSplash(const char*)
{
    ShowSplashBitmap("Textures\\Interface\\GameSplashScreen.bmp");
    return 1;
}

int StepWindowTitle(const char*)
{
    SetMainWindowTitle(TranslateToUtf8("translateMainWndTitle").c_str());
    return 1;
}

int StepConsoleHooks(const char*)
{
    GetConsole().SetOutputHook([](const char16_t* szText) { GetUserInterface().ShowConsoleText(szText); });
    GetConsole().SetUnknownCommandHook(
        [](const char* szLine) { return GetUserInterface().HandleUnknownConsoleCommand(szLine); });
    return 1;
}

int StepStartupScripts(const char* szCommandLine)
{
    const bool bDemo = IsDemoRun(szCommandLine);
    for (int i = 0; i < int(std::size(STARTUP_SCRIPTS)); ++i) {
        GetConsole().Execute(STARTUP_SCRIPTS[i], false, true);
        if (bDemo && i == DEMO_SCRIPT_AFTER)
            GetConsole().Execute(DEMO_SCRIPT, false, true);
    }
    return 1;
}

int StepEngineSubsystems(const char*)
{
    InstallEngineMessageHooks();
    c_MESH_MANAGER::Init();
    CTranslator::SetCurrentConversationLines(&GetGamePresentation().GetCurrentConversationLines());
    GetGamePresentation().InitEngineSubsystems(0);
    DebugTextInit();
    return 1;
}

int StepPhysics(const char*)
{
    return PhysicsInit();
}

int StepSound(const char*)
{
    InstallSeams(SEAM_STAGE_SOUND);
    return InitGameSound();
}

// The item engine's text, set file reader and dialog toolkit behind their seams.
int StepInterfaceEngine(const char*)
{
    InstallSeams(SEAM_STAGE_INTERFACE_ENGINE);
    return 1;
}

// A set that does not load leaves the game without an interface (reported by the reader), not stopped.
int StepInterfaceSet(const char*)
{
    GetUserInterface().LoadInterfaceSet(GetInterfaceSetFileName());
    return 1;
}

int StepInterfaceScreenSize(const char*)
{
    GetUserInterface().SetScreenSize(GetScreenHeight(), GetScreenWidth(), GetGamePresentation().IsFullScreen());
    SetQuickSlotSource(&GetCustomCommandRows());
    return 1;
}

// A benchmark run plays its campaign in place of the main menu; one that cannot start ends the run,
// since nobody waits at a menu for it.
int StepMainMenu(const char* szCommandLine)
{
    // The scripted demo plays its campaign in place of the front end: no player selection over its world.
    if (GetSession().m_bGameRunning)
        return 1;
    // A run that logs in from its command line goes straight on, without the intro: the main screen that
    // follows the intro loads the player's profile anew and would forget the account the login stands on.
    if (HasCommandLineLogin(szCommandLine))
        GetGraphicsSettings().m_bSkipIntroVideos = 1;
    if (s_strBenchmarkScript.IsEmpty()) {
        GetUserInterface().EnterMainMenu(0);
        return 1;
    }
    if (StartBenchmark())
        return 1;
    std::fprintf(stderr, "Quellmoor: the benchmark %s cannot start.\n", s_strBenchmarkScript.GetText());
    GetSession().m_nQuitCode = QUIT_CODE;
    return 0;
}

// "-host" and "-join <address>" bring a network session up once the game runs; one that cannot come up
// ends the run, since the player asked for nothing else.
int StepNetworkSession(const char* szCommandLine)
{
    return StartCommandLineSession(szCommandLine);
}

// Headless, where nobody plays, the run tours the interface instead; a tour it cannot read ends it. A
// play test plays its file's input instead of the tour's; a file it cannot read ends it too.
int StepInterfaceTour(const char* szCommandLine)
{
    if (IsPlayTestRun(szCommandLine)) {
        if (StartPlayTest(szCommandLine))
            return 1;
        GetSession().m_nQuitCode = QUIT_CODE;
        return 0;
    }
    if (!IsTourRun(szCommandLine, IsHeadlessVideo()))
        return 1;
    if (StartInterfaceTour())
        return 1;
    GetSession().m_nQuitCode = QUIT_CODE;
    return 0;
}

// "-login" logs in to the online service once the game runs; a password file it cannot use ends the run.
int StepCommandLineLogin(const char* szCommandLine)
{
    if (StartCommandLineLogin(szCommandLine))
        return 1;
    GetSession().m_nQuitCode = QUIT_CODE;
    return 0;
}

// The whole start-up, in order.
const SStartupStep STARTUP_STEPS[] = {
    {"settings and installation", STARTUP_FAILURE_SILENT, StepSettingsAndInstallation},
    {"processor", STARTUP_FAILURE_PROCESSOR, StepProcessor},
    {"command line", STARTUP_FAILURE_IGNORED, StepCommandLine},
    {"game interface objects", STARTUP_FAILURE_IGNORED, StepGameObjects},
    {"menu and message-box hosts", STARTUP_FAILURE_IGNORED, StepMenuHosts},
    {"graphics settings", STARTUP_FAILURE_GRAPHICS, StepGraphicsSettings},
    {"video mode", STARTUP_FAILURE_GRAPHICS, StepVideoMode},
    {"benchmark options", STARTUP_FAILURE_SILENT, StepBenchmarkOptions},
    {"main window", STARTUP_FAILURE_GRAPHICS, StepMainWindow},
    {"input devices", STARTUP_FAILURE_IGNORED, StepInputDevices},
    {"render device", STARTUP_FAILURE_GRAPHICS, StepRenderDevice},
    {"file system and game data", STARTUP_FAILURE_SILENT, StepFileSystem},
    {"script API registration", STARTUP_FAILURE_SILENT, StepScriptApi},
    {"splash picture", STARTUP_FAILURE_IGNORED, StepSplash},
    {"window title", STARTUP_FAILURE_IGNORED, StepWindowTitle},
    {"console hooks", STARTUP_FAILURE_IGNORED, StepConsoleHooks},
    {"start-up scripts", STARTUP_FAILURE_IGNORED, StepStartupScripts},
    {"engine subsystems", STARTUP_FAILURE_IGNORED, StepEngineSubsystems},
    {"physics", STARTUP_FAILURE_IGNORED, StepPhysics},
    {"sound", STARTUP_FAILURE_IGNORED, StepSound},
    {"interface engine", STARTUP_FAILURE_IGNORED, StepInterfaceEngine},
    {"interface screen size", STARTUP_FAILURE_IGNORED, StepInterfaceScreenSize},
    {"interface set", STARTUP_FAILURE_IGNORED, StepInterfaceSet},
    {"main menu", STARTUP_FAILURE_IGNORED, StepMainMenu},
    {"interface tour", STARTUP_FAILURE_SILENT, StepInterfaceTour},
    {"command-line login", STARTUP_FAILURE_SILENT, StepCommandLineLogin},
    {"network session", STARTUP_FAILURE_SILENT, StepNetworkSession},
};

// ---- shutdown steps, in table order ----

int StepCloseMenus()
{
    GetUserInterface().CloseMainMenuDialogs(0);
    return 1;
}

int StepRemoveMenuHosts()
{
    RemoveSeams(SEAM_STAGE_MENU_HOSTS);
    return 1;
}

int StepCloseOnline()
{
    CloseOnlineConnection(0, nullptr);
    return 1;
}

int StepResetInterface()
{
    GetUserInterface().ResetAfterGame();
    ClearChatBalloons();
    return 1;
}

int StepUnloadInterface()
{
    GetUserInterface().UnloadInterfaceSet();
    return 1;
}

int StepRemoveInterfaceEngine()
{
    RemoveSeams(SEAM_STAGE_INTERFACE_ENGINE);
    return 1;
}

int StepDoneInputDevices()
{
    CMouseKbd::DoneInputDevices();
    return 1;
}

// The running game ends here, its levels with it, while the game data it reads still exist.
int StepFreeGameLevels()
{
    EndCurrentGame(0, 0, 0);
    return 1;
}

int StepDoneGameData()
{
    // Scripts stop while the emulator and the natives' owners still exist.
    GetScriptSession().EndScripts();
    FreeDebuggerSnapshot();
    DoneGameData();
    return 1;
}

int StepStopTextureLoading()
{
    GetGamePresentation().StopAsyncTextureLoading();
    return 1;
}

int StepCancelFileLoads()
{
    FileAsyncLoaderCancelAll();
    return 1;
}

int StepShutdownSound()
{
    ShutdownGameSound();
    RemoveSeams(SEAM_STAGE_SOUND);
    return 1;
}

int StepShutdownPhysics()
{
    PhysicsShutdown();
    return 1;
}

int StepReleaseDevice()
{
    GetGamePresentation().ReleaseRenderDevice(0);
    // The lines share strings with the language tables, which go later.
    GetGamePresentation().GetCurrentConversationLines().RemoveAll();
    CTranslator::SetCurrentConversationLines(nullptr);
    // Lets the loader thread finish what is queued; the file loads were cancelled before.
    c_MESH_MANAGER::Destroy();
    RemoveEngineMessageHooks();
    return 1;
}

int StepDeleteResourceBinding()
{
    DeleteResourceBinding();
    return 1;
}

int StepDestroyWindow()
{
    DestroyMainWindow();
    StopVideo();
    return 1;
}

int StepFreeGameObjects()
{
    FreeNetworkSession();
    RemoveSeams(SEAM_STAGE_GAME_OBJECTS);
    return 1;
}

int StepCloseArchiveHandles()
{
    CFileManager::CloseArchiveHandles();
    return 1;
}

int StepFreeLanguage()
{
    CTranslator::FreeTables();
    return 1;
}

int StepReleaseInstance()
{
    ReleaseSingleInstance();
    return 1;
}

int StepEndInputCapture()
{
    EndInputCapture();
    return 1;
}

const SShutdownStep SHUTDOWN_STEPS[] = {
    {"captures", StepEndInputCapture},
    {"main menu dialogs", StepCloseMenus},
    {"online connection", StepCloseOnline},
    {"menu and message-box hosts", StepRemoveMenuHosts},
    {"in-game interface", StepResetInterface},
    {"interface set", StepUnloadInterface},
    {"interface engine", StepRemoveInterfaceEngine},
    {"input devices", StepDoneInputDevices},
    {"game levels", StepFreeGameLevels},
    {"game data", StepDoneGameData},
    {"texture loading", StepStopTextureLoading},
    {"file loads", StepCancelFileLoads},
    {"sound", StepShutdownSound},
    {"physics", StepShutdownPhysics},
    {"render device", StepReleaseDevice},
    {"resource binding", StepDeleteResourceBinding},
    {"main window", StepDestroyWindow},
    {"game interface objects", StepFreeGameObjects},
    {"archive handles", StepCloseArchiveHandles},
    {"language tables", StepFreeLanguage},
    {"single instance", StepReleaseInstance},
};

} // namespace

const SStartupStep* GetStartupSteps(int& nCount)
{
    nCount = int(std::size(STARTUP_STEPS));
    return STARTUP_STEPS;
}

const SShutdownStep* GetShutdownSteps(int& nCount)
{
    nCount = int(std::size(SHUTDOWN_STEPS));
    return SHUTDOWN_STEPS;
}

int RunStartupSteps(const SStartupStep* pSteps, int nCount, const char* szCommandLine)
{
    for (int i = 0; i < nCount; ++i) {
        const SStartupStep& step = pSteps[i];
        const int bDone = step.m_pfnRun(szCommandLine);
        // Asked to end: the steps taken so far are taken down by shutdown as after a failure.
        if (GetStopSignal())
            return 0;
        if (bDone || step.m_eFailure == STARTUP_FAILURE_IGNORED)
            continue;
        if (step.m_eFailure == STARTUP_FAILURE_PROCESSOR)
            ShowFatalError("translateErrorInitializeProcessorSSE");
        else if (step.m_eFailure == STARTUP_FAILURE_GRAPHICS)
            ShowFatalError("translateErrorInitializeD3D2");
        return 0;
    }
    return 1;
}

int RunShutdownSteps(const SShutdownStep* pSteps, int nCount)
{
    int bAllDone = 1;
    for (int i = 0; i < nCount; ++i) {
        if (!pSteps[i].m_pfnRun())
            bAllDone = 0;
    }
    return bAllDone;
}

// The settings the steps write reach the file once, when they are done.
int GameStartup(const char* szCommandLine)
{
    CRegistrySaveBatch batch(GetRegistryStore());
    CArenaGroupScope startUp(EArenaGroup::StartUp);
    return RunStartupSteps(STARTUP_STEPS, int(std::size(STARTUP_STEPS)), szCommandLine);
}

int GameShutdown()
{
    CRegistrySaveBatch batch(GetRegistryStore());
    return RunShutdownSteps(SHUTDOWN_STEPS, int(std::size(SHUTDOWN_STEPS)));
}

int MountArchives(const char* szCommandLine)
{
    if (s_bArchivesMounted)
        return 1;
    s_bArchivesMounted = 1;
    CFileManager::Init(DATA_EXTENSIONS);
    SetDebugFolderFromOutput();
    const CSStringA strDataFolder = CFileManager::GetDataFolder();
    for (const CSStringA& strMod : ParseAddModNames(szCommandLine))
        CFileManager::RegisterFile(strDataFolder, JoinVfsPath("Mods", strMod), nullptr, true, false);
    new c_MX_WDFILE_RESBIND;
    if (!CheckParameterFile()) {
        GetGamePresentation().ReleaseRenderDevice(0);
        DestroyMainWindow();
        ShowInstallationError();
        return 0;
    }
    return InitGameData();
}

int CheckParameterFile()
{
    return CFileManager::GetFileTime(PARAMETER_FILE) != 0;
}

void ShowFatalError(const char* szKey)
{
    if (!s_bArchivesMounted) {
        CFileManager::Init(nullptr);
        CTranslator::LoadLanguage();
    }
    DestroyMainWindow();
    ShowErrorBox(TranslateToUtf8("translateMainWndTitle").c_str(), TranslateToUtf8(szKey).c_str());
}

const char* GetDebugFolder()
{
    return s_strDebugFolder.c_str();
}
