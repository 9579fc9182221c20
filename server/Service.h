#pragma once
// The online service itself, free of sockets: it takes the bytes each connection received and answers
// through a sink. It runs the handshake (client information, login or account creation), then reads text
// commands and their blocks, and keeps the lobby: who is logged in, chat channels, guild channels, towns
// with the users' heroes, and the games being brokered. It trusts no client: names, lengths, blocks and
// numbers are checked, value gains are revealed and bounded here, and whatever is relayed carries the
// sender the service knows, not one the client wrote.
// One thread (the event loop) calls every operation.
#include "server/PasswordHash.h"
#include "server/Storage/ServerStorage.h"
#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnTextLine.h"
#include "zarnonet/ZnWire.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Where the service's answers go: the event loop's connections.
class IServiceSink {
public:
    virtual ~IServiceSink() = default;
    virtual void Send(int64_t nSession, const ZnBytes& bytes) = 0;
    // Closes the connection once what was sent before has gone out.
    virtual void Close(int64_t nSession) = 0;
};

// Runs slow work (password hashing) away from the event loop. done is called later on the loop's thread
// with the job's result; never from inside Submit. False, with done never called, when too much work
// waits already.
class IServiceWork {
public:
    virtual ~IServiceWork() = default;
    virtual bool Submit(std::function<bool()> job, std::function<void(bool)> done) = 0;
};

// A town: a game channel's name ("base#level text") and the four numbers the town selection shows. The
// first is announced as the number of users in the town when the list is sent, so the selection reads
// "(users/places)" with the demo's texts; the stored first value is only its placeholder.
struct STownSetting {
    std::string strName;
    int32_t values[4] = {0, 0, 0, 0};
};

struct SServiceSettings {
    std::string strWelcome = "Welcome to Quellmoor online.";
    SPasswordCost passwordCost;
    std::vector<std::string> chatChannels = {"Main"};
    std::vector<STownSetting> towns = {{"Quellmoor#translateTownQuellmoor", {0, 8, 0, 0}}};
    // The largest value one hidden gain may carry; larger claims are refused.
    uint32_t nMaxValueGain = 100000;
    uint32_t nPositionInterval = 1000;
    // Gold the game takes from the hero when it creates a guild.
    int32_t nGuildCost = 1000;
    // The key under which the game reads and writes its player data ("/getplayerdata", "/setplayerdata");
    // a request under another key is refused.
    std::string strGameKey = kZnGameKey;
    // Accepted program identities (hex texts of 16 bytes); empty accepts every program.
    std::vector<std::string> acceptedPrograms;

    // What one client or one address may ask. Wrong passwords one connection may try before it is
    // closed; failed logins of one address before each further try must wait a delay that doubles
    // (up to five minutes); failed logins after which the address is refused for an hour; accounts one
    // address may create in an hour.
    uint32_t nLoginAttempts = 5;
    uint32_t nAddressFailures = 5;
    uint32_t nAddressLockout = 50;
    uint32_t nAddressCreations = 5;
    // Wrong passwords of games and chat channels one account may try in an hour; beyond, every try is
    // refused as wrong, the right password too.
    uint32_t nChannelPasswordAttempts = 10;
    // Bytes a connection may send while its password is being checked; more closes it.
    size_t nCheckingBytes = 64 * 1024;
    // Value gains one account may report in a minute, their sum over one game (or one stay in the
    // lobby) and over an hour; reports beyond are refused.
    uint32_t nGainsPerMinute = 60;
    uint32_t nGainPerGame = 1000000;
    uint32_t nGainPerHour = 3000000;
};

class CService {
public:
    CService(IServerStorage& storage, IServiceSink& sink, IServiceWork& work, SServiceSettings settings);

