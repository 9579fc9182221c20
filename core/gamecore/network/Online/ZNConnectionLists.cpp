// The lobby lists of the online connection: each line of the service adds, removes or changes one
// entry, and the listeners hear of exactly that change.
#include "ZNConnection.h"
#include "ZNText.h"

#include "zarnonet/ZnEscape.h"

#include <algorithm>

namespace {

// Scans from the front and returns the position of the first match, or -1. Position 0 is a valid
// entry, so callers test the sign and not the truth of the result.
template <class List, class Fn> int FindIndex(const List& list, Fn fnMatch)
{
    auto it = std::find_if(list.begin(), list.end(), fnMatch);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// One user of a game's users text: name, guild and two numbers; false when no name is left.
bool NextGameUser(std::string_view& rest, CZNGameUserInfo& user)
{
    // Tokens are taken off the front of rest, so the reads must keep the order of the fields in
    // the text. An empty name is the end mark that stops the loop in OnGameAdded.
    std::string name = ZnNextToken(rest);
    if (name.empty())
        return false;
    user.strName = ZNToWide(name);
    user.strGuild = ZNToWide(ZnNextToken(rest));
    user.nValue1 = ZnParseUInt(ZnNextToken(rest));
    user.nValue2 = ZnParseUInt(ZnNextToken(rest));
    return true;
}

} // namespace

int CZNConnection::FindGameChannelByName(std::u16string_view name) const
{
    return FindIndex(m_gameChannels, [name](const CChannelInfo& channel) { return channel.strName == name; });
}

int CZNConnection::FindChatChannelByName(std::u16string_view name) const
{
    return FindIndex(m_chatChannels,
        [name](const CChannelInfo& channel) { return channel.nKind == CHANNEL_CHAT && channel.strName == name; });
}

int CZNConnection::FindChatUserByName(std::u16string_view name) const
{
    return FindIndex(m_chatUsers, [name](const CZNChatUserInfo& user) { return user.strName == name; });
}

int CZNConnection::FindGameByName(std::u16string_view name) const
{
    return FindIndex(m_games, [name](const std::shared_ptr<CZNGameInfo>& game) { return game->strName == name; });
}

// A game index out of range, including the -1 of a failed FindGameByName, gives -1, so a caller
// may pass on a lookup result unchecked.
int CZNConnection::FindGameUserByName(int nGame, std::u16string_view name) const
{
    if (nGame < 0 || nGame >= static_cast<int>(m_games.size()))
        return -1;
    return FindIndex(m_games[static_cast<size_t>(nGame)]->users,
        [name](const CZNGameUserInfo& user) { return user.strName == name; });
}

int CZNConnection::OnGameChannelAdded(const std::u16string& channel, int32_t n2, int32_t n3, int32_t n4, int32_t n5)
{
    // A repeated line for a listed channel counts as handled: the stored values stay as they are
    // and no listener is called.
    if (FindGameChannelByName(channel) >= 0)
        return 1;
    m_gameChannels.push_back({CHANNEL_GAME, channel, {}, 0, {n2, n3, n4, n5}});
    const int nIndex = static_cast<int>(m_gameChannels.size()) - 1;
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameChannelAdded(m_gameChannels[static_cast<size_t>(nIndex)].strName, nIndex); });
    return 1;
}

int CZNConnection::OnChatChannelAdded(const std::u16string& channel, const std::u16string& text2, int32_t n3)
{
    if (FindChatChannelByName(channel) >= 0)
        return 1;
    // Of text2 only its presence is kept, as 1 or 0. The number n3 takes the first of the four
    // value slots and the rest stay 0.
    m_chatChannels.push_back({CHANNEL_CHAT, channel, {}, text2.empty() ? 0 : 1, {n3, 0, 0, 0}});
    const int nIndex = static_cast<int>(m_chatChannels.size()) - 1;
    const std::u16string name = channel;
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatChannelAdded(name, nIndex); });
    // Completes a join that arrived before the channel was listed: OnChatChannelJoined left the
    // name pending. The channel becomes current only while no other one is, and listeners hear of
    // the addition first, so the index in the second call is already known to them.
    if (name == m_strPendingChatChannel && m_nCurrentChatChannel == ZN_CHAT_CHANNEL_NONE) {
        m_nCurrentChatChannel = nIndex;
        m_strPendingChatChannel.clear();
        Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatChannelChanged(name, nIndex); });
    }
    return 1;
}

