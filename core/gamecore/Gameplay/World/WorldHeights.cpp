// Terrain heights of a level: altitudes interpolated from the 64-unit samples and water surfaces from
// the sparse 32-unit water table. Integer arithmetic on the loaded tables only.
#include "gamecore/Gameplay/World/World.h"

namespace {

// Bilinear blend of four corner values with weights out of nSide; the caller divides by nSide squared.
int64_t Blend(int64_t h00, int64_t h10, int64_t h01, int64_t h11, int fx, int fy, int nSide)
{
    // The weights on each axis add up to nSide, which is why the sum comes out nSide squared times
    // too large. With side 64, left corners 100, right corners 164, fx 32 and fy 0 it gives (3200
    // + 5248) * 64 = 540672, and 540672 / 4096 = 132.
    return (((nSide - fx) * h00 + fx * h10) * (nSide - fy) + ((nSide - fx) * h01 + fx * h11) * fy);
}

} // namespace

bool CWorld::HasTerrainData() const
{
    const int W = m_levelHeader.m_nWidth;
    const int H = m_levelHeader.m_nHeight;
    // The altitude table must have exactly four samples per square on both axes. The lookups below
    // index it from the level's size alone, so they depend on this test having passed.
    return m_bFullyLoaded && W > 0 && H > 0 && m_terrain.arrAltitudes.GetWidth() == 4 * W &&
           m_terrain.arrAltitudes.GetHeight() == 4 * H && !m_terrain.arrAltitudes.IsEmpty();
}

unsigned CWorld::GetAltitudeSample(int sx, int sy) const
{
    // The top bit of a stored sample is not part of the height; results lie between 0 and 32767.
    return m_terrain.arrAltitudes.At(sx, sy) & 0x7FFF;
}

unsigned CWorld::GetAltitude(int x, int y) const
{
    if (!HasTerrainData())
        return LEVEL_NEUTRAL_ALTITUDE;
    const int W = m_levelHeader.m_nWidth;
    const int H = m_levelHeader.m_nHeight;
    if (x < 0 || y < 0 || (x >> 8) >= W || (y >> 8) >= H) {
        // A point off the level takes the nearest edge sample, without blending. In a level 2
        // squares wide, x = 600 is clamped to 511 and reads sample 7.
        const int cx = x < 0 ? 0 : (x >= 256 * W ? 256 * W - 1 : x);
        const int cy = y < 0 ? 0 : (y >= 256 * H ? 256 * H - 1 : y);
        return GetAltitudeSample(cx >> 6, cy >> 6);
    }
    const int sx = x >> 6, sy = y >> 6, fx = x & 63, fy = y & 63;
    // Exactly on a sample no neighbours are needed, so the border tables are not touched.
    if (fx == 0 && fy == 0)
        return GetAltitudeSample(sx, sy);

    // The border rows hold the samples just beyond the right and bottom edges; a short border table
    // answers the neutral altitude rather than reading past its end.
    const CDynamicArrayRaw1& right = m_terrain.arrAltitudesRight;
    auto rightSample = [&right](int nRow) -> unsigned {
        return nRow < right.GetCount() ? right[nRow] : LEVEL_NEUTRAL_ALTITUDE;
    };
    const bool bColumn = sx + 1 < 4 * W;
    const bool bRow = sy + 1 < 4 * H;
    const unsigned h00 = GetAltitudeSample(sx, sy);
    const unsigned h10 = bColumn ? GetAltitudeSample(sx + 1, sy) : rightSample(sy);
    const unsigned h01 = bRow ? GetAltitudeSample(sx, sy + 1) : m_terrain.GetBottomAltitude(sx);
    // The diagonal corner comes from the right border if only the column runs out. Below the last
    // row it comes from the bottom border, even in the last column, where sx + 1 is 4 * W.
    unsigned h11;
    if (bColumn && bRow)
        h11 = GetAltitudeSample(sx + 1, sy + 1);
    else if (bRow)
        h11 = rightSample(sy + 1);
    else
        h11 = m_terrain.GetBottomAltitude(sx + 1);
    return static_cast<unsigned>(Blend(h00, h10, h01, h11, fx, fy, 64) / 4096);
}

uint16_t CWorld::GetWaterSample(int nWaterX, int nWaterY) const
{
    // A square has 8 by 8 water samples stored in a row, and its block entry is the index of the
    // first; a negative entry means no water in the square. Sample (13, 2) is in square (1, 0) at
    // block + 5 + 16. A result of 0 stands for dry throughout.
    const CDynamicArrayRaw2<int32_t>& blocks = m_terrain.arrWaterBlocks;
    const int sqx = nWaterX >> 3, sqy = nWaterY >> 3;
    if (blocks.IsEmpty() || sqx >= blocks.GetWidth() || sqy >= blocks.GetHeight())
        return 0;
    const int32_t nBlock = blocks.At(sqx, sqy);
    if (nBlock < 0)
        return 0;
    const int64_t nIndex = static_cast<int64_t>(nBlock) + (nWaterX & 7) + 8 * (nWaterY & 7);
    return nIndex < m_terrain.arrWaterHeights.GetCount() ? m_terrain.arrWaterHeights[static_cast<int>(nIndex)] : 0;
}

