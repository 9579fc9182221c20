/*
 * Fills a level in memory and stores it through the engine's archive code. The constructor sizes
 * and fills the terrain tables, and the chained calls then edit those tables in place, so their
 * coordinates must lie inside the level. WriteContent serialises the level to bytes and WriteFile
 * wraps them as a data file. The header cache writer shares the same memory-archive helper, and
 * ReadFromBytes goes the opposite way.
 */
#include "tools/lib/LevelWriter.h"

#include <cstring>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "tools/lib/DataFileWriter.h"

namespace {

// The sky reads the day's and the night's clouds (4, 5), a weather texture (6), the sun and the moon (7, 8).
constexpr const char* DEMO_WORLD_CONFIG[LEVEL_WORLD_CONFIG_COUNT] = {
    "Default", "<none>", "<none>", "<none>", "Sky\\Clouds1.dds", "Sky\\Clouds2.dds", "<none>", "Sky\\Sun.dds",
    "Sky\\Moon.dds", "<none>", "<none>"};

// The demo day: a blue night, a warm dawn and dusk, a clear noon with a light haze.
struct SDemoDayKey {
    float fTime;
    float afAmbient[3], afDiffuse[3], afCloudsDiffuse[3], afCloudsAmbient[3], afFog[3], afSkyCentre[3];
    float fFogStart, fFogEnd, fFogMaximum;
};
// Times run in ascending order from 0 to 256, with noon at 128. The last key repeats the first
// one's values, so the day joins up at midnight without a jump. The keys mirror each other in
// time: 56 and 200 are both 56 from an end, 72 and 184 both 72.
constexpr SDemoDayKey DEMO_DAY_KEYS[] = {
    {0.0f, {0.08f, 0.09f, 0.16f}, {0.10f, 0.12f, 0.22f}, {0.05f, 0.05f, 0.08f}, {0.10f, 0.11f, 0.18f},
     {0.08f, 0.09f, 0.16f}, {0.02f, 0.03f, 0.10f}, 1200.0f, 3000.0f, 0.6f},
    {56.0f, {0.12f, 0.12f, 0.20f}, {0.30f, 0.25f, 0.35f}, {0.20f, 0.12f, 0.12f}, {0.25f, 0.22f, 0.30f},
     {0.35f, 0.30f, 0.40f}, {0.12f, 0.14f, 0.30f}, 1200.0f, 3200.0f, 0.6f},
    {72.0f, {0.26f, 0.24f, 0.22f}, {1.00f, 0.82f, 0.62f}, {0.30f, 0.20f, 0.14f}, {0.80f, 0.70f, 0.66f},
     {0.80f, 0.72f, 0.66f}, {0.32f, 0.44f, 0.74f}, 1600.0f, 4200.0f, 0.5f},
    {128.0f, {0.30f, 0.30f, 0.30f}, {1.00f, 1.00f, 0.96f}, {0.22f, 0.21f, 0.18f}, {0.78f, 0.80f, 0.84f},
     {0.72f, 0.80f, 0.90f}, {0.28f, 0.46f, 0.82f}, 2000.0f, 5000.0f, 0.4f},
    {184.0f, {0.28f, 0.26f, 0.24f}, {1.00f, 0.88f, 0.70f}, {0.28f, 0.20f, 0.14f}, {0.80f, 0.72f, 0.64f},
     {0.82f, 0.74f, 0.64f}, {0.30f, 0.42f, 0.72f}, 1600.0f, 4200.0f, 0.5f},
    {200.0f, {0.16f, 0.12f, 0.14f}, {0.80f, 0.42f, 0.26f}, {0.40f, 0.16f, 0.10f}, {0.50f, 0.30f, 0.28f},
     {0.60f, 0.36f, 0.28f}, {0.20f, 0.18f, 0.36f}, 1200.0f, 3200.0f, 0.6f},
    {256.0f, {0.08f, 0.09f, 0.16f}, {0.10f, 0.12f, 0.22f}, {0.05f, 0.05f, 0.08f}, {0.10f, 0.11f, 0.18f},
     {0.08f, 0.09f, 0.16f}, {0.02f, 0.03f, 0.10f}, 1200.0f, 3000.0f, 0.6f},
};

void Put3(float* pOut, const float* pIn)
{
    for (int i = 0; i < 3; ++i)
        pOut[i] = pIn[i];
}

// Flattens the named fields into the state's single float array; each DAY_STATE constant used with
// Put3 is the index of the first of three consecutive floats.
CInterpDayState DemoDayKey(const SDemoDayKey& demo)
{
    CInterpDayState key;
    float* v = key.m_afValues;
    v[DAY_STATE_TIME] = demo.fTime;
    Put3(v + DAY_STATE_AMBIENT, demo.afAmbient);
    Put3(v + DAY_STATE_DIFFUSE, demo.afDiffuse);
    Put3(v + DAY_STATE_CLOUDS_DIFFUSE, demo.afCloudsDiffuse);
    Put3(v + DAY_STATE_CLOUDS_AMBIENT, demo.afCloudsAmbient);
    Put3(v + DAY_STATE_FOG_COLOUR, demo.afFog);
    v[DAY_STATE_FOG_START] = demo.fFogStart;
    v[DAY_STATE_FOG_END] = demo.fFogEnd;
    v[DAY_STATE_FOG_MAXIMUM] = demo.fFogMaximum;
    // Rain, the sky box and snow take the fog's colour at full strength.
    for (int nFirst : {DAY_STATE_RAIN_COLOUR, DAY_STATE_SKY_BOX_COLOUR, DAY_STATE_SNOW_AMBIENT}) {
        Put3(v + nFirst, demo.afFog);
        v[nFirst + 3] = 1.0f;
    }
    v[DAY_STATE_SNOW_DIFFUSE_ALPHA] = 1.0f;
    Put3(v + DAY_STATE_SKY_CENTRE, demo.afSkyCentre);
    return key;
}

// Runs pfnWrite on a memory archive and copies the result to arrOut. The callback is a plain
// function pointer, so callers pass lambdas without captures and hand their data over through
// pContext. On failure arrOut still receives whatever was written, so check the result first.
bool WriteToBytes(std::vector<uint8_t>& arrOut, bool (*pfnWrite)(CSArchive&, const void*), const void* pContext)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        bOk = archive.IsOk() && pfnWrite(archive, pContext);
        // Close stands on the left of && so that it runs even after a failed write.
        bOk = archive.Close() && bOk;
    }
    arrOut.assign(pData, pData + nSize);
    ThreadFree(pData);
    return bOk;
}

