// The first step of a delivered command: the speed commands change every peer's rate at once and say so
// only when it changed, a leaving player is announced and its command still queued, a peer that joins a
// running game ignores everything until the host's start mark, and trade invitations between players
// are asked, answered and begin the trade on every peer.
#include "gamecore/App/Network/ReceivedCommands.h"

#include "common/ErrorCapture.h"

#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Stands in for the game's interface and keeps each message in order, so tests can count the
// announcements and read their text.
class CMessageRecorder final : public CInGameInterface {
public:
    void AddScreenDisplayMessage(const CSStringW& strText, bool) override { m_arrMessages.emplace_back(strText.GetText()); }
    std::vector<std::u16string> m_arrMessages;
};

// Two bare players, Ada in slot 0 and Bo in slot 1, with no campaign started. Commands go straight
// to the function under test, and the outcome shows in the session, the players' queues and the
// recorded messages.
class ReceivedCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pBefore = SetUserInterface(&m_ui);
        for (int nSlot = 0; nSlot < 2; ++nSlot) {
            auto* pPlayer = new CPlayer();
            pPlayer->SetUp(nSlot);
            pPlayer->SetName(CSStringW(nSlot == 0 ? u"Ada" : u"Bo"));
            SetPlayerSlot(pPlayer, nSlot);
        }
        GetSession().m_nGameRate = GAME_RATE_DEFAULT;
    }
    void TearDown() override
    {
        // The game ends while the recorder is still in place. Only then does the earlier interface
        // come back, which has to happen before m_ui goes away with the fixture.
        EndCurrentGame(0, 0, 0);
        GetSession().m_nGameRate = GAME_RATE_DEFAULT;
        SetUserInterface(m_pBefore);
    }
    // Wraps the type and one parameter in a new command and delivers it as if nSender had sent it.
    // The result is true when the command was taken, even if it changed nothing, and false when it
    // was ignored.
    bool Receive(int32_t nType, int nSender, int32_t nP1 = 0)
    {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(nType));
        pCommand->SetParam(COMMAND_PARAM_X, nP1);
        return ExecuteReceivedCommand(pCommand.Get(), nSender);
    }
    // Valid for slots 0 and 1 only, the two that SetUp fills.
    int Queued(int nSlot) const { return GetSession().m_arrPlayers[nSlot]->GetQueue().GetSize(); }

    CMessageRecorder m_ui;
    IUserInterface* m_pBefore = nullptr;
};

} // namespace

TEST_F(ReceivedCommands, SpeedCommandsChangeTheRateAtOnceAndSaySoOnlyWhenItChanged)
{
    // The rate moves in steps of 5 and stops at 5 and 50: from 30 it goes up to 35 or down to 25,
    // while at 50 a further step up leaves it alone and shows no message.
    const struct {
        const char* szCase;
        int nRateBefore;
        int32_t nType;
        int nRateAfter;
        bool bAnnounced;
    } cases[] = {
        {"faster", 30, COMMAND_GAME_SPEED_UP, 35, true},
        {"faster at the top", 50, COMMAND_GAME_SPEED_UP, 50, false},
        {"slower", 30, COMMAND_GAME_SPEED_DOWN, 25, true},
        {"slower at the bottom", 5, COMMAND_GAME_SPEED_DOWN, 5, false},
        {"default", 45, COMMAND_GAME_SPEED_DEFAULT, 30, true},
        {"default at the default", 30, COMMAND_GAME_SPEED_DEFAULT, 30, false},
    };
    for (const auto& c : cases) {
        GetSession().m_nGameRate = c.nRateBefore;
        // Cleared for each case, so that the flag read below can only come from this command.
        s_bResyncGameClock = 0;
        m_ui.m_arrMessages.clear();
        EXPECT_TRUE(Receive(c.nType, 1)) << c.szCase;
        EXPECT_EQ(GetSession().m_nGameRate, c.nRateAfter) << c.szCase;
        EXPECT_EQ(m_ui.m_arrMessages.size(), c.bAnnounced ? 1u : 0u) << c.szCase;
        // A speed command is finished on arrival; if it were queued as well, it could act a second
        // time.
        EXPECT_EQ(Queued(1), 0) << c.szCase;
        // The default speed restarts the tick schedule even when the rate stays.
        EXPECT_EQ(s_bResyncGameClock != 0, c.nType == COMMAND_GAME_SPEED_DEFAULT) << c.szCase;
    }
}

