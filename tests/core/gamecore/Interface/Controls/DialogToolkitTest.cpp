#include "gamecore/Interface/Controls/DialogToolkit.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Controls/Button.h"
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

} // namespace
