// The ground layers of a level handed to its terrain node, burnt grass, the free-square bits and the
// pruning of unused terrain texture slots.
#include <algorithm>

#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/World/LevelLoadSteps.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/TerrainScenery.h"
#include "gamecore/Session/Session.h"

namespace {

// Grass kind that burning leaves on a square; 0: burning leaves grass alone.
int s_nScorchedGrassKind = 8;
// Texture slots of the level's texture set: grass textures from 16, liquid textures from 24.
constexpr int GRASS_SLOT_BASE = 15;
// Kinds count from 1, so the base lies one below the first slot: liquid kind 1 gives slot 24, and
// grass kind 1 gives slot 16.
constexpr int LIQUID_SLOT_BASE = 23;
constexpr int TERRAIN_TEXTURE_SLOTS = 16;
// The whole set: terrain textures, grass textures to 24, liquid textures to 28, then mesh files.
constexpr int LEVEL_TEXTURE_SET_GRASS_END = 24;
constexpr int LEVEL_TEXTURE_SET_LIQUID_END = 28;
constexpr int LEVEL_TEXTURE_SET_SLOTS = 44;

} // namespace

int GetScorchedGrassKind()
{
    return s_nScorchedGrassKind;
}

void SetScorchedGrassKind(int nKind)
{
    s_nScorchedGrassKind = nKind;
}

namespace {

// Both dimensions must match exactly, since the reader walks the raw data with a row length
// derived from the level size.
template <class T> const T* TableOfSize(const CDynamicArrayRaw2<T>& table, int nWidth, int nHeight)
{
    return table.GetWidth() == nWidth && table.GetHeight() == nHeight ? table.GetData() : nullptr;
}

// A border may be longer than needed, as only its first nCount entries are vouched for here.
const uint16_t* BorderOfCount(const CDynamicArrayRaw1& table, int nCount)
{
    return table.GetCount() >= nCount ? table.GetData() : nullptr;
}

// The terrain's view of the level tables; tables of another size than the grid needs are left out
// (the terrain then reads them as white, unblended or flat border).
STerrainTables TerrainTablesOf(const SLevelTerrainBlock& t, int W, int H)
{
    // Altitudes and colours have four samples to a square along each axis. A level 64 squares wide
    // therefore needs rows of 256 samples.
    STerrainTables tables;
    tables.pAltitudes = TableOfSize(t.arrAltitudes, 4 * W, 4 * H);
    tables.pColors = TableOfSize(t.arrColors, 4 * W, 4 * H);
    // Colours may also come with one extra column and row, 257 by 257 for a level of 64 by 64. The
    // stride must then be set as well, or every row after the first would be read one sample off.
    if (!tables.pColors && (tables.pColors = TableOfSize(t.arrColors, 4 * W + 1, 4 * H + 1)))
        tables.nColorStride = 4 * W + 1;
    // One extra sample for every 16: 256 samples across give a blend row of 256 + 16 = 272.
    tables.pBlend = TableOfSize(t.arrTexturesAlpha, 4 * W + 4 * W / 16, 4 * H + 4 * H / 16);
    // One packed word covers 4 by 4 squares, the same layout that PruneTerrainTextures reads.
    tables.pTextureSets = TableOfSize(t.arrTextures, W / 4, H / 4);
    tables.pBorderRow = BorderOfCount(t.arrAltitudesBottom, 4 * W + 1);
    tables.pBorderColumn = BorderOfCount(t.arrAltitudesRight, 4 * H + 1);
    return tables;
}

} // namespace

void CWorld::BuildLevelTerrain()
{
    if (HasTerrainData())
        BuildLevelTerrainSlot(this, 1);
}

void CWorld::ReleaseLevelTerrain()
{
    // The objects' scenery items go with the terrain; their handles must not outlive it.
    RemoveLevelObjectScenery(*this);
    ReleaseLevelTerrainSlot(this);
}

// Makes a new terrain node from the level's tables but does not store it; AttachLevelTerrain is
// what sets m_pLevelTerrain. The tables are passed on as raw pointers into m_terrain.
c_LEVEL_TERRAIN* CWorld::MakeLevelTerrain(int bDistantLand) const
{
    return new c_LEVEL_TERRAIN(GetWidth(), m_strFileName, GetHeight(), m_terrain.arrTexturesSet.GetData(),
                               m_terrain.arrTexturesSet.GetSize(), TerrainTablesOf(m_terrain, GetWidth(), GetHeight()),
                               bDistantLand);
}

