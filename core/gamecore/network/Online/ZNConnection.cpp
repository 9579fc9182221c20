// The online connection's object, its listeners, the reconnect rule, and what it does with the state of
// the connection, the login, the player's data and the texts that arrive for the user.
#include "ZNConnection.h"

#include "OnlineConnection.h"
#include "OnlineText.h"
#include "ZNText.h"

#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Session/Session.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"

#include <algorithm>
#include <strings.h>

namespace {

// Error codes of the service's error lines and the text keys they show.
struct SZnErrorText {
    // Compared exactly, case included, with the first token of a message that has no sender.
    const char16_t* szCode;
    // Every key is formatted with one argument, the message's second token already escaped, so a
    // new row can't rely on a second one.
    const char* szKey;
};
// OnMessage searches this from the top and takes the first match. A code without a row is still
// shown, as the raw code followed by its argument.
constexpr SZnErrorText kErrorTexts[] = {
    {u"notSufficientPermissions", "translateZNError_sNotSufficientPermissions"},
    {u"notExist", "translateZNError_sNotExist"},
    {u"notAvailable", "translateZNError_sNotAvailable"},
    {u"notLoggedIn", "translateZNError_sNotLoggedIn"},
    {u"invalidChannelName", "translateZNError_InvalidChannelName_s"},
    {u"invalidGameName", "translateZNError_InvalidGameName_s"},
    {u"notSufficientPermissionsForChannel", "translateZNError_NotSufficientPermissionsForChannel_s"},
    {u"gameNotExist", "translateZNError_Game_sNotExist"},
    {u"notSufficientPermissionsForGame", "translateZNError_NotSufficientPermissionsForGame_s"},
    {u"badGameGUID", "translateZNError_BadGameGUID"},
    {u"gameAlreadyExist", "translateZNError_Game_sAlreadyExist"},
    {u"invalidPasswordChannel", "translateInvalidPasswordForChannel_s"},
    {u"channelAlreadyExist", "translateZNErrorChannelAlreadyExist_s"},
    {u"channelNotFound", "translateZNErrorChannelNotFound_s"},
    {u"guildAlreadyExist", "translateZNErrorGuildAlreadyExist_s"},
    {u"invalidGuildName", "translateZNErrorInvalidGuildName_s"},
    {u"guildNotFound", "translateZNErrorGuildNotFound_s"},
    {u"badGamePassword", "translateZNErrorInvalidPasswordForGame_s"},
    {u"cantJoinGameTryLater", "translateZNErrorCantJoinGameTryLater_s"},
    {u"cantJoinGame", "translateZNErrorCantJoinGame_s"},
    {u"cantJoinGuildGame", "translateZNErrorCantJoinGuildGame_s"},
};

} // namespace

CZNConnection::CZNConnection()
{
}

CZNConnection::~CZNConnection()
{
    // Listeners outlive nothing of ours: they forget this connection instead of leaving it later.
    for (CZNConnectionEventsHandler* pListener : m_listeners)
        pListener->m_pConnection = nullptr;
    ClearGameChannelUsers();
}

// ---- listeners ----

void CZNConnection::AddListener(CZNConnectionEventsHandler* pListener)
{
    // Duplicates aren't filtered: a pointer added twice is notified twice, and RemoveListener
    // takes out one entry per call.
    m_listeners.push_back(pListener);
}

