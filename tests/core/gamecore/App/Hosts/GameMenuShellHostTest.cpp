// The in-game screens reach each other: the menu key opens the in-game menu; its choices open the
// options, whose way back (like the pad help's) opens the menu again, and the end-game question, whose
// "no" brings the menu back and whose "yes" asks the game to end; the map key opens the map and slides
// it out again. Each link is followed to the dialog on top.
#include "gamecore/App/Hosts/GameMenuShellHost.h"

#include "core/gamecore/Interface/Menu/OptionsMenuFixture.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Hosts/OptionsShellHost.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

namespace {

class GameMenuShellHostTest : public COptionsMenuTest {
protected:
    void SetUp() override
    {
        COptionsMenuTest::SetUp();
        m_pPreviousOptions = SetOptionsHost(&m_options);
        m_pPreviousMenu = SetGameMenuHost(&GameMenuShellHost());
        m_options.m_bGameRunning = m_menuHost.m_bGameRunning = 1;
        GetSession().m_bGameRunning = 1;
    }
    void TearDown() override
    {
        while (CSDialog* pFront = GetFrontDialog())
            pFront->DestroyWindow();
        // The game's end lets the map go; held to the program's exit it would outlive the set's states.
        SetMapDialog(false, false);
        GetSession().m_bGameRunning = 0;
        SetGameMenuHost(m_pPreviousMenu);
        SetOptionsHost(m_pPreviousOptions);
        COptionsMenuTest::TearDown();
    }
    void WriteMoreTemplates(CDialogTemplateWriter& writer) override
    {
        const auto dialog = [&](const std::string& strName, int nTemplate, std::initializer_list<int> arrButtons) {
            writer.Define(strName, nTemplate);
            writer.BeginDialog(strName, 0, 0, 200, 200, "WS_VISIBLE");
            int y = 10;
            for (int nId : arrButtons) {
                const std::string strId = strName + "_" + std::to_string(nId);
                writer.Define(strId, nId);
                writer.Control("PUSHBUTTON", true, "Button", strId, 10, y += 20, 60, 16, "WS_VISIBLE");
            }
            writer.EndDialog();
        };
        dialog("IDD_GAME_MENU", GAME_MENU_TEMPLATE_SINGLE,
               {GAME_MENU_SAVE, GAME_MENU_LOAD, GAME_MENU_END_GAME, GAME_MENU_OPTIONS, GAME_MENU_PAD_HELP});
        dialog("IDD_MAP", MAP_DIALOG_TEMPLATE, {MAP_CLOSE_ID, MAP_ZOOM_IN_ID, MAP_ZOOM_OUT_ID});
    }
    static int FrontType()
    {
        CSDialog* pFront = GetFrontDialog();
        return pFront ? pFront->GetDialogType() : -1;
    }
    // Chooses an entry of the menu on top.
    static void Choose(int nCommand)
    {
        CSDialog* pMenu = GetFrontDialog();
        ASSERT_NE(pMenu, nullptr);
        ASSERT_EQ(pMenu->GetDialogType(), GAME_MENU_DIALOG_TYPE);
        pMenu->WindowProc(DMSG_COMMAND, nCommand, 0);
    }

    CTestOptionsHost m_options;
    IOptionsHost* m_pPreviousOptions = nullptr;
    IGameMenuHost* m_pPreviousMenu = nullptr;
};

} // namespace

TEST_F(GameMenuShellHostTest, TheMenuKeyOpensTheMenuAndTheOptionsLeadBackToIt)
{
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_GAME_MENU));
    EXPECT_EQ(FrontType(), GAME_MENU_DIALOG_TYPE);
    Choose(GAME_MENU_OPTIONS);
    auto* pOptions = dynamic_cast<COptionsDialog*>(GetFrontDialog());
    ASSERT_NE(pOptions, nullptr) << "the options over the game, not the menu";
    // The options' way back calls its host; the shell's host opens the menu.
    OptionsShellHost().OpenGameMenu();
    EXPECT_EQ(FrontType(), GAME_MENU_DIALOG_TYPE);
}

TEST_F(GameMenuShellHostTest, ThePadHelpsWayBackOpensTheMenu)
{
    CMainMenuShellHost host;
    host.OpenGameMenu();
    EXPECT_EQ(FrontType(), GAME_MENU_DIALOG_TYPE);
}

TEST_F(GameMenuShellHostTest, TheEndGameQuestionsNoReopensTheMenuAndItsYesEndsTheGame)
{
    struct SCase {
        int nAnswer;
        int nFrontAfter;
        bool bEndRequested;
    };
    const SCase CASES[] = {{IDNO, GAME_MENU_DIALOG_TYPE, false}, {IDYES, -1, true}};
    for (const SCase& c : CASES) {
        ASSERT_NE(OpenGameMenuDialog(), nullptr);
        Choose(GAME_MENU_END_GAME);
        auto* pBox = dynamic_cast<CMessageBoxDialog*>(GetFrontDialog());
        ASSERT_NE(pBox, nullptr) << c.nAnswer;
        const DialogRef pKeep = HoldDialog(pBox);
        EXPECT_TRUE(WasTranslated("translateMenuEndGameQuestionSinglePlayer"));
        pBox->WindowProc(DMSG_COMMAND, c.nAnswer, 0);
        EXPECT_FALSE(pBox->IsCreated()) << c.nAnswer;
        EXPECT_EQ(FrontType(), c.nFrontAfter) << c.nAnswer;
        EXPECT_EQ(IsEndGameRequested(), c.bEndRequested) << c.nAnswer;
        while (CSDialog* pFront = GetFrontDialog())
            pFront->DestroyWindow();
    }
    EndGameWhenRequested();
}

TEST_F(GameMenuShellHostTest, TheEndGameQuestionNamesTheKindOfGame)
{
    EXPECT_STREQ(EndGameQuestionKey(true, true, true), "translateMenuEndGameQuestionNetworkChannel");
    EXPECT_STREQ(EndGameQuestionKey(true, false, true), "translateMenuEndGameQuestionMultiplayer");
    EXPECT_STREQ(EndGameQuestionKey(true, false, false), "translateMenuEndGameQuestionSinglePlayer");
    EXPECT_STREQ(EndGameQuestionKey(false, false, false), "translateMenuEndGameQuestion");
}

TEST_F(GameMenuShellHostTest, TheMapKeyOpensTheMapAndSlidesItOutAgain)
{
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_MAP));
    CMapDialog* pMap = GetMapDialog();
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(FrontType(), MAP_DIALOG_TYPE);
    pMap->CancelSlide();
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_MAP));
    EXPECT_NE(pMap->GetStateWord() & DLG_SLIDING, 0u) << "sliding out";
    EXPECT_FALSE(ProcessScreenKeyCommand(0, KEY_COMMAND_MAP)) << "a release is not the key's";
}
