/*
 * Runs real connections against the service the fixture starts and follows whole sessions through
 * login, chat, towns, guilds and games. Requests only send something; the answer takes effect
 * while network events are pumped, so a test asks, pumps until a condition holds and then checks.
 * The connections of a test share one game side, which records screens, messages, heroes and
 * commands, and one global session, which the fixture resets before and after each test. The last
 * two tests use the game's own process-wide connection, which has its own pump and reads its
 * settings from the registry store.
 */
#include "gamecore/network/Online/ZNConnection.h"

#include "OnlineTestSide.h"

#include "common/WaitUntil.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Session/ModRecords.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "platform/net/NetEventQueue.h"
#include "server/ServerFixture.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"
#include "server/TlsContext.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Writes every event it hears, with its own name, into one shared list.
class CRecordingListener : public CZNConnectionEventsHandler {
public:
    // Keeps a reference to the list, so the list has to be declared before the listener in a test.
    // Several listeners may share one list, which is how their order is compared.
    CRecordingListener(CZNConnection* pConnection, std::string name, std::vector<std::string>& events)
        : CZNConnectionEventsHandler(pConnection), m_name(std::move(name)), m_events(events)
    {
    }
    void OnGameChannelAdded(const std::u16string&, int nIndex) override { Note("gamechannel", nIndex); }
    void OnChatChannelChanged(const std::u16string&, int nIndex) override { Note("chatchannel", nIndex); }
    void OnChannelJoined() override { Note("joined", 0); }
    void OnChatUsersChanged(const CZNChatUserInfo& user, int nIndex) override { Note("user:" + Narrow(user.strName), nIndex); }
    void OnPlayersLadder() override { Note("ladder", 0); }
    void OnGameAdded(const std::u16string& name, int nIndex) override { Note("game:" + Narrow(name), nIndex); }
    void OnGameUserAdded(const std::u16string&, int, const CZNGameUserInfo& user, int nIndex) override
    {
        // The game's index is dropped here: the number in "gameuser:bob@1" is Bob's place among
        // the users of the game.
        Note("gameuser:" + Narrow(user.strName), nIndex);
    }

private:
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
    void Note(const std::string& what, int nIndex) { m_events.push_back(m_name + ":" + what + "@" + std::to_string(nIndex)); }

    std::string m_name;
    std::vector<std::string>& m_events;
};

// A side whose town starts as the game's does: a running game flagged as a game channel.
struct CTownSide : COnlineTestSide {
    bool StartTown(std::string_view level, std::string_view start) override
    {
        // Both flags are set before the base starts the town. They stay set afterwards, so a test
        // that leaves the town for a game clears the channel flag by hand.
        GetSession().m_bGameRunning = 1;
        GetSession().m_bChannelGame = 1;
        return COnlineTestSide::StartTown(level, start);
    }
};

class ZNConnectionTest : public CServerFixture {
protected:
    void SetUp() override
    {
        CServerFixture::SetUp();
        // The session is global, and flags left by another test would change how a lost connection
        // is handled.
        GetSession() = SSession();
    }
    void TearDown() override
    {
        // The connections go first, while the service and the game side still exist.
        m_connections.clear();
        GetSession() = SSession();
        CServerFixture::TearDown();
    }

    CZNConnection& NewConnection()
    {
        // The vector holds pointers, so a reference returned earlier stays valid when the vector
        // grows: tests keep using ann after bob has been added.
        m_connections.push_back(std::make_unique<CZNConnection>());
        CZNConnection& connection = *m_connections.back();
        // The fixture's certificate is made known before any Connect.
        connection.SetTlsTrust({Certificate(), {}});
        connection.Initialize({}, {}, "English");
        return connection;
    }

    template <class Fn> static bool PumpUntil(Fn fnCondition)
    {
        // Pumps before testing, so the condition sees what has already arrived. The pump is not
        // tied to one connection: waiting for something at Ann also moves Bob's traffic. The
        // result is false when WaitUntil gives up.
        return WaitUntil([&] {
            PumpNetEvents();
            return fnCondition();
        });
    }

