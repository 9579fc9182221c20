/*
 * Checks how an object's height, pitch and roll are fitted to the ground below its box. The main
 * level is a ramp, so an expected height is 1000 + y / 4 and can be worked out by hand. A raised
 * pool and a flat neighbour level at 5000 stand out clearly from it. Each fit returns the height,
 * and the tests also read the corner heights and the position and direction it updates in place.
 */
#include "gamecore/Gameplay/GroundFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "tools/lib/LevelWriter.h"

namespace {

// A failed ASSERT leaves only this helper, not the fixture that called it.
void Load(CWorld& level, const CLevelFileBuilder& builder)
{
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    ASSERT_TRUE(ReadWholeLevel(arrBytes, &level));
}

// A mesh whose ground and bounds box is (-x, -y) .. (x, y).
CGameMeshParams Mesh(int16_t x, int16_t y)
{
    CGameMeshParams mesh;
    mesh.mainBox.x0 = mesh.unionBox.x0 = static_cast<int16_t>(-x);
    mesh.mainBox.x1 = mesh.unionBox.x1 = x;
    mesh.mainBox.y0 = mesh.unionBox.y0 = static_cast<int16_t>(-y);
    mesh.mainBox.y1 = mesh.unionBox.y1 = y;
    return mesh;
}

} // namespace

class GroundFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A ramp rising by 1 unit every 4 toward +y; a pool at 3000 over squares (8..9, 8..9).
        CLevelFileBuilder builder(16, 16);
        // The 64 by 64 samples lie 64 units apart, so 16 more per row is the slope of 1 in 4.
        CDynamicArrayRaw2<uint16_t>& altitudes = builder.Terrain().arrAltitudes;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                altitudes.At(x, y) = static_cast<uint16_t>(1000 + y * 16);
        builder.WaterPool(8, 8, 10, 10, 3000);
        Load(m_level, builder);
        // Stands alone until a test links it as the east neighbour.
        Load(m_flatEast, CLevelFileBuilder(16, 16, 5000));
    }
    void TearDown() override
    {
        m_level.UnloadLevelData();
        m_flatEast.UnloadLevelData();
        FreeLevelTerrainSlots();
    }

    CWorld m_level;
    CWorld m_flatEast;
};

TEST_F(GroundFit, FourCornersOnARampGivePitchAndNoRoll)
{
    const CGameMeshParams mesh = Mesh(64, 64);
    CSPoint3D at = {1000, 1000, 0};
    uint8_t anDir[3] = {0, 0, 0};
    int32_t anCorners[4];
    // The 10 is an offset above the ground: 10 + 1000 + 250 = 1260. The corners at y 1064 and 936
    // give 1266 and 1234.
    const int32_t z = FitFootprintToTerrain(m_level, &mesh, 0x07, at, anDir, 10, false, anCorners);
    // Corners 0 and 1 lie at y + 64 (higher), 2 and 3 at y - 64.
    EXPECT_EQ(anCorners[0], 1000 + (1000 + 64) / 4);
    EXPECT_EQ(anCorners[0], anCorners[1]);
    EXPECT_EQ(anCorners[2], 1000 + (1000 - 64) / 4);
    EXPECT_EQ(z, 10 + 1000 + 1000 / 4);
    EXPECT_EQ(at.z, z);
    EXPECT_GT(anDir[1], 0);
    // 64 is a quarter turn, so the pitch must be upward but less than vertical. Corners 0 and 1
    // are equally high, hence no roll.
    EXPECT_LT(anDir[1], 64);
    EXPECT_EQ(anDir[2], 0);
}

TEST_F(GroundFit, CornersBeyondTheEdgeTakeTheNeighbourOrTheClampedEdge)
{
    const CGameMeshParams mesh = Mesh(64, 64);
    int32_t anCorners[4];
    uint8_t anDir[3] = {0, 0, 0};
    // The centre is at x 4086 and the level ends at 4096, so corner 1, at 4150, falls outside.
    CSPoint3D at = {16 * 256 - 10, 1000, 0};
    FitFootprintToTerrain(m_level, &mesh, 0x01, at, anDir, 0, false, anCorners);
    EXPECT_EQ(anCorners[1], m_level.GetAltitude(16 * 256 - 1, 1064)); // clamped onto the edge

    m_level.SetNeighbour(LEVEL_LINK_EAST, &m_flatEast);
    // The position is set again because the previous fit wrote its z.
    at = {16 * 256 - 10, 1000, 0};
    FitFootprintToTerrain(m_level, &mesh, 0x01, at, anDir, 0, false, anCorners);
    EXPECT_EQ(anCorners[1], 5000); // the east level's ground
    EXPECT_EQ(anCorners[0], m_level.GetAltitude(16 * 256 - 74, 1064));
    const int32_t X = static_cast<int32_t>(m_level.GetAltitude(at.x, at.y));
    // The object must not sink into the ground at its centre or at the mean of either corner pair.
    // Corner 1 at 5000 lifts its pair to at least 3117, far above the 1250 at the centre.
    EXPECT_EQ(at.z, std::max({X, (anCorners[0] + anCorners[2]) / 2, (anCorners[1] + anCorners[3]) / 2}));
}

TEST_F(GroundFit, PlainFitsStandOnPoolsAndSinkToTheLowestGround)
{
    const CGameMeshParams mesh = Mesh(200, 200);
    int32_t anCorners[4];
    uint8_t anDir[3] = {0, 0, 0};
    CSPoint3D at = {8 * 256 + 100, 8 * 256 + 100, 0};
    // Without the pool flag the ramp under the water counts: 1000 + 2148 / 4 = 1537. With it the
    // object stands on the surface at 3000.
    EXPECT_EQ(FitFootprintToTerrain(m_level, &mesh, 0, at, anDir, 0, false, anCorners), 1000 + (8 * 256 + 100) / 4);
    EXPECT_EQ(FitFootprintToTerrain(m_level, &mesh, GROUND_FIT_POOLS, at, anDir, 0, false, anCorners), 3000);

    at = {1000, 1000, 0};
    // The lowest ground under the box is at its edge y = 800, which gives 1200, plus the offset 5.
    EXPECT_EQ(FitFootprintToTerrain(m_level, &mesh, GROUND_FIT_LOWEST, at, anDir, 5, false, anCorners),
              5 + 1000 + (1000 - 200) / 4);
    // Without mesh parameters the lowest-ground rule has no box: the plain height.
    EXPECT_EQ(FitFootprintToTerrain(m_level, nullptr, GROUND_FIT_LOWEST, at, anDir, 5, false, anCorners),
              5 + 1000 + 1000 / 4);
}
