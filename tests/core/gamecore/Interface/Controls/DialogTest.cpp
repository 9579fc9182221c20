/*
 * Drives dialogs and push buttons through their own calls and compares the messages a recording
 * dialog logged, the focus and pad selection, and the resulting rectangles. An expected message is
 * a triple: the message, then the control id (0 when no control is involved), then a value such as
 * a packed point. Most tests call the dialog's handlers directly while holding their own
 * reference. The closing tests instead give their reference up and, except for the slide, enter
 * through RouteInterfaceMessage or UpdateInterface, since the lifetime of the dialog during such a
 * call is what they check.
 */
#include "gamecore/Interface/Controls/Dialog.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

namespace {

using SMessage = CRecordingDialog::SMessage;

class DialogTest : public CControlsTest {
protected:
    // A push button at a screen rectangle (absolute placement).
    CSButton* AddButton(CSDialog& dialog, int nId, const SInterfaceRect& rect, uint32_t nStyle = 0)
    {
        // The pointer handed back is borrowed: the caller releases nothing, and a test that
        // removes the button from its dialog takes a reference of its own first.
        auto* pButton = new CSButton;
        EXPECT_TRUE(pButton->Create(CSStringW(u"B"), WS_VISIBLE | WS_POPUP | nStyle, 0, rect, &dialog, nId, nullptr));
        return pButton;
    }
};

TEST_F(DialogTest, DesignRectanglesScaleToTheScreen)
{
    // The factors are the screen over the 1024 by 768 design size: 1280 / 1024 = 1.25 and 720 /
    // 768 = 0.9375.
    SetInterfaceScreenSize(1280, 720, 0);
    SetInterfaceScale(1.25f, 0.9375f);
    EXPECT_EQ(ScaleDesignRect({0, 0, 1024, 768}, DS_SYSMODAL), (SInterfaceRect{0, 0, 1280, 720}));
    EXPECT_EQ(ScaleDesignRect({0, 0, 1024, 768}, 0), (SInterfaceRect{0, 0, 1280, 720}));
    // Each edge is scaled and rounded by itself, not position and size: top 100 * 0.9375 = 93.75
    // gives 94, and bottom 150 * 0.9375 = 140.625 gives 141.
    EXPECT_EQ(ScaleDesignRect({100, 100, 200, 150}, 0), (SInterfaceRect{125, 94, 250, 141}));
    SetInterfaceScale(1.5f, 1.25f);
    // The top is 10 * 1.25 = 12.5 and the bottom 30 * 1.25 = 37.5, so this also pins down that
    // halves go up to 13 and 38.
    EXPECT_EQ(ScaleItemRect({10, 10, 60, 30}), (SInterfaceRect{15, 13, 90, 38}));
    // Halves round away from zero on the negative side too; adding 0.5 and taking the floor would
    // give -2.
    EXPECT_EQ(RoundScaled(-2.5), -3);
    EXPECT_EQ(RoundScaled(2.49), 2);
    EXPECT_TRUE(PtInRectXY(10, 10, {10, 10, 20, 20}));
    // The left and top edges belong to the rectangle, the right and bottom edges do not, so
    // adjoining rectangles never share a point.
    EXPECT_FALSE(PtInRectXY(20, 15, {10, 10, 20, 20}));
    EXPECT_FALSE(PtInRectXY(15, 20, {10, 10, 20, 20}));
}

TEST_F(DialogTest, OpeningAndClosingFollowTheCreateAnswerAndTheCreatedBit)
{
    CRef<CRecordingDialog> pRefused(new CRecordingDialog);
    ASSERT_TRUE(pRefused->Create({0, 0, 100, 100}, DS_ABSALIGN, nullptr));
    // A dialog that already exists refuses a second Create.
    EXPECT_FALSE(pRefused->Create({0, 0, 100, 100}, DS_ABSALIGN, nullptr));
    // Answering 0 to the create message makes OpenDialog fail and keeps the dialog off the stack.
    // The 7 passed to OpenDialog arrives as the value of that message.
    pRefused->m_pfnHandler = [](CRecordingDialog&, int, int, int) { return 0; };
    EXPECT_FALSE(pRefused->OpenDialog(nullptr, 1, 7, 0));
    EXPECT_EQ(FindDialogOnStack(pRefused.Get()), -1);
    EXPECT_EQ(pRefused->Of(DMSG_CREATE), (std::vector<SMessage>{{DMSG_CREATE, 0, 7}}));
    // A refused opening does not undo Create, so the window still has to be destroyed. Only the
    // first DestroyWindow succeeds and sends DMSG_DESTROY; the second finds nothing created and
    // sends nothing.
    EXPECT_TRUE(pRefused->DestroyWindow());
    EXPECT_FALSE(pRefused->IsCreated());
    EXPECT_EQ(pRefused->Of(DMSG_DESTROY).size(), 1u);
    EXPECT_FALSE(pRefused->DestroyWindow());
    EXPECT_EQ(pRefused->Of(DMSG_DESTROY).size(), 1u);

    // The reference held here keeps the object valid after DestroyWindow takes it off the stack,
    // so it can still be looked up.
    CRef<CRecordingDialog> pOpen = OpenDialog();
    EXPECT_NE(FindDialogOnStack(pOpen.Get()), -1);
    EXPECT_EQ(InterfaceRoot().pActive.Get(), pOpen.Get());
    EXPECT_TRUE(pOpen->GetStyle() & DS_OPENED);
    EXPECT_TRUE(pOpen->DestroyWindow());
    EXPECT_EQ(FindDialogOnStack(pOpen.Get()), -1);
}

TEST_F(DialogTest, FullScreenFlagFollowsVisibility)
{
    CRef<CRecordingDialog> pDialog(new CRecordingDialog);
    ASSERT_TRUE(pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pDialog->OpenDialog(nullptr, 0, 0, 1));
    EXPECT_EQ(IsFullScreenDialogOpen(), 1);
    // ShowWindow returns the visibility from before the call, hence 1 when hiding and 0 when
    // showing again.
    EXPECT_EQ(pDialog->ShowWindow(0), 1);
    EXPECT_EQ(IsFullScreenDialogOpen(), 0);
    EXPECT_EQ(pDialog->ShowWindow(1), 0);
    EXPECT_EQ(IsFullScreenDialogOpen(), 1);
    // Destroying the dialog while it is visible must clear the flag as well, without a
    // ShowWindow(0) before it.
    pDialog->DestroyWindow();
    EXPECT_EQ(IsFullScreenDialogOpen(), 0);
}

TEST_F(DialogTest, SlidesFollowTheCurveAndEndOnce)
{
    CRef<CRecordingDialog> pDialog = OpenDialog({0, 0, 100, 100});
    pDialog->StartSlide(1, 0, 0, 100, 0);
    for (int i = 0; i < 9; ++i)
        pDialog->StepSlide(1);
    EXPECT_TRUE(pDialog->Of(DMSG_SLIDE_ENDED).empty());
    // A slide takes ten steps. After nine of them mode 1 has 1 pixel left, where an even speed
    // would have 10: it starts fast and slows toward its target.
    EXPECT_EQ(pDialog->GetRect().left, 99);
    pDialog->StepSlide(1);
    // One step more than the slide needs: it must neither move the dialog past 100 nor send a
    // second end message.
    pDialog->StepSlide(1);
    EXPECT_EQ(pDialog->GetRect().left, 100);
    EXPECT_EQ(pDialog->Of(DMSG_SLIDE_ENDED), (std::vector<SMessage>{{DMSG_SLIDE_ENDED, 0, 1}}));

    pDialog->StartSlide(1, 0, 0, 100, 0);
    int nUpdates = 0;
    // Steps of 3 add up to 3, 6, 9 and 12, so the fourth update passes the tenth step without
    // hitting it exactly. The slide has to end there too, or this loop would not stop.
    while (pDialog->GetStateWord() & DLG_SLIDING) {
        pDialog->StepSlide(3);
        ++nUpdates;
    }
    EXPECT_EQ(nUpdates, 4);

    // Mode 0 runs the curve the other way, from slow to fast: after n steps the dialog is at n *
    // n, for example 49 after 7. StartSlide puts it at the starting point at once, which is why
    // the first value seen is 0 and not the 100 left by the slide before.
    pDialog->StartSlide(0, 0, 0, 100, 0);
    std::vector<int> arrSeen = {pDialog->GetRect().left};
    while (pDialog->GetStateWord() & DLG_SLIDING) {
        pDialog->StepSlide(1);
        arrSeen.push_back(pDialog->GetRect().left);
    }
    EXPECT_EQ(arrSeen, (std::vector<int>{0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100}));
}

TEST_F(DialogTest, MouseRoutingCaptureAndFocusDrops)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSButton* pButton = AddButton(*pDialog, 5, {10, 10, 50, 30});
    // With the capture, a release far away still reaches the button (which then sends nothing).
    EXPECT_EQ(pDialog->OnLButtonDown(20, 20, 1), 1);
    EXPECT_EQ(pDialog->GetFocus(nullptr), pButton);
    m_host.m_nTime = 100;
    EXPECT_EQ(pDialog->OnLButtonUp(900, 700, 0), 1);
    EXPECT_EQ(pDialog->GetFocus(nullptr), nullptr);
    EXPECT_TRUE(pDialog->Of(DMSG_COMMAND).empty());