    // Connects and creates the account (the automatic login of an unknown name is refused first).
    bool LogIn(CZNConnection& connection, const std::u16string& name)
    {
        connection.Connect(u"127.0.0.1", Port(), name, u"secret");
        // A name that is accepted at once counts as a failure, because this helper is meant for
        // unknown names. Each name can therefore be used only once against the same service.
        if (!PumpUntil([&] { return connection.GetState() == ZN_STATE_TEXT; }) || connection.IsLoggedIn())
            return false;
        connection.CreateAccount(name, u"secret", u"", u"", 30, 1, u"");
        return PumpUntil([&] { return connection.HasPlayerData(); });
    }

    bool JoinTown(CZNConnection& connection)
    {
        connection.RequestJoinGameChannel("Town.zco", 0, kTown, "start");
        // The request alone does not put the user in the town; the joined channel's name is set
        // when the service has answered.
        return PumpUntil([&] { return connection.GetJoinedGameChannel() == kTown; });
    }

    // The part before "#" is the town and the part behind it a translation key. Lookups by name
    // use the whole string.
    static constexpr char16_t kTown[] = u"Quellmoor#translateTownQuellmoor";
    CTestTranslations m_translations;
    COnlineTestSide m_side;
    std::vector<std::unique_ptr<CZNConnection>> m_connections;
};

} // namespace

TEST_F(ZNConnectionTest, ARefusedLoginOpensTheLoginDialogAndTheNextLoginIsAccepted)
{
    CZNConnection& ann = NewConnection();
    ASSERT_TRUE(LogIn(ann, u"ann"));
    EXPECT_TRUE(ann.IsConnected());
    EXPECT_TRUE(GetOnlineService().IsConnected() == false); // the game's connection is another one

    CZNConnection& again = NewConnection();
    // Ann's own first login was refused too, so the last screen may already be the login dialog.
    // Only a growing count shows that this refusal opened it.
    size_t nScreens = m_side.screens.size();
    again.Connect(u"127.0.0.1", Port(), u"ann", u"wrong");
    ASSERT_TRUE(PumpUntil([&] { return m_side.screens.size() > nScreens; }));
    EXPECT_EQ(m_side.screens.back(), ONLINE_SCREEN_LOGIN);
    // Not connected here means not logged in: the link itself is still usable, as the Login below
    // goes out without another Connect.
    EXPECT_FALSE(again.IsConnected());
    again.Login(u"ann", u"secret");
    EXPECT_TRUE(PumpUntil([&] { return again.HasPlayerData(); }));
}

TEST_F(ZNConnectionTest, ListenersHearTheListsInRegistrationOrderAndChatIsEscaped)
{
    std::vector<std::string> events;
    CZNConnection& ann = NewConnection();
    auto first = std::make_unique<CRecordingListener>(&ann, "A", events);
    CRecordingListener second(&ann, "B", events);
    ASSERT_TRUE(LogIn(ann, u"ann"));
    ASSERT_TRUE(PumpUntil([&] { return ann.FindGameChannelByName(kTown) >= 0 && !ann.GetChatChannels().empty(); }));
    // Only the first two entries are checked, since what follows depends on the service's lists.
    // They show that one event reaches A and then B before the next event is told.
    EXPECT_EQ(events.at(0), "A:gamechannel@0");
    EXPECT_EQ(events.at(1), "B:gamechannel@0");

    // With A gone and the list emptied, the comparison below covers exactly what joining the
    // channel causes, as B hears it.
    first.reset();
    events.clear();
    // The 1 means that the request was sent. The channel becomes current only after the reply,
    // hence the wait.
    ASSERT_EQ(ann.JoinChatChannel(0), 1);
    ASSERT_TRUE(PumpUntil([&] { return ann.GetCurrentChatChannel() == 0; }));
    EXPECT_EQ(events, (std::vector<std::string>{"B:chatchannel@0", "B:joined@0", "B:user:ann@0"}));

    CZNConnection& bob = NewConnection();
    ASSERT_TRUE(LogIn(bob, u"bob"));
    bob.JoinChatChannel(0);
    // Once Ann lists Bob his join has been handled, so his next line is spoken in the channel they
    // share.
    ASSERT_TRUE(PumpUntil([&] { return ann.FindChatUserByName(u"bob") >= 0; }));
    bob.ProcessChatInput(u"<b>50% off \"now\"");
    // The tag "<b>" is gone, while the percent sign and the quotes come through unchanged.
    ASSERT_TRUE(PumpUntil([&] { return !m_side.log.empty(); }));
    // Markup is stripped before sending; what arrives is shown as typed, never interpreted.
    EXPECT_EQ(m_side.log.back(), u"bob: 50% off \"now\"");
    bob.ProcessChatInput(u"a <<>b> & c");
    // Ann's and Bob's connections write into the same log, so two lines shown by both make 4
    // entries. Waiting for fewer could find the first line again at the end.
    ASSERT_TRUE(PumpUntil([&] { return m_side.log.size() >= 4; }));
    // "<<>" is an escaped "<" and no tag, so it survives the stripping and is shown escaped again.
    // The single "&" arrives doubled.
    EXPECT_EQ(m_side.log.back(), u"bob: a <<>b> && c");
}

