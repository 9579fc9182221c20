#include <gtest/gtest.h>

#include <vector>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"

namespace {

// A level of 4 x 4 squares at altitude 1000 with the given changes.
void Load(CWorld& level, CLevelFileBuilder& builder)
{
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    ASSERT_TRUE(ReadWholeLevel(arrBytes, &level));
}

} // namespace

class WorldHeights : public ::testing::Test {
protected:
    void TearDown() override { FreeLevelTerrainSlots(); }
};

TEST_F(WorldHeights, AltitudesInterpolateBetweenSamplesAndUseTheBorderRows)
{
    CLevelFileBuilder builder(4, 4, 1000);
    SLevelTerrainBlock& t = builder.Terrain();
    t.arrAltitudes.At(0, 0) = 100;
    t.arrAltitudes.At(1, 0) = 200;
    t.arrAltitudes.At(2, 2) = 0x8123;
    t.arrAltitudesRight[0] = 3000;
    t.arrAltitudesBottom[0] = 5000;
    CWorld level;
    Load(level, builder);

    struct SCase {
        int x, y;
        unsigned nExpected;
    };
    const SCase cases[] = {
        {0, 0, 100},
        {32, 0, 150},             // halfway between 100 and 200
        {128, 128, 0x123},        // flag bit masked off
        {15 * 64 + 32, 0, 2000},  // last column: the right border (1000 .. 3000)
        {0, 15 * 64 + 32, 3000},  // last row: the bottom border (1000 .. 5000)
        {-10, 0, 100},            // outside: the clamped edge sample, no interpolation
        {-10, 40, 100},
        {5000, 5000, 1000},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(level.GetAltitude(c.x, c.y), c.nExpected) << c.x << "," << c.y;
}

TEST_F(WorldHeights, LevelWithoutTerrainAnswersTheNeutralHeight)
{
    CWorld level;
    int bInWater = 7;
    EXPECT_EQ(level.GetAltitude(100, 100), LEVEL_NEUTRAL_ALTITUDE);
    EXPECT_EQ(level.GetSurfaceHeight(100, 100, bInWater), LEVEL_NEUTRAL_ALTITUDE);
    EXPECT_EQ(bInWater, 0);
    EXPECT_EQ(level.GetAltitude(-100000, 1 << 30), LEVEL_NEUTRAL_ALTITUDE);
}

TEST_F(WorldHeights, WaterSurfacesAndShores)
{
    CLevelFileBuilder builder(4, 4, 1000);
    // An L of three wet squares: (1, 1), (2, 1) and (1, 2).
    builder.WaterSurface(1, 1, 3, 2, 500).WaterSurface(1, 2, 2, 3, 500);
    CWorld level;
    Load(level, builder);

    struct SCase {
        int x, y;
        int nExpected;
        int bInWater;
    };
    const SCase cases[] = {
        {256 + 64, 256 + 64, 500, 1},  // a sample of the pool
        {256 + 70, 256 + 70, 500, 1},  // four wet corners
        {100, 100, 1000, 0},           // dry, far from the pool
        {208, 300, 1000, 0},           // all four samples dry next to the pool
        {240, 300, 1000, 1},           // two wet samples: the shore follows the terrain
        // Three wet corners at the inner corner of the L: the wet half interpolates the water, the
        // dry half the terrain, both in water.
        {15 * 32 + 4, 15 * 32 + 4, 500, 1},
        {15 * 32 + 28, 15 * 32 + 28, 1000, 1},
    };
    for (const SCase& c : cases) {
        int bInWater = -1;
        EXPECT_EQ(level.GetSurfaceHeight(c.x, c.y, bInWater), c.nExpected) << c.x << "," << c.y;
        EXPECT_EQ(bInWater, c.bInWater) << c.x << "," << c.y;
    }
}
