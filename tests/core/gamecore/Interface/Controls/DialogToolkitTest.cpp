/*
 * Runs hovering, closing, the layout tool, the hint panel and pad selection with the dialog
 * toolkit installed as the interface's dialog handler. The fixture installs it before each test
 * and puts the former handler back afterwards. What happened is read from the controls' state
 * words, from the debug lines the host keeps by row number, and from a sound recorder.
 */
#include "gamecore/Interface/Controls/DialogToolkit.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

namespace {

class DialogToolkitTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        // Installing returns the handler that was in place, which TearDown needs to restore it.
        m_pPrevious = InstallDialogToolkit();
    }
    void TearDown() override
    {
        // The base class cleans up while the toolkit is still installed, so anything it closes can
        // still be reached through it; only then does the former handler return.
        CControlsTest::TearDown();
        SetInterfaceDialogs(m_pPrevious);
    }
    IInterfaceDialogs* m_pPrevious = nullptr;
};

TEST_F(DialogToolkitTest, TheRootClosesDialogsAndHoversControlsThroughTheToolkit)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(CSStringW(u"x"), WS_VISIBLE | WS_POPUP, 0, {10, 10, 60, 40}, pDialog.Get(), 3, nullptr));
    EXPECT_EQ(GetItemStateWord(*pDialog), pDialog->GetStateWord());
    // Just the kind bits are compared, because others in the same word, such as CTRL_HOVER below,
    // change with use.
    EXPECT_EQ(GetItemStateWord(*pButton) & BUTTON_KIND_MASK, BUTTON_PUSH);
    UpdateHoverItem(20, 20);
    EXPECT_TRUE(pButton->GetStateWord() & CTRL_HOVER);
    UpdateHoverItem(500, 500);
    EXPECT_FALSE(pButton->GetStateWord() & CTRL_HOVER);
    // The test's own reference keeps the dialog readable after the root closes it, which must send
    // the destroy message exactly once.
    CloseAllDialogs(1);
    EXPECT_FALSE(pDialog->IsCreated());
    EXPECT_EQ(pDialog->Of(DMSG_DESTROY).size(), 1u);
}

TEST_F(DialogToolkitTest, TheLayoutToolShowsAndMovesWhatLiesUnderTheCursor)
{
    constexpr int KEY_RIGHT = 205, KEY_DOWN = 208;
    CRef<CRecordingDialog> pDialog = OpenDialog({100, 50, 500, 350});
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(CSStringW(u"x"), WS_VISIBLE | WS_POPUP, 0, {10, 10, 60, 40}, pDialog.Get(), 3, nullptr));
    const SInterfaceRect start = pButton->GetRect();
    // Five pixels inside the button's corner, so that both the dialog and the button lie under the
    // cursor.
    m_host.m_nCursorX = start.left + 5;
    m_host.m_nCursorY = start.top + 5;
    IInterfaceDialogs& toolkit = *GetInterfaceDialogs();

    // While the tool is off, an arrow key neither prints nor moves anything.
    toolkit.PrintDialogLayoutAtCursor(KEY_RIGHT);
    UpdateInterface();
    EXPECT_TRUE(m_host.m_mapDebugLines.empty()) << "off by default";
    EXPECT_EQ(pButton->GetRect(), start);

    GetConsole().Execute("Interface.DialogLayoutTool 1", false, false);
    UpdateInterface();
    EXPECT_EQ(m_host.m_mapDebugLines[30], "1024x768: left, top  width, height");
    // Position and size, not edges: 500 - 100 = 400 wide and 350 - 50 = 300 high.
    EXPECT_EQ(m_host.m_mapDebugLines[32], "dialog: 100, 50  400, 300");
    // The item's position is relative to the dialog, hence minus the dialog's corner at 100, 50;
    // its size is 60 - 10 = 50 by 40 - 10 = 30.
    EXPECT_EQ(m_host.m_mapDebugLines[33], "item:   " + std::to_string(start.left - 100) + ", " +
                                              std::to_string(start.top - 50) + "  50, 30");
    // Here dx and dy are how far the button moves on the screen, and nDialogDx how far the dialog
    // does. A plain arrow key moves the item by 1, left Control makes it 10, and right Shift moves
    // the dialog instead.
    const struct {
        std::vector<int> arrHeld;
        int nKey, dx, dy, nDialogDx;
    } arrCases[] = {
        {{}, KEY_RIGHT, 1, 0, 0},
        {{KEY_SCAN_LCONTROL}, KEY_DOWN, 0, 10, 0},
        {{KEY_SCAN_RSHIFT}, KEY_RIGHT, 1, 0, 1},  // the dialog, and the button with it
    };
    for (const auto& c : arrCases) {
        const SInterfaceRect before = pButton->GetRect();
        const int nDialogLeft = pDialog->GetRect().left;
        m_host.m_arrHeldKeys = c.arrHeld;
        toolkit.PrintDialogLayoutAtCursor(c.nKey);
        EXPECT_EQ(pButton->GetRect().left - before.left, c.dx) << c.nKey;
        EXPECT_EQ(pButton->GetRect().top - before.top, c.dy) << c.nKey;
        EXPECT_EQ(pDialog->GetRect().left - nDialogLeft, c.nDialogDx) << c.nKey;
        // The cursor has to follow the button. It sits 5 pixels below the top edge, so after the
        // move of 10 down it would be 5 above the button and the next key would miss it.
        m_host.m_nCursorX += c.dx;
        m_host.m_nCursorY += c.dy;
    }
    m_host.m_arrHeldKeys.clear();
    // Right of the dialog, so nothing is found: both rows keep their label and have only blanks
    // after it.
    m_host.m_nCursorX = 900;
    UpdateInterface();
    for (const auto& [nRow, strWord] : {std::pair{32, std::string("dialog:")}, {33, std::string("item:")}}) {
        const std::string& strLine = m_host.m_mapDebugLines[nRow];
        EXPECT_EQ(strLine.substr(0, strWord.size()), strWord);
        EXPECT_EQ(strLine.find_first_not_of(' ', strWord.size()), std::string::npos) << "nothing there: " << strLine;
    }
    // The console outlives this test, so the tool is switched off again for the tests that follow.
    GetConsole().Execute("Interface.DialogLayoutTool 0", false, false);
}

