/*
 * Each test plays the online service by hand: it feeds the connection text lines or raw bytes,
 * then checks the lines the connection sent back and the calls the game side recorded. Most tests
 * share a fixture that logs in and takes the join through request, grant and confirmation, so they
 * begin inside a town. The session and the network settings are global, so they are reset before
 * and after use. Reading the sent lines also empties them, so a check sees just what was sent
 * since the last read.
 */
#include "gamecore/network/Online/ZNConnection.h"

#include "OnlineTestSide.h"

#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkTuning.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnReplies.h"

#include <gtest/gtest.h>

namespace {

// The join requests spell this same name as a UTF-16 literal, so the two spellings must change
// together.
constexpr char kTown[] = "Quellmoor#translateTownQuellmoor";

// The lines of the join are still unread when a test body starts; a test that checks for silence
// or takes the first line has to call Sent() once to drop them.
class ZNConnectionTownsTest : public ::testing::Test {
protected:
    ZNConnectionTownsTest()
    {
        GetSession() = SSession();
        GetNetworkSettings().m_bShowChannelWelcome = 1;
        m_online.LogIn();
        m_online.connection.RequestJoinGameChannel("Town.zco", 0, u"Quellmoor#translateTownQuellmoor", "start");
        m_online.Receive(std::string("/requestjoingamechannel \"") + kTown + "\" \"1\"");
        // No real game starts here, so the flags of a running channel game are set by hand between
        // the grant and the confirmation.
        GetSession().m_bGameRunning = 1;
        GetSession().m_bChannelGame = 1;
        m_online.Receive(std::string("/joingamechannel \"") + kTown + "\" \"\"");
    }
    ~ZNConnectionTownsTest() override
    {
        GetSession() = SSession();
        GetNetworkSettings().m_bShowChannelWelcome = 1;
    }

    CZNConnection& Connection() { return m_online.connection; }
    // The reference points at the game side's hero, not at the user entry, and at() throws for an
    // index that is not listed.
    SRemoteHero& Hero(size_t nIndex) { return *static_cast<SRemoteHero*>(Connection().GetGameChannelUsers().at(nIndex).hHero); }

    CTestTranslations m_translations;
    COnlineTestSide m_side;
    // Declared last, so it is built after the translations and the game side and destroyed before
    // them.
    CFakeOnlineConnection m_online;
};

} // namespace

TEST_F(ZNConnectionTownsTest, JoiningUploadsTheHeroOnceAndShowsTheWelcomeTextOnlyOnTheFirstJoin)
{
    std::vector<std::string> sent = m_online.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], std::string("/requestjoingamechannel \"") + kTown + "\"");
    // Only the start is compared (rfind at position 0), as the hero's data follows the text.
    EXPECT_EQ(sent[1].rfind("/setuserherodata \"Ann\" \"7\"", 0), 0u);
    // The command need not open this entry, so the comparison starts where it is found; were it
    // absent, substr would throw and fail the test.
    EXPECT_EQ(sent[2].substr(sent[2].find("/joingamechannel")), std::string("/joingamechannel \"") + kTown + "\" \"0#0\"");
    EXPECT_EQ(m_side.townLevel, "Town.zco");
    // The waiting screen showed while the service decided; the granted town closed the menu.
    EXPECT_EQ(m_side.screens, (std::vector<int>{ONLINE_SCREEN_JOINING_TOWN, ONLINE_SCREEN_NONE}));

    // An unchanged hero is not sent again; a changed one is.
    EXPECT_EQ(Connection().UploadHeroData(), 1);
    // The upload returns 1 whether it sends or skips, so only the sent lines tell the two apart.
    EXPECT_TRUE(m_online.Sent().empty());
    m_side.localRecord = {4, 5};
    EXPECT_EQ(Connection().UploadHeroData(), 1);
    EXPECT_EQ(m_online.Sent().size(), 1u);

    Connection().Tick(1);
    EXPECT_EQ(m_side.hints, std::vector<std::u16string>{u"Welcome to the town"});
    Connection().LeaveGameChannel({});
    Connection().RequestJoinGameChannel("Town.zco", 0, u"Quellmoor#translateTownQuellmoor", "start");
    m_online.Receive(std::string("/requestjoingamechannel \"") + kTown + "\" \"1\"");
    Connection().Tick(2);
    EXPECT_EQ(m_side.hints, std::vector<std::u16string>{u"Welcome to the town"});
}

