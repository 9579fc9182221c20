// The client's reading of the service's text lines: each line's keyword and fields, what the client
// keeps of them (ladders, whois, own guild, the joined town) and the notification it calls. Three
// replies announce a binary block; their notification follows once the block is complete.
#include "ZNClient.h"
#include "ZNText.h"

#include "enginecore/Misc/ErrorReport.h"
#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnReplies.h"
#include "zarnonet/ZnTextLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// This and the two helpers below take one token off the front of rest and shorten the caller's
// view, so the order of the calls is the order of the fields on the line. Two such calls must not
// stand in one argument list: C++ leaves the order in which arguments are evaluated open, and the
// fields could swap.
std::u16string NextText(std::string_view& rest)
{
    return ZNToWide(ZnNextToken(rest));
}

int32_t NextInt(std::string_view& rest)
{
    return ZnParseInt(ZnNextToken(rest));
}

uint32_t NextUInt(std::string_view& rest)
{
    return ZnParseUInt(ZnNextToken(rest));
}

// Days since 30 December 1899 (the fraction is the time of day, UTC) as local date and time without
// seconds; empty for 0, a token that holds no number, or one outside the years 1 to 9999.
std::u16string DateText(const std::string& token)
{
    // strtod gives 0 for text that holds no number, so such a token ends in the same empty result
    // as a real 0.
    double dDays = std::strtod(token.c_str(), nullptr);
    constexpr double kDaysTo0001 = -693593.0;
    constexpr double kDaysTo10000 = 2958466.0;
    // Written as a negated "inside the range" so that a NaN, which fails every comparison, is
    // refused too. The bounds also keep the conversion to time_t below within what it can hold.
    if (dDays == 0.0 || !(dDays > kDaysTo0001 && dDays < kDaysTo10000))
        return {};
    constexpr double kDaysTo1970 = 25569.0;
    // Days become seconds since 1970: 25569.5 gives 0.5 * 86400 = 43200, noon UTC on 1 January
    // 1970. The local time zone is applied only by localtime_r.
    std::time_t nSeconds = static_cast<std::time_t>((dDays - kDaysTo1970) * 86400.0);
    std::tm local{};
    if (!localtime_r(&nSeconds, &local))
        return {};
    char szText[64];
    // "%x" writes the date in the form of the current C locale. strftime returns 0 when the text
    // does not fit, which gives an empty result.
    size_t nLength = std::strftime(szText, sizeof szText, "%x %H:%M", &local);
    return ZNToWide(std::string_view(szText, nLength));
}

} // namespace

// The mark in front of the keyword picks the table of keywords: '$' for something added, '&' for
// something removed, anything else for a plain command. A line that cannot be split is dropped
// without a notification.
void CZNClient::ParseTextReply(std::string_view line)
{
    SZnLineParts parts;
    if (!ZnSplitLine(line, parts))
        return;
    if (parts.cMark == '$')
        ParseAddedLine(parts.strKeyword, parts.rest);
    else if (parts.cMark == '&')
        ParseRemovedLine(parts.strKeyword, parts.rest);
    else
        ParseCommandLine(parts.strKeyword, parts.rest);
}

