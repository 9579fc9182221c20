// Lobby games: the service brokers them, a network session plays them. The connection asks the service
// to create or join a game, hosts or joins the session when it agrees, tells the service when the game
// starts and ends, and brings the player back to the town the game was started from.
#include "ZNConnection.h"

#include "OnlineConnection.h"
#include "ZNText.h"

#include "gamecore/Session/Session.h"

int CZNConnection::RequestCreateGame(std::u16string_view name, std::u16string_view password, std::string_view level,
    std::string_view description, std::string_view titleKey, int32_t nDynamic, int32_t nMinPlayers,
    int32_t nPointsFlag, int32_t nGuildGame)
{
    if (!IsSocketOpen())
        return 0;
    return SendRequestCreateGame(GetOnlineGameSide().StripTextTags(name), password, level, description, titleKey, nDynamic, nMinPlayers,
        nPointsFlag, nGuildGame);
}

int CZNConnection::JoinGame(std::u16string_view name, std::u16string_view password)
{
    if (!IsSocketOpen())
        return 0;
    return SendJoinGame(name, password);
}

int CZNConnection::OnCreateGame(const std::string& level, const std::string& description, const std::string& titleKey,
    int32_t nDynamic, int32_t nMinPlayers, int32_t nPointsFlag, int32_t nGuildGame, int32_t* pPlayers)
{
    const int nResult =
        GetOnlineGameSide().HostSession(level, description, titleKey, nDynamic, nMinPlayers, nPointsFlag, nGuildGame);
    if (pPlayers)
        *pPlayers = 8;
    return nResult;
}

int CZNConnection::OnJoinGame(uint32_t nHostAddress, uint32_t nRunning, const std::string& hostUrl)
{
    return GetOnlineGameSide().JoinSession(nHostAddress, hostUrl, static_cast<int32_t>(nRunning));
}

int CZNConnection::OnGameSessionParam(int32_t nValue)
{
    GetOnlineGameSide().SendLobbyPlayerValue(nValue);
    return 1;
}

void CZNConnection::StartGame(int32_t nFirst, int32_t nHost, int32_t nDynamic)
{
    if (nFirst == 0) {
        m_chatUsers.clear();
        ClearGameChannelUsers();
        m_chatChannels.clear();
        m_games.clear();
        m_nCurrentChatChannel = ZN_CHAT_CHANNEL_NONE;
        m_strPendingChatChannel.clear();
    }
    SendStartGame(nFirst, nHost, nDynamic);
}

int CZNConnection::SendSessionNoticeIfOpen()
{
    return IsSocketOpen() ? SendSessionNotice() : 0;
}

int CZNConnection::AnnounceGameStarting()
{
    return IsSocketOpen() ? SendStartingGame() : 0;
}

int CZNConnection::AnnounceNewGameHost()
{
    return IsSocketOpen() ? SendNewGameHost(GetOnlineGameSide().GetLocalHostAddress()) : 0;
}

// Gains count while the player plays with the service: in a town or in one of its games. A loss is the
// game's own affair: the service ranks by gains alone.
void CZNConnection::ReportHeroValueGain(int32_t nAmount)
{
    if (nAmount > 0 && IsConnected())
        SendHeroValueGain(nAmount);
}

void CZNConnection::ReportPlayerValueGain(int32_t nAmount)
{
    if (nAmount > 0 && IsConnected())
        SendPlayerValueGain(nAmount);
}

int CZNConnection::LeaveGame()
{
    if (!IsSocketOpen())
        return 0;
    if (ShouldReconnect())
        return 1;
    return SendLeaveGame();
}

int CZNConnection::ReturnToLobby()
{
    IOnlineGameSide& side = GetOnlineGameSide();
    if (!IsSocketOpen()) {
        side.PlayMainMenuScene();
        EndOnlineSession(nullptr);
        return 0;
    }
    SendStopGame();
    if (!m_strGameChannelName.empty()) {
        const std::u16string channel = m_strGameChannelName;
        const std::string level = m_strGameChannelLevel, start = m_strGameChannelStart;
        return RequestJoinGameChannel(level, 1, channel, start);
    }
    side.PlayMainMenuScene();
    LeaveGameChannel({});
    return 0;
}
