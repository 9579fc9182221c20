/*
 * Pins down the text lines the command builders produce and the one command that carries binary
 * data. Simple commands are compared with literal strings, so a change in argument order, quoting
 * or number format fails here. Chat and game creation lines are instead read back through the
 * splitter and parser, which proves that writing and reading undo each other.
 */
#include "zarnonet/ZnCommands.h"

#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnTextLine.h"

#include <gtest/gtest.h>

TEST(ZnCommands, LinesHaveTheirExactForms)
{
    // Arguments are quoted even when numeric, and a percent or quote inside one is escaped: p%w
    // becomes p%25w, while # passes unchanged. The update line pads 7 to "07" but leaves -1 as it
    // is.
    struct Case {
        std::string line;
        const char* szExpected;
    } cases[] = {
        {ZnCmdLeaveGameChannel(), "/leavegamechannel \"1\""},
        {ZnCmdJoinChatChannel("Main", "p%w", 0), "/joinchatchannel \"Main\" \"p%25w\" \"0\""},
        {ZnCmdGetPlayerData("a\"b"), "/getplayerdata \"a%22b\" \"Ngkhphncb.2.5\""},
        {ZnCmdGuildsLadder(3), "/guildsladder \"3\""},
        {ZnCmdJoinGuild("Wolves", 1), "/joinguild \"Wolves\" \"1\" \"1\""},
        {ZnCmdJoinGuildChannel("Wolves"), "/joinguild \"Wolves\" \"0\" \"0\""},
        {ZnCmdUpdate("me", "a", "b", 7, -1, "c"), "/update \"me\" \"a\" \"b\" \"07\" \"-1\" \"c\""},
        {ZnCmdStartGame(0, 1, 1), "/startgame \"0\" \"1\" \"1\""},
        {ZnCmdRequestJoinGameChannel("Town#lvl"), "/requestjoingamechannel \"Town#lvl\""},
        {ZnCmdLadder(), "/ladder"},
        {ZnCmdKeepAlive(), "/nop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, c.szExpected);
}

TEST(ZnCommands, ChatTextKeepsPercentAndQuotes)
{
    // The typed %22 must not come back as a quote, so its percent has to be escaped as well.
    std::string line = ZnCmdSend("100% \"sure\" %22");
    SZnLineParts parts;
    ASSERT_TRUE(ZnSplitLine(line, parts));
    EXPECT_EQ(ZnNextToken(parts.rest), "100% \"sure\" %22");
}

TEST(ZnCommands, BlockFollowsTheZeroAndTheLengthMatches)
{
    // The block holds a zero itself, so its end can only be known from the length argument, "5",
    // not from a terminator.
    ZnBytes block{1, 2, 3, 0, 5};
    ZnBytes bytes = ZnCmdSetPlayerData("me", block, 10, 20);
    std::string expected = "/setplayerdata \"me\" \"Ngkhphncb.2.5\" \"5\" \"10\" \"20\"";
    ASSERT_EQ(bytes.size(), expected.size() + 1 + block.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + expected.size()), expected);
    EXPECT_EQ(bytes[expected.size()], 0);
    EXPECT_EQ(ZnBytes(bytes.end() - 5, bytes.end()), block);
}

TEST(ZnCommands, HiddenWordsGoOutAsUnsignedNumbers)
{
    // Signed formatting would turn 0xFFFFFFFF into -1.
    EXPECT_EQ(ZnCmdHeroValueGain({1, 0xFFFFFFFFu, 3, 4}), "/qxhv \"1\" \"4294967295\" \"3\" \"4\"");
}

TEST(ZnCommands, CreateGameLinesReadBackAsWritten)
{
    // The name mixes spaces, quotes and a percent, so it survives only if the parser unescapes
    // each argument after splitting.
    SZnCreateGame game;
    game.strName = "Raid \"night\" 100%";
    game.strPassword = "p";
    game.strDescription = "d";
    game.strTitleKey = "translateT";
    game.nDynamic = 1;
    game.nPointsFlag = 1;
    game.nGuildGame = 0;
    game.nPlayers = 4;
    game.strHostAddress = "10.0.0.2:2302";
    std::string line = ZnCmdCreateGame(game);
    SZnLineParts parts;
    ASSERT_TRUE(ZnSplitLine(line, parts));
    EXPECT_EQ(parts.strKeyword, "creategame");
    SZnCreateGame read = ZnParseCreateGame(parts.rest);
    EXPECT_EQ(read.strName, game.strName);
    EXPECT_EQ(read.strTitleKey, game.strTitleKey);
    EXPECT_EQ(read.nPointsFlag, 1);
    EXPECT_EQ(read.nPlayers, 4);
    EXPECT_EQ(read.strHostAddress, game.strHostAddress);
}
