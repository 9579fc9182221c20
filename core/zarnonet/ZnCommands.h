#pragma once
// The text commands a client sends after login, one builder each. Texts are ANSI; UTF-16 texts are
// converted by the caller first. Commands with a block return the line with its zero byte and the
// block behind it; the others return the line without its zero byte (send with ZnLineBytes).
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnWire.h"

#include <cstdint>
#include <string>
#include <string_view>

// Keywords of the commands, as the server compares them (without case, after the slash).
namespace ZnCommand {
constexpr char LeaveGameChannel[] = "leavegamechannel";
constexpr char RequestJoinGameChannel[] = "requestjoingamechannel";
constexpr char JoinGameChannel[] = "joingamechannel";
constexpr char HeroPosition[] = "updheropos";
constexpr char JoinChatChannel[] = "joinchatchannel";
constexpr char TestCreateGuild[] = "testcreateguild";
constexpr char JoinGuild[] = "joinguild";
constexpr char Send[] = "send";
constexpr char Ladder[] = "ladder";
constexpr char GuildsLadder[] = "guildsladder";
constexpr char GetPlayerData[] = "getplayerdata";
constexpr char SetPlayerData[] = "setplayerdata";
constexpr char SetUserHeroData[] = "setuserherodata";
constexpr char GameCommandToUser[] = "gamecommandtouser";
constexpr char RequestCreateGame[] = "requestcreategame";
constexpr char CreateGame[] = "creategame";
constexpr char JoinGame[] = "joingame";
constexpr char LeaveGame[] = "leavegame";
constexpr char StartingGame[] = "startinggame";
constexpr char StartGame[] = "startgame";
constexpr char StopGame[] = "stopgame";
constexpr char SetGameParams[] = "setgameparams";
constexpr char NewGameHost[] = "newgamehost";
constexpr char Whois[] = "whois";
constexpr char Update[] = "update";
constexpr char KeepAlive[] = "nop";
// Commands users type into the chat, which the client sends unchanged.
constexpr char Whisper[] = "msg";
constexpr char Nick[] = "nick";
// The three commands whose names the client keeps scrambled.
constexpr char HeroValueGain[] = "qxhv";
constexpr char PlayerValueGain[] = "qxpv";
constexpr char SessionNotice[] = "qxsn";
} // namespace ZnCommand

std::string ZnCmdLeaveGameChannel();
// The channel name and the ids text pass unescaped.
std::string ZnCmdRequestJoinGameChannel(std::string_view channel);
std::string ZnCmdJoinGameChannel(std::string_view channel, std::string_view positionText);
std::string ZnCmdHeroPosition(std::string_view positionText);
std::string ZnCmdJoinChatChannel(std::string_view channel, std::string_view password, int32_t nValue);
std::string ZnCmdTestCreateGuild(std::string_view guild);
// Mode 0 joins the guild, mode 1 creates it (an empty name leaves the own guild).
std::string ZnCmdJoinGuild(std::string_view guild, int32_t nMode);
std::string ZnCmdJoinGuildChannel(std::string_view guild);
// The chat text is escaped here, so "%" and the double quote both survive.
std::string ZnCmdSend(std::string_view text);
std::string ZnCmdLadder();
std::string ZnCmdGuildsLadder(int32_t nIndex);
std::string ZnCmdGetPlayerData(std::string_view player);
ZnBytes ZnCmdSetPlayerData(std::string_view login, const ZnBytes& block, int32_t nTotalValue, int32_t nBestValue);
ZnBytes ZnCmdSetUserHeroData(std::string_view login, const ZnBytes& block);
ZnBytes ZnCmdGameCommandToUser(std::string_view user, const ZnBytes& block);
std::string ZnCmdRequestCreateGame(std::string_view game);

// The second step of creating a game, after the server agreed to the name.
struct SZnCreateGame {
    std::string strName;
    std::string strPassword;
    std::string strDescription;
    std::string strTitleKey;
    int32_t nDynamic = 0;
    int32_t nPointsFlag = 0;
    int32_t nGuildGame = 0;
    int32_t nPlayers = 8;
    std::string strHostAddress;
};
std::string ZnCmdCreateGame(const SZnCreateGame& game);
// The arguments of a received "/creategame" line (after its keyword); missing ones read empty or 0.
SZnCreateGame ZnParseCreateGame(std::string_view rest);
std::string ZnCmdJoinGame(std::string_view game, std::string_view password);
std::string ZnCmdLeaveGame();
std::string ZnCmdStartingGame();
std::string ZnCmdStartGame(int32_t nFirst, int32_t nHost, int32_t nDynamic);
std::string ZnCmdStopGame();
std::string ZnCmdSetGameParams(std::string_view first, std::string_view second);
std::string ZnCmdNewGameHost(std::string_view hostAddress);
std::string ZnCmdWhois(std::string_view user);
// The user's own details. Gender comes before age here, the other way round from the login request and
// the whois reply; 255 or below 0 means not given.
std::string ZnCmdUpdate(std::string_view login, std::string_view text1, std::string_view text2, int32_t nGender,
    int32_t nAge, std::string_view text3);
std::string ZnCmdKeepAlive();
std::string ZnCmdHeroValueGain(const ZnHiddenWords& words);
std::string ZnCmdPlayerValueGain(const ZnHiddenWords& words);
std::string ZnCmdSessionNotice();
