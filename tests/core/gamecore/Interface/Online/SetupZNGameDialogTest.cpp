/*
 * Opens the game setup dialog on a faked connection with two missions supplied by the test, and
 * checks what it shows, which games the player may join and what it sends. The missions, the
 * player's name and the translations come from fixture members, which exist before SetUp writes
 * the dialog's template. Games are fed as service lines, so ConnectFake has to run first. Creating
 * a game takes two steps: the dialog sends a request and closes, then the service's reply hosts
 * the level and sends the description.
 */
#include "gamecore/Interface/Online/SetupZNGameDialog.h"

#include "OnlineDialogFixture.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "zarnonet/ZnReplies.h"

#include <gtest/gtest.h>

namespace {

// Two missions: a duel with start towns (joinable while it runs, no guild games) and a guild war.
class CTestMissions final : public INetworkMissionSource {
public:
    // Registers itself for as long as it lives. As a fixture member it is there before SetUp and
    // goes after TearDown, so the source stays set through the whole test.
    CTestMissions() { SetNetworkMissionSource(this); }
    ~CTestMissions() override { SetNetworkMissionSource(nullptr); }
    std::vector<SNetworkMission> LoadMissions() override
    {
        return {{"Duel.lnd", "duel", "translateDuel", 1, 0, 1, 2, 1}, {"War.lnd", "war", "translateWar", 0, 1, 0, 2, 1}};
    }
    std::vector<SMissionTown> LoadMissionTowns(const std::string& strMission) override
    {
        // Looked up by the mission's second text, duel, not by its file name. The empty list for
        // the war is what hides the start towns.
        if (strMission == "duel")
            return {{"harbour", "translateHarbour"}, {"hill", "translateHill"}};
        return {};
    }
    std::u16string GetNetworkPlayerName() override { return u"Ann"; }
};

class SetupZNGameDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_SETUP", ZN_GAME_SETUP_TEMPLATE);
        writer.BeginDialog("IDD_SETUP", 0, 0, 600, 400, "WS_VISIBLE");
        int y = 0;
        const std::pair<const char*, int> lists[] = {{"IDC_MISSIONS", ID_ZN_MISSIONS}, {"IDC_TOWNS", ID_ZN_START_TOWNS}, {"IDC_GAMES", ID_ZN_GAMES}};
        for (const auto& [szName, nId] : lists) {
            writer.Define(szName, nId);
            // y moves on before each control is placed: the lists stand at 60, 120 and 180, the
            // edits go on from 202, and the info text lands at 356.
            writer.Control("LISTBOX", false, "", szName, 10, y += 60, 200, 50);
        }
        const std::pair<const char*, int> edits[] = {{"IDC_NAME", ID_ZN_NEW_GAME_NAME}, {"IDC_PASSWORD", ID_ZN_NEW_GAME_PASSWORD},
            {"IDC_JOIN_PASSWORD", ID_ZN_JOIN_PASSWORD}};
        for (const auto& [szName, nId] : edits) {
            writer.Define(szName, nId);
            writer.Control("EDITTEXT", false, "", szName, 300, y += 22, 200, 20);
        }
        for (const auto& [szName, nId] : {std::pair<const char*, int>{"IDC_DYNAMIC", ID_ZN_NEW_GAME_DYNAMIC}, {"IDC_GUILD", ID_ZN_NEW_GAME_GUILD}}) {
            writer.Define(szName, nId);
            writer.GenericControl("Check", szName, "Button", "BS_AUTOCHECKBOX", 300, y += 22, 100, 20);
        }
        for (const auto& [szName, nId] : {std::pair<const char*, int>{"IDC_CREATE", ID_ZN_CREATE_GAME}, {"IDC_JOIN", ID_ZN_JOIN_GAME}}) {
            writer.Define(szName, nId);
            writer.Control("PUSHBUTTON", true, "Go", szName, 300, y += 22, 60, 20);
        }
        writer.Define("IDC_INFO", ID_ZN_GAME_INFO);
        writer.Control("LTEXT", true, "", "IDC_INFO", 300, y += 22, 200, 60);
        writer.EndDialog();
        LoadTemplates(writer);
    }
    static bool Visible(CSDialog& dialog, int nId) { return FindFormControl(dialog, nId)->IsVisible() != 0; }
    static bool Enabled(CSDialog& dialog, int nId) { return !(FindFormControl(dialog, nId)->GetStateWord() & CTRL_DISABLED); }
    // strUsers is appended as it stands, so it must begin with a space and hold groups of four
    // quoted values, the first being the user's name and the second the guild. The game must be
    // fed through an open connection.
    void AddGame(const std::string& strName, const std::string& strParams, const std::string& strUsers, int nGuild = 0)
    {
        m_pStream->DeliverLine("$game \"" + strName + "\" \"\" \"" + strParams + "\" \"translateDuel\" \"" +
                               std::to_string(nGuild) + "\" \"0\" \"8\"" + strUsers);
    }

    CTestTranslations m_translations;
    CTestMissions m_missions;
};

TEST_F(SetupZNGameDialogTest, TheDefaultNameTakesTheFirstFreeNumberUpToTen)
{
    ConnectFake();
    AddGame("game of ann", "duel x 0 1", "");
    AddGame("Game of Ann 2", "duel x 0 1", "");
    AddGame("game of Ann 3", "duel x 0 1", "");
    CSetupZNGameDialog* pDialog = ShowSetupZNGameDialog();
    ASSERT_NE(pDialog, nullptr);
    // The three games take the unnumbered name, 2 and 3, because capitals don't matter, so 4 is
    // the first free number.
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_ZN_NEW_GAME_NAME), u"game of Ann 4");
    for (int n = 4; n <= 10; ++n)
        AddGame("game of Ann " + std::to_string(n), "duel x 0 1", "");
    // With 2 to 10 all taken the count stops at 10, so the default can equal a name in use. The
    // list below holds 3 + 7 = 10 games.
    EXPECT_EQ(pDialog->DefaultGameName(), u"game of Ann 10");
    EXPECT_EQ(dynamic_cast<CSListBox*>(pDialog->GetDlgItem(ID_ZN_GAMES))->GetCount(), 10) << "the list follows the games";
}

