#include "ServerFixture.h"
#include "ZnTestClient.h"

#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnTextLine.h"

#include <arpa/inet.h>

using ServiceGamesTest = CServerFixture;

namespace {

SZnCreateGame Game(const char* szName, const char* szPassword)
{
    SZnCreateGame game;
    game.strName = szName;
    game.strPassword = szPassword;
    game.strDescription = "Ruins";
    game.strTitleKey = "translateRuins";
    game.nDynamic = 1;
    game.nPlayers = 2;
    game.strHostAddress = "192.168.1.5:2302";
    return game;
}

void CreateGame(CZnTestClient& host, const SZnCreateGame& game)
{
    host.SendLine(ZnCmdRequestCreateGame(game.strName));
    ASSERT_EQ(host.WaitLine("/creategame"), "/creategame \"" + ZnEscape(game.strName) + "\"");
    host.SendLine(ZnCmdCreateGame(game));
    ASSERT_NE(host.WaitLine("$game \""), "");
}

} // namespace

TEST_F(ServiceGamesTest, CreatedGamesAreListedAndJoinedWithTheHostsAddress)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    CreateGame(aria, Game("Raid", ""));
    std::vector<std::string> game = ZnLineFields(bo.WaitLine("$game \""));
    ASSERT_EQ(game.size(), 11u);
    EXPECT_EQ((std::vector<std::string>(game.begin(), game.begin() + 7)),
        (std::vector<std::string>{"Raid", "", "Ruins", "translateRuins", "0", "0", "2"})) << "not a guild game";
    EXPECT_EQ(game[7], "Aria");

    bo.SendLine(ZnCmdJoinGame("raid", ""));
    std::vector<std::string> join = ZnLineFields(bo.WaitLine("/joingame"));
    // The address the service saw (loopback) and the host's own address text.
    EXPECT_EQ(join, (std::vector<std::string>{std::to_string(htonl(INADDR_LOOPBACK)), "192.168.1.5:2302", "0"}));
    EXPECT_EQ(ZnLineFields(aria.WaitLine("$gameuser"))[0], "Raid");

    // The game is full with two players.
    CZnTestClient cy;
    ASSERT_TRUE(cy.ConnectAs(Port(), Certificate(), "Cy"));
    cy.SendLine(ZnCmdJoinGame("Raid", ""));
    EXPECT_EQ(cy.WaitLine("/error"), "/error \"cantJoinGame\" \"Raid\"");

    bo.SendLine(ZnCmdLeaveGame());
    EXPECT_EQ(aria.WaitLine("&gameuser"), "&gameuser \"Raid\" \"Bo\"");
    aria.SendLine(ZnCmdLeaveGame());
    EXPECT_EQ(cy.WaitLine("&game \""), "&game \"Raid\"");
}

TEST_F(ServiceGamesTest, JoinsAreRefusedByTheirRules)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    CreateGame(aria, Game("Locked", "key%1"));
    bo.SendLine(ZnCmdJoinGame("Locked", "nope"));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"badGamePassword\" \"Locked\"");
    bo.SendLine(ZnCmdJoinGame("Missing", ""));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"gameNotExist\" \"Missing\"");
    bo.SendLine(ZnCmdRequestCreateGame("Locked"));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"gameAlreadyExist\" \"Locked\"");
    // The second step only for the name the service agreed to.
    bo.SendLine(ZnCmdCreateGame(Game("Sneaky", "")));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"invalidGameName\" \"Sneaky\"");
    bo.SendLine(ZnCmdJoinGame("Locked", "key%1"));
    EXPECT_NE(bo.WaitLine("/joingame"), "");
}

TEST_F(ServiceGamesTest, StatusParamsAndTheSessionValueFollowTheHost)
{
    CZnTestClient aria, bo;
    SZnLoginReply reply;
    ASSERT_TRUE(aria.Connect(Port(), Certificate()));
    ASSERT_EQ(aria.Login("Aria", "pw", true, &reply), 0u);
    // Aria's 70 points are all her guild's.
    aria.SendLine(ZnCmdPlayerValueGain(ZnHideValue(70, reply.nSeed, EZnDirection::ClientToServer, 11)));
    aria.SendLine(ZnCmdTestCreateGuild("Wolves"));
    aria.WaitLine("/testcreateguild");
    aria.SendLine(ZnCmdJoinGuild("Wolves", 1));
    aria.SendLine(ZnCmdWhois("Aria"));
    aria.WaitLine("/whois");
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    CreateGame(aria, Game("Raid", ""));
    bo.SendLine(ZnCmdJoinGame("Raid", ""));
    bo.WaitLine("/joingame");

    bo.SendLine(ZnCmdSetGameParams("x", "y")); // not the host: ignored
    // Longer than a game's description may be when it is made: refused, and no one is told.
    aria.SendLine(ZnCmdSetGameParams(std::string(256, 'd'), "translateHills"));
    EXPECT_EQ(aria.WaitLine("/error"), "/error \"invalidGameName\" \"Raid\"");
    aria.SendLine(ZnCmdSetGameParams("Hills", "translateHills"));
    EXPECT_EQ(bo.WaitLine("/gameparams"), "/gameparams \"Raid\" \"Hills\" \"translateHills\"");
    aria.SendLine(ZnCmdStartingGame());
    EXPECT_EQ(bo.WaitLine("/gamestatus"), "/gamestatus \"Raid\" \"1\"");

    aria.SendLine(ZnCmdSessionNotice());
    std::vector<std::string> words = ZnLineFields(aria.WaitLine("/qxsp"));
    ASSERT_EQ(words.size(), 4u);
    ZnHiddenWords hidden{};
    for (size_t i = 0; i < 4; ++i)
        hidden[i] = ZnParseUInt(words[i]);
    uint32_t nValue = 0;
    EXPECT_TRUE(ZnRevealValue(hidden, reply.nSeed, EZnDirection::ServerToClient, nValue));
    // The session's value of a player is its guild's points.
    EXPECT_EQ(nValue, 70u);
}

