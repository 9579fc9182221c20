/*
 * Checks the host file helpers against a temporary folder: making the parent folders of a file
 * path, and reading a file's time as a count of 100 ns steps since 1601.
 */
#include "enginecore/ResourceSystem/FileSystemUtil.h"

#include "common/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

TEST(FileSystemUtil, CreateFolderPathMakesEveryParent)
{
    CTempDir dir;
    const std::string strPath = dir.File("a/b/c/file.txt");
    EXPECT_EQ(CreateFolderPath(strPath.c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a/b/c"));
    EXPECT_FALSE(std::filesystem::exists(strPath)) << "the last element is a file name";
    EXPECT_EQ(CreateFolderPath(strPath.c_str()), 1) << "existing folders are fine";
}

TEST(FileSystemUtil, NetworkPathsNeedServerAndShare)
{
    // The first path has no share and the second has an empty server name, so both are refused
    // with 0.
    EXPECT_EQ(CreateFolderPath("//server"), 0);
    EXPECT_EQ(CreateFolderPath("///share/x"), 0);
    EXPECT_EQ(CreateFolderPath("//server/share"), 1);
}

TEST(FileSystemUtil, LooseFileTimeIsAWindowsFileTime)
{
    CTempDir dir;
    const std::string strPath = dir.File("stamp.bin");
    std::ofstream(strPath) << "x";
    // 1970-01-01 00:00:01.5 is 11644473601.5 s after 1601-01-01.
    const timespec aTimes[2] = {{1, 500000000}, {1, 500000000}};
    // The array holds the access time first and the modification time second; both get the same
    // stamp.
    ASSERT_EQ(utimensat(AT_FDCWD, strPath.c_str(), aTimes, 0), 0);
    // A Windows file time counts 10,000,000 steps a second: 11644473601.5 * 10,000,000 =
    // 116444736015000000.
    EXPECT_EQ(GetLooseFileTime(strPath.c_str()), 116444736015000000ull);
    // A missing file gives 0 and not an error value of its own.
    EXPECT_EQ(GetLooseFileTime(dir.File("missing").c_str()), 0u);
}
