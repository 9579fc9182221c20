// Accounts, the player's data, whois, ladders, guilds and the hidden value gains.
#include "server/Names.h"
#include "server/Service.h"
#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnReplies.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Answers the account side of the lobby: player data, whois, names, ladders, guild membership and
// claimed gains. Arguments are cut off the command in the order they were sent, checked against
// the session, and refused through SendError. Changes go to m_storage first and reach
// session.account only when the storage accepts them, so the two stay in step. Some commands
// depend on earlier ones: creating a guild needs the name its test left in the session, and
// joining one needs an invitation. Both kinds of gain pass through RevealGain, which also enforces
// the session's limits.
constexpr int kLadderRows = 11;
constexpr int kGuildLadders = 7;
constexpr uint32_t kNoPlace = 0xFFFFFFFFu;

bool SameName(std::string_view a, std::string_view b)
{
    return ZnKeywordIs(a, b);
}

// Age and gender as the service stores them: 0 to 254, 255 for "not given" (the dialogs send -1 or -2).
uint8_t StoredDetail(int32_t nValue)
{
    return nValue < 0 || nValue > 254 ? 255 : static_cast<uint8_t>(nValue);
}

// A time of zero or below becomes a plain "0", so the formatter is given positive times only.
std::string DateField(int64_t nWhen)
{
    return nWhen > 0 ? ZnFormatDayCount(nWhen) : "0";
}

// The order of each guild ladder: 0 by points, 1 by average points, 2 by members, 3 by games; the others
// by points as well.
int64_t GuildSortKey(const SStoredGuildRow& row, int nKind)
{
    switch (nKind) {
    case 1:
        // Integer division drops the fraction: 10 points over 3 users and 9 points over 3 users
        // both give 3 and count as a tie. A guild without users gets 0, which also avoids dividing
        // by zero.
        return row.nUsers > 0 ? row.nPoints / row.nUsers : 0;
    case 2:
        return row.nUsers;
    case 3:
        return row.nGames;
    default:
        return row.nPoints;
    }
}

int64_t AddClamped(int64_t nValue, int64_t nAmount)
{
    // The sum is made in 64 bits and limited afterwards, so it cannot wrap: 2147483600 plus 100 is
    // 2147483700 and is stored as 2147483647.
    return std::clamp<int64_t>(nValue + nAmount, 0, INT32_MAX);
}

} // namespace

void CService::OnKeepAlive(SSession&, std::string_view) {}

void CService::OnGetPlayerData(SSession& session, std::string_view rest)
{
    std::string player = ZnNextToken(rest);
    std::string key = ZnNextToken(rest);
    // Only the account's own data is handed out.
    if (!SameName(key, kZnGameKey) || !SameName(player, session.account.strName)) {
        SendError(session, ZnError::NotSufficientPermissions, player);
        return;
    }
    ZnBytes data;
    m_storage.LoadPlayerData(session.account.nId, data);
    CZnLine line = ZnReplyLine(ZnReply::GetPlayerData);
    // The line states the size of the block that is handed to Send with it.
    line.Arg(kZnGameKey).Arg(session.account.strName).Num(static_cast<int64_t>(data.size()));
    Send(session, line, &data);
}

void CService::OnSetPlayerData(SSession& session, const std::vector<std::string>& args, const ZnBytes& block)
{
    // The two values the client claims with its data are not taken: the service ranks players by the
    // values it computed itself from the gains it revealed.
    bool bOwn = !args.empty() && SameName(args[0], session.account.strName);
    bool bKey = args.size() > 1 && SameName(args[1], kZnGameKey);
    // The character list opens with its uint32 count; an empty block means no characters.
    bool bShape = block.empty() || block.size() >= 4;
    if (!bOwn || !bKey || !bShape) {
        SendError(session, ZnError::NotSufficientPermissions, args.empty() ? "" : args[0]);
        return;
    }
    // A successful save gets no answer; only a failure is reported.
    if (!m_storage.SavePlayerData(session.account.nId, block))
        SendError(session, ZnError::NotAvailable, session.account.strName);
}

