#include "TerrainTables.h"

#include "3dengineex/Level/TerrainOverlay.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A culling matrix that keeps every box of the terrain in view.
c_MATRIX SeeEverything()
{
    c_MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 1e-5f;
    m.m[3][3] = 1.0f;
    return m;
}

int CountColor(uint32_t nColor)
{
    const auto& arrLines = GetOverlayLines();
    return int(std::count_if(arrLines.begin(), arrLines.end(), [=](const SOverlayLineVertex& v) { return v.nColor == nColor; }));
}

} // namespace

TEST(TerrainOverlayLines, TheGridMarksCellsBigNodesAndTheMarginBand)
{
    STestLevelTables tables(8, 8, FlatAltitude);
    const auto pTerrain = tables.Make();
    pTerrain->m_overlay.bGrid = 1;
    pTerrain->m_overlay.nMargin = 0;
    BuildTerrainOverlayLines(*pTerrain, SeeEverything());
    // Cell edges off the big-node lines: 6 rows and 6 columns of 8 cells, 4 segments each, both ways.
    EXPECT_EQ(CountColor(0xFFFF0000), 2 * 2 * 6 * 8 * 4);
    // Big nodes: top and left of all four, right of the last column, bottom of the last row.
    EXPECT_EQ(CountColor(0xFFFFFFFF), 2 * (4 + 4 + 2 + 2) * 16);
    EXPECT_EQ(CountColor(0xFFFFFF00), 0);
    // Inner top edges lie a raw step (0.15625) above the left edges.
    const auto& arrLines = GetOverlayLines();
    EXPECT_EQ(std::count_if(arrLines.begin(), arrLines.end(),
                            [](const SOverlayLineVertex& v) { return v.nColor == 0xFFFF0000 && v.z > 1.6f; }),
              2 * 6 * 8 * 4);

    // A margin of 2 cells: the band's edges turn yellow; the boundary runs along its inner side.
    pTerrain->m_overlay.nMargin = 2;
    pTerrain->m_overlay.bMarginLines = 1;
    BuildTerrainOverlayLines(*pTerrain, SeeEverything());
    EXPECT_EQ(CountColor(0xFFFF0000), 2 * 4 * (3 * 4 + 3 * 4));
    EXPECT_EQ(CountColor(0xFF0000FF), 2 * 4 * 4 * 4);
}

TEST(TerrainOverlayLines, TicksAndTheWireRectangleFollowTheirLimits)
{
    CErrorCapture errors;
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    STerrainOverlay& overlay = pTerrain->m_overlay;
    overlay.arrTicks = {{0, 3, 1}, {5, 16, -1}, {7, 7, 0}};
    BuildTerrainOverlayLines(*pTerrain, SeeEverything());
    // x = 0 along x: only towards x = 1; y = 16 (the last sample row) along y: only towards y = 15.
    ASSERT_EQ(GetOverlayLines().size(), 4u);
    EXPECT_FLOAT_EQ(GetOverlayLines()[1].x, 10.0f);
    EXPECT_FLOAT_EQ(GetOverlayLines()[3].y, 150.0f);

    overlay.arrTicks.clear();
    overlay.bWireRect = 1;
    struct SCase {
        int x, y, w, h;
        size_t nVertices;
    } arrCases[] = {{0, 0, 2, 2, 12}, {3, 4, 3, 2, 24}, {0, 0, 1, 2, 0}, {-1, 0, 2, 2, 0}, {15, 0, 2, 2, 0}};
    for (const SCase& test : arrCases) {
        overlay.nWireRectX = test.x;
        overlay.nWireRectY = test.y;
        overlay.nWireRectWidth = test.w;
        overlay.nWireRectHeight = test.h;
        errors.Clear();
        BuildTerrainOverlayLines(*pTerrain, SeeEverything());
        EXPECT_EQ(GetOverlayLines().size(), test.nVertices) << test.x << "," << test.y << " " << test.w << "x" << test.h;
        EXPECT_EQ(errors.Contains("Wireframe mark parameters are invalid !"), test.nVertices == 0);
    }
}
