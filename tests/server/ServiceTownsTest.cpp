#include "ServerFixture.h"
#include "ZnTestClient.h"

#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnReplies.h"
#include "zarnonet/ZnTextLine.h"

using ServiceTownsTest = CServerFixture;

namespace {

const char kTown[] = "Quellmoor#translateTownQuellmoor";

ZnBytes MagicBlock(uint32_t nMagic, uint8_t nTail)
{
    CZnWriter writer;
    writer.U32(nMagic);
    writer.U8(nTail);
    return writer.Bytes();
}

// Uploads a hero and enters the town.
void EnterTown(CZnTestClient& client, const char* szName, uint8_t nHero, const char* szPosition)
{
    client.SendLine(ZnCmdRequestJoinGameChannel(kTown));
    ASSERT_EQ(client.WaitLine("/requestjoingamechannel"), std::string("/requestjoingamechannel \"") + kTown + "\" \"1\"");
    client.SendRaw(ZnCmdSetUserHeroData(szName, MagicBlock(kZnHeroDataMagic, nHero)));
    client.SendLine(ZnCmdJoinGameChannel(kTown, szPosition));
    ASSERT_EQ(client.WaitLine("/joingamechannel"), std::string("/joingamechannel \"") + kTown + "\" \"\"");
}

} // namespace

TEST_F(ServiceTownsTest, UnknownTownsAreRefused)
{
    CZnTestClient aria;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    aria.SendLine(ZnCmdRequestJoinGameChannel("Atlantis"));
    EXPECT_EQ(aria.WaitLine("/requestjoingamechannel"), "/requestjoingamechannel \"Atlantis\" \"0\"");
    aria.SendLine(ZnCmdJoinGameChannel("Atlantis", "0#0"));
    EXPECT_EQ(aria.WaitLine("/error"), "/error \"channelNotFound\" \"Atlantis\"");
}

TEST_F(ServiceTownsTest, UsersInATownSeeEachOthersHeroes)
{
    CZnTestClient aria, bo;
    aria.m_dataIdentity[0] = 0xA1;
    bo.m_dataIdentity[0] = 0xB0;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    EnterTown(aria, "Aria", 1, "100#200");
    EnterTown(bo, "Bo", 2, "1A#2B");

    // Bo is told of Aria's hero, Aria of Bo's: each with the block, identity and position.
    std::string line = bo.WaitLine("$gamechanneluser");
    std::vector<std::string> fields = ZnLineFields(line);
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], "Aria");
    EXPECT_EQ(fields[5], ZnFormatGuid(aria.m_dataIdentity));
    EXPECT_EQ(fields[6], "100#200");
    ZnBytes block;
    ASSERT_TRUE(bo.ReadBlock(5, block));
    EXPECT_EQ(block, MagicBlock(kZnHeroDataMagic, 1));

    fields = ZnLineFields(aria.WaitLine("$gamechanneluser"));
    EXPECT_EQ(fields[0], "Bo");
    EXPECT_EQ(fields[6], "1A#2B");
    ASSERT_TRUE(aria.ReadBlock(5, block));
    EXPECT_EQ(block, MagicBlock(kZnHeroDataMagic, 2));

    // A changed hero reaches the others again; a block without the hero magic is refused.
    bo.SendRaw(ZnCmdSetUserHeroData("Bo", MagicBlock(kZnHeroDataMagic, 3)));
    EXPECT_EQ(ZnLineFields(aria.WaitLine("$gamechanneluser"))[0], "Bo");
    ASSERT_TRUE(aria.ReadBlock(5, block));
    EXPECT_EQ(block.back(), 3);
    bo.SendRaw(ZnCmdSetUserHeroData("Bo", MagicBlock(0x12345678, 4)));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Bo\"");

    // A user who logs in now reads that two of the town's places are taken.
    CZnTestClient cy;
    ASSERT_TRUE(cy.ConnectAs(Port(), Certificate(), "Cy"));
    fields = ZnLineFields(cy.WaitLine("$gamechannel \""));
    EXPECT_EQ(fields[0], kTown);
    EXPECT_EQ(fields[1], "2");

    bo.SendLine(ZnCmdLeaveGameChannel());
    EXPECT_EQ(aria.WaitLine("&gamechanneluser"), "&gamechanneluser \"Bo\"");
    // The game empties its towns when it leaves one: they are announced again for its next choice,
    // with Aria alone left inside.
    fields = ZnLineFields(bo.WaitLine("$gamechannel \""));
    EXPECT_EQ(fields[0], kTown);
    EXPECT_EQ(fields[1], "1");
}

