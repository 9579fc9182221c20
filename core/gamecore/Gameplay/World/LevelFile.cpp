/*
 * Reads and writes a level as one sequential stream: header and markers, then the terrain block,
 * then the object lines. The order of the fields is the format, so each reader and its writer must
 * go through the same fields in the same order. Reading checks as it goes: the header's width and
 * height fix the size of most terrain tables, and index tables may name only records that were
 * read. The first failure ends the read, and the structure may then be partly filled.
 */
#include "gamecore/Gameplay/World/LevelFile.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/Archive.h"

namespace {

// The constants ending in BYTES give the least room one stored record takes. They accompany a
// stored count so that it can be checked against the archive before an array is sized by it, as
// ReadDayStates does.
constexpr int64_t STRING_MIN_BYTES = 4;
constexpr int64_t DAY_STATE_BYTES = DAY_STATE_STORED_BYTES;
constexpr int64_t WATER_POOL_MIN_BYTES = 6 * 4 + 21 * 4 + 7 * 4 + 2 * 4 + 4 + 2 * 4 + 2 * 4 + 4 * 2 - 2;
constexpr int64_t FOG_BYTES = 12;
constexpr int64_t DISTANT_LAND_MIN_BYTES = 4 + 5 * 4 + 3;

// An empty table fails even if both sizes agree, so a level of 0 x 0 squares does not pass.
template <class T> bool CheckTableSize(const CDynamicArrayRaw2<T>& table, int nWidth, int nHeight, const char* szWhat)
{
    if (table.GetWidth() == nWidth && table.GetHeight() == nHeight && !table.IsEmpty())
        return true;
    REPORT_ERROR("Level table %s is %d x %d where the level needs %d x %d", szWhat, table.GetWidth(),
                 table.GetHeight(), nWidth, nHeight);
    return false;
}

template <int BITS>
bool CheckCellTableSize(const CSDynamicCellArray2<BITS>& table, int nWidth, int nHeight, const char* szWhat)
{
    if (table.GetWidth() == nWidth && table.GetRows() == nHeight && table.GetData())
        return true;
    REPORT_ERROR("Level table %s is %d x %d where the level needs %d x %d", szWhat, table.GetWidth(),
                 table.GetRows(), nWidth, nHeight);
    return false;
}

// Only a shortage is an error; surplus values are accepted and kept.
bool CheckCountAtLeast(const CDynamicArrayRaw1& table, int nCount, const char* szWhat)
{
    if (table.GetCount() >= nCount)
        return true;
    REPORT_ERROR("Level table %s holds %d values where the level needs %d", szWhat, table.GetCount(), nCount);
    return false;
}

// Every index of an index table is "none" or names one of nRecords records.
bool CheckIndexes(const CDynamicArrayRaw2<uint16_t>& table, int nRecords, const char* szWhat)
{
    for (int64_t i = 0; i < table.GetCount(); ++i) {
        const uint16_t nIndex = table.GetData()[i];
        // With 3 records the values 0, 1, 2 and 0xFFFF pass and 3 fails; with no records only
        // 0xFFFF passes.
        if (nIndex != 0xFFFF && nIndex >= nRecords) {
            REPORT_ERROR("Level table %s names record %u of %d", szWhat, nIndex, nRecords);
            return false;
        }
    }
    return true;
}

// Every water block either is absent (negative) or lies whole inside the water heights.
bool CheckWaterBlocks(const CDynamicArrayRaw2<int32_t>& blocks, const CDynamicArrayRaw1& heights)
{
    for (int64_t i = 0; i < blocks.GetCount(); ++i) {
        const int32_t nFirst = blocks.GetData()[i];
        // A block takes 64 heights from its first index on: of 128 heights, a block at 64 just
        // fits and one at 65 does not. The sum is made in 64 bits because a stored index near the
        // int32 limit would overflow.
        if (nFirst >= 0 && static_cast<int64_t>(nFirst) + 64 > heights.GetCount()) {
            REPORT_ERROR("Water block at %d lies beyond the %d water heights", nFirst, heights.GetCount());
            return false;
        }
    }
    return true;
}

// Load's outcome is taken from the archive's state, which is why it is asked right afterwards.
template <int BITS> bool ReadCellTable(CSArchive& archive, CDynamicCellArray2<BITS>& table)
{
    table.Load(archive);
    return archive.IsOk();
}

bool ReadWorldConfig(CSArchive& archive, CArray<CSStringA>& arrConfig)
{
    if (!ReadLevelRecords(archive, arrConfig, STRING_MIN_BYTES, "world configuration"))
        return false;
    // A wrong number of entries is reported but does not fail the read. A list exactly two short
    // is filled up with "none" entries; other counts stay as stored, so the array's size is not
    // guaranteed to callers.
    if (arrConfig.GetSize() != LEVEL_WORLD_CONFIG_COUNT) {
        REPORT_ERROR("Bad WorldConfig file !");
        if (arrConfig.GetSize() == LEVEL_WORLD_CONFIG_COUNT - 2) {
            arrConfig.Add(CSStringA(LEVEL_NONE_ENTRY));
            arrConfig.Add(CSStringA(LEVEL_NONE_ENTRY));
        }
    }
    return true;
}

bool ReadDayStates(CSArchive& archive, CArray<CInterpDayState>& arrDayStates)
{
    arrDayStates.RemoveAll();
    int32_t nCount = 0, nGrowBy = -1;
    // The count is checked before SetSize, so a damaged one is refused before it can cause a huge
    // allocation.
    if (!ReadLevelInt(archive, nCount, "day states") || !ReadLevelInt(archive, nGrowBy, "day states") ||
        !CheckLevelRecordCount(archive, nCount, DAY_STATE_BYTES, "day states"))
        return false;
    arrDayStates.SetSize(nCount, CheckStoredGrowBy(nGrowBy));
    for (CInterpDayState& key : arrDayStates) {
        if (!key.Restore(archive)) {
            REPORT_ERROR("Level day states end early");
            return false;
        }
    }
    return true;
}

bool WriteDayStates(CSArchive& archive, const CArray<CInterpDayState>& arrDayStates)
{
    // Count first, then growth step, as ReadDayStates expects them. After a failed write the loop
    // still runs, but bOk keeps it from storing anything more.
    bool bOk = archive.WriteI32(arrDayStates.GetSize()) && archive.WriteI32(arrDayStates.GetGrowBy());
    for (const CInterpDayState& key : arrDayStates)
        bOk = bOk && key.Store(archive);
    return bOk;
}

} // namespace

