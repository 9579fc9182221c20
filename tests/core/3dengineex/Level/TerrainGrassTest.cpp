#include "TerrainTables.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainGrass.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/MeshManager/Object.h"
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
    const float fFar = EngineSettings().m_fDetailFadeEnd;
    EXPECT_EQ(Build(1.0f, 0, {60, 60 + fFar + 30, 0, 0}, m_arrSecond), 0);
    // A shorter detail distance (the player's detail option) ends the grass nearer.
    const c_VECTOR vMiddle{60, 60 + 150, 0, 0};
    EXPECT_GT(Build(1.0f, 0, vMiddle, m_arrSecond), 0);
    EngineSettings().m_fDetailFadeEnd = 100.0f;
    EXPECT_EQ(Build(1.0f, 0, vMiddle, m_arrSecond), 0);
    EngineSettings().m_fDetailFadeEnd = fFar;
}

namespace {

// A stamp mesh that keeps the instance matrices it is handed.
class CStampProbe final : public c_OBJECT {
public:
    CStampProbe() : c_OBJECT("StampProbe") {}
    void RenderStamp(const c_MATRIX& mWorld) override { m_arrPlaced.push_back(mWorld); }
    void GetBox(SBoundingBox& box) override { box = {}; }
    std::vector<c_MATRIX> m_arrPlaced;
};

// The 4 x 4 cell terrain of the grass tests with a probe in stamp slot 3; the stamp settings are restored.
class TerrainStampTest : public TerrainGrassTest {
protected:
    void SetUp() override
    {
        TerrainGrassTest::SetUp();
        m_pTerrain->m_apStampMeshes[PROBE_SLOT] = &m_probe;
    }
    void TearDown() override
    {
        TerrainSettings() = m_savedSettings;
        m_pTerrain->m_apStampMeshes[PROBE_SLOT] = nullptr;
        TerrainGrassTest::TearDown();
    }
    // The instances cell (1, 1) hands out for a camera at vCamera.
    size_t Placed(const c_VECTOR& vCamera)
    {
        m_probe.m_arrPlaced.clear();
        m_pTerrain->GetCellNode(1, 1)->BuildStampInstances(vCamera);
        return m_probe.m_arrPlaced.size();
    }

    static constexpr int PROBE_SLOT = 3;
    const STerrainSettings m_savedSettings = TerrainSettings();
    CStampProbe m_probe;
    const c_VECTOR m_vNear{60, 60, 10, 0};
};

// Maps the ground of the 4 x 4 cell terrain (160 x 160 units, heights within +-1000) onto the clip box.
c_MATRIX GroundViewProjection()
{
    c_MATRIX m{};
    m.m[0][0] = m.m[1][1] = 1.0f / 80.0f;
    m.m[2][2] = 1.0f / 2000.0f;
    m.m[3][0] = m.m[3][1] = -1.0f;
    m.m[3][2] = 0.5f;
    m.m[3][3] = 1.0f;
    return m;
}

} // namespace