TEST_F(ServiceTownsTest, PositionsAreRelayedWithTheSendersOwnId)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    EnterTown(aria, "Aria", 1, "0#0");
    EnterTown(bo, "Bo", 2, "0#0");
    std::vector<std::string> boUser = ZnLineFields(aria.WaitLine("$gamechanneluser"));
    ZnBytes block;
    ASSERT_TRUE(aria.ReadBlock(5, block));
    char szExpected[64];
    std::snprintf(szExpected, sizeof szExpected, "/updheropos %X#1F4#2A", static_cast<unsigned>(std::stoul(boUser[3])));
    // Only the position is taken from the client: a forged id in front of it is not passed on.
    bo.SendLine("/updheropos \"1F4#2A\"");
    EXPECT_EQ(aria.WaitLine("/updheropos"), szExpected);
    bo.SendLine("/updheropos \"not a position\"");
    bo.SendLine("/updheropos \"5#6\"");
    std::snprintf(szExpected, sizeof szExpected, "/updheropos %X#5#6", static_cast<unsigned>(std::stoul(boUser[3])));
    EXPECT_EQ(aria.WaitLine("/updheropos"), szExpected);
}

TEST_F(ServiceTownsTest, CommandsBetweenUsersCarryTheRealSender)
{
    CZnTestClient aria, bo, cy;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    ASSERT_TRUE(cy.ConnectAs(Port(), Certificate(), "Cy"));
    EnterTown(aria, "Aria", 1, "0#0");
    EnterTown(bo, "Bo", 2, "0#0");
    ZnBytes block;
    for (CZnTestClient* pClient : {&aria, &bo}) {
        pClient->WaitLine("$gamechanneluser");
        ASSERT_TRUE(pClient->ReadBlock(5, block));
    }

    ZnBytes command = MagicBlock(kZnGameCommandMagic, 77);
    bo.SendRaw(ZnCmdGameCommandToUser("Aria", command));
    EXPECT_EQ(aria.WaitLine("/gamecommandtouser"), "/gamecommandtouser \"Bo\" \"5\"");
    ASSERT_TRUE(aria.ReadBlock(5, block));
    EXPECT_EQ(block, command);

    // Outside the town, or with another magic, nothing is relayed.
    cy.SendRaw(ZnCmdGameCommandToUser("Aria", command));
    EXPECT_EQ(cy.WaitLine("/error"), "/error \"notExist\" \"Aria\"");
    bo.SendRaw(ZnCmdGameCommandToUser("Aria", MagicBlock(kZnHeroDataMagic, 1)));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"notExist\" \"Aria\"");
}

