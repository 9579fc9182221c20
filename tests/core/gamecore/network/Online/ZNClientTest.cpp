/*
 * Plays the service's side of the protocol against a connection, byte by byte where it matters. A
 * test takes it through Connect, Connected, the info answer and the login reply, after which the
 * same stream carries text lines, some followed by a binary block. Malformed input has to end the
 * connection in two steps: it counts as closed at once, but the stream is closed, or the game's
 * connection freed, only when the event queue is pumped. Streams share one log, so close counts
 * run on from one connection to the next.
 */
#include "gamecore/network/Online/ZNClient.h"

#include "OnlineTestSide.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "gamecore/Session/Session.h"
#include "platform/registry/RegistryStore.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/ZNConnection.h"
#include "platform/net/NetEventQueue.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnHandshake.h"

#include <gtest/gtest.h>

namespace {

// Status 0 lets the handshake go on to the login; with another status the text is the key of the
// refusal to show.
ZnBytes InfoAnswer(uint32_t nStatus, const std::string& text = "welcome")
{
    return ZnFrameMessage(ZnEncodeStatusText({nStatus, text}));
}

ZnBytes LoginAccepted()
{
    SZnLoginReply reply;
    // Holds a carriage return and a newline, because the connection is expected to keep only the
    // newline.
    reply.strServerMessage = "Hello\r\nthere";
    reply.nPositionInterval = 500;
    reply.strGuild = "Owls";
    return ZnFrameMessage(ZnEncodeLoginReply(reply));
}

// The client's clock in the keep-alive test.
uint32_t s_nNowMs = 0;
// Has no parameter to carry the time in, so the clock it reads is a global that the test moves.
uint32_t TestNow()
{
    return s_nNowMs;
}

ZnBytes Bytes(std::initializer_list<uint8_t> bytes)
{
    return ZnBytes(bytes);
}

// A connection whose streams the test drives; every stream it makes is kept for the test.
class ZNClientTest : public ::testing::Test {
protected:
    ZNClientTest()
    {
        GetSession() = SSession();
        m_pConnection->SetStreamFactory([this](INetStreamEvents* pEvents) {
            auto stream = std::make_unique<CFakeNetStream>(pEvents, m_log);
            m_pStream = stream.get();
            return stream;
        });
        m_pConnection->Initialize({}, {}, "English");
    }
    ~ZNClientTest() override { GetSession() = SSession(); }

    // Connected and logged in as "Ann".
    void LogIn()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(m_pConnection->Connect(u"localhost", 17171, u"Ann", u"pw"), 1);
        m_pStream->Connected();
        m_pStream->Deliver(InfoAnswer(0));
        m_pStream->Deliver(LoginAccepted());
        ASSERT_TRUE(m_pConnection->IsLoggedIn());
        // Where the binary handshake and the login's first lines end, for tests that want only
        // later output.
        m_nHandshakeBytes = m_pStream->sent.size();
    }

    // The side and the log come before the connection, so they are destroyed after it and can
    // still be used while it shuts down.
    COnlineTestSide m_side;
    CFakeNetStream::SLog m_log;
    CFakeNetStream* m_pStream = nullptr;
    std::unique_ptr<CZNConnection> m_pConnection = std::make_unique<CZNConnection>();
    size_t m_nHandshakeBytes = 0;
};

} // namespace

TEST_F(ZNClientTest, TheHandshakeLogsInWithRepliesSplitAcrossReceives)
{
    ASSERT_EQ(m_pConnection->Connect(u"localhost", 17171, u"Ann", u"pw"), 1);
    EXPECT_EQ(m_pConnection->GetState(), ZN_STATE_SENDING_INFO);
    m_pStream->Connected();
    SZnClientInfo info;
    ASSERT_GE(m_pStream->sent.size(), 4u);
    // The frame's four length bytes are left out, as the decoder expects the bare payload.
    ZnBytes payload(m_pStream->sent.begin() + 4, m_pStream->sent.end());
    ASSERT_TRUE(ZnDecodeClientInfo(payload, info));
    EXPECT_EQ(info.strLanguageVersion, "English");

    m_pStream->Deliver(InfoAnswer(0));
    EXPECT_EQ(m_pConnection->GetState(), ZN_STATE_SENDING_LOGIN);
    // Taken when the client's login message is already out, so that only text lines follow and
    // SentLines can split them.
    const size_t nHandshake = m_pStream->sent.size();
    // The login reply arrives a byte at a time and is read once, after its last byte.
    for (uint8_t nByte : LoginAccepted()) {
        // Checked before each byte, so that not even the last but one may complete the login.
        EXPECT_FALSE(m_pConnection->IsLoggedIn());
        m_pStream->Deliver({nByte});
    }
    EXPECT_TRUE(m_pConnection->IsLoggedIn());
    EXPECT_EQ(m_pConnection->GetState(), ZN_STATE_TEXT);
    EXPECT_EQ(m_pConnection->GetServerMessage(), u"Hello\nthere");
    EXPECT_EQ(m_pConnection->GetOwnGuild(), u"Owls");
    EXPECT_EQ(m_pConnection->GetPositionInterval(), 500u);
    // A successful login asks for the player's data at once.
    std::vector<std::string> lines = m_pStream->SentLines(nHandshake);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "/getplayerdata \"Ann\" \"Ngkhphncb.2.5\"");
}

