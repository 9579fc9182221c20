/*
 * Checks that QuitAndOpen sets the session's quit code and that a path which is no web address is
 * reported at exit instead of opened.
 */
#include "gamecore/App/Startup/GameMain.h"

#include "gamecore/App/Game/SessionState.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

TEST(GameMain, QuitAndOpenEndsTheLoopAndOnlyWebAddressesAreOpened)
{
    QuitAndOpen(nullptr);
    EXPECT_EQ(GetSession().m_nQuitCode, QUIT_CODE);
    EXPECT_TRUE(s_strOpenAtExit.IsEmpty());

    CErrorCapture errors;
    QuitAndOpen("/usr/bin/xterm");
    OpenStoredPathAtExit();  // refused: reported, nothing started
    EXPECT_EQ(errors.Count(), 1u);
    s_strOpenAtExit = "";
    // A quit code left set would keep a later main loop from starting.
    GetSession().m_nQuitCode = 0;
}
