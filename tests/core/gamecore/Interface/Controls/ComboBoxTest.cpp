/*
 * Opens, steps and closes combo boxes by button, mouse, keyboard and pad, and checks the shown
 * list, the selection, the text and the messages that reach the dialog. A combo owns its button,
 * list and edit parts: they report to it, and it passes selections on to the dialog under its own
 * id. How a list was opened or a line chosen decides whether a line is selected at once and
 * whether the list stays open.
 */
#include "gamecore/Interface/Controls/ComboBox.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int ID_COMBO = 70;

class ComboBoxTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it adds the default templates, among them the list and
        // button templates that the combo's template names.
        CToolkitTest::SetUp();
        // The combo template names its list (6) and button (3) templates at positions 4 and 5.
        AddTemplate(TEMPLATE_COMBO_BOX, 0, {Look(0, 8, 8, {2, 6, 0, 0, 0, 0, 6, 3})});
        m_pDialog = OpenDialog();
    }
    void TearDown() override
    {
        // The dialog and its combos go while the templates and the host of the base fixture still
        // exist.
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        CToolkitTest::TearDown();
    }
    // The styles differ in use below: the test that types into the edit part creates its combo
    // with CBS_DROPDOWN.
    CSComboBox* MakeCombo(uint32_t nStyle, std::initializer_list<const char16_t*> arrLines)
    {
        auto* pCombo = new CSComboBox;
        EXPECT_TRUE(pCombo->Create(nStyle | WS_VISIBLE, {100, 100, 300, 300}, m_pDialog.Get(), ID_COMBO, nullptr));
        int i = 0;
        for (const char16_t* szLine : arrLines)
            pCombo->GetListPart()->InsertLine(i++, CSStringW(szLine));
        return pCombo;
    }
    std::vector<CRecordingDialog::SMessage> Selections() { return m_pDialog->Of(DMSG_COMBO_SELECT); }

    CRef<CRecordingDialog> m_pDialog;
};

TEST_F(ComboBoxTest, TheDropButtonOpensTheListAndSelectsTheFirstLine)
{
    CSComboBox* pCombo = MakeCombo(CBS_DROPDOWNLIST, {u"One", u"Two"});
    ASSERT_NE(pCombo->GetButtonPart(), nullptr);
    EXPECT_FALSE(pCombo->IsDropListShown());
    // The parts belong to the combo, not to the dialog.
    EXPECT_EQ(m_pDialog->GetItemCount(), 1);
    EXPECT_EQ(pCombo->GetButtonPart()->GetParent(), pCombo);

    // The message a button sends when pressed, given to it directly, so no pointer position is
    // needed.
    pCombo->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    EXPECT_TRUE(pCombo->IsDropListShown());
    EXPECT_EQ(pCombo->GetCurSel(), 0);
    EXPECT_EQ(std::u16string(pCombo->GetControlText().GetText()), u"One");
    pCombo->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    EXPECT_FALSE(pCombo->IsDropListShown());

    CSComboBox* pEmpty = MakeCombo(CBS_DROPDOWN, {});
    pEmpty->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    EXPECT_TRUE(pEmpty->IsDropListShown());
    // With no line to select, the list still opens and the selection stays at -1.
    EXPECT_EQ(pEmpty->GetCurSel(), -1);
}

TEST_F(ComboBoxTest, AMouseChoiceClosesTheListAndAKeyMoveKeepsItOpen)
{
    CSComboBox* pCombo = MakeCombo(CBS_DROPDOWNLIST, {u"One", u"Two", u"Three"});
    pCombo->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    m_pDialog->m_arrMessages.clear();
    pCombo->OnListNotify(DMSG_LIST_SELECT, ~1);
    EXPECT_TRUE(pCombo->IsDropListShown());
    EXPECT_EQ(std::u16string(pCombo->GetControlText().GetText()), u"Two");
    pCombo->OnListNotify(DMSG_LIST_SELECT, 2);
    EXPECT_FALSE(pCombo->IsDropListShown());
    EXPECT_EQ(std::u16string(pCombo->GetControlText().GetText()), u"Three");
    EXPECT_EQ(Selections(), (std::vector<CRecordingDialog::SMessage>{{DMSG_COMBO_SELECT, ID_COMBO, ~1},
                                                                     {DMSG_COMBO_SELECT, ID_COMBO, 2}}));
}