// The counterpart of MakeLevelTerrain for a node that already exists: it gets this level's tables,
// file name and texture set instead of a new node being made.
void CWorld::PointTerrainAtLevel(c_LEVEL_TERRAIN& terrain) const
{
    terrain.ReuseForLevel(TerrainTablesOf(m_terrain, GetWidth(), GetHeight()), m_strFileName,
                          m_terrain.arrTexturesSet.GetData(), m_terrain.arrTexturesSet.GetSize());
}

void CWorld::ReturnGroundToLevel(c_LEVEL_TERRAIN& terrain) const
{
    terrain.TakeGroundBack(TerrainTablesOf(m_terrain, GetWidth(), GetHeight()), m_strFileName);
}

// Null detaches the terrain. Otherwise the node is also placed at the level's frame offset, with 4
// samples to a square and 10 units to a sample: an offset of 256 squares becomes 256 * 4 * 10 =
// 10240.
void CWorld::AttachLevelTerrain(c_LEVEL_TERRAIN* pTerrain)
{
    m_pLevelTerrain = pTerrain;
    if (!pTerrain)
        return;
    pTerrain->SetOrigin(static_cast<float>(m_ptFrameOffsetSquares.x) * 4 * 10.0f,
                        static_cast<float>(m_ptFrameOffsetSquares.y) * 4 * 10.0f);
}

// Pushes all ground layers inside m_rcUpdate to the terrain node and, with bProgress, reports a
// load step after water, after grass with the texture weights, and after fog. The layers go first,
// so that they are in place when the samples are invalidated at the end.
void CWorld::RefreshLevelManagerData(bool bSkipTerrain, bool bProgress)
{
    const auto report = [bProgress](const char* szStep) {
        if (bProgress)
            ReportLoadStep(szStep);
    };
    ApplyWaterToTerrain();
    report(LOAD_STEP_LEVEL_MANAGER_WATER);
    ApplyGrassToTerrain(m_rcUpdate);
    ApplyTextureWeightsToTerrain(m_rcUpdate);
    report(LOAD_STEP_LEVEL_MANAGER_GRASS);
    ApplyFogToTerrain(m_rcUpdate);
    report(LOAD_STEP_LEVEL_MANAGER_FOG);
    // A terrain that was just made builds its nodes from the tables anyway.
    if (bSkipTerrain || !m_pLevelTerrain)
        return;
    const SLevelRect& rc = m_rcUpdate;
    // Squares become samples by a factor of 4, and each axis is passed as start and length: nLeft
    // 10 and nRight 20 give start 40 and length 40.
    m_pLevelTerrain->InvalidateSampleRect(rc.nLeft * 4, (rc.nRight - rc.nLeft) * 4, rc.nTop * 4, (rc.nBottom - rc.nTop) * 4);
}

// Intersects two half-open rectangles. If they do not overlap, a right or bottom edge ends up at
// or before its opposite edge, for example 20 to 15, and the callers' loops then simply do not
// run.
SLevelRect CWorld::ClipToUpdateRect(const SLevelRect& rect) const
{
    SLevelRect clipped;
    clipped.nLeft = std::max(rect.nLeft, m_rcUpdate.nLeft);
    clipped.nTop = std::max(rect.nTop, m_rcUpdate.nTop);
    clipped.nRight = std::min(rect.nRight, m_rcUpdate.nRight);
    clipped.nBottom = std::min(rect.nBottom, m_rcUpdate.nBottom);
    return clipped;
}