TEST_F(ZNConnectionTest, TheLadderIsCachedAndWhoisOpensTheUserInformation)
{
    std::vector<std::string> events;
    CZNConnection& ann = NewConnection();
    CRecordingListener listener(&ann, "A", events);
    ASSERT_TRUE(LogIn(ann, u"ann"));
    ann.SendLadderRequest();
    ASSERT_TRUE(PumpUntil([&] { return std::count(events.begin(), events.end(), "A:ladder@0") == 1; }));
    ASSERT_NE(ann.GetPlayersLadder(), nullptr);
    // Within two minutes the table held answers at once, without asking the service.
    ann.SendLadderRequest();
    // There is no pump between the request and this check, so the second event must be raised
    // inside the call itself.
    EXPECT_EQ(std::count(events.begin(), events.end(), "A:ladder@0"), 2);

    ann.SendWhois(u"ann");
    ASSERT_TRUE(PumpUntil([&] { return !m_side.userInfos.empty(); }));
    EXPECT_EQ(m_side.userInfos[0].strName, u"ann");
    EXPECT_EQ(m_side.userInfos[0].bIsMe, 1);
}

TEST_F(ZNConnectionTest, ALostConnectionIsReestablishedInANetworkGameAndEndsTheSessionInATown)
{
    CZNConnection& ann = NewConnection();
    ASSERT_TRUE(LogIn(ann, u"ann"));
    // Returns once the connection has noticed the loss. Its handling has then run inside the pump,
    // and the callers can check screens and messages directly.
    auto dropConnection = [&] {
        // A line past the service's limit: it drops the connection.
        ann.SendRawText(std::u16string(300 * 1024, u'x'));
        return PumpUntil([&] { return !ann.IsSocketOpen(); });
    };

    GetSession().m_bGameRunning = 1;
    GetSession().m_bNetworkGame = 1;
    size_t nScreens = m_side.screens.size();
    ASSERT_TRUE(dropConnection());
    // In a network game the loss is silent: no screen is opened that would cover the running game.
    EXPECT_EQ(m_side.screens.size(), nScreens);
    // Returns 1 when it starts a new attempt and 0 when there is nothing to do, so calling it
    // again during the attempt does not start a second one.
    ASSERT_EQ(ann.CheckReconnect(), 1);
    EXPECT_EQ(ann.CheckReconnect(), 0); // already connecting
    ASSERT_TRUE(PumpUntil([&] { return ann.IsSocketOpen() && ann.GetState() == ZN_STATE_TEXT; }));

    GetSession().m_bNetworkGame = 0;
    GetSession().m_bChannelGame = 1;
    ASSERT_TRUE(dropConnection());
    EXPECT_EQ(m_side.screens.back(), ONLINE_SCREEN_MAIN);
    EXPECT_EQ(m_side.messages.back(), u"Connection lost");
    // After a loss in a town the session is over, and no new attempt is made.
    EXPECT_EQ(ann.CheckReconnect(), 0);
}