    // nPeerAddress: the connection's IPv4 address as the socket layer stores it (network byte order).
    void OnConnected(int64_t nSession, uint32_t nPeerAddress);
    void OnReceived(int64_t nSession, const uint8_t* pData, size_t nSize);
    void OnDisconnected(int64_t nSession);
    size_t LoggedInCount() const { return m_loggedIn.size(); }
    // Connections with requests received but not yet served (each turn serves a few of each); the event
    // loop reads no more from those until they are served, and serves them a turn each round.
    bool HasBacklog() const { return !m_backlog.empty(); }
    bool HasBacklog(int64_t nSession) const { return m_backlog.count(nSession) != 0; }
    void ServeBacklog();
    // How long one password check takes at the service's cost, as measured when the service started.
    std::chrono::steady_clock::duration PasswordWorkTime() const { return m_passwordWorkTime; }

private:
    // Checking: a login waits for its password check (or for room among its address's tries); what
    // arrives meanwhile waits in the buffer.
    enum class EStage { ClientInfo, Login, Checking, Text, Block, Closed };
    enum class ERoom { None, Chat, Guild, Town };

    struct SSession {
        int64_t nId = 0;
        uint32_t nPeerAddress = 0;
        EStage stage = EStage::ClientInfo;
        CZnReceiveBuffer received;
        // The command whose block is being read, its arguments and the block's length.
        std::string strBlockKeyword;
        std::vector<std::string> blockArgs;
        size_t nBlockLength = 0;
        SStoredAccount account;
        ZnIdentity dataIdentity{};
        uint32_t nSeed = 0;
        // Where the user's chat lines go: a chat channel, a guild's channel or the town's own chat.
        ERoom room = ERoom::None;
        std::string strRoom;
        // The town the user's hero is in (empty: none), whatever channel the user chats in meanwhile.
        std::string strTown;
        std::string strRequestedTown;
        ZnBytes heroData;
        uint32_t nX = 0;
        uint32_t nY = 0;
        std::string strRequestedGame;
        // The guild name the last creation test confirmed; only that name can be created.
        std::string strConfirmedGuild;
        // Guilds whose members invited this user (lower-case names): only these may be joined.
        std::vector<std::string> guildInvitations;
        uint32_t nFailedLogins = 0;
        // A login request read while the address's tries under way left no room; empty: none.
        ZnBytes waitingLogin;
    };

    // The value gains of one account, kept across its connections (a new login starts no new count):
    // the times of the last minute's, the amounts of the last hour's, and the sum of those of the game
    // it is in (0: the lobby) while it stays there.
    struct SGainRecord {
        std::deque<std::chrono::steady_clock::time_point> minute;
        std::deque<std::pair<std::chrono::steady_clock::time_point, uint32_t>> hour;
        uint64_t nHourSum = 0;
        uint64_t nGame = 0;
        uint64_t nGameSum = 0;
    };

    // Failed logins and account creations of one peer address.
    struct SAddressRecord {
        uint32_t nFailures = 0;
        std::chrono::steady_clock::time_point lastFailure;
        std::chrono::steady_clock::time_point nextTry;
        std::deque<std::chrono::steady_clock::time_point> creations;
        // Logins and creations taken whose password work is not done yet, and the creations among them.
        uint32_t nChecking = 0;
        uint32_t nCreating = 0;
    };

    struct SChatChannel {
        std::string strName;
        std::string strPassword;
        bool bPermanent = false;
    };

    // Members are account ids, so a member whose connection dropped during the game can come back.
    struct SGame {
        // As the host created it; the host address and the parameters change with the host.
        SZnCreateGame setup;
        std::string strGuild;
        int64_t nHost = 0;
        uint32_t nHostPeer = 0;
        uint32_t nStatus = 0;
        std::vector<int64_t> members;
        // Never 0 and never used twice: the game a gain was reported in.
        uint64_t nSerial = 0;
    };

    using Handler = void (CService::*)(SSession&, std::string_view rest);
    using BlockHandler = void (CService::*)(SSession&, const std::vector<std::string>& args, const ZnBytes& block);

