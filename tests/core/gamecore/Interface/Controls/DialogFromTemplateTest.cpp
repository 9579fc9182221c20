/*
 * Creates dialogs from templates and checks which children come out and how the interface set's
 * defines change them. SetUp writes the pictures and a template of four controls and loads both
 * before a test body runs; the tests then hand a fresh recording dialog to
 * CreateDialogFromResource, which answers 0 on failure. Templates, message box layout and dialog
 * defines are shared state used at creation, so a test sets them before that call.
 */
#include "gamecore/Interface/Controls/DialogFromTemplate.h"

#include "ToolkitFixture.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "gamecore/Interface/Controls/TexItem.h"

#include <gtest/gtest.h>

namespace {

constexpr int ID_DIALOG = 300;
constexpr int ID_BUTTON = 5;
constexpr int ID_PICTURE = 6;
constexpr int ID_ANIMATED = 7;
constexpr int ID_PROGRESS = 8;

class DialogFromTemplateTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        WritePicture("Back.bmp", 32, 32);
        WritePicture("Interface/Frame.bmp", 16, 16);
        MountData();
        CDialogTemplateWriter writer;
        // The statements below refer to the dialog and its controls by name; these defines give
        // the names the numbers that the tests look up with GetDlgItem.
        writer.Define("IDD_TEST", ID_DIALOG);
        writer.Define("IDC_BUTTON", ID_BUTTON);
        writer.Define("IDC_PICTURE", ID_PICTURE);
        writer.Define("IDC_ANIMATED", ID_ANIMATED);
        writer.Define("IDC_PROGRESS", ID_PROGRESS);
        writer.BeginDialog("IDD_TEST", 0, 0, 400, 300, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateButtonKey", "IDC_BUTTON", 10, 10, 80, 20);
        // The caption of a Tex control names its picture: Frame is found as Interface/Frame.bmp,
        // whose width of 16 the first test reads back as the right edge of the source.
        writer.GenericControl("Frame", "IDC_PICTURE", "Tex", "WS_VISIBLE", 10, 40, 50, 50);
        writer.GenericControl("", "IDC_ANIMATED", "AnimButton", "WS_VISIBLE", 10, 100, 50, 50);
        writer.GenericControl("", "IDC_PROGRESS", "msctls_progress32", "WS_VISIBLE", 10, 160, 100, 10);
        writer.EndDialog();
        LoadTemplates(writer);
    }
};

TEST_F(DialogFromTemplateTest, ControlsFollowTheBackgroundInTemplateOrder)
{
    CRef<CRecordingDialog> pDialog(new CRecordingDialog);
    ASSERT_NE(CreateDialogFromResource(*pDialog, ID_DIALOG, nullptr, 0, "Back.bmp"), 0u);
    EXPECT_TRUE(pDialog->IsVisible());
    auto* pBackground = dynamic_cast<CSDialogItem*>(pDialog->GetChild(0));
    ASSERT_NE(pBackground, nullptr);
    EXPECT_EQ(pBackground->GetId(), ID_DIALOG_BACKGROUND);
    auto* pButton = dynamic_cast<CSButton*>(pDialog->GetDlgItem(ID_BUTTON));
    ASSERT_NE(pButton, nullptr);
    // No translation is loaded: the key shows itself.
    EXPECT_EQ(std::u16string(pButton->GetControlText().GetText()), u"translateButtonKey");
    auto* pPicture = dynamic_cast<CSTexItem*>(pDialog->GetDlgItem(ID_PICTURE));
    ASSERT_NE(pPicture, nullptr);
    ASSERT_NE(pPicture->GetTexture(), nullptr);
    EXPECT_EQ(pPicture->GetSource().right, 16.0f);
    // A progress line makes the progress bar the HUD's bars take the place of.
    EXPECT_NE(dynamic_cast<CSProgressCtrl*>(pDialog->GetDlgItem(ID_PROGRESS)), nullptr);
    // The animated button line makes nothing; the composition static and candidate list join the children.
    EXPECT_EQ(pDialog->GetDlgItem(ID_ANIMATED), nullptr);
    ASSERT_NE(GetImeContext(*pDialog), nullptr);
    EXPECT_EQ(pDialog->GetDlgItem(IME_COMPOSITION_ID), GetImeContext(*pDialog)->GetCompositionStatic());
}