TEST_F(ComboBoxTest, ArrowKeysMoveThroughTheOpenListAndEnterClosesIt)
{
    CSComboBox* pCombo = MakeCombo(CBS_DROPDOWNLIST, {u"One", u"Two", u"Three"});
    const SInterfaceRect& button = pCombo->GetButtonPart()->GetRect();
    // The centre of the button, so that the routed click goes through the real hit test.
    const int32_t arrAt[2] = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONDOWN, 1);
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONUP, 0);
    ASSERT_TRUE(pCombo->IsDropListShown());
    // Drops what the opening click sent; only the key moves are compared below.
    m_pDialog->m_arrMessages.clear();
    const int32_t arrDown[2] = {0, VK_DOWN};
    RouteInterfaceMessage(arrDown, IMSG_KEYDOWN, 0);
    EXPECT_TRUE(pCombo->IsDropListShown()) << "the first arrow key keeps the list open";
    RouteInterfaceMessage(arrDown, IMSG_KEYDOWN, 0);
    EXPECT_TRUE(pCombo->IsDropListShown());
    EXPECT_EQ(pCombo->GetCurSel(), 2);
    EXPECT_EQ(std::u16string(pCombo->GetControlText().GetText()), u"Three");
    EXPECT_EQ(Selections(), (std::vector<CRecordingDialog::SMessage>{{DMSG_COMBO_SELECT, ID_COMBO, ~1},
                                                                     {DMSG_COMBO_SELECT, ID_COMBO, ~2}}));
    // The key argument of Enter carries its code twice, in the low byte and in the one above it.
    const int32_t arrEnter[2] = {0, KEY_CHAR_ENTER << 8 | KEY_CHAR_ENTER};
    RouteInterfaceMessage(arrEnter, IMSG_KEYDOWN, 0);
    EXPECT_FALSE(pCombo->IsDropListShown());
    EXPECT_EQ(pCombo->GetCurSel(), 2) << "the line the keys chose stays";
}

TEST_F(ComboBoxTest, PadSoundsOpenCloseAndStep)
{
    CRecordingInterfaceSound sound;
    SetCustomData("CustomWaveOpenCloseCombo", {"Combo"});
    SetCustomData("CustomWaveScrollList", {"Step"});
    CSComboBox* pCombo = MakeCombo(CBS_DROPDOWNLIST, {u"One", u"Two"});
    pCombo->OnXPadButtonDown(PAD_LIST_DOWN);
    pCombo->OnXPadButtonDown(PAD_LIST_DOWN);
    pCombo->OnXPadButtonDown(PAD_LIST_DOWN);
    pCombo->OnXPadButtonDown(PAD_LIST_DOWN);
    pCombo->OnXPadButtonDown(PAD_ACCEPT);
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Combo", "Step", "Step", "Combo"}))
        << "the last line holds without a step";
}