template <class T> void SizeAndFill(CDynamicArrayRaw2<T>& table, int nWidth, int nHeight, const T& value)
{
    table.SetSize(nWidth, nHeight);
    table.Fill(value);
}

} // namespace

// Table sizes all follow from W and H. A 4 x 4 level gets 16 x 16 altitudes, 17 x 17 colours, 32 x
// 32 passable cells and a single texture cell.
CLevelFileBuilder::CLevelFileBuilder(int W, int H, uint16_t nAltitude)
{
    CLevelHeader& header = m_level.header;
    header.m_nWidth = W;
    header.m_nHeight = H;
    header.m_strDisplayName = u"Level";

    SLevelTerrainBlock& t = m_level.terrain;
    for (const char* szEntry : DEMO_WORLD_CONFIG)
        t.arrWorldConfig.Add(CSStringA(szEntry));
    for (const SDemoDayKey& demo : DEMO_DAY_KEYS)
        t.arrDayStates.Add(DemoDayKey(demo));
    t.nDayLength = 24;
    t.nDawn = 64;
    t.nDusk = 192;
    SizeAndFill<uint16_t>(t.arrAltitudes, 4 * W, 4 * H, nAltitude);
    // The main altitude table stops at 4W x 4H, so the right and bottom edges are kept in lists of
    // their own, each one longer than its side.
    t.arrAltitudesRight.SetSize(4 * H + 1);
    t.arrAltitudesBottom.SetSize(4 * W + 1);
    for (int i = 0; i < t.arrAltitudesRight.GetCount(); ++i)
        t.arrAltitudesRight[i] = nAltitude;
    for (int i = 0; i < t.arrAltitudesBottom.GetCount(); ++i)
        t.arrAltitudesBottom[i] = nAltitude;
    // 0xFFFF marks a square without a pool; WaterPool replaces it with a pool index.
    SizeAndFill<uint16_t>(t.arrWater, W, H, 0xFFFF);
    SizeAndFill<uint32_t>(t.arrColors, 4 * W + 1, 4 * H + 1, 0xFFFFFFFFu);
    t.arrTexturesSet.Add(CSStringA("Terrain\\Grass"));
    // Integer division is why both sides should be multiples of 4: a width of 6 would give one
    // column and leave two squares uncovered.
    SizeAndFill<uint32_t>(t.arrTextures, W / 4, H / 4, 0u);
    SizeAndFill<uint32_t>(t.arrTexturesAlpha, W / 4, H / 4, 0u);
    SizeAndFill<uint16_t>(t.arrTerrainFog, W, H, 0xFFFF);
    c_LAVATINFO grass{};
    grass.fWeight1 = 1.0f;
    SizeAndFill(t.arrGrasses, W, H, grass);
    SizeAndFill(t.arrStamps, W, H, c_STAMPOBJINFO{{255}});
    SizeAndFill<uint8_t>(t.arrTerrainBytes, W, H, 0);
    t.arrPassableTerrain.Create(8 * W, 8 * H);
    // Every cell starts passable (1); Wall clears cells to 0.
    for (int y = 0; y < 8 * H; ++y)
        for (int x = 0; x < 8 * W; ++x)
            t.arrPassableTerrain.Set(x, y, 1);
    t.arrDisabledTerrain.Create(8 * W, 8 * H);
    t.arrStepSounds.Create(4 * W, 4 * H);
    // A negative entry means the square has no height block yet, which WaterSurface tests for.
    SizeAndFill<int32_t>(t.arrWaterBlocks, W, H, -1);
}

