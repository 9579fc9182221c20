/*
 * Starts video cutscenes against a test host that logs calls, and checks what a video takes from
 * the game and gives back. Starting one hides the interface switches and turns distant land off in
 * the engine variables; closing its dialog restores both and sends any game end that was asked for
 * with it. These switches and variables are global, so the fixture closes any open video and
 * resets them after each test.
 */
#include "gamecore/Graph/VideoCutscene.h"

#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "PresentationTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class VideoCutsceneTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        // The content is no real film: that the file can be found is enough for the dialog to open
        // here.
        WriteHostFile("data/Videos/Clip.avi", "film");
        Mount(Vfs("data"));
        EngineVars().DistantLandEnabled = 1;
    }
    void TearDown() override
    {
        // Closing comes before the resets, because it writes the saved distant land back into the
        // engine variables.
        m_host.CloseTopModalDialog();
        EngineVars() = SEngineVariables();
        InterfaceSwitches() = SInterfaceSwitches();
        CVfsTest::TearDown();
    }
    bool Logged(const std::string& strEntry) const
    {
        return std::find(m_host.m_arrLog.begin(), m_host.m_arrLog.end(), strEntry) != m_host.m_arrLog.end();
    }
    static bool InterfaceShown()
    {
        const SInterfaceSwitches& s = InterfaceSwitches();
        return s.m_bWorldInput && s.m_bHud && s.m_bCursor && s.m_bMarkers;
    }
    // Not the negation of InterfaceShown: a state with only some of the four switches off fails
    // both checks.
    static bool InterfaceHidden()
    {
        const SInterfaceSwitches& s = InterfaceSwitches();
        return !s.m_bWorldInput && !s.m_bHud && !s.m_bCursor && !s.m_bMarkers;
    }

    CTestPresentationHost m_host;
};

TEST_F(VideoCutsceneTest, AVideoTakesTheScreenUntilItsDialogClosesAndThenGivesItBack)
{
    PlayVideoCutscene("Videos\\Clip.avi", 7, 0);
    EXPECT_TRUE(IsVideoCutsceneRunning());
    EXPECT_TRUE(Logged("video Videos\\Clip.avi 7"));
    EXPECT_TRUE(Logged("stop music"));
    EXPECT_TRUE(InterfaceHidden());
    EXPECT_EQ(EngineVars().DistantLandEnabled, 0);

    // A second video replaces the first; the distant land saved by the first comes back at the end.
    PlayVideoCutscene("Videos\\Clip.avi", 0, 0);
    EXPECT_TRUE(Logged("close 103"));
    EXPECT_TRUE(IsVideoCutsceneRunning());
    EXPECT_EQ(EngineVars().DistantLandEnabled, 0);

    // Escape closes the video only while it is the top modal dialog.
    m_host.m_nTopModal = 100;
    CloseVideoCutscene();
    EXPECT_TRUE(IsVideoCutsceneRunning());
    m_host.m_nTopModal = DIALOG_TYPE_VIDEO_CUTSCENE;
    CloseVideoCutscene();
    EXPECT_FALSE(IsVideoCutsceneRunning());
    EXPECT_TRUE(InterfaceShown());
    // A 1 shows that the second start did not save the 0 set by the first.
    EXPECT_EQ(EngineVars().DistantLandEnabled, 1);
    EXPECT_EQ(m_host.m_nGameEndRequests, 0);

    // Distant land that was off stays off.
    EngineVars().DistantLandEnabled = 0;
    PlayVideoCutscene("Videos\\Clip.avi", 0, 0);
    m_host.CloseTopModalDialog();
    EXPECT_EQ(EngineVars().DistantLandEnabled, 0);
}

TEST_F(VideoCutsceneTest, AGameEndAskedWithAVideoComesWhenItEndsOrAtOnceWithoutAFilm)
{
    struct SCase {
        const char* szName;
        int bNotify;
        bool bOpens;
        int nRequestsAtStart;
    };
    // With no film to play, a wanted game end is requested during the call itself; with a film it
    // waits for the close.
    const SCase arrCases[] = {
        {"Videos\\Clip.avi", 1, true, 0},
        {"Videos\\Missing.avi", 1, false, 1},
        {nullptr, 1, false, 1},
        {"Videos\\Missing.avi", 0, false, 0},
    };
    for (const SCase& test : arrCases) {
        m_host.m_nGameEndRequests = 0;
        m_host.m_arrLog.clear();
        PlayVideoCutscene(test.szName, 0, test.bNotify);
        EXPECT_EQ(IsVideoCutsceneRunning(), test.bOpens) << (test.szName ? test.szName : "null");
        EXPECT_EQ(m_host.m_nGameEndRequests, test.nRequestsAtStart) << (test.szName ? test.szName : "null");
        if (!test.bOpens) {
            // A video that cannot open leaves no trace: the music is not stopped and no switch
            // changes.
            EXPECT_TRUE(m_host.m_arrLog.empty());
            EXPECT_TRUE(InterfaceShown());
            continue;
        }
        // Closing sends the one waiting request and also leaves no video running for the next
        // case.
        m_host.CloseTopModalDialog();
        EXPECT_EQ(m_host.m_nGameEndRequests, 1);
    }
}

}  // namespace