TEST_F(ZNConnectionTest, TwoUsersInATownSeeEachOthersHeroesMovesAndCommands)
{
    CZNConnection& ann = NewConnection();
    CZNConnection& bob = NewConnection();
    ASSERT_TRUE(LogIn(ann, u"ann"));
    ASSERT_TRUE(LogIn(bob, u"bob"));
    // From here on the towns and heroes are recorded in this object and not in the fixture's
    // m_side, so the checks below read side.
    CTownSide side; // both connections share this process's game side
    side.localHero[0] = 0x100;
    side.localHero[1] = 0x200;
    ASSERT_TRUE(JoinTown(ann));
    ASSERT_TRUE(JoinTown(bob));
    // One hero is Bob as Ann sees him, the other Ann as Bob sees her. Nobody gets a copy of the
    // own hero, which is why each user list holds one entry.
    ASSERT_TRUE(PumpUntil([&] { return side.heroes.size() == 2; }));
    EXPECT_EQ(side.townLevel, "Town.zco");
    EXPECT_NE(side.heroes[0]->nUserId, side.heroes[1]->nUserId);
    ASSERT_EQ(ann.GetGameChannelUsers().size(), 1u);
    ASSERT_EQ(bob.GetGameChannelUsers().size(), 1u);
    EXPECT_EQ(ann.GetGameChannelUsers()[0].strName, u"bob");
    EXPECT_EQ(bob.GetGameChannelUsers()[0].strName, u"ann");
    // The connection only passes the handle on; the cast works because the test side hands out
    // SRemoteHero pointers.
    SRemoteHero* pAnnAtBob = static_cast<SRemoteHero*>(bob.GetGameChannelUsers()[0].hHero);
    EXPECT_EQ(pAnnAtBob->nX, 0x100);
    EXPECT_EQ(pAnnAtBob->record, side.localRecord);

    // Ann walks 100 east and 60 north (distance 130): once the interval has passed, Bob's copy follows.
    side.localHero[0] += 100;
    side.localHero[1] += 60;
    // Both connections read the same localHero, but only Ann's is ticked, so only her move is
    // sent. Bob's copy goes from 256, 512 to 356, 572.
    ann.Tick(1000);
    ASSERT_TRUE(PumpUntil([&] { return pAnnAtBob->nX == 0x100 + 100; }));
    // Only X was waited for, so X and Y have to arrive in the same update.
    EXPECT_EQ(pAnnAtBob->nY, 0x200 + 60);

    const int32_t nBobAtAnn = ann.GetGameChannelUsers()[0].nUserId;
    ASSERT_EQ(ann.SendCommandToUser({9, 9}, nBobAtAnn), 1);
    ASSERT_TRUE(PumpUntil([&] { return !side.commands.empty(); }));
    // The receiver is told the sender's id as he knows it: Ann addresses Bob by his id in her
    // list, and the command arrives under her id in Bob's list.
    EXPECT_EQ(side.commands[0].first, bob.GetGameChannelUsers()[0].nUserId);
    EXPECT_EQ(side.commands[0].second, (ZnBytes{9, 9}));

    // Bob leaves: Ann's copy of his hero goes.
    SRemoteHero* pBobAtAnn = static_cast<SRemoteHero*>(ann.GetGameChannelUsers()[0].hHero);
    bob.LeaveGameChannel({});
    ASSERT_TRUE(PumpUntil([&] { return ann.GetGameChannelUsers().empty(); }));
    EXPECT_TRUE(pBobAtAnn->bRemoved);
}

