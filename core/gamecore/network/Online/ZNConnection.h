#pragma once
// The game's online connection: the one implementation of the online client's notifications, and the
// lobby state the online screens show: the servers, game channels (towns) and chat channels, the users
// of the current channel, the lobby games with their users, the ignore list and the registered
// listeners. The game holds one connection through the global pointer of OnlineConnection.h; tests make
// as many as they need, each with its own stream, in one process.
//
// Every remote text the connection composes for the display (chat lines, whispers, names, guilds) is
// escaped for the rich-text interpreter first. Main thread only.
#include "OnlineGameSide.h"
#include "ZNClient.h"
#include "ZNConnectionEventsHandler.h"

#include "gamecore/Session/OnlineService.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct CZNHostInfo {
    std::u16string strName;
    std::u16string strAddress;
};

enum EChannelKind { CHANNEL_GAME = 0, CHANNEL_CHAT = 2 };

struct CChannelInfo {
    int32_t nKind = CHANNEL_GAME;
    std::u16string strName;
    std::u16string strPassword;
    int32_t bHasPassword = 0;
    std::array<int32_t, 4> values{};
};

struct CZNGameChannelUserInfo {
    std::u16string strName;
    std::u16string strGuild;
    int32_t nValue = 0;
    int32_t nUserId = 0;
    OnlineHeroHandle hHero = nullptr;
};

struct CZNChatUserInfo {
    std::u16string strName;
    std::u16string strGuild;
    int32_t bOtherData = 0; // the user's game data differs from ours
    int32_t bIsMe = 0;
};

struct CZNGameUserInfo {
    std::u16string strName;
    std::u16string strGuild;
    uint32_t nValue1 = 0;
    uint32_t nValue2 = 0;
};

struct CZNGameInfo {
    std::u16string strName;
    int32_t bHasPassword = 0;
    std::string strParams1;
    std::string strParams2;
    uint32_t nValue1 = 0;
    uint32_t nStatus = 0;
    uint32_t nValue3 = 0;
    std::vector<CZNGameUserInfo> users;
};

// Current chat channel when it is the guild channel (not in the list), and when there is none.
constexpr int ZN_CHAT_CHANNEL_NONE = -1;
constexpr int ZN_CHAT_CHANNEL_GUILD = -2;

// Whether a game channel belongs to a town: the part of its name before the first "#" is the town's
// name, without regard to case.
bool MatchGameChannelBaseName(std::u16string_view channel, std::u16string_view baseName);

class CZNConnection : public CZNClient, public IOnlineService {
public:
    CZNConnection();
    ~CZNConnection() override;

    // ---- listeners ----
    void AddListener(CZNConnectionEventsHandler* pListener);
    void RemoveListener(CZNConnectionEventsHandler* pListener);
    size_t GetListenerCount() const { return m_listeners.size(); }

    // ---- lists ----
    std::vector<CZNHostInfo>& GetServerList() { return m_servers; }
    const std::vector<CZNHostInfo>& GetServerList() const { return m_servers; }
    const std::vector<CChannelInfo>& GetGameChannels() const { return m_gameChannels; }
    const std::vector<CChannelInfo>& GetChatChannels() const { return m_chatChannels; }
    const std::vector<CZNChatUserInfo>& GetChatUsers() const { return m_chatUsers; }
    const std::vector<CZNGameChannelUserInfo>& GetGameChannelUsers() const { return m_gameChannelUsers; }
    const std::vector<std::shared_ptr<CZNGameInfo>>& GetGames() const { return m_games; }
    int GetCurrentChatChannel() const { return m_nCurrentChatChannel; }
    const std::u16string& GetPendingChatChannel() const { return m_strPendingChatChannel; }
    bool HasPlayerData() const { return m_bPlayerDataReceived; }
    const std::u16string& GetGameChannelName() const { return m_strGameChannelName; }

    int FindGameChannelByName(std::u16string_view name) const;
    int FindChatChannelByName(std::u16string_view name) const;
    int FindChatUserByName(std::u16string_view name) const;
    int FindGameByName(std::u16string_view name) const;
    int FindGameUserByName(int nGame, std::u16string_view name) const;
    int FindGameChannelUserById(int32_t nUserId) const;
    int FindGameChannelUserByName(std::u16string_view name) const;

    using CZNClient::GetGuildsLadder;
    using CZNClient::GetPlayersLadder;

    // ---- the reconnect rule: a running game that is not a town keeps going without the service ----
    int ShouldReconnect() override;
    // Reconnects when the rule keeps the connection and it is neither open nor being made; else 0.
    int CheckReconnect();

