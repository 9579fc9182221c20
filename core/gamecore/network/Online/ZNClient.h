#pragma once
// The online client: the one connection to the online service. It looks the host up, connects, runs
// the handshake (client information, then the login), and then moves text lines and binary blocks
// between its stream (platform/net, TLS) and the reply parser and the senders. It never acts on its own:
// everything it learns goes out through its 39 notification operations, which the game's online
// connection implements (CZNConnection).
//
// Threads: all of it runs on the main thread. The stream's transport thread only posts events; they
// reach the client when the main loop pumps the net event queue. Every public operation holds the
// client's mutex, which its owner may take again, so a notification may call the senders.
//
// Closing from inside a notification (a refused login, a lost connection) is deferred to the main loop:
// the close is posted to the net event queue and runs after the event being handled has returned, never
// under the feet of the code that delivers it; meanwhile the client reads and sends nothing more. Closing empties the receive state (bytes, the pending block and the handshake state), so a later
// connection never parses what the earlier one left behind.
#include "platform/net/NetStream.h"
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnWire.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum EZNClientState {
    ZN_STATE_TEXT = 0,            // lines travel both ways (also a new client)
    ZN_STATE_SENDING_INFO = 1,    // set by Connect; the client information goes out once the connection stands
    ZN_STATE_READING_BLOCK = 2,   // a reply announced a binary block that is not complete yet
    ZN_STATE_AWAITING_INFO = 4,   // the client information is out
    ZN_STATE_SENDING_LOGIN = 5,   // the automatic login request is going out
    ZN_STATE_AWAITING_LOGIN = 7,  // the login request is out
};

// Error code of the notifications when the service broke the protocol (a refused length).
constexpr int ZN_ERROR_PROTOCOL = 100;

struct SZNLadderEntry {
    std::u16string strName;
    std::u16string strGuild;
    int32_t nGames = 0;
    int32_t nPoints = 0;
    int32_t nPosition = 0;
    std::u16string strLastPlayed;
};

struct SZNGuildLadderEntry {
    std::u16string strName;
    int32_t nPosition = 0;
    int32_t nPoints = 0;
    int32_t nGames = 0;
    int32_t nUsers = 0;
    int64_t nValue5 = 0;
    int32_t nAveragePoints = 0;
    int64_t nTotalInventoryValue = 0;
    int32_t nInventoryValue8 = 0;
};

struct SZNUserInfo {
    std::u16string strName;
    std::u16string strText2;
    int32_t bIsMe = 0;
    std::u16string strText3, strText4, strText5, strText6;
    uint8_t nNumber7 = 0;
    uint8_t nNumber8 = 0;
    std::u16string strText9;
    std::u16string strDate; // empty when the service gave none
    int32_t bStatistics = 0;
    std::array<uint32_t, 4> statistics{};
};

constexpr int ZN_LADDER_ENTRIES = 11;
constexpr int ZN_GUILD_LADDERS = 7;
using ZNPlayersLadder = std::array<SZNLadderEntry, ZN_LADDER_ENTRIES>;
using ZNGuildsLadder = std::array<SZNGuildLadderEntry, ZN_LADDER_ENTRIES>;

class CZNClient : private INetStreamEvents {
public:
    using StreamFactory = std::function<std::unique_ptr<INetStream>(INetStreamEvents*)>;
    using TickCountFn = uint32_t (*)();

    CZNClient();
    ~CZNClient() override;
    CZNClient(const CZNClient&) = delete;
    CZNClient& operator=(const CZNClient&) = delete;

    // ---- set-up and lifecycle ----
    // Keeps both identities and builds the client-information message (a second call replaces it).
    bool Initialize(const ZnIdentity& programIdentity, const ZnIdentity& dataIdentity, std::string_view languageVersion);
    // How the stream trusts the service's certificate.
    void SetTlsTrust(const SNetTlsTrust& trust) { m_tlsTrust = trust; }
    // Streams other than the TLS one (tests), and the clock of the intervals in milliseconds.
    void SetStreamFactory(StreamFactory fnFactory) { m_fnStreamFactory = std::move(fnFactory); }
    void SetTickCount(TickCountFn pfnTickCount) { m_pfnTickCount = pfnTickCount; }
    // 1 when the connection was started: keeps host, port (also as the reconnect port), name and password.
    int Connect(std::u16string_view host, uint16_t nPort, std::u16string_view login, std::u16string_view password);
    // Connect again with what was kept; 0 without a kept host.
    int Reconnect();
    // Closes the stream (deferred while an event of this client is being handled); 1.
    int CloseConnection();
    // Sends a login of mode 0 (existing account) or 1 (creates it) and waits for its reply.
    int Login(std::u16string_view login, std::u16string_view password);
    int CreateAccount(std::u16string_view login, std::u16string_view password, std::u16string_view text1,
        std::u16string_view text2, uint8_t nAge, uint8_t nGender, std::u16string_view text3);

