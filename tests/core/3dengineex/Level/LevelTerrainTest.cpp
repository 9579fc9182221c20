/*
 * Builds small terrains from in-memory tables and checks the results: packed vertices, node boxes,
 * ray and height queries, per-cell records and the blend dump. A test fills the tables, calls
 * Make, then reads nodes and vertices directly or edits the terrain and reads again. Altitude
 * edits need InvalidateSampleRect followed by UpdateNodes before the vertices show them. The
 * expected numbers share one scale: raw altitude 4096 is height 0 and 64 raw steps are 10 units,
 * samples lie 10 units apart, and a cell spans 4 samples or 40 units.
 */
#include "TerrainTables.h"

#include "3dengineex/Level/TerrainOverlay.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Finds vertex (c, r), each 0 to 4, of a cell through its big node's range in the large node's
// vertex array. Each cell owns 25 vertices, so samples on a shared edge exist once per cell and
// may differ in their blend word. The cell must lie inside the grid, since GetCellNode gives null
// outside it.
const STerrainVertex& VertexOf(const c_LEVEL_TERRAIN& terrain, int nCol, int nRow, int c, int r)
{
    const c_LEVEL_TERRAIN_NODE_SMALL* pNode = terrain.GetCellNode(nCol, nRow);
    const c_LEVEL_TERRAIN_NODE_BIG& big = *pNode->m_pBig;
    // The slot is the cell's index within its big node's array, so the subtraction only works on a
    // node that belongs to that same big node.
    const int nSlot = int(pNode - big.m_arrSmall);
    return big.m_pLarge->m_pVertices[big.m_nBaseVertex + 25 * nSlot + 5 * r + c];
}

} // namespace

TEST(LevelTerrainVertices, PackedVerticesMatchTheirGoldenWords)
{
    // A flat level with one colour and one blend word, and a slope rising 10 units per sample along x.
    STestLevelTables flat(4, 4, FlatAltitude);
    // Colours have one word per sample (16 x 16), while the blend table has one more row and
    // column for each big node's repeated edge (17 x 17).
    flat.arrColors.assign(16 * 16, 0x00112233u);
    flat.arrBlend.assign(17 * 17, 0xAABBCC00u);
    // Samples are 10 units apart and rise 10 units each, so the slope is 45 degrees and height
    // equals x.
    STestLevelTables slope(4, 4, [](int x, int) { return uint16_t(4096 + 64 * x); });
    const auto pFlat = flat.Make();
    const auto pSlope = slope.Make();

    struct SCase {
        const c_LEVEL_TERRAIN* pTerrain;
        int nCol, nRow, c, r;
        float x, y, z;
        // The top byte of the first two words holds normal x and y, and that of the third holds
        // the cell slot. Components map from -1..1 to 0..255, truncated: -0.7071 gives 37 (0x25),
        // 0 gives 127 (0x7F) and 0.7071 gives 217 (0xD9). The blend word loses its low byte, so
        // 0xAABBCC00 is stored as 0xAABBCC.
        uint32_t nWord12, nWord16, nWord20;
    } arrCases[] = {
        // Up normal (127, 127), tangent +x (255, 127, 127), cell slot 1 + 4 x 2.
        {pFlat.get(), 1, 2, 2, 3, 60, 110, 0, 0x7F112233u, 0x7FAABBCCu, 0x09FF7F7Fu},
        {pFlat.get(), 0, 0, 0, 0, 0, 0, 0, 0x7F112233u, 0x7FAABBCCu, 0x00FF7F7Fu},
        // Normal (-0.7071, 0, 0.7071), tangent (0.7071, 0, 0.7071); no colour table reads white.
        {pSlope.get(), 1, 1, 2, 2, 60, 60, 60, 0x25FFFFFFu, 0x7F000000u, 0x05D97FD9u},
    };
    for (const SCase& test : arrCases) {
        const STerrainVertex& v = VertexOf(*test.pTerrain, test.nCol, test.nRow, test.c, test.r);
        SCOPED_TRACE(testing::Message() << "cell " << test.nCol << "," << test.nRow << " vertex " << test.c << ","
                                        << test.r);
        EXPECT_FLOAT_EQ(v.x, test.x);
        EXPECT_FLOAT_EQ(v.y, test.y);
        EXPECT_FLOAT_EQ(v.z, test.z);
        EXPECT_EQ(v.nColorAndNormalX, test.nWord12);
        EXPECT_EQ(v.nBlendAndNormalY, test.nWord16);
        EXPECT_EQ(v.nTangentAndSlot, test.nWord20);
    }
}

