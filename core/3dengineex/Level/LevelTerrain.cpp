/*
 * Holds one terrain as a grid of cells and answers queries about its height, colour, blending,
 * water, fog and ray hits. Four samples span a cell side, four cells a big node and sixteen a
 * large node, with 10 world units between samples. Ground data is read through the pointers in
 * m_tables, which nothing here frees, while water and fog are written both to the small node that
 * is drawn and to a plain cell record. Setters mark the nodes above them as dirty and leave the
 * rebuilding to a later update. All terrains share one list and one counted set of buffers.
 */
#include "3dengineex/Level/LevelTerrain.h"

#include "3dengineex/Level/AltitudeGrid.h"
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/DistantObjects.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainToTexture.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The list does not own its terrains. A terrain enters in its constructor and leaves in its
// destructor or when it is set aside, so code that walks the list sees only terrains in use.
std::vector<c_LEVEL_TERRAIN*> s_arrTerrains;
// Terrains that hold the shared index buffers and vertex pool.
int s_nSharedUsers = 0;

} // namespace

const std::vector<c_LEVEL_TERRAIN*>& GetLevelTerrainList()
{
    return s_arrTerrains;
}

bool GetCameraGroundRect(int arrRect[4])
{
    const c_LEVEL_MANAGER* pManager = GetLevelManager();
    // Without a camera the rectangle is empty and the answer is false, so a caller that ignores
    // the result still reads defined values.
    if (!pManager || !pManager->m_pCamera) {
        arrRect[0] = arrRect[1] = arrRect[2] = arrRect[3] = 0;
        return false;
    }
    const SBoundingBox box = pManager->m_pCamera->GetFrustumBox();
    const float fMargin = EngineSettings().m_fVisibilityMargin;
    // The margin widens the frustum's box on all four sides. With a margin of 50, a box from 130.5
    // to 400 in x gives 80 to 450; the casts cut the fraction towards zero.
    arrRect[0] = int(box.vMin.x - fMargin);
    arrRect[1] = int(box.vMin.y - fMargin);
    arrRect[2] = int(box.vMax.x + fMargin);
    arrRect[3] = int(box.vMax.y + fMargin);
    return true;
}

c_LEVEL_TERRAIN::c_LEVEL_TERRAIN(int nWidth, const char* szName, int nHeight, const CSStringA* pNames, int nNames,
                                 const STerrainTables& tables, int bDistantLand)
    : m_bDistantLand(bDistantLand), m_strName(szName ? szName : ""), m_tables(tables)
{
    // Only the diagonal is set here. The origin goes into row 3 through SetOrigin, and the
    // position queries subtract it from there.
    for (int i = 0; i < 4; ++i)
        m_mWorld.m[i][i] = 1.0f;
    s_arrTerrains.push_back(this);
    // Negative sizes count as 0, so the size products below cannot wrap around.
    m_nWidth = std::max(nWidth, 0);
    m_nHeight = std::max(nHeight, 0);
    // A terrain 64 cells wide has 256 samples across and covers 2560 units.
    m_nSamplesX = 4 * m_nWidth;
    m_nSamplesY = 4 * m_nHeight;
    // The spare cell keeps the array from being empty when a side is 0. It is not part of the
    // grid.
    m_pCells = new STerrainCell[size_t(m_nWidth) * size_t(m_nHeight) + 1];
    BuildNameLists(pNames, nNames);
    LoadTextures();
    // The cell array and the name lists must exist before the nodes, which are given a pointer to
    // this terrain, and the nodes must exist before UpdateNodes walks them.
    CreateNodes();
    UpdateNodes();
    CreateOwnDistantLand(*this);
}

c_LEVEL_TERRAIN::~c_LEVEL_TERRAIN()
{
    // Nothing may be freed while m_bReady is still false, since other work on the terrain is then
    // unfinished.
    WaitUntilReady();
    ReleaseTextures();
    ReleaseStampMeshes();
    DeleteNodes();
    // A terrain set aside is off the list already.
    if (const auto it = std::find(s_arrTerrains.begin(), s_arrTerrains.end(), this); it != s_arrTerrains.end())
        s_arrTerrains.erase(it);
    DestroyDistantLands(*this);
    ClearDistantObjects(*this);
    delete[] m_pCells;
}

