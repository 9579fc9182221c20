// A capture shuts the player out while it counts down: the in-game interface's input switch is off from
// its start until the countdown ends, or until the capture is stopped before that.
#include "gamecore/App/Input/InputCapture.h"

#include "common/TempDir.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/SavedGames.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Saves and loads succeed without a game to write.
class CAcceptingSavedGames final : public ISavedGames {
public:
    bool SaveGame(const char*, const char*) override { return true; }
    bool LoadGame(const char*) override { return true; }
    bool CheckFreeDiskSpace(int) override { return true; }
};

// Gives a capture the surroundings it runs in: mounted data and user directories, a running
// session and saves that succeed. The switches and the session are global, so TearDown puts them
// back for the next test.
class InputCaptureSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMouseKbd::ResetState();
        std::filesystem::create_directories(m_dir.Path() / "user");
        CFileManager::Mount(m_dir.VfsFile("data").c_str(), m_dir.VfsFile("user").c_str(), nullptr);
        m_pPrevious = SetSavedGames(&m_saves);
        GetSession().m_bGameRunning = 1;
    }
    void TearDown() override
    {
        // Stopped first, while the session, the mounted directories and the accepting saves are
        // still in place.
        StopInputCapture();
        GetSession().m_bGameRunning = 0;
        GetSession().m_bTickInput = 0;
        InterfaceSwitches().m_bInterfaceInput = 1;
        // m_saves ends with the fixture, so the earlier object has to return before that.
        SetSavedGames(m_pPrevious);
        CFileManager::Unmount();
        CMouseKbd::ResetState();
    }

    CTempDir m_dir;
    CAcceptingSavedGames m_saves;
    ISavedGames* m_pPrevious = nullptr;
};

TEST_F(InputCaptureSwitch, ThePlayerCannotActWhileACaptureCountsDown)
{
    StartInputCapture(-1);
    ASSERT_TRUE(GetSession().m_bInputCapture);
    EXPECT_EQ(InterfaceSwitches().m_bInterfaceInput, 0) << "off from the start";
    // Counting from 1 makes one call fewer than the countdown has turns: with 3 turns it would
    // make 2 calls. The single call after the check is the one that ends the countdown.
    for (int nTurn = 1; nTurn < CAPTURE_COUNTDOWN_TURNS; ++nTurn)
        InputCapture();
    EXPECT_EQ(InterfaceSwitches().m_bInterfaceInput, 0) << "the countdown still runs";
    InputCapture();
    EXPECT_EQ(InterfaceSwitches().m_bInterfaceInput, 1) << "on again when the records start";
    StopInputCapture();
    EXPECT_EQ(InterfaceSwitches().m_bInterfaceInput, 1);

    // The second capture gets no InputCapture call, so here only the stop can switch the input
    // back on.
    StartInputCapture(-1);
    ASSERT_EQ(InterfaceSwitches().m_bInterfaceInput, 0);
    StopInputCapture();
    EXPECT_EQ(InterfaceSwitches().m_bInterfaceInput, 1) << "a capture stopped while it counts down gives the input back";
}

} // namespace
