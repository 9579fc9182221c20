/*
 * Checks what the service keeps for an account: its player data block, points and account value,
 * personal details, ladder place and guild. Each test talks to the fixture's server through real
 * client connections and reads the outcome from reply lines, mostly by field position in /whois.
 * Replies are awaited before the next dependent step, because commands sent on different
 * connections have no order between them. Value gains travel as hidden words tied to a login's
 * seed, which SLoggedIn keeps from the login reply.
 */
#include "ServerFixture.h"
#include "ZnTestClient.h"

#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnTextLine.h"

using ServiceAccountsTest = CServerFixture;

namespace {

// Logs in and keeps the session seed the hidden words need.
struct SLoggedIn {
    CZnTestClient client;
    uint32_t nSeed = 0;
    // The account value the login reply carried, filled in by Start.
    uint32_t nValue = 0;
    // True only when the connection, the login and the revealing of the account value all worked.
    // The seed is stored before the value is revealed, and Gain needs it, so Start has to come
    // first.
    bool Start(uint16_t nPort, const std::string& strCertificate, const std::string& strName, bool bCreate)
    {
        SZnLoginReply reply;
        if (!client.Connect(nPort, strCertificate) || client.Login(strName, "pw", bCreate, &reply) != 0)
            return false;
        nSeed = reply.nSeed;
        return ZnRevealValue(reply.accountWords, reply.nSeed, EZnDirection::ServerToClient, nValue);
    }
    // Hero gains add to the account value (/whois field 13), the others to the ladder points
    // (field 10). The direction given here must be client to server, the reverse of the one Start
    // reveals with.
    void Gain(bool bHero, uint32_t nAmount)
    {
        ZnHiddenWords words = ZnHideValue(nAmount, nSeed, EZnDirection::ClientToServer, nAmount * 7);
        client.SendLine(bHero ? ZnCmdHeroValueGain(words) : ZnCmdPlayerValueGain(words));
    }
};

} // namespace

TEST_F(ServiceAccountsTest, PlayerDataIsKeptForItsOwnerOnly)
{
    CZnTestClient aria;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    // Ten bytes with zeros among them, so that handling the block as zero-ended text would cut it
    // short and fail the comparison below.
    ZnBytes data{2, 0, 0, 0, 'h', 'e', 'r', 'o', 0, 9};
    aria.SendRaw(ZnCmdSetPlayerData("Aria", data, 999999, 999999));
    aria.SendLine(ZnCmdGetPlayerData("Aria"));
    std::string line = aria.WaitLine("/getplayerdata");
    // The last field is the length of the raw block that follows the line, 4 + 4 + 2 = 10 bytes,
    // so the line has to be read before the block.
    EXPECT_EQ(ZnLineFields(line), (std::vector<std::string>{kZnGameKey, "Aria", "10"}));
    ZnBytes block;
    ASSERT_TRUE(aria.ReadBlock(10, block));
    EXPECT_EQ(block, data);
    // The claimed values did not reach the ladder.
    aria.SendLine(ZnCmdWhois("Aria"));
    std::vector<std::string> whois = ZnLineFields(aria.WaitLine("/whois"));
    EXPECT_EQ(whois[10], "0");

    CZnTestClient bo;
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    bo.SendLine(ZnCmdGetPlayerData("Aria"));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Aria\"");
    bo.SendRaw(ZnCmdSetPlayerData("Aria", ZnBytes{1, 0, 0, 0}, 0, 0));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Aria\"");
    // A block too short to hold its count is refused as well.
    bo.SendRaw(ZnCmdSetPlayerData("Bo", ZnBytes{1, 0}, 0, 0));
    // The error names Bo, so it answers this command and not the refused one before it.
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Bo\"");
}