void CZNClient::ParseAddedLine(const std::string& keyword, std::string_view rest)
{
    if (ZnKeywordIs(keyword, ZnReply::GameChannelUser)) {
        // The seven fields stay text until the block is complete; DeliverBlock converts them by
        // index, so their order here and there must match. The eighth token is the block's length.
        std::vector<std::string> arguments;
        for (int i = 0; i < 7; ++i)
            arguments.push_back(ZnNextToken(rest));
        StartBlock(ZnReply::GameChannelUser, std::move(arguments), ZnParseInt64(ZnNextToken(rest)));
    } else if (ZnKeywordIs(keyword, ZnReply::ChatChannelUser)) {
        // Declarations separated by commas are initialised from left to right, so reading several
        // fields this way is well ordered. In the call below only one argument still reads from
        // the line.
        std::u16string user = NextText(rest), guild = NextText(rest);
        int32_t n3 = NextInt(rest);
        OnChatChannelUserAdded(user, guild, n3, ZnParseGuid(ZnNextToken(rest)));
    } else if (ZnKeywordIs(keyword, ZnReply::ChatChannel)) {
        std::u16string channel = NextText(rest), text2 = NextText(rest);
        OnChatChannelAdded(channel, text2, NextInt(rest));
    } else if (ZnKeywordIs(keyword, ZnReply::GameChannel)) {
        std::u16string channel = NextText(rest);
        int32_t n[4];
        for (int32_t& nValue : n)
            nValue = NextInt(rest);
        OnGameChannelAdded(channel, n[0], n[1], n[2], n[3]);
    } else if (ZnKeywordIs(keyword, ZnReply::Game)) {
        std::u16string name = NextText(rest), password = NextText(rest);
        std::string params1 = ZnNextToken(rest), params2 = ZnNextToken(rest);
        uint32_t n5 = NextUInt(rest), n6 = NextUInt(rest), n7 = NextUInt(rest);
        // The last field is the whole remainder of the line rather than one token, so a list of
        // several users arrives in one piece.
        OnGameAdded(name, password, params1, params2, n5, n6, n7, ZNToWide(ZnTrimLeft(rest)));
    } else if (ZnKeywordIs(keyword, ZnReply::GameUser)) {
        std::u16string game = NextText(rest);
        OnGameUserAdded(game, ZNToWide(ZnTrimLeft(rest)));
    } else {
        // A marked line whose keyword is not one of the above is tried as a plain command, so the
        // mark alone never causes a line to be dropped.
        ParseCommandLine(keyword, rest);
    }
}

void CZNClient::ParseRemovedLine(const std::string& keyword, std::string_view rest)
{
    if (ZnKeywordIs(keyword, ZnReply::GameChannelUser)) {
        OnGameChannelUserRemoved(NextText(rest));
    } else if (ZnKeywordIs(keyword, ZnReply::ChatChannelUser)) {
        OnChatChannelUserRemoved(NextText(rest));
    } else if (ZnKeywordIs(keyword, ZnReply::ChatChannel)) {
        OnChatChannelRemoved(NextText(rest));
    } else if (ZnKeywordIs(keyword, ZnReply::Game)) {
        OnGameRemoved(NextText(rest));
    } else if (ZnKeywordIs(keyword, ZnReply::GameUser)) {
        std::u16string game = NextText(rest);
        OnGameUserRemoved(game, NextText(rest));
    } else {
        ParseCommandLine(keyword, rest);
    }
}

