// A message box over a tabbed dialog whose combo box is open, drawn on the OpenGL device (the offscreen
// driver without a display) and read back from the screen.
#include "GlToolkitFixture.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Controls/TabCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int SCREEN_WIDTH = 400;
constexpr int SCREEN_HEIGHT = 300;
constexpr int ID_PAGE = 700;

// Each kind of control gets a look in its own solid colour, so one pixel tells which control was
// drawn at that point. The holding dialog and the message box are both expected in red.
class ToolkitScreenshotTest : public CGlToolkitTest {
protected:
    ToolkitScreenshotTest() : CGlToolkitTest(SCREEN_WIDTH, SCREEN_HEIGHT) {}
    void SetUp() override
    {
        CGlToolkitTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to check for
        // it and leave by itself.
        if (IsSkipped())
            return;
        SetInterfaceTemplate(0, MakeTemplate(0, {SolidLook(0, TEX_RED, 8)}));
        SetInterfaceTemplate(2, MakeTemplate(0, {SolidLook(0, -1, 8)}));
        SetInterfaceTemplate(3, MakeTemplate(TEMPLATE_FIXED_HEIGHT, {SolidLook(0, TEX_YELLOW, 20), SolidLook(4, TEX_YELLOW, 20)}));
        SetInterfaceTemplate(6, MakeTemplate(0, {SolidLook(0, TEX_BLUE, 8)}));
        SetInterfaceTemplate(TEMPLATE_TAB_CTRL, MakeTemplate(0, {SolidLook(0, -1, 8, {2, 1, 20})}));
        SetInterfaceTemplate(20, MakeTemplate(TEMPLATE_FIXED_HEIGHT, {SolidLook(0, TEX_GREY, 20), SolidLook(1, TEX_GREY, 20)}));
        SetInterfaceTemplate(TEMPLATE_TAB_PAGE, MakeTemplate(0, {SolidLook(0, TEX_GREEN, 8)}));
        SetInterfaceTemplate(TEMPLATE_COMBO_BOX, MakeTemplate(0, {SolidLook(0, TEX_BLUE, 8, {2, 6, 0, 0, 0, 0, 6, 3})}));

        CDialogTemplateWriter writer;
        writer.Define("IDD_PAGE", ID_PAGE);
        // Both tabs build their page from this one empty template, which is why the page's colour
        // comes from the tab page look alone.
        writer.BeginDialog("IDD_PAGE", 0, 0, 300, 200);
        writer.EndDialog();
        LoadTemplates(writer);
    }

    CTestInterfaceHost m_host;
};

TEST_F(ToolkitScreenshotTest, AMessageBoxOverATabbedDialogWithAnOpenComboBox)
{
    CRef<CRecordingDialog> pHolder(new CRecordingDialog);
    ASSERT_TRUE(pHolder->Create({10, 10, 390, 290}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    auto* pTabs = new CSTabCtrl;
    ASSERT_TRUE(pTabs->Create({20, 20, 380, 280}, nullptr, WS_POPUP | WS_VISIBLE, pHolder.Get(), 60));
    ASSERT_EQ(pTabs->InsertItem(0, new CSTabDialog(ID_PAGE), u"One"), 1);
    ASSERT_EQ(pTabs->InsertItem(1, new CSTabDialog(ID_PAGE), u"Two"), 1);
    ASSERT_TRUE(pHolder->OpenDialog(nullptr, 1, 0, 0));
    auto* pCombo = new CSComboBox;
    // The combo box becomes a child of the current page, so the tabs must be filled and a page
    // chosen before this call.
    ASSERT_TRUE(pCombo->Create(CBS_DROPDOWNLIST | WS_POPUP | WS_VISIBLE, {30, 60, 200, 270}, pTabs->GetCurPage(), 70,
                               nullptr));
    for (int i = 0; i < 3; ++i)
        pCombo->GetListPart()->InsertLine(i, CSStringW(u"Line"));
    // Sending the button's command notification opens the list without any mouse input.
    pCombo->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    ASSERT_TRUE(pCombo->IsDropListShown());
    // The box is shown last, over the dialog and its open list, and everything is then drawn in
    // one go.
    CMessageBoxDialog* pBox = ShowMessageBox(u"Leave the options?", MB_SET_YES_NO | MB_NOT_FULL_SCREEN, nullptr, 0);
    ASSERT_NE(pBox, nullptr);

    const std::vector<uint32_t> arrPixels = DrawDialogsAndReadBack();

    const SInterfaceRect list = pCombo->GetListPart()->GetRect();
    const SInterfaceRect box = pBox->GetRect();
    const SInterfaceRect yes = pBox->GetDlgItem(IDYES)->GetRect();
    const SInterfaceRect header = pTabs->GetHeader(1)->GetRect();
    const SInterfaceRect page = pTabs->GetCurPage()->GetRect();
    // The first two points are fixed: (3, 3) lies outside the holder, which starts at 10, and (15,
    // 285) lies inside its 10 to 290 but below the tab control's bottom at 280. The others come
    // from the controls' actual rectangles, a few pixels inside an edge or at the centre, so they
    // follow the layout.
    ExpectProbes(arrPixels, {
        {"outside every dialog", 3, 3, 0xFF000000},
        {"the holding dialog", 15, 285, RED},
        {"a tab header", (header.left + header.right) / 2, (header.top + header.bottom) / 2, GREY},
        {"the current page", page.right - 3, page.top + 3, GREEN},
        {"the open list", list.left + 3, list.bottom - 3, BLUE},
        // The box is wider than the screen (its buttons show their long keys): its visible left edge.
        {"the box", std::max(box.left, 0) + 2, box.top + 2, RED},
        {"the box's Yes button", (yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2, YELLOW},
    });
    pBox->DestroyWindow();
    pHolder->DestroyWindow();
}

} // namespace