// nIndex goes straight into the array unchecked, so it must be 0 to 5.
CLevelFileBuilder& CLevelFileBuilder::Neighbour(int nIndex, const char* szFileName)
{
    m_level.header.m_strNeighbourNames[nIndex] = szFileName;
    return *this;
}

CLevelFileBuilder& CLevelFileBuilder::Marker(const char* szName, int32_t nNumber, int32_t nX, int32_t nY, int32_t nZ,
                                             uint8_t nDir)
{
    CLevelMarker marker(szName, nNumber);
    marker.m_nX = nX;
    marker.m_nY = nY;
    marker.m_nZ = nZ;
    marker.m_nDirection = nDir;
    // Sorted insertion lets callers add markers in any order.
    m_level.arrMarkers.InsertSorted(marker);
    return *this;
}

CLevelFileBuilder& CLevelFileBuilder::Object(const SStoreableLine& line)
{
    CSStringA strLine;
    FormatStoreableLine(line, strLine);
    m_level.arrObjectLines.Add(strLine);
    return *this;
}

CLevelFileBuilder& CLevelFileBuilder::ObjectLine(const char* szLine)
{
    m_level.arrObjectLines.Add(CSStringA(szLine));
    return *this;
}

// Adds a new pool on each call and writes its index into the covered squares. Where rectangles
// overlap, the later call wins, though the earlier pool stays in the list.
CLevelFileBuilder& CLevelFileBuilder::WaterPool(int x0, int y0, int x1, int y1, uint16_t nDepth)
{
    SLevelTerrainBlock& t = m_level.terrain;
    CWaterPool pool;
    pool.m_nDepth = nDepth;
    pool.m_color = 0x00804020;
    pool.m_fSurface = 0.5f;
    pool.m_strName1 = "Water";
    const int nPool = t.arrWaterPools.Add(pool);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            t.arrWater.At(x, y) = static_cast<uint16_t>(nPool);
    return *this;
}