void CZNClient::ParseCommandLine(const std::string& keyword, std::string_view rest)
{
    // Keywords are tried one after another, and one that matches none of them falls out at the end
    // without any effect.
    auto is = [&keyword](const char* szExpected) { return ZnKeywordIs(keyword, szExpected); };
    if (is(ZnReply::GetPlayerData)) {
        // Inside braces the initialisers run from left to right, unlike function arguments, so two
        // reads are allowed here.
        std::vector<std::string> arguments{ZnNextToken(rest), ZnNextToken(rest)};
        StartBlock(ZnReply::GetPlayerData, std::move(arguments), ZnParseInt64(ZnNextToken(rest)));
    } else if (is(ZnReply::GameCommandToUser)) {
        std::vector<std::string> arguments{ZnNextToken(rest)};
        StartBlock(ZnReply::GameCommandToUser, std::move(arguments), ZnParseInt64(ZnNextToken(rest)));
    } else if (is(ZnReply::JoinChatChannel)) {
        std::u16string channel = NextText(rest);
        OnChatChannelJoined(channel, NextText(rest));
    } else if (is(ZnReply::RequestJoinGameChannel)) {
        std::u16string channel = NextText(rest);
        OnRequestJoinGameChannel(channel, NextUInt(rest));
    } else if (is(ZnReply::JoinGameChannel)) {
        // Stored before the notification, so GetJoinedGameChannel already gives the new channel
        // while it runs.
        m_strJoinedGameChannel = NextText(rest);
        OnGameChannelJoined(m_strJoinedGameChannel);
    } else if (is(ZnReply::TestCreateGuild)) {
        std::u16string result = NextText(rest);
        OnTestCreateGuild(result, NextText(rest));
    } else if (is(ZnReply::JoinGuildChannel)) {
        std::u16string guild = NextText(rest);
        // The guild is told as changed only when it differs from the one held, and before the
        // channel is told as joined. A repeated join of the same guild keeps the cached guild
        // ladders.
        if (guild != m_strOwnGuild) {
            UpdateOwnGuild(guild);
            OnUserGuild(m_strLogin, guild);
        }
        OnGuildChannelJoined(guild);
    } else if (is(ZnReply::HeroPositions)) {
        OnHeroPositions(std::string(ZnTrimLeft(rest)));
    } else if (is(ZnReply::UserGuild)) {
        std::u16string user = NextText(rest), guild = NextText(rest);
        // For the user's own name this drops the cached guild ladders even when the guild is the
        // same as before.
        if (user == m_strLogin)
            UpdateOwnGuild(guild);
        OnUserGuild(user, guild);
    } else if (is(ZnReply::Send)) {
        std::u16string sender = NextText(rest);
        OnMessage(sender, NextText(rest));
    } else if (is(ZnReply::Whisper)) {
        // Two tokens are skipped, one before the sender and one between sender and message. The
        // last argument of OnWhisper is 0 for a received whisper and 1 for the confirmation of a
        // sent one.
        ZnNextToken(rest);
        std::u16string sender = NextText(rest);
        ZnNextToken(rest);
        OnWhisper(sender, NextText(rest), 0);
    } else if (is(ZnReply::WhisperSent)) {
        std::u16string user = NextText(rest);
        OnWhisper(user, NextText(rest), 1);
    } else if (is(ZnReply::Admin)) {
        OnAdminMessage(ZNToWide(ZnTrimLeft(rest)));
    } else if (is(ZnReply::Ladder)) {
        ParseLadder(rest);
        OnLadder();
    } else if (is(ZnReply::GuildsLadder)) {
        OnGuildsLadder(ParseGuildsLadder(rest));
    } else if (is(ZnReply::CreateGame)) {
        ParseCreateGame(rest);
    } else if (is(ZnReply::JoinGame)) {
        // The line carries first value, text, second value, while the notification takes the text
        // last; the first two are therefore read into locals.
        uint32_t nValue1 = NextUInt(rest);
        std::string text2 = ZnNextToken(rest);
        // A notification that returns 0 turns the game down, and the service is told at once that
        // the client leaves it.
        if (!OnJoinGame(nValue1, NextUInt(rest), text2))
            SendLeaveGame();
    } else if (is(ZnReply::GameStatus)) {
        std::u16string game = NextText(rest);
        OnGameStatus(game, NextUInt(rest));
    } else if (is(ZnReply::GameParams)) {
        std::u16string game = NextText(rest);
        std::string params1 = ZnNextToken(rest);
        OnGameParams(game, params1, ZnNextToken(rest));
    } else if (is(ZnReply::SessionParam)) {
        // The value travels as several words that can only be turned back with the connection's
        // seed. When that fails, nothing is notified.
        ZnHiddenWords words{};
        for (uint32_t& nWord : words)
            nWord = static_cast<uint32_t>(NextInt(rest));
        uint32_t nValue = 0;
        if (ZnRevealValue(words, m_nSeed, EZnDirection::ServerToClient, nValue))
            OnGameSessionParam(static_cast<int32_t>(nValue));
    } else if (is(ZnReply::Error)) {
        // An error line reaches the game as an ordinary message with an empty sender.
        OnMessage(std::u16string(), ZNToWide(ZnTrimLeft(rest)));
    } else if (is(ZnReply::Whois)) {
        ParseWhois(rest);
        // The pointer leads to the client's own record, which the next whois reply overwrites; a
        // receiver that needs the data longer must copy it.
        OnWhoisResult(&m_whois);
    } else if (is(ZnReply::SyncStats)) {
        std::array<uint32_t, 7> values{};
        for (uint32_t& nValue : values)
            nValue = static_cast<uint32_t>(std::strtoul(ZnNextToken(rest).c_str(), nullptr, 10));
        OnSyncStatsValues(values, 0, 0);
    } else if (is(ZnReply::Info)) {
        std::u16string text = NextText(rest);
        if (!text.empty())
            OnInfo(text);
    } else if (is(ZnReply::NickOk)) {
        OnNickOk();
    }
}

