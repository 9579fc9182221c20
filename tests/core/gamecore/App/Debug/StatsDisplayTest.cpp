/*
 * Checks how the statistics overlay words its numbers and where it puts them in the debug text
 * grid, which has to be enabled and sized before anything is shown.
 */
#include "gamecore/App/Debug/StatsDisplay.h"

#include "gamecore/App/Debug/DebugText.h"

#include <gtest/gtest.h>

#include <string>

TEST(StatsDisplay, MemorySizesAndUsageAreWrittenAsTheOverlayShowsThem)
{
    struct Case {
        uint64_t nBytes;
        const char* szText;
    };
    // Up to 1024 bytes are written as bytes, larger sizes as whole kB rounded down, with a dot
    // before the last three digits once there are more than 1000 kB or so: 5000000 / 1024 = 4882
    // gives "4.882kB".
    for (const Case& c : {Case{1024, "1024B"}, Case{1025, "1kB"}, Case{1024000, "1000kB"}, Case{1024001, "1.000kB"},
                          Case{5000000, "4.882kB"}}) {
        char szText[32];
        FormatMemorySize(szText, sizeof(szText), c.nBytes);
        EXPECT_STREQ(szText, c.szText) << c.nBytes;
    }
    char szUsage[16];
    FormatUsageTenths(szUsage, sizeof(szUsage), 123);
    EXPECT_STREQ(szUsage, "12.3");
}

TEST(StatsDisplay, WritesTheMemoryAndProcessorBlocksAtColumnThirty)
{
    SetDebugTextEnabled(1);
    DebugTextInitSize(1024, 768, 8, 16);
    CStatsDisplay stats;
    stats.ShowProcessStats();
    EXPECT_EQ(std::string(GetDebugTextRow(6) + 30), "GetProcessMemoryInfo:");
    // The figures differ from run to run, so only the start of the row is compared.
    EXPECT_EQ(std::string(GetDebugTextRow(7) + 30).rfind("WorkingSetSize=", 0), 0u);
    EXPECT_EQ(std::string(GetDebugTextRow(18) + 30).rfind("Average CPU usage=  ", 0), 0u);
    DebugTextFree();
    SetDebugTextEnabled(0);
}