    // The last argument tells which mouse buttons are still down. It was 0 in the release above,
    // which dropped the focus; with 0x2 the focus stays.
    pButton->TakeFocus(0);
    EXPECT_EQ(pDialog->OnRButtonUp(600, 600, 0x2), 0);
    EXPECT_EQ(pDialog->GetFocus(nullptr), pButton) << "a release with a button still held keeps the focus";
    // A press that hits no control drops the focus and is handed to the procedure with the point
    // packed into the value.
    EXPECT_EQ(pDialog->OnLButtonDown(600, 600, 1), 0);
    EXPECT_EQ(pDialog->GetFocus(nullptr), nullptr);
    EXPECT_EQ(pDialog->Of(IMSG_LBUTTONDOWN).back(), (SMessage{IMSG_LBUTTONDOWN, 0, PackPoint(600, 600)}));
}

TEST_F(DialogTest, KeysGoToTheFocusMnemonicsThenTheProcedure)
{
    CRef<CRecordingDialog> pDialog = OpenDialog({0, 0, 1024, 768}, 0);
    SetActiveDialog(pDialog.Get(), 1);
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(CSStringW(u"&Save"), WS_VISIBLE | WS_POPUP, 0, {10, 10, 50, 30}, pDialog.Get(), 9, nullptr));
    // A key word has the virtual key in its low byte and the typed character in the next one, here
    // 0x53 and 0x73, which makes 0x7353.
    const int nKeyS = 'S' | ('s' << 8);
    // A repeated key fires no mnemonic; unhandled, it deactivates the dialog.
    EXPECT_EQ(pDialog->OnKeyDown(nKeyS, IKEY_REPEAT), 0);
    EXPECT_FALSE(pButton->GetStateWord() & CTRL_PRESSED);
    EXPECT_EQ(InterfaceRoot().pActive.Get(), nullptr);
    // The unhandled repeat was still offered to the dialog's procedure, exactly once.
    EXPECT_EQ(pDialog->Of(IMSG_KEYDOWN).size(), 1u);
    // The mnemonic presses; the key release clicks.
    EXPECT_EQ(pDialog->OnKeyDown(nKeyS, 0), 1);
    EXPECT_TRUE(pButton->GetStateWord() & CTRL_PRESSED);
    EXPECT_EQ(pDialog->OnKeyUp(nKeyS, 0), 1);
    EXPECT_EQ(pDialog->Of(DMSG_COMMAND), (std::vector<SMessage>{{DMSG_COMMAND, 9, 0}}));
    // The focus item keeps its focus when an unhandled key deactivates the dialog.
    pButton->TakeFocus(0);
    pDialog->OnKeyDown('Q' | ('q' << 8) | 0x1000000, 0);
    EXPECT_EQ(pDialog->GetFocus(nullptr), pButton);
}

