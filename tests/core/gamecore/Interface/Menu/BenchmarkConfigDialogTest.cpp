/*
 * Drives the benchmark setup dialog through its controls and command messages, from listing
 * scripts to handing the choices to the menu host. The fixture writes dialog templates, resets the
 * global graphics settings and registers a small set of display modes; a test then writes scripts
 * if it needs them, mounts the data folder and opens the dialog. Results are read from the combo
 * boxes' lists and from the events and quit code the host records.
 */
#include "gamecore/Interface/Menu/BenchmarkConfigDialog.h"

#include "CampaignFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "tools/lib/DemoMenuDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

bool TwoAndFourFullScreen(int nType, bool bWindowed)
{
    // Type 2 passes in both modes, type 4 in full screen alone: (4, true) fails the second half of
    // the condition. This makes the full screen and windowed answers differ.
    return (nType == 2 || nType == 4) && (nType == 2 || !bWindowed);
}

// Two benchmark scripts (one with a display name), a file that is no script and a campaign outside the
// benchmark folder; the adapter offers three modes, the desktop is 1024 x 768.
class BenchmarkConfigDialogTest : public CCampaignMenuTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it creates the data folder that the templates and
        // scripts are written into.
        CCampaignMenuTest::SetUp();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        AddBenchmarkConfigDialog(writer);
        LoadTemplates(writer);
        // The settings are global, so they start from defaults here before the desktop size is
        // filled in, and go back to defaults in TearDown.
        GetGraphicsSettings() = SGraphicsSettings();
        GetGraphicsSettings().m_nDesktopWidth = 1024;
        GetGraphicsSettings().m_nDesktopHeight = 768;
        ASSERT_EQ(EnumerateDisplayModes({{640, 480}, {800, 600}, {1024, 768}}, TwoAndFourFullScreen), 1);
        // The host's starting choices, which the dialog preselects: 800 x 600 is the second of the
        // three modes, so index 1, and type 4 is the third multisample entry, so index 2.
        m_menuHost.m_benchmarkStart = {800, 600, 1, 1, 4};
    }
    void TearDown() override
    {
        GetGraphicsSettings() = SGraphicsSettings();
        CCampaignMenuTest::TearDown();
    }
    void WriteBenchmarks()
    {
        // The base fixture creates just the Campaigns folder, so this subfolder has to exist
        // before scripts are written into it.
        std::filesystem::create_directories(m_dir.Path() / "data" / "Scripts" / "Campaigns" / "Benchmark");
        WriteCampaign("Benchmark/Patrol.zco", {}, 0, CAMPAIGN_SCRIPT_KIND, "translateBenchmarkPatrol");
        // The lower-case name tests the ordering: compared by case, "Patrol" would come before
        // "arena", as 'P' has a smaller code than 'a'. With no display name its path is shown
        // instead.
        WriteCampaign("Benchmark/arena.zco", {}, 0);
        WriteCampaign("Outside.zco", {}, 0);
        std::ofstream(m_dir.File("data/Scripts/Campaigns/Benchmark/Broken.zco")) << "not a script";
    }
    CBenchmarkConfigDialog* Open()
    {
        // Files have to be written before this call, since the folder is mounted here and the
        // dialog fills its script list from it.
        MountData();
        return dynamic_cast<CBenchmarkConfigDialog*>(ShowMainMenuDialog(MAIN_MENU_BENCHMARK_CONFIG, 0));
    }
    // Gives null when the control is absent or is not a combo box, so callers pass the id of a
    // combo box.
    static CSComboBox* Combo(CSDialog* pDialog, int nId) { return dynamic_cast<CSComboBox*>(pDialog->GetDlgItem(nId)); }
    static std::vector<std::string> Lines(CSDialog* pDialog, int nId)
    {
        std::vector<std::string> arrLines;
        CSListBox* pList = Combo(pDialog, nId)->GetListPart();
        // Wide list texts are narrowed so that they compare directly with plain string literals.
        for (int i = 0; i < pList->GetCount(); ++i)
            arrLines.emplace_back(CSStringA::FromWide(pList->GetLineText(i).GetText()).GetText());
        return arrLines;
    }
};

} // namespace

