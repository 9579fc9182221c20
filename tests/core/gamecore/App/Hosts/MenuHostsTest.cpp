#include "gamecore/App/Hosts/MenuHosts.h"

#include "3dengineex/D3DInterface/LoadingScreen.h"
#include "core/gamecore/App/ProfileFixture.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/Session/Session.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuHosts, ABoxPausesOnlyARunningUnpausedSinglePlayerGameAndItsAnswerResumesIt)
{
    const struct {
        int bRunning, nPauseBefore, bChannel, bReplay;
        int nTaken, nPauseAfter;
    } CASES[] = {
        {1, 0, 0, 0, 1, 1},
        // The player's own pause stays the player's: the answer must not lift it.
        {1, 1, 0, 0, 0, 1},
        {0, 0, 0, 0, 0, 0},
        // Channel games run on with everyone else.
        {1, 0, 1, 0, 0, 0},
        // A replay of recorded input plays every tick as it was recorded.
        {1, 0, 0, 1, 0, 0},
    };
    CMessageBoxShellHost host;
    for (const auto& c : CASES) {
        GetSession() = SSession();
        GetSession().m_bGameRunning = c.bRunning;
        GetSession().m_bChannelGame = c.bChannel;
        GetSession().m_bInputReplay = c.bReplay;
        GetSession().m_nPauseMode = c.nPauseBefore;
        EXPECT_EQ(host.RequestPause(), c.nTaken) << c.bRunning << c.nPauseBefore << c.bChannel << c.bReplay;
        EXPECT_EQ(GetPauseMode(), c.nPauseAfter) << c.bRunning << c.nPauseBefore << c.bChannel << c.bReplay;
        if (c.nTaken) {
            host.ResumeGame();
            EXPECT_EQ(GetPauseMode(), 0);
        }
    }
    GetSession() = SSession();
}

// Without a background scene script the menu's cut-scene starts nothing, so the front end's screens keep
// their own pictures; a running scene counts as one.
TEST(MenuHosts, TheMenuHostReadsTheSessionAndNoSceneScriptStartsNoMenuScene)
{
    GetSession() = SSession();
    CMainMenuShellHost host;
    EXPECT_EQ(host.IsSceneOrGameRunning(), 0);
    EXPECT_EQ(host.IsSaveNamedOnCommandLine(), 0);
    host.PlayMainMenuCutscene();
    EXPECT_EQ(host.IsSceneOrGameRunning(), 0);
    GetSession().m_bMenuScene = 1;
    EXPECT_EQ(host.IsSceneOrGameRunning(), 1);
    GetSession().m_strLoadGameAtStart = "Quick.QuellmoorSave";
    EXPECT_EQ(host.IsSaveNamedOnCommandLine(), 1);
    host.SetQuitCode(QUIT_CODE);
    EXPECT_EQ(GetSession().m_nQuitCode, QUIT_CODE);
    GetSession() = SSession();
}

// A load shown on the loading screen keeps it up a second after the load, a second of the game's clock.
TEST(MenuHosts, ALoadOnTheLoadingScreenKeepsItASecondOfTheClockLonger)
{
    CFakeClock clock;
    CScopedHostClock useClock(clock);
    StartLoadingScreen();
    CLoadProgressShellHost host;
    host.EnterLoadingScreen();
    host.LeaveLoadingScreen();
    EXPECT_EQ(clock.Now(), 1000000000u);
    EXPECT_EQ(GetLoadingScreenCount(), 0);
    StopLoadingScreen();
}

using MenuHostsProfiles = CProfileTest;

// The player selection opens instead of the main screen exactly when the last player cannot be loaded.
TEST_F(MenuHostsProfiles, AFirstStartHasNoPlayerToLoadAndALaterOneLoadsTheLastPlayer)
{
    CMainMenuShellHost host;
    EXPECT_EQ(host.LoadLastPlayerProfile(), 0) << "no profile yet: the player must choose one";
    ASSERT_TRUE(CreateProfile(CSStringW(u"Ann")));
    ResetProfileSession();
    EXPECT_EQ(host.LoadLastPlayerProfile(), 1);
    EXPECT_EQ(std::u16string(GetPlayerName().GetText()), u"Ann");
}

} // namespace
