/*
 * Checks the campaign chooser by writing script files, opening the dialog on them and sending it
 * the messages its controls would send. The scripts have to be written before Open, which mounts
 * the data and then shows the dialog. From there a selected list line decides what the difficulty
 * combo offers, and Start passes the chosen file and level on to the character customisation. The
 * tests read the result from the controls, or from the dialog that is current afterwards.
 */
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"

#include "CampaignFixture.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Menu/CampaignList.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "tools/lib/DataFileWriter.h"

#include <gtest/gtest.h>


namespace {

class ChooseCampaignDialogTest : public CCampaignMenuTest {
protected:
    void SetUp() override
    {
        CCampaignMenuTest::SetUp();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        writer.Define("IDD_CUSTOMIZE", MAIN_MENU_CUSTOMIZE_CHARACTER);
        writer.BeginDialog("IDD_CUSTOMIZE", 0, 0, 500, 400, "WS_VISIBLE");
        writer.EndDialog();
        writer.Define("IDD_CAMPAIGN", MAIN_MENU_CHOOSE_CAMPAIGN);
        writer.Define("IDC_CAMPAIGNS", ID_CAMPAIGN_LIST);
        writer.Define("IDC_DIFFICULTY", ID_CAMPAIGN_DIFFICULTY);
        writer.Define("IDC_DIFFICULTY_LABEL", ID_CAMPAIGN_DIFFICULTY_LABEL);
        writer.Define("IDC_INFO", ID_CAMPAIGN_INFO);
        writer.Define("IDC_START", ID_CAMPAIGN_START);
        writer.BeginDialog("IDD_CAMPAIGN", 0, 0, 400, 300, "WS_VISIBLE");
        writer.Control("LISTBOX", false, "", "IDC_CAMPAIGNS", 10, 10, 200, 150, "WS_VISIBLE");
        writer.Control("COMBOBOX", false, "", "IDC_DIFFICULTY", 10, 170, 200, 80, "CBS_DROPDOWNLIST | WS_VISIBLE");
        writer.Control("LTEXT", true, "translateDifficulty", "IDC_DIFFICULTY_LABEL", 220, 170, 80, 20, "WS_VISIBLE");
        writer.Control("LTEXT", true, "translateInfo", "IDC_INFO", 220, 10, 80, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateStart", "IDC_START", 10, 260, 80, 20, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
    }

    // Mounting happens here and not in SetUp, so that the scripts a test has written are already
    // on disk. The result is null if the dialog that opens is of another class.
    CChooseCampaignDialog* Open()
    {
        MountData();
        return dynamic_cast<CChooseCampaignDialog*>(ShowMainMenuDialog(MAIN_MENU_CHOOSE_CAMPAIGN, 0));
    }
    static CSComboBox* Combo(CChooseCampaignDialog* pDialog)
    {
        return dynamic_cast<CSComboBox*>(pDialog->GetDlgItem(ID_CAMPAIGN_DIFFICULTY));
    }
    static CSListBox* List(CChooseCampaignDialog* pDialog)
    {
        return dynamic_cast<CSListBox*>(pDialog->GetDlgItem(ID_CAMPAIGN_LIST));
    }
    static std::string Line(CSListBox* pList, int nLine)
    {
        return CSStringA::FromWide(pList->GetLineText(nLine).GetText()).GetText();
    }

};

TEST_F(ChooseCampaignDialogTest, OnlyValidCampaignScriptsAreListedInFileNameOrder)
{
    WriteCampaign("beta.zco", {"translateEasy", "translateHard"}, 8, CAMPAIGN_SCRIPT_KIND, "translateZeta");
    WriteCampaign("Alpha.zco", {"translateNormal"}, 8, CAMPAIGN_SCRIPT_KIND, "translateOmega");
    // Two files must drop out for different reasons: Gamma is a proper script filed under kind 2,
    // whereas Broken has the right kind but contents that are no compiled unit.
    WriteCampaign("Gamma.zco", {"translateNormal"}, 8, 2);
    const char abNoUnit[] = "not a compiled unit";
    SDataFileOptions options;
    options.nId = CAMPAIGN_SCRIPT_KIND;
    ASSERT_TRUE(WriteDataFile(m_dir.File("data/Scripts/Campaigns/Broken.zco").c_str(), abNoUnit, sizeof(abNoUnit),
                              options));
    CChooseCampaignDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);

