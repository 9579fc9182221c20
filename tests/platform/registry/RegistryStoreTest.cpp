/*
 * Checks where the user's settings folder lies and when the store touches the disk. A store has to
 * be opened before it gives out keys, opening creates nothing, and the first write makes the
 * folder and the hive file. Closing and opening the store again then shows that the value came
 * back from the disk.
 */
#include "platform/registry/RegistryStore.h"

#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

TEST(RegistryStore, DefaultUserFolderFollowsXdg)
{
    struct Case {
        const char* szXdg;
        const char* szHome;
        const char* szExpected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/quellmoor"},
        {nullptr, "/home/u", "/home/u/.config/quellmoor"},
        {"", "/home/u", "/home/u/.config/quellmoor"},
        {"relative/cfg", "/home/u", "/home/u/.config/quellmoor"},
    };
    // A null pointer stands for an unset variable. Empty and relative values of XDG_CONFIG_HOME
    // count as unset too, so those cases fall back to .config under HOME.
    for (const Case& c : cases) {
        CScopedEnv xdg("XDG_CONFIG_HOME", c.szXdg);
        CScopedEnv home("HOME", c.szHome);
        EXPECT_EQ(CRegistryStore::DefaultUserFolder(), c.szExpected) << (c.szXdg ? c.szXdg : "(unset)");
    }
}

TEST(RegistryStore, UserFolderIsMadeOnTheFirstWrite)
{
    CTempDir dir;
    std::string strUserFolder = dir.File("config/quellmoor");
    CRegistryStore store;
    EXPECT_FALSE(store.OpenKeyPair("Software\\Game").IsOpen());   // not open yet

    ASSERT_TRUE(store.Open(strUserFolder, dir.File("no-machine-folder")));
    EXPECT_FALSE(std::filesystem::exists(strUserFolder));
    EXPECT_FALSE(store.OpenUserKey("Software\\Game", false).IsOpen());
    EXPECT_FALSE(store.OpenMachineKey("Software\\Game").IsOpen());

    // The pair opens although neither side has the key yet; its machine half stays closed, as
    // there is no machine folder.
    CRegistryKeyPair pair = store.OpenKeyPair("Software\\Game");
    ASSERT_TRUE(pair.IsOpen());
    EXPECT_FALSE(pair.Machine().IsOpen());
    ASSERT_TRUE(pair.WriteString("LastPlayer", "Hero"));
    // Checked while the store is still open: the write itself brings the file into being, not
    // Close.
    EXPECT_TRUE(std::filesystem::exists(strUserFolder + "/" + CRegistryStore::USER_HIVE_FILE));

    store.Close();
    EXPECT_FALSE(store.OpenUserKey("Software\\Game", false).IsOpen());
    ASSERT_TRUE(store.Open(strUserFolder, ""));
    std::string strValue;
    EXPECT_TRUE(store.OpenUserKey("Software\\Game", false).ReadString("lastplayer", strValue));
    EXPECT_EQ(strValue, "Hero");
}