    // ---- chat input and the operations for the dialogs ----
    void ProcessChatInput(std::u16string_view text);
    bool IsIgnored(std::u16string_view name) const;
    int JoinChatChannel(int nIndex);
    int JoinChatChannelByName(std::u16string_view name, std::u16string_view password);
    int ChatChannelNeedsPassword(int nIndex) const;
    int JoinUserGuildChannel(int32_t nUserId);
    std::set<int32_t>& GetGuildInvitationIgnores() { return m_guildInvitationIgnores; }
    std::set<int32_t>& GetTradeInvitationIgnores() { return m_tradeInvitationIgnores; }
    const std::string& GetRequestedNick() const { return m_strRequestedNick; }
    // The ladders for their dialogs: the table held, and how many leading entries have a name (at most
    // 11); null and 0 when none is held.
    const ZNPlayersLadder* GetPlayersLadder(int& nCount) const;
    const ZNGuildsLadder* GetGuildsLadder(int nKind, int& nCount) const;
    // The name of a town user for display (escaped), with its guild when asked; false when unknown.
    bool GetGameChannelUserName(int32_t nUserId, std::u16string& name, bool bWithGuild) const override;

    // ---- towns ----
    // The game channels of a town (the part of their name before the first "#", without case), in
    // list order.
    std::vector<int> GetGameChannelLevels(std::u16string_view baseName) const;
    // A game channel's level text for display (after the first "#", translated when it is a text key,
    // else escaped) and its four values; false for an index outside the list.
    bool GetGameChannelLevelInfo(int nIndex, std::u16string& levelText, std::array<int32_t, 4>& values) const;
    int RequestJoinGameChannel(std::string_view level, int bJoinPending, std::u16string_view channel, std::string_view start);
    int CancelJoinGameChannel();
    int LeaveGameChannel(std::u16string_view parameter);
    int UploadHeroData();
    // The hero changed while in a town: uploaded again at the next tick the upload interval allows.
    void MarkHeroChanged() override;
    // End of every game tick: welcome text, position report, pending hero upload.
    void Tick(uint32_t nGameTick);
    int SendCommandToUser(const ZnBytes& command, int32_t nUserId);
    void ClearGameChannelUsers();

    // ---- lobby games ----
    int RequestCreateGame(std::u16string_view name, std::u16string_view password, std::string_view level,
        std::string_view description, std::string_view titleKey, int32_t nDynamic, int32_t nMinPlayers,
        int32_t nPointsFlag, int32_t nGuildGame);
    int JoinGame(std::u16string_view name, std::u16string_view password);
    void StartGame(int32_t nFirst, int32_t nHost, int32_t nDynamic);
    int SendSessionNoticeIfOpen();
    // The host's countdown to the start began; this peer took over as the running game's host.
    int AnnounceGameStarting();
    int AnnounceNewGameHost();
    int LeaveGame();
    // At the end of every game: back to the town it came from, or to the town selection.
    int ReturnToLobby();

