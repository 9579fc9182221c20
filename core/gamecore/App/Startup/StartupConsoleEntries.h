#pragma once
// Console entries registered at start-up for globals of other subsystems: the process statistics
// switch of the statistics display ("Stats.ProcessStatistics"). The audio capture settings and commands
// are registered by the sound code next to the capture itself. Registered by a static initialiser in
// StartupConsoleEntries.cpp; the test of the game's console names checks that a binary linked as the
// game holds them.
