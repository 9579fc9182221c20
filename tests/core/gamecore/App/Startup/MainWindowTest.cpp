/*
 * Window events queued by hand go through PumpMessages, and the tests check what they change in
 * the session state, in the input capture and on disk. Push only queues an event; nothing takes
 * effect until the next pump. The fixture installs its own event source and starts the input
 * devices before each test, then undoes both. It also clears the quit code, the release flag and
 * the full screen flag, which are globals that would otherwise carry over into the next test.
 */
#include "gamecore/App/Startup/MainWindow.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "common/TempDir.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "platform/gfx/NullGfxDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MainWindowMessages : public testing::Test {
protected:
    void SetUp() override
    {
        // The source installed before is kept so that TearDown can put it back; without that, the
        // global would still point at m_source after the fixture is destroyed.
        m_pPrevious = SetWindowEventSource(&m_source);
        CMouseKbd::InitInputDevices(false, 1024, 768);
    }
    void TearDown() override
    {
        CMouseKbd::DoneInputDevices();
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
    // The pump takes the activate and quit events and returns 0 at the quit, so of the three
    // queued events one, the close, is still waiting.
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(m_source.GetWaitingCount(), 1u);
    // The quit event ends the pump but leaves the quit code at 0. The close event works the other
    // way round: the pump returns 1 and the code becomes QUIT_CODE.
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
    // Both key presses are queued before a single pump, so the check sees only the state after the
    // second one: Tab with Shift must not leave input released.
    Push(WINDOW_EVENT_KEY_DOWN, WINDOW_KEY_TAB, WINDOW_MOD_CTRL);
    Push(WINDOW_EVENT_KEY_DOWN, WINDOW_KEY_TAB, WINDOW_MOD_SHIFT);
    PumpMessages();
    EXPECT_EQ(GetSession().m_bInputReleased, 0);
}

TEST_F(MainWindowMessages, InputIsNeverReleasedInFullScreen)
{
    s_bWindowFullScreen = 1;
    // The refusal shows twice, in the false result and in the flag that stays 0.
    EXPECT_FALSE(SetInputReleased(true));
    EXPECT_EQ(GetSession().m_bInputReleased, 0);
}

// The user's two ways to a screenshot, Print Screen and the console command, each save the next
// presented frame into the user folder.
TEST_F(MainWindowMessages, PrintScreenAndTheConsoleCommandTakeScreenshots)
{
    CTempDir dir;
    const std::filesystem::path user = dir.Path() / "user";
    std::filesystem::create_directories(user);
    CFileManager::Mount(dir.Path().string().c_str(), user.string().c_str(), nullptr);
    // The factory has to be in place before Create, so that the interface is built on the null
    // device and needs no real window or graphics hardware.
    SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* { return new CNullGfxDevice(params); });
    InitEngineSettings();
    static int s_nWindow;
    ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);

    Push(WINDOW_EVENT_KEY_DOWN, WINDOW_KEY_PRINTSCREEN);
    PumpMessages();
    // The key press only makes the request. The file appears when a frame is presented, so each
    // existence check comes after a PresentFrame.
    GetD3DInterface()->PresentFrame();
    EXPECT_TRUE(std::filesystem::exists(user / "SCREEN_0000.BMP"));
    GetConsole().Execute("Engine.Screenshot", false, false);
    GetD3DInterface()->PresentFrame();
    EXPECT_TRUE(std::filesystem::exists(user / "SCREEN_0001.BMP"));
    // This present has no request before it, so a third file would mean that the earlier request
    // was not used up by its own frame.
    GetD3DInterface()->PresentFrame();
    EXPECT_FALSE(std::filesystem::exists(user / "SCREEN_0002.BMP")) << "one picture a request";

    // The device is destroyed first, while the settings and the mounted folders it was created
    // with still exist.
    c_D3DINTERFACE::Destroy();
    SetGfxDeviceFactory(nullptr);
    FreeEngineSettings();
    CFileManager::Unmount();
}

} // namespace
