/*
 * Stores a configuration with two players and a guild in memory, loads it into a second object and
 * compares the fields. The same object then loads damaged bytes and must end up empty.
 */
#include "gamecore/App/Network/NetworkGameConfig.h"

#include "common/ArchiveBytes.h"

#include <gtest/gtest.h>

TEST(NetworkGameConfig, AConfigurationComesBackFromItsStoredFormAndADamagedOneEmpty)
{
    CNetworkGameConfig config;
    config.m_strCampaignFile = "Scripts\\Campaign.zco";
    config.m_strStartArgument = "start";
    config.m_nExtra = 9;
    config.AddPlayer(PLAYER_STATE_LOCAL, CSStringW::FromAnsi("Host"));
    // An empty slot is stored as well; if it were dropped, the count would be 1 and later players
    // would move to other slots.
    config.AddPlayer(PLAYER_STATE_EMPTY, CSStringW());
    config.m_arrPlayers[0].m_hero.m_strGuildName = CSStringW::FromAnsi("Wolves");
    config.m_arrGuilds.SetSize(1);
    config.m_arrGuilds[0].m_strName = CSStringW::FromAnsi("Wolves");
    config.m_arrGuilds[0].m_nValue = 4;

    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { EXPECT_TRUE(config.Store(archive)); });
    CNetworkGameConfig loaded;
    bytes.Read([&](CSArchive& archive) { EXPECT_TRUE(loaded.Load(archive)); });
    ASSERT_EQ(loaded.m_arrPlayers.GetSize(), 2);
    EXPECT_EQ(loaded.m_arrPlayers[0].m_strName, CSStringW::FromAnsi("Host"));
    EXPECT_EQ(loaded.m_arrPlayers[0].m_hero.m_strGuildName, CSStringW::FromAnsi("Wolves"));
    EXPECT_EQ(loaded.m_arrPlayers[1].m_nState, PLAYER_STATE_EMPTY);
    ASSERT_EQ(loaded.m_arrGuilds.GetSize(), 1);
    EXPECT_EQ(loaded.m_arrGuilds[0].m_nValue, 4);
    EXPECT_EQ(loaded.m_strCampaignFile, CSStringA("Scripts\\Campaign.zco"));
    EXPECT_EQ(loaded.m_strStartArgument, CSStringA("start"));
    EXPECT_EQ(loaded.m_nExtra, 9);

    // A damaged count leaves an empty configuration instead of a huge one.
    CArchiveBytes damaged;
    damaged.Write([](CSArchive& archive) {
        // The largest positive 32-bit number and a negative one: Load has to refuse them before it
        // sizes an array by them.
        archive.WriteI32(0x7FFFFFFF);
        archive.WriteI32(-1);
    });
    // loaded still holds the players and texts of the first round, so this also shows that a
    // failed Load clears what was there before.
    damaged.Read([&](CSArchive& archive) { EXPECT_FALSE(loaded.Load(archive)); });
    EXPECT_EQ(loaded.m_arrPlayers.GetSize(), 0);
    EXPECT_TRUE(loaded.m_strCampaignFile.IsEmpty());
}