    // ---- state ----
    bool IsSocketOpen() const { return m_stream && m_stream->IsOpen() && !m_bCloseRequested; }
    EZNClientState GetState() const { return m_eState; }
    // True while the connection is being made or the login is under way.
    bool IsConnecting() const;
    bool IsLoggedIn() const { return m_bLoggedIn; }
    // True while one of this client's events is being handled (its notifications run inside).
    bool IsDispatching() const { return m_nDispatchDepth > 0; }
    const std::u16string& GetLoginName() const { return m_strLogin; }
    const std::u16string& GetPassword() const { return m_strPassword; }
    const std::u16string& GetOwnGuild() const { return m_strOwnGuild; }
    const std::u16string& GetServerMessage() const { return m_strServerMessage; }
    const std::u16string& GetJoinedGameChannel() const { return m_strJoinedGameChannel; }
    const std::u16string& GetRequestedGame() const { return m_strRequestedGame; }
    const ZnIdentity& GetDataIdentity() const { return m_dataIdentity; }
    // SHA-256 fingerprint of the service's certificate once the connection stands.
    std::string GetPeerFingerprint() const { return m_stream ? m_stream->PeerFingerprint() : std::string(); }
    uint32_t GetPositionInterval() const { return m_nPositionInterval; }
    int32_t GetAccountValue() const { return m_nAccountValue; }
    const ZNPlayersLadder* GetPlayersLadder() const { return m_bPlayersLadderCached ? &m_playersLadder : nullptr; }
    const ZNGuildsLadder* GetGuildsLadder(int nKind) const;
    const SZNUserInfo& GetWhois() const { return m_whois; }

