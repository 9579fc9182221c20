/*
 * Declares the Stats.ProcessStatistics console variable over the statistics switch and registers
 * it during static initialisation, so ProcessStatisticsSwitch() must already be usable that early.
 */
#include "gamecore/App/Startup/StartupConsoleEntries.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Debug/StatsDisplay.h"

#include <iterator>

namespace {
bool RegisterStartupConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Stats.ProcessStatistics", ProcessStatisticsSwitch(), 0, "shows the process's statistics"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bStartupConsoleEntriesRegistered = RegisterStartupConsoleEntries();
}  // namespace