void CService::OnWhois(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    SStoredAccount account;
    if (!m_storage.FindAccount(name, account)) {
        SendError(session, ZnError::NotExist, name);
        return;
    }
    std::string strChannel;
    std::string strGame;
    // For a user who is online the session's copy of the account replaces the stored one, and only
    // then can a channel be named.
    if (const SSession* pUser = FindUserById(account.nId)) {
        account = pUser->account;
        // A town room's strRoom is shown as it stands, while a chat room's is a lookup key, so the
        // channel's display name is fetched for it. A user in a guild channel is reported with no
        // channel.
        if (pUser->room == ERoom::Town)
            strChannel = pUser->strRoom;
        else if (pUser->room == ERoom::Chat)
            strChannel = m_chatChannels.count(pUser->strRoom) ? m_chatChannels.at(pUser->strRoom).strName : "";
    }
    // This does not depend on the user being online: a member kept in a game for a reconnect is
    // still in its member list, so the game is named for him too.
    if (const SGame* pGame = GameOf(account.nId))
        strGame = pGame->setup.strName;
    int64_t nPlace = m_storage.PlayersLadderPlace(account.nId);
    CZnLine line = ZnReplyLine(ZnReply::Whois);
    line.Arg(account.strName).Arg(account.strGuild).Arg(strChannel).Arg(strGame).Arg(account.strText1).Arg(account.strText2);
    line.Num(account.nAge).Num(account.nGender).Arg(account.strText3);
    // An account that has never played shows its creation date instead.
    line.Unescaped(DateField(account.nLastPlayed > 0 ? account.nLastPlayed : account.nCreated));
    // The place and kNoPlace meet as 64-bit values, so an account without a place sends
    // 4294967295, not -1.
    line.Num(account.nPoints).Num(account.nGames).Num(nPlace > 0 ? nPlace : kNoPlace).Num(account.nValue);
    Send(session, line);
}

void CService::OnUpdate(SSession& session, std::string_view rest)
{
    std::string login = ZnNextToken(rest);
    if (!SameName(login, session.account.strName)) {
        SendError(session, ZnError::NotSufficientPermissions, login);
        return;
    }
    // The edits are made on a copy, so a failed save leaves the session's account as it was.
    SStoredAccount account = session.account;
    account.strText1 = ZnNextToken(rest);
    account.strText2 = ZnNextToken(rest);
    // Gender comes before age here, whereas the whois reply sends age first; swapping these two
    // reads would exchange the values.
    account.nGender = StoredDetail(ZnParseInt(ZnNextToken(rest)));
    account.nAge = StoredDetail(ZnParseInt(ZnNextToken(rest)));
    account.strText3 = ZnNextToken(rest);
    if (!m_storage.UpdateDetails(account)) {
        SendError(session, ZnError::NotAvailable, login);
        return;
    }
    session.account = account;
}

void CService::OnNick(SSession& session, std::string_view rest)
{
    // "/nick password new-name": the password confirms the change.
    std::string password = ZnNextToken(rest);
    std::string name = ZnNextToken(rest);
    if (!IsPlainName(name, kMaxUserName) || password.empty()) {
        SendError(session, ZnError::NotSufficientPermissions, name);
        return;
    }
    // The job carries its own copies of the password and hash and touches neither the session nor
    // the service. The second step is handed the session as a parameter instead of keeping a
    // reference to this one.
    auto job = [password, hash = session.account.strPasswordHash] { return VerifyPassword(password, hash); };
    auto done = [this, name](SSession& checked, bool bOk) {
        if (!bOk) {
            SendError(checked, ZnError::NotSufficientPermissions, name);
            CountFailedLogin(checked);
            return;
        }
        SStoredAccount existing;
        // A name found under the account's own id counts as free, so a user is not refused for a
        // name he already holds.
        bool bFree = !m_storage.FindAccount(name, existing) || existing.nId == checked.account.nId;
        if (!bFree || !m_storage.RenameAccount(checked.account.nId, name)) {
            SendError(checked, ZnError::NotSufficientPermissions, name);
            return;
        }
        checked.account.strName = name;
        Send(checked, ZnReplyLine(ZnReply::NickOk));
    };
    if (!StartPasswordWork(session, std::move(job), std::move(done)))
        SendError(session, ZnError::NotAvailable, name);
}

