#pragma once
// The game's debug console commands ("Debug.*") for testing a running single-player game: the session,
// the scripts, the day cycle, the weather, the world configuration, party relations, objects made on
// squares of the current level, the current level's map signs, and the local hero's money, experience
// and life. Each handler
// first asks the debug-command gate (IsDebugCommandGateOpen): nothing runs before
// "Game.EnableDebugCommands" (or "Debug.EnableDebugCommands") in the running game, and never in a
// network or online channel game. Handlers answer 1 when done, 0 when refused or malformed; words in
// their arguments have fixed capacities and a longer one is refused with a report
// (CommandArguments.h). They register themselves at program start; main thread only.

#include "enginecore/Misc/ConsoleDecl.h"

#include <vector>

// The commands registered here, in their registration order.
std::vector<SConsoleDecl> DescribeDebugConsoleCommands();