// The connection takes its clock as a plain function, so the time it returns lives in a global
// that the test sets before each tick.
uint32_t s_nWelcomeClockMs = 1;
uint32_t WelcomeClockMs()
{
    return s_nWelcomeClockMs;
}

// The service's welcome comes part by part as its break markers time it (a marker that closes it sets
// the last part's end); its other markup shows as the text it is.
TEST(ZNConnectionWelcomeTest, TheWelcomeTextShowsPartByPartAtItsMarkersTimesWithItsMarkupAsText)
{
    GetSession() = SSession();
    GetNetworkSettings().m_bShowChannelWelcome = 1;
    CTestTranslations translations;
    COnlineTestSide side;
    CFakeOnlineConnection online;
    online.connection.SetTickCount(WelcomeClockMs);
    online.LogIn("", "Hello <b><break=2>Mind the <0xFFFF0000>gate<break=5>");
    online.connection.RequestJoinGameChannel("Town.zco", 0, u"Quellmoor#translateTownQuellmoor", "start");
    online.Receive(std::string("/requestjoingamechannel \"") + kTown + "\" \"1\"");
    GetSession().m_bGameRunning = 1;
    GetSession().m_bChannelGame = 1;
    online.Receive(std::string("/joingamechannel \"") + kTown + "\" \"\"");

    // Marker times count from the tick that first shows the text, here 1000: the second part is
    // due at 1000 + 2000 = 3000 and the end at 1000 + 5000 = 6000, not five seconds after the
    // second part.
    const struct {
        uint32_t nNowMs;
        // Everything shown so far, not just the newest: a part is added once, and an empty hint
        // ends the text. Each '<' of the markup arrives as "<<>".
        std::vector<std::u16string> hints;
    } steps[] = {
        {1000, {u"Hello <<>b>"}},
        {2999, {u"Hello <<>b>"}},
        {3001, {u"Hello <<>b>", u"Mind the <<>0xFFFF0000>gate"}},
        {5999, {u"Hello <<>b>", u"Mind the <<>0xFFFF0000>gate"}},
        {6001, {u"Hello <<>b>", u"Mind the <<>0xFFFF0000>gate", u""}},
        {9000, {u"Hello <<>b>", u"Mind the <<>0xFFFF0000>gate", u""}},
    };
    uint32_t nTick = 0;
    for (const auto& step : steps) {
        s_nWelcomeClockMs = step.nNowMs;
        online.connection.Tick(++nTick);
        EXPECT_EQ(side.hints, step.hints) << step.nNowMs;
    }
    GetSession() = SSession();
    GetNetworkSettings().m_bShowChannelWelcome = 1;
}

// A grant that names no town leaves the town, unless a modal dialog is in front.
TEST_F(ZNConnectionTownsTest, AGrantWithoutATownLeavesItUnlessAModalDialogIsInFront)
{
    m_online.Sent();
    // The modal case runs first because the other one leaves the town.
    for (bool bModal : {true, false}) {
        m_side.bModalDialog = bModal;
        m_side.screens.clear();
        m_online.Receive("/requestjoingamechannel \"\" \"1\"");
        const std::vector<std::string> sent = m_online.Sent();
        EXPECT_EQ(sent.empty(), bModal);
        EXPECT_EQ(m_side.screens.empty(), bModal);
        if (!bModal) {
            EXPECT_EQ(sent.back().rfind("/leavegamechannel", 0), 0u) << sent.back();
            EXPECT_EQ(m_side.screens.back(), ONLINE_SCREEN_SELECT_TOWN);
        }
    }
}