// The game's guild paths against the service: Ann founds a guild as the guilds ladder does and invites
// Bob in the town (the invitation is a command between users); Bob's accepting, as the invitation
// window does, makes him a member whom the service keeps and all see, and his chat window's guild line
// then enters the guild's channel; his hero stays in the town for Ann throughout.
TEST_F(ZNConnectionTest, AnAcceptedGuildInvitationMakesAMemberWhoseGuildLineEntersItsChannel)
{
    CZNConnection& ann = NewConnection();
    CZNConnection& bob = NewConnection();
    ASSERT_TRUE(LogIn(ann, u"ann"));
    ASSERT_TRUE(LogIn(bob, u"bob"));
    CTownSide side;
    ASSERT_TRUE(JoinTown(ann));
    ASSERT_TRUE(JoinTown(bob));
    ASSERT_TRUE(PumpUntil([&] { return ann.GetGameChannelUsers().size() == 1 && bob.GetGameChannelUsers().size() == 1; }));
    // The two requests go out back to back without a wait, so the guild has to be created by the
    // time the join is handled. Bob learns the result through his list of town users.
    ann.SendTestCreateGuild(u"Wolves");
    ann.SendJoinGuild(u"Wolves", 1);
    ASSERT_TRUE(PumpUntil([&] { return bob.GetGameChannelUsers()[0].strGuild == u"Wolves"; }));
    EXPECT_EQ(ann.GetOwnGuild(), u"Wolves");

    // The bytes have no meaning in this test. Bob's answer needs only the sender's id, from which
    // JoinUserGuildChannel finds the guild to join.
    ASSERT_EQ(ann.SendCommandToUser({7, 7}, ann.GetGameChannelUsers()[0].nUserId), 1);
    ASSERT_TRUE(PumpUntil([&] { return !side.commands.empty(); }));
    ASSERT_EQ(bob.JoinUserGuildChannel(side.commands[0].first), 1);
    // Ann's view of Bob and Bob's own channel are updated through different connections in no
    // fixed order, so both are waited for together.
    EXPECT_TRUE(PumpUntil([&] {
        return ann.GetGameChannelUsers()[0].strGuild == u"Wolves" && bob.GetCurrentChatChannel() == ZN_CHAT_CHANNEL_GUILD;
    }));
    EXPECT_EQ(bob.GetOwnGuild(), u"Wolves");

    // Bob leaves the guild's channel first. Otherwise the wait after SendJoinGuild would be
    // satisfied by the old state and prove nothing.
    bob.JoinChatChannel(0);
    ASSERT_TRUE(PumpUntil([&] { return bob.GetCurrentChatChannel() == 0; }));
    bob.SendJoinGuild(bob.GetOwnGuild(), 0);
    EXPECT_TRUE(PumpUntil([&] { return bob.GetCurrentChatChannel() == ZN_CHAT_CHANNEL_GUILD; }));
    EXPECT_EQ(ann.GetGameChannelUsers().size(), 1u) << "Bob's hero is still in the town";
}

TEST_F(ZNConnectionTest, AGameCreatedInTheLobbyIsHostedJoinedAndReturnsToTheTown)
{
    CTownSide side;
    std::vector<std::string> events;
    CZNConnection& ann = NewConnection();
    CZNConnection& bob = NewConnection();
    CRecordingListener bobListener(&bob, "B", events);
    ASSERT_TRUE(LogIn(ann, u"ann"));
    ASSERT_TRUE(LogIn(bob, u"bob"));
    ASSERT_TRUE(JoinTown(ann));

    ASSERT_EQ(ann.RequestCreateGame(u"<b>Duel", u"", "Arena.lnd", "A duel", "translateDuel", 0, 2, 0, 0), 1);
    // The markup is removed from the requested name: "<b>Duel" is listed as "Duel", and later
    // calls have to use that name.
    ASSERT_TRUE(PumpUntil([&] { return bob.FindGameByName(u"Duel") >= 0; }));
    ASSERT_EQ(side.hostedLevels, std::vector<std::string>{"Arena.lnd"});
    EXPECT_EQ(ann.GetRequestedGame(), u"Duel");

    ASSERT_EQ(bob.JoinGame(u"Duel", u""), 1);
    ASSERT_TRUE(PumpUntil([&] { return !side.joinedHosts.empty(); }));
    EXPECT_EQ(side.joinedHosts[0], "127.0.0.1");
    // Ann, who created the game, is user 0 and Bob user 1. The count of exactly 1 also rules out a
    // second announcement.
    ASSERT_TRUE(PumpUntil([&] { return std::count(events.begin(), events.end(), "B:gameuser:bob@1") == 1; }));

    // The game is played, ends, and Ann goes back to the town she came from.
    ann.StartGame(0, 1, 0);
    // Starting empties Ann's list of games within the call, without waiting for the service.
    EXPECT_TRUE(ann.GetGames().empty());
    GetSession().m_bChannelGame = 0;
    // The name is still there from the first visit; without clearing it the wait below would
    // succeed at once.
    side.townLevel.clear();
    ASSERT_EQ(ann.ReturnToLobby(), 1);
    EXPECT_TRUE(PumpUntil([&] { return side.townLevel == "Town.zco"; }));
}

