/*
 * Drives the controller choice, the pad help and the network information page through commands and
 * pad buttons, and checks which page is current afterwards. The menu host records each request to
 * the game, such as "pause" or "connect", in a list of events; the tests clear it before a step
 * and compare it as a whole, so an extra or misplaced request fails too. Pages are told apart by
 * class or by template width. The network page depends on three things set up step by step: the
 * language's text, the stored setting and the pad flag.
 */
#include "gamecore/Interface/Menu/PadPages.h"

#include "../Game/PadHintPanel.h"
#include "MenuFixture.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "tools/lib/LanguageFileWriter.h"

#include <gtest/gtest.h>

namespace {

class PadPagesTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        // The templates are empty dialogs: the tests send commands and buttons straight to the
        // page, so no controls are needed.
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDD_CONTROLLER", MAIN_MENU_SELECT_CONTROLLER},
                                           {"IDD_HELP", MAIN_MENU_PAD_HELP},
                                           {"IDD_HELP_GAME", PAD_HELP_IN_GAME_TEMPLATE},
                                           {"IDD_NETWORK", MAIN_MENU_ENTER_NETWORK},
                                           {"IDD_NETWORK_PAD", MAIN_MENU_ENTER_NETWORK_PAD},
                                           {"IDD_PLAYER", MAIN_MENU_SELECT_PLAYER}}) {
            writer.Define(strName, nId);
            // Each page a width of its own, so the test sees which template was built.
            writer.BeginDialog(strName, 0, 0, 200 + nId % 100, 100, "WS_VISIBLE");
            writer.EndDialog();
        }
        // The writer must be complete by now; a page defined later would have no template.
        LoadTemplates(writer);
        MountData();
    }
    // The language holds the network page's text, so the page may be shown.
    void WithNetworkInfoText()
    {
        // Call this before opening the network page; without the text, the game connects at once.
        // A failed ASSERT here leaves just this helper, not the calling test.
        CLanguageFileWriter language;
        language.AddText("translateEnterNetworkInfo", u"Read this first.");
        std::filesystem::create_directories(m_dir.Path() / "data" / "Language");
        ASSERT_TRUE(language.WriteFile(m_dir.File("data/Language/English.lan")));
        // Mounted again so that the language file just written is found by LoadLanguage.
        CFileManager::Unmount();
        MountData();
        ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    }
};

TEST_F(PadPagesTest, TheControllerChoiceSwitchesTheInputAndOpensThePlayerSelection)
{
    for (int nId : {ID_CONTROLLER_PAD, ID_CONTROLLER_MOUSE}) {
        CMainMenuDialog* pPage = ShowMainMenuDialog(MAIN_MENU_SELECT_CONTROLLER, 0);
        ASSERT_NE(dynamic_cast<CSelectControllerDialog*>(pPage), nullptr);
        // Showing the page may log events of its own; just those of the command are compared.
        m_menuHost.m_arrEvents.clear();
        pPage->WindowProc(DMSG_COMMAND, nId, 0);
        EXPECT_EQ(m_menuHost.m_arrEvents, (std::vector<std::string>{nId == ID_CONTROLLER_PAD ? "pad" : "mouse"}));
        EXPECT_NE(dynamic_cast<CSelectPlayerDialog*>(GetCurrentMainMenuDialog()), nullptr);
    }
}

TEST_F(PadPagesTest, ThePadHelpResumesOnlyThePauseItTookAndBGoesBack)
{
    // The host grants the pause in the first round and refuses it in the second.
    for (int bTaken : {1, 0}) {
        m_menuHost.m_bPauseTaken = bTaken;
        m_menuHost.m_arrEvents.clear();
        auto* pHelp = dynamic_cast<CXHelpDialog*>(ShowMainMenuDialog(MAIN_MENU_PAD_HELP, 0));
        ASSERT_NE(pHelp, nullptr);
        EXPECT_EQ(pHelp->HasPausedGame(), bTaken);
        const DialogRef pHeld = HoldDialog(pHelp);
        // Button 11 is the way back, and 1 means the page handled it.
        EXPECT_EQ(pHelp->OnXPadButtonDown(11), 1);
        EXPECT_TRUE(IsMainScreenCurrent());
        // The request is logged in both rounds, but a resume may follow just when the pause was
        // granted. Otherwise closing the help would resume a game that something else had paused.
        const std::vector<std::string> arrExpected =
            bTaken ? std::vector<std::string>{"pause", "resume"} : std::vector<std::string>{"pause"};
        EXPECT_EQ(m_menuHost.m_arrEvents, arrExpected);
    }
    m_menuHost.m_bPauseTaken = 1;
    m_menuHost.m_arrEvents.clear();
    OpenPadHelpInGame();
    // In a game the help is fetched from the top of the dialog stack, not as the current main menu
    // page.
    auto* pInGame = dynamic_cast<CXHelpDialog*>(InterfaceRoot().arrStack[InterfaceRoot().arrStack.GetSize() - 1].Get());
    ASSERT_NE(pInGame, nullptr);
    // The width shows that the in-game template was built and not the main menu's.
    EXPECT_EQ(pInGame->GetTemplateRect().Width(), 200 + PAD_HELP_IN_GAME_TEMPLATE % 100);
    // Keeps the object alive after the button has closed the dialog, so that IsCreated can still
    // be asked.
    const DialogRef pHeld = HoldDialog(pInGame);
    pInGame->OnXPadButtonDown(11);
    EXPECT_FALSE(pInGame->IsCreated());
    EXPECT_EQ(m_menuHost.m_arrEvents, (std::vector<std::string>{"pause", "resume", "game menu"}));
}