TEST_F(TerrainStampTest, StampsStandOnTheGroundAtRepeatableScaledPlacesAndFollowTheWeight)
{
    EXPECT_EQ(Placed(m_vNear), 0u) << "a cell without weights places nothing";
    m_pTerrain->SetCellStamp(PROBE_SLOT, 1, 1, 1.0f);
    const size_t nFull = Placed(m_vNear);
    ASSERT_GT(nFull, 0u);
    const std::vector<c_MATRIX> arrFirst = m_probe.m_arrPlaced;
    EXPECT_EQ(Placed(m_vNear), nFull);
    for (size_t i = 0; i < nFull; ++i) {
        const c_MATRIX& m = m_probe.m_arrPlaced[i];
        EXPECT_EQ(std::memcmp(&m, &arrFirst[i], sizeof(c_MATRIX)), 0) << "the same places every frame";
        EXPECT_FLOAT_EQ(m.m[3][2], m_pTerrain->GetHeightBilinear(m.m[3][0], m.m[3][1]));
        EXPECT_GE(m.m[0][0], 0.67f - 1e-4f);
        EXPECT_LE(m.m[0][0], 1.33f + 1e-4f);
        EXPECT_EQ(m.m[0][0], m.m[2][2]);
        // Inside the cell's 40 x 40 square, widened by the spread.
        EXPECT_GE(m.m[3][0], 40.0f - TerrainSettings().StampSpread);
        EXPECT_LE(m.m[3][0], 70.0f + TerrainSettings().StampSpread);
    }

    m_pTerrain->SetCellStamp(PROBE_SLOT, 1, 1, 0.5f);
    EXPECT_LT(Placed(m_vNear), nFull);
    // Beyond the far distance plus one unit the fade leaves nothing.
    EXPECT_EQ(Placed({60, 60 + TerrainSettings().StampFar + 30, 0, 0}), 0u);

    // A weight in a slot without a mesh places nothing.
    m_pTerrain->SetCellStamp(-1, 1, 1, 0.0f);
    m_pTerrain->SetCellStamp(PROBE_SLOT + 1, 1, 1, 1.0f);
    EXPECT_EQ(Placed(m_vNear), 0u);
}

TEST_F(TerrainStampTest, StampsPerSampleIsHeldToTheSixteenPlacesOfTheTables)
{
    m_pTerrain->SetCellStamp(PROBE_SLOT, 1, 1, 1.0f);
    const size_t nFour = Placed(m_vNear);
    TerrainSettings().StampsPerSample = 20;
    const size_t nSixteen = Placed(m_vNear);
    EXPECT_EQ(TerrainSettings().StampsPerSample, 16);
    EXPECT_GT(nSixteen, nFour);
    EXPECT_EQ(Placed(m_vNear), nSixteen);
    TerrainSettings().StampsPerSample = 0;
    EXPECT_EQ(Placed(m_vNear), 0u);
}

// Every node level answers the stamp test only for stamps in view and in reach.
TEST_F(TerrainStampTest, TheStampTestNeedsStampsTheViewAndTheFarDistance)
{
    const c_MATRIX mViewProj = GroundViewProjection();
    c_LEVEL_TERRAIN_NODE_SMALL& cell = *m_pTerrain->GetCellNode(1, 1);
    c_LEVEL_TERRAIN_NODE_BIG& big = *cell.m_pBig;
    c_LEVEL_TERRAIN_NODE_LARGE& large = *big.m_pLarge;
    EXPECT_FALSE(cell.IsStampVisible(mViewProj, m_vNear));
    EXPECT_FALSE(big.IsStampVisible(mViewProj, m_vNear));
    EXPECT_FALSE(large.IsStampVisible(mViewProj, m_vNear));

    m_pTerrain->SetCellStamp(PROBE_SLOT, 1, 1, 1.0f);
    EXPECT_TRUE(large.IsStampVisible(mViewProj, m_vNear));
    EXPECT_TRUE(big.IsStampVisible(mViewProj, m_vNear));
    EXPECT_TRUE(cell.IsStampVisible(mViewProj, m_vNear));
    EXPECT_FALSE(m_pTerrain->GetCellNode(2, 2)->IsStampVisible(mViewProj, m_vNear));

    const float fFar = TerrainSettings().StampFar;
    // The grown box reaches 50 beyond the cell: a camera just within the far distance of it sees stamps.
    EXPECT_TRUE(cell.IsStampVisible(mViewProj, {60, 80 + 50 + fFar - 1, 0, 0}));
    EXPECT_FALSE(cell.IsStampVisible(mViewProj, {60, 80 + 50 + fFar + 1, 0, 0}));
    c_MATRIX mElsewhere = mViewProj;
    mElsewhere.m[3][0] = 10.0f;
    EXPECT_FALSE(cell.IsStampVisible(mElsewhere, m_vNear));
}