uint16_t CWorld::GetSurfaceHeight(int x, int y, int& bInWater) const
{
    bInWater = 0;
    if (!HasTerrainData())
        return LEVEL_NEUTRAL_ALTITUDE;
    const int W = m_levelHeader.m_nWidth;
    const int H = m_levelHeader.m_nHeight;
    if (x < 0 || y < 0 || (x >> 8) >= W || (y >> 8) >= H)
        return static_cast<uint16_t>(GetAltitude(x, y));

    const int wx = x >> 5, wy = y >> 5;
    // On a point of the 32-unit grid one water sample decides; a dry one falls back to the ground,
    // which must be blended when the point is not also on the 64-unit grid.
    if ((x & 31) == 0 && (y & 31) == 0) {
        if (const uint16_t nWater = GetWaterSample(wx, wy)) {
            bInWater = 1;
            return nWater;
        }
        return static_cast<uint16_t>(((x & 63) == 0 && (y & 63) == 0) ? GetAltitudeSample(x >> 6, y >> 6)
                                                                      : GetAltitude(x, y));
    }

    const int fx = x & 31, fy = y & 31;
    const bool bColumn = wx + 1 < 8 * W;
    const bool bRow = wy + 1 < 8 * H;
    int64_t w00 = GetWaterSample(wx, wy);
    // Past the last column or row the nearest sample inside the level is repeated, so the edge
    // neither dries out nor reads outside the table.
    int64_t w10 = bColumn ? GetWaterSample(wx + 1, wy) : w00;
    int64_t w01 = bRow ? GetWaterSample(wx, wy + 1) : w00;
    int64_t w11 = bColumn && bRow ? GetWaterSample(wx + 1, wy + 1) : (bColumn ? w10 : w01);
    const int nWet = (w00 != 0) + (w10 != 0) + (w01 != 0) + (w11 != 0);
    if (nWet == 0)
        return static_cast<uint16_t>(GetAltitude(x, y));
    // Set as soon as one corner is wet, so it stays 1 even where the height returned below is the
    // terrain's.
    bInWater = 1;

    // Three wet corners: the missing one is filled from its two neighbours when the point lies in the
    // wet half of the 32-unit square; in the dry half the shore follows the terrain.
    bool bShore = nWet < 3;
    if (nWet == 3) {
        // A point on the diagonal itself counts as wet. With w00 dry, (20, 20) has the sum 40 and
        // uses the filled corner, while (10, 10) has 20 and follows the terrain.
        if (w00 == 0) {
            bShore = fx + fy < 32;
            w00 = (w01 + w10) / 2;
        } else if (w10 == 0) {
            bShore = fx > fy;
            w10 = (w11 + w00) / 2;
        } else if (w01 == 0) {
            bShore = fx < fy;
            w01 = (w11 + w00) / 2;
        } else {
            bShore = fx + fy > 32;
            w11 = (w01 + w10) / 2;
        }
    }
    // All four corners are replaced together, so water heights and ground heights are never
    // blended with each other.
    if (bShore) {
        const int x0 = wx * 32, y0 = wy * 32;
        const int x1 = bColumn ? x0 + 32 : x0;
        const int y1 = bRow ? y0 + 32 : y0;
        w00 = GetAltitude(x0, y0);
        w10 = GetAltitude(x1, y0);
        w01 = GetAltitude(x0, y1);
        w11 = GetAltitude(x1, y1);
    }
    return static_cast<uint16_t>(Blend(w00, w10, w01, w11, fx, fy, 32) / 1024);
}

bool CWorld::GetWaterPoolLevel(int x, int y, int32_t& nLevel) const
{
    nLevel = 0;
    const CDynamicArrayRaw2<uint16_t>& water = m_terrain.arrWater;
    if (!HasTerrainData() || water.IsEmpty() || x < 0 || y < 0 || (x >> 8) >= water.GetWidth() ||
        (y >> 8) >= water.GetHeight())
        return false;
    const uint16_t nPool = water.At(x >> 8, y >> 8);
    // 0xFFFF marks a square without a pool. On every false return nLevel is 0, so callers must
    // look at the result to tell that from a pool at level 0.
    if (nPool == 0xFFFF || nPool >= m_terrain.arrWaterPools.GetSize())
        return false;
    nLevel = m_terrain.arrWaterPools[nPool].m_nDepth;
    return true;
}
