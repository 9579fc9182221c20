#pragma once
// What the online service keeps across restarts: accounts (with their hashed passwords, details, values
// and the player's data block), guilds and the ladders drawn from them. Every backend implements this
// interface; nothing outside the storage folder knows how records are stored. A call that returns true
// has made its change durable. Accessed from the server's one event-loop thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SStoredAccount {
    int64_t nId = 0;
    std::string strName;
    std::string strPasswordHash;
    std::string strText1;
    std::string strText2;
    std::string strText3;
    uint8_t nAge = 255;
    uint8_t nGender = 255;
    std::string strGuild;
    // The account value the service computed from the hero's value gains, and the ladder points it
    // computed from the player's value gains.
    int64_t nValue = 0;
    int64_t nPoints = 0;
    int32_t nGames = 0;
    int64_t nCreated = 0;    // seconds since 1970
    int64_t nLastPlayed = 0; // seconds since 1970, 0 never
};

struct SStoredGuildRow {
    std::string strName;
    int64_t nPoints = 0;
    int64_t nGames = 0;
    int64_t nUsers = 0;
};

class IServerStorage {
public:
    virtual ~IServerStorage() = default;
    // False when the name is taken (names compare without case); fills nId.
    virtual bool CreateAccount(SStoredAccount& account) = 0;
    virtual bool FindAccount(const std::string& strName, SStoredAccount& account) = 0;
    virtual bool UpdateDetails(const SStoredAccount& account) = 0;
    virtual bool RenameAccount(int64_t nId, const std::string& strNewName) = 0;
    virtual bool SetValues(int64_t nId, int64_t nValue, int64_t nPoints) = 0;
    virtual bool CountGame(int64_t nId, int64_t nWhen) = 0;
    virtual bool SetGuild(int64_t nId, const std::string& strGuild) = 0;
    virtual bool LoadPlayerData(int64_t nId, std::vector<uint8_t>& data) = 0;
    virtual bool SavePlayerData(int64_t nId, const std::vector<uint8_t>& data) = 0;

    // False when the name is taken.
    virtual bool CreateGuild(const std::string& strName, int64_t nFounder) = 0;
    // The guild's stored name (its own case) when it exists.
    virtual bool FindGuild(const std::string& strName, std::string& strStoredName) = 0;

    // The best accounts by points, at most nLimit.
    virtual std::vector<SStoredAccount> PlayersLadder(int nLimit) = 0;
    // 1-based place of the account in the players ladder, 0 when it has no points.
    virtual int64_t PlayersLadderPlace(int64_t nId) = 0;
    virtual std::vector<SStoredGuildRow> GuildRows() = 0;
};

// The embedded default: one SQLite file. Null (and a reported error) when it cannot be opened.
std::unique_ptr<IServerStorage> OpenSqliteStorage(const std::string& strPath, std::string& strError);
