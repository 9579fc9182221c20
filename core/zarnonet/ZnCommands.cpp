/*
 * Turns typed arguments into the slash commands of the online service. Command starts a line with
 * the keyword, chained calls append the arguments in wire order, and Text gives the finished
 * string. Builders that carry a binary block put its length into the line and let ZnLineBytes join
 * the two. ZnParseCreateGame goes the other way and must follow the argument order of
 * ZnCmdCreateGame.
 */
#include "zarnonet/ZnCommands.h"

#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnTextLine.h"

namespace {

// Commands without arguments use this directly, so keep-alive is just "/nop".
std::string Slash(const char* szKeyword)
{
    return std::string("/") + szKeyword;
}

CZnLine Command(const char* szKeyword)
{
    return CZnLine(Slash(szKeyword));
}

// Appends the block's size as the last argument, which tells the receiver how many raw bytes
// follow the line; a 300-byte block ends the line with 300. The number has to be added before Text
// is taken. The line comes by non-const reference, so callers keep it in a named variable rather
// than pass a temporary.
ZnBytes WithBlock(CZnLine& line, const ZnBytes& block)
{
    line.Num(static_cast<int64_t>(block.size()));
    return ZnLineBytes(line.Text(), &block);
}

// Writes the words in their stored order and without changing them, so the caller must pass them
// already in the form that is to be sent.
std::string HiddenWordsLine(const char* szKeyword, const ZnHiddenWords& words)
{
    CZnLine line = Command(szKeyword);
    for (uint32_t nWord : words)
        line.Num(nWord);
    return line.Text();
}

} // namespace

std::string ZnCmdLeaveGameChannel() { return Command(ZnCommand::LeaveGameChannel).Num(1).Text(); }

std::string ZnCmdRequestJoinGameChannel(std::string_view channel)
{
    return Command(ZnCommand::RequestJoinGameChannel).Unescaped(channel).Text();
}

std::string ZnCmdJoinGameChannel(std::string_view channel, std::string_view positionText)
{
    return Command(ZnCommand::JoinGameChannel).Unescaped(channel).Unescaped(positionText).Text();
}

std::string ZnCmdHeroPosition(std::string_view positionText)
{
    return Command(ZnCommand::HeroPosition).Unescaped(positionText).Text();
}

std::string ZnCmdJoinChatChannel(std::string_view channel, std::string_view password, int32_t nValue)
{
    return Command(ZnCommand::JoinChatChannel).Arg(channel).Arg(password).Num(nValue).Text();
}

std::string ZnCmdTestCreateGuild(std::string_view guild) { return Command(ZnCommand::TestCreateGuild).Arg(guild).Text(); }

// Shares its keyword with ZnCmdJoinGuildChannel, and the last number tells them apart: joining a
// guild sends the name, 0, 1, while entering its channel sends the name, 0, 0.
std::string ZnCmdJoinGuild(std::string_view guild, int32_t nMode)
{
    return Command(ZnCommand::JoinGuild).Arg(guild).Num(nMode).Num(1).Text();
}

std::string ZnCmdJoinGuildChannel(std::string_view guild)
{
    return Command(ZnCommand::JoinGuild).Arg(guild).Num(0).Num(0).Text();
}

// The whole text is one argument, so its spaces do not split it into several.
std::string ZnCmdSend(std::string_view text) { return Command(ZnCommand::Send).Arg(text).Text(); }

std::string ZnCmdLadder() { return Slash(ZnCommand::Ladder); }

std::string ZnCmdGuildsLadder(int32_t nIndex) { return Command(ZnCommand::GuildsLadder).Num(nIndex).Text(); }

// The game key follows the player name as second argument, and ZnCmdSetPlayerData puts it in the
// same place.
std::string ZnCmdGetPlayerData(std::string_view player)
{
    return Command(ZnCommand::GetPlayerData).Arg(player).Arg(kZnGameKey).Text();
}

ZnBytes ZnCmdSetPlayerData(std::string_view login, const ZnBytes& block, int32_t nTotalValue, int32_t nBestValue)
{
    CZnLine line = Command(ZnCommand::SetPlayerData);
    // The block length stands third here, ahead of the two values, so WithBlock, which adds it at
    // the end, cannot be used. Arg and Num change the line itself, which is why their result can
    // be ignored.
    line.Arg(login).Arg(kZnGameKey).Num(static_cast<int64_t>(block.size())).Num(nTotalValue).Num(nBestValue);
    return ZnLineBytes(line.Text(), &block);
}