TEST_F(ZNClientTest, LengthsOfTheServiceBelowFourNegativeOrHugeAreRefused)
{
    // With the low byte first these are 0, 3, 4294967295 (-1 when signed), 2147483647 and 65537.
    const ZnBytes cases[] = {Bytes({0, 0, 0, 0}), Bytes({3, 0, 0, 0}), Bytes({0xFF, 0xFF, 0xFF, 0xFF}),
        Bytes({0xFF, 0xFF, 0xFF, 0x7F}), Bytes({1, 0, 1, 0})};
    for (const ZnBytes& length : cases) {
        CErrorCapture errors;
        m_side.screens.clear();
        ASSERT_EQ(m_pConnection->Connect(u"localhost", 17171, u"Ann", u"pw"), 1);
        m_pStream->Connected();
        // Read after Connect, because connecting again may itself close the stream of the round
        // before.
        const int nCloses = m_log.nCloses;
        m_pStream->Deliver(length);
        EXPECT_FALSE(m_pConnection->IsSocketOpen()) << int(length[0]) << " " << int(length[3]);
        EXPECT_TRUE(errors.Contains("impossible length"));
        // The connection already counts as closed; this runs the postponed close of the stream,
        // which then must not fall inside an event.
        PumpNetEvents();
        EXPECT_EQ(m_log.nCloses, nCloses + 1);
        EXPECT_FALSE(m_log.bClosedInsideEvent);
        // Outside a game the session ends as a lost connection.
        EXPECT_EQ(m_side.screens, std::vector<int>{ONLINE_SCREEN_MAIN});
    }
}

TEST_F(ZNClientTest, BlockLengthsThatAreNegativeOrHugeCloseTheConnection)
{
    // A negative number, one that does not fit into 32 bits, and one byte more than 1 MiB
    // (1048576).
    for (const char* szLength : {"-1", "99999999999", "1048577"}) {
        // Every round needs a new login, since the one before ended with a closed connection.
        LogIn();
        CErrorCapture errors;
        m_pStream->DeliverLine(std::string("/getplayerdata \"Ngkhphncb.2.5\" \"Ann\" \"") + szLength + "\"");
        EXPECT_FALSE(m_pConnection->IsSocketOpen()) << szLength;
        EXPECT_TRUE(errors.Contains("impossible length")) << szLength;
        EXPECT_FALSE(m_pConnection->HasPlayerData());
    }
}

TEST_F(ZNClientTest, ABlockIsDeliveredWithTheLinesAroundItInOrder)
{
    LogIn();
    GetSession().m_bGameRunning = 1;
    GetSession().m_bChannelGame = 1;
    ZnBytes bytes;
    // The "3" announces three raw bytes right behind the line's zero byte. Line, block and next
    // line arrive in a single delivery, so the reader has to switch to the block and back in
    // mid-buffer. The game and user names differ from the client's own only in letter case and
    // still match.
    for (const std::string& line : {std::string("/info \"before\""), std::string("/getplayerdata \"NGKHPHNCB.2.5\" \"ann\" \"3\"")}) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {7, 8, 9});
    const std::string after = "/info \"after\"";
    bytes.insert(bytes.end(), after.begin(), after.end());
    bytes.push_back(0);
    m_pStream->Deliver(bytes);
    EXPECT_EQ(m_side.chat, (std::vector<std::u16string>{u"before", u"after"}));
    EXPECT_EQ(m_side.characters, (ZnBytes{7, 8, 9}));
    EXPECT_TRUE(m_pConnection->HasPlayerData());
}

