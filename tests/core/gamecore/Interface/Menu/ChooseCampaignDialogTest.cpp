#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"

#include "MenuFixture.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Menu/CampaignList.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "tools/lib/DataFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr int INSTANCE_BYTES = 16;
// A selector beyond the private data: no level is preselected.
constexpr uint32_t SELECTOR_OUTSIDE = 64;

// A campaign unit whose difficulty command lists the given keys, the row chosen by the private data
// word at nSelector; no keys gives a unit without the command. Its creation code would write the
// selector, but listing must never run it.
void BuildCampaignUnit(CZCAsmGen& unit, std::initializer_list<const char*> keys, uint32_t nSelector)
{
    unit.SetInstanceSize(INSTANCE_BYTES);
    unit.GetCommands().SetSize(CZarnoCVM::DIFFICULTY_COMMAND + 1);
    zctest::CUnitAsm a(unit);
    a.Command(0);
    a.Op(ASM_MOV, zctest::R(REG_ECX), zctest::M(REG_ESP, 4));
    a.Op(ASM_MOV, zctest::M(REG_ECX, 8), zctest::I(1));
    a.Ret(4);
    if (keys.size() == 0)
        return;
    a.Command(CZarnoCVM::DIFFICULTY_COMMAND);
    a.Ret(4);

    // Table header, one 12-byte row per key (value offset, text offset, 0), then the texts.
    const uint32_t nRows = keys.size() == 1 ? 0 : uint32_t(keys.size());
    const uint32_t nSelect = nRows == 0 ? 0 : nSelector;
    const uint32_t nTexts = 16 + 12 * uint32_t(keys.size());
    CSArray<uint8_t>& data = unit.GetDataBlock();
    data.SetSize(int(nTexts + 32 * keys.size()));
    std::memset(data.GetData(), 0, size_t(data.GetSize()));
    const uint32_t anHeader[] = {nRows, nSelect, 0, 0};
    std::memcpy(data.GetData(), anHeader, sizeof(anHeader));
    uint32_t nRow = 0;
    for (const char* szKey : keys) {
        const uint32_t anRow[] = {0, nTexts + 32 * nRow, 0};
        std::memcpy(data.GetData() + 16 + 12 * nRow, anRow, sizeof(anRow));
        std::memcpy(data.GetData() + nTexts + 32 * nRow, szKey, std::strlen(szKey) + 1);
        ++nRow;
    }
    unit.GetCommands()[CZarnoCVM::DIFFICULTY_COMMAND].m_nParamTable = 0;
}

class ChooseCampaignDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data" / "Scripts" / "Campaigns");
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
    void TearDown() override
    {
        EXPECT_EQ(GetScriptUnitCacheCount(), 0) << "listing keeps no unit loaded";
        CMenuTest::TearDown();
    }

    // Writes "Scripts\Campaigns\<file>" as a unit of that script kind and display name key.
    void WriteCampaign(const char* szFile, std::initializer_list<const char*> keys, uint32_t nSelector,
                       int nKind = CAMPAIGN_SCRIPT_KIND, const char* szNameKey = nullptr)
    {
        CZCAsmGen unit;
        BuildCampaignUnit(unit, keys, nSelector);
        const SGuid guid = {0xca3a1900u + m_nNextGuid++, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        const std::string strPath = m_dir.File(std::string("data/Scripts/Campaigns/") + szFile);
        ASSERT_TRUE(WriteZcoUnit(strPath.c_str(), unit, guid, nKind, 0, szNameKey));
    }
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

    uint32_t m_nNextGuid = 0;
};

TEST_F(ChooseCampaignDialogTest, OnlyValidCampaignScriptsAreListedInFileNameOrder)
{
    WriteCampaign("beta.zco", {"translateEasy", "translateHard"}, 8, CAMPAIGN_SCRIPT_KIND, "translateZeta");
    WriteCampaign("Alpha.zco", {"translateNormal"}, 8, CAMPAIGN_SCRIPT_KIND, "translateOmega");
    WriteCampaign("Gamma.zco", {"translateNormal"}, 8, 2);
    const char abNoUnit[] = "not a compiled unit";
    SDataFileOptions options;
    options.nId = CAMPAIGN_SCRIPT_KIND;
    ASSERT_TRUE(WriteDataFile(m_dir.File("data/Scripts/Campaigns/Broken.zco").c_str(), abNoUnit, sizeof(abNoUnit),
                              options));
    CChooseCampaignDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);

    ASSERT_EQ(pDialog->GetCampaignFiles().GetSize(), 2);
    EXPECT_STREQ(pDialog->GetCampaignFiles()[0].GetText(), "Scripts\\Campaigns\\Alpha.zco");
    EXPECT_STREQ(pDialog->GetCampaignFiles()[1].GetText(), "Scripts\\Campaigns\\beta.zco");
    ASSERT_EQ(List(pDialog)->GetCount(), 2);
    EXPECT_EQ(Line(List(pDialog), 0), "translateSelectCampaignEnabledNamePrefixtranslateOmega");
    EXPECT_EQ(Line(List(pDialog), 1), "translateSelectCampaignEnabledNamePrefixtranslateZeta");
    EXPECT_EQ(HasCampaigns(), 1);
}

TEST_F(ChooseCampaignDialogTest, TheDifficultyChoiceFollowsTheSelectedCampaign)
{
    WriteCampaign("A.zco", {"translateEasy", "translateHard"}, 8);
    WriteCampaign("B.zco", {"translateOnly"}, 8);
    WriteCampaign("C.zco", {}, 8);
    WriteCampaign("D.zco", {"translateEasy", "translateHard", "translateMad"}, SELECTOR_OUTSIDE);
    struct Case {
        int nCampaign;
        int nLines;
        const char* szShown;
        bool bEnabled;
        bool bVisible;
    } const arrCases[] = {
        // Listing runs no creation code, so the fresh private data select the first level.
        {0, 2, "translateEasy", true, true},
        {1, 1, "translateOnly", false, true},
        {2, 1, "translateSelectCampaignDifficultyNone", false, false},
        {3, 3, "translateEasy", true, true},
    };
    CChooseCampaignDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    ASSERT_EQ(List(pDialog)->GetCount(), 4);
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.nCampaign);
        List(pDialog)->SetCurSel(c.nCampaign, 1);
        pDialog->WindowProc(DMSG_LIST_SELECT, ID_CAMPAIGN_LIST, 0);
        CSComboBox* pCombo = Combo(pDialog);
        ASSERT_EQ(pCombo->GetListPart()->GetCount(), c.nLines);
        EXPECT_EQ(pCombo->GetListPart()->GetCurSel(), 0);
        EXPECT_EQ(CSStringA::FromWide(pCombo->GetControlText().GetText()), CSStringA(c.szShown));
        EXPECT_EQ((pCombo->GetStateWord() & CTRL_DISABLED) == 0, c.bEnabled);
        EXPECT_EQ(pCombo->IsVisible() != 0, c.bVisible);
    }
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
    pDialog->WindowProc(DMSG_COMMAND, ID_CAMPAIGN_START, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    pDialog->WindowProc(DMSG_COMMAND, ID_MENU_BACK, 0);
    EXPECT_TRUE(IsMainScreenCurrent());
}

} // namespace
