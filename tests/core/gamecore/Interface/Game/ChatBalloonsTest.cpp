/*
 * Checks the chat balloons from the arrival of a line to the end of its lifetime, first as plain
 * list entries and then with the panels that show them. FindChatUser adds a speaker's line or
 * renews it, SetChatBalloonPosition places it for the coming frame, and UpdateChatBalloons shows
 * the placed ones, takes the placement back and drops those that are too old. The list and its
 * variables are shared by the whole program, so both fixtures clear the list before and after a
 * test. Time comes from a fake clock that the tests advance by hand.
 */
#include "gamecore/Interface/Game/ChatBalloons.h"

#include "../Widgets/WidgetsFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/HostClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

class ChatBalloonsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearChatBalloons(); }
    void TearDown() override
    {
        ClearChatBalloons();
        // One test raises the lifetime, and without this reset the later tests would run with its
        // value.
        ChatBalloonVars() = SChatBalloonVars();
    }
    static CSStringW W(const char* szText) { return CSStringW::FromAnsi(szText); }

    CFakeClock m_clock;
    // Declared after the clock it refers to, so it is built after that clock and destroyed before
    // it.
    CScopedHostClock m_scopedClock{m_clock};
};

TEST_F(ChatBalloonsTest, ALineRefreshesItsSpeakersBalloonAndAnotherSpeakerGetsItsOwn)
{
    FindChatUser(1, W("Ann"), W("hello"));
    SetChatBalloonPosition(1, CSStringW(), 100, 40, 50);
    // The time between the two lines lets the check of the time stamp tell a renewed stamp from
    // the first one.
    m_clock.AdvanceMs(1000);
    FindChatUser(1, W("Ann"), W("again"));
    // The name is the same but the id differs, and that is enough to make a second balloon.
    FindChatUser(2, W("Ann"), W("other"));
    const std::vector<CUserChatTooltipInfo>& arrBalloons = GetChatBalloons();
    ASSERT_EQ(arrBalloons.size(), 2u);
    EXPECT_EQ(arrBalloons[0].m_strText, W("again"));
    // The new line waits to be placed again and is stamped when it came.
    EXPECT_EQ(arrBalloons[0].m_bShown, 0);
    EXPECT_EQ(arrBalloons[0].m_nTimeStamp, m_clock.ReadTickCount());
    EXPECT_EQ(arrBalloons[1].m_nSpeakerId, 2);
}

TEST_F(ChatBalloonsTest, PlacementKeepsTheRangeAndMatchesByIdOrByName)
{
    FindChatUser(3, W("Bob"), W("hi"));
    FindChatUser(-1, W("Cid"), W("yo"));
    // The range includes its end: 2561 leaves the balloon unplaced, while 2560 below places it.
    SetChatBalloonPosition(3, CSStringW(), 2561, 10, 20);  // beyond the range
    EXPECT_EQ(GetChatBalloons()[0].m_bShown, 0);
    SetChatBalloonPosition(3, CSStringW(), 2560, 10, 20);
    // A speaker with the id -1 is found by name, whereas the calls with a real id pass an empty
    // name.
    SetChatBalloonPosition(-1, W("Cid"), 0, 30, 40);
    EXPECT_EQ(GetChatBalloons()[0].m_bShown, 1);
    EXPECT_EQ(GetChatBalloons()[0].m_nX, 10);
    EXPECT_EQ(GetChatBalloons()[1].m_nY, 40);
    // A placement holds for one update only, so a speaker has to be placed again for every frame
    // in which the balloon should show.
    UpdateChatBalloons();
    EXPECT_EQ(GetChatBalloons()[0].m_bShown, 0);
}

TEST_F(ChatBalloonsTest, BalloonsOlderThanTheLifetimeGoAcrossTheTickCountWrap)
{
    m_clock.JumpTickCount(-2000);  // the tick count wraps before the lifetime ends
    // This line is stamped before the wrap and the next one after it, so ages come out right only
    // as a wrapping difference of tick counts. At the first update the lines are 3000 + 2001 =
    // 5001 ms and 2001 ms old, and only the older one goes.
    FindChatUser(1, W("Ann"), W("first"));
    m_clock.AdvanceMs(3000);
    FindChatUser(2, W("Bob"), W("second"));
    m_clock.AdvanceMs(2001);
    UpdateChatBalloons();
    ASSERT_EQ(GetChatBalloons().size(), 1u);
    EXPECT_EQ(GetChatBalloons()[0].m_nSpeakerId, 2);
    // The remaining line is 2001 + 4000 = 6001 ms old at the next update. That is more than the
    // age at which the first one went, so it stays only because the new lifetime is read at each
    // update.
    ChatBalloonVars().ChatTooltipLifetime = 10000;
    m_clock.AdvanceMs(4000);
    UpdateChatBalloons();
    EXPECT_EQ(GetChatBalloons().size(), 1u);
}

} // namespace

TEST_F(ChatBalloonsTest, ALinesTagsAreKeptEscapedSoTheyShowAsTyped)
{
    FindChatUser(1, W("Ann"), W("<tex Pic>&1"));
    ASSERT_EQ(GetChatBalloons().size(), 1u);
    // Each "<" turns into "<<>" and each "&" into "&&", while the typed ">" stays as it is.
    EXPECT_EQ(GetChatBalloons()[0].m_strText, W("<<>tex Pic>&&1"));
}

