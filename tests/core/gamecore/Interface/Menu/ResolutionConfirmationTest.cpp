// The box after a display-mode change: its countdown (held for the settling frames, then counted on the
// interface clock), the revert request that No and a timeout leave, and Yes that keeps the new mode.
#include "gamecore/Interface/Menu/ResolutionConfirmation.h"

#include "../Controls/ToolkitFixture.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/UserInterface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ResolutionConfirmationTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        AddTemplate(3, TEMPLATE_FIXED_HEIGHT, {Look(0, 8, 20), Look(4, 8, 20), Look(0x10, 8, 20)});
        GetUserInterface().RequestVideoMode({});
    }
    void TearDown() override
    {
        GetUserInterface().RequestVideoMode({});
        CToolkitTest::TearDown();
    }
    static std::string ShownText(CSDialog* pBox)
    {
        auto* pText = dynamic_cast<CSDialogItem*>(pBox->GetDlgItem(ID_MESSAGE_BOX_TEXT));
        return pText ? CSStringA::FromWide(pText->GetControlText().GetText()).GetText() : "(none)";
    }
    // One timer message at the current clock.
    void Tick(CSDialog* pBox) { pBox->WindowProc(DMSG_TIMER, 0, int(m_host.m_nTime)); }
};

} // namespace

TEST_F(ResolutionConfirmationTest, TheCountdownWaitsThirtyFramesThenRevertsAfterItsSeconds)
{
    ASSERT_EQ(GetResolutionConfirmSeconds(), 15);
    m_host.m_nTime = 1000;
    CApplyChangedResolutionMessageBox* pBox = ShowResolutionConfirmation(800, 600, 1);
    ASSERT_NE(pBox, nullptr);
    const DialogRef pHeld = HoldDialog(pBox);
    EXPECT_EQ(pBox->GetDialogType(), 10);
    EXPECT_EQ(pBox->GetShownSeconds(), 15);
    // Without a language the format key is the text; the seconds follow nowhere, but the count is kept.
    EXPECT_EQ(ShownText(pBox), "translateSetResolutionApplyMessageFormat");

    // The settling frames do not count, however much time passes.
    for (int nFrame = 0; nFrame < RESOLUTION_CONFIRM_DELAY_FRAMES; ++nFrame) {
        m_host.m_nTime += 30;
        Tick(pBox);
    }
    EXPECT_EQ(pBox->GetShownSeconds(), 15);
    Tick(pBox); // the countdown starts here
    const uint32_t nStart = m_host.m_nTime;
    m_host.m_nTime = nStart + 5 * 30 + 29;
    Tick(pBox);
    EXPECT_EQ(pBox->GetShownSeconds(), 10);
    m_host.m_nTime = nStart + 15 * 30 + 29; // 15 seconds gone: 0 left, still open
    Tick(pBox);
    EXPECT_EQ(pBox->GetShownSeconds(), 0);
    EXPECT_TRUE(pBox->IsCreated());
    EXPECT_EQ(GetUserInterface().GetVideoModeRequest().m_nWidth, 0);

    m_host.m_nTime = nStart + 16 * 30;
    EXPECT_EQ(pBox->WindowProc(DMSG_TIMER, 0, 0), 1);
    EXPECT_FALSE(pBox->IsCreated());
    const SVideoModeRequest request = GetUserInterface().GetVideoModeRequest();
    EXPECT_EQ(request.m_nWidth, 800);
    EXPECT_EQ(request.m_nHeight, 600);
    EXPECT_EQ(request.m_bFullScreen, 1);
    EXPECT_EQ(request.m_bRevert, 1);
    EXPECT_EQ(request.m_nMenuDialog, MAIN_MENU_SCREEN); // no game: the main screen again
}

TEST_F(ResolutionConfirmationTest, NoAsksForTheOldModeAndYesKeepsTheNewOne)
{
    struct Case {
        int nAnswer;
        int nRequestedWidth;
    } cases[] = {{IDNO, 640}, {IDYES, 0}};
    for (const Case& c : cases) {
        GetUserInterface().RequestVideoMode({});
        CApplyChangedResolutionMessageBox* pBox = ShowResolutionConfirmation(640, 480, 0);
        ASSERT_NE(pBox, nullptr);
        const DialogRef pHeld = HoldDialog(pBox);
        EXPECT_EQ(pBox->WindowProc(DMSG_COMMAND, c.nAnswer, 0), 1);
        EXPECT_FALSE(pBox->IsCreated()) << c.nAnswer;
        EXPECT_EQ(GetUserInterface().GetVideoModeRequest().m_nWidth, c.nRequestedWidth) << c.nAnswer;
    }
}