// Begins the wait for a binary block. The length is checked before it is converted to size_t,
// where a negative number would become a huge one. A refused length closes the connection and
// leaves the pending block untouched; the callers do nothing after this call, so they can ignore
// the result.
bool CZNClient::StartBlock(const char* szKeyword, std::vector<std::string> arguments, int64_t nLength)
{
    if (!ZnBlockLengthAllowed(nLength)) {
        RefuseStream("a block of an impossible length");
        return false;
    }
    m_strBlockKeyword = szKeyword;
    m_blockArguments = std::move(arguments);
    m_nBlockLength = static_cast<size_t>(nLength);
    // ReadLines takes the block from the bytes behind the line, at once when they are all there.
    m_eState = ZN_STATE_READING_BLOCK;
    return true;
}

void CZNClient::DeliverBlock(const ZnBytes& block)
{
    // An empty block is delivered as a null pointer with length 0, so receivers must look at the
    // length before reading.
    const uint8_t* pBlock = block.empty() ? nullptr : block.data();
    int nLength = static_cast<int>(block.size());
    std::vector<std::string>& args = m_blockArguments;
    // The replies keep one, two or seven arguments. Padding to seven makes each index used below
    // valid, and the max keeps the list from ever being shortened.
    args.resize(std::max<size_t>(args.size(), 7));
    if (ZnKeywordIs(m_strBlockKeyword, ZnReply::GetPlayerData)) {
        OnPlayerData(args[0], args[1], pBlock, nLength);
    } else if (ZnKeywordIs(m_strBlockKeyword, ZnReply::GameChannelUser)) {
        OnGameChannelUserData(ZNToWide(args[0]), ZNToWide(args[1]), ZnParseInt(args[2]), ZnParseInt(args[3]),
            ZnParseInt(args[4]), ZnParseGuid(args[5]), args[6], pBlock, nLength);
    } else if (ZnKeywordIs(m_strBlockKeyword, ZnReply::GameCommandToUser)) {
        OnGameCommand(ZNToWide(args[0]), pBlock, nLength);
    }
}

// Sets the guild and marks all guild ladders as no longer held, so that none fetched before the
// change is reused. The players' ladder is not affected.
void CZNClient::UpdateOwnGuild(const std::u16string& guild)
{
    m_strOwnGuild = guild;
    m_guildsLadderCached.fill(false);
    m_guildsLadderTime.fill(0);
}

void CZNClient::ParseLadder(std::string_view rest)
{
    ZnNextToken(rest);
    // Only the texts are emptied; the numbers of rows that are not refilled keep their earlier
    // values. A row therefore counts only when its name is not empty.
    for (SZNLadderEntry& entry : m_playersLadder) {
        entry.strName.clear();
        entry.strGuild.clear();
        entry.strLastPlayed.clear();
    }
    // The index stops at the last row, so surplus entries overwrite it: of 13 entries, the first
    // ten fill rows 0 to 9, and the 11th, 12th and 13th all go to row 10, where the 13th stays. An
    // empty name ends the list.
    for (int nPosition = 0;; nPosition = std::min(nPosition + 1, ZN_LADDER_ENTRIES - 1)) {
        std::u16string name = NextText(rest);
        if (name.empty())
            break;
        SZNLadderEntry& entry = m_playersLadder[static_cast<size_t>(nPosition)];
        entry.strName = name;
        entry.strGuild = NextText(rest);
        entry.strLastPlayed = DateText(ZnNextToken(rest));
        entry.nGames = NextInt(rest);
        entry.nPoints = NextInt(rest);
        entry.nPosition = NextInt(rest);
    }
    m_bPlayersLadderCached = true;
    m_nPlayersLadderTime = Now();
}

