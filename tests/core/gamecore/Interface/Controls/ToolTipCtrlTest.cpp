/*
 * Steps a tool tip's timer one tick at a time with a chosen cursor position, and checks when it
 * appears, where it is placed and what keeps it away. The tip is a member of the fixture and not a
 * child of a dialog, so each test first gives it a size, a hot area and perhaps an owning button
 * through Make.
 */
#include "gamecore/Interface/Controls/ToolTipCtrl.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Controls/Button.h"

#include <gtest/gtest.h>

namespace {

// A tip the way the game tool-tip makes one: created, hidden, its rectangle and hot area set.
class CTestTip : public CSToolTipCtrl {
public:
    // Starts the tip as created but hidden. Only the size of rect matters to the tests, because a
    // tip that shows is placed by the pointer.
    void Make(const SInterfaceRect& rect, const SInterfaceRect& hot, CSDialogItem* pOwner)
    {
        CInterfaceItem::Create(rect, nullptr);
        m_dwState = TIP_CREATED | TIP_HIDDEN;
        m_rcHot = hot;
        m_pOwner = pOwner;
    }
};

class ToolTipCtrlTest : public CControlsTest {
protected:
    // The cursor is set before the timer runs, and each call moves the clock on by one, so two
    // calls at one spot are what a fresh rest needs.
    int Tick(int x, int y)
    {
        m_host.m_nCursorX = x;
        m_host.m_nCursorY = y;
        return m_tip.OnTimer(++m_host.m_nTime);
    }
    CTestTip m_tip;
};

TEST_F(ToolTipCtrlTest, ATipShowsOnceThePointerRestsAndHidesWhenItLeaves)
{
    m_tip.Make({0, 0, 100, 30}, {100, 100, 200, 200}, nullptr);
    Tick(150, 150);
    EXPECT_TRUE(m_tip.IsVisible()) << "resting since 0 shows at the first tick";
    // The tip hangs 24 pixels below the pointer with its left edge on it, so (150, 150) gives a
    // top of 174.
    EXPECT_EQ(m_tip.GetRect(), (SInterfaceRect{150, 174, 250, 204}));
    Tick(160, 150);
    EXPECT_TRUE(m_tip.IsVisible()) << "moving inside the area keeps it";
    Tick(50, 50);
    EXPECT_FALSE(m_tip.IsVisible());
    Tick(150, 150);
    EXPECT_FALSE(m_tip.IsVisible()) << "back in the area, the rest starts again";
    Tick(150, 150);
    EXPECT_TRUE(m_tip.IsVisible());
    // The point lies inside the visible tip, which still reports no hit and so leaves the mouse to
    // what is beneath.
    EXPECT_EQ(m_tip.HitTest(150, 180, 0), 0);
}

TEST_F(ToolTipCtrlTest, NearTheCornerTheTipGoesAboveThePointerAndFlushRight)
{
    m_tip.Make({0, 0, 100, 30}, {0, 0, 1024, 768}, nullptr);
    Tick(1000, 760);
    ASSERT_TRUE(m_tip.IsVisible());
    // Below the pointer the tip would reach 760 + 24 + 30 = 814, past 768, so its bottom moves up
    // to the pointer. Its right edge would be 1100, so it is pushed back to 1024.
    EXPECT_EQ(m_tip.GetRect(), (SInterfaceRect{924, 730, 1024, 760}));
}

TEST_F(ToolTipCtrlTest, ACoveredOrHiddenOwnerKeepsTheTipAway)
{
    CRef<CRecordingDialog> pDialog = OpenDialog({0, 0, 400, 400});
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(u"Hot", WS_POPUP | WS_VISIBLE, 0, {100, 100, 200, 140}, pDialog.Get(), 3, nullptr));
    m_tip.Make({0, 0, 80, 20}, pButton->GetRect(), pButton);
    // Opened after the first dialog, so it lies on top. It covers the button at (120, 120) but not
    // at (180, 130), and two ticks at each point rule out an unfinished rest as the cause.
    CRef<CRecordingDialog> pCover = OpenDialog({90, 90, 150, 150});
    Tick(120, 120);
    Tick(120, 120);
    EXPECT_FALSE(m_tip.IsVisible()) << "another dialog covers the owner there";
    Tick(180, 130);
    Tick(180, 130);
    EXPECT_TRUE(m_tip.IsVisible());
    // Switching the tip off hides it at once, without a timer tick.
    m_tip.EnableToolTip(0);
    EXPECT_FALSE(m_tip.IsVisible());
    Tick(180, 130);
    EXPECT_FALSE(m_tip.IsVisible());
    m_tip.EnableToolTip(1);
    Tick(180, 130);
    EXPECT_FALSE(m_tip.IsVisible()) << "the rest starts again first";
    Tick(180, 130);
    EXPECT_TRUE(m_tip.IsVisible());
    pCover->DestroyWindow();
    pDialog->DestroyWindow();
}

TEST_F(ToolTipCtrlTest, AButtonHiddenAndShownAgainTakesItsTipAwayAndLetsItBack)
{
    CRef<CRecordingDialog> pDialog = OpenDialog({0, 0, 400, 400});
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(u"Hot", WS_POPUP | WS_VISIBLE, 0, {100, 100, 200, 140}, pDialog.Get(), 3, nullptr));
    m_tip.Make({0, 0, 80, 20}, pButton->GetRect(), pButton);
    // Linking the tip to the button is what lets SetStates take it down directly; the check after
    // hiding comes before the next tick.
    pButton->SetToolTip(&m_tip);
    Tick(150, 120);
    ASSERT_TRUE(m_tip.IsVisible());
    pButton->SetStates(0, 1, 0, 0);
    EXPECT_FALSE(m_tip.IsVisible());
    Tick(150, 120);
    EXPECT_FALSE(m_tip.IsVisible());
    pButton->SetStates(1, 1, 0, 0);
    Tick(150, 120);
    Tick(150, 120);
    EXPECT_TRUE(m_tip.IsVisible()) << "after a rest over the button shown again";
    // Unlinked before the dialog and its button are destroyed, as the tip belongs to the fixture
    // and outlives them.
    pButton->SetToolTip(nullptr);
    pDialog->DestroyWindow();
}

} // namespace