void CWorld::ApplyWaterToTerrain()
{
    if (!m_pLevelTerrain) {
        REPORT_ERROR("Level %s has no terrain to take its water", m_strFileName.GetText());
        return;
    }
    const SLevelRect rc = ClipToUpdateRect(m_rcUpdate);
    // Without loaded water the loop still runs and treats each square as dry, so water left on the
    // node from before is cleared.
    const bool bLoaded = HasTerrainData() && !m_terrain.arrWater.IsEmpty();
    for (int y = rc.nTop; y < rc.nBottom; ++y) {
        for (int x = rc.nLeft; x < rc.nRight; ++x) {
            const uint16_t nPool = bLoaded ? m_terrain.arrWater.At(x, y) : 0xFFFF;
            // 0xFFFF marks a dry square. An index past the end of the pool list is treated as dry
            // too, so it never reaches arrWaterPools.
            if (nPool == 0xFFFF || nPool >= m_terrain.arrWaterPools.GetSize()) {
                // Only a node that exists and has water is cleared; dry squares cost no call.
                if (m_pLevelTerrain->GetCellNode(x, y) && m_pLevelTerrain->GetCellNode(x, y)->m_bHasWater)
                    m_pLevelTerrain->ClearCellWater(x, y);
                continue;
            }
            const CWaterPool& pool = m_terrain.arrWaterPools[nPool];
            STerrainWaterKey surface;
            surface.m_fParam = pool.m_fValue1;
            surface.m_nParamA = pool.m_nValue2;
            surface.m_nParamB = pool.m_nValue3;
            surface.m_nParamC = pool.m_nFlags;
            m_pLevelTerrain->SetCellWater(x, y, pool.m_nDepth, pool.m_color, pool.m_fSurface, 1, surface,
                                          pool.m_strName1.GetText(), pool.m_strName2.GetText());
        }
    }
}

// Marks the blocked squares on the terrain overlay, 64 to a cell of the update rectangle. Mode 0
// only switches the marks off and leaves the masks on the nodes as they are.
void CWorld::ShowBlockingMarks(int nMode)
{
    if (!m_pLevelTerrain)
        return;
    m_pLevelTerrain->m_overlay.bMarks = nMode;
    if (!nMode)
        return;
    const bool bLoaded = IsFullyLoaded();
    for (int y = m_rcUpdate.nTop; y < m_rcUpdate.nBottom; ++y) {
        for (int x = m_rcUpdate.nLeft; x < m_rcUpdate.nRight; ++x) {
            // When the level is not fully loaded the bit loop is skipped and all 64 bits stay set,
            // so the whole cell shows as blocked.
            uint64_t nMask = bLoaded ? 0 : ~uint64_t(0);
            for (int nBit = 0; bLoaded && nBit < 64; ++nBit) {
                // Bits run row by row through the 8 by 8 squares of the cell: bit 10 is column 2,
                // row 1, so in cell (3, 0) it stands for square (26, 1).
                const int fx = 8 * x + nBit % 8, fy = 8 * y + nBit / 8;
                if (!IsSquareFree(fx, fy) || IsSquareOccupied(fx, fy))
                    nMask |= uint64_t(1) << nBit;
            }
            // The low word carries rows 0 to 3 and the high word rows 4 to 7.
            m_pLevelTerrain->SetNodeOverlayMark(x, y, uint32_t(nMask), uint32_t(nMask >> 32));
        }
    }
}

// Turns each grass record in the rectangle into a surface key for the terrain. A record is either
// liquid or grass, with nFlag deciding, and the same fields mean different things in the two
// cases.
void CWorld::ApplyGrassToTerrain(const SLevelRect& rect)
{
    if (!m_pLevelTerrain) {
        REPORT_ERROR("Level %s has no terrain to take its grass", m_strFileName.GetText());
        return;
    }
    const SLevelRect rc = ClipToUpdateRect(rect);
    const bool bLoaded = HasTerrainData() && !m_terrain.arrGrasses.IsEmpty();
    for (int y = rc.nTop; y < rc.nBottom; ++y) {
        for (int x = rc.nLeft; x < rc.nRight; ++x) {
            const c_LAVATINFO info = bLoaded ? m_terrain.arrGrasses.At(x, y) : c_LAVATINFO{};
            STerrainGrassKey grass;
            if (info.nFlag) {
                // A liquid square: its kind names a liquid texture; bytes 1..3 and 4..6 its two colours,
                // byte 7 the flow direction in 1/256 turns, the first weight the flow speed.
                grass.m_bLava = 1;
                grass.m_nTextureA = LIQUID_SLOT_BASE + info.nKind1;
                // The first byte goes lowest: bytes 0x11, 0x22, 0x33 give 0x332211.
                grass.m_nLavaColorA = info.anBytes[1] | info.anBytes[2] << 8 | uint32_t(info.anBytes[3]) << 16;
                grass.m_nLavaColorB = info.anBytes[4] | info.anBytes[5] << 8 | uint32_t(info.anBytes[6]) << 16;
                // A byte of 64 gives 0.25, a quarter turn.
                grass.m_fFlowDirection = float(info.anBytes[7]) / 256.0f;
                grass.m_fFlowSpeed = info.fWeight1;
            } else if (info.nKind1) {
                grass.m_nTextureA = GRASS_SLOT_BASE + info.nKind1;
                // The second grass counts only beside a first one. With nKind2 at 0 both its slot
                // and its density are 0, whatever the stored second weight says.
                grass.m_nTextureB = info.nKind2 ? GRASS_SLOT_BASE + info.nKind2 : 0;
                grass.m_fDensityA = info.fWeight1;
                grass.m_fDensityB = info.nKind2 ? info.fWeight2 : 0.0f;
            }
            // A square with neither the flag nor a first kind passes null instead of a key, so an
            // emptied square is written too and not skipped.
            m_pLevelTerrain->SetCellGrass(x, y, info.nFlag || info.nKind1 ? &grass : nullptr);
        }
    }
}

