/*
 * Checks version text, time zone conversion, the single-instance lock and the test for an
 * installed game. The lock tests work on real files in temporary folders and use flock from a
 * second descriptor to play the other process. Environment variables are changed through scoped
 * objects, so each change ends with its block. Functions that end the process run as death tests
 * in a child.
 */
#include "enginecore/Misc/SystemInfo.h"

#include "enginecore/StdLib/StringA.h"
#include "platform/registry/RegistryStore.h"

#include "common/ErrorCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

TEST(SystemInfo, VersionStringShowsTheLowWordOnlyWhenSet)
{
    struct Case {
        uint16_t a, b, c, d;
        const char* szText;
    } cases[] = {{1, 2, 0, 0, "1.2"}, {1, 2, 3, 0, "1.2.3"}, {1, 2, 3, 4, "1.2.3.4"}, {1, 2, 0, 4, "1.2.0.4"},
                 {65535, 0, 0, 0, "65535.0"}};
    for (const Case& c : cases) {
        CSStringA strText;
        FormatVersionString(strText, c.a, c.b, c.c, c.d);
        EXPECT_STREQ(strText.GetText(), c.szText);
    }
    CSStringA strVersion;
    EXPECT_EQ(GetExeVersionString(strVersion), 1);
    EXPECT_FALSE(strVersion.IsEmpty());
}