int CZNConnection::OnChatChannelRemoved(const std::u16string& channel)
{
    const int nIndex = FindChatChannelByName(channel);
    if (nIndex < 0)
        return 1;
    // The erase destroys the entry, so its name is copied out first for the pending check and the
    // listeners.
    const std::u16string name = m_chatChannels[static_cast<size_t>(nIndex)].strName;
    m_chatChannels.erase(m_chatChannels.begin() + nIndex);
    // The current channel is kept as an index, so it has to follow the erase. With channel 3
    // current, removing channel 1 makes it 2, removing channel 3 leaves none, and removing channel
    // 5 changes nothing.
    if (m_nCurrentChatChannel == nIndex)
        m_nCurrentChatChannel = ZN_CHAT_CHANNEL_NONE;
    else if (m_nCurrentChatChannel > nIndex)
        --m_nCurrentChatChannel;
    // Without this, a channel listed later under the same name would become current through a join
    // that no longer holds.
    if (name == m_strPendingChatChannel)
        m_strPendingChatChannel.clear();
    // Listeners get the index the channel had before the erase, while the list itself is already
    // one shorter.
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatChannelRemoved(name, nIndex); });
    return 1;
}

// Restarts the user list for a channel just entered. Listeners hear of the join while the list is
// empty, then of the local user at index 0; everyone added by OnChatChannelUserAdded follows from
// index 1.
void CZNConnection::AddLocalChatUser()
{
    m_chatUsers.clear();
    Notify([](CZNConnectionEventsHandler& listener) { listener.OnChannelJoined(); });
    // The last field is 1 for the local user, where OnChatChannelUserAdded writes 0. If the
    // service also names the local user, that line is dropped there as a duplicate.
    m_chatUsers.push_back({GetLoginName(), GetOwnGuild(), 0, 1});
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatUsersChanged(m_chatUsers.back(), 0); });
}

int CZNConnection::OnChatChannelJoined(const std::u16string& channel, const std::u16string& password)
{
    // The join can come before or after the line that lists the channel. A listed channel becomes
    // current at once; otherwise the name waits until OnChatChannelAdded brings it, and the
    // password is not stored.
    const int nIndex = FindChatChannelByName(channel);
    if (nIndex >= 0) {
        m_chatChannels[static_cast<size_t>(nIndex)].strPassword = password;
        m_nCurrentChatChannel = nIndex;
        Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatChannelChanged(channel, nIndex); });
    } else {
        m_strPendingChatChannel = channel;
    }
    AddLocalChatUser();
    GetOnlineGameSide().BeginChatLogSession(Escape(channel));
    return 1;
}

int CZNConnection::OnGuildChannelJoined(const std::u16string& guild)
{
    // The guild channel is not looked up in m_chatChannels: a reserved value takes the place of an
    // index, so code that reads the current channel must test for it before indexing.
    m_nCurrentChatChannel = ZN_CHAT_CHANNEL_GUILD;
    const std::u16string name = guild;
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGuildChannelJoined(name); });
    AddLocalChatUser();
    return 1;
}

int CZNConnection::OnChatChannelUserAdded(const std::u16string& user, const std::u16string& guild, int32_t,
    const ZnIdentity& id)
{
    if (FindChatUserByName(user) >= 0)
        return 1;
    // The third field is 1 when the user's identity differs from the local data identity, and 0
    // when both match.
    m_chatUsers.push_back({user, guild, id != GetDataIdentity() ? 1 : 0, 0});
    const int nIndex = static_cast<int>(m_chatUsers.size()) - 1;
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatUsersChanged(m_chatUsers[static_cast<size_t>(nIndex)], nIndex); });
    return 1;
}

int CZNConnection::OnChatChannelUserRemoved(const std::u16string& user)
{
    const int nIndex = FindChatUserByName(user);
    if (nIndex < 0)
        return 1;
    const std::u16string name = m_chatUsers[static_cast<size_t>(nIndex)].strName;
    m_chatUsers.erase(m_chatUsers.begin() + nIndex);
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatUserRemoved(name, nIndex); });
    return 1;
}

int CZNConnection::OnGameAdded(const std::u16string& name, const std::u16string& password, const std::string& params1,
    const std::string& params2, uint32_t n5, uint32_t n6, uint32_t n7, const std::u16string& users)
{
    if (FindGameByName(name) >= 0)
        return 1;
    auto game = std::make_shared<CZNGameInfo>();
    game->strName = name;
    // The entry records only whether a password is set, not the password itself.
    game->bHasPassword = password.empty() ? 0 : 1;
    game->strParams1 = params1;
    game->strParams2 = params2;
    game->nValue1 = n5;
    game->nStatus = n6;
    game->nValue3 = n7;
    std::string usersText = ZNToAnsi(users);
    // rest is a view into usersText, so that string has to live until the loop ends. An empty
    // users text gives a game without users.
    std::string_view rest = usersText;
    CZNGameUserInfo user;
    while (NextGameUser(rest, user))
        game->users.push_back(user);
    m_games.push_back(game);
    const int nIndex = static_cast<int>(m_games.size()) - 1;
    // The local shared pointer keeps the game alive through the calls, even if a listener causes
    // the list to be cleared.
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameAdded(game->strName, nIndex); });
    return 1;
}