// Coordinates count passability cells, eight to a terrain square each way: square (3, 2) is x 24
// to 32 and y 16 to 24, upper ends excluded.
CLevelFileBuilder& CLevelFileBuilder::Wall(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            m_level.terrain.arrPassableTerrain.Set(x, y, 0);
    return *this;
}

// Gives each square a run of 64 heights (8 x 8 samples) in one shared list. It leaves the pool
// indexes alone, so WaterPool is a separate call.
CLevelFileBuilder& CLevelFileBuilder::WaterSurface(int x0, int y0, int x1, int y1, uint16_t nHeight)
{
    SLevelTerrainBlock& t = m_level.terrain;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Held by reference, so assigning a new block below also records it in the table.
            int32_t& nBlock = t.arrWaterBlocks.At(x, y);
            if (nBlock < 0) {
                // The old heights are copied out and put back after the resize, so growth does not
                // depend on SetSize keeping them.
                CDynamicArrayRaw1 grown = t.arrWaterHeights;
                // The entry is an offset into the heights, not a block number: on a fresh level
                // the first square gets 0, the second 64, the third 128.
                nBlock = grown.GetCount();
                t.arrWaterHeights.SetSize(nBlock + 64);
                for (int i = 0; i < nBlock; ++i)
                    t.arrWaterHeights[i] = grown[i];
            }
            // A square that already has a block is overwritten in place, so a repeated call
            // changes the height without growing the list.
            for (int i = 0; i < 64; ++i)
                t.arrWaterHeights[nBlock + i] = nHeight;
        }
    }
    return *this;
}

bool CLevelFileBuilder::WriteContent(std::vector<uint8_t>& arrOut) const
{
    return WriteToBytes(
        arrOut, [](CSArchive& archive, const void* p) { return WriteLevelFile(archive, *static_cast<const SLevelFile*>(p)); },
        &m_level);
}

bool CLevelFileBuilder::WriteFile(const char* szHostPath, int nZlibLevel) const
{
    std::vector<uint8_t> arrContent;
    if (!WriteContent(arrContent))
        return false;
    SDataFileOptions options;
    options.nZlibLevel = nZlibLevel;
    options.szStoredName = "Level";
    return WriteDataFile(szHostPath, arrContent.data(), static_cast<int>(arrContent.size()), options);
}

// Copies just the header and markers of each level into a record under its file name. Records are
// inserted sorted, so the order of arrLevels does not matter; its level pointers must not be null.
bool WriteLevelHeaderCacheContent(const std::vector<std::pair<const char*, const SLevelFile*>>& arrLevels,
                                  int32_t nVersion, std::vector<uint8_t>& arrOut)
{
    struct SContext {
        CLevelHeaderCacheArray arrCache;
        int32_t nVersion;
    } context;
    context.nVersion = nVersion;
    for (const auto& [szName, pLevel] : arrLevels) {
        CLevelHeaderCache record(szName);
        record.m_header = pLevel->header;
        record.m_arrMarkers = pLevel->arrMarkers;
        context.arrCache.InsertSorted(record);
    }
    return WriteToBytes(
        arrOut,
        [](CSArchive& archive, const void* p) {
            auto* pContext = static_cast<const SContext*>(p);
            return WriteLevelHeaderCacheFile(archive, pContext->arrCache,
                                             pContext->nVersion);
        },
        &context);
}

bool ReadFromBytes(const std::vector<uint8_t>& arrBytes, bool (*pfnRead)(CSArchive&, void*), void* pContext)
{
    int nSize = static_cast<int>(arrBytes.size());
    // At least one byte is requested, so empty input still gives the buffer a real block.
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize > 0 ? nSize : 1));
    if (nSize > 0)
        std::memcpy(pData, arrBytes.data(), arrBytes.size());
    bool bOk = false;
    {
        // The archive works on this copy, not on arrBytes, and its scope ends before the block is
        // freed.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        bOk = archive.IsOk() && pfnRead(archive, pContext);
    }
    ThreadFree(pData);
    return bOk;
}
