#pragma once
// Debug console commands on the local player's quest log and campaign locations: add a quest or a
// location, set its map mark or one of its values, remove it. A level is named by a word that the file
// name of one of the game's levels holds; the last such level counts, and only when it runs a world
// script. Each command passes the debug-command gate first and answers 0 when refused or malformed;
// without the local player's interface it does nothing. They register themselves at program start; main
// thread only.

#include "enginecore/Misc/ConsoleDecl.h"

#include <vector>

// The commands registered here, in their registration order.
std::vector<SConsoleDecl> DescribeDebugQuestCommands();