void CService::OnLadder(SSession& session, std::string_view)
{
    std::vector<SStoredAccount> rows = m_storage.PlayersLadder(kLadderRows);
    CZnLine line = ZnReplyLine(ZnReply::Ladder);
    // The row count goes ahead of the rows; the guild ladder sends its kind in that position and
    // no count.
    line.Num(static_cast<int64_t>(rows.size()));
    int nPosition = 1;
    for (const SStoredAccount& row : rows) {
        line.Arg(row.strName).Arg(row.strGuild).Unescaped(DateField(row.nLastPlayed));
        line.Num(row.nGames).Num(row.nPoints).Num(nPosition++);
    }
    Send(session, line);
}

void CService::OnGuildsLadder(SSession& session, std::string_view rest)
{
    // Out-of-range kinds are moved to the nearest end: -3 becomes 0 and 9 becomes 6, which sorts
    // by points. The reply carries the adjusted kind.
    int nKind = std::clamp(ZnParseInt(ZnNextToken(rest)), 0, kGuildLadders - 1);
    std::vector<SStoredGuildRow> rows = m_storage.GuildRows();
    // Highest key first; guilds with equal keys keep the order the storage gave them. Sorting must
    // come before the cut to kLadderRows, or a leading guild could be lost.
    std::stable_sort(rows.begin(), rows.end(),
        [nKind](const SStoredGuildRow& a, const SStoredGuildRow& b) { return GuildSortKey(a, nKind) > GuildSortKey(b, nKind); });
    if (rows.size() > kLadderRows)
        rows.resize(kLadderRows);
    CZnLine line = ZnReplyLine(ZnReply::GuildsLadder);
    line.Num(nKind);
    int nPosition = 1;
    for (const SStoredGuildRow& row : rows) {
        line.Arg(row.strName).Num(nPosition++).Num(row.nPoints).Num(row.nGames).Num(row.nUsers).Num(0);
        // The same rounding and zero guard as in GuildSortKey, so the average shown agrees with
        // the order of kind 1.
        line.Num(row.nUsers > 0 ? row.nPoints / row.nUsers : 0).Num(0).Num(0);
    }
    Send(session, line);
}

void CService::OnTestCreateGuild(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    std::string stored;
    std::string result;
    if (!IsPlainName(name, kMaxListName))
        result = ZnError::InvalidGuildName;
    else if (m_storage.FindGuild(name, stored))
        result = ZnError::GuildAlreadyExist;
    else
        result = std::to_string(m_settings.nGuildCost);
    // The name is remembered only when the result is the price. Any refusal clears an earlier
    // confirmation, so a session can create just the last name it tested successfully.
    session.strConfirmedGuild = result == std::to_string(m_settings.nGuildCost) ? name : "";
    Send(session, ZnReplyLine(ZnReply::TestCreateGuild).Arg(result).Arg(name));
}

// Reads the guild rows anew on each call; no guild and an unknown guild both give 0.
int64_t CService::GuildPoints(const std::string& strGuild) const
{
    if (strGuild.empty())
        return 0;
    for (const SStoredGuildRow& row : m_storage.GuildRows())
        if (SameName(row.strName, strGuild))
            return row.nPoints;
    return 0;
}

// An empty name takes the user out of his guild. Failure is reported to the user but not returned,
// so a caller that must know compares session.account.strGuild afterwards.
void CService::ChangeGuild(SSession& session, const std::string& strGuild)
{
    if (!m_storage.SetGuild(session.account.nId, strGuild)) {
        SendError(session, ZnError::NotAvailable, strGuild);
        return;
    }
    session.account.strGuild = strGuild;
    SendToAll(ZnReplyLine(ZnReply::UserGuild).Arg(session.account.strName).Arg(strGuild));
}

