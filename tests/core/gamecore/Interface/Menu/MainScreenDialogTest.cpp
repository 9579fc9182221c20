/*
 * Opens the main screen and checks where its buttons lead, which template it takes and what a
 * request from the command line does to it. The fixture writes empty templates for the main screen
 * and the three screens it can lead to, so a test tells them apart by class with dynamic_cast.
 * Files such as campaigns, language texts and saves have to be written before the data is mounted,
 * which Open does just before showing the screen. When a save or a network connection takes the
 * screen's place, ShowMainMenuDialog returns null and the menu host's event list tells what
 * happened.
 */
#include "gamecore/Interface/Menu/MainScreenDialog.h"

#include "CampaignFixture.h"
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"

#include "gamecore/Interface/Controls/TextItem.h"
#include "tools/lib/LanguageFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class MainScreenDialogTest : public CCampaignMenuTest {
protected:
    void SetUp() override
    {
        CCampaignMenuTest::SetUp();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDD_CUSTOMIZE", MAIN_MENU_CUSTOMIZE_CHARACTER},
                                           {"IDD_CAMPAIGN", MAIN_MENU_CHOOSE_CAMPAIGN},
                                           {"IDD_PLAYER", MAIN_MENU_SELECT_PLAYER}}) {
            writer.Define(strName, nId);
            writer.BeginDialog(strName, 0, 0, 500, 400, "WS_VISIBLE");
            writer.EndDialog();
        }
        LoadTemplates(writer);
    }
    // Mounts on every call, so a test that has mounted already either unmounts first or shows the
    // screen itself. The result is null when no dialog opened or when it is of another class.
    CMainScreenDialog* Open()
    {
        MountData();
        return dynamic_cast<CMainScreenDialog*>(ShowMainMenuDialog(MAIN_MENU_SCREEN, 0));
    }
};

TEST_F(MainScreenDialogTest, NewGameGoesStraightToTheHeroWithOneCampaignAndToTheChoiceWithMore)
{
    WriteCampaign("Only.zco", {"translateEasy", "translateHard"}, 8);
    CMainScreenDialog* pScreen = Open();
    ASSERT_NE(pScreen, nullptr);
    pScreen->WindowProc(DMSG_COMMAND, ID_MAIN_NEW_GAME, 0);
    auto* pCustomize = dynamic_cast<CCustomizeCharacterDialog*>(GetCurrentMainMenuDialog());
    ASSERT_NE(pCustomize, nullptr);
    EXPECT_STREQ(pCustomize->GetCampaignFile().GetText(), "Scripts\\Campaigns\\Only.zco");
    // The campaign has two difficulties, and going straight to the hero picks index 0, the first
    // one.
    EXPECT_STREQ(pCustomize->GetCampaignDifficulty().GetText(), "0");
    // Closes the hero screen so that the second half starts from an empty menu.
    CloseMainMenu(1);

    WriteCampaign("Second.zco", {"translateNormal"}, 8);
    // Second.zco was written after the first mount. Unmounting lets Open mount again with both
    // campaigns in place, and with two to pick from the choice appears.
    CFileManager::Unmount();
    pScreen = Open();
    ASSERT_NE(pScreen, nullptr);
    pScreen->WindowProc(DMSG_COMMAND, ID_MAIN_NEW_GAME, 0);
    EXPECT_NE(dynamic_cast<CChooseCampaignDialog*>(GetCurrentMainMenuDialog()), nullptr);
}

TEST_F(MainScreenDialogTest, WithoutCampaignsNewGameTellsThePlayerAndTheScreenStays)
{
    CMainScreenDialog* pScreen = Open();
    ASSERT_NE(pScreen, nullptr);
    pScreen->WindowProc(DMSG_COMMAND, ID_MAIN_NEW_GAME, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pScreen);
    EXPECT_EQ(CountMessageBoxes(), 1);
    EXPECT_TRUE(WasTranslated("translateOptionNotAvailable"));
}

TEST_F(MainScreenDialogTest, ChangingThePlayerAlwaysShowsTheList)
{
    // The host is ready to load the last player by itself; the count of 0 below shows that this
    // button never asks it to.
    m_menuHost.m_bLastPlayerLoads = 1;
    CMainScreenDialog* pScreen = Open();
    ASSERT_NE(pScreen, nullptr);
    pScreen->WindowProc(DMSG_COMMAND, ID_MAIN_CHANGE_PLAYER, 0);
    EXPECT_NE(dynamic_cast<CSelectPlayerDialog*>(GetCurrentMainMenuDialog()), nullptr);
    EXPECT_EQ(m_menuHost.m_nLastPlayerLoads, 0);
}

TEST_F(MainScreenDialogTest, UserFolderModeTakesItsOwnTemplate)
{
    // The screen is never opened: GetTemplateId is called on a bare object, and the mode is
    // flipped in the profile host between the two calls.
    CMainScreenDialog screen;
    EXPECT_EQ(screen.GetTemplateId(MAIN_MENU_SCREEN, 0), MAIN_MENU_SCREEN);
    m_profileHost.m_bUserFolderMode = 1;
    EXPECT_EQ(screen.GetTemplateId(MAIN_MENU_SCREEN, 0), MAIN_SCREEN_USER_FOLDER_TEMPLATE);
}