// A guild invitation travels as a command between two users of a town: the invited user may then join
// the inviter's guild, and is told so as the game's accepting of an invitation expects; a user nobody
// invited may not.
TEST_F(ServiceTownsTest, OnlyAUserAGuildMemberAddressedJoinsTheGuild)
{
    CZnTestClient aria, bo, cy;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    ASSERT_TRUE(cy.ConnectAs(Port(), Certificate(), "Cy"));
    aria.SendLine(ZnCmdTestCreateGuild("Wolves"));
    aria.WaitLine("/testcreateguild");
    aria.SendLine(ZnCmdJoinGuild("Wolves", 1));
    ASSERT_EQ(aria.WaitLine("/userguild"), "/userguild \"Aria\" \"Wolves\"");
    EnterTown(aria, "Aria", 1, "0#0");
    EnterTown(bo, "Bo", 2, "0#0");
    ZnBytes block;
    aria.WaitLine("$gamechanneluser \"Bo\"");
    ASSERT_TRUE(aria.ReadBlock(5, block));
    bo.WaitLine("$gamechanneluser \"Aria\"");
    ASSERT_TRUE(bo.ReadBlock(5, block));
    aria.SendRaw(ZnCmdGameCommandToUser("Bo", MagicBlock(kZnGameCommandMagic, 9)));
    bo.WaitLine("/gamecommandtouser");
    ASSERT_TRUE(bo.ReadBlock(5, block));

    bo.SendLine(ZnCmdJoinGuildChannel("wolves"));
    EXPECT_EQ(bo.WaitLine("/joinguildchannel"), "/joinguildchannel \"Wolves\" \"\"");
    EXPECT_EQ(cy.WaitLine("/userguild \"Bo\""), "/userguild \"Bo\" \"Wolves\"");
    bo.SendLine(ZnCmdWhois("Bo"));
    EXPECT_EQ(ZnLineFields(bo.WaitLine("/whois"))[1], "Wolves");

    cy.SendLine(ZnCmdJoinGuildChannel("Wolves"));
    EXPECT_EQ(cy.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Wolves\"");
}

// A user in a town may chat in a chat channel or his guild's channel meanwhile: his hero stays in the
// town for the others, his position and commands still reach them and theirs him, and his chat goes to
// the channel; leaving the town is what takes the hero away.
TEST_F(ServiceTownsTest, ChattingInAChannelKeepsTheHeroInItsTown)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    bo.SendLine(ZnCmdTestCreateGuild("Owls"));
    bo.WaitLine("/testcreateguild");
    bo.SendLine(ZnCmdJoinGuild("Owls", 1));
    bo.WaitLine("/userguild \"Bo\"");
    EnterTown(aria, "Aria", 1, "0#0");
    EnterTown(bo, "Bo", 2, "0#0");
    // Each reads the other's hero record behind the line that announces him.
    ZnBytes block;
    aria.WaitLine("$gamechanneluser \"Bo\"");
    ASSERT_TRUE(aria.ReadBlock(5, block));
    bo.WaitLine("$gamechanneluser \"Aria\"");
    ASSERT_TRUE(bo.ReadBlock(5, block));
    for (const std::string& strEnter : {ZnCmdJoinChatChannel("Main", "", 0), ZnCmdJoinGuild("Owls", 0)}) {
        bo.SendLine(strEnter);
        bo.WaitLine(strEnter.substr(0, strEnter.find(' ')) == "/joinchatchannel" ? "/joinchatchannel" : "/joinguildchannel");
        bo.SendLine("/updheropos \"10#20\"");
        EXPECT_NE(aria.WaitLine("/").find("/updheropos"), std::string::npos) << strEnter << ": Bo left the town";
        aria.SendLine("/updheropos \"30#40\"");
        EXPECT_NE(bo.WaitLine("/updheropos").find("#30#40"), std::string::npos) << strEnter;
        aria.SendRaw(ZnCmdGameCommandToUser("Bo", MagicBlock(kZnGameCommandMagic, 1)));
        EXPECT_EQ(bo.WaitLine("/gamecommandtouser"), "/gamecommandtouser \"Aria\" \"5\"") << strEnter;
        ASSERT_TRUE(bo.ReadBlock(5, block));
    }
    bo.SendLine(ZnCmdSend("in the guild"));
    EXPECT_EQ(bo.WaitLine("/send"), "/send \"Bo\" \"in the guild\"");
    aria.SendLine(ZnCmdSend("in the town"));
    EXPECT_EQ(aria.WaitLine("/send"), "/send \"Aria\" \"in the town\"") << "the town's chat is Aria's alone now";
    bo.SendLine(ZnCmdLeaveGameChannel());
    EXPECT_EQ(aria.WaitLine("&gamechanneluser"), "&gamechanneluser \"Bo\"");
}