TEST_F(ComboBoxTest, PadCodesOpenWithoutSelectingThenMoveAndClose)
{
    CSComboBox* pCombo = MakeCombo(CBS_DROPDOWNLIST, {u"One", u"Two"});
    EXPECT_EQ(pCombo->OnXPadButtonDown(PAD_ACCEPT), 0) << "a closed list leaves accept to the dialog";
    EXPECT_EQ(pCombo->OnXPadButtonDown(PAD_LIST_DOWN), 1);
    EXPECT_TRUE(pCombo->IsDropListShown());
    EXPECT_EQ(pCombo->GetCurSel(), -1);
    pCombo->OnXPadButtonDown(PAD_LIST_DOWN);
    pCombo->OnXPadButtonRepeat(PAD_LIST_DOWN);
    // The moves go from -1 to 0 and 1; this second repeat has no line left and holds at 1.
    pCombo->OnXPadButtonRepeat(PAD_LIST_DOWN);
    EXPECT_EQ(pCombo->GetCurSel(), 1) << "the last line holds";
    // Pad moves send the plain line number, not its complement, and yet the list stays open until
    // accept.
    EXPECT_EQ(Selections().back(), (CRecordingDialog::SMessage{DMSG_COMBO_SELECT, ID_COMBO, 1}));
    EXPECT_EQ(pCombo->OnXPadButtonDown(PAD_ACCEPT), 1);
    EXPECT_FALSE(pCombo->IsDropListShown());
}

// The two ways to disable differ. WS_DISABLED at creation blocks the button but leaves the combo
// selectable, while EnableWindow(0) also closes an open list and makes IsSelectable return 0.
TEST_F(ComboBoxTest, DisabledCombosIgnoreTheButtonButOnlyEnableWindowTakesThePadSelection)
{
    CSComboBox* pCreatedDisabled = MakeCombo(CBS_DROPDOWNLIST | WS_DISABLED, {u"One"});
    pCreatedDisabled->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    EXPECT_FALSE(pCreatedDisabled->IsDropListShown());
    EXPECT_EQ(pCreatedDisabled->IsSelectable(), 1);

    CSComboBox* pDisabled = MakeCombo(CBS_DROPDOWNLIST, {u"One"});
    pDisabled->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    ASSERT_TRUE(pDisabled->IsDropListShown());
    pDisabled->EnableWindow(0);
    EXPECT_FALSE(pDisabled->IsDropListShown());
    EXPECT_EQ(pDisabled->IsSelectable(), 0);
    pDisabled->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    EXPECT_FALSE(pDisabled->IsDropListShown());
}

TEST_F(ComboBoxTest, FieldMessagesAreForwardedEachFollowedByASelectionMessage)
{
    CSComboBox* pCombo = MakeCombo(CBS_DROPDOWN, {u"One"});
    // The dialog answers 0, yet the edit part still gets 1: the dialog's answer does not hold back
    // a typed character.
    m_pDialog->m_nAnswer = 0;
    m_pDialog->m_arrMessages.clear();
    EXPECT_EQ(pCombo->GetEditPart()->Notify(DMSG_EDIT_CHAR, 'a'), 1) << "typing is never refused";
    // The order matters: the forwarded character comes first, then the selection message, both
    // under the combo's id and not the edit part's.
    EXPECT_EQ(m_pDialog->m_arrMessages, (std::vector<CRecordingDialog::SMessage>{{DMSG_EDIT_CHAR, ID_COMBO, 'a'},
                                                                                 {DMSG_COMBO_SELECT, ID_COMBO, 0}}));
    // A reset removes the lines and clears the text together.
    ResetComboBox(*pCombo);
    EXPECT_EQ(pCombo->GetListPart()->GetCount(), 0);
    EXPECT_TRUE(pCombo->GetControlText().IsEmpty());
}

TEST_F(ComboBoxTest, APartHeldPastItsComboStandsAlone)
{
    CSComboBox* pCombo = MakeCombo(CBS_DROPDOWNLIST, {u"One"});
    CRef<CSComboButton> pButton;
    // Share adds a reference of the test's own, so the button object outlives the combo's release
    // of it.
    pButton.Share(pCombo->GetButtonPart());
    pCombo->DestroyWindow();
    // The combo has to clear the parent of its parts when it is destroyed; otherwise the two calls
    // below would reach a combo that is gone. Without a parent both return 0.
    EXPECT_EQ(pButton->GetParent(), nullptr);
    EXPECT_EQ(pButton->Notify(DMSG_COMMAND, 0), 0);
    EXPECT_EQ(pButton->TakeFocus(1), 0);
}

} // namespace
