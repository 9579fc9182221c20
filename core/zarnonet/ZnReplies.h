#pragma once
// The lines a server sends: keywords, the three kinds of line (a command line begins with "/", a list
// entry added or changed with "$", one removed with "&"), and the field forms only replies use (the
// GUID text and the day-count date).
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnTextLine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ZnReply {
// List entries ("$" adds or changes, "&" removes).
constexpr char GameChannelUser[] = "gamechanneluser";
constexpr char ChatChannelUser[] = "chatchanneluser";
constexpr char ChatChannel[] = "chatchannel";
constexpr char GameChannel[] = "gamechannel";
constexpr char Game[] = "game";
constexpr char GameUser[] = "gameuser";
// Command lines.
constexpr char GetPlayerData[] = "getplayerdata";
constexpr char JoinChatChannel[] = "joinchatchannel";
constexpr char RequestJoinGameChannel[] = "requestjoingamechannel";
constexpr char JoinGameChannel[] = "joingamechannel";
constexpr char TestCreateGuild[] = "testcreateguild";
constexpr char JoinGuildChannel[] = "joinguildchannel";
constexpr char HeroPositions[] = "updheropos";
constexpr char UserGuild[] = "userguild";
constexpr char Send[] = "send";
constexpr char Whisper[] = "msg";
constexpr char WhisperSent[] = "msgc";
constexpr char Admin[] = "admin";
constexpr char Ladder[] = "ladder";
constexpr char GuildsLadder[] = "guildsladder";
constexpr char CreateGame[] = "creategame";
constexpr char JoinGame[] = "joingame";
constexpr char GameStatus[] = "gamestatus";
constexpr char GameParams[] = "gameparams";
constexpr char Error[] = "error";
constexpr char Whois[] = "whois";
constexpr char SyncStats[] = "syncstats";
constexpr char Info[] = "info";
constexpr char NickOk[] = "nickok";
constexpr char GameCommandToUser[] = "gamecommandtouser";
// The reply whose keyword the client keeps scrambled: four hidden-value words of a session value.
constexpr char SessionParam[] = "qxsp";
} // namespace ZnReply

// The error codes of error lines that the client translates.
namespace ZnError {
constexpr char NotLoggedIn[] = "notLoggedIn";
constexpr char NotExist[] = "notExist";
constexpr char NotAvailable[] = "notAvailable";
constexpr char NotSufficientPermissions[] = "notSufficientPermissions";
constexpr char InvalidChannelName[] = "invalidChannelName";
constexpr char InvalidGameName[] = "invalidGameName";
constexpr char GameNotExist[] = "gameNotExist";
constexpr char GameAlreadyExist[] = "gameAlreadyExist";
constexpr char InvalidPasswordChannel[] = "invalidPasswordChannel";
constexpr char ChannelNotFound[] = "channelNotFound";
constexpr char GuildAlreadyExist[] = "guildAlreadyExist";
constexpr char InvalidGuildName[] = "invalidGuildName";
constexpr char GuildNotFound[] = "guildNotFound";
constexpr char BadGamePassword[] = "badGamePassword";
constexpr char CantJoinGame[] = "cantJoinGame";
constexpr char CantJoinGameTryLater[] = "cantJoinGameTryLater";
constexpr char CantJoinGuildGame[] = "cantJoinGuildGame";
} // namespace ZnError

CZnLine ZnReplyLine(const char* szKeyword);
CZnLine ZnAddedLine(const char* szKeyword);
CZnLine ZnRemovedLine(const char* szKeyword);

// "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x" of a 16-byte identity read as a GUID (a
// little-endian uint32 and two uint16, then eight bytes).
std::string ZnFormatGuid(const ZnIdentity& id);
// All zero unless the text yields all eleven fields.
ZnIdentity ZnParseGuid(std::string_view text);
// Seconds since 1970 (UTC) as days since 30 December 1899, the form of date fields.
std::string ZnFormatDayCount(int64_t nUnixSeconds);