void CWorld::ApplyTextureWeightsToTerrain(const SLevelRect& rect)
{
    if (!m_pLevelTerrain) {
        REPORT_ERROR("Level %s has no terrain to take its texture weights", m_strFileName.GetText());
        return;
    }
    const SLevelRect rc = ClipToUpdateRect(rect);
    const bool bLoaded = HasTerrainData() && !m_terrain.arrStamps.IsEmpty();
    for (int y = rc.nTop; y < rc.nBottom; ++y) {
        for (int x = rc.nLeft; x < rc.nRight; ++x) {
            for (int j = 0; j < 16; ++j) {
                // Stored weights are bytes scaled to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
                // Without loaded weights all 16 slots are set to 0.
                const float fWeight = bLoaded ? m_terrain.arrStamps.At(x, y).anWeights[j] / 255.0f : 0.0f;
                m_pLevelTerrain->SetCellStamp(j, x, y, fWeight);
            }
        }
    }
}

void CWorld::ApplyFogToTerrain(const SLevelRect& rect)
{
    if (!m_pLevelTerrain) {
        REPORT_ERROR("Level %s has no terrain to take its fog", m_strFileName.GetText());
        return;
    }
    const SLevelRect rc = ClipToUpdateRect(rect);
    const bool bLoaded = HasTerrainData() && !m_terrain.arrTerrainFog.IsEmpty();
    for (int y = rc.nTop; y < rc.nBottom; ++y) {
        for (int x = rc.nLeft; x < rc.nRight; ++x) {
            const uint16_t nFog = bLoaded ? m_terrain.arrTerrainFog.At(x, y) : 0xFFFF;
            // As with water, 0xFFFF and an index past the records both mean that the square has no
            // fog.
            if (nFog != 0xFFFF && nFog < m_terrain.arrTerrainFogs.GetSize()) {
                const CTerrainFog& record = m_terrain.arrTerrainFogs[nFog];
                m_pLevelTerrain->SetCellFog(x, y, record.m_value, float(record.m_nThickness), record.m_nValue,
                                            float(record.m_nBottom));
            } else {
                // A square without fog is still written, with a thickness of -1, so that fog set
                // there earlier is replaced.
                m_pLevelTerrain->SetCellFog(x, y, 0, -1.0f, 0, 0.0f);
            }
        }
    }
}

