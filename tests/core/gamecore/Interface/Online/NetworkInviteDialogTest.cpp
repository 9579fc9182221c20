/*
 * Checks how invitations to a guild or a trade are asked, answered and ignored between two users
 * in a town. An incoming command opens the question dialog, whose answer goes back over the
 * connection and may put the sender in a set of ignored users, one set for guilds and one for
 * trades. The user menu works the other way: it sends invitations, and inviting a user to the
 * guild takes him off the guild set. The tests read the outcome from the sent commands, the
 * connection's sets and the dialog in front.
 */
#include "gamecore/Interface/Online/NetworkInviteDialog.h"

#include "TownDialogFixture.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/ZNUserMenuDialog.h"
#include "gamecore/Interface/Online/OnlineTradeReceiver.h"

#include <gtest/gtest.h>

namespace {

// Bob's user id, by which the town, the pending invitations and the ignore sets know him.
constexpr int BOB = 0x1A;

// The invitation question and the user menu from templates with their controls, in a town where Ann
// (of the guild Owls) meets Bob.
class NetworkInviteDialogTest : public COnlineTownDialogTest {
protected:
    void SetUp() override
    {
        COnlineTownDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_INVITE", INVITE_TEMPLATE);
        writer.Define("IDC_QUESTION", ID_INVITE_QUESTION);
        writer.BeginDialog("IDD_INVITE", 0, 0, 300, 100, "WS_VISIBLE");
        writer.Control("LTEXT", true, "", "IDC_QUESTION", 10, 10, 280, 40);
        writer.EndDialog();
        writer.Define("IDD_MENU", ZN_USER_MENU_TEMPLATE);
        writer.BeginDialog("IDD_MENU", 0, 0, 200, 200, "WS_VISIBLE");
        // The first pair spells out its type so that the braced list has an element type; the
        // others convert to it.
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_LABEL", ID_ZN_USER_MENU_LABEL},
                 {"IDC_GUILD", ID_ZN_INVITE_TO_GUILD}, {"IDC_TRADE", ID_ZN_INVITE_TO_TRADE}, {"IDC_CLOSE", ID_ZN_USER_MENU_CLOSE}})
            writer.Define(strName, nId);
        writer.Control("LTEXT", true, "", "IDC_LABEL", 10, 10, 180, 20);
        writer.Control("PUSHBUTTON", true, "Guild", "IDC_GUILD", 10, 40, 80, 20);
        writer.Control("PUSHBUTTON", true, "Trade", "IDC_TRADE", 10, 70, 80, 20);
        writer.Control("PUSHBUTTON", true, "Close", "IDC_CLOSE", 10, 100, 80, 20);
        writer.EndDialog();
        LoadTemplates(writer);
        EnterTown("Owls");
    }
    static bool Enabled(CSDialog& dialog, int nId)
    {
        return !(FindFormControl(dialog, nId)->GetStateWord() & CTRL_DISABLED);
    }
    // Also used for invitations going out, whose parameter 1 is 0. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void ExpectAnswer(int32_t nType, int32_t nAnswer)
    {
        const CRef<CCommand> pAnswer = SentUserCommand();
        ASSERT_TRUE(pAnswer);
        EXPECT_EQ(pAnswer->GetType(), nType);
        EXPECT_EQ(pAnswer->GetParam(1), nAnswer);
    }
};

TEST_F(NetworkInviteDialogTest, ARefusedGuildInvitationIsAnsweredAloneUntilTheUserIsInvitedBack)
{
    AddTownUser("Bob", BOB, "<icoRavens>");
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(INVITATION_COMMAND_GUILD));
    // The stored bytes are kept so that the very same invitation can arrive twice and only the
    // ignore set can make the difference.
    const std::vector<uint8_t> invitation = StoreUserCommand(*pCommand);
    ASSERT_TRUE(ExecuteOnlineUserCommand(BOB, invitation.data(), invitation.size()));
    auto* pQuestion = dynamic_cast<CNetworkInviteDialog*>(GetFrontDialog());
    ASSERT_NE(pQuestion, nullptr);
    EXPECT_EQ(pQuestion->GetDialogType(), DIALOG_KIND_NETWORK_INVITE);
    EXPECT_EQ(GetFormFieldText(*pQuestion, ID_INVITE_QUESTION).find(u"<icoRavens>"), std::u16string::npos)
        << "the inviter's guild never becomes markup";

    // A No does three things: it closes the question, sends the refusal and puts Bob in the guild
    // set.
    pQuestion->WindowProc(DMSG_COMMAND, IDNO, 0);
    EXPECT_EQ(GetFrontDialog(), nullptr);
    ExpectAnswer(INVITATION_COMMAND_GUILD_ANSWER, INVITATION_REFUSED);
    EXPECT_EQ(GetOnlineConnection()->GetGuildInvitationIgnores().count(BOB), 1u);

    // The next one is answered as ignored without asking.
    ASSERT_TRUE(ExecuteOnlineUserCommand(BOB, invitation.data(), invitation.size()));
    EXPECT_EQ(GetFrontDialog(), nullptr);
    ExpectAnswer(INVITATION_COMMAND_GUILD_ANSWER, INVITATION_IGNORED);

    // Inviting Bob from his menu takes him off the set.
    CZNUserMenuDialog* pMenu = ShowZNUserMenuDialog(BOB);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_TRUE(Enabled(*pMenu, ID_ZN_INVITE_TO_GUILD));
    pMenu->WindowProc(DMSG_COMMAND, ID_ZN_INVITE_TO_GUILD, 0);
    ExpectAnswer(INVITATION_COMMAND_GUILD, 0);
    EXPECT_TRUE(IsInvitationPending(INVITATION_GUILD, BOB));
    // Whoever is invited must be able to invite back, so sending the invitation ends the ignoring.
    EXPECT_EQ(GetOnlineConnection()->GetGuildInvitationIgnores().count(BOB), 0u);
    EXPECT_EQ(GetFrontDialog(), nullptr);
}