TEST_F(ServiceAccountsTest, ValueGainsAreRevealedBoundedAndKept)
{
    {
        SLoggedIn aria;
        ASSERT_TRUE(aria.Start(Port(), Certificate(), "Aria", true));
        aria.Gain(true, 500);
        aria.Gain(true, 250);
        aria.Gain(false, 40);
        // Too large, or words that carry no value: refused and not counted.
        aria.Gain(false, m_settings.service.nMaxValueGain + 1);
        EXPECT_EQ(aria.client.WaitLine("/error"), "/error \"notSufficientPermissions\" \"\"");
        aria.client.SendLine(ZnCmdPlayerValueGain({1, 2, 3, 4}));
        EXPECT_EQ(aria.client.WaitLine("/error"), "/error \"notSufficientPermissions\" \"\"");
        // Sent on the same connection after the gains, so the reply shows their sums: 500 + 250 =
        // 750 for the account and 40 points, with neither refused gain added.
        aria.client.SendLine(ZnCmdWhois("Aria"));
        std::vector<std::string> whois = ZnLineFields(aria.client.WaitLine("/whois"));
        ASSERT_EQ(whois.size(), 14u);
        EXPECT_EQ(whois[10], "40");  // points
        EXPECT_EQ(whois[12], "1");   // ladder place
        EXPECT_EQ(whois[13], "750"); // account value
    }
    // The first server object is destroyed and a new one opens the same data folder, so the 750
    // revealed at the next login can only come from what was stored.
    StopServer();
    StartServer();
    SLoggedIn again;
    ASSERT_TRUE(again.Start(Port(), Certificate(), "Aria", false));
    EXPECT_EQ(again.nValue, 750u);
}

TEST_F(ServiceAccountsTest, LadderRanksPlayersByPoints)
{
    // Aria is created before Bo but has fewer points, so a ladder in order of creation would fail.
    // Cy gains nothing and must not be listed.
    for (auto [szName, nPoints] : {std::pair{"Aria", 30u}, std::pair{"Bo", 70u}, std::pair{"Cy", 0u}}) {
        SLoggedIn user;
        ASSERT_TRUE(user.Start(Port(), Certificate(), szName, true));
        if (nPoints)
            user.Gain(false, nPoints);
        user.client.SendLine(ZnCmdKeepAlive());
        user.client.SendLine(ZnCmdWhois(szName));
        // The reply shows that the gain sent before it has been handled. Without this wait the
        // client could disconnect, and the ladder be read, too early.
        user.client.WaitLine("/whois");
    }
    CZnTestClient reader;
    ASSERT_TRUE(reader.ConnectAs(Port(), Certificate(), "Dee"));
    reader.SendLine(ZnCmdLadder());
    std::vector<std::string> ladder = ZnLineFields(reader.WaitLine("/ladder"));
    // One count, then six fields for each ranked player: 1 + 2 * 6 = 13. Rows start at 1 and 7,
    // with the name first, the points at +4 and the place at +5, hence 5 and 6 for Bo and 11 and
    // 12 for Aria.
    ASSERT_EQ(ladder.size(), 1u + 2 * 6);
    EXPECT_EQ(ladder[0], "2");
    EXPECT_EQ((std::vector<std::string>{ladder[1], ladder[5], ladder[6]}), (std::vector<std::string>{"Bo", "70", "1"}));
    EXPECT_EQ((std::vector<std::string>{ladder[7], ladder[11], ladder[12]}), (std::vector<std::string>{"Aria", "30", "2"}));
}

