/*
 * Runs the program from the first handler to the exit code. GameMain refuses some environments
 * before start-up begins, then goes through start-up, the main loop and shutdown in that order.
 * QuitAndOpen stores a path and sets the quit code; the path is not opened there but by GameMain,
 * once shutdown is done.
 */
#include "gamecore/App/GameMain.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/SystemInfo.h"
#include "gamecore/App/GameStartup.h"
#include "gamecore/App/MainLoop.h"
#include "gamecore/App/SessionState.h"
#include "platform/crash/CrashReport.h"
#include "platform/shell/LaunchEnvironment.h"
#include "platform/shell/StopSignals.h"
#include "platform/window/MessageBox.h"

#include <cstdio>

CSStringA s_strOpenAtExit;

namespace {

constexpr int PARENTAL_ACCESS_DENIED = -5;

} // namespace

// A null path keeps one stored by an earlier call, so a plain quit does not cancel it.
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

    // A failed start-up is still shut down, since it may have got part of the way. A stop signal
    // during start-up counts as a wanted end and answers EXIT_CODE_OK.
    if (!GameStartup(szCommandLine)) {
        GameShutdown();
        if (const int nSignal = GetStopSignal()) {
            std::fprintf(stderr, "Quellmoor: start-up stopped by signal %d.\n", nSignal);
            return EXIT_CODE_OK;
        }
        return EXIT_CODE_STARTUP_FAILED;
    }
    // Said at once (not held in a buffer): whoever runs the game may wait for this line.
    std::printf("Quellmoor: started.\n");
    std::fflush(stdout);
    MainLoop();
    // The signal adds a message here; the exit code depends on the shutdown alone.
    if (const int nSignal = GetStopSignal())
        std::fprintf(stderr, "Quellmoor: stopped by signal %d.\n", nSignal);
    const int bShutdownDone = GameShutdown();
    OpenStoredPathAtExit();
    return bShutdownDone ? EXIT_CODE_OK : EXIT_CODE_SHUTDOWN_FAILED;
}
