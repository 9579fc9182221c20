/*
 * Drives list boxes by direct calls, by the dialog's mouse and key handlers and by messages routed
 * from the root. The results are read from the lines, the selection, the top line and the messages
 * the recording dialog collected. Fixed line and list heights let the expected positions be worked
 * out by hand. The dialog is opened first in each test, because the lists are created as its
 * children.
 */
#include "gamecore/Interface/Controls/ListBox.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include <gtest/gtest.h>

namespace {

using SMessage = CRecordingDialog::SMessage;

// Lines are 15 pixels high; a list 112 high shows 7 full lines and part of an eighth.
constexpr int LINE = 15;
// Seven lines take 7 * 15 = 105 of the 112 pixels, so 7 pixels remain for the eighth. Most
// expected values below rest on this.
class ListBoxTest : public CControlsTest {
protected:
    // Every list gets the id 8, which is the sender the recorded messages are compared with. Tests
    // with two lists in one dialog set them apart by position or use direct calls.
    CSListBox* MakeList(CSDialog& dialog, uint32_t nStyle = 0, const SInterfaceRect& rect = {0, 0, 200, 112})
    {
        auto* pList = new CSListBox;
        EXPECT_TRUE(pList->Create(WS_VISIBLE | WS_POPUP | nStyle, rect, &dialog, 8, nullptr));
        return pList;
    }
    // Appends at the current count, so it can be called again to add lines. The numbering starts
    // at 0 each time, which means texts can repeat.
    static void Fill(CSListBox& list, int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            list.InsertLine(list.GetCount(), CSStringW::FromAnsi(("line " + std::to_string(i)).c_str()));
    }
    // Puts a comma after each line, the last one included, so an empty line would still show up in
    // the comparison.
    std::u16string Texts(const CSListBox& list)
    {
        std::u16string out;
        for (int i = 0; i < list.GetCount(); ++i)
            out += std::u16string(list.GetLineText(i).GetText()) + u",";
        return out;
    }
};

TEST_F(ListBoxTest, InsertingValidatesTheIndexAndKeepsSortedOrder)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pList = MakeList(*pDialog);
    EXPECT_EQ(pList->InsertLine(0, CSStringW(u"x")), 0);
    // An index equal to the count appends. Beyond that, or below zero, the call returns -1 and the
    // count stays at 2.
    EXPECT_EQ(pList->InsertLine(1, CSStringW(u"y")), 1);
    EXPECT_EQ(pList->InsertLine(3, CSStringW(u"z")), -1);
    EXPECT_EQ(pList->InsertLine(-1, CSStringW(u"z")), -1);
    EXPECT_EQ(pList->GetCount(), 2);
    // The search ignores case: "Y" finds "y" at 1.
    EXPECT_EQ(pList->FindString(CSStringW(u"Y")), 1);

    // In a sorted list the text decides the place and the return value tells it. The index 0
    // passed each time does not: the second "b" goes behind the first, to 2.
    CSListBox* pSorted = MakeList(*pDialog, 0x2);
    EXPECT_EQ(pSorted->InsertLine(0, CSStringW(u"b")), 0);
    EXPECT_EQ(pSorted->InsertLine(0, CSStringW(u"a")), 0);
    EXPECT_EQ(pSorted->InsertLine(0, CSStringW(u"b")), 2);
    EXPECT_EQ(Texts(*pSorted), u"a,b,b,");
}