void c_LEVEL_TERRAIN::HoldShared()
{
    // The flag makes the call harmless when repeated: a terrain counts once, however often it
    // asks.
    if (m_bHoldsShared)
        return;
    m_bHoldsShared = true;
    // Only the first user creates the buffers. The two calls after it run for every terrain and
    // are matched one for one in DropShared.
    if (++s_nSharedUsers == 1)
        InitTerrainShared();
    InitTerrainRender();
    InitTerrainToTexture();
}

void c_LEVEL_TERRAIN::DropShared()
{
    if (!m_bHoldsShared)
        return;
    m_bHoldsShared = false;
    ReleaseTerrainToTexture();
    ReleaseTerrainRender();
    // The pool outlives every terrain still drawing from it.
    if (--s_nSharedUsers == 0)
        ReleaseTerrainShared();
}

void c_LEVEL_TERRAIN::CreateNodes()
{
    HoldShared();
    // The table starts full of nulls at its final size; GetCellNode and CheckCell compare that
    // size and refuse all cells when it does not fit.
    m_arrCellNodes.assign(size_t(m_nWidth) * size_t(m_nHeight), nullptr);
    // Rounded up, so a partly filled large node covers the rest: 16 cells need 1 node, 20 cells
    // need 2 and 0 cells need none.
    const int nLargeX = (m_nWidth + 15) / 16;
    const int nLargeY = (m_nHeight + 15) / 16;
    for (int ly = 0; ly < nLargeY; ++ly) {
        for (int lx = 0; lx < nLargeX; ++lx)
            m_arrLargeNodes.push_back(new c_LEVEL_TERRAIN_NODE_LARGE(lx, ly, this));
    }
}

void c_LEVEL_TERRAIN::DeleteNodes()
{
    // The nodes go before DropShared, because they draw from the shared pool that the last user
    // releases.
    for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes)
        delete pLarge;
    m_arrLargeNodes.clear();
    m_arrCellNodes.clear();
    DropShared();
}

void c_LEVEL_TERRAIN::ClearCells()
{
    std::fill(m_pCells, m_pCells + size_t(m_nWidth) * size_t(m_nHeight), STerrainCell());
}

void c_LEVEL_TERRAIN::ReuseForLevel(const STerrainTables& tables, const char* szName, const CSStringA* pNames,
                                    int nNames)
{
    // The sizes, the nodes and the cell array are kept, so the new tables must describe a ground
    // of the same width and height.
    m_tables = tables;
    m_strName = szName ? szName : "";
    JoinTerrainList();
    // Null names keep the texture set that is already loaded.
    if (pNames)
        XchTextureSet(pNames, nNames);
    for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes)
        pLarge->Reset();
    ClearCells();
    // The cell setters only ever raise this flag, so it has to be lowered here before the new
    // level's cells are set.
    m_bHasLava = 0;
}

void c_LEVEL_TERRAIN::SetGroundAside()
{
    // With empty tables the queries fall back to their defaults, such as white for GetSampleColor.
    // The nodes, the textures and the hold on the shared buffers stay, which lets the terrain be
    // used again without building it anew.
    m_tables = STerrainTables();
    m_strName = "";
    for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes)
        pLarge->ResetCells();
    ClearCells();
    ClearDistantObjects(*this);
    m_bHasLava = 0;
    if (const auto it = std::find(s_arrTerrains.begin(), s_arrTerrains.end(), this); it != s_arrTerrains.end())
        s_arrTerrains.erase(it);
}

void c_LEVEL_TERRAIN::TakeGroundBack(const STerrainTables& tables, const char* szName)
{
    // Only the tables, the name and the place in the list return. Water, fog and grass were wiped
    // when the ground was set aside and have to be set again by the caller.
    m_tables = tables;
    m_strName = szName ? szName : "";
    JoinTerrainList();
}