TEST_F(ZNClientTest, OnlyARefusalOfALoginTheUserTypedOrOneNamingAReasonShowsAMessage)
{
    // Up to two refusals, each after a Login call, and the messages expected in total. A plain bad
    // password stays silent the first time and is reported the second; a refusal that carries an
    // argument is reported at once.
    struct Case {
        const char* szRefusals[2];
        size_t nMessages;
    } cases[] = {{{"translateBadPassword", "translateBadPassword"}, 1}, {{"translateBadPassword", nullptr}, 0},
        {{"translateBanned \"<b>week\"", nullptr}, 1}};
    m_side.profileLogin = u"Ann";
    for (const Case& c : cases) {
        // A new connection for each case, so that refusals of the case before do not count.
        m_pConnection = std::make_unique<CZNConnection>();
        m_pConnection->SetStreamFactory([this](INetStreamEvents* pEvents) {
            auto stream = std::make_unique<CFakeNetStream>(pEvents, m_log);
            m_pStream = stream.get();
            return stream;
        });
        m_pConnection->Initialize({}, {}, "English");
        m_side.messages.clear();
        m_pConnection->Connect(u"localhost", 17171, u"Ann", u"pw");
        m_pStream->Connected();
        m_pStream->Deliver(InfoAnswer(0));
        for (const char* szRefusal : c.szRefusals) {
            if (!szRefusal)
                break;
            m_pConnection->Login(u"Ann", u"typed");
            m_pStream->Deliver(ZnFrameMessage(ZnEncodeStatusText({7, szRefusal})));
            // Every refusal leads back to the login screen, whether or not a message is shown.
            EXPECT_EQ(m_side.screens.back(), ONLINE_SCREEN_LOGIN);
        }
        EXPECT_EQ(m_side.messages.size(), c.nMessages) << c.szRefusals[0];
    }
    // The login dialog gets the reason's argument.
    EXPECT_EQ(m_side.screenParameters.back(), u"<b>week");
}

TEST_F(ZNClientTest, PlayerDataForAnotherGameOrUserIsIgnored)
{
    LogIn();
    // A length of "0" means that no block follows, so the next line starts directly behind this
    // one.
    m_pStream->DeliverLine("/getplayerdata \"Other.1\" \"Ann\" \"0\"");
    m_pStream->DeliverLine("/getplayerdata \"Ngkhphncb.2.5\" \"Bob\" \"0\"");
    EXPECT_FALSE(m_pConnection->HasPlayerData());
    EXPECT_TRUE(m_pConnection->IsSocketOpen());
}

TEST_F(ZNClientTest, AReconnectParsesNothingTheEarlierConnectionLeft)
{
    LogIn();
    // Half a line and the start of a block are waiting when the connection closes.
    m_pStream->Deliver(ZnBytes{'/', 'g', 'e', 't'});
    // Carried over to the next connection, the four waiting bytes would be taken for the length of
    // the first handshake message.
    m_pConnection->CloseConnection();
    EXPECT_FALSE(m_pConnection->IsSocketOpen());

    ASSERT_EQ(m_pConnection->Reconnect(), 1);
    m_pStream->Connected();
    m_pStream->Deliver(InfoAnswer(0));
    m_pStream->Deliver(LoginAccepted());
    EXPECT_TRUE(m_pConnection->IsSocketOpen());
    EXPECT_EQ(m_pConnection->GetState(), ZN_STATE_TEXT);

    LogIn();
    // Ten bytes are announced and none arrive, so the connection waits inside the block until it
    // is closed, and closing has to bring it back to the text state.
    m_pStream->DeliverLine("/gamecommandtouser \"Bob\" \"10\"");
    EXPECT_EQ(m_pConnection->GetState(), ZN_STATE_READING_BLOCK);
    m_pConnection->CloseConnection();
    EXPECT_EQ(m_pConnection->GetState(), ZN_STATE_TEXT);
}