// What the lobby and the session tell the connection reaches the service: a game whose countdown runs
// is listed as starting, a started one as running and is joined as such from the list, the host gets
// the session's value, gains count, and the game is counted for its players when it ends.
TEST_F(ZNConnectionTest, AStartedLobbyGameRunsIsJoinedFromTheListAndCounts)
{
    CTownSide side;
    CZNConnection& ann = NewConnection();
    CZNConnection& bob = NewConnection();
    CZNConnection& cy = NewConnection();
    ASSERT_TRUE(LogIn(ann, u"ann"));
    ASSERT_TRUE(LogIn(bob, u"bob"));
    ASSERT_TRUE(LogIn(cy, u"cy"));
    ASSERT_TRUE(JoinTown(ann));
    ASSERT_EQ(ann.RequestCreateGame(u"Duel", u"", "Arena.lnd", "A duel", "translateDuel", 1, 2, 1, 0), 1);
    ASSERT_TRUE(PumpUntil([&] { return cy.FindGameByName(u"Duel") >= 0; }));
    EXPECT_EQ(cy.GetGames()[size_t(cy.FindGameByName(u"Duel"))]->nValue1, 0u) << "not a guild game";
    ASSERT_EQ(bob.JoinGame(u"Duel", u""), 1);
    ASSERT_TRUE(PumpUntil([&] { return side.joinedRunning.size() == 1; }));
    EXPECT_EQ(side.joinedRunning[0], 0) << "a lobby join";

    // Looks the game up by name on every call, since its index may change. A game that is not
    // listed gives -1, so it can't be taken for status 0.
    const auto statusOf = [&](const CZNConnection& viewer) {
        const int nGame = viewer.FindGameByName(u"Duel");
        return nGame < 0 ? -1 : int(viewer.GetGames()[size_t(nGame)]->nStatus);
    };
    ann.SendSessionNoticeIfOpen();
    ASSERT_TRUE(PumpUntil([&] { return side.lobbyValues.size() == 1; }));
    ann.AnnounceGameStarting();
    ASSERT_TRUE(PumpUntil([&] { return statusOf(cy) == 1; }));
    // The second argument is 1 for Ann, who created the game, and 0 for Bob, who joined it. Cy
    // stays outside and sees the change to status 2 in his list.
    ann.StartGame(0, 1, 1);
    bob.StartGame(0, 0, 1);
    ASSERT_TRUE(PumpUntil([&] { return statusOf(cy) == 2; }));

    ASSERT_EQ(cy.JoinGame(u"Duel", u""), 1);
    ASSERT_TRUE(PumpUntil([&] { return side.joinedRunning.size() == 2; }));
    EXPECT_EQ(side.joinedRunning[1], 1) << "a join of the running game";

    // Only gains count: 25 and then -5 leave 25 points at the end, not 20.
    ann.ReportPlayerValueGain(25);
    ann.ReportPlayerValueGain(-5);
    GetSession().m_bChannelGame = 0;
    ann.ReturnToLobby();
    // Asked again until the service has heard of the end (other connections may be quicker).
    side.userInfos.clear();
    size_t nAsked = 0;
    ASSERT_TRUE(PumpUntil([&] {
        if (!side.userInfos.empty() && side.userInfos.back().statistics[1] == 1)
            return true;
        // Sends a new question only when the previous one is answered. With 0 asked and 0 answered
        // it asks; with 1 asked and 0 answered it waits; with 1 and 1, and the game not yet
        // counted, it asks again. Without this test each round of polling would send another
        // request.
        if (nAsked == side.userInfos.size()) {
            cy.SendWhois(u"ann");
            ++nAsked;
        }
        return false;
    }));
    EXPECT_EQ(side.userInfos.back().statistics[0], 25u) << "points";
}