void c_LEVEL_TERRAIN::JoinTerrainList()
{
    // A terrain may be listed once only: the destructor erases a single entry, and a second one
    // would be left pointing at freed memory.
    if (std::find(s_arrTerrains.begin(), s_arrTerrains.end(), this) == s_arrTerrains.end())
        s_arrTerrains.push_back(this);
}

void c_LEVEL_TERRAIN::SetOrigin(float x, float y)
{
    m_mWorld.m[3][0] = x;
    m_mWorld.m[3][1] = y;
    // The own piece follows at the next node update; every piece culls again.
    m_bDistantLandState = !EngineVars().DistantLandEnabled;
    for (c_DISTANT_LAND* pPiece : m_arrDistantLand)
        pPiece->m_mLastViewProj = {};
}

void c_LEVEL_TERRAIN::WaitUntilReady() const
{
    // Polls every 10 milliseconds with no time limit, so the thread that is to set m_bReady must
    // not call this.
    while (!m_bReady.load()) {
        std::printf("THWaited til ready [%s]\n", m_strName.GetText());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

uint16_t c_LEVEL_TERRAIN::GetAltitudeSample(int nRow, int nCol) const
{
    const SAltitudeGrid grid{m_tables.pAltitudes, m_tables.pBorderRow, m_tables.pBorderColumn, m_nSamplesX, m_nSamplesY};
    return grid.At(nRow, nCol);
}

float c_LEVEL_TERRAIN::GetHeightBilinear(float x, float y) const
{
    // The coordinates are relative to the terrain, since no origin is subtracted. For x = 25, u is
    // 2.5, so c is 2 and fu is 0.5: halfway between samples 2 and 3.
    const float u = x * 0.1f;
    const float v = y * 0.1f;
    // The last cell start is two below the sample count, so c + 1 is still a sample. The fractions
    // are not clamped, so a point past the edge continues the slope of the outermost pair.
    const int c = std::clamp(int(u), 0, std::max(m_nSamplesX - 2, 0));
    const int r = std::clamp(int(v), 0, std::max(m_nSamplesY - 2, 0));
    const float fu = u - float(c);
    const float fv = v - float(r);
    const auto h = [&](int cc, int rr) {
        const int nCol = std::clamp(cc, 0, m_nSamplesX - 1);
        const int nRow = std::clamp(rr, 0, m_nSamplesY - 1);
        return TerrainHeightOfSample(m_tables.pAltitudes ? m_tables.pAltitudes[nCol + int64_t(nRow) * m_nSamplesX]
                                                         : 4096u);
    };
    const float h0 = h(c, r) + (h(c + 1, r) - h(c, r)) * fu;
    const float h1 = h(c, r + 1) + (h(c + 1, r + 1) - h(c, r + 1)) * fu;
    return h0 + (h1 - h0) * fv;
}

float c_LEVEL_TERRAIN::GetHeightAt(const c_VECTOR& vPoint, int& bInside) const
{
    // The point comes in finer units, 64 to a sample: with the origin at 0, x = 640 becomes 100
    // world units and so column 10. The sample is taken as it is, without blending between
    // neighbours.
    const float u = (vPoint.x * 0.15625f - m_mWorld.m[3][0]) * 0.1f;
    const float v = (vPoint.y * 0.15625f - m_mWorld.m[3][1]) * 0.1f;
    bInside = 0;
    // An outside point answers 0, which is also a possible ground height, so only bInside tells
    // the two apart.
    if (u < 0.0f || v < 0.0f || u >= float(m_nSamplesX) || v >= float(m_nSamplesY))
        return 0.0f;
    bInside = 1;
    return TerrainHeightOfSample(GetAltitudeSample(int(v), int(u)));
}

uint32_t c_LEVEL_TERRAIN::GetSampleColor(int nCol, int nRow) const
{
    if (!m_tables.pColors || m_nSamplesX <= 0 || m_nSamplesY <= 0)
        return 0xFFFFFF;
    // Outside indices take the colour of the nearest edge sample. Without a stride of its own the
    // colour table is taken to be as wide as the samples.
    nCol = std::clamp(nCol, 0, m_nSamplesX - 1);
    nRow = std::clamp(nRow, 0, m_nSamplesY - 1);
    const int64_t nStride = m_tables.nColorStride > 0 ? m_tables.nColorStride : m_nSamplesX;
    return m_tables.pColors[nCol + int64_t(nRow) * nStride];
}

// The point is in world units, unlike in GetHeightAt. When the answer is false, nColor keeps its
// old value.
bool c_LEVEL_TERRAIN::GetSampleColorAt(const c_VECTOR& vPoint, uint32_t& nColor) const
{
    const float u = (vPoint.x - m_mWorld.m[3][0]) * 0.1f;
    const float v = (vPoint.y - m_mWorld.m[3][1]) * 0.1f;
    // Compared as floats first, so a point far outside cannot overflow the integer cast.
    if (!(u >= 0.0f && v >= 0.0f && u < float(m_nSamplesX) && v < float(m_nSamplesY)))
        return false;
    nColor = GetSampleColor(int(u), int(v));
    return true;
}

uint32_t c_LEVEL_TERRAIN::GetBlendWord(int c, int r, int nCol, int nRow) const
{
    if (!m_tables.pBlend || m_nSamplesX <= 0 || m_nSamplesY <= 0)
        return 0;
    c = std::clamp(c, 0, m_nSamplesX - 1);
    r = std::clamp(r, 0, m_nSamplesY - 1);
    // The table has one extra column for every 16 samples: 256 samples make 272 columns. The
    // offsets nCol and nRow count in quarter samples, so c = 255 with nCol = 64 reaches 255 + 16 =
    // 271, the last column. The minimum stops anything further from running into the next row.
    const int64_t nStride = m_nSamplesX + m_nSamplesX / 16;
    const int64_t nRowIndex = std::min<int64_t>(r + nRow / 4, m_nSamplesY + m_nSamplesY / 16 - 1);
    const int64_t nColIndex = std::min<int64_t>(c + nCol / 4, nStride - 1);
    return m_tables.pBlend[nColIndex + nRowIndex * nStride];
}

uint32_t c_LEVEL_TERRAIN::GetTextureSetWord(int nBigX, int nBigY) const
{
    // One word serves a big node of 4 by 4 cells. The division rounds down, so with 18 cells there
    // are 4 words in a row and a big node with index 4 answers 0.
    const int nBigWidth = m_nWidth / 4;
    if (!m_tables.pTextureSets || nBigX < 0 || nBigY < 0 || nBigX >= nBigWidth || nBigY >= m_nHeight / 4)
        return 0;
    return m_tables.pTextureSets[nBigX + int64_t(nBigY) * nBigWidth];
}

// The reporting twin of GetCellNode, for setters, where a wrong cell is a caller's mistake. They
// dereference the node straight after it, so the entries of the table must be filled by then.
bool c_LEVEL_TERRAIN::CheckCell(int nCol, int nRow) const
{
    if (nCol >= 0 && nRow >= 0 && nCol < m_nWidth && nRow < m_nHeight &&
        m_arrCellNodes.size() == size_t(m_nWidth) * size_t(m_nHeight))
        return true;
    REPORT_ERROR(nullptr);
    return false;
}

c_LEVEL_TERRAIN_NODE_SMALL* c_LEVEL_TERRAIN::GetCellNode(int nCol, int nRow) const
{
    if (nCol < 0 || nRow < 0 || nCol >= m_nWidth || nRow >= m_nHeight ||
        m_arrCellNodes.size() != size_t(m_nWidth) * size_t(m_nHeight))
        return nullptr;
    return m_arrCellNodes[size_t(nCol) + size_t(nRow) * size_t(m_nWidth)];
}

const STerrainCell* c_LEVEL_TERRAIN::GetCell(int nCol, int nRow) const
{
    // Unlike GetCellNode this needs no nodes, because the cell array lives as long as the terrain.
    if (nCol < 0 || nRow < 0 || nCol >= m_nWidth || nRow >= m_nHeight)
        return nullptr;
    return &m_pCells[size_t(nCol) + size_t(nRow) * size_t(m_nWidth)];
}

bool c_LEVEL_TERRAIN::GetLocalFogAt(const c_VECTOR& vPoint, c_VECTOR& vOut) const
{
    const float u = (vPoint.x - m_mWorld.m[3][0]) * 0.1f * 0.25f;
    const float v = (vPoint.y - m_mWorld.m[3][1]) * 0.1f * 0.25f;
    // Tested before the cast, which cuts towards zero and would place -0.5 in cell 0.
    if (u < 0.0f || v < 0.0f)
        return false;
    const c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(int(u), int(v));
    if (!pNode)
        return false;
    vOut = {};
    // A cell without fog still answers true, with zeros. Otherwise the third value is the scale
    // and the fourth the bottom: fog from 10 to 30 gives 0.05 and 10, so (z - 10) * 0.05 runs from
    // 0 at the bottom to 1 at the top.
    if (pNode->m_fFogTop != -1.0f)
        vOut = {0.0f, 0.0f, 1.0f / (pNode->m_fFogTop - pNode->m_fFogBottom), pNode->m_fFogBottom};
    return true;
}

// The cell is chosen by the middle of the segment: ends at x = 30 and x = 70 give 50, which is
// cell 1 for an origin of 0. On false the two outputs are untouched.
bool c_LEVEL_TERRAIN::GetNodeValuesAt(const c_VECTOR arrSegment[2], c_VECTOR& vColour, c_VECTOR& vValues) const
{
    // Cells are 40 units wide.
    const float u = ((arrSegment[0].x + arrSegment[1].x) * 0.5f - m_mWorld.m[3][0]) * 0.025f;
    const float v = ((arrSegment[0].y + arrSegment[1].y) * 0.5f - m_mWorld.m[3][1]) * 0.025f;
    if (u < 0.0f || v < 0.0f)
        return false;
    const c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(int(u), int(v));
    if (!pNode)
        return false;
    pNode->GetWater(vColour, vValues);
    return true;
}

void c_LEVEL_TERRAIN::InvalidateSampleRect(int x, int w, int y, int h)
{
    if (x < 0 || y < 0 || x + w > m_nSamplesX || y + h > m_nSamplesY) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (w < 0 || h < 0)
        return;
    // The rectangle grows by 4 samples, one cell, on each side, as neighbouring cells share the
    // changed border. For x = 16 and w = 8 the loop covers samples 12 to 27, that is cells 3 to 6
    // instead of 4 and 5.
    const int x0 = std::max(x - 4, 0), y0 = std::max(y - 4, 0);
    const int x1 = std::min(x - 4 + w + 8, m_nSamplesX), y1 = std::min(y - 4 + h + 8, m_nSamplesY);
    for (int sy = y0; sy < y1; sy += 1) {
        for (int sx = x0; sx < x1; sx += 1) {
            if (c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(sx / 4, sy / 4)) {
                // The flags sit on the large node, so a single changed sample has its whole block
                // of 16 by 16 cells built again.
                pNode->m_pBig->m_pLarge->m_bBuilt = 0;
                pNode->m_pBig->m_pLarge->m_bGlobalRebuild = 0;
            }
        }
    }
}

void c_LEVEL_TERRAIN::SetCellWater(int nCol, int nRow, uint16_t nLevel, uint32_t nColour, float fValue, int bLit,
                                   const STerrainWaterKey& surface, const char* szName1, const char* szName2)
{
    if (!CheckCell(nCol, nRow))
        return;
    c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(nCol, nRow);
    pNode->SetWaterSurface(&surface, szName1, szName2);
    pNode->m_nWaterColor = nColour | 0xFF000000u;
    pNode->m_bWaterLit = bLit;
    pNode->m_fWaterValue = fValue;
    // Level 4096 is height 0 and a step is 0.15625 units, so level 4160 lies at 10.
    pNode->m_fWaterHeight = (float(int(nLevel)) - 4096.0f) * 0.15625f;
    pNode->m_bHasWater = 1;
    // Both levels above the cell are marked, so an update can pass over large nodes without
    // changes and find the big node within a marked one.
    pNode->m_pBig->m_bWaterDirty = 1;
    pNode->m_pBig->m_pLarge->m_bWaterDirty = 1;
    STerrainCell& cell = m_pCells[size_t(nCol) + size_t(nRow) * size_t(m_nWidth)];
    // Only the cell record is capped at 0x7FFF; the node's height comes from the full level.
    cell.nWaterLevel = std::min<uint16_t>(nLevel, 0x7FFF);
    // The record holds the first and third colour bytes swapped and drops the top byte: 0x112233
    // is stored as 0x332211.
    cell.nWaterColor = ((nColour & 0xFF) << 16) | (nColour & 0xFF00) | ((nColour >> 16) & 0xFF);
    cell.fWaterValue = fValue;
    if (surface.m_nType == 1)
        m_bHasLava = 1;
}

void c_LEVEL_TERRAIN::ClearCellWater(int nCol, int nRow)
{
    if (!CheckCell(nCol, nRow))
        return;
    c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(nCol, nRow);
    pNode->SetWaterSurface(nullptr, nullptr, nullptr);
    pNode->m_nWaterColor = 0xFF000000u;
    pNode->m_bWaterLit = 0;
    pNode->m_fWaterValue = 0.0f;
    pNode->m_fWaterHeight = 0.0f;
    pNode->m_bHasWater = 0;
    pNode->m_pBig->m_bWaterDirty = 1;
    pNode->m_pBig->m_pLarge->m_bWaterDirty = 1;
    // Only the level is cleared in the record; its colour and value keep what was last written.
    // m_bHasLava is not lowered either, since other cells may still hold lava.
    m_pCells[size_t(nCol) + size_t(nRow) * size_t(m_nWidth)].nWaterLevel = 0;
}

void c_LEVEL_TERRAIN::SetCellFog(int nCol, int nRow, uint32_t nColour, float fThickness, int, float fBottom)
{
    if (!CheckCell(nCol, nRow))
        return;
    c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(nCol, nRow);
    STerrainCell& cell = m_pCells[size_t(nCol) + size_t(nRow) * size_t(m_nWidth)];
    // A thickness of exactly -1 removes the fog. The neighbours are updated here as well, because
    // they take the fog of this cell into account.
    if (fThickness == -1.0f) {
        pNode->SetFog(-1.0f, 0.0f);
        pNode->m_nFogColor = 0xFF000000u;
        cell.nFogColor = 0;
        cell.fFogBottom = 0.0f;
        cell.fFogTop = 0.0f;
        UpdateNeighbourhood(nCol, nRow, &c_LEVEL_TERRAIN_NODE_SMALL::UpdateFogNeighbours);
        return;
    }
    // The thickness is stored with an offset of 2048 and is counted from the bottom: a thickness
    // of 2112 on a bottom of 4096 gives (64 + 4096 - 4096) * 0.15625 = 10, above a bottom height
    // of 0.
    float fTop = (fThickness - 2048.0f + fBottom - 4096.0f) * 0.15625f;
    // -1 is the no-fog marker.
    if (fTop == -1.0f)
        fTop += 0.0001f;
    const float fBottomHeight = (fBottom - 4096.0f) * 0.15625f;
    pNode->SetFog(fTop, fBottomHeight);
    pNode->m_nFogColor = nColour | 0xFF000000u;
    cell.nFogColor = nColour | 0xFF000000u;
    cell.fFogBottom = fBottomHeight;
    cell.fFogTop = fTop;
    UpdateNeighbourhood(nCol, nRow, &c_LEVEL_TERRAIN_NODE_SMALL::UpdateFogNeighbours);
}

// Runs the update on the cell itself and its eight neighbours. It relies on GetCellNode staying
// silent outside the grid: at corner (0, 0) just four cells are updated.
void c_LEVEL_TERRAIN::UpdateNeighbourhood(int nCol, int nRow, void (c_LEVEL_TERRAIN_NODE_SMALL::*pfnUpdate)())
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(nCol + dx, nRow + dy))
                (pNode->*pfnUpdate)();
        }
    }
}

