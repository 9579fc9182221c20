/*
 * Drives the start-up and shutdown runners with small step tables of its own, then pins the order
 * of the program's real tables. The fake steps add a word to s_arrRan and the replaced error box
 * adds to s_arrBoxes, so a case can tell which steps ran and what the player would have read. The
 * runners differ on failure: start-up ends at the first one its step does not ignore, while
 * shutdown goes through the whole table and then returns 0.
 */
#include "gamecore/App/Startup/GameStartup.h"

#include "platform/shell/StopSignals.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

// The step functions and the box function capture nothing, so they record into these two lists,
// which SetUp clears.
std::vector<std::string> s_arrRan;
std::vector<std::string> s_arrBoxes;

int Pass(const char*)
{
    s_arrRan.push_back("pass");
    return 1;
}

int Fail(const char*)
{
    s_arrRan.push_back("fail");
    return 0;
}

int ShutdownFails()
{
    s_arrRan.push_back("fails");
    return 0;
}

int ShutdownPasses()
{
    s_arrRan.push_back("passes");
    return 1;
}

class StartupSteps : public testing::Test {
protected:
    void SetUp() override
    {
        s_arrRan.clear();
        s_arrBoxes.clear();
        // s_pErrorBox is global: without TearDown putting this value back, later tests would go on
        // recording into s_arrBoxes.
        m_pPreviousBox = s_pErrorBox;
        s_pErrorBox = [](const char* szCaption, const char* szText) {
            s_arrBoxes.push_back(std::string(szCaption) + ":" + szText);
        };
    }
    void TearDown() override { s_pErrorBox = m_pPreviousBox; }

    ErrorBoxFn m_pPreviousBox = nullptr;
};

TEST_F(StartupSteps, AFailureEndsStartUpWithTheMessageItsStepNames)
{
    struct Case {
        EStartupFailure eFailure;
        int nResult;
        size_t nRan;
        const char* szBox;
    };
    // Three steps are run, the second failing. Ignored, the failure lets the third run, giving 3
    // entries and result 1; otherwise the third is never reached, giving 2 entries and 0.
    const Case cases[] = {
        {STARTUP_FAILURE_IGNORED, 1, 3, nullptr},
        {STARTUP_FAILURE_SILENT, 0, 2, nullptr},
        {STARTUP_FAILURE_PROCESSOR, 0, 2, "translateMainWndTitle:translateErrorInitializeProcessorSSE"},
        {STARTUP_FAILURE_GRAPHICS, 0, 2, "translateMainWndTitle:translateErrorInitializeD3D2"},
    };
    s_bArchivesMounted = 1;  // the message needs no file system here
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so the lists are emptied again here.
        s_arrRan.clear();
        s_arrBoxes.clear();
        const SStartupStep steps[] = {
            {"first", STARTUP_FAILURE_SILENT, Pass}, {"failing", c.eFailure, Fail}, {"last", STARTUP_FAILURE_SILENT, Pass}};
        EXPECT_EQ(RunStartupSteps(steps, 3, ""), c.nResult) << c.eFailure;
        EXPECT_EQ(s_arrRan.size(), c.nRan) << c.eFailure;
        if (c.szBox)
            EXPECT_EQ(s_arrBoxes, std::vector<std::string>{c.szBox});
        else
            EXPECT_TRUE(s_arrBoxes.empty());
    }
    s_bArchivesMounted = 0;
}

TEST_F(StartupSteps, AStopSignalDuringAStepEndsStartUpAfterItWithoutAMessage)
{
    // Without a handler in place, the default action of SIGTERM would end the test process.
    InstallStopSignalHandlers();
    const SStartupStep steps[] = {{"first", STARTUP_FAILURE_SILENT, Pass},
                                  {"stopped in", STARTUP_FAILURE_IGNORED,
                                   [](const char*) {
                                       s_arrRan.push_back("stopped in");
                                       // raise returns only after the handler has run, so the stop
                                       // is already requested when the step reports success.
                                       // Neither that 1 nor STARTUP_FAILURE_IGNORED may carry
                                       // start-up on to the last step.
                                       std::raise(SIGTERM);
                                       return 1;
                                   }},
                                  {"last", STARTUP_FAILURE_SILENT, Pass}};
    EXPECT_EQ(RunStartupSteps(steps, 3, ""), 0);
    EXPECT_EQ(GetStopSignal(), SIGTERM);
    // The request outlives the runner; left pending, it would end the next start-up run in this
    // process too.
    ClearStopRequest();
    EXPECT_EQ(s_arrRan, (std::vector<std::string>{"pass", "stopped in"}));
    EXPECT_TRUE(s_arrBoxes.empty());
}

TEST_F(StartupSteps, ShutdownRunsEveryStepAndReportsAFailure)
{
    const SShutdownStep steps[] = {{"a", ShutdownPasses}, {"b", ShutdownFails}, {"c", ShutdownPasses}};
    EXPECT_EQ(RunShutdownSteps(steps, 3), 0);
    EXPECT_EQ(s_arrRan, (std::vector<std::string>{"passes", "fails", "passes"}));
    // A count of 1 covers only step "a", so the failing "b" is out of reach and the result is 1.
    EXPECT_EQ(RunShutdownSteps(steps, 1), 1);
}

TEST(StartupOrder, TheTablesKeepTheProgramsOrder)
{
    int nCount = 0;
    const SStartupStep* pSteps = GetStartupSteps(nCount);
    std::vector<std::string> arrNames;
    for (int i = 0; i < nCount; ++i)
        arrNames.push_back(pSteps[i].m_szName);
    // The whole list is compared, so a step added, removed or moved in the table has to be entered
    // here at the same place.
    const std::vector<std::string> arrExpected = {
        "settings and installation", "processor", "command line", "game interface objects",
        "menu and message-box hosts", "graphics settings", "video mode", "benchmark options", "main window", "input devices", "render device",
        "file system and game data", "script API registration", "splash picture", "window title", "console hooks",
        "start-up scripts", "engine subsystems", "physics", "sound", "interface engine", "interface screen size",
        "interface set", "main menu", "interface tour", "command-line login", "network session"};
    EXPECT_EQ(arrNames, arrExpected);

    const SShutdownStep* pShutdown = GetShutdownSteps(nCount);
    arrNames.clear();
    for (int i = 0; i < nCount; ++i)
        arrNames.push_back(pShutdown[i].m_szName);
    // This is not start-up reversed: the menu and message-box hosts go before the interface
    // engine, although they were also set up before it.
    const std::vector<std::string> arrShutdown = {
        "captures", "main menu dialogs", "online connection", "menu and message-box hosts", "in-game interface", "interface set", "interface engine", "input devices",
        "game levels", "game data", "texture loading", "file loads", "sound", "physics", "render device", "resource binding",
        "main window", "game interface objects", "archive handles", "language tables", "single instance"};
    EXPECT_EQ(arrNames, arrShutdown);
}

TEST(StartupOrder, ShutdownIsSafeWithoutAStartUp)
{
    EXPECT_EQ(GameShutdown(), 1);
}

} // namespace