TEST_F(SetupZNGameDialogTest, AMissionWithoutJoiningWhileRunningHidesTheChoiceAndGivesItBack)
{
    ConnectFake();
    CSetupZNGameDialog* pDialog = ShowSetupZNGameDialog();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetSelectedMission(), 0);
    EXPECT_TRUE(Visible(*pDialog, ID_ZN_START_TOWNS));
    EXPECT_FALSE(Visible(*pDialog, ID_ZN_NEW_GAME_GUILD));
    SetChecked(*pDialog, ID_ZN_NEW_GAME_DYNAMIC, true);
    auto& missions = *dynamic_cast<CSListBox*>(pDialog->GetDlgItem(ID_ZN_MISSIONS));
    missions.SetCurSel(1, 0);
    pDialog->WindowProc(DMSG_LIST_SELECT, ID_ZN_MISSIONS, 0);
    EXPECT_FALSE(Visible(*pDialog, ID_ZN_NEW_GAME_DYNAMIC));
    // The box is cleared while hidden, so the player's tick has to be remembered apart from the
    // control to come back below.
    EXPECT_FALSE(IsChecked(*pDialog, ID_ZN_NEW_GAME_DYNAMIC));
    EXPECT_FALSE(Visible(*pDialog, ID_ZN_START_TOWNS)) << "the war has no start towns";
    EXPECT_TRUE(Visible(*pDialog, ID_ZN_NEW_GAME_GUILD));
    EXPECT_FALSE(Enabled(*pDialog, ID_ZN_NEW_GAME_GUILD)) << "a player without a guild cannot make a guild game";
    missions.SetCurSel(0, 0);
    pDialog->WindowProc(DMSG_LIST_SELECT, ID_ZN_MISSIONS, 0);
    EXPECT_TRUE(Visible(*pDialog, ID_ZN_NEW_GAME_DYNAMIC));
    EXPECT_TRUE(IsChecked(*pDialog, ID_ZN_NEW_GAME_DYNAMIC)) << "the player's choice comes back";
}

TEST_F(SetupZNGameDialogTest, AGuildGameOfTwoGuildsTakesOnlyTheirMembers)
{
    struct SCase {
        const char* szOwnGuild;
        const char* szUsers;
        bool bJoinable;
    };
    // The users present settle a game's guilds. With A and B there, C would be a third and is
    // refused while B may join; with only A there, C can be the second. A player without a guild
    // is refused even then.
    const SCase cases[] = {
        {"C", " \"Bob\" \"A\" \"1\" \"1\" \"Cy\" \"B\" \"1\" \"1\"", false},
        {"B", " \"Bob\" \"A\" \"1\" \"1\" \"Cy\" \"B\" \"1\" \"1\"", true},
        {"C", " \"Bob\" \"A\" \"1\" \"1\" \"Dan\" \"A\" \"1\" \"1\"", true},
        {"", " \"Bob\" \"A\" \"1\" \"1\"", false},
    };
    for (const SCase& c : cases) {
        ConnectFake(c.szOwnGuild);
        AddGame("War", "war null 1 1", c.szUsers, 1);
        CSetupZNGameDialog* pDialog = ShowSetupZNGameDialog();
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(pDialog->IsGameJoinable(0), c.bJoinable) << c.szOwnGuild << c.szUsers;
        pDialog->WindowProc(IMSG_KEYUP, 0, VK_ESCAPE);
        // The player's guild is given on connecting, so each pass needs its own connection;
        // closing this one also lets the next pass's game be index 0 again.
        CloseOnlineConnection(0, nullptr);
    }
}

TEST_F(SetupZNGameDialogTest, CreatingWithAnEmptyNameUsesTheDefaultAndTheSelectedTown)
{
    ConnectFake();
    CSetupZNGameDialog* pDialog = ShowSetupZNGameDialog();
    ASSERT_NE(pDialog, nullptr);
    SetFormFieldText(*pDialog, ID_ZN_NEW_GAME_NAME, u"");
    dynamic_cast<CSListBox*>(pDialog->GetDlgItem(ID_ZN_START_TOWNS))->SetCurSel(1, 0);
    // Drops what was sent so far, so that the single line counted below is the create request.
    Sent();
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_CREATE_GAME, 0);
    EXPECT_EQ(GetFrontDialog(), nullptr);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("game of Ann"), std::string::npos) << sent[0];
    // The service's go-ahead hosts the session and sends the game with its description.
    m_pStream->DeliverLine(std::string("/") + ZnReply::CreateGame + " \"game of Ann\"");
    // The dialog has closed by now, so the mission and town chosen in it must be kept until the
    // reply.
    EXPECT_EQ(m_side.hostedLevels, std::vector<std::string>{"Duel.lnd"});
    const std::vector<std::string> created = Sent();
    ASSERT_FALSE(created.empty());
    EXPECT_NE(created[0].find("duel hill 0 1"), std::string::npos) << created[0];
    // An empty town is written as null, and the true makes the third word 1, where the duel above
    // has 0.
    EXPECT_EQ(BuildGameDescriptionText("war", "", true), "war null 1 1");
}

} // namespace
