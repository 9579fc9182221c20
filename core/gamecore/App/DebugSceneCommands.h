#pragma once
// Debug console commands on the scene around the local player: the sound environment, the local
// player's map signs, scripted camera moves, an object made at a square, the pointed unit's gate, orders,
// flags, state pose and rag doll, and the margins of the levels' closed edge bands. Each passes the debug-command gate first and answers 0 when
// refused or malformed. They register themselves at program start; main thread only.

#include "enginecore/Misc/ConsoleDecl.h"

#include <vector>

// The commands registered here, in their registration order.
std::vector<SConsoleDecl> DescribeDebugSceneCommands();