uint16_t SLevelTerrainBlock::GetBottomAltitude(int x) const
{
    const int nCount = arrAltitudesBottom.GetCount();
    if (nCount == 0)
        return 0;
    // Positions outside the border take its nearest end: with 8 values, x = -1 reads entry 0 and x
    // = 9 reads entry 7.
    return arrAltitudesBottom[x < 0 ? 0 : (x < nCount ? x : nCount - 1)];
}

namespace {

// What the terrain block holds before its first table, the altitudes.
bool ReadTerrainBlockPrologue(CSArchive& archive, SLevelTerrainBlock& b)
{
    // Both the full read and the header check go through this function, so they reach the altitude
    // table at the same place in the stream.
    return ReadWorldConfig(archive, b.arrWorldConfig) && ReadDayStates(archive, b.arrDayStates) &&
           ReadLevelInt(archive, b.nDayLength, "day length") && ReadLevelInt(archive, b.nDawn, "dawn") &&
           ReadLevelInt(archive, b.nDusk, "dusk");
}

} // namespace

// Compares the header with the stored size of the altitude table without reading the table itself.
// The archive must stand at the start of the terrain block and is moved past what is read here, so
// a full read has to start from the block's beginning again.
bool CheckLevelHeaderAgainstTables(CSArchive& archive, const CLevelHeader& header)
{
    const int W = header.m_nWidth;
    const int H = header.m_nHeight;
    SLevelTerrainBlock prologue;
    int32_t nWidth = 0, nHeight = 0;
    if (!ReadTerrainBlockPrologue(archive, prologue) ||
        !ReadLevelTableSize(archive, nWidth, nHeight, sizeof(uint16_t), static_cast<int64_t>(W) * H * 16))
        return false;
    // Each square has 4 x 4 altitude samples: a level of 64 x 32 squares needs a table of 256 x
    // 128.
    if (nWidth == 4 * W && nHeight == 4 * H)
        return true;
    REPORT_ERROR("Level header gives %d x %d squares where its altitude table holds %d x %d samples", W, H, nWidth,
                 nHeight);
    return false;
}