TEST(SystemInfo, SystemTimeToLocalFollowsTheZone)
{
    // The third field is the day of the week. It is 0 here although the date was a Tuesday, so the
    // 3 expected below has to be worked out from the converted date.
    const SCalendarTime utc = {2024, 12, 0, 31, 23, 30, 15, 250};
    SCalendarTime local{};
    {
        // In POSIX notation "CET-1" is one hour ahead of UTC without daylight saving, so 23:30 on
        // 31 December becomes 00:30 on 1 January.
        CScopedEnv zone("TZ", "CET-1");
        ASSERT_EQ(SystemTimeToLocal(local, utc), 1);
    }
    EXPECT_EQ(local.nYear, 2025);  // crosses into the new year
    EXPECT_EQ(local.nMonth, 1);
    EXPECT_EQ(local.nDay, 1);
    EXPECT_EQ(local.nHour, 0);
    EXPECT_EQ(local.nMinute, 30);
    EXPECT_EQ(local.nSecond, 15);
    EXPECT_EQ(local.nMilliseconds, 250);
    EXPECT_EQ(local.nDayOfWeek, 3);  // a Wednesday

    // Month 13 is refused, and the ones show that a refused conversion leaves the output as it
    // was.
    SCalendarTime untouched = {1, 1, 1, 1, 1, 1, 1, 1};
    const SCalendarTime bad = {2024, 13, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(SystemTimeToLocal(untouched, bad), 0);
    EXPECT_EQ(untouched.nYear, 1);
}

TEST(SystemInfo, SingleInstanceLockExcludesOthers)
{
    CTempDir dir;
    const std::string strLock = dir.File("Quellmoor");
    // A flock belongs to the open file description, not to the process. This separate open
    // therefore conflicts with the lock under test just as another process would.
    const int fdOther = open(strLock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fdOther, 0);
    ASSERT_EQ(flock(fdOther, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(AcquireSingleInstance(dir.Path().c_str()));  // someone else holds it

    flock(fdOther, LOCK_UN);
    ASSERT_TRUE(AcquireSingleInstance(dir.Path().c_str()));
    // Acquiring is not counted or repeatable: a second call fails while the first still holds the
    // lock, even within the same process.
    EXPECT_FALSE(AcquireSingleInstance(dir.Path().c_str()));
    EXPECT_NE(flock(fdOther, LOCK_EX | LOCK_NB), 0);  // now ours

    ReleaseSingleInstance();
    EXPECT_EQ(flock(fdOther, LOCK_EX | LOCK_NB), 0);
    close(fdOther);
}

TEST(SystemInfo, WithoutARuntimeFolderTheLockInTheTemporaryFolderIsTheUsers)
{
    CTempDir dir;
    CScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    // With no runtime folder the lock goes to TMPDIR, a place that several users may share. The
    // user id in the file name keeps them apart, so the unreadable file without an id does not get
    // in the way.
    CScopedEnv temp("TMPDIR", dir.Path().c_str());
    // Another user's lock, which this user could not even open.
    const std::string strOther = dir.File("Quellmoor");
    std::ofstream(strOther).put('x');
    ASSERT_EQ(chmod(strOther.c_str(), 0), 0);
    ASSERT_TRUE(AcquireSingleInstance());
    EXPECT_TRUE(std::filesystem::exists(dir.File("Quellmoor-" + std::to_string(getuid()))));
    ReleaseSingleInstance();
}

TEST(SystemInfo, ARuntimeFolderThatIsGoneFallsBackToTheTemporaryFolder)
{
    CTempDir dir;
    // This path is never created, so the variable is set but names no folder. The lock must then
    // land in TMPDIR under the name with the user id.
    CScopedEnv runtime("XDG_RUNTIME_DIR", dir.File("ended-session").c_str());
    CScopedEnv temp("TMPDIR", dir.Path().c_str());
    ASSERT_TRUE(AcquireSingleInstance());
    EXPECT_TRUE(std::filesystem::exists(dir.File("Quellmoor-" + std::to_string(getuid()))));
    ReleaseSingleInstance();
}

TEST(SystemInfo, ALockFileThatCannotBeOpenedIsReportedAsSuch)
{
    CTempDir dir;
    CErrorCapture errors;
    // The folder does not exist, so the lock file cannot be created in it. The message tells this
    // failure apart from a lock held by another instance.
    EXPECT_FALSE(AcquireSingleInstance(dir.File("missing").c_str()));
    EXPECT_TRUE(errors.Contains("Cannot open the instance lock"));
}

TEST(SystemInfoDeathTest, SecondInstanceEndsWithFailure)
{
    CTempDir dir;
    CScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    ASSERT_TRUE(AcquireSingleInstance());
    // The statement runs in a child while the parent keeps its lock. Releasing in the child must
    // not unlock the parent's file description, which a forked child shares; otherwise
    // EnforceSingleInstance would succeed and the child would leave with 0, failing the test.
    EXPECT_EXIT(
        {
            ReleaseSingleInstance();  // forget the inherited lock: act as a fresh process
            EnforceSingleInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "");
    ReleaseSingleInstance();
}

// The check must read the key the file manager mounts from, in either hive.
TEST(SystemInfo, InstallationNeedsTheFileSystemsDataPath)
{
    constexpr const char* FILE_SYSTEM_KEY = "Software\\Ostrel Works\\Quellmoor\\FileSystem";
    CTempDir dir;
    CRegistryStore store;
    store.Open(dir.File("user"), dir.File("machine"));
    EXPECT_FALSE(IsInstallationPresent(store));
    // The value name alone is not enough: the same DataPath under a key called just "FileSystem"
    // does not count as an installation.
    store.OpenUserKey("FileSystem", true).WriteString("DataPath", "/games/quellmoor");
    EXPECT_FALSE(IsInstallationPresent(store));
    store.OpenUserKey(FILE_SYSTEM_KEY, true).WriteString("DataPath", "/games/quellmoor");
    EXPECT_TRUE(IsInstallationPresent(store));

    CTempDir machine;
    {
        // Writes the machine hive by hand as text: the key in brackets, then the quoted value
        // name, its type and its data.
        std::ofstream file(machine.File(CRegistryStore::MACHINE_HIVE_FILE));
        file << "[" << FILE_SYSTEM_KEY << "]\n\"DataPath\" string \"/games/quellmoor\"\n";
    }
    CRegistryStore machineOnly;
    // The user side points at a folder holding no keys, so the answer can only come from the
    // machine hive.
    machineOnly.Open(dir.File("other-user"), machine.Path().string());
    EXPECT_TRUE(IsInstallationPresent(machineOnly));
}

TEST(SystemInfoDeathTest, MissingInstallationEndsWithFailure)
{
    // The last argument is a pattern looked for in what the child writes to stderr.
    EXPECT_EXIT(CheckInstallation(), ::testing::ExitedWithCode(EXIT_FAILURE), "properly installed");
}