TEST_F(ReceivedCommands, ALeavingPlayerIsAnnouncedAndTheCommandStillQueuedOnTheSender)
{
    EXPECT_TRUE(Receive(COMMAND_PLAYER_LEAVES, 1, 1));
    EXPECT_EQ(m_ui.m_arrMessages.size(), 1u);
    EXPECT_EQ(Queued(1), 1);
    // Naming no player: nothing to announce, still queued.
    EXPECT_TRUE(Receive(COMMAND_PLAYER_LEAVES, 1, 7));
    EXPECT_EQ(m_ui.m_arrMessages.size(), 1u);
    EXPECT_EQ(Queued(1), 2);
    // A sender that is no player takes nothing.
    EXPECT_FALSE(Receive(37, 5));
    EXPECT_FALSE(Receive(37, -1));
}

TEST_F(ReceivedCommands, APlayersNameIsShownEscapedSoItsTagsAreNotInterpreted)
{
    const TranslateFn pfnBefore = TranslateHook;
    // Gives the same text for every key, so the whole message is known: the name in place of "%s".
    TranslateHook = [](CSStringW& strText, const char*) {
        strText = u"%s has left";
        return 1;
    };
    GetSession().m_arrPlayers[1]->SetName(CSStringW(u"<t=Sky>Eve"));
    // Player 0 sends the command but it names player 1: the announcement goes by the parameter and
    // not by the sender.
    EXPECT_TRUE(Receive(COMMAND_PLAYER_LEAVES, 0, 1));
    // Put back before the fatal check below, which would otherwise leave the test's hook in place
    // when it fails.
    TranslateHook = pfnBefore;
    ASSERT_EQ(m_ui.m_arrMessages.size(), 1u);
    // Only the opening bracket is changed: "<" becomes "<<>" and the rest of "<t=Sky>Eve" follows
    // as it was.
    EXPECT_EQ(m_ui.m_arrMessages[0], u"<<>t=Sky>Eve has left");
}

TEST_F(ReceivedCommands, AJoiningPeerIgnoresEverythingUntilTheHostsStartMark)
{
    // Global state that the start mark further down switches off again.
    SetJoinSynchronising(true);
    EXPECT_FALSE(Receive(COMMAND_GAME_SPEED_UP, 0));
    EXPECT_FALSE(Receive(37, 0));
    EXPECT_EQ(GetSession().m_nGameRate, GAME_RATE_DEFAULT);
    EXPECT_EQ(Queued(0), 0);
    EXPECT_TRUE(Receive(COMMAND_JOIN_SYNC, 0));
    EXPECT_FALSE(IsJoinSynchronising());
    EXPECT_TRUE(Receive(37, 0));
    // One command and not two: what came before the mark was dropped rather than kept for later,
    // and the mark itself is not queued.
    EXPECT_EQ(Queued(0), 1);
}

TEST_F(ReceivedCommands, APauseAnswerNamesThePlayerOrTellsTheRefusedLocalPlayer)
{
    // Bo's peer. A granted pause is told whoever asked for it, a refusal only if it concerns slot
    // 1, and slot 6 has no player to name.
    GetSession().m_nLocalPlayer = 1;
    const struct {
        const char* szCase;
        int nPlayer;
        bool bRefused;
        size_t nMessages;
    } cases[] = {
        {"granted", 0, false, 1},
        {"refused, the local player", 1, true, 1},
        {"refused, another player", 0, true, 0},
        {"no player", 6, false, 0},
    };
    for (const auto& c : cases) {
        m_ui.m_arrMessages.clear();
        ShowPauseEvent(c.nPlayer, c.bRefused);
        EXPECT_EQ(m_ui.m_arrMessages.size(), c.nMessages) << c.szCase;
    }
    GetSession().m_nLocalPlayer = -1;
}

