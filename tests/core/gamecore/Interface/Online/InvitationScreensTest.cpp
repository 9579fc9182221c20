// The game's invitation screens: an invitation of a town user is asked by the invitation dialog, whose
// answer goes back to the inviting user once, and "ignored" when it closes unanswered; a trade is asked
// only of a living local hero, and an accepted trade opens the trade screen on the side that accepted
// and on the side that invited.
#include "gamecore/Interface/Online/InvitationScreens.h"

#include "../Controls/ToolkitFixture.h"
#include "../Trade/TradeFixture.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/Trade/TradeWire.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t PARTNER = 41;

// The local hero (player 0) in a town where user 41's hero walks.
class InvitationScreensTest : public CToolkitTest, public IOnlineService, public IGamePlayers {
protected:
    // The trade parameters are loaded before the heroes are made, and TearDown releases the heroes
    // before it frees the parameters. Keep that nesting when adding to either.
    void SetUp() override
    {
        CToolkitTest::SetUp();
        ASSERT_EQ(LoadTradeParameters(), 1);
        m_pLocal = MakeTradeHero({TradeGood("HealingPotion", 3, 1)}, 10);
        m_pPartner = MakeTradeHero({TradeGood("Mandrake", 4, 1)}, 0);
        ASSERT_TRUE(m_pLocal && m_pPartner);
        // Both dialogs are defined without controls, since the tests send the button commands
        // straight to WindowProc.
        CDialogTemplateWriter writer;
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDD_INVITE", INVITE_TEMPLATE},
                 {"IDD_TRADE", TRADE_DIALOG_TEMPLATE}}) {
            writer.Define(strName, nId);
            writer.BeginDialog(strName, 0, 0, 300, 100, "WS_VISIBLE");
            writer.EndDialog();
        }
        LoadTemplates(writer);
        // The fixture is itself the online service and the list of players, so the screens' calls
        // arrive at the overrides below.
        SetOnlineService(this);
        SetGamePlayers(this);
    }
    void TearDown() override
    {
        // Closing comes first, while the service is still installed, because a question closed
        // without an answer sends one through it.
        CloseAllDialogs(1);
        // Pending invitations outlive a single test, and one left over would make a later test's
        // unasked acceptance open a trade.
        ClearPendingInvitations();
        SetGamePlayers(nullptr);
        SetOnlineService(nullptr);
        GetSession().m_nLocalPlayer = -1;
        // ReleaseEntity is called on the hero, so it has to run before Release gives the reference
        // up.
        for (CRef<CHero>* pHero : {&m_pLocal, &m_pPartner}) {
            (*pHero)->ReleaseEntity(0);
            pHero->Release();
        }
        FreeParameters();
        CToolkitTest::TearDown();
    }
    // The local player's hero enters the game alive.
    void EnterLocalHero()
    {
        // A trade question needs both a local player and the alive flag. The flag is added to
        // those already set, and player 0 is the slot for which GetHero returns m_pLocal.
        m_pLocal->SetFlags(m_pLocal->GetFlags() | OBJECT_FLAG_ALIVE);
        GetSession().m_nLocalPlayer = 0;
    }
    // Gives null both when no dialog is open and when the front one is of another kind, so a null
    // result shows that the question is gone.
    static CNetworkInviteDialog* Question() { return dynamic_cast<CNetworkInviteDialog*>(GetFrontDialog()); }
    // Plays a command arriving from the partner. It is stored to bytes and executed from them, so
    // the test passes through the same form that SendUserCommand receives.
    bool Receive(int32_t nType, int32_t nAnswer)
    {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(nType));
        pCommand->SetParam(INVITATION_PARAM_ANSWER, nAnswer);
        const std::vector<uint8_t> command = StoreUserCommand(*pCommand);
        return ExecuteOnlineUserCommand(PARTNER, command.data(), command.size());
    }
    // Each side records the other: the local hero holds the partner's user number, while the
    // partner's hero holds the marker for the local hero.
    void ExpectTradeOpen()
    {
        EXPECT_NE(dynamic_cast<CTradeInventoryDialog*>(GetFrontDialog()), nullptr) << "the trade screen is on top";
        EXPECT_EQ(m_pLocal->m_Trade.m_nPartnerId, PARTNER);
        EXPECT_EQ(m_pPartner->m_Trade.m_nPartnerId, TRADE_PARTNER_LOCAL_HERO);
    }

    bool IsConnected() const override { return true; }
    bool SetPlayerData(const uint8_t*, int, int64_t, int32_t) override { return false; }
    CStoreable* GetGameChannelUserHero(int32_t nUserId) const override
    {
        return nUserId == PARTNER ? m_pPartner.Get() : nullptr;
    }
    // The name is filled in for any user, but only the partner is reported as found. User 42 in
    // the first test therefore has neither a hero nor a known name.
    bool GetGameChannelUserName(int32_t nUserId, std::u16string& name, bool) const override
    {
        name = u"Brun";
        return nUserId == PARTNER;
    }
    bool IsInGameChannel() const override { return true; }
    // Restores the command from its bytes and packs type and answer into one number, so type 5
    // with answer 2 would be 52. That stays unambiguous while answers are below 10, and 0 marks
    // bytes that could not be restored.
    bool SendUserCommand(int32_t nUserId, const std::vector<uint8_t>& command) override
    {
        CRef<CCommand> pCommand = RestoreUserCommand(command.data(), command.size());
        m_arrSent.emplace_back(nUserId, pCommand ? pCommand->GetType() * 10 + pCommand->GetParam(1) : 0);
        return true;
    }
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pLocal.Get() : nullptr; }

    CRef<CHero> m_pLocal, m_pPartner;
    std::vector<std::pair<int32_t, int32_t>> m_arrSent;  // user, type * 10 + answer
};

} // namespace

