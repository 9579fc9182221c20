// The console entries registered at start-up for the statistics display.
#include "gamecore/App/Startup/StartupConsoleEntries.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/App/Debug/StatsDisplay.h"

#include <gtest/gtest.h>

TEST(StartupConsoleEntries, ReachTheirGlobals)
{
    GetConsole().Execute("Stats.ProcessStatistics 1", false, false);
    EXPECT_EQ(ProcessStatisticsSwitch(), 1);
    ProcessStatisticsSwitch() = 0;
}