TEST_F(NetworkInviteDialogTest, TheUserMenuOffersNoGuildInvitationToAMemberOrWithoutAGuild)
{
    // Bob is already in Ann's guild, so only the trade is left to offer.
    AddTownUser("Bob", BOB, "Owls");
    AddTownUser("Cy", 0x2B, "");
    CZNUserMenuDialog* pMember = ShowZNUserMenuDialog(BOB);
    ASSERT_NE(pMember, nullptr);
    EXPECT_FALSE(Enabled(*pMember, ID_ZN_INVITE_TO_GUILD));
    EXPECT_TRUE(Enabled(*pMember, ID_ZN_INVITE_TO_TRADE));
    pMember->WindowProc(IMSG_KEYUP, 0, VK_ESCAPE);
    CZNUserMenuDialog* pOther = ShowZNUserMenuDialog(0x2B);
    ASSERT_NE(pOther, nullptr);
    // Cy has no guild of his own, which is no obstacle: what counts is that Ann has one and he is
    // not in it.
    EXPECT_TRUE(Enabled(*pOther, ID_ZN_INVITE_TO_GUILD));
    pOther->WindowProc(DMSG_COMMAND, ID_ZN_INVITE_TO_TRADE, 0);
    ExpectAnswer(INVITATION_COMMAND_TRADE, 0);
}

TEST_F(NetworkInviteDialogTest, AnAcceptedTownTradeWhoseHeroLeftWaitsForANo)
{
    AddTownUser("Bob", BOB, "");
    CNetworkInviteDialog* pQuestion = ShowNetworkInviteDialog(nullptr, INVITE_KIND_ONLINE_TRADE, BOB);
    ASSERT_NE(pQuestion, nullptr);
    // The button is handled, hence 1, yet the question stays open and no command is sent.
    EXPECT_EQ(pQuestion->OnXPadButtonDown(PAD_ACCEPT), 1);
    EXPECT_EQ(GetFrontDialog(), pQuestion) << "no hero to trade with: nothing happens";
    EXPECT_FALSE(SentUserCommand());
    // Returns 0 although it works as a No: the question closes, the refusal is sent and Bob enters
    // the trade set.
    EXPECT_EQ(pQuestion->OnXPadButtonDown(PAD_BACK), 0);
    EXPECT_EQ(GetFrontDialog(), nullptr);
    ExpectAnswer(INVITATION_COMMAND_TRADE_ANSWER, INVITATION_REFUSED);
    EXPECT_EQ(GetOnlineConnection()->GetTradeInvitationIgnores().count(BOB), 1u);
}

TEST_F(NetworkInviteDialogTest, AnAcceptedGuildInvitationJoinsTheInvitersGuildChannel)
{
    AddTownUser("Bob", BOB, "Ravens");
    CNetworkInviteDialog* pQuestion = ShowNetworkInviteDialog(nullptr, INVITE_KIND_ONLINE_GUILD, BOB);
    ASSERT_NE(pQuestion, nullptr);
    // Reading the sent lines moves the mark to their end. It is kept here so that the same lines
    // can be read twice, first as text and then as a command.
    const size_t nMark = m_nSentMark;
    pQuestion->WindowProc(DMSG_COMMAND, IDYES, 0);
    m_nSentMark = nMark;
    const std::vector<std::string> sent = Sent();
    ASSERT_FALSE(sent.empty());
    // The first line sent after the Yes already names the inviter's guild.
    EXPECT_NE(sent[0].find("Ravens"), std::string::npos);
    // Without this step back the answer would count as read, because Sent() has just passed it.
    m_nSentMark = nMark;
    ExpectAnswer(INVITATION_COMMAND_GUILD_ANSWER, INVITATION_ACCEPTED);
}

} // namespace