namespace {

// Players 0 and 1 with living heroes, the orders the local player issues and the trade screens opened.
class TradeInvitations : public ReceivedCommands, public IPlayerOrderPath, public IInvitationScreens {
protected:
    void SetUp() override
    {
        // The base makes the two players first, because the loop below gives each of them a hero.
        ReceivedCommands::SetUp();
        for (int nSlot = 0; nSlot < 2; ++nSlot) {
            m_apHeroes[nSlot].Attach(new CHero());
            m_apHeroes[nSlot]->SetFlags(m_apHeroes[nSlot]->GetFlags() | OBJECT_FLAG_ALIVE);
            GetSession().m_arrPlayers[nSlot]->SetHero(m_apHeroes[nSlot].Get());
        }
        // The fixture itself plays the order path and the invitation screens, so what the code
        // under test issues or opens ends up in its lists.
        m_pPathBefore = SetPlayerOrderPath(this);
        m_pScreensBefore = SetInvitationScreens(this);
        m_pfnTranslateBefore = TranslateHook;
        // Every key comes back followed by " %s", so a message shows both which text was asked for
        // and which name was put in.
        TranslateHook = [](CSStringW& strText, const char* szKey) {
            strText = CSStringW::FromAnsi(szKey);
            strText += u" %s";
            return 1;
        };
    }
    void TearDown() override
    {
        TranslateHook = m_pfnTranslateBefore;
        SetInvitationScreens(m_pScreensBefore);
        SetPlayerOrderPath(m_pPathBefore);
        GetNetworkTradeIgnores().clear();
        GetSession().m_nLocalPlayer = -1;
        // Ends the game whose players still point to the heroes, so the references are released
        // only afterwards.
        ReceivedCommands::TearDown();
        for (CRef<CHero>& pHero : m_apHeroes)
            pHero.Release();
    }
    // Hides the base version, so calls in these tests take the player named in the first parameter
    // and, for an answer, its value in the second.
    bool Receive(int32_t nType, int nSender, int32_t nP1, int32_t nP2 = 0)
    {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(nType));
        pCommand->SetParam(COMMAND_PARAM_X, nP1);
        pCommand->SetParam(COMMAND_PARAM_Y, nP2);
        return ExecuteReceivedCommand(pCommand.Get(), nSender);
    }

    // Only records the order. Nothing is sent back, so a test that wants an answer to arrive has
    // to deliver it through Receive.
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        m_arrIssued.push_back({pCommand->GetType(), pCommand->GetParam(COMMAND_PARAM_X), pCommand->GetParam(COMMAND_PARAM_Y)});
    }
    bool CanShowInvitation(int) override { return m_bCanShow; }
    // Shows nothing and answers nothing: an invitation that can be asked stays open until the test
    // delivers an answer.
    void ShowInvitation(int, int32_t) override {}
    void ShowChatText(const CSStringW&) override {}
    void OpenTrade(CHero& hero) override { m_arrOpened.push_back(&hero); }

    CRef<CHero> m_apHeroes[2];
    std::vector<std::array<int32_t, 3>> m_arrIssued;
    std::vector<CHero*> m_arrOpened;
    bool m_bCanShow = true;
    IPlayerOrderPath* m_pPathBefore = nullptr;
    IInvitationScreens* m_pScreensBefore = nullptr;
    TranslateFn m_pfnTranslateBefore = nullptr;
};

} // namespace

