#include "TerrainTables.h"

#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainGrass.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TerrainGrassTest : public ::testing::Test {
protected:
    void SetUp() override { CreateLevelManager(); }
    void TearDown() override
    {
        m_pTerrain.reset();
        DestroyLevelManager();
    }
    int Build(float fDensity, int nSeed, const c_VECTOR& vCamera, SGrassVertex* pOut)
    {
        return BuildGrassBlades(*m_pTerrain->GetCellNode(1, 1), pOut, fDensity, nSeed, vCamera);
    }

    STestLevelTables m_tables{4, 4, [](int x, int y) { return uint16_t(4096 + 8 * x + 4 * y); }};
    std::unique_ptr<c_LEVEL_TERRAIN> m_pTerrain = m_tables.Make();
    SGrassVertex m_arrFirst[GRASS_MAX_CELL_VERTICES] = {};
    SGrassVertex m_arrSecond[GRASS_MAX_CELL_VERTICES] = {};
};

} // namespace

TEST_F(TerrainGrassTest, BladesAreTheSameEveryFrameAndFollowTheDensity)
{
    const c_VECTOR vNear{60, 60, 10, 0};
    const int nFull = Build(1.0f, 0, vNear, m_arrFirst);
    ASSERT_GT(nFull, 0);
    EXPECT_EQ(nFull % 4, 0);
    EXPECT_LE(nFull, GRASS_MAX_CELL_VERTICES);
    FillTerrainRandomTable();
    EXPECT_EQ(Build(1.0f, 0, vNear, m_arrSecond), nFull);
    EXPECT_EQ(std::memcmp(m_arrFirst, m_arrSecond, sizeof(SGrassVertex) * size_t(nFull)), 0);

    // Each blade stands on the cell's ground, its four corners numbered 0..3.
    for (int i = 0; i < nFull; i += 4) {
        const SGrassVertex& v = m_arrFirst[i];
        EXPECT_FLOAT_EQ(v.z, m_pTerrain->GetHeightBilinear(v.x, v.y));
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(m_arrFirst[i + int(k)].nColorAndCorner >> 24, k);
    }

    const int nHalf = Build(0.5f, 0, vNear, m_arrSecond);
    EXPECT_GT(nHalf, 0);
    EXPECT_LT(nHalf, nFull);
    EXPECT_NE(Build(1.0f, 16, vNear, m_arrSecond), 0);  // the second layer's own places
    EXPECT_EQ(Build(0.0f, 0, vNear, m_arrSecond), 0);
    // Beyond the far distance plus one unit the fade leaves nothing.
    const float fFar = TerrainSettings().GrassFar;
    EXPECT_EQ(Build(1.0f, 0, {60, 60 + fFar + 30, 0, 0}, m_arrSecond), 0);
}
