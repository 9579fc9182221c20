#include "gamecore/App/Startup/GameMain.h"

#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/SystemInfo.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/PlayTest.h"
#include "gamecore/App/Startup/GameStartup.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "platform/crash/CrashReport.h"
#include "platform/shell/LaunchEnvironment.h"
#include "platform/shell/StopSignals.h"
#include "platform/shell/XdgFolders.h"
#include "platform/window/MessageBox.h"

#include <cstdio>
#include <filesystem>

CSStringA s_strOpenAtExit;

namespace {

constexpr int PARENTAL_ACCESS_DENIED = -5;

// The error log and the crash report go to the user's own state folder, never into a data or output
// folder that the settings name (which may not be writable, or shared).
void UseUserReportFolder()
{
    const std::string strFolder = GetStateFolder();
    if (strFolder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(strFolder, error);
    SetLogFolder(strFolder.c_str());
    SetCrashReportFolder(strFolder.c_str());
    if (error)
        REPORT_ERROR("Cannot create the report folder %s: %s", strFolder.c_str(), error.message().c_str());
}

// A run that crashed left a mark beside its report: the start after it says so, once.
void SayIfTheLastRunCrashed()
{
    const std::string strReport = TakeLastRunCrash();
    if (!strReport.empty())
        std::fprintf(stderr, "Quellmoor: the last run crashed; its report is %s\n", strReport.c_str());
}

// The process's exit code, after saying how many errors this run reported and where they were logged.
int EndRun(int nExitCode)
{
    PrintErrorSummary("Quellmoor");
    return nExitCode;
}

} // namespace

void QuitAndOpen(const char* szPath)
{
    if (szPath)
        s_strOpenAtExit = szPath;
    GetSession().m_nQuitCode = QUIT_CODE;
}

void OpenStoredPathAtExit()
{
    if (s_strOpenAtExit.IsEmpty())
        return;
    // Only a web address is handed to the desktop; a file or program path never is.
    if (!IsOpenableUrl(s_strOpenAtExit)) {
        REPORT_ERROR("Not opened at exit (not an http or https address): %s", s_strOpenAtExit.GetText());
        return;
    }
    OpenUrlOnDesktop(s_strOpenAtExit);
}

int GameMain(const char* szCommandLine)
{
    InstallCrashHandlers();
    UseUserReportFolder();
    SayIfTheLastRunCrashed();
    InstallStopSignalHandlers();
    s_bEntryReached = 1;
    if (QueryParentalAccess() == PARENTAL_ACCESS_DENIED)
        return EXIT_CODE_REFUSED;
    if (IsRemoteSession()) {
        ShowErrorBox("Quell Moor - Error", "Application cannot be run in a Terminal Services Environment!");
        return EXIT_CODE_REFUSED;
    }
    s_bEnableLog = 0;
    s_bEnableErrorBox = 0;
    KeepSystemAwake();

    if (!GameStartup(szCommandLine)) {
        GameShutdown();
        if (const int nSignal = GetStopSignal()) {
            std::fprintf(stderr, "Quellmoor: start-up stopped by signal %d.\n", nSignal);
            return EndRun(EXIT_CODE_OK);
        }
        return EndRun(EXIT_CODE_STARTUP_FAILED);
    }
    // Said at once (not held in a buffer): whoever runs the game may wait for this line.
    std::printf("Quellmoor: started.\n");
    std::fflush(stdout);
    MainLoop();
    if (const int nSignal = GetStopSignal())
        std::fprintf(stderr, "Quellmoor: stopped by signal %d.\n", nSignal);
    const int bShutdownDone = GameShutdown();
    OpenStoredPathAtExit();
    if (!bShutdownDone)
        return EndRun(EXIT_CODE_SHUTDOWN_FAILED);
    return EndRun(HasPlayTestFailed() ? EXIT_CODE_PLAY_TEST_FAILED : EXIT_CODE_OK);
}
