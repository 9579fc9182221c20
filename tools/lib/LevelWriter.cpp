#include "tools/lib/LevelWriter.h"

#include <cstring>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "tools/lib/DataFileWriter.h"

namespace {

constexpr const char* DEMO_WORLD_CONFIG[LEVEL_WORLD_CONFIG_COUNT] = {
    "Default", "<none>", "<none>", "<none>", "Sky\\Front", "Sky\\Back", "Sky\\Left", "Sky\\Right", "Sky\\Top",
    "<none>", "<none>"};

bool WriteToBytes(std::vector<uint8_t>& arrOut, bool (*pfnWrite)(CSArchive&, const void*), const void* pContext)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        bOk = archive.IsOk() && pfnWrite(archive, pContext);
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

CLevelFileBuilder::CLevelFileBuilder(int W, int H, uint16_t nAltitude)
{
    CLevelHeader& header = m_level.header;
    header.m_nWidth = W;
    header.m_nHeight = H;
    header.m_strDisplayName = u"Level";

    SLevelTerrainBlock& t = m_level.terrain;
    for (const char* szEntry : DEMO_WORLD_CONFIG)
        t.arrWorldConfig.Add(CSStringA(szEntry));
    t.arrDayStates.SetSize(1);
    t.nDayLength = 24;
    t.nDawn = 64;
    t.nDusk = 192;
    SizeAndFill<uint16_t>(t.arrAltitudes, 4 * W, 4 * H, nAltitude);
    t.arrAltitudesRight.SetSize(4 * H + 1);
    t.arrAltitudesBottom.SetSize(4 * W + 1);
    for (int i = 0; i < t.arrAltitudesRight.GetCount(); ++i)
        t.arrAltitudesRight[i] = nAltitude;
    for (int i = 0; i < t.arrAltitudesBottom.GetCount(); ++i)
        t.arrAltitudesBottom[i] = nAltitude;
    SizeAndFill<uint16_t>(t.arrWater, W, H, 0xFFFF);
    SizeAndFill<uint32_t>(t.arrColors, 4 * W + 1, 4 * H + 1, 0xFFFFFFFFu);
    t.arrTexturesSet.Add(CSStringA("Terrain\\Grass"));
    SizeAndFill<uint32_t>(t.arrTextures, W / 4, H / 4, 0u);
    SizeAndFill<uint32_t>(t.arrTexturesAlpha, W / 4, H / 4, 0u);
    SizeAndFill<uint16_t>(t.arrTerrainFog, W, H, 0xFFFF);
    c_LAVATINFO grass{};
    grass.fWeight1 = 1.0f;
    SizeAndFill(t.arrGrasses, W, H, grass);
    SizeAndFill(t.arrStamps, W, H, c_STAMPOBJINFO{{255}});
    SizeAndFill<uint8_t>(t.arrTerrainBytes, W, H, 0);
    t.arrPassableTerrain.Create(8 * W, 8 * H);
    for (int y = 0; y < 8 * H; ++y)
        for (int x = 0; x < 8 * W; ++x)
            t.arrPassableTerrain.Set(x, y, 1);
    t.arrDisabledTerrain.Create(8 * W, 8 * H);
    t.arrStepSounds.Create(4 * W, 4 * H);
    SizeAndFill<int32_t>(t.arrWaterBlocks, W, H, -1);
}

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

CLevelFileBuilder& CLevelFileBuilder::Wall(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            m_level.terrain.arrPassableTerrain.Set(x, y, 0);
    return *this;
}

CLevelFileBuilder& CLevelFileBuilder::WaterSurface(int x0, int y0, int x1, int y1, uint16_t nHeight)
{
    SLevelTerrainBlock& t = m_level.terrain;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int32_t& nBlock = t.arrWaterBlocks.At(x, y);
            if (nBlock < 0) {
                CDynamicArrayRaw1 grown = t.arrWaterHeights;
                nBlock = grown.GetCount();
                t.arrWaterHeights.SetSize(nBlock + 64);
                for (int i = 0; i < nBlock; ++i)
                    t.arrWaterHeights[i] = grown[i];
            }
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
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize > 0 ? nSize : 1));
    if (nSize > 0)
        std::memcpy(pData, arrBytes.data(), arrBytes.size());
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        bOk = archive.IsOk() && pfnRead(archive, pContext);
    }
    ThreadFree(pData);
    return bOk;
}
