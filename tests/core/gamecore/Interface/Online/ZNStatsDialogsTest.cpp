/*
 * Tests the guilds ladder over a fake connection: outgoing lines are collected with Sent() and
 * incoming ones are delivered through the stream. The main path runs from the price reported by
 * the service, through the question box, to the join request and finally to the membership line
 * that takes the gold. Sent() also empties its record, so calling it without using the result
 * separates one step's lines from the next.
 */
#include "gamecore/Interface/Online/ZNStatsDialogs.h"

#include "OnlineDialogFixture.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

namespace {

// The local player's hero alone, in slot 0.
class CLocalHeroPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? pHero.Get() : nullptr; }
    CRef<CHero> pHero;
};

// The guilds ladder from a template with its controls, the game's connection logged in as Ann without
// a guild, and a local hero with gold.
class ZNStatsDialogsTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_GUILDS", ZN_GUILDS_STATS_TEMPLATE);
        writer.BeginDialog("IDD_GUILDS", 0, 0, 400, 300, "WS_VISIBLE");
        // Shared by both loops, so the rows run on: the three texts lie at 30, 60 and 90, the two
        // buttons at 120 and 150.
        int y = 0;
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_HEADER", ID_ZN_LADDER_HEADER},
                 {"IDC_TEXT", ID_ZN_LADDER_TEXT}, {"IDC_INFO", ID_ZN_GUILD_INFO}}) {
            writer.Define(strName, nId);
            writer.Control("LTEXT", true, "", strName, 10, y += 30, 300, 20);
        }
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_BUTTON", ID_ZN_GUILD_BUTTON}, {"IDC_CLOSE", ID_ZN_LADDER_CLOSE}}) {
            writer.Define(strName, nId);
            writer.Control("PUSHBUTTON", true, "Button", strName, 10, y += 30, 60, 20);
        }
        writer.EndDialog();
        LoadTemplates(writer);
        GetSession() = SSession();
        // Must match slot 0, the only one in which m_players has a hero.
        GetSession().m_nLocalPlayer = 0;
        m_players.pHero.Attach(new CHero());
        SetGamePlayers(&m_players);
        ConnectFake();
        // Drops what the login has sent, so a test counts only its own lines.
        Sent();
    }
    void TearDown() override
    {
        COnlineDialogTest::TearDown();
        // m_players is a member of the fixture, so the global pointer to it must not outlive the
        // test.
        SetGamePlayers(nullptr);
        GetSession() = SSession();
    }
    // A reference into the hero's own items, so a test sets and reads the very amount the dialog
    // pays from.
    int32_t& Gold() { return m_players.pHero->GetHeroItems().m_nMoney; }
    // The price question answered with yes, as the box's button writes it.
    static void AnswerYes(CZNGuildsStatsDialog& dialog)
    {
        // The button only leaves the answer behind; the ladder acts on it at its next timer
        // message, sent by hand here. If the ladder itself is in front, no question is open and
        // the helper ends.
        CSDialog* pBox = GetFrontDialog();
        ASSERT_NE(pBox, &dialog) << "a question is open";
        pBox->WindowProc(DMSG_COMMAND, IDYES, 0);
        dialog.WindowProc(DMSG_TIMER, 0, 0);
    }

    CTestTranslations m_translations;
    CLocalHeroPlayers m_players;
};

TEST_F(ZNStatsDialogsTest, TheGuildIsPaidForOnlyWhenTheServiceMakesThePlayerAMember)
{
    // Exactly the price reported below, so one payment leaves 0.
    Gold() = 500;
    CZNGuildsStatsDialog* pDialog = ShowZNGuildsStatsDialog();
    ASSERT_NE(pDialog, nullptr);
    const std::vector<std::string> request = Sent();
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(pDialog->GetSortIndex(), 1) << "the ladder opens sorted by points";

    pDialog->ReportGuildCreationResult(u"500", u"Owls");
    AnswerYes(*pDialog);
    const std::vector<std::string> join = Sent();
    ASSERT_EQ(join.size(), 1u);
    EXPECT_NE(join[0].find("Owls"), std::string::npos);
    EXPECT_EQ(Gold(), 500) << "nothing is paid before the service confirms";

    // A refusal (an error, no membership) costs nothing; the membership takes exactly the price.
    m_pStream->DeliverLine("/userguild \"Ann\" \"Ravens\"");
    EXPECT_EQ(Gold(), 500) << "another guild than the one asked for is not paid for";
    m_pStream->DeliverLine("/userguild \"Ann\" \"Owls\"");
    EXPECT_EQ(Gold(), 0);
    // Leaving and joining the same guild again must not take the price a second time, as the join
    // request has already been settled.
    m_pStream->DeliverLine("/userguild \"Ann\" \"\"");
    m_pStream->DeliverLine("/userguild \"Ann\" \"Owls\"");
    EXPECT_EQ(Gold(), 0) << "paid once";
}

TEST_F(ZNStatsDialogsTest, TooLittleGoldOrARefusedNameAsksNothingAndShowsTheNameAsTyped)
{
    // One less than the price of 500, the smallest possible shortfall.
    Gold() = 499;
    CZNGuildsStatsDialog* pDialog = ShowZNGuildsStatsDialog();
    ASSERT_NE(pDialog, nullptr);
    Sent();
    pDialog->ReportGuildCreationResult(u"500", u"Owls");
    CSDialog* pBox = GetFrontDialog();
    ASSERT_NE(pBox, pDialog);
    EXPECT_EQ(pBox->GetDialogType(), 0);
    // The same steps that send the join request after a yes: button, then timer. Here they must
    // send nothing.
    pBox->WindowProc(DMSG_COMMAND, IDOK, 0);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Gold(), 499);

    // The first text is a reason instead of a price. The name looks like a tag, so it must not
    // stand in the box's text unchanged, where it would be read as one.
    pDialog->ReportGuildCreationResult(u"invalidGuildName", u"<icoX>");
    ASSERT_NE(GetFrontDialog(), pDialog);
    CSStringW strText;
    GetFrontDialog()->GetDlgItemText(ID_MESSAGE_BOX_TEXT, strText);
    EXPECT_EQ(Text(strText).find(u"<icoX>"), std::u16string::npos);
}

TEST_F(ZNStatsDialogsTest, ALadderForAnotherSortIsIgnored)
{
    CZNGuildsStatsDialog* pDialog = ShowZNGuildsStatsDialog();
    ASSERT_NE(pDialog, nullptr);
    const std::u16string waiting = GetFormFieldText(*pDialog, ID_ZN_LADDER_TEXT);
    // The ladder is sorted by 1 on opening. A result for 2 therefore leaves the waiting text
    // alone, and the result for 1 replaces it with the message for an empty ladder.
    pDialog->OnGuildsLadder(2);
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_ZN_LADDER_TEXT), waiting);
    pDialog->OnGuildsLadder(1);
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_ZN_LADDER_TEXT), u"translateZNGuildsStatsEmpty");
}

} // namespace
