/*
 * Creates, lists, loads and deletes player profiles through the menu's host and checks the outcome
 * on disk as well. The fixture resets the profile session around each test, so no player name
 * carries over.
 */
#include "gamecore/App/PlayerProfileMenuHost.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using PlayerProfileMenuHostTest = CProfileTest;

TEST_F(PlayerProfileMenuHostTest, ProfilesAreMadeListedLoadedAndDeletedOnDisk)
{
    IPlayerProfileHost& host = PlayerProfileMenuHost();
    EXPECT_EQ(host.CreatePlayerProfile(CSStringW(u"bob")), 1);
    EXPECT_EQ(host.CreatePlayerProfile(CSStringW(u"Ann")), 1);
    EXPECT_EQ(std::u16string(host.GetLastPlayerName().GetText()), u"Ann");

    CSArray<SPlayerProfileEntry> arrProfiles;
    host.EnumeratePlayerProfiles(arrProfiles);
    ASSERT_EQ(arrProfiles.GetSize(), 2);
    // Ann was made last but is listed first, so entry 1 is bob; the load and the delete below rely
    // on that.
    EXPECT_EQ(std::u16string(arrProfiles[0].m_strName.GetText()), u"Ann");
    EXPECT_STREQ(arrProfiles[1].m_strPath.GetText(), "Players\\bob\\UserInfo.usr");

    EXPECT_EQ(host.LoadPlayerProfile(arrProfiles[1].m_strPath), 1);
    EXPECT_EQ(std::u16string(GetPlayerName().GetText()), u"bob");
    EXPECT_EQ(host.DeletePlayerProfile(arrProfiles[1].m_strPath), 1);
    // The path names only UserInfo.usr, yet the player's whole folder goes.
    EXPECT_FALSE(std::filesystem::exists(Host("user/Players/bob")));
    EXPECT_TRUE(std::filesystem::exists(Host("user/Players/Ann/UserInfo.usr")));
}

TEST_F(PlayerProfileMenuHostTest, DotNamesAreRefusedAndNothingAboveThePlayersFolderIsDeleted)
{
    IPlayerProfileHost& host = PlayerProfileMenuHost();
    ASSERT_EQ(host.CreatePlayerProfile(CSStringW(u"Ann")), 1);
    for (const char16_t* szName : {u".", u".."})
        EXPECT_EQ(host.CreatePlayerProfile(CSStringW(szName)), 0);
    // Here the player's folder is "..", the parent of Players; deleting it would take Ann's file
    // along, which the next check would show.
    EXPECT_EQ(host.DeletePlayerProfile("Players\\..\\UserInfo.usr"), 0);
    EXPECT_TRUE(std::filesystem::exists(Host("user/Players/Ann/UserInfo.usr")));
}

} // namespace