TEST(LevelTerrainVertices, BlendWordsComeFromEachBigNodesBlockWithItsRepeatedEdge)
{
    // 8 x 8 cells: two big nodes a row, blend rows of 32 + 2 words; each word holds its own index.
    STestLevelTables tables(8, 8, FlatAltitude);
    // Two blocks of 17 words each way make 34 x 34. The index is shifted up by 8 because packing
    // drops the low byte of a blend word.
    tables.arrBlend.resize(34 * 34);
    for (size_t i = 0; i < tables.arrBlend.size(); ++i)
        tables.arrBlend[i] = uint32_t(i) << 8;
    const auto pTerrain = tables.Make();
    const auto blendIndex = [&](int nCol, int nRow, int c, int r) {
        // The mask removes normal y from the top byte and leaves the table index.
        return VertexOf(*pTerrain, nCol, nRow, c, r).nBlendAndNormalY & 0xFFFFFF;
    };
    EXPECT_EQ(blendIndex(0, 0, 0, 0), 0u);
    EXPECT_EQ(blendIndex(3, 0, 4, 0), 16u);           // the first big node's repeated right edge
    EXPECT_EQ(blendIndex(4, 0, 0, 0), 17u);           // the second block starts after it
    EXPECT_EQ(blendIndex(0, 4, 0, 0), 17u * 34u);
    // The clamp comes before the block offset: sample 31 lies in the second block, so it reads
    // word 31 + 1 = 32 in each direction, giving 32 x 34 + 32 = 1120. Inside the level, the far
    // edge of a block reads its own repeated word instead, as with 16 above.
    EXPECT_EQ(blendIndex(7, 7, 4, 4), 32u * 34u + 32u); // sample 32 clamped to 31, plus one block
}

TEST(LevelTerrainVertices, CoarseEdgesDrawTheOuterBoundaryStraightBetweenCorners)
{
    // West column: corners at heights 0 and 40, bumps of 50 in between.
    STestLevelTables tables(4, 4, [](int x, int y) {
        // 256 raw steps are 40 units, and 4416 is 320 steps above zero, or 50 units.
        if (x == 0 && y == 4)
            return uint16_t(4096 + 256);
        return uint16_t(x == 0 && y % 4 != 0 ? 4416 : 4096);
    });
    auto pTerrain = tables.Make();
    EXPECT_FLOAT_EQ(VertexOf(*pTerrain, 0, 0, 0, 1).z, 50.0f);
    // Vertices already built keep their old heights, so the edge samples are invalidated and the
    // nodes rebuilt after the flag is set. The rectangle is given as first sample and count in x,
    // then the same in y.
    pTerrain->m_bCoarseEdges = 1;
    pTerrain->InvalidateSampleRect(0, 4, 0, 4);
    pTerrain->UpdateNodes();
    for (int r = 0; r <= 4; ++r)
        EXPECT_FLOAT_EQ(VertexOf(*pTerrain, 0, 0, 0, r).z, 10.0f * float(r)) << "row " << r;
    // The next cell down runs from 40 back to 0; the column inside keeps its own samples.
    EXPECT_FLOAT_EQ(VertexOf(*pTerrain, 0, 1, 0, 1).z, 30.0f);
    // Sample (1, 1) is off the boundary column, so it stays at its table height of 0.
    EXPECT_FLOAT_EQ(VertexOf(*pTerrain, 0, 0, 1, 1).z, 0.0f);
}

