/*
 * Checks the SQLite storage through the interface OpenSqliteStorage returns. One test fills a
 * database in a temporary folder, closes it and reads everything back through a second storage;
 * the other opens a path that cannot exist.
 */
#include "TempDir.h"
#include "server/Storage/ServerStorage.h"

#include <gtest/gtest.h>

TEST(SqliteStorage, AccountsGuildsAndDataSurviveReopening)
{
    CTempDir folder;
    std::string strError;
    {
        auto storage = OpenSqliteStorage(folder.File("db"), strError);
        ASSERT_TRUE(storage) << strError;
        SStoredAccount account;
        account.strName = "Aria";
        account.strPasswordHash = "hash";
        ASSERT_TRUE(storage->CreateAccount(account));
        // Names clash regardless of case: "ARIA" is refused after "Aria", as "wolves" is after
        // "Wolves" below.
        SStoredAccount same;
        same.strName = "ARIA";
        same.strPasswordHash = "other";
        EXPECT_FALSE(storage->CreateAccount(same));
        EXPECT_TRUE(storage->SetValues(account.nId, 12, 34));
        EXPECT_TRUE(storage->SavePlayerData(account.nId, {1, 2, 3}));
        EXPECT_TRUE(storage->CreateGuild("Wolves", account.nId));
        EXPECT_FALSE(storage->CreateGuild("wolves", account.nId));
        EXPECT_TRUE(storage->SetGuild(account.nId, "Wolves"));
    }
    // The first storage went out of scope with the block above, so what is read from here on must
    // come from the file.
    auto storage = OpenSqliteStorage(folder.File("db"), strError);
    ASSERT_TRUE(storage) << strError;
    SStoredAccount account;
    ASSERT_TRUE(storage->FindAccount("aria", account));
    // Lookup by "aria" gives back the spelling used at creation.
    EXPECT_EQ(account.strName, "Aria");
    EXPECT_EQ(account.nValue, 12);
    EXPECT_EQ(account.nPoints, 34);
    EXPECT_EQ(account.strGuild, "Wolves");
    std::vector<uint8_t> data;
    ASSERT_TRUE(storage->LoadPlayerData(account.nId, data));
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    std::string strGuild;
    EXPECT_TRUE(storage->FindGuild("WOLVES", strGuild));
    EXPECT_EQ(strGuild, "Wolves");
    std::vector<SStoredGuildRow> rows = storage->GuildRows();
    ASSERT_EQ(rows.size(), 1u);
    // Aria is the sole member, so the guild's row shows one user and her 34 points.
    EXPECT_EQ(rows[0].nUsers, 1);
    EXPECT_EQ(rows[0].nPoints, 34);
}

TEST(SqliteStorage, AnUnopenableFileIsReported)
{
    std::string strError;
    EXPECT_FALSE(OpenSqliteStorage("/nonexistent/folder/db", strError));
    EXPECT_NE(strError.find("/nonexistent/folder/db"), std::string::npos);
}
