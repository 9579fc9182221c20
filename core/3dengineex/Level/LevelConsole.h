#pragma once
// The level manager's developer console commands (registered once at program start, in a fixed order;
// registration stops at the first name the console refuses). The handlers the game also calls directly
// are declared here.
#include <string>

// "Horizon.AddObject <name> <x> <y> <z>": the new object's id, 0xFFFFFFFF when it cannot load, 0 with a
// usage report when fewer than four values parse.
unsigned HorizonAddObject(const char* szArguments);
// "Horizon.AddPentagram" with twenty numbers: the five points (x, y, z, width); 1 when set.
int HorizonAddPentagram(const char* szArguments);
// A file name of the console under the data folder; empty (reported) for a name that leaves it.
std::string ResolveLevelDataPath(const char* szName);
// The host folder developer dumps go to (the blend tables); empty until the game knows it.
void SetLevelDebugFolder(const char* szFolder);
// Registers the block; false when the console refused a name (the rest is then not registered).
bool RegisterLevelConsoleCommands();
