/*
 * Queues window events in a source of its own, lets PumpMessages consume them and checks the
 * session's quit code and input-released flag. Both the event source and the session outlive a
 * test, so the fixture restores them after each one.
 */
#include "gamecore/App/MainWindow.h"

#include "gamecore/App/MouseKbd.h"
#include "gamecore/App/SessionState.h"

#include <gtest/gtest.h>

namespace {

class MainWindowMessages : public testing::Test {
protected:
    void SetUp() override
    {
        m_pPrevious = SetWindowEventSource(&m_source);
        CMouseKbd::InitInputDevices(false, 1024, 768);
    }
    void TearDown() override
    {
        CMouseKbd::DoneInputDevices();
        // The previous source goes back before m_source is destroyed with the fixture, or the
        // window code would keep a dangling pointer.
        SetWindowEventSource(m_pPrevious);
        GetSession().m_nQuitCode = 0;
        GetSession().m_bInputReleased = 0;
        s_bWindowFullScreen = 0;
    }
    void Push(EWindowEvent eType, int nValue = 0, uint32_t nModifiers = 0)
    {
        m_source.Push(SWindowEvent{eType, nValue, nModifiers});
    }

    CQueuedEventSource m_source;
    IWindowEventSource* m_pPrevious = nullptr;
};

TEST_F(MainWindowMessages, TheQuitMessageStopsThePumpAndLeavesTheRestQueued)
{
    Push(WINDOW_EVENT_ACTIVATE, 1);
    Push(WINDOW_EVENT_QUIT);
    Push(WINDOW_EVENT_CLOSE);
    EXPECT_EQ(PumpMessages(), 0);
    // The first pump took the activation and the quit message and returned 0, so of three events
    // only the close is left for the second pump.
    EXPECT_EQ(m_source.GetWaitingCount(), 1u);
    EXPECT_EQ(GetSession().m_nQuitCode, 0);
    EXPECT_EQ(PumpMessages(), 1);
    EXPECT_EQ(GetSession().m_nQuitCode, QUIT_CODE);  // closing the window asks the loop to end
}

TEST_F(MainWindowMessages, CtrlTabReleasesInputAndAClickTakesItBack)
{
    Push(WINDOW_EVENT_KEY_DOWN, WINDOW_KEY_TAB, WINDOW_MOD_CTRL);
    PumpMessages();
    EXPECT_EQ(GetSession().m_bInputReleased, 1);
    Push(WINDOW_EVENT_BUTTON_DOWN, 1);
    PumpMessages();
    EXPECT_EQ(GetSession().m_bInputReleased, 0);
    // Both keys go through one pump: Ctrl+Tab sets the flag to 1, then Shift+Tab brings it back to
    // 0.
    Push(WINDOW_EVENT_KEY_DOWN, WINDOW_KEY_TAB, WINDOW_MOD_CTRL);
    Push(WINDOW_EVENT_KEY_DOWN, WINDOW_KEY_TAB, WINDOW_MOD_SHIFT);
    PumpMessages();
    EXPECT_EQ(GetSession().m_bInputReleased, 0);
}

TEST_F(MainWindowMessages, InputIsNeverReleasedInFullScreen)
{
    s_bWindowFullScreen = 1;
    EXPECT_FALSE(SetInputReleased(true));
    EXPECT_EQ(GetSession().m_bInputReleased, 0);
}

} // namespace
