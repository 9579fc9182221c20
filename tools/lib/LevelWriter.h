#pragma once
// Builds level files (".lnd") and level header caches for tests and the demo data. A level starts flat
// and dry with every table at the size its W x H needs; callers shape altitudes, water and markers,
// add object text lines, then write with the same store code the game reads with.
#include <cstdint>
#include <vector>

#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/World/LevelFile.h"

class CLevelFileBuilder {
public:
    // A level of nWidth x nHeight terrain squares (multiples of 4), every altitude nAltitude.
    CLevelFileBuilder(int nWidth, int nHeight, uint16_t nAltitude = 4096);

    SLevelFile& Level() { return m_level; }
    CLevelHeader& Header() { return m_level.header; }
    SLevelTerrainBlock& Terrain() { return m_level.terrain; }

    // Sets one of the six neighbour names (first and second same-frame, west, east, north, south).
    CLevelFileBuilder& Neighbour(int nIndex, const char* szFileName);
    CLevelFileBuilder& Marker(const char* szName, int32_t nNumber, int32_t nX, int32_t nY, int32_t nZ, uint8_t nDir = 0);
    // Appends an object text line made from the fields.
    CLevelFileBuilder& Object(const SStoreableLine& line);
    // Appends a raw text line (damaged lines for tests).
    CLevelFileBuilder& ObjectLine(const char* szLine);
    // Adds a water pool at depth nDepth covering the squares of [x0, x1) x [y0, y1).
    CLevelFileBuilder& WaterPool(int x0, int y0, int x1, int y1, uint16_t nDepth);

    // Makes the 32-unit squares of [x0, x1) x [y0, y1) impassable (a wall walkers route around).
    CLevelFileBuilder& Wall(int x0, int y0, int x1, int y1);

    // Gives the squares of [x0, x1) x [y0, y1) a water surface at nHeight in every 32-unit sample.
    CLevelFileBuilder& WaterSurface(int x0, int y0, int x1, int y1, uint16_t nHeight);

    // The file's contents after the data-file header.
    bool WriteContent(std::vector<uint8_t>& arrOut) const;
    // A loose level file at szHostPath, compressed at nZlibLevel (0: stored).
    bool WriteFile(const char* szHostPath, int nZlibLevel = 0) const;

private:
    SLevelFile m_level;
};

// The contents of a level header cache file holding each level under its file name.
bool WriteLevelHeaderCacheContent(const std::vector<std::pair<const char*, const SLevelFile*>>& arrLevels,
                                  int32_t nVersion, std::vector<uint8_t>& arrOut);
// Reads archive contents from memory with pfnRead; the result of pfnRead.
bool ReadFromBytes(const std::vector<uint8_t>& arrBytes, bool (*pfnRead)(CSArchive&, void*), void* pContext);
