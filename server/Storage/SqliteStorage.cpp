// SQLite backend of the service's storage. The database runs in WAL mode with full synchronisation, so a
// change that a call confirmed survives the process being killed right after it.
#include "server/Storage/ServerStorage.h"

#include <sqlite3.h>

namespace {

// One prepared statement, finalised on scope exit.
class CStatement {
public:
    CStatement(sqlite3* pDb, const char* szSql) { sqlite3_prepare_v2(pDb, szSql, -1, &m_pStatement, nullptr); }
    ~CStatement() { sqlite3_finalize(m_pStatement); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    CStatement& Bind(int nIndex, int64_t nValue)
    {
        sqlite3_bind_int64(m_pStatement, nIndex, nValue);
        return *this;
    }
    CStatement& Bind(int nIndex, const std::string& strText)
    {
        sqlite3_bind_text(m_pStatement, nIndex, strText.data(), static_cast<int>(strText.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& BindBlob(int nIndex, const std::vector<uint8_t>& data)
    {
        sqlite3_bind_blob(m_pStatement, nIndex, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool Row() { return m_pStatement && sqlite3_step(m_pStatement) == SQLITE_ROW; }
    bool Done() { return m_pStatement && sqlite3_step(m_pStatement) == SQLITE_DONE; }
    int64_t Int(int nColumn) const { return sqlite3_column_int64(m_pStatement, nColumn); }
    std::string Text(int nColumn) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_pStatement, nColumn));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_pStatement, nColumn))) : std::string();
    }
    std::vector<uint8_t> Blob(int nColumn) const
    {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_pStatement, nColumn));
        return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(m_pStatement, nColumn)) : std::vector<uint8_t>();
    }

private:
    sqlite3_stmt* m_pStatement = nullptr;
};

constexpr const char* kSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=FULL;
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, password_hash TEXT NOT NULL,
  text1 TEXT NOT NULL, text2 TEXT NOT NULL, text3 TEXT NOT NULL, age INTEGER NOT NULL, gender INTEGER NOT NULL,
  guild TEXT NOT NULL DEFAULT '', value INTEGER NOT NULL DEFAULT 0, points INTEGER NOT NULL DEFAULT 0,
  games INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL, last_played INTEGER NOT NULL DEFAULT 0,
  player_data BLOB);
CREATE TABLE IF NOT EXISTS guilds(
  name TEXT PRIMARY KEY COLLATE NOCASE, founder INTEGER NOT NULL);
)";

constexpr const char* kAccountColumns =
    "id, name, password_hash, text1, text2, text3, age, gender, guild, value, points, games, created, last_played";

SStoredAccount ReadAccount(const CStatement& row)
{
    SStoredAccount account;
    account.nId = row.Int(0);
    account.strName = row.Text(1);
    account.strPasswordHash = row.Text(2);
    account.strText1 = row.Text(3);
    account.strText2 = row.Text(4);
    account.strText3 = row.Text(5);
    account.nAge = static_cast<uint8_t>(row.Int(6));
    account.nGender = static_cast<uint8_t>(row.Int(7));
    account.strGuild = row.Text(8);
    account.nValue = row.Int(9);
    account.nPoints = row.Int(10);
    account.nGames = static_cast<int32_t>(row.Int(11));
    account.nCreated = row.Int(12);
    account.nLastPlayed = row.Int(13);
    return account;
}

class CSqliteStorage : public IServerStorage {
public:
    explicit CSqliteStorage(sqlite3* pDb) : m_pDb(pDb) {}
    ~CSqliteStorage() override { sqlite3_close(m_pDb); }