    ASSERT_EQ(pDialog->GetCampaignFiles().GetSize(), 2);
    // beta was written first, yet Alpha leads, so the order comes from the file names and not from
    // the order of writing.
    EXPECT_STREQ(pDialog->GetCampaignFiles()[0].GetText(), "Scripts\\Campaigns\\Alpha.zco");
    EXPECT_STREQ(pDialog->GetCampaignFiles()[1].GetText(), "Scripts\\Campaigns\\beta.zco");
    ASSERT_EQ(List(pDialog)->GetCount(), 2);
    EXPECT_EQ(Line(List(pDialog), 0), "translateSelectCampaignEnabledNamePrefixtranslateOmega");
    EXPECT_EQ(Line(List(pDialog), 1), "translateSelectCampaignEnabledNamePrefixtranslateZeta");
    EXPECT_EQ(HasCampaigns(), 1);
}

TEST_F(ChooseCampaignDialogTest, TheDifficultyChoiceFollowsTheSelectedCampaign)
{
    WriteCampaign("A.zco", {"translateEasy", "translateHard"}, SELECTOR_WORD);
    WriteCampaign("B.zco", {"translateOnly"}, SELECTOR_WORD);
    WriteCampaign("C.zco", {}, SELECTOR_WORD);
    WriteCampaign("D.zco", {"translateEasy", "translateHard", "translateMad"}, SELECTOR_OUTSIDE);
    // One row per campaign. Two or more levels leave the combo enabled, a single level shows it
    // disabled, and no level at all hides it with one placeholder line inside.
    struct Case {
        int nCampaign;
        int nLines;
        int nChosen;
        const char* szShown;
        bool bEnabled;
        bool bVisible;
    } const arrCases[] = {
        // The level the instance selects once created and started (row 1) is preselected.
        {0, 2, 1, "translateHard", true, true},
        {1, 1, 0, "translateOnly", false, true},
        {2, 1, 0, "translateSelectCampaignDifficultyNone", false, false},
        // A level outside the instance's data preselects the first.
        {3, 3, 0, "translateEasy", true, true},
    };
    CChooseCampaignDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    ASSERT_EQ(List(pDialog)->GetCount(), 4);
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.nCampaign);
        // The combo is refilled in answer to the list's select message, which the test sends
        // itself after moving the selection.
        List(pDialog)->SetCurSel(c.nCampaign, 1);
        pDialog->WindowProc(DMSG_LIST_SELECT, ID_CAMPAIGN_LIST, 0);
        CSComboBox* pCombo = Combo(pDialog);
        ASSERT_EQ(pCombo->GetListPart()->GetCount(), c.nLines);
        EXPECT_EQ(pCombo->GetListPart()->GetCurSel(), c.nChosen);
        EXPECT_EQ(CSStringA::FromWide(pCombo->GetControlText().GetText()), CSStringA(c.szShown));
        EXPECT_EQ((pCombo->GetStateWord() & CTRL_DISABLED) == 0, c.bEnabled);
        EXPECT_EQ(pCombo->IsVisible() != 0, c.bVisible);
    }
    // The last row has left the combo visible and enabled, yet its label is hidden, although the
    // template gives it WS_VISIBLE.
    EXPECT_FALSE(dynamic_cast<CSDialogItem*>(pDialog->GetDlgItem(ID_CAMPAIGN_DIFFICULTY_LABEL))->IsVisible());
}

TEST_F(ChooseCampaignDialogTest, StartHandsCampaignAndDifficultyToTheCustomisation)
{
    WriteCampaign("A.zco", {"translateEasy", "translateHard"}, 8);
    WriteCampaign("B.zco", {}, 8);
    struct Case {
        int nCampaign;
        int nDifficulty;
        const char* szFile;
        const char* szDifficulty;
    } const arrCases[] = {
        {0, 1, "Scripts\\Campaigns\\A.zco", "1"},
        {1, -1, "Scripts\\Campaigns\\B.zco", "0"},
    };
    for (const Case& c : arrCases) {
        CChooseCampaignDialog* pDialog = Open();
        ASSERT_NE(pDialog, nullptr);
        List(pDialog)->SetCurSel(c.nCampaign, 1);
        pDialog->WindowProc(DMSG_LIST_SELECT, ID_CAMPAIGN_LIST, 0);
        if (c.nDifficulty >= 0)
            Combo(pDialog)->SetCurSel(c.nDifficulty, 1);
        pDialog->WindowProc(DMSG_COMMAND, ID_CAMPAIGN_START, 0);
        auto* pCustomize = dynamic_cast<CCustomizeCharacterDialog*>(GetCurrentMainMenuDialog());
        ASSERT_NE(pCustomize, nullptr);
        EXPECT_STREQ(pCustomize->GetCampaignFile().GetText(), c.szFile);
        EXPECT_STREQ(pCustomize->GetCampaignDifficulty().GetText(), c.szDifficulty);
        ShowMainMenuDialog(-1, 0);
    }
}

TEST_F(ChooseCampaignDialogTest, WithoutCampaignsStartDoesNothingAndBackReturnsToTheMainScreen)
{
    CChooseCampaignDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(HasCampaigns(), 0);
    EXPECT_EQ(List(pDialog)->GetCount(), 0);
    EXPECT_TRUE(Combo(pDialog)->GetStateWord() & CTRL_DISABLED);
    // The command goes straight to WindowProc, so this shows that the handler itself copes with an
    // empty list, whatever state the button is in.
    pDialog->WindowProc(DMSG_COMMAND, ID_CAMPAIGN_START, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    pDialog->WindowProc(DMSG_COMMAND, ID_MENU_BACK, 0);
    EXPECT_TRUE(IsMainScreenCurrent());
}

} // namespace
