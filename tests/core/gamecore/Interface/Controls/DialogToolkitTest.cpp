#include "gamecore/Interface/Controls/DialogToolkit.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include <gtest/gtest.h>

namespace {

class DialogToolkitTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        m_pPrevious = InstallDialogToolkit();
    }
    void TearDown() override
    {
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
    EXPECT_EQ(GetItemStateWord(*pButton) & BUTTON_KIND_MASK, BUTTON_PUSH);
    UpdateHoverItem(20, 20);
    EXPECT_TRUE(pButton->GetStateWord() & CTRL_HOVER);
    UpdateHoverItem(500, 500);
    EXPECT_FALSE(pButton->GetStateWord() & CTRL_HOVER);
    CloseAllDialogs(1);
    EXPECT_FALSE(pDialog->IsCreated());
    EXPECT_EQ(pDialog->Of(DMSG_DESTROY).size(), 1u);
}

TEST_F(DialogToolkitTest, WithAPadTheHintPanelShowsTheContextLines)
{
    m_host.m_bPad = 1;
    CreateHintPanelDialog();
    ASSERT_NE(InterfaceRoot().pHintDialog.Get(), nullptr);
    EXPECT_EQ(InterfaceRoot().pHintDialog->GetDrawLayer(), 10) << "above the cursors";
    EXPECT_GE(FindDialogOnStack(InterfaceRoot().pHintDialog.Get()), 0);
    const char* const arrKeys[] = {"Accept", "Back"};
    EXPECT_EQ(ShowInterfaceHint(arrKeys, 2, 1), 1);
    EXPECT_EQ(IsInterfaceHintShown(CSStringW(u"Accept\nBack")), 1);
    EXPECT_EQ(ShowInterfaceHint(nullptr, 0, 0), 0);
    EXPECT_EQ(IsInterfaceHintShown(CSStringW(u"Accept\nBack")), 0) << "no lines hide it";
    DestroyHintPanelDialog();
    EXPECT_EQ(InterfaceRoot().pHintDialog.Get(), nullptr);
}

TEST_F(DialogToolkitTest, ThePadSelectionPutsTheCursorOnTheControlWithItsSound)
{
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
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Select"}));
}

} // namespace