TEST_F(DialogTest, PadAcceptAndBackPressTheRightButtons)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSButton* pOther = AddButton(*pDialog, 30, {10, 10, 50, 30});
    AddButton(*pDialog, 31, {10, 100, 50, 130}, BS_DEFPUSHBUTTON);
    AddButton(*pDialog, 8, {100, 10, 150, 30});
    CSButton* pTwo = AddButton(*pDialog, 2, {100, 100, 150, 130});
    pDialog->SelectItem(pOther, 0);
    // The selected item takes the accept press itself: the default button is not touched.
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_ACCEPT), 1);
    EXPECT_EQ(pDialog->GetPadItem(), pOther);
    pDialog->OnXPadButtonUp(PAD_ACCEPT);
    EXPECT_EQ(pDialog->Of(DMSG_COMMAND), (std::vector<SMessage>{{DMSG_COMMAND, 30, 0}}));
    // Back prefers id 2 over id 8.
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_BACK), 1);
    EXPECT_EQ(pDialog->GetPadItem(), pTwo);
    EXPECT_EQ(pDialog->Of(DMSG_COMMAND).back(), (SMessage{DMSG_COMMAND, 2, 0}));
}

TEST_F(DialogTest, PadAcceptOnADecliningItemPressesTheDefaultButton)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    // A bare CSDialogItem has no answer of its own to the accept press, so the press ends at the
    // button with BS_DEFPUSHBUTTON, which becomes the pad item and stays pressed because no
    // release follows.
    auto* pSlider = new CSDialogItem;
    pSlider->Create({10, 10, 50, 30}, 40, 0, GetInterfaceTemplate(3), pDialog.Get(), PLACE_ABSOLUTE);
    CSButton* pDefault = AddButton(*pDialog, 31, {10, 100, 50, 130}, BS_DEFPUSHBUTTON);
    EXPECT_EQ(pDialog->FindInitialPadItem(1), pDefault);
    pDialog->OnXPadButtonDown(PAD_ACCEPT);
    EXPECT_EQ(pDialog->GetPadItem(), pDefault);
    EXPECT_TRUE(pDefault->GetStateWord() & CTRL_PRESSED);
}