namespace {

// Balloons over an interface that has the tool-tip balloon templates and a chat balloon format.
class ChatBalloonPanelsTest : public CWidgetsTest {
protected:
    void SetUp() override
    {
        CWidgetsTest::SetUp();
        for (int i = 0; i < 4; ++i)
            AddTemplate(TEMPLATE_TIP_BALLOON + i, 0, {Look(0, 8, 8)});
        m_pfnTranslate = TranslateHook;
        // Only the balloon format gets a text of its own, and any other key is its own
        // translation. The brackets show that a panel's text went through the format.
        TranslateHook = [](CSStringW& strText, const char* szKey) {
            strText = std::strcmp(szKey, "translateZNChatTooltipFormat") == 0 ? CSStringW(u"[%s]")
                                                                                : CSStringW::FromAnsi(szKey);
            return 1;
        };
        ClearChatBalloons();
    }
    void TearDown() override
    {
        // The balloons hold panels that belong to this interface, so they are cleared before the
        // base class takes the interface down.
        ClearChatBalloons();
        TranslateHook = m_pfnTranslate;
        CWidgetsTest::TearDown();
    }
    static CSStringW W(const char* szText) { return CSStringW::FromAnsi(szText); }
    // The index is the place in the list, which shifts when an older balloon goes. The pointer is
    // borrowed from the balloon, so a test that looks at a panel after the balloon let go of it
    // must share it first.
    static CToolTipCtrlEx* Panel(size_t nBalloon) { return GetChatBalloons()[nBalloon].m_pPanel.Get(); }
    static std::u16string TextOf(CToolTipCtrlEx& panel) { return std::u16string(panel.GetText().GetText()); }

    TranslateFn m_pfnTranslate = nullptr;
};

TEST_F(ChatBalloonPanelsTest, APlacedBalloonShowsItsLineCentredAboveItsPlaceUntilItsLifetimeEnds)
{
    FindChatUser(1, W("Ann"), W("hello"));
    SetChatBalloonPosition(1, CSStringW(), 100, 500, 300);
    UpdateChatBalloons();
    CRef<CToolTipCtrlEx> pFirst;
    pFirst.Share(Panel(0));
    ASSERT_TRUE(pFirst);
    EXPECT_TRUE(pFirst->IsVisible());
    EXPECT_NE(TextOf(*pFirst).find(u"[hello]"), std::u16string::npos);
    const SInterfaceRect& rect = pFirst->GetRect();
    // Left plus right is twice the centre, so a balloon placed at 500 gives 1000. An odd width can
    // put it off by one.
    EXPECT_LE(std::abs(rect.left + rect.right - 1000), 1);
    EXPECT_EQ(rect.bottom, 300);
    // The pointer resting elsewhere does not close it.
    m_host.m_nCursorX = m_host.m_nCursorY = 5;
    pFirst->OnTimer(1000);
    EXPECT_TRUE(pFirst->IsVisible());

    // A frame that does not place it hides it; the next that does shows it at its new place.
    UpdateChatBalloons();
    EXPECT_FALSE(pFirst->IsVisible());
    SetChatBalloonPosition(1, CSStringW(), 100, 200, 400);
    UpdateChatBalloons();
    EXPECT_TRUE(pFirst->IsVisible());
    EXPECT_EQ(pFirst->GetRect().bottom, 400);

    // A new line closes the old panel; the next show makes one with the new text.
    FindChatUser(1, W("Ann"), W("again"));
    // A negative place means that the dialog is no longer on the stack.
    EXPECT_LT(FindDialogOnStack(pFirst.Get()), 0);
    EXPECT_FALSE(GetChatBalloons()[0].m_pPanel);
    SetChatBalloonPosition(1, CSStringW(), 100, 200, 400);
    UpdateChatBalloons();
    ASSERT_TRUE(Panel(0));
    EXPECT_NE(TextOf(*Panel(0)).find(u"[again]"), std::u16string::npos);

    CRef<CToolTipCtrlEx> pSecond;
    pSecond.Share(Panel(0));
    m_clock.AdvanceMs(5001);
    UpdateChatBalloons();
    EXPECT_TRUE(GetChatBalloons().empty());
    EXPECT_LT(FindDialogOnStack(pSecond.Get()), 0);
}

TEST_F(ChatBalloonPanelsTest, NewerBalloonsCoverOlderOnesAndPanelsComeBackAfterTheDialogsClose)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    FindChatUser(1, W("Ann"), W("first"));
    m_clock.AdvanceMs(1000);
    FindChatUser(2, W("Bob"), W("second"));
    // The newer balloon is placed first, so the order on the stack below can only come from the
    // age of the lines and not from the order of placing.
    SetChatBalloonPosition(2, CSStringW(), 0, 300, 300);
    SetChatBalloonPosition(1, CSStringW(), 0, 600, 300);
    UpdateChatBalloons();
    ASSERT_TRUE(Panel(0) && Panel(1));
    // The oldest goes to the back, below the open dialog; the newer one directly above it.
    EXPECT_EQ(FindDialogOnStack(Panel(0)), 0);
    EXPECT_EQ(FindDialogOnStack(Panel(1)), 1);
    EXPECT_EQ(FindDialogOnStack(pDialog.Get()), 2);

    // Closing every dialog (an interface set unloaded) takes the panels; the next show makes new ones.
    CloseAllDialogs(1);
    SetChatBalloonPosition(1, CSStringW(), 0, 600, 300);
    UpdateChatBalloons();
    ASSERT_TRUE(Panel(0));
    EXPECT_TRUE(Panel(0)->IsCreated());
    EXPECT_TRUE(Panel(0)->IsVisible());
    EXPECT_GE(FindDialogOnStack(Panel(0)), 0);
    // This balloon was not placed for the frame, so it gets no new panel, and the closed one is
    // not kept either.
    EXPECT_FALSE(Panel(1));

    CRef<CToolTipCtrlEx> pPanel;
    pPanel.Share(Panel(0));
    ClearChatBalloons();
    EXPECT_LT(FindDialogOnStack(pPanel.Get()), 0);
}

} // namespace