TEST_F(ListBoxTest, BarsFollowTheContent)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pList = MakeList(*pDialog);
    Fill(*pList, 7);
    EXPECT_EQ(pList->GetVBar(), nullptr) << "seven lines fit";
    // The eighth line no longer fits whole, so the bar appears and the client gives up the bar's
    // width.
    Fill(*pList, 1);
    ASSERT_NE(pList->GetVBar(), nullptr);
    EXPECT_EQ(pList->GetClientRect().right, pList->GetVBar()->GetRect().left);
    // The partly visible line has an item too: seven full ones and one cut off.
    EXPECT_EQ(pList->GetLineItemCount(), 8);
    EXPECT_EQ(pList->GetLineItem(0)->GetRect().right, pList->GetVBar()->GetRect().left);
    // A line wider than the client adds the horizontal bar, shortens the vertical one, adds the corner.
    pList->InsertLine(pList->GetCount(), CSStringW(std::u16string(30, u'w').c_str()));
    ASSERT_NE(pList->GetHBar(), nullptr);
    EXPECT_NE(pList->GetCornerBox(), nullptr);
    EXPECT_EQ(pList->GetVBar()->GetRect().bottom, pList->GetHBar()->GetRect().top);
    // The wide line was the sole reason for the horizontal bar. Without it the bar and the corner
    // go, and the vertical bar stays because eight lines are left.
    pList->DeleteLine(pList->GetCount() - 1);
    EXPECT_EQ(pList->GetHBar(), nullptr);
    EXPECT_EQ(pList->GetCornerBox(), nullptr);
    EXPECT_EQ(pList->GetVBar()->GetRect().bottom, pList->GetClientRect().bottom);
    pList->ResetContent();
    EXPECT_EQ(pList->GetVBar(), nullptr);

    // With WS_VSCROLL the bar is permanent: it is there before any line is added, and an emptied
    // list disables it instead of removing it.
    CSListBox* pAlways = MakeList(*pDialog, WS_VSCROLL, {300, 0, 500, 112});
    ASSERT_NE(pAlways->GetVBar(), nullptr);
    Fill(*pAlways, 20);
    pAlways->ResetContent();
    ASSERT_NE(pAlways->GetVBar(), nullptr);
    EXPECT_TRUE(pAlways->GetVBar()->GetStateWord() & CTRL_DISABLED);
}

TEST_F(ListBoxTest, ScrollingKeepsTheTopLineInRange)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pList = MakeList(*pDialog);
    Fill(*pList, 20);
    EXPECT_FALSE(pList->IsLineVisible(7)) << "the eighth line is only partly inside";
    pList->EnsureVisible(7);
    EXPECT_EQ(pList->GetTopLine(), 1);
    EXPECT_TRUE(pList->IsLineVisible(7));
    // Forty wheel steps are more than twenty lines can use, so this runs into the end of the range
    // and the loop below into its start.
    for (int i = 0; i < 40; ++i)
        pList->OnMouseWheel(0, 0, -120, 0);
    EXPECT_LE(pList->GetTopLine(), 20 - pList->GetLineItemCount());
    EXPECT_EQ(pList->GetVBar()->GetValue(), pList->GetTopLine());
    for (int i = 0; i < 40; ++i)
        pList->OnMouseWheel(0, 0, 120, 0);
    EXPECT_EQ(pList->GetTopLine(), 0);
    EXPECT_FALSE(pDialog->Of(DMSG_BAR_FINAL).empty());
    // Inserting before the top line keeps the same lines on screen.
    pList->OnVScroll(5, 1);
    // The text is copied before the insertion. One line added above moves the top from 5 to 6, and
    // the first visible text must stay the same.
    const CSStringW strTop = pList->GetLineItem(0)->GetText();
    pList->InsertLine(0, CSStringW(u"new"));
    EXPECT_EQ(pList->GetTopLine(), 6);
    EXPECT_EQ(std::u16string(pList->GetLineItem(0)->GetText().GetText()), std::u16string(strTop.GetText()));
}

TEST_F(ListBoxTest, SelectionByClickKeysAndDeletion)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pList = MakeList(*pDialog);
    Fill(*pList, 5);
    pDialog->OnLButtonDown(10, LINE * 2 + 3, 1);
    pDialog->OnLButtonUp(10, LINE * 2 + 3, 0);
    EXPECT_EQ(pList->GetCurSel(), 2);
    // Clicking the line that is already selected reports it again, so two equal messages are
    // expected.
    pDialog->OnLButtonDown(10, LINE * 2 + 3, 1);
    EXPECT_EQ(pDialog->Of(DMSG_LIST_SELECT), (std::vector<SMessage>{{DMSG_LIST_SELECT, 8, 2}, {DMSG_LIST_SELECT, 8, 2}}));
    EXPECT_EQ(pList->GetLineItem(2)->GetLookState() & CSListBoxLine::NOT_SELECTED, 0);
    pDialog->OnLButtonUp(10, LINE * 2 + 3, 0);
    EXPECT_EQ(pDialog->GetFocus(nullptr), pList);
    // The click gave the list the focus, so a key sent to the dialog reaches it and moves the
    // selection from 2 to 3.
    pDialog->OnKeyDown(VK_DOWN, 0);
    EXPECT_EQ(pList->GetCurSel(), 3);
    // Removing a line above shifts the selected index from 3 to 2 so that it keeps naming the same
    // line. Removing the selected line itself leaves no selection.
    pList->DeleteLine(0);
    EXPECT_EQ(pList->GetCurSel(), 2);
    pList->DeleteLine(2);
    EXPECT_EQ(pList->GetCurSel(), -1);
    EXPECT_EQ(pList->SetSel(0, 1), -1) << "single mode has no line flags";
}