// An invitation that the invited peer cannot ask is answered -1 by that peer alone, and never queued.
TEST_F(TradeInvitations, AnInvitationThatCannotBeAskedIsAnsweredMinusOneByTheInvitedPeerOnly)
{
    // In the first row the screen is blocked, yet no answer is due, because the local player 0 is
    // not the invited one. In each of the other rows a single obstacle stands in the way: the
    // ignore list, the screen or the missing hero.
    const struct {
        const char* szCase;
        int nLocal;
        bool bIgnored, bCanShow, bSenderHero;
        bool bAnswered;
    } cases[] = {
        {"another peer's invitation", 0, false, false, true, false},
        {"the sender is ignored", 1, true, true, true, true},
        {"a screen is in the way", 1, false, false, true, true},
        {"the sender has no hero", 1, false, true, false, true},
    };
    for (const auto& c : cases) {
        GetSession().m_nLocalPlayer = c.nLocal;
        GetNetworkTradeIgnores().clear();
        if (c.bIgnored)
            GetNetworkTradeIgnores().insert(0);
        m_bCanShow = c.bCanShow;
        // Set in both directions for each case, as taking the hero away changes the player for the
        // rest of the test.
        GetSession().m_arrPlayers[0]->SetHero(c.bSenderHero ? m_apHeroes[0].Get() : nullptr);
        m_arrIssued.clear();
        EXPECT_TRUE(Receive(COMMAND_TRADE_INVITATION, 0, 1)) << c.szCase;
        EXPECT_EQ(Queued(0), 0) << c.szCase;
        if (c.bAnswered) {
            // The answer is addressed to player 0, the inviter, and carries -1.
            EXPECT_EQ(m_arrIssued, (std::vector<std::array<int32_t, 3>>{{COMMAND_TRADE_INVITATION_ANSWER, 0, -1}}))
                << c.szCase;
        } else {
            EXPECT_TRUE(m_arrIssued.empty()) << c.szCase;
        }
    }
}

// An accepted invitation begins the trade on both heroes on every peer; the two peers concerned open
// the trade screen. A refusal is told to the inviting peer only.
TEST_F(TradeInvitations, AnAcceptedInvitationBeginsTheTradeAndOpensTheScreenOfBothPartners)
{
    // 0 is the inviter's peer, 1 the invited player's and 2 an onlooker's. All three must record
    // the same partners, but the onlooker opens no screen.
    for (int nLocal : {0, 1, 2}) {
        GetSession().m_nLocalPlayer = nLocal;
        m_arrOpened.clear();
        // Wipes the trade of the previous round, whose partners would otherwise satisfy the checks
        // even if no new trade began.
        for (CRef<CHero>& pHero : m_apHeroes)
            pHero->m_Trade = STradeState();
        // Needed in every round, because an answer counts only while an invitation is waiting and
        // uses it up.
        Receive(COMMAND_TRADE_INVITATION, 0, 1);
        EXPECT_TRUE(Receive(COMMAND_TRADE_INVITATION_ANSWER, 1, 0, 1));
        EXPECT_EQ(m_apHeroes[0]->m_Trade.m_nPartnerPlayer, 1) << nLocal;
        EXPECT_EQ(m_apHeroes[1]->m_Trade.m_nPartnerPlayer, 0) << nLocal;
        // Each partner's peer opens the screen with its own local hero, not with the other one.
        EXPECT_EQ(m_arrOpened, nLocal < 2 ? std::vector<CHero*>{m_apHeroes[nLocal].Get()} : std::vector<CHero*>{})
            << nLocal;
        EXPECT_EQ(Queued(1), 0);
    }
    // A player cannot trade with itself.
    m_apHeroes[0]->m_Trade = STradeState();
    Receive(COMMAND_TRADE_INVITATION, 0, 0);
    EXPECT_TRUE(Receive(COMMAND_TRADE_INVITATION_ANSWER, 0, 0, 1));
    // -1 means no partner: an invitation to oneself begins nothing, even when it is accepted.
    EXPECT_EQ(m_apHeroes[0]->m_Trade.m_nPartnerPlayer, -1);

    // The three ways to say no have a text each. With the hook above, 0 shows
    // "translateInviteToTradeReplyRefusedFormat Bo", where Bo is the player who answered.
    const struct {
        int32_t nAnswer;
        const char16_t* szMessage;
    } answers[] = {{0, u"translateInviteToTradeReplyRefusedFormat Bo"},
                   {-1, u"translateInviteToTradeReplyIgnoredFormat Bo"},
                   {-2, u"translateInviteToTradeReplyNotAllowedFormat Bo"}};
    for (const auto& a : answers) {
        for (int nLocal : {0, 1}) {
            GetSession().m_nLocalPlayer = nLocal;
            m_ui.m_arrMessages.clear();
            Receive(COMMAND_TRADE_INVITATION, 0, 1);
            EXPECT_TRUE(Receive(COMMAND_TRADE_INVITATION_ANSWER, 1, 0, a.nAnswer));
            // Only the inviter's peer shows the message; on the answering player's own peer the
            // list must stay empty.
            EXPECT_EQ(m_ui.m_arrMessages, nLocal == 0 ? std::vector<std::u16string>{a.szMessage} : std::vector<std::u16string>{})
                << a.nAnswer << " " << nLocal;
        }
    }
}