TEST(LevelTerrainGrid, NodeBoxesAndPartialNodes)
{
    // Declared before the terrains so that reports made while building them are counted too.
    CErrorCapture errors;
    // The height is 10 x (x + y) units, so cell (1, 2), covering samples 4 to 8 and 8 to 12, spans
    // heights 120 to 200.
    STestLevelTables tables(8, 8, [](int x, int y) { return uint16_t(4096 + 64 * (x + y)); });
    const auto pTerrain = tables.Make();
    ASSERT_EQ(pTerrain->m_arrLargeNodes.size(), 1u);
    const c_LEVEL_TERRAIN_NODE_LARGE& large = *pTerrain->m_arrLargeNodes[0];
    // Used big nodes are packed at the front of the array: 8 x 8 cells need 2 x 2 of them, so
    // index 3 is the one at (1, 1) and index 4 is unused.
    EXPECT_TRUE(large.m_arrBig[3].IsUsed());
    EXPECT_FALSE(large.m_arrBig[4].IsUsed());
    EXPECT_EQ(large.m_arrBig[3].m_nBigX, 1);
    EXPECT_EQ(large.m_arrBig[3].m_nBigY, 1);

    struct SBox {
        // These references point into the terrain's nodes, so the terrain must outlive the array.
        const c_VECTOR& vMin;
        const c_VECTOR& vMax;
        c_VECTOR vExpectedMin, vExpectedMax;
    } arrBoxes[] = {
        {pTerrain->GetCellNode(1, 2)->m_vBoxMin, pTerrain->GetCellNode(1, 2)->m_vBoxMax, {40, 80, 120, 0}, {80, 120, 200, 0}},
        {large.m_arrBig[3].m_vBoxMin, large.m_arrBig[3].m_vBoxMax, {160, 160, 320, 0}, {320, 320, 620, 0}},
        {large.m_vBoxMin, large.m_vBoxMax, {0, 0, 0, 0}, {320, 320, 620, 0}},
    };
    for (const SBox& box : arrBoxes) {
        EXPECT_NEAR(box.vMin.x, box.vExpectedMin.x - 0.0001f, 1e-4f);
        EXPECT_NEAR(box.vMin.y, box.vExpectedMin.y - 0.0001f, 1e-4f);
        EXPECT_NEAR(box.vMin.z, box.vExpectedMin.z - 0.0001f, 1e-4f);
        EXPECT_NEAR(box.vMax.x, box.vExpectedMax.x + 0.0001f, 1e-4f);
        EXPECT_NEAR(box.vMax.y, box.vExpectedMax.y + 0.0001f, 1e-4f);
        // The tolerance is wider here because floats near 620 are about 0.00006 apart, close to
        // the size of the padding itself.
        EXPECT_NEAR(box.vMax.z, box.vExpectedMax.z + 0.0001f, 1e-3f);
    }
    EXPECT_EQ(errors.Count(), 0u);

    // 6 cells wide: the second big node of each row misses two columns of cells.
    STestLevelTables narrow(6, 4, FlatAltitude);
    const auto pNarrow = narrow.Make();
    EXPECT_TRUE(errors.Contains("Partial terrain node found ! (6 x 4 -- 6 x 0)"));
    // One report for each missing cell: 2 columns x 4 rows.
    EXPECT_EQ(errors.Count(), 8u);
    EXPECT_NE(pNarrow->GetCellNode(5, 3), nullptr);
    EXPECT_EQ(pNarrow->GetCellNode(6, 0), nullptr);
}