    // ---- the session's online seam ----
    bool IsConnected() const override { return IsSocketOpen() && IsLoggedIn(); }
    bool SetPlayerData(const uint8_t* pData, int nSize, int64_t nTotalValue, int32_t nBestValue) override;
    CStoreable* GetGameChannelUserHero(int32_t nUserId) const override;
    bool IsInGameChannel() const override { return InTown(); }
    bool SendUserCommand(int32_t nUserId, const ZnBytes& command) override
    {
        return SendCommandToUser(command, nUserId) != 0;
    }
    bool IgnoresInvitationsFrom(int nKind, int32_t nUserId) const override
    {
        return (nKind == 0 ? m_guildInvitationIgnores : m_tradeInvitationIgnores).count(nUserId) != 0;
    }
    void ReportHeroValueGain(int32_t nAmount) override;
    void ReportPlayerValueGain(int32_t nAmount) override;


protected:
    int OnLoginResult(int32_t nStatus, const char* szText) override;
    int OnConnectFailed(int32_t nError) override;
    int OnServerError(int32_t nStatus, const char* szText) override;
    int OnConnectionLost(int32_t nError) override;
    int OnMessage(const std::u16string& sender, const std::u16string& message) override;
    int OnWhisper(const std::u16string& user, const std::u16string& message, int32_t nDirection) override;
    int OnAdminMessage(const std::u16string& message) override;
    int OnInfo(const std::u16string& text) override;
    int OnGameChannelAdded(const std::u16string& channel, int32_t n2, int32_t n3, int32_t n4, int32_t n5) override;
    int OnChatChannelAdded(const std::u16string& channel, const std::u16string& text2, int32_t n3) override;
    int OnGameAdded(const std::u16string& name, const std::u16string& password, const std::string& params1,
        const std::string& params2, uint32_t n5, uint32_t n6, uint32_t n7, const std::u16string& users) override;
    int OnGameStatus(const std::u16string& game, uint32_t nStatus) override;
    int OnGameParams(const std::u16string& game, const std::string& params1, const std::string& params2) override;
    int OnGameRemoved(const std::u16string& game) override;
    int OnGameUserAdded(const std::u16string& game, const std::u16string& user) override;
    int OnGameUserRemoved(const std::u16string& game, const std::u16string& user) override;
    int OnGameSessionParam(int32_t nValue) override;
    int OnUserGuild(const std::u16string& user, const std::u16string& guild) override;
    int OnGameChannelUserData(const std::u16string& user, const std::u16string& guild, int32_t n3, int32_t n4,
        int32_t n5, const ZnIdentity& id, const std::string& position, const uint8_t* pBlock, int nLength) override;
    int OnGameChannelUserRemoved(const std::u16string& user) override;
    int OnHeroPositions(const std::string& text) override;
    int OnChatChannelUserAdded(const std::u16string& user, const std::u16string& guild, int32_t n3,
        const ZnIdentity& id) override;
    int OnChatChannelUserRemoved(const std::u16string& user) override;
    int OnChatChannelRemoved(const std::u16string& channel) override;
    int OnChatChannelJoined(const std::u16string& channel, const std::u16string& password) override;
    int OnRequestJoinGameChannel(const std::u16string& channel, uint32_t nGranted) override;
    int OnGameChannelJoined(const std::u16string& channel) override;
    int OnGuildChannelJoined(const std::u16string& guild) override;
    int OnTestCreateGuild(const std::u16string& result, const std::u16string& text) override;
    int OnLadder() override;
    int OnGuildsLadder(int32_t nKind) override;
    int OnPlayerData(const std::string& gameKey, const std::string& user, const uint8_t* pBlock, int nLength) override;
    int OnGameCommand(const std::u16string& user, const uint8_t* pBlock, int nLength) override;
    int OnCreateGame(const std::string& text1, const std::string& text2, const std::string& text3, int32_t n1,
        int32_t n2, int32_t n3, int32_t n4, int32_t* pPlayers) override;
    int OnJoinGame(uint32_t nValue1, uint32_t nValue3, const std::string& text2) override;
    int OnWhoisResult(const SZNUserInfo* pInfo) override;
    int OnSyncStatsValues(const std::array<uint32_t, 7>& values, uint32_t nZero1, uint32_t nZero2) override;
    int OnNickOk() override;
    std::string GetLocalHostAddress() override;

private:
    // Calls fnEvent on every listener in registration order (the count is read anew each time).
    template <class Fn> void Notify(Fn fnEvent)
    {
        for (size_t i = 0; i < m_listeners.size(); ++i)
            fnEvent(*m_listeners[i]);
    }
    // Shows a chat line: always in a town, during a network game only when bShowInGame.
    void ShowChatLine(std::u16string_view text, bool bShowInGame);
    // Ends the online session (the global one) or, for a connection the game does not hold, closes it.
    void EndOnlineSession(const char* szReasonKey);
    void ClearLobbyLists();
    void AddLocalChatUser();
    std::u16string Escape(std::u16string_view text) { return GetOnlineGameSide().EscapeRichText(text); }
    void ReportHeroPosition(uint32_t nGameTick);
    void CheckPendingHeroUpload(uint32_t nGameTick);
    void UpdateWelcomeText();
    std::string FormatHeroPosition();
    bool InTown() const;

    std::vector<CZNHostInfo> m_servers;
    bool m_bPlayerDataReceived = false;
    std::vector<CChannelInfo> m_gameChannels;
    int m_bJoinPending = 0;
    std::u16string m_strGameChannelName;
    std::string m_strGameChannelLevel;
    std::string m_strGameChannelStart;
    std::vector<CZNGameChannelUserInfo> m_gameChannelUsers;
    std::vector<CChannelInfo> m_chatChannels;
    int m_nCurrentChatChannel = ZN_CHAT_CHANNEL_NONE;
    std::u16string m_strPendingChatChannel;
    std::map<std::u16string, int> m_ignored; // keys folded to lower case: names compare without case
    std::vector<CZNChatUserInfo> m_chatUsers;
    std::vector<std::shared_ptr<CZNGameInfo>> m_games;
    std::set<int32_t> m_guildInvitationIgnores;
    std::set<int32_t> m_tradeInvitationIgnores;
    bool m_bFirstLoginReply = true;
    std::string m_strRequestedNick;
    ZnBytes m_lastHeroData;
    uint32_t m_nLastHeroUploadTick = 0;
    // The game tick of the last Tick: uploads are stamped on the clock the upload interval is read on.
    uint32_t m_nTick = 0;
    bool m_bHeroUploadPending = false;
    std::array<int32_t, 3> m_lastReportedPosition{};
    uint32_t m_nLastReportTick = 0;
    std::vector<std::pair<std::u16string, uint32_t>> m_welcomeParts; // text, end time in ms
    uint32_t m_nWelcomeStart = 0;
    int m_nWelcomePart = -1;
    std::vector<CZNConnectionEventsHandler*> m_listeners;
};