TEST_F(ZNClientTest, AConnectionThatClosesItselfInsideItsEventsClosesAfterThem)
{
    LogIn();
    // A refused version: the service's error ends the session from inside the answer's event.
    ASSERT_EQ(m_pConnection->Connect(u"localhost", 17171, u"Ann", u"pw"), 1);
    m_pStream->Connected();
    m_pStream->Deliver(InfoAnswer(3, "translateInvalidGameVersion"));
    EXPECT_FALSE(m_pConnection->IsSocketOpen());
    // The one close so far comes from connecting again over the open connection; the one the
    // refusal asked for is still waiting.
    EXPECT_EQ(m_log.nCloses, 1);
    // The stream is closed by the main loop, after the event that asked for it has returned.
    PumpNetEvents();
    EXPECT_EQ(m_log.nCloses, 2);
    EXPECT_FALSE(m_log.bClosedInsideEvent);
    // The end of the session brings up the main screen first, and the version screen has to come
    // after it to stay on top.
    EXPECT_EQ(m_side.screens, (std::vector<int>{ONLINE_SCREEN_MAIN, ONLINE_SCREEN_INVALID_VERSION}));
}

TEST_F(ZNClientTest, TheGameConnectionIsFreedOnlyWhenTheMainLoopPumpsAfterItClosedItself)
{
    CTempDir settings;
    GetRegistryStore().Close();
    // ConnectOnline works with the saved settings, so the store has to be open on the test's own
    // folder before it.
    GetRegistryStore().Open("", settings.Path().string());
    ConnectOnline();
    CZNConnection* pConnection = GetOnlineConnection();
    ASSERT_NE(pConnection, nullptr);
    // While a connection exists it is itself the online service. Once it is gone, the same call
    // still yields a service, one that reports not being connected.
    EXPECT_EQ(&GetOnlineService(), static_cast<IOnlineService*>(pConnection));
    pConnection->SetStreamFactory([this](INetStreamEvents* pEvents) {
        auto stream = std::make_unique<CFakeNetStream>(pEvents, m_log);
        m_pStream = stream.get();
        return stream;
    });
    pConnection->Initialize({}, {}, "English");
    ASSERT_EQ(pConnection->Connect(u"localhost", 17171, u"Ann", u"pw"), 1);
    m_pStream->Connected();
    m_pStream->Deliver(InfoAnswer(0));
    m_pStream->Deliver(LoginAccepted());
    // The impossible length makes the connection give itself up while it is still handling the
    // delivery.
    m_pStream->DeliverLine("/getplayerdata \"Ngkhphncb.2.5\" \"Ann\" \"-5\"");
    // The global pointer is cleared at once, but the object and its stream live on, because their
    // own code is still running further up the call stack. PumpOnlineEvents frees them, and
    // pConnection must not be used after that.
    EXPECT_EQ(GetOnlineConnection(), nullptr);
    EXPECT_FALSE(GetOnlineService().IsConnected());
    EXPECT_FALSE(m_log.bDestroyedInsideEvent);
    EXPECT_FALSE(m_log.bDestroyed);
    PumpOnlineEvents();
    EXPECT_TRUE(m_log.bDestroyed);
    // Closed while the temporary folder still exists; settings is destroyed when the test returns.
    GetRegistryStore().Close();
}

TEST_F(ZNClientTest, AKeepAliveGoesOutOnlyAfterTenQuietSeconds)
{
    // Set before the login, so that the time of the last send is taken from this clock too.
    m_pConnection->SetTickCount(TestNow);
    s_nNowMs = 50000;
    LogIn(); // its player-data request is the last send
    const size_t nSent = m_pStream->sent.size();
    // 9999 ms after the last send is still too soon, while exactly 10000 ms, at 60000, is enough.
    s_nNowMs = 50000 + 9999;
    EXPECT_EQ(m_pConnection->SendKeepAlive(), 0);
    s_nNowMs = 60000;
    EXPECT_EQ(m_pConnection->SendKeepAlive(), 1);
    EXPECT_EQ(m_pStream->SentLines(nSent), std::vector<std::string>{"/nop"});
    // The keep-alive counts as a send itself, so only 1 ms has passed since the last one.
    s_nNowMs = 60001;
    EXPECT_EQ(m_pConnection->SendKeepAlive(), 0);
    // A clock that wrapped below the last send counts as quiet long enough.
    s_nNowMs = 10;
    EXPECT_EQ(m_pConnection->SendKeepAlive(), 1);
}

