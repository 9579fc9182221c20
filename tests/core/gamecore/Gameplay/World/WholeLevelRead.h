#pragma once
// Level files built in memory read whole, as a game reads a level it enters: header, squares, cells and
// objects. The terrain such a read builds stays in the game's terrain slots until FreeLevelTerrainSlots,
// as a game's end frees it: a test that reads whole levels frees them as it ends, for the next test of
// its process.
#include <cstdint>
#include <vector>

#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"

// The reader ReadFromBytes takes for a whole level file, into the CWorld that pLevel points at.
inline bool ReadWholeLevelFile(CSArchive& archive, void* pLevel)
{
    return static_cast<CWorld*>(pLevel)->ReadLevelFile(archive, true) == 1;
}

// Reads the level file contents of arrBytes into pLevel; false when the archive or the level read fails.
inline bool ReadWholeLevel(const std::vector<uint8_t>& arrBytes, CWorld* pLevel)
{
    return ReadFromBytes(arrBytes, &ReadWholeLevelFile, pLevel);
}
