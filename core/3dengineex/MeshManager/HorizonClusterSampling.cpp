/*
 * Reduces fine terrain data to single values for a coarse mesh: a packed colour, a direction or a
 * water level. Each reduction walks a square window around a corner or block and clamps its
 * indices to the data's border, so border entries are counted repeatedly and the window keeps its
 * full size. The functions are independent, except that colour averaging fetches its samples
 * through the sampling function.
 */
#include "3dengineex/MeshManager/HorizonClusterSampling.h"

#include "3dengineex/Level/LevelTerrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double INVERSE_255 = 0.00392156862745098;
// Samples along each cell edge, and the half-width of the colour window in samples.
constexpr int SAMPLES_PER_CELL = 4;
constexpr int COLOUR_REACH = 8;
// Cells along each side of a coarse quad's block.
constexpr int BLOCK_CELLS = 4;

uint32_t ChannelByte(float f)
{
    // Clamps first, then cuts off the fraction: 0.5 gives 127.5 and so 127, while 1.2 gives 255.
    return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f);
}

} // namespace

c_VECTOR SampleHorizonClusterColor(const SHorizonClusterSize& cluster, int x, int y, const uint32_t* pColours)
{
    // The cluster must be at least one cell each way. For a width of 8 there are 32 columns, so x
    // = -3 reads column 0 and x = 40 reads column 31.
    const int nColumns = SAMPLES_PER_CELL * cluster.nWidth, nRows = SAMPLES_PER_CELL * cluster.nHeight;
    x = std::min(std::max(x, 0), nColumns - 1);
    y = std::min(std::max(y, 0), nRows - 1);
    const uint32_t n = pColours[size_t(x) + size_t(nColumns) * size_t(y)];
    return {float(double((n >> 16) & 0xFF) * INVERSE_255), float(double((n >> 8) & 0xFF) * INVERSE_255),
            float(double(n & 0xFF) * INVERSE_255), 0.0f};
}

uint32_t AverageHorizonClusterColor(const SHorizonClusterSize& cluster, int nColumn, int nRow,
                                    const uint32_t* pColours)
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f, fWeight = 0.0f;
    const int x0 = SAMPLES_PER_CELL * nColumn, y0 = SAMPLES_PER_CELL * nRow;
    // Both ends are included, giving 17 rows. For corner column 0 the window runs from -8 to 8,
    // and nine of its positions read sample column 0.
    for (int y = y0 - COLOUR_REACH; y <= y0 + COLOUR_REACH; ++y) {
        for (int x = x0 - COLOUR_REACH; x <= x0 + COLOUR_REACH; ++x) {
            const c_VECTOR c = SampleHorizonClusterColor(cluster, x, y, pColours);
            r += c.x;
            g += c.y;
            b += c.z;
            a += c.w;
            fWeight += 1.0f;
        }
    }
    const float k = 1.0f / fWeight;
    return ChannelByte(a) << 24 | ChannelByte(r * k) << 16 | ChannelByte(g * k) << 8 | ChannelByte(b * k);
}

c_VECTOR& AverageHorizonClusterNormal(const SHorizonClusterSize& cluster, c_VECTOR& out, int nColumn, int nRow,
                                      const c_VECTOR* pCorners)
{
    // Cleared before the corners are read, so out must not be one of the vectors in pCorners.
    out = {0, 0, 0, 0};
    for (int r = nRow - 2; r <= nRow + 2; ++r) {
        for (int c = nColumn - 2; c <= nColumn + 2; ++c) {
            // Corners run from 0 to nWidth inclusive, one more than the cells, hence the upper
            // bound here and the row stride of nWidth + 1.
            const int nC = std::min(std::max(c, 0), cluster.nWidth), nR = std::min(std::max(r, 0), cluster.nHeight);
            const c_VECTOR& v = pCorners[size_t(nR) * size_t(cluster.nWidth + 1) + size_t(nC)];
            out.x += v.x;
            out.y += v.y;
            out.z += v.z;
            out.w += v.w;
        }
    }
    // The length leaves w out. A sum of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8); a zero
    // length skips the division.
    const float fLength = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    if (fLength > 0.0f)
        out = {out.x / fLength, out.y / fLength, out.z / fLength, 0.0f};
    else
        out = {0, 0, 0, 0};
    return out;
}

uint16_t FindHorizonClusterWaterLevel(int nFirstRow, int nFirstColumn, const SHorizonClusterSize& cluster,
                                      const STerrainCell* pCells)
{
    if (!pCells || cluster.nWidth <= 0 || cluster.nHeight <= 0)
        return 0;
    // First row 4 scans rows 3 to 8. The ring's top row comes first, so a neighbour's level can be
    // returned before the block's own.
    for (int r = nFirstRow - 1; r <= nFirstRow + BLOCK_CELLS; ++r) {
        for (int c = nFirstColumn - 1; c <= nFirstColumn + BLOCK_CELLS; ++c) {
            const int nC = std::clamp(c, 0, cluster.nWidth - 1), nR = std::clamp(r, 0, cluster.nHeight - 1);
            // The top bit is masked off, so a cell with only that bit set counts as dry and the
            // search goes on.
            const uint16_t nLevel = pCells[size_t(nR) * size_t(cluster.nWidth) + size_t(nC)].nWaterLevel & 0x7FFF;
            if (nLevel)
                return nLevel;
        }
    }
    return 0;
}