TEST_F(ListBoxTest, ExtendedAndMultipleSelection)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pExtended = MakeList(*pDialog, 0x800);
    Fill(*pExtended, 6);
    pExtended->OnLButtonDown(10, 3, 0);
    // Shift extends the selection from the line of the plain click, 0, to the line at 48 pixels,
    // 3. No single current line exists in this mode, hence -1 below.
    pExtended->OnLButtonDown(10, LINE * 3 + 3, KEYS_SHIFT);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pExtended->GetSel(i), i <= 3 ? 1 : 0) << i;
    EXPECT_EQ(pExtended->GetCurSel(), -1);

    CSListBox* pMultiple = MakeList(*pDialog, 0x8, {300, 0, 500, 112});
    Fill(*pMultiple, 20);
    // The index -1 addresses all lines at once, those below the visible part included. Setting one
    // current line is refused in this mode.
    EXPECT_EQ(pMultiple->SetSel(-1, 1), 1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pMultiple->GetSel(i), 1);
    EXPECT_EQ(pMultiple->GetLineItem(3)->GetLookState() & CSListBoxLine::NOT_SELECTED, 0);
    EXPECT_EQ(pMultiple->SetCurSel(1, 0), -1);
}

TEST_F(ListBoxTest, RightDragScrollsAndShortPressesReport)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pList = MakeList(*pDialog);
    Fill(*pList, 20);
    pDialog->OnRButtonDown(50, 50, 0x2);
    pDialog->OnMouseMove(50, 50, 0x2);
    // Two pixels are too few for a drag, so the release still counts as a short press and reaches
    // the dialog.
    pDialog->OnMouseMove(50, 52, 0x2);
    pDialog->OnRButtonUp(50, 52, 0);
    EXPECT_EQ(pDialog->Of(IMSG_RBUTTONUP).size(), 1u);
    pDialog->OnRButtonDown(50, 50, 0x2);
    pDialog->OnMouseMove(50, 50, 0x2);
    // Ten pixels up make it a drag: the move returns 2 and the top line goes from 0 to 1.
    EXPECT_EQ(pDialog->OnMouseMove(50, 40, 0x2), 2);
    EXPECT_EQ(pList->GetTopLine(), 1);
    pDialog->OnRButtonUp(50, 40, 0);
    EXPECT_EQ(pDialog->Of(IMSG_RBUTTONUP).size(), 1u) << "a drag's release sends nothing";
}

TEST_F(ListBoxTest, ADragPutsThePointerBackOnThePressPointAfterEveryMove)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pList = MakeList(*pDialog);
    Fill(*pList, 20);
    const int32_t arrAt[2] = {50, 50};
    RouteInterfaceMessage(arrAt, IMSG_RBUTTONDOWN, 0x2);
    RouteMouseMove(50, 50, 0x2);
    // As the host's pointer returns to 50,50, each move to y = 40 is again ten pixels up and
    // scrolls one more line. Otherwise the pointer would soon reach the edge of the screen.
    for (int nStep = 1; nStep <= 3; ++nStep) {
        EXPECT_EQ(RouteMouseMove(50, 40, 0x2), 2);
        EXPECT_EQ(m_host.m_nCursorX, 50);
        EXPECT_EQ(m_host.m_nCursorY, 50);
        EXPECT_EQ(pList->GetTopLine(), nStep) << "a line for every move above the press point";
    }
    RouteInterfaceMessage(arrAt, IMSG_RBUTTONUP, 0);
}

TEST_F(ListBoxTest, PadMovesTheSelection)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSListBox* pList = MakeList(*pDialog);
    EXPECT_EQ(pList->OnXPadButtonDown(PAD_LIST_DOWN), 1) << "an empty list takes the code";
    Fill(*pList, 3);
    // Without a selection, up starts at the last line, 2. Down from there stays put; it does not
    // wrap around.
    pList->OnXPadButtonDown(PAD_LIST_UP);
    EXPECT_EQ(pList->GetCurSel(), 2);
    pList->OnXPadButtonDown(PAD_LIST_DOWN);
    EXPECT_EQ(pList->GetCurSel(), 2);
    pList->OnXPadButtonDown(PAD_LIST_UP);
    EXPECT_EQ(pDialog->Of(DMSG_LIST_SELECT).back().nLParam, 1);
    // A code the list has no use for returns 0, so the caller can tell it was not taken.
    EXPECT_EQ(pList->OnXPadButtonDown(PAD_ACCEPT), 0);
}

} // namespace