void CZNConnection::RemoveListener(CZNConnectionEventsHandler* pListener)
{
    // A pointer that isn't registered is ignored. Erasing keeps the order of the others, which is
    // the order Notify calls them in.
    auto it = std::find(m_listeners.begin(), m_listeners.end(), pListener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

CZNConnectionEventsHandler::CZNConnectionEventsHandler(CZNConnection* pConnection) : m_pConnection(pConnection)
{
    // Null is a valid connection: the listener is then never registered here, and its destructor
    // has nothing to leave.
    if (m_pConnection)
        m_pConnection->AddListener(this);
}

// Binds to whichever connection is current at this moment; a listener isn't moved when the current
// connection changes later.
CZNConnectionEventsHandler::CZNConnectionEventsHandler() : CZNConnectionEventsHandler(GetOnlineConnection())
{
}

CZNConnectionEventsHandler::~CZNConnectionEventsHandler()
{
    if (m_pConnection)
        m_pConnection->RemoveListener(this);
}

// ---- state of the game ----

int CZNConnection::ShouldReconnect()
{
    const SSession& session = GetSession();
    // A running lobby game gives 1. A town (both flags set) and the menus (no game running) give
    // 0, so there a lost connection ends the session.
    return session.m_bGameRunning && !session.m_bChannelGame ? 1 : 0;
}

int CZNConnection::CheckReconnect()
{
    // The IsConnecting test keeps repeated calls from starting a second attempt while one is under
    // way.
    if (!ShouldReconnect() || IsSocketOpen() || IsConnecting())
        return 0;
    return Reconnect();
}

bool CZNConnection::InTown() const
{
    return GetSession().m_bGameRunning && GetSession().m_bChannelGame;
}

void CZNConnection::ShowChatLine(std::u16string_view text, bool bShowInGame)
{
    // Whispers pass true and so also appear during network games; chat, service, admin and info
    // lines pass false and appear only in a town.
    if (InTown() || (GetSession().m_bNetworkGame && bShowInGame))
        GetOnlineGameSide().ShowChatMessage(text);
}

void CZNConnection::EndOnlineSession(const char* szReasonKey)
{
    // The connection the game holds is closed through the global function. Any other one closes
    // itself and then runs the finishing step with the same arguments.
    if (GetOnlineConnection() == this) {
        CloseOnlineConnection(1, szReasonKey);
        return;
    }
    CloseConnection();
    FinishOnlineSession(1, szReasonKey);
}

void CZNConnection::ClearLobbyLists()
{
    ClearGameChannelUsers();
    m_gameChannels.clear();
    m_chatUsers.clear();
    m_games.clear();
    m_chatChannels.clear();
    // The current channel is an index into the chat channel list, so it has to be reset together
    // with that list. Servers, ignore lists and listeners are kept.
    m_nCurrentChatChannel = ZN_CHAT_CHANNEL_NONE;
    m_strPendingChatChannel.clear();
}

// ---- connection and login ----

int CZNConnection::OnLoginResult(int32_t nStatus, const char* szText)
{
    // Runs for success and failure alike, so entries from an earlier login never mix with the new
    // ones.
    ClearLobbyLists();
    // During a running game outside a town the reply stays silent: a failure only closes the
    // connection, and neither a screen nor a player data request follows.
    if (ShouldReconnect()) {
        if (nStatus != 0)
            CloseConnection();
        return 1;
    }
    if (nStatus == 0) {
        SendGetPlayerData(GetLoginName());
        return 1;
    }
    std::u16string message, argument;
    if (szText) {
        // The failure text holds a text key and then one argument. The message gets the argument
        // escaped, the login screen gets it raw. With a null text both stay empty and no box
        // appears.
        std::string_view rest = szText;
        std::string key = ZnNextToken(rest);
        argument = ZNToWide(ZnNextToken(rest));
        message = TranslateOnlineFormat(key.c_str(), {Escape(argument)});
    }
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_LOGIN, argument);
    // The first failed reply shows a box only if it carries an argument; later ones need none. A
    // stored profile login and a non-empty message are required in every case.
    if ((!m_bFirstLoginReply || !argument.empty()) && !GetOnlineGameSide().GetProfileLogin().empty() && !message.empty())
        GetOnlineGameSide().ShowMessageBox(message);
    m_bFirstLoginReply = false;
    return 1;
}

int CZNConnection::OnConnectFailed(int32_t)
{
    if (ShouldReconnect())
        CloseConnection();
    else
        EndOnlineSession("translateConnectionFailed");
    return 1;
}

int CZNConnection::OnServerError(int32_t, const char* szText)
{
    if (ShouldReconnect())
        CloseConnection();
    else
        EndOnlineSession(szText ? szText : "");
    return 1;
}

int CZNConnection::OnConnectionLost(int32_t)
{
    // Returns 0 when the game goes on without the service and 1 when the session was ended; the
    // two handlers above return 1 either way.
    if (ShouldReconnect()) {
        CloseConnection();
        return 0;
    }
    EndOnlineSession("translateConnectionLost");
    return 1;
}

// ---- texts for the user ----

int CZNConnection::OnMessage(const std::u16string& sender, const std::u16string& message)
{
    // A sender marks a user's chat line; an empty one marks a line of the service, read below as
    // an error code with an argument.
    if (!sender.empty()) {
        if (IsIgnored(sender))
            return 1;
        std::u16string line = TranslateOnlineFormat("translateZNUser_sSendMessage_s", {Escape(sender), Escape(message)});
        GetOnlineGameSide().AddChatLogLine(line);
        // The balloon is handed the raw name and text, unlike the log and chat line, which are
        // built from escaped ones.
        GetOnlineGameSide().ShowChatBalloon(sender, message);
        ShowChatLine(line, false);
        return 1;
    }
    std::string rest8 = ZNToAnsi(message);
    // A view into rest8 that each ZnNextToken call advances, so rest8 must stay alive and the code
    // must be read before the argument.
    std::string_view rest = rest8;
    std::u16string code = ZNToWide(ZnNextToken(rest));
    std::u16string argument = Escape(ZNToWide(ZnNextToken(rest)));
    // The lookup uses the unescaped code. For example, the tokens gameNotExist and Duel select
    // translateZNError_Game_sNotExist with Duel as its argument.
    auto found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
        [&code](const SZnErrorText& entry) { return code == entry.szCode; });
    std::u16string line = found != std::end(kErrorTexts) ? TranslateOnlineFormat(found->szKey, {argument})
                                                         : Escape(code) + u" " + argument;
    ShowChatLine(line, false);
    return 1;
}