TEST_F(PadPagesTest, TheNetworkPageShowsOnlyWhenTheSettingAsksAndAMissingSettingConnectsAndIsWritten)
{
    CMainMenuDialog* pScreen = ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
    ASSERT_NE(pScreen, nullptr);
    pScreen->WindowProc(DMSG_COMMAND, ID_MAIN_NETWORK, 0);
    EXPECT_EQ(m_menuHost.m_arrEvents, (std::vector<std::string>{"connect"})) << "the language has no page text";

    WithNetworkInfoText();
    m_menuHost.m_arrEvents.clear();
    // The text exists now, but the setting does not: the game connects and stores 0 as the
    // setting.
    ShowEnterNetworkInfoOrConnect(0);
    EXPECT_EQ(m_menuHost.m_arrEvents, (std::vector<std::string>{"connect"}));
    // Starts at a value that is neither 0 nor 1, so a read that writes nothing cannot pass for a
    // stored 0.
    uint32_t nShow = 7;
    EXPECT_TRUE(OpenSettingsKey("Interface").User().ReadDword("ShowEnterNetworkInfo", nShow));
    EXPECT_EQ(nShow, 0u);

    OpenSettingsKey("Interface").WriteDword("ShowEnterNetworkInfo", 1);
    m_menuHost.m_arrEvents.clear();
    ShowEnterNetworkInfoOrConnect(0);
    auto* pPage = dynamic_cast<CEnterNetworkDialog*>(GetCurrentMainMenuDialog());
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(m_menuHost.m_arrEvents.empty());
    // Button 10 connects but leaves the page in place, so button 11 can still go back from it.
    pPage->OnXPadButtonDown(10);
    EXPECT_EQ(m_menuHost.m_arrEvents, (std::vector<std::string>{"connect"})) << "continue skips the page";
    pPage->OnXPadButtonDown(11);
    EXPECT_TRUE(IsMainScreenCurrent());

    // The setting is still 1 from above, so the page shows again, this time from the pad's
    // template.
    m_host.m_bPad = 1;
    ShowEnterNetworkInfoOrConnect(0);
    ASSERT_NE(GetCurrentMainMenuDialog(), nullptr);
    EXPECT_EQ(GetCurrentMainMenuDialog()->GetTemplateRect().Width(), 200 + MAIN_MENU_ENTER_NETWORK_PAD % 100);
}

TEST_F(PadPagesTest, WithoutItsOwnPadLineTheNetworkPageShowsTheAButtonsPictureBeforeItsContinueText)
{
    WithNetworkInfoText();
    // Text, setting and pad flag are all needed before the page opens.
    OpenSettingsKey("Interface").WriteDword("ShowEnterNetworkInfo", 1);
    m_host.m_bPad = 1;
    CPadHintPanel hints;
    ShowEnterNetworkInfoOrConnect(0);
    ASSERT_NE(dynamic_cast<CEnterNetworkDialog*>(GetCurrentMainMenuDialog()), nullptr);
    // The language file holds a single text, so both labels appear as their keys. The picture's
    // markup comes first, then the continue label, and the line for going back follows after the
    // break.
    EXPECT_EQ(std::u16string(hints.Text().GetText()),
              u"<F12><ico24b0l,192,0,255,63,'Interface\\xb.dds'> translateMainMenuEnterNetworkContinue\n"
              u"translateXPadContextMsgBack");
}

} // namespace