    bool CreateAccount(SStoredAccount& account) override
    {
        CStatement insert(m_pDb, "INSERT INTO accounts(name, password_hash, text1, text2, text3, age, gender, created) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        insert.Bind(1, account.strName).Bind(2, account.strPasswordHash).Bind(3, account.strText1);
        insert.Bind(4, account.strText2).Bind(5, account.strText3).Bind(6, account.nAge).Bind(7, account.nGender);
        insert.Bind(8, account.nCreated);
        if (!insert.Done())
            return false;
        account.nId = sqlite3_last_insert_rowid(m_pDb);
        return true;
    }

    bool FindAccount(const std::string& strName, SStoredAccount& account) override
    {
        CStatement select(m_pDb, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE name = ?1").c_str());
        select.Bind(1, strName);
        if (!select.Row())
            return false;
        account = ReadAccount(select);
        return true;
    }

    bool UpdateDetails(const SStoredAccount& account) override
    {
        CStatement update(m_pDb, "UPDATE accounts SET text1 = ?2, text2 = ?3, text3 = ?4, age = ?5, gender = ?6 WHERE id = ?1");
        update.Bind(1, account.nId).Bind(2, account.strText1).Bind(3, account.strText2).Bind(4, account.strText3);
        update.Bind(5, account.nAge).Bind(6, account.nGender);
        return update.Done();
    }

    bool RenameAccount(int64_t nId, const std::string& strNewName) override
    {
        CStatement update(m_pDb, "UPDATE accounts SET name = ?2 WHERE id = ?1");
        return update.Bind(1, nId).Bind(2, strNewName).Done();
    }

    bool SetValues(int64_t nId, int64_t nValue, int64_t nPoints) override
    {
        CStatement update(m_pDb, "UPDATE accounts SET value = ?2, points = ?3 WHERE id = ?1");
        return update.Bind(1, nId).Bind(2, nValue).Bind(3, nPoints).Done();
    }

    bool CountGame(int64_t nId, int64_t nWhen) override
    {
        CStatement update(m_pDb, "UPDATE accounts SET games = games + 1, last_played = ?2 WHERE id = ?1");
        return update.Bind(1, nId).Bind(2, nWhen).Done();
    }

    bool SetGuild(int64_t nId, const std::string& strGuild) override
    {
        CStatement update(m_pDb, "UPDATE accounts SET guild = ?2 WHERE id = ?1");
        return update.Bind(1, nId).Bind(2, strGuild).Done();
    }

    bool LoadPlayerData(int64_t nId, std::vector<uint8_t>& data) override
    {
        CStatement select(m_pDb, "SELECT player_data FROM accounts WHERE id = ?1");
        select.Bind(1, nId);
        if (!select.Row())
            return false;
        data = select.Blob(0);
        return true;
    }

    bool SavePlayerData(int64_t nId, const std::vector<uint8_t>& data) override
    {
        CStatement update(m_pDb, "UPDATE accounts SET player_data = ?2 WHERE id = ?1");
        return update.Bind(1, nId).BindBlob(2, data).Done();
    }

    bool CreateGuild(const std::string& strName, int64_t nFounder) override
    {
        CStatement insert(m_pDb, "INSERT INTO guilds(name, founder) VALUES(?1, ?2)");
        return insert.Bind(1, strName).Bind(2, nFounder).Done();
    }

    bool FindGuild(const std::string& strName, std::string& strStoredName) override
    {
        CStatement select(m_pDb, "SELECT name FROM guilds WHERE name = ?1");
        select.Bind(1, strName);
        if (!select.Row())
            return false;
        strStoredName = select.Text(0);
        return true;
    }

    std::vector<SStoredAccount> PlayersLadder(int nLimit) override
    {
        CStatement select(m_pDb, (std::string("SELECT ") + kAccountColumns +
                                     " FROM accounts WHERE points > 0 ORDER BY points DESC, name LIMIT ?1").c_str());
        select.Bind(1, nLimit);
        std::vector<SStoredAccount> rows;
        while (select.Row())
            rows.push_back(ReadAccount(select));
        return rows;
    }

    int64_t PlayersLadderPlace(int64_t nId) override
    {
        CStatement select(m_pDb, "SELECT 1 + (SELECT COUNT(*) FROM accounts b WHERE b.points > a.points OR "
                                 "(b.points = a.points AND b.name < a.name)) FROM accounts a WHERE a.id = ?1 AND a.points > 0");
        select.Bind(1, nId);
        return select.Row() ? select.Int(0) : 0;
    }

    std::vector<SStoredGuildRow> GuildRows() override
    {
        CStatement select(m_pDb, "SELECT g.name, COALESCE(SUM(a.points), 0), COALESCE(SUM(a.games), 0), COUNT(a.id) "
                                 "FROM guilds g LEFT JOIN accounts a ON a.guild = g.name COLLATE NOCASE GROUP BY g.name");
        std::vector<SStoredGuildRow> rows;
        while (select.Row())
            rows.push_back({select.Text(0), select.Int(1), select.Int(2), select.Int(3)});
        return rows;
    }

private:
    sqlite3* m_pDb;
};

} // namespace

std::unique_ptr<IServerStorage> OpenSqliteStorage(const std::string& strPath, std::string& strError)
{
    sqlite3* pDb = nullptr;
    if (sqlite3_open(strPath.c_str(), &pDb) != SQLITE_OK) {
        strError = "cannot open the database " + strPath + ": " + sqlite3_errmsg(pDb);
        sqlite3_close(pDb);
        return nullptr;
    }
    char* szMessage = nullptr;
    if (sqlite3_exec(pDb, kSchema, nullptr, nullptr, &szMessage) != SQLITE_OK) {
        strError = "cannot prepare the database " + strPath + ": " + (szMessage ? szMessage : "");
        sqlite3_free(szMessage);
        sqlite3_close(pDb);
        return nullptr;
    }
    // Another process holding the file briefly (a backup) is waited for, not failed on.
    sqlite3_busy_timeout(pDb, 5000);
    return std::make_unique<CSqliteStorage>(pDb);
}