// The chain of bOk && stops all further reading at the first failure, since later fields could not
// be located in the stream. Each table is checked before the next is read; the limits nSquares and
// nSamples are computed in 64 bits so that large sizes do not overflow.
bool ReadLevelTerrainBlock(CSArchive& archive, SLevelTerrainBlock& b, int W, int H)
{
    const int64_t nSquares = static_cast<int64_t>(W) * H;
    const int64_t nSamples = nSquares * 16;
    bool bOk = ReadTerrainBlockPrologue(archive, b);
    bOk = bOk && b.arrAltitudes.Read(archive, nSamples) && CheckTableSize(b.arrAltitudes, 4 * W, 4 * H, "altitudes");
    // The right border runs along the level's height and the bottom border along its width, with 4
    // samples a square like the altitudes.
    bOk = bOk && b.arrAltitudesRight.Read(archive) && CheckCountAtLeast(b.arrAltitudesRight, 4 * H, "right border");
    bOk = bOk && b.arrAltitudesBottom.Read(archive) && CheckCountAtLeast(b.arrAltitudesBottom, 4 * W, "bottom border");
    bOk = bOk && b.arrWater.Read(archive, nSquares) && CheckTableSize(b.arrWater, W, H, "water");
    // The water table comes before its pools in the file, so its indexes can be checked only once
    // the pools have been read. The terrain fog below follows the same pattern.
    bOk = bOk && ReadLevelRecords(archive, b.arrWaterPools, WATER_POOL_MIN_BYTES, "water pools") &&
          CheckIndexes(b.arrWater, b.arrWaterPools.GetSize(), "water");
    bOk = bOk && b.arrColors.Read(archive) &&
          ReadLevelRecords(archive, b.arrTexturesSet, STRING_MIN_BYTES, "texture set") &&
          ReadLevelBytes(archive, &b.nTextureFlags, 1, "texture flags");
    // One texture entry covers 4 x 4 squares: 64 x 128 squares need 16 x 32 entries. A side
    // shorter than 4 squares divides to 0, and a table without entries is refused.
    bOk = bOk && b.arrTextures.Read(archive, nSquares) && CheckTableSize(b.arrTextures, W / 4, H / 4, "textures");
    bOk = bOk && b.arrTexturesAlpha.Read(archive) &&
          ReadLevelRecords(archive, b.arrDistantLand, DISTANT_LAND_MIN_BYTES, "distant land");
    bOk = bOk && b.arrTerrainFog.Read(archive, nSquares) && CheckTableSize(b.arrTerrainFog, W, H, "terrain fog");
    bOk = bOk && ReadLevelRecords(archive, b.arrTerrainFogs, FOG_BYTES, "terrain fogs") &&
          CheckIndexes(b.arrTerrainFog, b.arrTerrainFogs.GetSize(), "terrain fog");
    bOk = bOk && b.arrGrasses.Read(archive, nSquares) && CheckTableSize(b.arrGrasses, W, H, "grasses");
    bOk = bOk && b.arrStamps.Read(archive, nSquares) && CheckTableSize(b.arrStamps, W, H, "stamps");
    bOk = bOk && b.arrTerrainBytes.Read(archive);
    // The two movement tables have 8 x 8 cells a square, the step sounds only 4 x 4: a level 64
    // squares wide needs 512 and 256 columns.
    bOk = bOk && ReadCellTable(archive, b.arrPassableTerrain) &&
          CheckCellTableSize(b.arrPassableTerrain, 8 * W, 8 * H, "passable terrain");
    bOk = bOk && ReadCellTable(archive, b.arrDisabledTerrain) &&
          CheckCellTableSize(b.arrDisabledTerrain, 8 * W, 8 * H, "disabled terrain");
    bOk = bOk && ReadCellTable(archive, b.arrStepSounds) &&
          CheckCellTableSize(b.arrStepSounds, 4 * W, 4 * H, "step sounds");
    // The heights come before the blocks that point into them, so the blocks can be checked as
    // soon as they are read.
    bOk = bOk && b.arrWaterHeights.Read(archive);
    bOk = bOk && b.arrWaterBlocks.Read(archive, nSquares) && CheckTableSize(b.arrWaterBlocks, W, H, "water blocks") &&
          CheckWaterBlocks(b.arrWaterBlocks, b.arrWaterHeights);
    return bOk && archive.IsOk();
}