// An unknown game returns 0 here and in the other game handlers, whereas removing an unknown chat
// channel or chat user returns 1.
int CZNConnection::OnGameRemoved(const std::u16string& game)
{
    const int nIndex = FindGameByName(game);
    if (nIndex < 0)
        return 0;
    const std::u16string name = m_games[static_cast<size_t>(nIndex)]->strName;
    m_games.erase(m_games.begin() + nIndex);
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameRemoved(name, nIndex); });
    return 1;
}

int CZNConnection::OnGameStatus(const std::u16string& game, uint32_t nStatus)
{
    const int nIndex = FindGameByName(game);
    if (nIndex < 0)
        return 0;
    // The entry is changed in place before the listeners run, so they read the new status from the
    // list by index.
    CZNGameInfo& info = *m_games[static_cast<size_t>(nIndex)];
    info.nStatus = nStatus;
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameStatus(info.strName, nIndex); });
    return 1;
}

int CZNConnection::OnGameParams(const std::u16string& game, const std::string& params1, const std::string& params2)
{
    const int nIndex = FindGameByName(game);
    if (nIndex < 0)
        return 0;
    CZNGameInfo& info = *m_games[static_cast<size_t>(nIndex)];
    info.strParams1 = params1;
    info.strParams2 = params2;
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameParams(info.strName, nIndex); });
    return 1;
}

int CZNConnection::OnGameUserAdded(const std::u16string& game, const std::u16string& userText)
{
    const int nGame = FindGameByName(game);
    if (nGame < 0)
        return 0;
    // The text has the same four fields as one user in OnGameAdded. Only the first group is read;
    // anything after it is ignored.
    std::string usersText = ZNToAnsi(userText);
    std::string_view rest = usersText;
    CZNGameUserInfo user;
    // Refuses a text without a name and a name already in this game, so a name finds a single user
    // in each game extended here.
    if (!NextGameUser(rest, user) || FindGameUserByName(nGame, user.strName) >= 0)
        return 0;
    CZNGameInfo& info = *m_games[static_cast<size_t>(nGame)];
    info.users.push_back(user);
    const int nUser = static_cast<int>(info.users.size()) - 1;
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameUserAdded(info.strName, nGame, info.users.back(), nUser); });
    return 1;
}

int CZNConnection::OnGameUserRemoved(const std::u16string& game, const std::u16string& user)
{
    const int nGame = FindGameByName(game);
    // An unknown game gives nGame -1, which FindGameUserByName turns into -1 as well, so the one
    // test below covers both failures.
    const int nUser = FindGameUserByName(nGame, user);
    if (nUser < 0)
        return 0;
    CZNGameInfo& info = *m_games[static_cast<size_t>(nGame)];
    // Copied before the erase because the listeners get the name of a user who is no longer in the
    // list.
    const std::u16string name = info.users[static_cast<size_t>(nUser)].strName;
    info.users.erase(info.users.begin() + nUser);
    Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameUserRemoved(info.strName, nGame, name, nUser); });
    return 1;
}

// One user can appear in several lists at once, so each is searched on its own and reports its own
// change. The result is 1 even when the name is found nowhere.
int CZNConnection::OnUserGuild(const std::u16string& user, const std::u16string& guild)
{
    // For the local user this only notifies the listeners; the entries in the lists are still
    // updated by the steps below.
    if (user == GetLoginName()) {
        const std::u16string copy = guild;
        Notify([&](CZNConnectionEventsHandler& listener) { listener.OnMyGuildChanged(copy); });
    }
    if (int nIndex = FindGameChannelUserByName(user); nIndex >= 0) {
        m_gameChannelUsers[static_cast<size_t>(nIndex)].strGuild = guild;
        Notify([&](CZNConnectionEventsHandler& listener) { listener.OnGameChannelUserChanged(m_gameChannelUsers[static_cast<size_t>(nIndex)], nIndex); });
    }
    if (int nIndex = FindChatUserByName(user); nIndex >= 0) {
        m_chatUsers[static_cast<size_t>(nIndex)].strGuild = guild;
        Notify([&](CZNConnectionEventsHandler& listener) { listener.OnChatUserChanged(m_chatUsers[static_cast<size_t>(nIndex)], nIndex); });
    }
    // The search goes on after a hit, since the same name may be listed in more than one game.
    // Each game has its own user index.
    for (size_t nGame = 0; nGame < m_games.size(); ++nGame) {
        const int nUser = FindGameUserByName(static_cast<int>(nGame), user);
        if (nUser < 0)
            continue;
        CZNGameInfo& info = *m_games[nGame];
        info.users[static_cast<size_t>(nUser)].strGuild = guild;
        Notify([&](CZNConnectionEventsHandler& listener) {
            listener.OnGameUserChanged(info.strName, static_cast<int>(nGame), info.users[static_cast<size_t>(nUser)], nUser);
        });
    }
    return 1;
}