TEST_F(DialogToolkitTest, WithAPadTheHintPanelShowsTheContextLines)
{
    m_host.m_bPad = 1;
    CreateHintPanelDialog();
    ASSERT_NE(InterfaceRoot().pHintDialog.Get(), nullptr);
    EXPECT_EQ(InterfaceRoot().pHintDialog->GetDrawLayer(), 10) << "above the cursors";
    // The lookup returns a stack index, or -1 when the dialog is not there.
    EXPECT_GE(FindDialogOnStack(InterfaceRoot().pHintDialog.Get()), 0);
    const char* const arrKeys[] = {"Accept", "Back"};
    EXPECT_EQ(ShowInterfaceHint(arrKeys, 2, 1), 1);
    // The lines are joined by a line feed in the order of the keys, so the text compared must have
    // that form.
    EXPECT_EQ(IsInterfaceHintShown(CSStringW(u"Accept\nBack")), 1);
    EXPECT_EQ(ShowInterfaceHint(nullptr, 0, 0), 0);
    EXPECT_EQ(IsInterfaceHintShown(CSStringW(u"Accept\nBack")), 0) << "no lines hide it";
    DestroyHintPanelDialog();
    EXPECT_EQ(InterfaceRoot().pHintDialog.Get(), nullptr);
}

TEST_F(DialogToolkitTest, ThePadSelectionPutsTheCursorOnTheControlWithItsSound)
{
    // Collects the sounds played while it exists, so it is created before anything is selected.
    CRecordingInterfaceSound sound;
    SetCustomData("CustomWaveXCtrlSelect", {"Select"});
    m_host.m_bPad = 1;
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pLeft = new CSButton;
    ASSERT_TRUE(pLeft->Create(CSStringW(u"a"), WS_VISIBLE | WS_POPUP, 0, {100, 100, 200, 140}, pDialog.Get(), 3, nullptr));
    auto* pRight = new CSButton;
    ASSERT_TRUE(pRight->Create(CSStringW(u"b"), WS_VISIBLE | WS_POPUP, 0, {400, 100, 500, 140}, pDialog.Get(), 4, nullptr));
    pDialog->SelectItem(pLeft, 0);
    pDialog->OnXPadButtonDown(PAD_RIGHT);
    ASSERT_EQ(pDialog->GetPadItem(), pRight);
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    EXPECT_TRUE(pRight->GetRect().Contains(x, y)) << x << "," << y;
    // Two selections were made, one by SelectItem and one by the pad, yet just one sound may be
    // heard.
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Select"}));
}

} // namespace
