/*
 * Binds Stats.ProcessStatistics to the statistics switch's own storage during static
 * initialisation; the range given spans the whole 32-bit integer, so it excludes no value.
 */
#include "gamecore/App/StartupConsoleEntries.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/App/StatsDisplay.h"

#include <iterator>

namespace {
bool RegisterStartupConsoleEntries()
{
    CConsoleCmd cmds[1];
    cmds[0].InitIntVar("Stats.ProcessStatistics", &ProcessStatisticsSwitch()).SetIntRange(INT32_MIN, INT32_MAX);
    return GetConsole().RegisterTable(cmds, int(std::size(cmds)));
}
[[maybe_unused]] const bool s_bStartupConsoleEntriesRegistered = RegisterStartupConsoleEntries();
}  // namespace