// Writes the fields in the order ReadLevelTerrainBlock takes them. Sizes are not checked here: the
// tables must already fit the level's width and height, or the file will be refused when it is
// read back.
bool WriteLevelTerrainBlock(CSArchive& archive, const SLevelTerrainBlock& b)
{
    bool bOk = WriteLevelRecords(archive, b.arrWorldConfig) && WriteDayStates(archive, b.arrDayStates) &&
               archive.WriteI32(b.nDayLength) && archive.WriteI32(b.nDawn) && archive.WriteI32(b.nDusk);
    bOk = bOk && b.arrAltitudes.Write(archive) && b.arrAltitudesRight.Write(archive) &&
          b.arrAltitudesBottom.Write(archive) && b.arrWater.Write(archive) &&
          WriteLevelRecords(archive, b.arrWaterPools) && b.arrColors.Write(archive) &&
          WriteLevelRecords(archive, b.arrTexturesSet) && archive.WriteU8(b.nTextureFlags) &&
          b.arrTextures.Write(archive) && b.arrTexturesAlpha.Write(archive) &&
          WriteLevelRecords(archive, b.arrDistantLand) && b.arrTerrainFog.Write(archive) &&
          WriteLevelRecords(archive, b.arrTerrainFogs) && b.arrGrasses.Write(archive) && b.arrStamps.Write(archive) &&
          b.arrTerrainBytes.Write(archive);
    // The Store calls below are not part of the bOk chain, so an earlier failure has to leave
    // here.
    if (!bOk)
        return false;
    // The casts remove const only for the call to Store. Its success is judged by the archive's
    // state in the final return.
    const_cast<CDynamicBitArray2&>(b.arrPassableTerrain).Store(archive);
    const_cast<CDynamicBitArray2&>(b.arrDisabledTerrain).Store(archive);
    const_cast<CDynamic4BitArray2&>(b.arrStepSounds).Store(archive);
    return b.arrWaterHeights.Write(archive) && b.arrWaterBlocks.Write(archive) && archive.IsOk();
}

bool ReadLevelObjectBlock(CSArchive& archive, CArray<CSStringA>& arrLines)
{
    return ReadLevelRecords(archive, arrLines, STRING_MIN_BYTES, "object block");
}

bool WriteLevelObjectBlock(CSArchive& archive, const CArray<CSStringA>& arrLines)
{
    return WriteLevelRecords(archive, arrLines) && archive.IsOk();
}

bool ReadLevelHeaderAndMarkers(CSArchive& archive, CLevelHeader& header, CLevelMarkersArray& arrMarkers)
{
    return ReadCheckedLevelHeader(archive, header) && ReadLevelMarkers(archive, arrMarkers);
}

bool WriteLevelHeaderAndMarkers(CSArchive& archive, const CLevelHeader& header, const CLevelMarkersArray& arrMarkers)
{
    return header.Write(archive) && WriteLevelMarkers(archive, arrMarkers) && archive.IsOk();
}

bool ReadLevelFile(CSArchive& archive, SLevelFile& level)
{
    // The header has to come first because its width and height are what the terrain tables are
    // checked against.
    return ReadLevelHeaderAndMarkers(archive, level.header, level.arrMarkers) &&
           ReadLevelTerrainBlock(archive, level.terrain, level.header.m_nWidth, level.header.m_nHeight) &&
           ReadLevelObjectBlock(archive, level.arrObjectLines);
}

bool WriteLevelFile(CSArchive& archive, const SLevelFile& level)
{
    // Writing stops at the first part that fails, so false means the archive holds at best an
    // incomplete level.
    return WriteLevelHeaderAndMarkers(archive, level.header, level.arrMarkers) &&
           WriteLevelTerrainBlock(archive, level.terrain) && WriteLevelObjectBlock(archive, level.arrObjectLines);
}

bool IsAcceptableLevelFileName(const char* szName)
{
    return IsSafeRelativeName(szName);
}
