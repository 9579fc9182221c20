#pragma once
// The level file (".lnd"): the header, the markers, the terrain block and the object block, in this
// order, in the byte stream the virtual file system delivers after its data-file header. The terrain
// block's tables are sized by the header's W x H; the readers check every table against those sizes
// and the stream after every item, so a damaged or short file fails its load with a report instead of
// leaving tables the level code would index past.
//
// The level object (CWorld) keeps these tables as its members; the level tools build them and write
// them with the same code.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/BitArray2.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/World/LevelHeader.h"
#include "gamecore/Gameplay/World/LevelTables.h"
#include "gamecore/Graph/InterpDayState.h"

class CSStream;
class CSArchive;

// World configuration entries expected; a stored configuration of 9 is completed with two "<none>".
constexpr int LEVEL_WORLD_CONFIG_COUNT = 11;
constexpr const char* LEVEL_NONE_ENTRY = "<none>";

// The terrain block of a level file, item by item (the texture flags byte and the terrain bytes are
// carried only so that a file reads and writes back unchanged).
struct SLevelTerrainBlock {
    CArray<CSStringA> arrWorldConfig;
    CArray<CInterpDayState> arrDayStates;
    int32_t nDayLength = 0; // minutes
    int32_t nDawn = 0;      // out of 256
    int32_t nDusk = 0;
    CDynamicArrayRaw2<uint16_t> arrAltitudes;   // 4W x 4H; the top bit is masked off by readers
    CDynamicArrayRaw1 arrAltitudesRight;        // one per sample row, at least 4H
    CDynamicArrayRaw1 arrAltitudesBottom;       // one per sample column, at least 4W (see GetBottomAltitude)
    CDynamicArrayRaw2<uint16_t> arrWater;       // W x H indexes of arrWaterPools, 0xFFFF none
    CArray<CWaterPool> arrWaterPools;
    CDynamicArrayRaw2<uint32_t> arrColors;
    CArray<CSStringA> arrTexturesSet;
    uint8_t nTextureFlags = 0;
    CDynamicArrayRaw2<uint32_t> arrTextures;    // (W / 4) x (H / 4)
    CDynamicArrayRaw2<uint32_t> arrTexturesAlpha;
    CArray<CDistantLandMesh> arrDistantLand;
    CDynamicArrayRaw2<uint16_t> arrTerrainFog;  // W x H indexes of arrTerrainFogs, 0xFFFF none
    CArray<CTerrainFog> arrTerrainFogs;
    CDynamicArrayRaw2<c_LAVATINFO> arrGrasses;  // W x H
    CDynamicArrayRaw2<c_STAMPOBJINFO> arrStamps; // W x H
    CDynamicArrayRaw2<uint8_t> arrTerrainBytes;
    CDynamicBitArray2 arrPassableTerrain;       // 8W x 8H
    CDynamicBitArray2 arrDisabledTerrain;       // 8W x 8H
    CDynamic4BitArray2 arrStepSounds;           // 4W x 4H
    CDynamicArrayRaw1 arrWaterHeights;          // blocks of 64 samples
    CDynamicArrayRaw2<int32_t> arrWaterBlocks;  // W x H first-sample indexes, negative none

    // The sample just beyond the bottom edge at column x (0..4W): a table of 4W samples serves the
    // corner sample 4W from its last entry.
    uint16_t GetBottomAltitude(int x) const;
};

// A whole level file.
struct SLevelFile {
    CLevelHeader header;
    CLevelMarkersArray arrMarkers;
    SLevelTerrainBlock terrain;
    // One object text line per object ("Storeable ...").
    CArray<CSStringA> arrObjectLines;
};

// Reads the terrain block of a level of W x H squares. Every table must have its size, every index
// must name an existing record; the first item that fails is reported and fails the read.
bool ReadLevelTerrainBlock(CSArchive& archive, SLevelTerrainBlock& block, int nWidth, int nHeight);
// Reads the terrain block up to its altitude table's size, which must be that of the header's squares:
// a header-only open refuses, with a report, a header that its tables contradict before anything is
// sized by it.
bool CheckLevelHeaderAgainstTables(CSArchive& archive, const CLevelHeader& header);
bool WriteLevelTerrainBlock(CSArchive& archive, const SLevelTerrainBlock& block);
// The object block: the array of object text lines.
bool ReadLevelObjectBlock(CSArchive& archive, CArray<CSStringA>& arrLines);
bool WriteLevelObjectBlock(CSArchive& archive, const CArray<CSStringA>& arrLines);
// Header (size checked) and markers.
bool ReadLevelHeaderAndMarkers(CSArchive& archive, CLevelHeader& header, CLevelMarkersArray& arrMarkers);
bool WriteLevelHeaderAndMarkers(CSArchive& archive, const CLevelHeader& header, const CLevelMarkersArray& arrMarkers);
// The four parts in order; false with a report at the first part that fails.
bool ReadLevelFile(CSArchive& archive, SLevelFile& level);
bool WriteLevelFile(CSArchive& archive, const SLevelFile& level);
// A level file name taken from stored data (a save game) that may be opened: relative to the data
// folders, no "..", no drive, no leading separator.
bool IsAcceptableLevelFileName(const char* szName);