TEST_F(ServiceGamesTest, AMemberWhoReconnectsDuringARunningGameKeepsItAndItCounts)
{
    CZnTestClient aria;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    {
        CZnTestClient bo;
        ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
        CreateGame(aria, Game("Raid", ""));
        bo.SendLine(ZnCmdJoinGame("Raid", ""));
        bo.WaitLine("/joingame");
        aria.SendLine(ZnCmdStartGame(0, 1, 1));
        EXPECT_EQ(bo.WaitLine("/gamestatus"), "/gamestatus \"Raid\" \"2\"");
    }
    // Bo's connection dropped during the game; the game still lists Bo, and Bo comes back.
    aria.SendLine(ZnCmdWhois("Bo"));
    EXPECT_EQ(ZnLineFields(aria.WaitLine("/whois"))[3], "Raid");
    CZnTestClient bo;
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo", false));
    bo.SendLine(ZnCmdStopGame());
    EXPECT_EQ(aria.WaitLine("&gameuser"), "&gameuser \"Raid\" \"Bo\"");
    bo.SendLine(ZnCmdWhois("Bo"));
    std::vector<std::string> whois = ZnLineFields(bo.WaitLine("/whois"));
    EXPECT_EQ(whois[3], "");
    EXPECT_EQ(whois[11], "1"); // games played
}

TEST_F(ServiceGamesTest, ARunningGameOutlivesItsHostAndCountsForEveryMember)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    CreateGame(aria, Game("Raid", ""));
    bo.SendLine(ZnCmdJoinGame("Raid", ""));
    bo.WaitLine("/joingame");
    aria.SendLine(ZnCmdStartGame(0, 1, 1));
    bo.WaitLine("/gamestatus");
    aria.SendLine(ZnCmdStopGame());
    EXPECT_EQ(bo.WaitLine("&gameuser"), "&gameuser \"Raid\" \"Aria\"");
    bo.SendLine(ZnCmdNewGameHost("10.0.0.9:2302"));
    bo.SendLine(ZnCmdStopGame());
    EXPECT_EQ(aria.WaitLine("&game \""), "&game \"Raid\"");
    for (const char* szName : {"Aria", "Bo"}) {
        aria.SendLine(ZnCmdWhois(szName));
        EXPECT_EQ(ZnLineFields(aria.WaitLine("/whois"))[11], "1") << szName;
    }
}

// The game's start reaches the service: while the countdown runs nobody joins, once it runs a dynamic
// game is joined as a running one.
TEST_F(ServiceGamesTest, ARunningDynamicGameIsJoinedAsRunningAndOneStartingWaits)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    SZnCreateGame setup = Game("Raid", "");
    setup.nPlayers = 3;
    CreateGame(aria, setup);
    aria.SendLine(ZnCmdStartingGame());
    bo.SendLine(ZnCmdJoinGame("Raid", ""));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"cantJoinGameTryLater\" \"Raid\"");
    aria.SendLine(ZnCmdStartGame(0, 1, 1));
    bo.WaitLine("/gamestatus \"Raid\" \"2\"");
    bo.SendLine(ZnCmdJoinGame("Raid", ""));
    EXPECT_EQ(ZnLineFields(bo.WaitLine("/joingame"))[2], "1");
}

// A game whose members' connections are all gone has nobody left to join: a host that dropped during
// the countdown or the game, and then the last player still there leaving, withdraw the game from every
// user's list, and a join on it is told the game is gone.
TEST_F(ServiceGamesTest, AGameWithdrawsOnceNoneOfItsMembersIsConnected)
{
    for (const bool bRunning : {false, true}) {
        CZnTestClient bo, cy;
        // The second round logs the accounts of the first in again.
        ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo", !bRunning));
        ASSERT_TRUE(cy.ConnectAs(Port(), Certificate(), "Cy", !bRunning));
        {
            CZnTestClient aria;
            ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria", !bRunning));
            CreateGame(aria, Game("Raid", ""));
            bo.SendLine(ZnCmdJoinGame("Raid", ""));
            bo.WaitLine("/joingame");
            aria.SendLine(bRunning ? ZnCmdStartGame(0, 1, 1) : ZnCmdStartingGame());
            bo.WaitLine(bRunning ? "/gamestatus \"Raid\" \"2\"" : "/gamestatus \"Raid\" \"1\"");
        }
        // The host's process ended; the player left behind leaves the game (his lobby ended, or he ended
        // the game he played on alone).
        bo.SendLine(bRunning ? ZnCmdStopGame() : ZnCmdLeaveGame());
        EXPECT_EQ(cy.WaitLine("&game \""), "&game \"Raid\"") << (bRunning ? "running" : "starting");
        cy.SendLine(ZnCmdJoinGame("Raid", ""));
        EXPECT_EQ(cy.WaitLine("/error"), "/error \"gameNotExist\" \"Raid\"");
    }
}
