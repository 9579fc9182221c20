/*
 * Drives the session window of a network game as the host and as a joining player, by sending it
 * key commands, timer messages and direct calls. A recording lobby stands in for the network: a
 * test fills in its session, players and clock, and the window's answers come back as counters and
 * a list of sent messages. Time moves only when a test raises the clock, and the window notices it
 * only at the next DMSG_TIMER, so the two go in pairs. The start rule for guild games is checked
 * on its own, without a window.
 */
#include "gamecore/Interface/Online/NetworkGameDialog.h"

#include "OnlineDialogFixture.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Online/ChatKeyCommands.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"

#include <gtest/gtest.h>

namespace {

// Leaves the latency at its default; a test that needs one sets it on the player afterwards.
SSessionPlayer Player(const char16_t* szName, const char16_t* szGuild)
{
    SSessionPlayer player;
    player.strName = szName;
    player.strGuild = szGuild;
    return player;
}

// A session of a test: its description, its players, what the window sent and a clock it sets.
class CTestLobby final : public INetworkGameLobby {
public:
    // Registers itself as the one global lobby, and the destructor clears that again, so the
    // global pointer never outlives the object.
    CTestLobby() { SetNetworkGameLobby(this); }
    ~CTestLobby() override { SetNetworkGameLobby(nullptr); }
    // Null stands for a player who has joined but does not yet know the session's description.
    const SLobbySession* GetSession() override { return bKnown ? &session : nullptr; }
    std::vector<SSessionPlayer> GetPlayers() override { return players; }
    void BeginGameStart() override { ++nStartsBegun; }
    // A message without a value is recorded as -99, which keeps it apart from a real value such as
    // the countdown's 0.
    void SendToAll(uint32_t nMessage, const int32_t* pValue) override { sent.emplace_back(nMessage, pValue ? *pValue : -99); }
    bool AreAllPlayersReady() override { return bReady; }
    void StartGame() override { ++nGamesStarted; }
    uint32_t GetClock() override { return nClock; }
    std::u16string GetKeyName(int) override { return u"F12"; }
    bool IsPadInUse() override { return false; }

    SLobbySession session;
    bool bKnown = true;
    std::vector<SSessionPlayer> players;
    std::vector<std::pair<uint32_t, int32_t>> sent;
    bool bReady = false;
    int nStartsBegun = 0, nGamesStarted = 0;
    uint32_t nClock = 1000;
};

class NetworkGameDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_SESSION", NETWORK_GAME_TEMPLATE);
        writer.BeginDialog("IDD_SESSION", 20, 30, 300, 300, "WS_VISIBLE");
        int y = 0;
        // Each control sits 12 below the last and is 10 high, so none overlap: the 21 of them
        // start at 12 and 252 and still fit the dialog's height of 300.
        auto add = [&](const std::string& strName, int nId) {
            writer.Define(strName, nId);
            writer.Control("LTEXT", true, "", strName, 10, y += 12, 200, 10);
        };
        add("IDC_INFO", ID_SESSION_INFO);
        add("IDC_HEADER", ID_SESSION_PLAYERS_HEADER);
        // The ids of a slot are counted from two bases, so player i and his latency are found at
        // FIRST + i, with i from 0 to 7.
        for (int i = 0; i < 8; ++i) {
            add("IDC_PLAYER" + std::to_string(i), ID_SESSION_PLAYER_FIRST + i);
            add("IDC_LATENCY" + std::to_string(i), ID_SESSION_LATENCY_FIRST + i);
        }
        add("IDC_START", ID_SESSION_START_INFO);
        add("IDC_BACK", ID_SESSION_BACK_INFO);
        add("IDC_COUNTDOWN", ID_SESSION_COUNTDOWN);
        writer.EndDialog();
        LoadTemplates(writer);
        m_lobby.session.m_strTitleKey = "translateDuel";
        m_lobby.session.m_nMinPlayers = 2;
    }
    // The control must be in the template, because the pointer found is used unchecked.
    static bool Visible(CSDialog& dialog, int nId) { return FindFormControl(dialog, nId)->IsVisible() != 0; }

    CTestTranslations m_translations;
    // As a member it is registered before SetUp runs and stays so through TearDown, so a window
    // still open then has a lobby to ask.
    CTestLobby m_lobby;
};

