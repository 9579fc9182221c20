#include "3dengineex/MeshManager/HorizonClusterSampling.h"

#include "3dengineex/Level/LevelTerrain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const SHorizonClusterSize CLUSTER{8, 6};

std::vector<uint32_t> ColourImage(uint32_t nFill)
{
    return std::vector<uint32_t>(size_t(4 * CLUSTER.nWidth * 4 * CLUSTER.nHeight), nFill);
}

} // namespace

TEST(HorizonClusterSampling, ColoursAverageTheWindowWithEdgesRepeatedAndAlphaZero)
{
    const std::vector<uint32_t> arrWhite = ColourImage(0xFFFFFFFF);
    EXPECT_EQ(AverageHorizonClusterColor(CLUSTER, 0, 0, arrWhite.data()), 0x00FFFFFFu);
    // One bright column at x = 0 (the image's left edge): a border corner sees it 9 times per row
    // (8 repeats beyond the edge and the column itself), 17 rows, over 289 samples.
    std::vector<uint32_t> arrEdge = ColourImage(0);
    for (int y = 0; y < 4 * CLUSTER.nHeight; ++y)
        arrEdge[size_t(y * 4 * CLUSTER.nWidth)] = 0x00FF0000;
    const uint32_t nExpectedRed = uint32_t(float(9 * 17) / 289.0f * 255.0f);
    EXPECT_EQ(AverageHorizonClusterColor(CLUSTER, 0, 3, arrEdge.data()), nExpectedRed << 16);
    const c_VECTOR sample = SampleHorizonClusterColor(CLUSTER, -5, 1000, arrEdge.data());
    EXPECT_FLOAT_EQ(sample.x, 1.0f);
    EXPECT_EQ(sample.w, 0.0f);
}

TEST(HorizonClusterSampling, NormalsAddUpAndNormaliseOrCancelOut)
{
    std::vector<c_VECTOR> arrCorners(size_t((CLUSTER.nWidth + 1) * (CLUSTER.nHeight + 1)), c_VECTOR{0, 0, 1, 0});
    c_VECTOR out{};
    AverageHorizonClusterNormal(CLUSTER, out, 0, 0, arrCorners.data());
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    for (size_t i = 0; i < arrCorners.size(); ++i)
        arrCorners[i] = (i / size_t(CLUSTER.nWidth + 1)) % 2 ? c_VECTOR{0, 1, 0, 0} : c_VECTOR{0, -1, 0, 0};
    // Rows 1..5 around row 3: rows 1, 3 and 5 point up in y, rows 2 and 4 down: one row's worth is left.
    AverageHorizonClusterNormal(CLUSTER, out, 4, 3, arrCorners.data());
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    for (size_t i = 0; i < arrCorners.size(); ++i)
        arrCorners[i] = i % 2 ? c_VECTOR{1, 0, 0, 0} : c_VECTOR{-1, 0, 0, 0};
    // A checkerboard of +x and -x: 25 vectors never cancel, and the sum keeps pointing along x.
    AverageHorizonClusterNormal(CLUSTER, out, 5, 3, arrCorners.data());
    EXPECT_FLOAT_EQ(std::abs(out.x), 1.0f);
    const std::vector<c_VECTOR> arrZero(arrCorners.size(), c_VECTOR{0, 0, 0, 0});
    AverageHorizonClusterNormal(CLUSTER, out, 2, 2, arrZero.data());
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
}

TEST(HorizonClusterSampling, WaterIsTheFirstLevelInRowOrderOfTheBlockAndItsRing)
{
    struct SCase {
        const char* szName;
        std::vector<std::pair<int, uint16_t>> arrWet;  // cell index, water field
        int nRow, nColumn;
        uint16_t nExpected;
    } const arrCases[] = {
        {"dry", {}, 0, 0, 0},
        {"first in row order", {{2 * 8 + 3, 40}, {1 * 8 + 5, 70}}, 1, 2, 70},
        {"the ring counts", {{0 * 8 + 1, 12}}, 1, 2, 12},
        {"only the top bit is dry", {{2 * 8 + 3, 0x8000}}, 1, 2, 0},
        {"the top bit is dropped", {{2 * 8 + 3, 0x8005}}, 1, 2, 5},
        {"outside the window", {{0 * 8 + 7, 9}}, 1, 2, 0},
        // A block in the last rows and columns reads them again beyond the edge.
        {"last row and column", {{5 * 8 + 7, 33}}, 4, 6, 33},
    };
    for (const SCase& test : arrCases) {
        std::vector<STerrainCell> arrCells(size_t(CLUSTER.nWidth * CLUSTER.nHeight));
        for (const auto& [nIndex, nLevel] : test.arrWet)
            arrCells[size_t(nIndex)].nWaterLevel = nLevel;
        EXPECT_EQ(FindHorizonClusterWaterLevel(test.nRow, test.nColumn, CLUSTER, arrCells.data()), test.nExpected)
            << test.szName;
    }
    EXPECT_EQ(FindHorizonClusterWaterLevel(0, 0, CLUSTER, nullptr), 0);
}