TEST_F(ServiceAccountsTest, WhoisShowsDetailsAndUpdateTakesGenderBeforeAge)
{
    CZnTestClient aria;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    // Written out by hand to fix the order on the wire: gender "01", then age "34". /whois gives
    // them back the other way round, age in field 6 and gender in field 7, and without the leading
    // zero.
    aria.SendLine("/update \"Aria\" \"Ann\" \"Quell\" \"01\" \"34\" \"long text\"");
    aria.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    aria.SendLine(ZnCmdWhois("aria"));
    std::vector<std::string> whois = ZnLineFields(aria.WaitLine("/whois"));
    ASSERT_EQ(whois.size(), 14u);
    // The name was asked for in lower case and comes back as it was registered.
    EXPECT_EQ(whois[0], "Aria");
    EXPECT_EQ(whois[2], "Main");
    EXPECT_EQ(whois[4], "Ann");
    EXPECT_EQ(whois[5], "Quell");
    EXPECT_EQ(whois[6], "34"); // age
    EXPECT_EQ(whois[7], "1");  // gender
    EXPECT_EQ(whois[8], "long text");
    EXPECT_NE(whois[9], "0");
    EXPECT_EQ(whois[12], "4294967295"); // no ladder place yet

    // Not given (-1) is kept as 255; another user's details cannot be changed.
    aria.SendLine(ZnCmdUpdate("Aria", "", "", -2, -1, ""));
    aria.SendLine(ZnCmdUpdate("Bo", "x", "x", 1, 1, "x"));
    EXPECT_EQ(aria.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Bo\"");
    aria.SendLine(ZnCmdWhois("Aria"));
    whois = ZnLineFields(aria.WaitLine("/whois"));
    EXPECT_EQ(whois[6], "255");
    // Both fields read 255, though one argument was -2, whose low byte would be 254.
    EXPECT_EQ(whois[7], "255");

    aria.SendLine(ZnCmdWhois("Nobody"));
    EXPECT_EQ(aria.WaitLine("/error"), "/error \"notExist\" \"Nobody\"");
}

TEST_F(ServiceAccountsTest, GuildsAreCreatedOnlyAfterTheServiceConfirmedTheName)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    aria.SendLine(ZnCmdJoinGuild("Wolves", 1));
    // No guild of this name exists yet. The same command succeeds below once /testcreateguild has
    // confirmed the name to this client.
    EXPECT_EQ(aria.WaitLine("/error"), "/error \"guildAlreadyExist\" \"Wolves\"");

    aria.SendLine(ZnCmdTestCreateGuild("Wolves"));
    // A confirmed name is answered with 1000 in the field where a refusal has its error word.
    EXPECT_EQ(aria.WaitLine("/testcreateguild"), "/testcreateguild \"1000\" \"Wolves\"");
    aria.SendLine(ZnCmdJoinGuild("Wolves", 1));
    // Bo is in no guild and is told all the same.
    EXPECT_EQ(bo.WaitLine("/userguild"), "/userguild \"Aria\" \"Wolves\"");

    bo.SendLine(ZnCmdTestCreateGuild("wolves"));
    // Guild names are compared without regard to case, and this reply repeats the spelling that
    // was asked for.
    EXPECT_EQ(bo.WaitLine("/testcreateguild"), "/testcreateguild \"guildAlreadyExist\" \"wolves\"");
    bo.SendLine(ZnCmdTestCreateGuild("<b>"));
    EXPECT_EQ(bo.WaitLine("/testcreateguild"), "/testcreateguild \"invalidGuildName\" \"<b>\"");
    // The founder enters the guild's channel from the chat window's guild line.
    aria.SendLine(ZnCmdJoinGuild("wolves", 0));
    // Here the reply has the guild's own spelling, not the "wolves" that was sent.
    EXPECT_EQ(aria.WaitLine("/joinguildchannel"), "/joinguildchannel \"Wolves\" \"\"");
    // Without an invitation another user neither reads the channel nor joins the guild.
    bo.SendLine(ZnCmdJoinGuild("wolves", 0));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Wolves\"");
    bo.SendLine(ZnCmdJoinGuildChannel("Wolves"));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Wolves\"");

    bo.SendLine(ZnCmdGuildsLadder(9));
    std::vector<std::string> ladder = ZnLineFields(bo.WaitLine("/guildsladder"));
    ASSERT_EQ(ladder.size(), 1u + 9);
    EXPECT_EQ(ladder[0], "6");
    EXPECT_EQ(ladder[1], "Wolves");
    EXPECT_EQ(ladder[5], "1"); // members

    aria.SendLine(ZnCmdJoinGuild("", 1));
    // Joining a guild with an empty name leaves the present one, which others see as an empty
    // guild field.
    EXPECT_EQ(bo.WaitLine("/userguild \"Aria\" \"\""), "/userguild \"Aria\" \"\"");
}