    // Stream and handshake.
    void Pump(SSession& session);
    void HandleClientInfo(SSession& session, const ZnBytes& payload);
    void HandleLogin(SSession& session, const ZnBytes& payload);
    void CheckPassword(SSession& session, const SZnLoginRequest& request, SStoredAccount account);
    void OnPasswordChecked(SSession& session, const SZnLoginRequest& request, SStoredAccount account, bool bOk);
    void RefuseLogin(SSession& session, uint32_t nStatus, const char* szKey, const std::string& strName);
    // Whether the address may try a login (a creation, when bCreate) now, must wait for the answers of
    // its tries under way, or is refused.
    enum class ETry { Take, Wait, Refuse };
    ETry AddressTry(uint32_t nAddress, bool bCreate);
    // The logins of the address that wait for its tries under way are read again.
    void ResumeWaitingLogins(uint32_t nAddress);
    // Whether the password given for a game or chat channel is taken: it must be the right one, and the
    // account must not have guessed wrong too often; a wrong one is counted.
    bool ChannelPasswordTaken(const SSession& session, const std::string& strRight, const std::string& strGiven);
    // A wrong password: counted for the connection (which is closed past its limit) and the address.
    void CountFailedLogin(SSession& session);
    void CountAddressFailure(uint32_t nAddress);
    void CountConnectionFailure(SSession& session);
    bool StartPasswordWork(SSession& session, std::function<bool()> job, std::function<void(SSession&, bool)> done,
        std::function<void(bool)> settle = {});
    void CompleteLogin(SSession& session, const SStoredAccount& account);
    void HandleLine(SSession& session, std::string_view line);
    bool StartBlock(SSession& session, const SZnLineParts& parts);
    void FinishBlock(SSession& session, const ZnBytes& block);
    void Refuse(SSession& session);
    void Leave(SSession& session);

    // Sending.
    void Send(const SSession& session, const CZnLine& line, const ZnBytes* pBlock = nullptr);
    void SendError(const SSession& session, const char* szCode, std::string_view argument);
    void SendToRoom(ERoom room, const std::string& strRoom, const CZnLine& line, int64_t nExcept = 0,
        const ZnBytes* pBlock = nullptr);
    void SendToAll(const CZnLine& line);
    void SendLobbyLists(const SSession& session);
    // The towns as game-channel lines (after the login and after every leave).
    void SendTowns(const SSession& session);
    int64_t TownUserCount(const std::string& strTown) const;
    SSession* FindUser(std::string_view name);
    SSession* FindUserById(int64_t nAccountId);

    // Chat, guild channels and whispers (ServiceChat.cpp).
    void OnJoinChatChannel(SSession& session, std::string_view rest);
    void OnSend(SSession& session, std::string_view rest);
    void OnWhisper(SSession& session, std::string_view rest);
    void EnterRoom(SSession& session, ERoom room, const std::string& strRoom);
    void LeaveRoom(SSession& session);
    // The hero leaves its town: the town's users are told, and its chat is left too.
    void LeaveTown(SSession& session);
    // To every user whose hero is in the town, but the one excepted.
    void SendToTown(const std::string& strTown, const CZnLine& line, int64_t nExcept = 0, const ZnBytes* pBlock = nullptr);
    void SendChatUsers(const SSession& session);
    CZnLine ChatUserLine(const SSession& member) const;
    CZnLine ChatChannelLine(const SChatChannel& channel) const;

    // Accounts, guilds, ladders (ServiceAccounts.cpp).
    void OnKeepAlive(SSession& session, std::string_view rest);
    void OnGetPlayerData(SSession& session, std::string_view rest);
    void OnSetPlayerData(SSession& session, const std::vector<std::string>& args, const ZnBytes& block);
    void OnWhois(SSession& session, std::string_view rest);
    void OnUpdate(SSession& session, std::string_view rest);
    void OnNick(SSession& session, std::string_view rest);
    void OnLadder(SSession& session, std::string_view rest);
    void OnGuildsLadder(SSession& session, std::string_view rest);
    void OnTestCreateGuild(SSession& session, std::string_view rest);
    void OnJoinGuild(SSession& session, std::string_view rest);
    void OnHeroValueGain(SSession& session, std::string_view rest);
    void OnPlayerValueGain(SSession& session, std::string_view rest);
    bool RevealGain(SSession& session, std::string_view rest, uint32_t& nAmount);
    bool GainAllowed(const SSession& session, uint32_t nAmount);
    int64_t GuildPoints(const std::string& strGuild) const;
    void EnterGuildChannel(SSession& session, const std::string& strGuild);
    void ChangeGuild(SSession& session, const std::string& strGuild);