void CService::OnJoinGuild(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    int32_t nMode = ZnParseInt(ZnNextToken(rest));
    int32_t nSecond = ZnParseInt(ZnNextToken(rest));
    std::string stored;
    // Leaving is handled before creation, where an empty name would be compared with a
    // strConfirmedGuild that may be empty as well.
    if (nMode == 1 && name.empty()) {
        ChangeGuild(session, "");
        return;
    }
    if (nMode == 1) {
        // Created only under the name this session's creation test confirmed; the game charges the
        // hero's gold when the membership this sends back arrives.
        if (!SameName(name, session.strConfirmedGuild) || !m_storage.CreateGuild(name, session.account.nId)) {
            SendError(session, ZnError::GuildAlreadyExist, name);
            return;
        }
        // One confirmation is good for one guild.
        session.strConfirmedGuild.clear();
        ChangeGuild(session, name);
        return;
    }
    if (!m_storage.FindGuild(name, stored)) {
        SendError(session, ZnError::GuildNotFound, name);
        return;
    }
    // "0 1" enters the user's own guild channel (the chat window's guild line); "0 0" accepts an
    // invitation: only a guild one of its members invited this user to is joined, and then entered.
    const bool bMember = SameName(stored, session.account.strGuild);
    // Invitations are held as keys, so the stored name is converted before the search.
    auto invitation = std::find(session.guildInvitations.begin(), session.guildInvitations.end(), Key(stored));
    const bool bInvited = invitation != session.guildInvitations.end();
    if (nSecond == 1 ? !bMember : (!bMember && !bInvited)) {
        SendError(session, ZnError::NotSufficientPermissions, stored);
        return;
    }
    if (!bMember) {
        // The iterator is valid here: a user who is not a member gets past the check above only
        // with an invitation.
        session.guildInvitations.erase(invitation);
        ChangeGuild(session, stored);
        // ChangeGuild may have failed and already sent its error; the channel is then not entered.
        if (!SameName(stored, session.account.strGuild))
            return;
    }
    EnterGuildChannel(session, stored);
}

void CService::EnterGuildChannel(SSession& session, const std::string& strGuild)
{
    // The room must be entered first, because the user list and the notice below both work from
    // the session's current room. The list already includes the user's own line, so the notice
    // passes his id to leave him out.
    EnterRoom(session, ERoom::Guild, Key(strGuild));
    Send(session, ZnReplyLine(ZnReply::JoinGuildChannel).Arg(strGuild).Arg(""));
    SendChatUsers(session);
    SendToRoom(ERoom::Guild, session.strRoom, ChatUserLine(session), session.nId);
}

bool CService::RevealGain(SSession& session, std::string_view rest, uint32_t& nAmount)
{
    ZnHiddenWords words{};
    for (uint32_t& nWord : words)
        nWord = ZnParseUInt(ZnNextToken(rest));
    // A gain is positive and bounded; anything else is a forged or damaged claim.
    if (!ZnRevealValue(words, session.nSeed, EZnDirection::ClientToServer, nAmount) || nAmount == 0 ||
        nAmount > m_settings.nMaxValueGain || !GainAllowed(session, nAmount)) {
        SendError(session, ZnError::NotSufficientPermissions, "");
        return false;
    }
    return true;
}

// The hiding of gains is no secret, so a client could claim any number of them: they are bounded in
// count per minute and in sum per game.
bool CService::GainAllowed(SSession& session, uint32_t nAmount)
{
    const auto now = std::chrono::steady_clock::now();
    // Times are appended in order, so the oldest is in front. With a limit of 3 and gains at 0, 10
    // and 20 seconds, a fourth at 50 is refused, but at 60 the first has expired and the count
    // allows it. Expiry does not lower nGainSum.
    while (!session.gainTimes.empty() && now - session.gainTimes.front() >= std::chrono::minutes(1))
        session.gainTimes.pop_front();
    if (session.gainTimes.size() >= m_settings.nGainsPerMinute || session.nGainSum + nAmount > m_settings.nGainPerGame)
        return false;
    session.gainTimes.push_back(now);
    session.nGainSum += nAmount;
    return true;
}

// Hero and player gains draw on the same count and sum, since both go through RevealGain.
void CService::OnHeroValueGain(SSession& session, std::string_view rest)
{
    uint32_t nAmount = 0;
    if (!RevealGain(session, rest, nAmount))
        return;
    int64_t nValue = AddClamped(session.account.nValue, nAmount);
    // SetValues writes both numbers, so the points are passed along unchanged. If it fails, the
    // session keeps its old value and no reply is sent.
    if (m_storage.SetValues(session.account.nId, nValue, session.account.nPoints))
        session.account.nValue = nValue;
}

void CService::OnPlayerValueGain(SSession& session, std::string_view rest)
{
    uint32_t nAmount = 0;
    if (!RevealGain(session, rest, nAmount))
        return;
    int64_t nPoints = AddClamped(session.account.nPoints, nAmount);
    if (m_storage.SetValues(session.account.nId, session.account.nValue, nPoints))
        session.account.nPoints = nPoints;
}