    // ---- text commands; each returns 0 when the stream is not open ----
    int SendLeaveGameChannel();
    int SendRequestJoinGameChannel(std::u16string_view channel);
    int SendJoinGameChannel(std::u16string_view channel, std::string_view positionText);
    int SendHeroPosition(std::string_view positionText);
    int SendJoinChatChannel(std::u16string_view channel, std::u16string_view password, int32_t nValue);
    int SendTestCreateGuild(std::u16string_view guild);
    int SendJoinGuild(std::u16string_view guild, int32_t nMode);
    int SendJoinGuildChannel(std::u16string_view guild);
    // The text is escaped by the protocol's own escaping, so "%" and the double quote both survive.
    int SendChatText(std::u16string_view text);
    // Answered from the table held when it is younger than two minutes.
    int SendLadderRequest();
    int SendGuildsLadderRequest(int nKind);
    int SendGetPlayerData(std::u16string_view player);
    int SendSetPlayerData(const ZnBytes& block, int32_t nTotalValue, int32_t nBestValue);
    int SendSetUserHeroData(const ZnBytes& block);
    int SendGameCommandToUser(std::u16string_view user, const ZnBytes& block);
    // Keeps the request for the second step; 0 outside text mode.
    int SendRequestCreateGame(std::u16string_view game, std::u16string_view password, std::string_view text1,
        std::string_view text2, std::string_view text3, int32_t n1, int32_t n2, int32_t n3, int32_t n4);
    int SendJoinGame(std::u16string_view game, std::u16string_view password);
    int SendLeaveGame();
    int SendStartingGame();
    int SendStartGame(int32_t nFirst, int32_t nHost, int32_t nDynamic);
    int SendStopGame();
    int SendSetGameParams(std::string_view first, std::string_view second);
    int SendNewGameHost(std::string_view hostAddress);
    int SendWhois(std::u16string_view user);
    int SendUpdate(std::u16string_view text1, std::u16string_view text2, int32_t nGender, int32_t nAge,
        std::u16string_view text3);
    int SendRawText(std::u16string_view line);
    // "/nop" when nothing was sent for ten seconds; called once per render step.
    int SendKeepAlive();
    int SendHeroValueGain(int32_t nAmount);
    int SendPlayerValueGain(int32_t nAmount);
    int SendSessionNotice();

protected:
    // ---- notifications (run with the mutex held, on the main thread) ----
    virtual int OnLoginResult(int32_t nStatus, const char* szText) = 0;
    virtual int OnConnectFailed(int32_t nError) = 0;
    virtual int OnServerError(int32_t nStatus, const char* szText) = 0;
    virtual int OnConnectionLost(int32_t nError) = 0;
    virtual int OnMessage(const std::u16string& sender, const std::u16string& message) = 0;
    virtual int OnWhisper(const std::u16string& user, const std::u16string& message, int32_t nDirection) = 0;
    virtual int OnAdminMessage(const std::u16string& message) = 0;
    virtual int OnInfo(const std::u16string& text) = 0;
    virtual int OnGameChannelAdded(const std::u16string& channel, int32_t n2, int32_t n3, int32_t n4, int32_t n5) = 0;
    virtual int OnChatChannelAdded(const std::u16string& channel, const std::u16string& text2, int32_t n3) = 0;
    virtual int OnGameAdded(const std::u16string& name, const std::u16string& password, const std::string& params1,
        const std::string& params2, uint32_t n5, uint32_t n6, uint32_t n7, const std::u16string& users) = 0;
    virtual int OnGameStatus(const std::u16string& game, uint32_t nStatus) = 0;
    virtual int OnGameParams(const std::u16string& game, const std::string& params1, const std::string& params2) = 0;
    virtual int OnGameRemoved(const std::u16string& game) = 0;
    virtual int OnGameUserAdded(const std::u16string& game, const std::u16string& user) = 0;
    virtual int OnGameUserRemoved(const std::u16string& game, const std::u16string& user) = 0;
    virtual int OnGameSessionParam(int32_t nValue) = 0;
    virtual int OnUserGuild(const std::u16string& user, const std::u16string& guild) = 0;
    virtual int OnGameChannelUserData(const std::u16string& user, const std::u16string& guild, int32_t n3, int32_t n4,
        int32_t n5, const ZnIdentity& id, const std::string& position, const uint8_t* pBlock, int nLength) = 0;
    virtual int OnGameChannelUserRemoved(const std::u16string& user) = 0;
    virtual int OnHeroPositions(const std::string& text) = 0;
    virtual int OnChatChannelUserAdded(const std::u16string& user, const std::u16string& guild, int32_t n3,
        const ZnIdentity& id) = 0;
    virtual int OnChatChannelUserRemoved(const std::u16string& user) = 0;
    virtual int OnChatChannelRemoved(const std::u16string& channel) = 0;
    virtual int OnChatChannelJoined(const std::u16string& channel, const std::u16string& password) = 0;
    virtual int OnRequestJoinGameChannel(const std::u16string& channel, uint32_t nGranted) = 0;
    virtual int OnGameChannelJoined(const std::u16string& channel) = 0;
    virtual int OnGuildChannelJoined(const std::u16string& guild) = 0;
    virtual int OnTestCreateGuild(const std::u16string& result, const std::u16string& text) = 0;
    virtual int OnLadder() = 0;
    virtual int OnGuildsLadder(int32_t nKind) = 0;
    virtual int OnPlayerData(const std::string& gameKey, const std::string& user, const uint8_t* pBlock, int nLength) = 0;
    virtual int OnGameCommand(const std::u16string& user, const uint8_t* pBlock, int nLength) = 0;
    virtual int OnCreateGame(const std::string& text1, const std::string& text2, const std::string& text3, int32_t n1,
        int32_t n2, int32_t n3, int32_t n4, int32_t* pPlayers) = 0;
    virtual int OnJoinGame(uint32_t nValue1, uint32_t nValue3, const std::string& text2) = 0;
    virtual int OnWhoisResult(const SZNUserInfo* pInfo) = 0;
    virtual int OnSyncStatsValues(const std::array<uint32_t, 7>& values, uint32_t nZero1, uint32_t nZero2) = 0;
    virtual int OnNickOk() = 0;
    virtual int ShouldReconnect() = 0;
    // This machine's address text as host of a session ("/creategame", "/newgamehost"); empty when unknown.
    virtual std::string GetLocalHostAddress() { return {}; }
    // Milliseconds of the client's clock.
    uint32_t Now() const { return m_pfnTickCount(); }

private:
    // Stream events (main thread, from the net event queue).
    void OnNetConnected(int nError) override;
    void OnNetReadable() override;
    void OnNetWritable() override;
    void OnNetClosed(int nError) override;
    void EndDispatch();
    // Posts the close to the main loop (a close from inside an event).
    void RequestClose();