// Unlike the player data, this command carries no game key: only the login, the length and the
// block.
ZnBytes ZnCmdSetUserHeroData(std::string_view login, const ZnBytes& block)
{
    CZnLine line = Command(ZnCommand::SetUserHeroData);
    line.Arg(login);
    return WithBlock(line, block);
}

ZnBytes ZnCmdGameCommandToUser(std::string_view user, const ZnBytes& block)
{
    CZnLine line = Command(ZnCommand::GameCommandToUser);
    line.Arg(user);
    return WithBlock(line, block);
}

std::string ZnCmdRequestCreateGame(std::string_view game) { return Command(ZnCommand::RequestCreateGame).Arg(game).Text(); }

// The line is positional, with no field names. Adding or moving an argument here needs the same
// change in ZnParseCreateGame, or later fields land in the wrong members.
std::string ZnCmdCreateGame(const SZnCreateGame& game)
{
    return Command(ZnCommand::CreateGame)
        .Arg(game.strName)
        .Arg(game.strPassword)
        .Arg(game.strDescription)
        .Arg(game.strTitleKey)
        .Num(game.nDynamic)
        .Num(game.nPointsFlag)
        .Num(game.nGuildGame)
        .Num(game.nPlayers)
        .Arg(game.strHostAddress)
        .Text();
}

// Each ZnNextToken call cuts one token off the local view, so the order of these statements is the
// format itself. A line that ends early leaves the remaining fields empty or 0; this also
// overwrites the default of 8 players with 0.
SZnCreateGame ZnParseCreateGame(std::string_view rest)
{
    SZnCreateGame game;
    game.strName = ZnNextToken(rest);
    game.strPassword = ZnNextToken(rest);
    game.strDescription = ZnNextToken(rest);
    game.strTitleKey = ZnNextToken(rest);
    game.nDynamic = ZnParseInt(ZnNextToken(rest));
    game.nPointsFlag = ZnParseInt(ZnNextToken(rest));
    game.nGuildGame = ZnParseInt(ZnNextToken(rest));
    game.nPlayers = ZnParseInt(ZnNextToken(rest));
    game.strHostAddress = ZnNextToken(rest);
    return game;
}

std::string ZnCmdJoinGame(std::string_view game, std::string_view password)
{
    return Command(ZnCommand::JoinGame).Arg(game).Arg(password).Text();
}

std::string ZnCmdLeaveGame() { return Slash(ZnCommand::LeaveGame); }
std::string ZnCmdStartingGame() { return Slash(ZnCommand::StartingGame); }

std::string ZnCmdStartGame(int32_t nFirst, int32_t nHost, int32_t nDynamic)
{
    return Command(ZnCommand::StartGame).Num(nFirst).Num(nHost).Num(nDynamic).Text();
}

std::string ZnCmdStopGame() { return Slash(ZnCommand::StopGame); }

std::string ZnCmdSetGameParams(std::string_view first, std::string_view second)
{
    return Command(ZnCommand::SetGameParams).Arg(first).Arg(second).Text();
}

std::string ZnCmdNewGameHost(std::string_view hostAddress) { return Command(ZnCommand::NewGameHost).Arg(hostAddress).Text(); }

std::string ZnCmdWhois(std::string_view user) { return Command(ZnCommand::Whois).Arg(user).Text(); }

// Gender and age are both int32_t, so a call that swaps them still compiles.
std::string ZnCmdUpdate(std::string_view login, std::string_view text1, std::string_view text2, int32_t nGender,
    int32_t nAge, std::string_view text3)
{
    return Command(ZnCommand::Update).Arg(login).Arg(text1).Arg(text2).Num2(nGender).Num2(nAge).Arg(text3).Text();
}

std::string ZnCmdKeepAlive() { return Slash(ZnCommand::KeepAlive); }

// Differs from ZnCmdPlayerValueGain only in the keyword; the layout of the words is the same.
std::string ZnCmdHeroValueGain(const ZnHiddenWords& words) { return HiddenWordsLine(ZnCommand::HeroValueGain, words); }

std::string ZnCmdPlayerValueGain(const ZnHiddenWords& words) { return HiddenWordsLine(ZnCommand::PlayerValueGain, words); }

std::string ZnCmdSessionNotice() { return Slash(ZnCommand::SessionNotice); }
