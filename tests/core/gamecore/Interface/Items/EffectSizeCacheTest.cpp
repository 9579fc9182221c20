/*
 * Checks the cache of effect sizes kept for an interface set file: its name, a write and read
 * back, and the reading of a shortened file. Each test mounts its own data and user folders, and
 * the cache functions are then given the set file's name inside that mount. Sizes pass through a
 * CEffectSizeMap keyed by effect file name, while m_errors shows what a read reported. The mount
 * outlives a single call, so TearDown undoes it before the temporary folder goes.
 */
#include "gamecore/Interface/Items/EffectSizeCache.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/ResourceSystem/FileManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class EffectSizeCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "data" / "Interface");
        std::filesystem::create_directories(m_dir.Path() / "user");
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
    }
    void TearDown() override { CFileManager::Unmount(); }
    static std::string Vfs(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }

    CTempDir m_dir;
    CErrorCapture m_errors;
};

TEST_F(EffectSizeCacheTest, TheCacheFileSitsBesideTheSetFileUnderItsName)
{
    // Only the last extension is replaced, so Set.v2.dat keeps its .v2, and a name without an
    // extension gets .phd added.
    const struct {
        const char* szSet;
        const char* szCache;
    } CASES[] = {
        {"Interface\\GameInterface.dat", "Interface\\GameInterface.phd"},
        {"Interface\\GameInterfaceX.dat", "Interface\\GameInterfaceX.phd"},
        {"Interface\\GameInterface", "Interface\\GameInterface.phd"},
        {"Interface\\Set.v2.dat", "Interface\\Set.v2.phd"},
    };
    for (const auto& c : CASES)
        EXPECT_STREQ(EffectSizeCacheName(c.szSet).GetText(), c.szCache);
}

TEST_F(EffectSizeCacheTest, WrittenSizesReadBackAndAMissingFileIsNoError)
{
    CEffectSizeMap map;
    EXPECT_FALSE(ReadEffectSizeCache("Interface\\GameInterface.dat", map));
    EXPECT_EQ(m_errors.Count(), 0u);

    map["Particles\\Glow.prt"] = {64, 32};
    // 1024 does not fit in a byte, so a height narrowed to 8 bits would read back as 0.
    map["Particles\\Spark.prt"] = {8, 1024};
    ASSERT_TRUE(WriteEffectSizeCache("Interface\\GameInterface.dat", map));

    CEffectSizeMap loaded;
    // This key differs from a stored one only in case. Reading has to overwrite it, leaving two
    // entries and 64 by 32, not three entries or a stale 1 by 1.
    loaded["particles\\glow.prt"] = {1, 1};
    ASSERT_TRUE(ReadEffectSizeCache("Interface\\GameInterface.dat", loaded));
    EXPECT_EQ(loaded.GetCount(), 2);
    SEffectSize size;
    ASSERT_TRUE(loaded.Lookup("PARTICLES\\GLOW.PRT", size));
    EXPECT_EQ(size.nWidth, 64);
    EXPECT_EQ(size.nHeight, 32);
    ASSERT_TRUE(loaded.Lookup("Particles\\Spark.prt", size));
    EXPECT_EQ(size.nHeight, 1024);
}

TEST_F(EffectSizeCacheTest, ACutFileKeepsItsWholeEntriesAndIsReported)
{
    CEffectSizeMap map;
    map["A.prt"] = {1, 2};
    map["B.prt"] = {3, 4};
    ASSERT_TRUE(WriteEffectSizeCache("Interface\\GameInterface.dat", map));
    const auto path = m_dir.Path() / "user" / "Interface" / "GameInterface.phd";
    ASSERT_TRUE(std::filesystem::exists(path));
    // Losing 3 bytes damages just the last entry, so one of the two is still loaded although the
    // read returns false.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);

    CEffectSizeMap loaded;
    EXPECT_FALSE(ReadEffectSizeCache("Interface\\GameInterface.dat", loaded));
    EXPECT_EQ(loaded.GetCount(), 1);
    EXPECT_TRUE(m_errors.Contains("cut short"));
}

} // namespace
