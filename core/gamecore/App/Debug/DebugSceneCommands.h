#pragma once
// Debug console commands on the scene around the local player: the sound environment, the local
// player's map signs, scripted camera moves, an object made at a square, the pointed unit's gate, orders,
// flags, state pose and rag doll, the margins of the levels' closed edge bands, and a picture of the
// current level's terrain in the debug folder. Each passes the debug-command gate first and answers 0 when
// refused or malformed. They register themselves at program start; main thread only.

#include "enginecore/Misc/ConsoleDecl.h"

#include <vector>

class CWorld;

// The commands registered here, in their registration order.
std::vector<SConsoleDecl> DescribeDebugSceneCommands();
// Writes the level's terrain seen from above as a BMP picture under the host folder szFolder, at the level
// file's path with "bmp" for its extension. False (reported) without a terrain, for a file name that would
// leave the folder, or when the picture could not be drawn or written.
bool SaveLevelTerrainPicture(const CWorld& level, const char* szFolder);
