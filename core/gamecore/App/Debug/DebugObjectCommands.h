#pragma once
// Debug console commands that talk to the scripts and to the script values of pointed objects: a text for
// the text command of the current level's scripts, the pointed unit's two script values and idle choice,
// the pointed passive's state run, the pointed gate's two lock options and the removal of dead units
// around a square. The values go through the natives scripts call for them, so both ways agree. Each
// passes the debug-command gate first and answers 0 when refused or malformed. They register themselves
// at program start; main thread only.
#include "enginecore/Misc/ConsoleDecl.h"

#include <vector>

// The commands registered here, in their registration order.
std::vector<SConsoleDecl> DescribeDebugObjectCommands();