    void CloseNow();
    void ResetReceiveState();
    // The service broke the protocol: reported, closed, and told as a lost connection.
    void RefuseStream(const char* szWhat);
    void ReadHandshake();
    void OnInfoAnswer(const ZnBytes& payload);
    void OnLoginReply(const ZnBytes& payload);
    void ReadLines();
    void SendLogin(uint32_t nMode, const SZnLoginRequest& request, EZNClientState eState);
    // A login the user typed (Login, CreateAccount): kept as the connection's name and password.
    int SendTypedLogin(std::u16string_view login, std::u16string_view password, uint32_t nMode, SZnLoginRequest request);
    int SendLine(const std::string& line);
    int SendBytes(const ZnBytes& bytes);

    // Reply parsing (ZNClientReplies.cpp).
    void ParseTextReply(std::string_view line);
    void ParseAddedLine(const std::string& keyword, std::string_view rest);
    void ParseRemovedLine(const std::string& keyword, std::string_view rest);
    void ParseCommandLine(const std::string& keyword, std::string_view rest);
    bool StartBlock(const char* szKeyword, std::vector<std::string> arguments, int64_t nLength);
    void DeliverBlock(const ZnBytes& block);
    void ParseLadder(std::string_view rest);
    int ParseGuildsLadder(std::string_view rest);
    void ParseWhois(std::string_view rest);
    void ParseCreateGame(std::string_view rest);
    void UpdateOwnGuild(const std::u16string& guild);

    mutable std::recursive_mutex m_mutex;
    StreamFactory m_fnStreamFactory;
    TickCountFn m_pfnTickCount;
    std::unique_ptr<INetStream> m_stream;
    uint64_t m_nCloseToken; // of the deferred close in the net event queue
    SNetTlsTrust m_tlsTrust;
    EZNClientState m_eState = ZN_STATE_TEXT;
    int m_nDispatchDepth = 0;
    bool m_bCloseRequested = false;
    bool m_bSilenced = false; // a refused login asked for no further events
    bool m_bLoggedIn = false;

    ZnBytes m_clientInfo;
    ZnIdentity m_programIdentity{};
    ZnIdentity m_dataIdentity{};
    std::u16string m_strHost;
    uint16_t m_nConnectPort = 0;
    uint16_t m_nReconnectPort = 0;
    std::u16string m_strLogin;
    std::u16string m_strPassword;

    // What the handshake brought.
    std::u16string m_strGreeting;
    std::u16string m_strServerMessage;
    std::u16string m_strOwnGuild;
    SZnLoginReply m_loginReply;
    uint32_t m_nPositionInterval;
    uint32_t m_nSeed = 0;
    int32_t m_nAccountValue = 0;

    CZnReceiveBuffer m_received;
    std::string m_strBlockKeyword;
    std::vector<std::string> m_blockArguments;
    size_t m_nBlockLength = 0;
    uint32_t m_nLastSend = 0;

    ZNPlayersLadder m_playersLadder;
    bool m_bPlayersLadderCached = false;
    uint32_t m_nPlayersLadderTime = 0;
    std::array<ZNGuildsLadder, ZN_GUILD_LADDERS> m_guildsLadders;
    std::array<bool, ZN_GUILD_LADDERS> m_guildsLadderCached{};
    std::array<uint32_t, ZN_GUILD_LADDERS> m_guildsLadderTime{};
    SZNUserInfo m_whois;
    std::u16string m_strJoinedGameChannel;

    // The create-game request kept for its second step.
    std::u16string m_strRequestedGame;
    std::u16string m_strCreatePassword;
    std::string m_strCreateText1, m_strCreateText2, m_strCreateText3;
    std::array<int32_t, 4> m_createValues{};
};