int CZNClient::ParseGuildsLadder(std::string_view rest)
{
    // The kind comes from the service and is used as an index, so it is forced into 0 to 6: 9
    // becomes 6, -1 becomes 0. The caller gets this corrected kind for its notification.
    int nKind = std::clamp(NextInt(rest), 0, ZN_GUILD_LADDERS - 1);
    ZNGuildsLadder& ladder = m_guildsLadders[static_cast<size_t>(nKind)];
    for (SZNGuildLadderEntry& entry : ladder)
        entry.strName.clear();
    for (int nPosition = 0;; nPosition = std::min(nPosition + 1, ZN_LADDER_ENTRIES - 1)) {
        std::u16string name = NextText(rest);
        if (name.empty())
            break;
        // All eight numbers are read as 64-bit, because the fifth and the seventh need that width;
        // the others are narrowed below.
        int64_t n[8];
        for (int64_t& nValue : n)
            nValue = ZnParseInt64(ZnNextToken(rest));
        // The values are assigned by position, so the order of the members in SZNGuildLadderEntry
        // must stay the order of the fields on the line. Swapping two members of the same type
        // would still compile and mix up the data.
        ladder[static_cast<size_t>(nPosition)] = {name, static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]),
            static_cast<int32_t>(n[2]), static_cast<int32_t>(n[3]), n[4], static_cast<int32_t>(n[5]), n[6],
            static_cast<int32_t>(n[7])};
    }
    m_guildsLadderCached[static_cast<size_t>(nKind)] = true;
    m_guildsLadderTime[static_cast<size_t>(nKind)] = Now();
    return nKind;
}

void CZNClient::ParseWhois(std::string_view rest)
{
    SZNUserInfo& info = m_whois;
    info.strName = NextText(rest);
    info.bIsMe = info.strName == m_strLogin ? 1 : 0;
    info.strText2 = NextText(rest);
    info.strText3 = NextText(rest);
    info.strText4 = NextText(rest);
    info.strText5 = NextText(rest);
    info.strText6 = NextText(rest);
    // Only the low eight bits are kept: 300 would be stored as 44.
    info.nNumber7 = static_cast<uint8_t>(std::strtoul(ZnNextToken(rest).c_str(), nullptr, 10));
    info.nNumber8 = static_cast<uint8_t>(std::strtoul(ZnNextToken(rest).c_str(), nullptr, 10));
    info.strText9 = NextText(rest);
    // The record is reused between replies, so the optional part is reset first; otherwise a user
    // without statistics would show those of the user asked for before.
    info.strDate.clear();
    info.bStatistics = 0;
    info.statistics = {};
    // A line that ends after the ninth field is complete, and bStatistics then stays 0.
    if (ZnTrimLeft(rest).empty())
        return;
    info.strDate = DateText(ZnNextToken(rest));
    info.bStatistics = 1;
    for (uint32_t& nValue : info.statistics)
        nValue = static_cast<uint32_t>(std::strtoul(ZnNextToken(rest).c_str(), nullptr, 10));
}

void CZNClient::ParseCreateGame(std::string_view rest)
{
    // Second step of creating a game. Only an answer that names the game last requested goes on;
    // any other is ignored.
    if (NextText(rest) != m_strRequestedGame)
        return;
    int32_t nPlayers = 0;
    const std::array<int32_t, 4>& n = m_createValues;
    // The game side gets all the kept values and fills in the number of players. If it returns 0,
    // the game is given up with a leave command and no create command is sent.
    if (!OnCreateGame(m_strCreateText1, m_strCreateText2, m_strCreateText3, n[0], n[1], n[2], n[3], &nPlayers)) {
        SendLeaveGame();
        return;
    }
    SZnCreateGame game;
    game.strName = ZNToAnsi(m_strRequestedGame);
    game.strPassword = ZNToAnsi(m_strCreatePassword);
    game.strDescription = m_strCreateText2;
    game.strTitleKey = m_strCreateText3;
    // The second of the four kept numbers and the first kept text go only to the notification
    // above, not into this command.
    game.nDynamic = n[0];
    game.nPointsFlag = n[2];
    game.nGuildGame = n[3];
    game.nPlayers = nPlayers;
    game.strHostAddress = GetLocalHostAddress();
    SendLine(ZnCmdCreateGame(game));
}