TEST_F(ZNClientTest, DateNumbersOutsideTheCalendarShowNoDate)
{
    LogIn();
    // Infinities, not-a-number and finite values that no calendar holds: 1e7 days are more than
    // 27,000 years.
    for (const char* szDays : {"1e300", "-1e300", "inf", "-inf", "nan", "1e7", "-1e6"}) {
        m_pStream->DeliverLine(std::string("/ladder \"1\" \"P\" \"\" \"") + szDays + "\" \"1\" \"2\" \"3\"");
        int nCount = 0;
        const ZNPlayersLadder* pLadder = m_pConnection->GetPlayersLadder(nCount);
        ASSERT_NE(pLadder, nullptr);
        // The date is dropped on its own; the numbers behind it in the same line still have to
        // land in their fields.
        EXPECT_EQ((*pLadder)[0].nPoints, 2) << szDays;
        EXPECT_TRUE((*pLadder)[0].strLastPlayed.empty()) << szDays;
        m_pStream->DeliverLine(std::string("/whois \"Bob\" \"\" \"\" \"\" \"\" \"\" \"1\" \"2\" \"\" \"") + szDays +
                               "\" \"7\"");
        EXPECT_TRUE(m_pConnection->GetWhois().strDate.empty()) << szDays;
        EXPECT_EQ(m_pConnection->GetWhois().statistics[0], 7u) << szDays;
    }
    // A date inside the calendar still shows.
    m_pStream->DeliverLine("/whois \"Bob\" \"\" \"\" \"\" \"\" \"\" \"1\" \"2\" \"\" \"45000.5\" \"7\"");
    EXPECT_FALSE(m_pConnection->GetWhois().strDate.empty());
}

TEST_F(ZNClientTest, ARefusalWhoseKeyHoldsMarkupIsShownAsTyped)
{
    m_side.profileLogin = u"Ann";
    ASSERT_EQ(m_pConnection->Connect(u"localhost", 17171, u"Ann", u"pw"), 1);
    m_pStream->Connected();
    m_pStream->Deliver(InfoAnswer(0));
    m_pStream->Deliver(ZnFrameMessage(ZnEncodeStatusText({3, "<ico0t0l,0,0,1,1,'x.dds'>&Banned \"<b>Ann\""})));
    ASSERT_FALSE(m_side.messages.empty());
    // The key has no translation and is shown as its own text, escaped: < as <<> and & as &&. The
    // quoted argument has no place in that text and does not appear.
    EXPECT_EQ(m_side.messages.back(), u"<<>ico0t0l,0,0,1,1,'x.dds'>&&Banned");
}

TEST_F(ZNClientTest, LaddersKeepElevenEntriesTheLastOverwrittenAndTheirIndexBounded)
{
    LogIn();
    // Fourteen entries of six values each, with points falling from 100. Eleven are kept, and each
    // one from the eleventh on is written to the last place, which ends up holding P13 with 100 -
    // 13 = 87 points.
    std::string line = "/ladder \"14\"";
    for (int i = 0; i < 14; ++i)
        line += " \"P" + std::to_string(i) + "\" \"\" \"0\" \"1\" \"" + std::to_string(100 - i) + "\" \"" + std::to_string(i + 1) + "\"";
    m_pStream->DeliverLine(line);
    int nCount = 0;
    const ZNPlayersLadder* pLadder = m_pConnection->GetPlayersLadder(nCount);
    ASSERT_NE(pLadder, nullptr);
    EXPECT_EQ(nCount, 11);
    EXPECT_EQ((*pLadder)[9].strName, u"P9");
    EXPECT_EQ((*pLadder)[10].strName, u"P13");
    EXPECT_EQ((*pLadder)[10].nPoints, 87);
    // A day number of 0 stands for no date and gives an empty text.
    EXPECT_TRUE((*pLadder)[10].strLastPlayed.empty());

    // The index 9 is brought down to 6, where the ladder is read back below. Ladder 2 was never
    // received and gives null with a count of 0.
    m_pStream->DeliverLine("/guildsladder \"9\" \"Owls\" \"1\" \"2\" \"3\" \"4\" \"5000000000\" \"6\" \"7\" \"8\"");
    EXPECT_EQ(m_pConnection->GetGuildsLadder(2, nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    const ZNGuildsLadder* pGuilds = m_pConnection->GetGuildsLadder(6, nCount);
    ASSERT_NE(pGuilds, nullptr);
    EXPECT_EQ(nCount, 1);
    // More than 32 bits can hold, so the value has to be parsed and kept in 64.
    EXPECT_EQ((*pGuilds)[0].nValue5, 5000000000);
    EXPECT_EQ((*pGuilds)[0].nInventoryValue8, 8);
}