    // Towns (ServiceTowns.cpp).
    void OnRequestJoinGameChannel(SSession& session, std::string_view rest);
    void OnJoinGameChannel(SSession& session, std::string_view rest);
    void OnLeaveGameChannel(SSession& session, std::string_view rest);
    void OnHeroPosition(SSession& session, std::string_view rest);
    void OnSetUserHeroData(SSession& session, const std::vector<std::string>& args, const ZnBytes& block);
    void OnGameCommandToUser(SSession& session, const std::vector<std::string>& args, const ZnBytes& block);
    const STownSetting* FindTown(std::string_view name) const;
    void SendTownUser(const SSession& to, const SSession& member);
    void BroadcastTownUser(const SSession& member);

    // Games (ServiceGames.cpp).
    void OnRequestCreateGame(SSession& session, std::string_view rest);
    void OnCreateGame(SSession& session, std::string_view rest);
    void OnJoinGame(SSession& session, std::string_view rest);
    void OnLeaveGame(SSession& session, std::string_view rest);
    void OnStartingGame(SSession& session, std::string_view rest);
    void OnStartGame(SSession& session, std::string_view rest);
    void OnStopGame(SSession& session, std::string_view rest);
    void OnSetGameParams(SSession& session, std::string_view rest);
    void OnNewGameHost(SSession& session, std::string_view rest);
    void OnSessionNotice(SSession& session, std::string_view rest);
    SGame* FindGame(std::string_view name);
    SGame* GameOf(int64_t nAccountId);
    // Whether a member other than nExcept is logged in and not only kept for a reconnect.
    bool HasConnectedMember(const SGame& game, int64_t nExcept) const;
    void LeaveGame(int64_t nAccountId, bool bCountGame);
    void SetGameStatus(SGame& game, uint32_t nStatus);
    CZnLine GameLine(const SGame& game) const;
    std::string GameUserText(int64_t nAccountId) const;

    static std::string Key(std::string_view name);

    IServerStorage& m_storage;
    IServiceSink& m_sink;
    IServiceWork& m_work;
    SServiceSettings m_settings;
    // A hash of no one's password at the service's cost, checked in place of a missing account's, and
    // how long making it took (what one password check costs on this machine).
    std::string m_strStandInHash;
    std::chrono::steady_clock::duration m_passwordWorkTime{};
    std::map<int64_t, SSession> m_sessions;
    std::set<int64_t> m_backlog;
    // Account id -> session of the logged-in users.
    std::map<int64_t, int64_t> m_loggedIn;
    // By lower-case name.
    std::map<std::string, SChatChannel> m_chatChannels;
    std::map<std::string, SGame> m_games;
    // Account names of members who are away, by account id, so game lists can still name them.
    std::map<int64_t, SStoredAccount> m_awayMembers;
    std::map<uint32_t, SAddressRecord> m_addresses;
    std::map<int64_t, SGainRecord> m_gains;
    // The times of each account's wrong game and chat channel passwords of the last hour.
    std::map<int64_t, std::deque<std::chrono::steady_clock::time_point>> m_channelPasswordFailures;
    uint64_t m_nLastGameSerial = 0;
    std::map<std::string, Handler, std::less<>> m_handlers;
    struct SBlockCommand {
        BlockHandler pHandler;
        size_t nLengthArgument; // which argument announces the block's length
    };
    std::map<std::string, SBlockCommand, std::less<>> m_blockCommands;
};