TEST_F(DialogTest, InitialPadItemHasTheSmallestKey)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSButton* pFirst = AddButton(*pDialog, 1, {100, 50, 150, 70});
    AddButton(*pDialog, 2, {10, 60, 50, 80});
    // The top edge outweighs the left one: 50 beats 60 although this button lies further right, at
    // 100 against 10.
    EXPECT_EQ(pDialog->FindInitialPadItem(0), pFirst);
    // Same rectangle, so the same key: the later item must not displace the one found first.
    CSButton* pSame = AddButton(*pDialog, 3, {100, 50, 150, 70});
    EXPECT_NE(pDialog->FindInitialPadItem(0), pSame);
}

// Answers 1 to the question that makes up and down wrap around at the ends and left and right do
// nothing.
class CVerticalMenu : public CRecordingDialog {
public:
    int IsVerticalMenu() override { return 1; }
};

TEST_F(DialogTest, VerticalMenusWrapAndIgnoreLeftAndRight)
{
    CRef<CVerticalMenu> pMenu(new CVerticalMenu);
    ASSERT_TRUE(pMenu->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pMenu->OpenDialog(nullptr, 1, 0, 0));
    CSButton* pTop = AddButton(*pMenu, 1, {100, 100, 300, 130});
    AddButton(*pMenu, 2, {100, 150, 300, 180});
    CSButton* pBottom = AddButton(*pMenu, 3, {100, 200, 300, 230});
    pMenu->SelectItem(pTop, 0);
    // Up from the first entry goes round to the last one, and down from there returns to the
    // first.
    pMenu->OnXPadButtonDown(PAD_UP);
    EXPECT_EQ(pMenu->GetPadItem(), pBottom);
    pMenu->OnXPadButtonDown(PAD_DOWN);
    EXPECT_EQ(pMenu->GetPadItem(), pTop);
    EXPECT_EQ(pMenu->HandleXPadNavigation(PAD_LEFT), 0);
    EXPECT_EQ(pMenu->GetPadItem(), pTop);
}