// Turns the grass of one square into the scorched kind. Note that y comes before x in the
// parameters. Squares outside the table and liquid squares are left alone.
void CWorld::ScorchGrass(int nSquareY, int nSquareX)
{
    const int nKind = s_nScorchedGrassKind;
    if (nKind == 0 || !HasTerrainData() || m_terrain.arrGrasses.IsEmpty() || nSquareX < 0 || nSquareY < 0 ||
        nSquareX >= m_terrain.arrGrasses.GetWidth() || nSquareY >= m_terrain.arrGrasses.GetHeight())
        return;
    c_LAVATINFO& info = m_terrain.arrGrasses.At(nSquareX, nSquareY);
    if (info.nFlag)
        return;
    bool bChanged = false;
    // An empty kind stays empty, so burning never adds grass: kinds 3 and 0 become 8 and 0 with
    // the default setting. A square that is already scorched counts as unchanged and causes no
    // terrain work.
    for (uint8_t* pKind : {&info.nKind1, &info.nKind2}) {
        if (*pKind != 0 && *pKind != nKind) {
            *pKind = static_cast<uint8_t>(nKind);
            bChanged = true;
        }
    }
    if (bChanged && m_pLevelTerrain)
        ApplyGrassToTerrain({nSquareX - 1, nSquareY - 1, nSquareX + 2, nSquareY + 2});
}

// Either of the two grasses is enough, if its kind is 1 to 4. The default scorched kind 8 is
// outside that range, so a burnt square no longer counts.
bool CWorld::HasGrazingGrass(int nSquareX, int nSquareY) const
{
    if (!HasTerrainData() || m_terrain.arrGrasses.IsEmpty() || nSquareX < 0 || nSquareY < 0 ||
        nSquareX >= m_terrain.arrGrasses.GetWidth() || nSquareY >= m_terrain.arrGrasses.GetHeight())
        return false;
    const c_LAVATINFO& info = m_terrain.arrGrasses.At(nSquareX, nSquareY);
    if (info.nFlag)
        return false;
    return (info.nKind1 >= 1 && info.nKind1 <= 4) || (info.nKind2 >= 1 && info.nKind2 <= 4);
}

// Recomputes the whole free map as passable and not disabled and, with bOccupied, not occupied.
// SetSquareOccupied keeps single squares up to date by the same rule, so the two must change
// together.
void CWorld::RebuildFreeSquares(bool bOccupied)
{
    const CDynamicBitArray2& passable = m_terrain.arrPassableTerrain;
    const CDynamicBitArray2& disabled = m_terrain.arrDisabledTerrain;
    // The copy gives the free map the shape of the passable map, against which the other maps are
    // compared below.
    m_arrFree = passable;
    const auto sameShape = [&](const CDynamicBitArray2& other) {
        return other.GetWidth() == m_arrFree.GetWidth() && other.GetWordsPerRow() == m_arrFree.GetWordsPerRow() &&
               other.GetRows() == m_arrFree.GetRows();
    };
    // Maps of one shape combine a word at a time; a map of another shape (a damaged save's) square by
    // square, where squares beyond it read 0.
    if (sameShape(disabled) && (!bOccupied || sameShape(m_arrOccupied))) {
        uint32_t* pFree = m_arrFree.GetData();
        const int64_t nWords = int64_t(m_arrFree.GetWordsPerRow()) * m_arrFree.GetRows();
        // For example passable 1111, disabled 0100 and occupied 0001 leave 1010. Without bOccupied
        // the last mask is all ones and changes nothing.
        for (int64_t i = 0; i < nWords; ++i)
            pFree[i] &= ~disabled.GetData()[i] & (bOccupied ? ~m_arrOccupied.GetData()[i] : ~0u);
        return;
    }
    for (int y = 0; y < m_arrFree.GetRows(); ++y) {
        for (int x = 0; x < m_arrFree.GetWidth(); ++x) {
            if (disabled.Get(x, y) || (bOccupied && m_arrOccupied.Get(x, y)))
                m_arrFree.Set(x, y, 0);
        }
    }
}

void CWorld::MarkHouseSquare(int nSquareX, int nSquareY)
{
    if (!HasOccupancyMap())
        return;
    // The bitmap is made only when the first house square is marked; if it cannot be made, the
    // mark is dropped.
    if (!HasHouseSquares() && !m_arrSavedBits.Create(GetWidth(), GetHeight()))
        return;
    m_arrSavedBits.Set(nSquareX, nSquareY, 1);
}