TEST_F(ZNConnectionTownsTest, OtherUsersHeroesComeMoveAndGo)
{
    m_online.pStream->Deliver(TownUserLine("Bob", 0x1A, "100#200"));
    m_online.pStream->Deliver(TownUserLine("Cy", 0x2B, "300#400"));
    // Again for a listed user: the hero is updated, no second entry.
    m_online.pStream->Deliver(TownUserLine("Bob", 0x1A, "0#0"));
    // Another game's data, a wrong magic, or no position: nobody is added.
    m_online.pStream->Deliver(TownUserLine("Dan", 0x3C, "1#1", kZnHeroDataMagic, ZnIdentity{1}));
    m_online.pStream->Deliver(TownUserLine("Eve", 0x4D, "1#1", kZnGameCommandMagic));
    m_online.pStream->Deliver(TownUserLine("Fay", 0x5E, "1"));
    ASSERT_EQ(Connection().GetGameChannelUsers().size(), 2u);
    EXPECT_EQ(m_side.heroes.size(), 2u);
    // Positions are hexadecimal, and Bob's second line with "0#0" has not moved the hero.
    EXPECT_EQ(Hero(0).nX, 0x100);
    EXPECT_EQ(Hero(0).nY, 0x200);

    // A second triple without its y moves only the first hero.
    m_online.Receive("/updheropos 1A#10#20  2B#30");
    EXPECT_EQ(Hero(0).nX, 0x10);
    EXPECT_EQ(Hero(1).nX, 0x300);
    // Each triple is id#x#y in hexadecimal; the unlisted id 99 is passed over.
    m_online.Receive("/updheropos 1A#11#21 2B#31#41 99#1#1");
    EXPECT_EQ(Hero(1).nY, 0x41);

    std::u16string name;
    ASSERT_TRUE(Connection().GetGameChannelUserName(0x1A, name, true));
    EXPECT_EQ(name, u"Bob");
    // Taken before the removal, since index 1 is gone from the list afterwards while the hero
    // object can still be read.
    SRemoteHero& cy = Hero(1);
    m_online.Receive("&gamechanneluser \"Cy\"");
    EXPECT_TRUE(cy.bRemoved);
    EXPECT_EQ(Connection().GetGameChannelUsers().size(), 1u);
}

TEST_F(ZNConnectionTownsTest, ThePositionIsReportedAfterTheIntervalWhenTheHeroMovedFarEnough)
{
    m_online.Sent();
    struct Case {
        // Despite the names, these are assigned as the hero's position; the distance is measured
        // from the last reported one.
        int32_t nDx, nDy;
        uint32_t nTick;
        int nDistance; // the console's least movement
        bool bReported;
    } cases[] = {
        {100, 50, 100, 128, false}, // 100 + 50 / 2 = 125: not far enough
        {100, 60, 100, 128, true},  // 130
        {-200, 0, 110, 128, false}, // far enough, but within the interval of 30 ticks
        {-200, 0, 130, 128, true},
        {-200, 100, 200, 128, false},
        {-200, 100, 200, 100, true}, // the same 100 units are enough once the console asks for no more
    };
    // The cases build on each other. The report at tick 100 makes tick 130 the first allowed
    // again, so the interval's end counts; from (-200, 0) to (-200, 100) is 100 units, too few for
    // 128 but enough for a minimum of exactly 100.
    for (const Case& c : cases) {
        GetNetworkSettings().m_nHeroReportDistance = c.nDistance;
        m_side.localHero[0] = c.nDx;
        m_side.localHero[1] = c.nDy;
        Connection().Tick(c.nTick);
        std::vector<std::string> sent = m_online.Sent();
        EXPECT_EQ(!sent.empty(), c.bReported) << c.nTick;
    }
    GetNetworkSettings().m_nHeroReportDistance = SNetworkSettings().m_nHeroReportDistance;
}

TEST_F(ZNConnectionTownsTest, CommandsTravelWithTheirMagicAndOthersAreIgnored)
{
    m_online.pStream->Deliver(TownUserLine("Bob", 0x1A, "1#1"));
    m_online.Sent();
    // An empty command and an unlisted user both return 0.
    EXPECT_EQ(Connection().SendCommandToUser({}, 0x1A), 0);
    EXPECT_EQ(Connection().SendCommandToUser({7}, 0x99), 0);
    ASSERT_EQ(Connection().SendCommandToUser({7}, 0x1A), 1);
    // The "5" is the size of the block that follows: four bytes of magic and one of command.
    EXPECT_EQ(m_online.Sent().at(0), "/gamecommandtouser \"Bob\" \"5\"");

    for (uint32_t nMagic : {kZnHeroDataMagic, kZnGameCommandMagic}) {
        CZnWriter block;
        block.U32(nMagic);
        block.U8(42);
        m_online.pStream->Deliver(ZnLineBytes("/gamecommandtouser \"Bob\" \"5\"", &block.Bytes()));
    }
    // Of the two blocks only the one with the command magic gets through, with the sender's name
    // turned into the id and the magic stripped.
    ASSERT_EQ(m_side.commands.size(), 1u);
    EXPECT_EQ(m_side.commands[0].first, 0x1A);
    EXPECT_EQ(m_side.commands[0].second, ZnBytes{42});
}