int CZNConnection::OnWhisper(const std::u16string& user, const std::u16string& message, int32_t nDirection)
{
    std::u16string name = user;
    // Strips one leading mark before the ignore test, so "#Bob" is looked up and shown as "Bob";
    // with the mark left on, an ignored user would not be matched.
    if (!name.empty() && (name[0] == u'#' || name[0] == u'$' || name[0] == u'^'))
        name.erase(0, 1);
    if (IsIgnored(name))
        return 1;
    // Direction 1 is a whisper to the named user; every other value is treated as one from them.
    const char* szKey = nDirection == 1 ? "translateZNUser_sWhisperMessageTo_s" : "translateZNUser_sWhisperMessageFrom_s";
    std::u16string line = TranslateOnlineFormat(szKey, {Escape(name), Escape(message)});
    ShowChatLine(line, true);
    GetOnlineGameSide().AddChatLogLine(line);
    GetOnlineGameSide().ShowChatBalloon(name, message);
    return 1;
}

int CZNConnection::OnAdminMessage(const std::u16string& message)
{
    std::u16string line = TranslateOnlineFormat("translateZNAdmin_SendMessage_s", {Escape(message)});
    ShowChatLine(line, false);
    GetOnlineGameSide().AddChatLogLine(line);
    return 1;
}

int CZNConnection::OnInfo(const std::u16string& text)
{
    ShowChatLine(Escape(text), false);
    return 1;
}

int CZNConnection::OnPlayerData(const std::string& gameKey, const std::string& user, const uint8_t* pBlock, int nLength)
{
    // Data for another game or another user is refused with 0, leaving the stored characters and
    // the received flag untouched. Both comparisons disregard case.
    if (strcasecmp(gameKey.c_str(), kZnGameKey) != 0)
        return 0;
    if (strcasecmp(user.c_str(), ZNToAnsi(GetLoginName()).c_str()) != 0)
        return 0;
    GetOnlineGameSide().StoreOnlineCharacters(pBlock, nLength);
    m_bPlayerDataReceived = true;
    return 1;
}

