/*
 * Checks how a film is fitted to the screen, and then plays a small demo film through the in-game
 * interface on a null device. The test owns the decoder's clock: it moves s_nNow forward and calls
 * Update until the interface shows the expected state, so subtitles and the film's end come
 * without waiting out its real length. The film folder, the clock and the interface switches are
 * global and are put back after each test.
 */
#include "gamecore/Interface/VideoCutsceneDialog.h"

#include "../../3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "../Graph/PresentationTestHost.h"
#include "../Video/DemoFilmFolder.h"
#include "common/WaitUntil.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(VideoRectTest, AFilmKeepsItsShapeOnTheScreen)
{
    struct SCase {
        int nVideoWidth, nVideoHeight, nScreenWidth, nScreenHeight;
        SVideoRect expected;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 1280 x 720 on 1024 x
    // 768 the scale is 0.8, which gives 1024 x 576, and (768 - 576) / 2 = 96 is the top bar.
    const SCase arrCases[] = {
        {1280, 720, 1024, 768, {0, 96, 1024, 576}},   // 16:9 on 4:3: bars above and below
        {640, 480, 1280, 720, {160, 0, 960, 720}},    // 4:3 on 16:9: bars at the sides
        {640, 480, 1024, 768, {0, 0, 1024, 768}},     // the screen's own shape fills it
        {0, 200, 800, 600, {0, 200, 800, 200}},       // width unknown: full width, its own height
        {0, 0, 800, 600, {0, 300, 800, 0}},
    };
    for (const SCase& test : arrCases) {
        const SVideoRect rect = FitVideoRect(test.nVideoWidth, test.nVideoHeight, test.nScreenWidth, test.nScreenHeight);
        EXPECT_EQ(rect.x, test.expected.x) << test.nVideoWidth << "x" << test.nVideoHeight;
        EXPECT_EQ(rect.y, test.expected.y) << test.nVideoWidth << "x" << test.nVideoHeight;
        EXPECT_EQ(rect.nWidth, test.expected.nWidth) << test.nVideoWidth << "x" << test.nVideoHeight;
        EXPECT_EQ(rect.nHeight, test.expected.nHeight) << test.nVideoWidth << "x" << test.nVideoHeight;
    }
}

// Atomic, so the clock may be read on another thread while the test moves it on.
std::atomic<uint32_t> s_nNow{0};
uint32_t Now()
{
    return s_nNow;
}

// The stand-in interface playing the demo film on the null device, its clock driven by the test.
class VideoCutsceneDialogTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        s_nNow = 1000;
        SetVideoDecoderClock(Now);
        ASSERT_TRUE(m_films.Write());
        m_films.Mount();
        m_ui.SetScreenSize(480, 640, 0);
    }
    void TearDown() override
    {
        // The dialog goes first, while the clock and the film folder it plays from are still in
        // place.
        m_ui.CloseTopModalDialog();
        SetVideoDecoderClock(nullptr);
        CDemoFilmFolder::Close();
        InterfaceSwitches() = SInterfaceSwitches();
        CNullInterfaceTest::TearDown();
    }
    CSStringW ConversationLine() { return m_host.m_astrLines[CONVERSATION_SCREEN_LINE]; }

    CDemoFilmFolder m_films;
    CTestPresentationHost m_host;
    CInGameInterface m_ui;
};

TEST_F(VideoCutsceneDialogTest, TheFilmPlaysWithItsSubtitlesAndClosesAtItsEnd)
{
    PlayVideoCutscene("Videos\\Intro.avi", 0, 1);
    m_ui.OpenVideoCutscene("Videos\\Intro.avi", 0);
    ASSERT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);

    s_nNow += 300;
    // Each poll runs one Update and then looks at the line. The clock has already jumped, so the
    // loop only waits for the film's data to catch up, and nothing depends on how many updates
    // that takes.
    ASSERT_TRUE(WaitUntil([&] { return m_ui.Update(), !ConversationLine().IsEmpty(); }));
    EXPECT_EQ(ConversationLine(), CSStringW(u"Welcome \nhome"));
    // Black over the screen, then the film's 64 x 48 picture (4:3) across the 640 x 480 screen.
    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    m_ui.DrawDialogs();
    m_pInterface->EndScene();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP), 2);

    s_nNow += 2000;
    // The same polling, now until the dialog has closed itself. After that the subtitle, the
    // running cutscene and the blocked world input must all be gone.
    ASSERT_TRUE(WaitUntil([&] { return m_ui.Update(), m_ui.GetTopModalDialogType() == 0; }));
    EXPECT_TRUE(ConversationLine().IsEmpty());
    EXPECT_FALSE(IsVideoCutsceneRunning());
    EXPECT_TRUE(InterfaceSwitches().m_bWorldInput && InterfaceSwitches().m_bHud);
    EXPECT_EQ(m_host.m_nGameEndRequests, 1);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(VideoCutsceneDialogTest, AFilmThatDoesNotOpenClosesAtTheFirstUpdate)
{
    // Opened without PlayVideoCutscene, so only the dialog's own handling is tested. It does
    // appear at first, and the update is what takes it down.
    m_ui.OpenVideoCutscene("Videos\\Missing.avi", 0);
    ASSERT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);
    m_ui.Update();
    EXPECT_EQ(m_ui.GetTopModalDialogType(), 0);
}

}  // namespace