// Several objects may occupy one square. The bit stands for the first of them and
// m_mapOccupancyOverlaps counts the others. Three sets leave the bit and a count of 2; the first
// two clears bring the count down to 1 and then remove the entry, and the third clears the bit.
// Sets and clears must therefore be paired.
void CWorld::SetSquareOccupied(int x, int y, bool bSet)
{
    if (x < 0 || y < 0 || x >= m_arrOccupied.GetWidth() || y >= m_arrOccupied.GetRows())
        return;
    // Squares are numbered row by row: in a map 256 wide, square (3, 2) has the key 2 * 256 + 3 =
    // 515.
    const uint32_t nKey = static_cast<uint32_t>(y) * static_cast<uint32_t>(m_arrOccupied.GetWidth()) + x;
    const bool bOccupied = m_arrOccupied.Get(x, y) != 0;
    if (bSet && bOccupied) {
        ++m_mapOccupancyOverlaps[nKey];
    } else if (bSet) {
        // The first occupant sets only the bit, so the map holds entries just for squares that are
        // shared.
        m_arrOccupied.Set(x, y, 1);
    } else if (auto it = m_mapOccupancyOverlaps.find(nKey); it != m_mapOccupancyOverlaps.end()) {
        // An entry must not stay at zero, because its mere presence sends the next clear here
        // instead of to the bit.
        if (--it->second == 0)
            m_mapOccupancyOverlaps.erase(it);
    } else {
        m_arrOccupied.Set(x, y, 0);
    }
    const bool bFree = m_terrain.arrPassableTerrain.Get(x, y) && !m_terrain.arrDisabledTerrain.Get(x, y) &&
                       !m_arrOccupied.Get(x, y);
    m_arrFree.Set(x, y, bFree ? 1 : 0);
}

namespace {

// Packs x into the high and y into the low 16 bits, so (2, 3) gives 0x00020003. The cast to 16
// bits stops a negative y from spilling its sign bits into the x half.
uint32_t SquareKey(int nSquareX, int nSquareY)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(nSquareX)) << 16) | static_cast<uint16_t>(nSquareY);
}

} // namespace

// Keeps two structures in step: the map from square to object, and a bitmap with one bit per 8 by
// 8 block that lets GetObjectAt skip the map lookup for empty blocks.
void CWorld::SetSquareObject(bool bSet, int nSquareX, int nSquareY, CStoreable* pObject)
{
    const uint32_t nKey = SquareKey(nSquareX, nSquareY);
    // The shift rounds down, so squares 16 to 23 all fall in block 2. The cast to int16_t matches
    // how the key is unpacked further down.
    const int nBlockX = static_cast<int16_t>(nSquareX) >> 3, nBlockY = static_cast<int16_t>(nSquareY) >> 3;
    if (bSet) {
        // A square holds one object; setting another one replaces the reference that was there.
        m_mapSquareObjects[nKey].Share(pObject);
        if (!m_bitsSquareObjects.GetData() && !m_bitsSquareObjects.Create(GetWidth(), GetHeight()))
            return;
        m_bitsSquareObjects.Set(nBlockX, nBlockY, 1);
        return;
    }
    if (!m_mapSquareObjects.erase(nKey))
        return;
    // The block's bit may go only when no other object is left in the block, which takes a walk
    // over all the entries.
    for (const auto& entry : m_mapSquareObjects) {
        if ((static_cast<int16_t>(entry.first >> 16) >> 3) == nBlockX &&
            (static_cast<int16_t>(entry.first & 0xFFFF) >> 3) == nBlockY)
            return;
    }
    m_bitsSquareObjects.Set(nBlockX, nBlockY, 0);
}

CStoreable* CWorld::GetObjectAt(int nSquareX, int nSquareY) const
{
    // The block bit has to be set for an object to be found, even if the map has an entry for the
    // square.
    if (!HasSquareObjectsInBlock(nSquareX, nSquareY))
        return nullptr;
    const auto it = m_mapSquareObjects.find(SquareKey(nSquareX, nSquareY));
    return it == m_mapSquareObjects.end() ? nullptr : it->second.Get();
}

bool CWorld::HasSquareObjectsInBlock(int nSquareX, int nSquareY) const
{
    const int nBlockX = nSquareX >> 3, nBlockY = nSquareY >> 3;
    return m_bitsSquareObjects.Get(nBlockX, nBlockY) != 0;
}