TEST_F(ZNConnectionTest, TheGamesConnectionPinsTheFirstCertificateItLogsInWith)
{
    CTempDir settings;
    // The store is process-wide, so it is closed and opened again on an empty folder. A
    // fingerprint kept elsewhere can then not take part in this test.
    GetRegistryStore().Close();
    GetRegistryStore().Open("", settings.Path().string());
    OpenSettingsKey("Network").WriteDword("ZarnoNet_ServerPort", Port());
    ConnectOnline();
    AddOnlineServer(u"Local", u"127.0.0.1");
    m_side.profileLogin = u"ann";
    m_side.profilePassword = u"secret";
    ASSERT_EQ(ConnectToOnlineServer(0), 1);
    CZNConnection* pConnection = GetOnlineConnection();
    // The game's own connection is served by PumpOnlineEvents, so PumpUntil is not used here.
    auto pump = [](auto fnCondition) {
        return WaitUntil([&] {
            PumpOnlineEvents();
            return fnCondition();
        });
    };
    // The service does not know the profile's login yet, so the automatic attempt ends at the
    // login screen. The call below then creates the account.
    ASSERT_TRUE(pump([&] { return m_side.screens.back() == ONLINE_SCREEN_LOGIN; }));
    ASSERT_EQ(SendOnlineLogin(u"", 1, u"ann", u"secret", u"", u"", 30), 1);
    ASSERT_TRUE(pump([&] { return pConnection->HasPlayerData(); }));
    EXPECT_TRUE(GetOnlineService().IsConnected());
    std::string strPinned;
    // Allows one more round after the login before the setting is read, so the fingerprint need
    // not be stored at the very moment the player data arrives.
    PumpOnlineEvents();
    EXPECT_TRUE(OpenSettingsKey("Network").ReadString("ZarnoNet_ServerFingerprint", strPinned));
    // No trusted certificate was configured in this test, so the stored value comes from the
    // certificate the service presented.
    EXPECT_EQ(strPinned, CertificateFingerprint(Certificate()));
    CloseOnlineConnection(0, nullptr);
    EXPECT_FALSE(GetOnlineService().IsConnected());
    GetRegistryStore().Close();
}

// A service that admits only this program's copies knows it by the identity the file system's entry of
// the program carries; the fixed bytes stand in only when there is no entry.
TEST_F(ZNConnectionTest, TheProgramIsKnownToTheServiceByItsFileSystemEntry)
{
    CTempDir folder;
    // Mounted before the identity is asked for, as that comes from the file system's entry of the
    // program.
    CFileManager::Mount(folder.Path().string().c_str(), (folder.Path() / "user").string().c_str(), "wd");
    SGuid program{};
    ASSERT_TRUE(GetProgramFileGuid(program));
    char szHex[3];
    std::string strHex;
    // Writes the bytes in memory order, two lower-case digits each, so 0x0A becomes "0a". The
    // buffer holds the two digits and the terminator.
    for (size_t i = 0; i < sizeof(program); ++i) {
        std::snprintf(szHex, sizeof(szHex), "%02x", reinterpret_cast<const uint8_t*>(&program)[i]);
        strHex += szHex;
    }
    // The service starts again with this program as the only one it accepts. The port is written
    // to the settings after that, so it is the restarted service's.
    Restart([&](SServerSettings& settings) { settings.service.acceptedPrograms = {strHex}; });
    CTempDir settings;
    GetRegistryStore().Close();
    GetRegistryStore().Open("", settings.Path().string());
    OpenSettingsKey("Network").WriteDword("ZarnoNet_ServerPort", Port());
    OpenSettingsKey("Network").WriteString("ZarnoNet_TrustedCertificate", Certificate());
    ConnectOnline();
    AddOnlineServer(u"Local", u"127.0.0.1");
    ASSERT_EQ(ConnectToOnlineServer(0), 1);
    // Waits for either outcome, so a refused program fails at the check below with the screen it
    // got, and not by running out of time.
    EXPECT_TRUE(WaitUntil([&] {
        PumpOnlineEvents();
        return m_side.screens.back() == ONLINE_SCREEN_LOGIN || m_side.screens.back() == ONLINE_SCREEN_INVALID_VERSION;
    }));
    EXPECT_EQ(m_side.screens.back(), ONLINE_SCREEN_LOGIN);
    CloseOnlineConnection(0, nullptr);
    GetRegistryStore().Close();
    // The mount is process-wide like the connection and the store, and is undone last, after both
    // are closed.
    CFileManager::Unmount();
}
