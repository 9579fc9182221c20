/*
 * Checks where the log functions write and under which conditions. Each file test points the
 * process-wide log folder at a temporary one, logs, reads the files back by the computer name and
 * a suffix, and finally sets an empty folder so that later tests do not write there.
 */
#include "enginecore/Misc/DebugLog.h"

#include "enginecore/Misc/ErrorReport.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps the bytes as they were written. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(DebugLog, ComputerNameIsShortAndStable)
{
    const std::string strName = LogComputerName();
    EXPECT_FALSE(strName.empty());
    EXPECT_LE(strName.size(), 15u);
    EXPECT_EQ(strName, LogComputerName());
}

TEST(DebugLog, MissingTexturesAreLoggedOnlyWithTheLogFlag)
{
    CTempDir dir;
    SetLogFolder(dir.Path().string().c_str());
    const std::string strLog = dir.File(std::string(LogComputerName()) + ".missing_textures.log");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // anything is logged.
    std::ofstream(strLog) << "previous run";

    LogMissingTexture("ignored.dds");
    EXPECT_EQ(ReadFile(strLog), "previous run");

    s_bEnableLog = 1;
    // The first line logged with the flag set replaces the old content, and the second is appended
    // to it.
    LogMissingTexture("Textures\\rock.dds");
    LogMissingTexture("grass.tga");
    s_bEnableLog = 0;
    EXPECT_EQ(ReadFile(strLog), "Missing texture: [Textures\\rock.dds]\nMissing texture: [grass.tga]\n");
    SetLogFolder("");
}

TEST(DebugLog, TraceLogsWriteTheirTextAsGiven)
{
    CTempDir dir;
    SetLogFolder(dir.Path().string().c_str());
    TraceLog("step %d\n", 1);
    // No line end is added: the file has to end right after this text.
    TraceLog("%s", "no line end");
    TraceErrorLog("failed %s\n", "here");
    const std::string strName = LogComputerName();
    EXPECT_EQ(ReadFile(dir.File(strName + "-Trace.txt")), "step 1\nno line end");
    EXPECT_EQ(ReadFile(dir.File(strName + "-TraceError.txt")), "failed here\n");
    SetLogFolder("");
}

// A new folder takes every log: nothing more is written into the last one.
TEST(DebugLog, EveryLogFollowsANewFolder)
{
    CTempDir first, second;
    const std::string strName = LogComputerName();
    // Writes one line to all three logs. The flag is up for the texture log alone; the two trace
    // calls run with it down and must write all the same.
    const auto write = [](const char* szLine) {
        s_bEnableLog = 1;
        LogMissingTexture(szLine);
        s_bEnableLog = 0;
        TraceLog("%s", szLine);
        TraceErrorLog("%s", szLine);
    };
    SetLogFolder(first.Path().string().c_str());
    write("one");
    SetLogFolder(second.Path().string().c_str());
    write("two");
    SetLogFolder("");
    for (const char* szSuffix : {".missing_textures.log", "-Trace.txt", "-TraceError.txt"}) {
        EXPECT_EQ(ReadFile(first.File(strName + szSuffix)).find("two"), std::string::npos) << szSuffix;
        EXPECT_NE(ReadFile(second.File(strName + szSuffix)).find("two"), std::string::npos) << szSuffix;
    }
}