void CWorld::AddToCellMask(int nCellX, int nCellY, int nDelta)
{
    if (nCellX < 0 || nCellY < 0 || nCellX >= m_arrCellMask.GetWidth() || nCellY >= m_arrCellMask.GetHeight() ||
        m_arrCellMask.IsEmpty())
        return;
    uint8_t& nCount = m_arrCellMask.At(nCellX, nCellY);
    // The count is kept in one byte and wraps modulo 256, so each increase must be matched by an
    // equal decrease for the cell to return to 0.
    nCount = static_cast<uint8_t>(nCount + nDelta);
}

// Cells outside the mask, and all cells while the mask is empty, read as 0.
int CWorld::GetCellMask(int nCellX, int nCellY) const
{
    if (nCellX < 0 || nCellY < 0 || nCellX >= m_arrCellMask.GetWidth() || nCellY >= m_arrCellMask.GetHeight() ||
        m_arrCellMask.IsEmpty())
        return 0;
    return m_arrCellMask.At(nCellX, nCellY);
}

// Gives the terrain slots that no ground word refers to the name of the first slot in use. The set
// keeps its length and numbering, so the words in arrSlots stay valid. A set with fewer than 16
// names is left as it is.
void CWorld::PruneTerrainTextures(CArray<CSStringA>& arrNames, const CDynamicArrayRaw2<uint32_t>& arrSlots, int nWidth,
                                  int nHeight)
{
    if (arrNames.GetSize() < TERRAIN_TEXTURE_SLOTS)
        return;
    bool abUsed[TERRAIN_TEXTURE_SLOTS] = {};
    // There is one word per 4 by 4 squares, 256 for a level of 64 by 64, but never more are read
    // than the table holds.
    const int nWords = std::min<int64_t>(static_cast<int64_t>(nWidth / 4) * (nHeight / 4), arrSlots.GetCount());
    for (int i = 0; i < nWords; ++i) {
        const uint32_t nWord = arrSlots.GetData()[i];
        for (int nByte = 0; nByte < 3; ++nByte) {
            // Each word packs four slot numbers, one to a byte. Numbers of 16 and above are
            // outside the terrain slots and are ignored.
            const uint32_t nSlot = (nWord >> (8 * nByte)) & 0xFF;
            if (nSlot < TERRAIN_TEXTURE_SLOTS)
                abUsed[nSlot] = true;
        }
        // The same bound for the top byte: the word is below 0x10000000 exactly when that byte is
        // below 16.
        if (nWord < 0x10000000)
            abUsed[nWord >> 24] = true;
    }
    int nFirstUsed = 0;
    while (nFirstUsed < TERRAIN_TEXTURE_SLOTS && !abUsed[nFirstUsed])
        ++nFirstUsed;
    // If no slot is used at all, slot 0 stands in and all 16 names become the same.
    if (nFirstUsed == TERRAIN_TEXTURE_SLOTS)
        nFirstUsed = 0;
    for (int i = 0; i < TERRAIN_TEXTURE_SLOTS; ++i) {
        if (!abUsed[i])
            arrNames[i] = arrNames[nFirstUsed];
    }
}

// Only adds what is missing at the end and keeps the names already there. A set of 16 names gets
// grass for slots 16 to 23, liquids for 24 to 27 and meshes for 28 to 43.
void CWorld::FillDefaultTextureSet(CArray<CSStringA>& arrNames)
{
    for (int i = arrNames.GetSize(); i < LEVEL_TEXTURE_SET_SLOTS; ++i) {
        const char* szDefault = i < TERRAIN_TEXTURE_SLOTS         ? "terrains/default.dds"
                                : i < LEVEL_TEXTURE_SET_GRASS_END  ? "grasses/default.dds"
                                : i < LEVEL_TEXTURE_SET_LIQUID_END ? "liquids/default.dds"
                                                                   : "SPECIAL/DEFAULTMESH.vdf";
        arrNames.Add(CSStringA(szDefault));
    }
}

// Pruning has to come before filling. A set with fewer than 16 names is then skipped by the
// pruning and gets its defaults; filled first, it would be long enough to be pruned.
void CWorld::FinishTextureSet()
{
    if (GetSession().m_nGameKind != GAME_KIND_STILL)
        PruneTerrainTextures(m_terrain.arrTexturesSet, m_terrain.arrTextures, GetWidth(), GetHeight());
    FillDefaultTextureSet(m_terrain.arrTexturesSet);
}