TEST_F(DialogTest, AngleScoringRejectsCandidatesOutsideThePushedDirection)
{
    // Directions are given in 256ths of a turn, with 64 for right and 128 for down.
    const SInterfaceRect from{100, 100, 200, 140};
    int nScore = 0;
    // Straight right of the item: accepted; far above-right beyond 16/256 of a turn: rejected.
    EXPECT_EQ(ScorePadTargetByAngle(from, {300, 100, 400, 140}, 64, nScore), 1);
    // Kept aside because the calls below write to nScore again.
    const int nRight = nScore;
    // From centre to centre this target lies 85 to the right and 110 up, about 52 degrees off,
    // while 16/256 of a turn is 22.5 degrees.
    EXPECT_EQ(ScorePadTargetByAngle(from, {210, 0, 260, 20}, 64, nScore), 0);
    // Nearer but a little off is still ranked by distance and deviation.
    EXPECT_EQ(ScorePadTargetByAngle(from, {250, 100, 300, 140}, 64, nScore), 1);
    // A lower score is better: this target begins 50 pixels from the item, the first one 100.
    EXPECT_LT(nScore, nRight);
    // Row scoring: down rejects what lies above.
    EXPECT_EQ(ScorePadTargetByRow(from, {100, 0, 200, 40}, 128, nScore), 0);
    EXPECT_EQ(ScorePadTargetByRow(from, {100, 200, 200, 240}, 128, nScore), 1);
}

TEST_F(DialogTest, RemovingTheFocusItemSendsNoFocusNotification)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSButton* pButton = AddButton(*pDialog, 1, {10, 10, 50, 30});
    // RemoveItem makes the dialog let go of the button, so the test holds a reference to keep it
    // valid across the call.
    CRef<CSButton> pHeld;
    pHeld.Share(pButton);
    pButton->TakeFocus(0);
    pDialog->SelectItem(pButton, 0);
    // Removal has to clear both the focus and the pad selection, or the dialog would go on naming
    // an item it no longer contains.
    EXPECT_TRUE(pDialog->RemoveItem(pButton));
    EXPECT_EQ(pDialog->GetFocus(nullptr), nullptr);
    EXPECT_EQ(pDialog->GetPadItem(), nullptr);
    EXPECT_EQ(pDialog->GetItemCount(), 0);
}