void c_LEVEL_TERRAIN::SetCellGrass(int nCol, int nRow, const STerrainGrassKey* pDefinition)
{
    if (!CheckCell(nCol, nRow))
        return;
    GetCellNode(nCol, nRow)->SetGrass(pDefinition);
    if (pDefinition && pDefinition->m_bLava)
        m_bHasLava = 1;
    // Comes after SetGrass, so that the neighbours see the new definition.
    UpdateNeighbourhood(nCol, nRow, &c_LEVEL_TERRAIN_NODE_SMALL::UpdateGrassNeighbours);
}

void c_LEVEL_TERRAIN::SetCellStamp(int nSlot, int nCol, int nRow, float fWeight)
{
    c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(nCol, nRow);
    if (!pNode)
        return;
    // Set for any existing cell, even when the slot is outside -1 to 15 and no weight changes.
    // Slot -1 clears all weights of the cell.
    m_bStampsChanged = 1;
    if (nSlot == -1)
        pNode->ClearStampWeights();
    else if (nSlot >= 0 && nSlot < 16)
        pNode->SetStampWeight(nSlot, fWeight);
}

bool c_LEVEL_TERRAIN::SetNodeOverlayMark(int nCol, int nRow, uint32_t nLow, uint32_t nHigh)
{
    c_LEVEL_TERRAIN_NODE_SMALL* pNode = GetCellNode(nCol, nRow);
    if (!pNode) {
        REPORT_ERROR(nullptr);
        return false;
    }
    // The 64 marks are replaced as a whole, not added to: nLow = 1 and nHigh = 1 set bits 0 and 32
    // and clear the rest.
    pNode->m_nOverlayMarks = uint64_t(nLow) | (uint64_t(nHigh) << 32);
    return true;
}