TEST_F(InvitationScreensTest, TheAnswerGoesBackOnceAndAnUnansweredQuestionCountsAsIgnored)
{
    CGameInvitationScreens& screens = GetGameInvitationScreens();
    EXPECT_TRUE(screens.CanShowInvitation(INVITATION_GUILD));
    EXPECT_FALSE(screens.CanShowInvitation(INVITATION_TRADE)) << "no local hero to trade";

    screens.ShowInvitation(INVITATION_GUILD, 41);
    ASSERT_NE(Question(), nullptr);
    EXPECT_EQ(Question()->GetKind(), INVITE_KIND_ONLINE_GUILD);
    // Refusing sends the answer and closes the question. The exact list compared at the end shows
    // that this closing does not add an "ignored" as well.
    Question()->WindowProc(DMSG_COMMAND, IDNO, 0);
    EXPECT_EQ(Question(), nullptr);
    screens.ShowInvitation(INVITATION_GUILD, 42);
    ASSERT_NE(Question(), nullptr);
    // Closing the window without a button counts as ignored, and the answer goes to user 42, who
    // asked.
    Question()->DestroyWindow();
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {41, INVITATION_COMMAND_GUILD_ANSWER * 10 + INVITATION_REFUSED},
        {42, INVITATION_COMMAND_GUILD_ANSWER * 10 + INVITATION_IGNORED}};
    EXPECT_EQ(m_arrSent, expected);
}

TEST_F(InvitationScreensTest, AnAcceptedTradeInvitationOpensTheTradeScreenOnTheAcceptingSide)
{
    EnterLocalHero();
    ASSERT_TRUE(Receive(INVITATION_COMMAND_TRADE, 0));
    ASSERT_NE(Question(), nullptr) << "the partner's invitation is asked";
    EXPECT_EQ(Question()->GetKind(), INVITE_KIND_ONLINE_TRADE);
    Question()->WindowProc(DMSG_COMMAND, IDYES, 0);
    ExpectTradeOpen();
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {PARTNER, INVITATION_COMMAND_TRADE_ANSWER * 10 + INVITATION_ACCEPTED}};
    EXPECT_EQ(m_arrSent, expected) << "accepted once, the closing question adds no answer";
}

TEST_F(InvitationScreensTest, AnAcceptedOwnTradeInvitationOpensTheTradeScreenOnTheInvitingSide)
{
    EnterLocalHero();
    // Receive returns true because the command was understood, even though no invitation is
    // pending and nothing opens.
    ASSERT_TRUE(Receive(INVITATION_COMMAND_TRADE_ANSWER, INVITATION_ACCEPTED));
    EXPECT_EQ(GetFrontDialog(), nullptr) << "an acceptance nobody asked for opens nothing";
    EXPECT_EQ(m_pLocal->m_Trade.m_nPartnerId, -1);

    // Sending the invitation makes it pending, so the same acceptance that was passed over above
    // now opens the trade. The answer also uses the invitation up, as the last check shows.
    SendInvitation(INVITATION_TRADE, PARTNER);
    ASSERT_TRUE(Receive(INVITATION_COMMAND_TRADE_ANSWER, INVITATION_ACCEPTED));
    ExpectTradeOpen();
    EXPECT_FALSE(IsInvitationPending(INVITATION_TRADE, PARTNER));
}