TEST(NetworkSessionStart, AGuildGameStartsOnlyWithTwoGuildsOfEqualStrength)
{
    SLobbySession session;
    session.m_nMinPlayers = 2;
    session.m_nGuildGame = 1;
    struct SCase {
        std::vector<SSessionPlayer> players;
        bool bCanStart;
    };
    // In order: three against three; three against two; a player without a guild; one guild alone;
    // and three guilds of one, one and two players. Only the first may start.
    const SCase cases[] = {
        {{Player(u"a", u"A"), Player(u"b", u"A"), Player(u"c", u"A"), Player(u"d", u"B"), Player(u"e", u"B"), Player(u"f", u"B")}, true},
        {{Player(u"a", u"A"), Player(u"b", u"A"), Player(u"c", u"A"), Player(u"d", u"B"), Player(u"e", u"B")}, false},
        {{Player(u"a", u"A"), Player(u"b", u"")}, false},
        {{Player(u"a", u"A"), Player(u"b", u"A")}, false},
        {{Player(u"a", u"A"), Player(u"b", u"B"), Player(u"c", u"C"), Player(u"d", u"C")}, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CanStartNetworkSession(session, c.players), c.bCanStart) << c.players.size();
    // Outside a guild game the guild names no longer matter and only the minimum of two players
    // decides.
    session.m_nGuildGame = 0;
    EXPECT_TRUE(CanStartNetworkSession(session, {Player(u"a", u""), Player(u"b", u"")}));
    EXPECT_FALSE(CanStartNetworkSession(session, {Player(u"a", u"")})) << "fewer than the minimum";
}

TEST_F(NetworkGameDialogTest, TheHostCountsDownOnceAndStartsWhenEveryPlayerIsReady)
{
    m_lobby.players = {Player(u"Ann", u""), Player(u"<b>Bob", u""), Player(u"Cy", u"")};
    // Only the second player gets a latency. The first is the local player, whose latency field is
    // expected to stay hidden.
    m_lobby.players[1].strLatency = u"40 ms";
    CNetworkGameDialog* pDialog = ShowNetworkGameDialog(true);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(GetNetworkGameDialog(), pDialog);
    EXPECT_TRUE(Visible(*pDialog, ID_SESSION_PLAYER_FIRST + 2));
    EXPECT_FALSE(Visible(*pDialog, ID_SESSION_PLAYER_FIRST + 3)) << "three used slots leave the rest hidden";
    // The name carries a tag, and the slot's text must not hold it as written, or a player's name
    // could format the window.
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_SESSION_PLAYER_FIRST + 1).find(u"<b>"), std::u16string::npos);
    EXPECT_FALSE(Visible(*pDialog, ID_SESSION_LATENCY_FIRST)) << "no latency for the local player";
    EXPECT_TRUE(Visible(*pDialog, ID_SESSION_LATENCY_FIRST + 1));

    // The online game-list key starts the countdown, once.
    ASSERT_TRUE(ProcessChatKeyCommand(KEY_ACTION_ONLINE_GAME_LIST));
    ProcessChatKeyCommand(KEY_ACTION_ONLINE_GAME_LIST);
    EXPECT_EQ(m_lobby.nStartsBegun, 1);
    EXPECT_TRUE(pDialog->IsStarted());
    // Five ticks, one clock rate apart. The first already sends 4, so the fifth sends 0.
    for (int nStep = 0; nStep < 5; ++nStep) {
        m_lobby.nClock += SESSION_CLOCK_RATE;
        pDialog->WindowProc(DMSG_TIMER, 0, 0);
    }
    std::vector<int32_t> steps;
    // Other kinds of message may stand in the same list, so the countdown's values are picked out
    // by their message number.
    for (const auto& [nMessage, nValue] : m_lobby.sent)
        if (nMessage == LOBBY_COUNTDOWN)
            steps.push_back(nValue);
    EXPECT_EQ(steps, (std::vector<int32_t>{4, 3, 2, 1, 0}));

    // Past zero it waits for the players, then closes and starts the game.
    m_lobby.nClock += SESSION_CLOCK_RATE;
    // The sixth tick comes after zero while bReady is still false, so no game may start yet.
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(m_lobby.nGamesStarted, 0);
    m_lobby.bReady = true;
    m_lobby.nClock += SESSION_CLOCK_RATE;
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(m_lobby.nGamesStarted, 1);
    // The window closed itself during that tick, so the global accessor is asked and pDialog is
    // not touched again.
    EXPECT_EQ(GetNetworkGameDialog(), nullptr);
}

TEST_F(NetworkGameDialogTest, AJoiningPlayerWaitsForTheSessionAndShowsTheHostsCountdown)
{
    m_lobby.bKnown = false;
    CNetworkGameDialog* pDialog = ShowNetworkGameDialog(false);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_SESSION_INFO), u"translateConnecting");
    EXPECT_FALSE(Visible(*pDialog, ID_SESSION_START_INFO));
    pDialog->StartNetworkSessionCountdown();
    EXPECT_EQ(m_lobby.nStartsBegun, 0) << "only the host starts";
    m_lobby.nClock += SESSION_CLOCK_RATE;
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    // One message in all also proves that the refused start above sent nothing.
    EXPECT_EQ(m_lobby.sent.size(), 1u);
    EXPECT_EQ(m_lobby.sent[0].first, LOBBY_HEARTBEAT) << "a keep-alive each second before the countdown";
    pDialog->ShowNetworkSessionStartingInfo(3);
    EXPECT_TRUE(Visible(*pDialog, ID_SESSION_COUNTDOWN));
    pDialog->WindowProc(IMSG_KEYUP, 0, VK_ESCAPE);
}

} // namespace

// The window names the key that leaves it: that key closes it and ends the session, telling the service;
// without the window the key is not the lobby's.
TEST_F(NetworkGameDialogTest, TheLeaveKeyItNamesLeavesTheSession)
{
    m_lobby.players = {Player(u"Ann", u""), Player(u"Bob", u"")};
    // False leaves the key to whoever else handles it. The same key returns true once the window
    // is open.
    EXPECT_FALSE(ProcessChatKeyCommand(KEY_ACTION_LEAVE_LOBBY));
    ASSERT_NE(ShowNetworkGameDialog(false), nullptr);
    EXPECT_TRUE(ProcessChatKeyCommand(KEY_ACTION_LEAVE_LOBBY));
    EXPECT_EQ(GetNetworkGameDialog(), nullptr);
    EXPECT_EQ(m_side.nSessionsEnded, 1);
    EXPECT_TRUE(m_side.bLastEndNotified);
}