TEST_F(BenchmarkConfigDialogTest, TheDialogOffersTheBenchmarksAndStartsAtTheCurrentChoices)
{
    WriteBenchmarks();
    CBenchmarkConfigDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetRect().left, BENCHMARK_CONFIG_X);
    EXPECT_EQ(pDialog->GetRect().top, BENCHMARK_CONFIG_Y);
    EXPECT_EQ(Lines(pDialog, ID_BENCHMARK_SCRIPTS),
              (std::vector<std::string>{"Scripts\\Campaigns\\Benchmark\\arena.zco", "translateBenchmarkPatrol"}))
        << "valid scripts of the folder by name without case; a name from the header where there is one";
    EXPECT_EQ(Combo(pDialog, ID_BENCHMARK_SCRIPTS)->GetCurSel(), 0);
    EXPECT_EQ(Lines(pDialog, ID_BENCHMARK_RESOLUTION).size(), 3u) << "full screen offers every mode";
    EXPECT_EQ(Combo(pDialog, ID_BENCHMARK_RESOLUTION)->GetCurSel(), 1);
    EXPECT_EQ(Lines(pDialog, ID_BENCHMARK_MULTISAMPLE).size(), 3u);
    EXPECT_EQ(Combo(pDialog, ID_BENCHMARK_MULTISAMPLE)->GetCurSel(), 2) << "type 4";
    EXPECT_EQ(Combo(pDialog, ID_BENCHMARK_DETAIL)->GetCurSel(), 1);
    EXPECT_TRUE(WasTranslated("translateOptionsLevelHigh"));
    auto* pWindowed = dynamic_cast<CSButton*>(pDialog->GetDlgItem(ID_BENCHMARK_WINDOWED));
    ASSERT_NE(pWindowed, nullptr);
    EXPECT_FALSE(pWindowed->GetStateWord() & CTRL_CHECKED);
}

TEST_F(BenchmarkConfigDialogTest, WindowedRefillsTheModesAndStartHandsTheChoiceToTheShell)
{
    WriteBenchmarks();
    CBenchmarkConfigDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    auto* pWindowed = dynamic_cast<CSButton*>(pDialog->GetDlgItem(ID_BENCHMARK_WINDOWED));
    // The box is checked first and the command sent by hand afterwards, so the dialog handles the
    // message with the new state already in place.
    pWindowed->SetCheck(1);
    pDialog->WindowProc(DMSG_COMMAND, ID_BENCHMARK_WINDOWED, 0);
    // 1024 x 768 equals the desktop size and drops out, which leaves 640 x 480 and 800 x 600. The
    // chosen mode keeps index 1.
    EXPECT_EQ(Lines(pDialog, ID_BENCHMARK_RESOLUTION).size(), 2u) << "windowed, only modes below the desktop";
    EXPECT_EQ(Combo(pDialog, ID_BENCHMARK_RESOLUTION)->GetCurSel(), 1) << "800 x 600 stays chosen";
    EXPECT_EQ(Lines(pDialog, ID_BENCHMARK_MULTISAMPLE), (std::vector<std::string>{"translateOptionsAANone"}))
        << "the windowed types: none unless the settings enable them";

    Combo(pDialog, ID_BENCHMARK_SCRIPTS)->SetCurSel(1, 1);
    Combo(pDialog, ID_BENCHMARK_DETAIL)->SetCurSel(2, 1);
    pDialog->WindowProc(DMSG_COMMAND, ID_BENCHMARK_START, 0);
    // The list showed a display name, but the host receives the script's path. "full 0" comes from
    // the windowed box and "aa 0" from the sole remaining multisample entry.
    EXPECT_EQ(m_menuHost.m_arrEvents,
              (std::vector<std::string>{"benchmark Scripts\\Campaigns\\Benchmark\\Patrol.zco 800x600 full 0 detail 2 aa 0"}));
}

TEST_F(BenchmarkConfigDialogTest, TheMenuOpensItWhenAskedAndWithoutBenchmarksStartWaitsWhileCancelQuits)
{
    // This flag makes entering the main menu open the dialog, without the direct call the other
    // tests use. No scripts are written, so its list is empty.
    m_menuHost.m_bBenchmarkConfig = 1;
    MountData();
    EnterMainMenu();
    auto* pDialog = dynamic_cast<CBenchmarkConfigDialog*>(GetCurrentMainMenuDialog());
    ASSERT_NE(pDialog, nullptr);
    EXPECT_TRUE(Lines(pDialog, ID_BENCHMARK_SCRIPTS).empty());
    pDialog->WindowProc(DMSG_COMMAND, ID_BENCHMARK_START, 0);
    EXPECT_TRUE(m_menuHost.m_arrEvents.empty()) << "nothing to start";
    // Start with no script leaves the dialog open, and Cancel still works on it afterwards.
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    pDialog->WindowProc(DMSG_COMMAND, ID_BENCHMARK_CANCEL, 0);
    EXPECT_EQ(m_menuHost.m_nQuitCode, QUIT_CODE);
}