// Dialogs that close themselves inside their own handlers: only the stack holds them, so the close
// releases the last reference; the dialog must not be deleted while its handler still runs.
class DialogClosingTest : public DialogTest {
protected:
    // Opens a dialog that the stack alone holds; its procedure closes it on nMessage.
    CRecordingDialog* OpenSelfClosing(int nMessage)
    {
        auto* pDialog = new CRecordingDialog;
        // The dialog reports its own deletion through this flag, since it cannot be asked once it
        // is gone.
        pDialog->m_pbDeleted = &m_bDeleted;
        pDialog->m_pfnHandler = [this, nMessage](CRecordingDialog& dialog, int nGot, int, int) {
            // The create message must be accepted, or OpenDialog would fail as it does for a
            // refused dialog.
            if (nGot == DMSG_CREATE)
                return 1;
            if (nGot == nMessage) {
                dialog.DestroyWindow();
                // Still alive here: the code that called the procedure holds a reference.
                m_bAliveAfterClose = !m_bDeleted;
            }
            return 1;
        };
        EXPECT_TRUE(pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        EXPECT_TRUE(pDialog->OpenDialog(nullptr, 1, 0, 0));
        // Gives up the creation reference only now that the stack holds one; before OpenDialog
        // this would delete the dialog. The returned pointer is valid until the dialog closes
        // itself.
        pDialog->Release();
        return pDialog;
    }
    void ExpectClosedSafely()
    {
        // The first flag starts false, so it also fails when the handler never ran. The second
        // catches the opposite mistake, a reference that is never released.
        EXPECT_TRUE(m_bAliveAfterClose);
        EXPECT_TRUE(m_bDeleted);
        EXPECT_TRUE(InterfaceRoot().arrStack.IsEmpty());
    }

    bool m_bDeleted = false;
    bool m_bAliveAfterClose = false;
};

TEST_F(DialogClosingTest, ButtonCommandClosesTheDialog)
{
    // The press only arms the button; the command comes from inside its handling of the release,
    // so both the button's and the dialog's code are still running when the dialog closes.
    CRecordingDialog* pDialog = OpenSelfClosing(DMSG_COMMAND);
    AddButton(*pDialog, 5, {10, 10, 50, 30});
    const int32_t down[2] = {20, 20};
    RouteInterfaceMessage(down, IMSG_LBUTTONDOWN, 1);
    RouteInterfaceMessage(down, IMSG_LBUTTONUP, 0);
    ExpectClosedSafely();
}

TEST_F(DialogClosingTest, KeyClosesTheDialog)
{
    OpenSelfClosing(IMSG_KEYDOWN);
    const int32_t key[2] = {0x10, 'Q'};
    RouteInterfaceMessage(key, IMSG_KEYDOWN, 0);
    ExpectClosedSafely();
}

TEST_F(DialogClosingTest, PadBackClosesTheDialog)
{
    CRecordingDialog* pDialog = OpenSelfClosing(DMSG_COMMAND);
    // Back presses the button with id 2 and sends its command at once, so one routed pad press is
    // enough to close the dialog.
    AddButton(*pDialog, 2, {10, 10, 50, 30});
    const int32_t code[1] = {PAD_BACK};
    RouteInterfaceMessage(code, IMSG_PAD_DOWN, 0);
    ExpectClosedSafely();
}

TEST_F(DialogClosingTest, TimerAndSlideEndCloseTheDialog)
{
    OpenSelfClosing(DMSG_TIMER);
    // A single update sends DMSG_TIMER to the open dialog.
    UpdateInterface();
    ExpectClosedSafely();

    // Both flags are still true from the first half and would let the second pass without closing
    // anything.
    m_bDeleted = m_bAliveAfterClose = false;
    CRecordingDialog* pDialog = OpenSelfClosing(DMSG_SLIDE_ENDED);
    // A slide over no distance still runs to its end and sends DMSG_SLIDE_ENDED, here within one
    // PlayEffect call.
    pDialog->StartSlide(1, 0, 0, 0, 0);
    pDialog->PlayEffect(20);
    ExpectClosedSafely();
}

TEST_F(DialogClosingTest, MouseClickClosesTheDialogThroughTheProcedure)
{
    OpenSelfClosing(IMSG_LBUTTONDOWN);
    // No control lies at this point, so the press goes to the dialog's procedure.
    const int32_t down[2] = {500, 500};
    RouteInterfaceMessage(down, IMSG_LBUTTONDOWN, 1);
    ExpectClosedSafely();
}

} // namespace