TEST_F(MainScreenDialogTest, AHostileVersionFormatOfTheLanguageCannotCrashTheScreen)
{
    CLanguageFileWriter language;
    // In the printf family %s and %n take pointers as arguments. The checks below ask that the
    // line keeps its leading text and that no %n is left in it.
    language.AddText("translateMainMenuVersionFormat", u"Version %s %s %d %n%n");
    std::filesystem::create_directories(m_dir.Path() / "data" / "Language");
    ASSERT_TRUE(language.WriteFile(m_dir.File("data/Language/English.lan")));
    MountData();
    // The language is read from the mounted data, so the file is written first, then mounted, then
    // loaded. Open is not used here because it would mount a second time.
    ASSERT_EQ(CTranslator::LoadLanguage(), 1);

    CMainScreenDialog* pScreen = dynamic_cast<CMainScreenDialog*>(ShowMainMenuDialog(MAIN_MENU_SCREEN, 0));
    ASSERT_NE(pScreen, nullptr);
    std::u16string strLine;
    // Runs until GetChild returns null. The template has no controls, so a static found here was
    // added by the screen; with several, the last one's text is kept.
    for (int i = 0; CInterfaceItem* pChild = pScreen->GetChild(i); ++i)
        if (auto* pStatic = dynamic_cast<CSStatic*>(pChild))
            strLine = pStatic->GetControlText().GetText();
    // rfind with position 0 can match at the start alone, so this is a test for the prefix.
    ASSERT_EQ(strLine.rfind(u"Version ", 0), 0u) << CSStringA::FromWide(strLine.c_str()).GetText();
    EXPECT_EQ(strLine.find(u"%n"), std::u16string::npos);
}

TEST_F(MainScreenDialogTest, ASaveNamedOnTheCommandLineIsFoundByItsFileSystemNameAndLoadedInPlaceOfTheScreen)
{
    const std::filesystem::path saves = m_dir.Path() / "elsewhere" / "Saves";
    std::filesystem::create_directories(saves);
    // The temporary stream is destroyed at the end of the statement, which closes the file with
    // its text written.
    std::ofstream(saves / "Mine.QuellmoorSave") << "save";
    // An absolute path in the form of the running platform, with forward slashes on Linux; the
    // expected name has a backslash all the same.
    std::string strAbsolute = (saves / "Mine.QuellmoorSave").string();
    // The expected name is the last folder and the file joined by a backslash.
    // D:\Games\Saves\Two.QuellmoorSave gives Saves\Two.QuellmoorSave, while a file in a drive's
    // root or without a path gives its bare name.
    struct Case {
        std::string strName;
        const char* szExpected;
    } const arrCases[] = {
        {"c:\\users\\TEST\\Single\\000001.QuellmoorSave", "Single\\000001.QuellmoorSave"},
        {"D:\\Games\\Saves\\Two.QuellmoorSave", "Saves\\Two.QuellmoorSave"},
        {"E:\\Root.QuellmoorSave", "Root.QuellmoorSave"},
        {"Plain.QuellmoorSave", "Plain.QuellmoorSave"},
        {strAbsolute, "Saves\\Mine.QuellmoorSave"},
    };
    MountData();
    // The user folder is spelled in another case than the first entry's path, so that entry also
    // covers a comparison without regard to case.
    for (const Case& c : arrCases)
        EXPECT_STREQ(MakeCommandLineSaveName(c.strName.c_str(), "C:\\Users\\Test\\").GetText(), c.szExpected) << c.strName;
    EXPECT_NE(CFileManager::GetFileTime("Saves\\Mine.QuellmoorSave"), 0u) << "registered under its own folder";

    // The full path goes to the host, yet the load event below carries the short name.
    m_menuHost.m_strSaveName = strAbsolute;
    EXPECT_EQ(ShowMainMenuDialog(MAIN_MENU_SCREEN, 0), nullptr) << "the loaded game stands in the screen's place";
    EXPECT_EQ(m_menuHost.m_arrEvents, (std::vector<std::string>{"load Saves\\Mine.QuellmoorSave"}));

    // Emptied so that the next check sees events of the second request and not the load above.
    m_menuHost.m_arrEvents.clear();
    m_menuHost.m_strSaveName = "Missing.QuellmoorSave";
    EXPECT_NE(ShowMainMenuDialog(MAIN_MENU_SCREEN, 0), nullptr) << "an unknown save is passed over";
    EXPECT_TRUE(m_menuHost.m_arrEvents.empty());
    EXPECT_NE(ShowMainMenuDialog(MAIN_MENU_SCREEN, 0), nullptr) << "the request was taken";
}

TEST_F(MainScreenDialogTest, ANetworkRequestOnTheCommandLineEntersTheNetworkAndDropsTheSaveName)
{
    // Both requests are made at once; the network one wins and the save name is emptied without a
    // load.
    m_menuHost.m_bNetworkRequest = 1;
    m_menuHost.m_strSaveName = "Single\\000001.QuellmoorSave";
    // The main screen's template has no network button: it opens as usual.
    EXPECT_NE(Open(), nullptr);
    EXPECT_TRUE(m_menuHost.m_strSaveName.empty());
    EXPECT_TRUE(m_menuHost.m_arrEvents.empty());

    CDialogTemplateWriter withButton;
    withButton.Define("IDD_MAIN", MAIN_MENU_SCREEN);
    withButton.Define("IDC_NETWORK", ID_MAIN_NETWORK);
    withButton.BeginDialog("IDD_MAIN", 0, 0, 300, 100, "WS_VISIBLE");
    withButton.Control("PUSHBUTTON", true, "translateNetwork", "IDC_NETWORK", 10, 10, 80, 20, "WS_VISIBLE");
    withButton.EndDialog();
    // The old templates go first, since the new set defines the same dialog id again, this time
    // with the network button.
    UnloadDialogTemplates();
    LoadTemplates(withButton);
    // Asked again for the second opening. With the button present the host gets connect, and no
    // screen is opened.
    m_menuHost.m_bNetworkRequest = 1;
    EXPECT_EQ(ShowMainMenuDialog(MAIN_MENU_SCREEN, 0), nullptr);
    EXPECT_EQ(m_menuHost.m_arrEvents, (std::vector<std::string>{"connect"}));
}

} // namespace