// Returns the nearest hit distance, or -1 for none. The box test rejects a big node before its
// small nodes are tried, which keeps the costly tests few.
float c_LEVEL_TERRAIN::IntersectRay(const SRay& ray, float fMaxDistance) const
{
    float fBest = -1.0f;
    for (const c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes) {
        for (const c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
            if (!big.IsUsed() || IntersectRayBox(ray, big.GetWorldBox()) < 0.0f)
                continue;
            for (const c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
                if (!small.IsUsed())
                    continue;
                // Once something is hit, its distance becomes the limit for the nodes that follow,
                // so they need only look for something nearer.
                const float t = small.IntersectRay(ray, fBest >= 0.0f ? fBest : fMaxDistance);
                if (t >= 0.0f && (fBest < 0.0f || t < fBest))
                    fBest = t;
            }
        }
    }
    return fBest;
}

float c_LEVEL_TERRAIN::IntersectRayWater(const SRay& ray, float fMaxDistance) const
{
    float fBest = -1.0f;
    for (const c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes) {
        for (const c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
            if (!big.IsUsed() || big.m_fWaterTop == TERRAIN_NO_WATER_TOP)
                continue;
            SBoundingBox box = big.GetWorldBox();
            // The ground box does not include the water, which may stand above it, so the copy is
            // raised to the water's top; otherwise a ray that meets only the surface would be
            // rejected.
            box.vMax.z = std::max(box.vMax.z, big.m_fWaterTop);
            if (IntersectRayBox(ray, box) < 0.0f)
                continue;
            for (const c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
                // The full distance is passed each time, so the nearest surface is found by the
                // comparison below alone.
                const float t = small.IsUsed() ? small.IntersectRayWater(ray, fMaxDistance) : -1.0f;
                if (t >= 0.0f && (fBest < 0.0f || t < fBest))
                    fBest = t;
            }
        }
    }
    return fBest;
}