TEST_F(DialogFromTemplateTest, AMissingTemplateLeavesTheDialogFreeForALaterCreation)
{
    CRef<CRecordingDialog> pDialog(new CRecordingDialog);
    // No template has the id 4242. The failed call must leave the style at 0, as the same object
    // is created successfully right after it.
    EXPECT_EQ(CreateDialogFromResource(*pDialog, 4242, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(pDialog->GetStyle(), 0u);
    EXPECT_NE(CreateDialogFromResource(*pDialog, ID_DIALOG, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(CreateDialogFromResource(*pDialog, ID_DIALOG, nullptr, 0, nullptr), 0u) << "already created";
}

TEST_F(DialogFromTemplateTest, SetDefinesForceTheFrameAndMoveControlsEvenWithoutTheirTemplate)
{
    SetCustomData("messageBox", {FrameLine({"0,0,8,8", "0,0,1,1", "0,0,1,1", "0,0,1,1", "0,0,1,1", "0,0,8,1",
                                            "0,0,8,1", "0,0,1,8", "0,0,1,8", "1,1,1,1", "0,0,0,0"})});
    ASSERT_EQ(LoadMessageBoxLayout(), 1);
    CRef<CDialogTemplateDefines> pDefines(new CDialogTemplateDefines);
    pDefines->m_nDialogId = ID_DIALOG;
    pDefines->m_nBackgroundOn = 1;
    // Control id, template index and shift: 999 lies past the end of the template list, and the 7
    // is looked for in the button's left edge below.
    pDefines->m_arrItems.push_back({ID_BUTTON, 999, 7, 3});
    InterfaceSet().mapDialogDefines.SetAt(ID_DIALOG, pDefines);

    CRef<CRecordingDialog> pPlain(new CRecordingDialog);
    CRef<CRecordingDialog> pDefined(new CRecordingDialog);
    // The plain dialog is created while the entry is out of the map, and the other one once it is
    // back. pDefines holds its own reference, which keeps the object alive in between.
    InterfaceSet().mapDialogDefines.RemoveKey(ID_DIALOG);
    ASSERT_NE(CreateDialogFromResource(*pPlain, ID_DIALOG, nullptr, 0, nullptr), 0u);
    InterfaceSet().mapDialogDefines.SetAt(ID_DIALOG, pDefines);
    ASSERT_NE(CreateDialogFromResource(*pDefined, ID_DIALOG, nullptr, 0, nullptr), 0u);

    // Both dialogs come from the same template without a background name, so the frame pieces can
    // only be due to the defines.
    EXPECT_EQ(pPlain->GetDlgItem(ID_FRAME_FIRST), nullptr);
    EXPECT_NE(pDefined->GetDlgItem(ID_FRAME_FIRST), nullptr);
    auto* pPlainButton = dynamic_cast<CSButton*>(pPlain->GetDlgItem(ID_BUTTON));
    auto* pMovedButton = dynamic_cast<CSButton*>(pDefined->GetDlgItem(ID_BUTTON));
    ASSERT_TRUE(pPlainButton && pMovedButton);
    // Measured from each dialog's own left edge, so that the place of the dialogs drops out and
    // just the shift of 7 remains.
    EXPECT_EQ(pMovedButton->GetRect().left - pDefined->GetRect().left, pPlainButton->GetRect().left - pPlain->GetRect().left + 7);
    EXPECT_EQ(pMovedButton->GetTemplate(), pPlainButton->GetTemplate()) << "an index past the list takes the default";
}

} // namespace