TEST(LevelTerrainGrid, RaysHitTheGroundAndTheWaterOfTheMovedTerrain)
{
    CErrorCapture errors;
    STestLevelTables slope(4, 4, [](int x, int) { return uint16_t(4096 + 64 * x); });
    auto pTerrain = slope.Make();
    pTerrain->SetOrigin(100.0f, 200.0f);
    // Water at 640 raw steps above zero is at height 100. With the origin moved to (100, 200),
    // cell (2, 1) covers x 180 to 220 and y 240 to 280 in the world.
    pTerrain->SetCellWater(2, 1, 4096 + 640, 0x00336699u, 2.0f, 1, STerrainWaterKey(), nullptr, nullptr);
    pTerrain->UpdateNodes();

    // Expected values are distances along the ray, with -1 for no hit. In the second case world x
    // 185 is 85 on the slope, so the ground is 200 - 85 = 115 away and the water 200 - 100 = 100.
    struct SCase {
        SRay ray;
        float fGround, fWater;
    } arrCases[] = {
        {Ray(125, 205, 100, 0, 0, -1), 75.0f, -1.0f},                  // ground at height 25
        {Ray(185, 255, 200, 0, 0, -1), 115.0f, 100.0f},                // water surface at 100 over the cell
        {Ray(0, 255, 45, 1, 0, 0), 145.0f, -1.0f},                     // level ray meets the slope at x 45
        {Ray(50, 205, 100, 0, 0, -1), -1.0f, -1.0f},                   // west of the terrain
        {Ray(125, 205, 100, 0, 0, 1), -1.0f, -1.0f},                   // pointing away
    };
    for (const SCase& test : arrCases) {
        // A negative limit means the ray is not limited, while the call with 10 below does cut it
        // off.
        EXPECT_NEAR(pTerrain->IntersectRay(test.ray, -1.0f), test.fGround, 1e-3f);
        EXPECT_NEAR(pTerrain->IntersectRayWater(test.ray, -1.0f), test.fWater, 1e-3f);
    }
    // A limit below the box distance skips the cell.
    EXPECT_EQ(pTerrain->IntersectRay(Ray(125, 205, 100, 0, 0, -1), 10.0f), -1.0f);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(LevelTerrainGrid, AltitudeLookupUsesTheBorderRowAndBilinearHeights)
{
    STestLevelTables tables(4, 4, [](int x, int y) { return uint16_t(4096 + 64 * x + 128 * y); });
    {
        const auto pTerrain = tables.Make();
        // The row comes first and the column second: row 16 is clamped to 15 and column 3 adds 64
        // x 3.
        EXPECT_EQ(pTerrain->GetAltitudeSample(16, 3), 4096 + 64 * 3 + 128 * 15);  // the last row again
        EXPECT_EQ(pTerrain->GetAltitudeSample(-5, -1), 4096);
        // This lookup takes units, x first: 15 is sample 1.5 and adds 15, and 25 is sample 2.5 and
        // adds 2.5 x 20 = 50.
        EXPECT_FLOAT_EQ(pTerrain->GetHeightBilinear(15.0f, 25.0f), 15.0f + 50.0f);
    }
    // The border row has 17 entries, one more than the columns, so it also supplies the corner at
    // (16, 16). The first terrain is already destroyed when the table changes.
    tables.arrBorderRow.assign(17, 6000);
    const auto pBordered = tables.Make();
    EXPECT_EQ(pBordered->GetAltitudeSample(16, 3), 6000);
    EXPECT_EQ(pBordered->GetAltitudeSample(16, 16), 6000);  // the corner sample is the border row's
}

TEST(LevelTerrainCells, SettersKeepTheCellRecordsAndReportBadCells)
{
    CErrorCapture errors;
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();

    pTerrain->SetCellWater(1, 1, 4000, 0x00336699u, 0.5f, 0, STerrainWaterKey(), nullptr, nullptr);
    const STerrainCell& cell = *pTerrain->GetCell(1, 1);
    EXPECT_EQ(cell.nWaterLevel, 4000);
    // The cell record swaps the red and blue bytes of the given colour, while the node keeps their
    // order and sets the top byte to 0xFF.
    EXPECT_EQ(cell.nWaterColor, 0x00996633u);
    EXPECT_EQ(pTerrain->GetCellNode(1, 1)->m_nWaterColor, 0xFF336699u);
    // (4000 - 4096) x 0.15625 = -15, so water may lie below height zero.
    EXPECT_FLOAT_EQ(pTerrain->GetCellNode(1, 1)->m_fWaterHeight, -15.0f);
    pTerrain->ClearCellWater(1, 1);
    EXPECT_EQ(pTerrain->GetCell(1, 1)->nWaterLevel, 0);
    EXPECT_EQ(pTerrain->GetCellNode(1, 1)->m_nWaterColor, 0xFF000000u);

    // Thickness (biased by 2048) and bottom in raw altitude units: bottom at 10, top at 20.
    pTerrain->SetCellFog(2, 2, 0x00102030u, 2048.0f + 64.0f, 0, 4096.0f + 64.0f);
    EXPECT_FLOAT_EQ(pTerrain->GetCellNode(2, 2)->m_fFogTop, 20.0f);
    EXPECT_EQ(pTerrain->GetCell(2, 2)->nFogColor, 0xFF102030u);
    c_VECTOR vFog{};
    ASSERT_TRUE(pTerrain->GetLocalFogAt({85, 85, 0, 0}, vFog));
    EXPECT_FLOAT_EQ(vFog.z, 0.1f);
    EXPECT_FLOAT_EQ(vFog.w, 10.0f);
    EXPECT_FALSE(pTerrain->GetLocalFogAt({-5, 85, 0, 0}, vFog));
    // A negative thickness removes the fog: the node's top becomes -1 and the record's colour 0.
    pTerrain->SetCellFog(2, 2, 0, -1.0f, 0, 0.0f);
    EXPECT_EQ(pTerrain->GetCellNode(2, 2)->m_fFogTop, -1.0f);
    EXPECT_EQ(pTerrain->GetCell(2, 2)->nFogColor, 0u);

    STerrainGrassKey grass;
    grass.m_nTextureA = 16;
    grass.m_fDensityA = 0.5f;
    pTerrain->SetCellGrass(1, 1, &grass);
    pTerrain->SetCellGrass(2, 1, &grass);
    pTerrain->SetCellGrass(1, 2, &grass);
    // Neighbour bits run clockwise from the upper left, with rows growing downwards: 8 is right,
    // 32 below, 64 lower left and 128 left. Cell (1, 1) sees (2, 1) and (1, 2), and cell (2, 1)
    // sees them as left and lower left.
    EXPECT_EQ(pTerrain->GetCellNode(1, 1)->m_nGrassNeighbours, 8 | 32);
    EXPECT_EQ(pTerrain->GetCellNode(2, 1)->m_nGrassNeighbours, 64 | 128);
    EXPECT_EQ(pTerrain->GetCellNode(0, 0)->m_nGrassNeighbours, 0);  // no grass of its own
    EXPECT_EQ(pTerrain->m_bHasLava, 0);
    grass.m_bLava = 1;
    pTerrain->SetCellGrass(3, 3, &grass);
    EXPECT_EQ(pTerrain->m_bHasLava, 1);

    pTerrain->SetCellStamp(2, 0, 0, 1.5f);
    // The weight of 1.5 is clamped to 1.
    EXPECT_FLOAT_EQ(pTerrain->GetCellNode(0, 0)->m_afStampWeights[2], 1.0f);
    pTerrain->GetCellNode(0, 0)->UpdateHasStamps();
    EXPECT_EQ(pTerrain->GetCellNode(0, 0)->m_nHasStamps, 1);
    // Index -1 addresses no single stamp: with weight 0 it leaves the cell without stamps, and the
    // flag is refreshed without a call to UpdateHasStamps.
    pTerrain->SetCellStamp(-1, 0, 0, 0.0f);
    EXPECT_EQ(pTerrain->GetCellNode(0, 0)->m_nHasStamps, 0);

    EXPECT_EQ(errors.Count(), 0u);
    pTerrain->SetCellWater(4, 0, 4000, 0, 1.0f, 0, STerrainWaterKey(), nullptr, nullptr);
    pTerrain->SetCellFog(0, -1, 0, 2100.0f, 0, 4096.0f);
    pTerrain->GetCellNode(0, 0)->SetStampWeight(16, 1.0f);
    EXPECT_EQ(errors.Count(), 3u);
}

TEST(LevelTerrainCells, OverlayMarksAreStoredPerCellAndLaidOnTheGroundAsSquares)
{
    CErrorCapture errors;
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    // Squares (row 0, column 0), (row 1, column 1) and the last one (row 7, column 7), the last in the
    // high word.
    ASSERT_TRUE(pTerrain->SetNodeOverlayMark(1, 2, 0x1u | (1u << 9), 0x80000000u));
    const c_LEVEL_TERRAIN_NODE_SMALL& cell = *pTerrain->GetCellNode(1, 2);
    // Square (row, column) is bit 8 x row + column, so (1, 1) is bit 9 and (7, 7) is bit 63, the
    // top bit of the high word.
    EXPECT_EQ(cell.m_nOverlayMarks, 0x8000000000000201ull);
    std::vector<SOverlayLineVertex> arrSquares;
    cell.BuildOverlayMarkGeometry(arrSquares);
    ASSERT_EQ(arrSquares.size(), 18u);
    // Each square is two triangles on a grid 5 units apart, from the cell's corner (40, 80).
    const float arrFirst[6][2] = {{40, 85}, {40, 80}, {45, 80}, {45, 80}, {45, 85}, {40, 85}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(arrSquares[size_t(i)].x, arrFirst[i][0]) << i;
        EXPECT_FLOAT_EQ(arrSquares[size_t(i)].y, arrFirst[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(arrSquares[6].x, 45.0f);
    EXPECT_FLOAT_EQ(arrSquares[6].y, 90.0f);
    // The last square starts 7 x 5 = 35 units from the corner, at (75, 115), and its closing
    // vertex is 5 further in y.
    EXPECT_FLOAT_EQ(arrSquares[17].x, 75.0f);
    EXPECT_FLOAT_EQ(arrSquares[17].y, 120.0f);
    for (const SOverlayLineVertex& v : arrSquares) {
        EXPECT_FLOAT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.nColor, 0x80FF0000u);
    }
    EXPECT_EQ(errors.Count(), 0u);

    // A cell outside the grid is reported and changes nothing.
    const int arrOutside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 4}};
    for (const auto& outside : arrOutside) {
        errors.Clear();
        EXPECT_FALSE(pTerrain->SetNodeOverlayMark(outside[0], outside[1], 1u, 0u));
        EXPECT_EQ(errors.Count(), 1u) << outside[0] << "," << outside[1];
    }
    for (int nRow = 0; nRow < 4; ++nRow)
        for (int nCol = 0; nCol < 4; ++nCol)
            EXPECT_EQ(pTerrain->GetCellNode(nCol, nRow)->m_nOverlayMarks, nCol == 1 && nRow == 2 ? cell.m_nOverlayMarks : 0u);
}

TEST(LevelTerrainCells, FogCellsKeepTheirColourAndTheEdgeMaskOfTheirFogNeighbours)
{
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    // A 3 x 3 block of fog in the upper left; bit k: neighbour k from the upper left, clockwise.
    for (int nRow = 0; nRow < 3; ++nRow)
        for (int nCol = 0; nCol < 3; ++nCol)
            pTerrain->SetCellFog(nCol, nRow, 0x00102030u, 2048.0f + 64.0f, 0, 4096.0f);
    struct SCase {
        int nCol, nRow;
        int nMask;
    };
    // Cell (0, 0) has fog to its right, lower right and below: 8 + 16 + 32 = 0x38. Cell (3, 3)
    // touches the fog at (2, 2) but has none itself, so its mask stays 0.
    const SCase arrBlock[] = {{1, 1, 0xFF}, {0, 0, 0x38}, {2, 2, 0x83}, {3, 3, 0}};
    for (const SCase& test : arrBlock)
        EXPECT_EQ(pTerrain->GetCellNode(test.nCol, test.nRow)->m_nEdgeMask, test.nMask) << test.nCol << test.nRow;
    EXPECT_EQ(pTerrain->GetCellNode(1, 1)->m_nFogColor, 0xFF102030u);
    // Clearing the centre takes it out of its neighbours' masks and clears its own.
    pTerrain->SetCellFog(1, 1, 0, -1.0f, 0, 0.0f);
    EXPECT_EQ(pTerrain->GetCellNode(1, 1)->m_nEdgeMask, 0);
    EXPECT_EQ(pTerrain->GetCellNode(1, 1)->m_nFogColor, 0xFF000000u);
    // 0x38 without the lower-right bit, 16, is 0x28.
    EXPECT_EQ(pTerrain->GetCellNode(0, 0)->m_nEdgeMask, 0x28);
}

TEST(LevelTerrainCells, AltitudeEditsRebuildOnlyTheTouchedLargeNodes)
{
    CErrorCapture errors;
    STestLevelTables tables(32, 16, FlatAltitude);
    const auto pTerrain = tables.Make();
    ASSERT_EQ(pTerrain->m_arrLargeNodes.size(), 2u);
    // The terrain reads altitudes from the caller's table, so the tables must outlive it, and a
    // write there reaches the vertices only after the invalidate and update below. Index 10 is
    // sample 10 of row 0, which is vertex 2 of cell (2, 0).
    tables.arrAltitudes[10] = 5000;
    pTerrain->InvalidateSampleRect(10, 1, 0, 1);
    EXPECT_EQ(pTerrain->m_arrLargeNodes[0]->m_bBuilt, 0);
    EXPECT_EQ(pTerrain->m_arrLargeNodes[1]->m_bBuilt, 1);
    pTerrain->UpdateNodes();
    EXPECT_FLOAT_EQ(VertexOf(*pTerrain, 2, 0, 2, 0).z, (5000.0f - 4096.0f) * 0.15625f);

    // The level is 32 x 4 = 128 samples wide, and this rectangle would end at 130.
    pTerrain->InvalidateSampleRect(120, 10, 0, 1);  // reaches past the grid
    EXPECT_EQ(errors.Count(), 1u);
    pTerrain->InvalidateSampleRect(0, -1, 0, 1);    // negative: nothing, no report
    EXPECT_EQ(errors.Count(), 1u);
}

TEST(LevelTerrainCells, TheBlendDumpGoesToTheGivenFolder)
{
    CTempDir dir;
    STestLevelTables tables(4, 4, FlatAltitude);
    tables.arrBlend.assign(17 * 17, 0x01020304u);
    const auto pTerrain = tables.Make();
    ASSERT_TRUE(pTerrain->DumpBlendMap(dir.Path().string().c_str()));
    const std::string strFile = dir.File("amap_17_17.raw");
    // The file is just the blend words, 4 bytes each with no header, and its name carries the
    // table's dimensions.
    EXPECT_EQ(std::filesystem::file_size(strFile), 17u * 17u * 4u);
    EXPECT_FALSE(pTerrain->DumpBlendMap((dir.Path() / "missing").string().c_str()));
}