// An answer is taken only from the invited player, once per invitation: an "accepted" that nobody asked
// for, that the inviter gives to its own invitation or that comes a second time begins no trade and is
// reported; a new game forgets the invitations still waiting.
TEST_F(TradeInvitations, AnAnswerNobodyAskedForBeginsNoTrade)
{
    // In the second row player 0 invited player 1, but then 0 itself answers and names 1 as the
    // inviter. The pair is the wrong way round, so it matches no waiting invitation.
    const struct {
        const char* szCase;
        bool bInvited, bForgotten;
        int nAnswering, nInviting;
    } cases[] = {
        {"never invited", false, false, 1, 0},
        {"the inviter accepts in the invited player's name", true, false, 0, 1},
        {"the game ended since", true, true, 1, 0},
    };
    // An onlooker's peer: it has to refuse the false answers too, or its heroes would be trading
    // while those of other peers are not.
    GetSession().m_nLocalPlayer = 2;
    for (const auto& c : cases) {
        for (CRef<CHero>& pHero : m_apHeroes)
            pHero->m_Trade = STradeState();
        if (c.bInvited)
            Receive(COMMAND_TRADE_INVITATION, 0, 1);
        if (c.bForgotten)
            ForgetTradeInvitations();
        // Begins after the invitation, so the single error counted below belongs to the answer.
        // The command still returns true: it was dealt with, though no trade came of it.
        CErrorCapture errors;
        EXPECT_TRUE(Receive(COMMAND_TRADE_INVITATION_ANSWER, c.nAnswering, c.nInviting, 1)) << c.szCase;
        EXPECT_EQ(m_apHeroes[0]->m_Trade.m_nPartnerPlayer, -1) << c.szCase;
        EXPECT_EQ(m_apHeroes[1]->m_Trade.m_nPartnerPlayer, -1) << c.szCase;
        EXPECT_EQ(errors.Count(), 1u) << c.szCase;
    }
    ForgetTradeInvitations();
    Receive(COMMAND_TRADE_INVITATION, 0, 1);
    Receive(COMMAND_TRADE_INVITATION_ANSWER, 1, 0, 1);
    EXPECT_EQ(m_apHeroes[1]->m_Trade.m_nPartnerPlayer, 0);
    // Clears the trade begun by the first answer, so a partner found afterwards could only come
    // from the second.
    m_apHeroes[1]->m_Trade = STradeState();
    CErrorCapture errors;
    Receive(COMMAND_TRADE_INVITATION_ANSWER, 1, 0, 1);
    EXPECT_EQ(m_apHeroes[1]->m_Trade.m_nPartnerPlayer, -1) << "the second answer to one invitation";
}