int CZNConnection::OnWhoisResult(const SZNUserInfo* pInfo)
{
    if (!pInfo)
        return 0;
    GetOnlineGameSide().ShowUserInfo(*pInfo);
    return 1;
}

int CZNConnection::OnSyncStatsValues(const std::array<uint32_t, 7>&, uint32_t, uint32_t)
{
    return 1;
}

int CZNConnection::OnNickOk()
{
    // Without a requested nick there is nothing to store. Otherwise the new name replaces the
    // profile's login while its password is written back unchanged.
    if (m_strRequestedNick.empty())
        return 0;
    GetOnlineGameSide().StoreProfileLogin(ZNToWide(m_strRequestedNick), GetOnlineGameSide().GetProfilePassword());
    return 1;
}

int CZNConnection::OnTestCreateGuild(const std::u16string& result, const std::u16string& text)
{
    GetOnlineGameSide().ReportGuildCreation(result, text);
    return 1;
}

int CZNConnection::OnLadder()
{
    // The event carries no data; listeners fetch the table themselves through GetPlayersLadder.
    Notify([](CZNConnectionEventsHandler& listener) { listener.OnPlayersLadder(); });
    return 1;
}

int CZNConnection::OnGuildsLadder(int32_t nKind)
{
    Notify([nKind](CZNConnectionEventsHandler& listener) { listener.OnGuildsLadder(nKind); });
    return 1;
}

namespace {

template <class Ladder> const Ladder* CountNamed(const Ladder* pLadder, int& nCount)
{
    nCount = 0;
    // Counts up to the first entry without a name: names in entries 0 to 2 and none in 3 give 3,
    // even if a later entry has one. The bound is tested before the entry is read, so a full table
    // isn't overrun.
    while (pLadder && nCount < ZN_LADDER_ENTRIES && !(*pLadder)[static_cast<size_t>(nCount)].strName.empty())
        ++nCount;
    return pLadder;
}

} // namespace

const ZNPlayersLadder* CZNConnection::GetPlayersLadder(int& nCount) const
{
    // Calls the base class's overload without a count, visible here only through the using
    // declarations in the header.
    return CountNamed(GetPlayersLadder(), nCount);
}

const ZNGuildsLadder* CZNConnection::GetGuildsLadder(int nKind, int& nCount) const
{
    return CountNamed(GetGuildsLadder(nKind), nCount);
}

CStoreable* CZNConnection::GetGameChannelUserHero(int32_t nUserId) const
{
    const int nIndex = FindGameChannelUserById(nUserId);
    // Null covers both an unknown user and a listed one that has no hero yet.
    if (nIndex < 0 || !m_gameChannelUsers[static_cast<size_t>(nIndex)].hHero)
        return nullptr;
    return GetOnlineGameSide().GetRemoteHeroObject(m_gameChannelUsers[static_cast<size_t>(nIndex)].hHero);
}

bool CZNConnection::SetPlayerData(const uint8_t* pData, int nSize, int64_t nTotalValue, int32_t nBestValue)
{
    if (!pData || nSize < 0)
        return false;
    ZnBytes block(pData, pData + nSize);
    // The total is limited to 32 bits, so 5,000,000,000 is sent as 2,147,483,647 instead of being
    // cut to an unrelated number. A size of 0 is accepted and sends an empty block.
    return SendSetPlayerData(block, static_cast<int32_t>(std::clamp<int64_t>(nTotalValue, INT32_MIN, INT32_MAX)),
               nBestValue) != 0;
}

std::string CZNConnection::GetLocalHostAddress()
{
    return GetOnlineGameSide().GetLocalHostAddress();
}
