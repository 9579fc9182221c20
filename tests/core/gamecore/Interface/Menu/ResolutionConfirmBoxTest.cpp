/*
 * Runs the confirmation box against a clock set by hand and checks what it leaves behind: a video
 * mode request in the interface, and pauses and resumes counted by the box host. Ticks first use
 * up the settling frames, then count down at 30 time units a second; the timeout and No both
 * request the old mode, while Yes requests nothing. A request width of 0 therefore stands for "no
 * request", and each round clears the request before it opens a box.
 */
#include "gamecore/Interface/Menu/ResolutionConfirmBox.h"

#include "../Controls/ToolkitFixture.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

namespace {

// Grants every pause and counts the resumes.
class CPauseHost final : public IMessageBoxHost {
public:
    // The comma counts the request first and then returns 1.
    bool RequestPause() override { return ++m_nPauses, 1; }
    void ResumeGame() override { ++m_nResumes; }
    void SetMousePosition(int, int) override {}

    int m_nPauses = 0;
    int m_nResumes = 0;
};

// Puts its own box host and interface in place of the global ones for the length of a test.
class ResolutionConfirmBoxTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        m_pPreviousBoxHost = SetMessageBoxHost(&m_boxHost);
        m_pPreviousInterface = SetUserInterface(&m_ui);
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they must be put back before it is
        // destroyed. The session is reset because a test marks a game as running.
        SetUserInterface(m_pPreviousInterface);
        SetMessageBoxHost(m_pPreviousBoxHost);
        GetSession() = SSession();
        CToolkitTest::TearDown();
    }
    // Asks the stack and not the box, so it also serves after the box has closed.
    static bool IsOpen(CMessageBoxDialog* pBox) { return FindDialogOnStack(pBox) >= 0; }
    // One timer message at interface time nTime.
    void Tick(CMessageBoxDialog* pBox, uint32_t nTime)
    {
        // The host's clock and the timer argument get the same time, so it does not matter which
        // one the box reads.
        m_clock.m_nTime = nTime;
        pBox->OnTimer(nTime);
    }

    CTestInterfaceHost m_clock;
    CPauseHost m_boxHost;
    CInGameInterface m_ui;
    IMessageBoxHost* m_pPreviousBoxHost = nullptr;
    IUserInterface* m_pPreviousInterface = nullptr;
};

TEST_F(ResolutionConfirmBoxTest, TheCountdownWaitsThirtyFramesThenRevertsWhenTheSecondsRunOut)
{
    // The times below are worked out for 15 seconds.
    ASSERT_EQ(ResolutionConfirmSeconds(), 15);
    for (const int bGame : {0, 1}) {
        GetSession().m_bGameRunning = bGame;
        m_ui.RequestVideoMode(SVideoModeRequest());
        CApplyChangedResolutionMessageBox* pBox = ShowResolutionConfirmation(800, 600, 1);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->GetDialogType(), DIALOG_TYPE_RESOLUTION_CONFIRM);
        EXPECT_EQ(pBox->GetShownSeconds(), 15);
        // The frames while the mode settles do not count, however long they take.
        for (int i = 0; i < 30; ++i)
            Tick(pBox, 1000 + 30u * uint32_t(i) * 30u);
        EXPECT_EQ(pBox->GetShownSeconds(), 15);
        // The 31st tick starts the countdown at 5000. The settling ticks went up to 27100, so a
        // start taken from one of them would spoil the counts below.
        Tick(pBox, 5000);
        Tick(pBox, 5000 + 30);
        EXPECT_EQ(pBox->GetShownSeconds(), 14);
        // 479 units are 15 whole seconds, so 0 is shown, but the box stays open for that last
        // second.
        Tick(pBox, 5000 + 15 * 30 + 29);
        EXPECT_EQ(pBox->GetShownSeconds(), 0);
        ASSERT_TRUE(IsOpen(pBox));
        EXPECT_EQ(m_ui.GetVideoModeRequest().m_nWidth, 0);

        // 480 units are 16 whole seconds, one more than allowed: the box closes and requests the
        // old mode.
        Tick(pBox, 5000 + 16 * 30);
        EXPECT_FALSE(IsOpen(pBox));
        const SVideoModeRequest request = m_ui.GetVideoModeRequest();
        EXPECT_EQ(request.m_nWidth, 800);
        EXPECT_EQ(request.m_nHeight, 600);
        EXPECT_EQ(request.m_bFullScreen, 1);
        EXPECT_EQ(request.m_bRevert, 1);
        // Outside a game the main screen comes back; in a game, the game.
        EXPECT_EQ(request.m_nMenuDialog, bGame ? 0 : RESOLUTION_REVERT_MENU_DIALOG);
    }
    // One pause and one resume for each of the two rounds.
    EXPECT_EQ(m_boxHost.m_nPauses, 2);
    EXPECT_EQ(m_boxHost.m_nResumes, 2);
}

TEST_F(ResolutionConfirmBoxTest, YesKeepsTheNewModeAndNoAsksForTheOldOneAtOnce)
{
    const struct {
        int nAnswer;
        int nRequestedWidth;
    } CASES[] = {{IDYES, 0}, {IDNO, 640}};
    for (const auto& c : CASES) {
        m_ui.RequestVideoMode(SVideoModeRequest());
        CApplyChangedResolutionMessageBox* pBox = ShowResolutionConfirmation(640, 480, 0);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->WindowProc(DMSG_COMMAND, c.nAnswer, 0), 1);
        EXPECT_FALSE(IsOpen(pBox)) << c.nAnswer;
        EXPECT_EQ(m_ui.GetVideoModeRequest().m_nWidth, c.nRequestedWidth) << c.nAnswer;
    }
    // Both answers give back the pause that their box took.
    EXPECT_EQ(m_boxHost.m_nResumes, 2);
}

TEST_F(ResolutionConfirmBoxTest, WithoutTheSetsDialogTemplateNoBoxCountsDownUnseen)
{
    // Without this template the box cannot be built. The call must then return null and take no
    // pause, since no box would be there to end it.
    SetInterfaceTemplate(0, nullptr);
    EXPECT_EQ(ShowResolutionConfirmation(640, 480, 0), nullptr);
    EXPECT_EQ(InterfaceRoot().arrStack.GetSize(), 0);
    EXPECT_EQ(m_ui.GetVideoModeRequest().m_nWidth, 0) << "the new mode stays";
    EXPECT_EQ(m_boxHost.m_nPauses, 0);
}

} // namespace
