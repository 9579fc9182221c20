#pragma once
// The debug console commands ("Debug.*") that change units, the hero, items and magic cards in a running
// single-player game: the hero's points, attributes and skills, hit and magic points of the pointed unit
// (or the hero), items added to containers, units and shops, magic cards, party numbers, and leaving the
// game. Each handler first asks the debug-command gate (Quit excepted); a missing target changes nothing.
// Changed 16-bit statistics are clamped to their range. They register themselves at program start; main
// thread only.

#include "enginecore/Misc/ConsoleDecl.h"

#include <vector>

// The commands registered here, in their registration order.
std::vector<SConsoleDecl> DescribeDebugUnitCommands();
