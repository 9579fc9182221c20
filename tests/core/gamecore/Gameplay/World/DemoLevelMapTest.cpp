// The demo levels' map pictures: drawn from the level as built, so that what the player sees on the
// round map and the quests map is where it stands in the world.
#include "tools/lib/DemoLevelMaps.h"
#include "tools/lib/LevelWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SRgb {
    int r, g, b;
};

SRgb PixelAtWorld(const std::vector<uint32_t>& arrTexels, int nSquares, int wx, int wy)
{
    const int nSide = nSquares * DEMO_MAP_PIXELS_PER_SQUARE;
    const int px = wx * DEMO_MAP_PIXELS_PER_SQUARE / 256, py = wy * DEMO_MAP_PIXELS_PER_SQUARE / 256;
    const uint32_t n = arrTexels[size_t(py) * size_t(nSide) + size_t(px)];
    return {int(n >> 16 & 0xFF), int(n >> 8 & 0xFF), int(n & 0xFF)};
}

} // namespace

// A flat level with a pond in a hollow, a wall, a lava cell and a house: each shows as itself, and the
// open ground between them as grass, at the place the world has it.
TEST(DemoLevelMap, ShowsWaterWallLavaAndRoofsWhereTheLevelHasThem)
{
    CLevelFileBuilder level(8, 8, 4096);
    // The builder's blend table is smaller than the sculpted levels' (one word per 4 x 4 squares): what
    // lies beyond it is grass.
    // A hollow under the pool's surface in square (5, 5).
    for (int sy = 20; sy < 24; ++sy)
        for (int sx = 20; sx < 24; ++sx)
            level.Terrain().arrAltitudes.At(sx, sy) = 4080;
    level.WaterPool(5, 5, 6, 6, 4100);
    level.Wall(8, 8, 10, 24);
    level.Terrain().arrGrasses.At(6, 1).nFlag = 1;
    const std::vector<uint32_t> arrTexels = DrawDemoLevelMap(level, {{380, 1560, 100, 80}});
    ASSERT_EQ(arrTexels.size(), size_t(8 * DEMO_MAP_PIXELS_PER_SQUARE) * size_t(8 * DEMO_MAP_PIXELS_PER_SQUARE));

    struct SCase {
        const char* szWhat;
        int wx, wy;
        bool (*pfnLooks)(const SRgb&);
    } const cases[] = {
        {"grass", 1200, 1200, [](const SRgb& c) { return c.g > c.r && c.g > c.b; }},
        {"water", 5 * 256 + 128, 5 * 256 + 128, [](const SRgb& c) { return c.b > c.r + 40 && c.b > c.g; }},
        {"wall", 9 * 32 + 16, 16 * 32, [](const SRgb& c) { return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 16; }},
        {"lava", 6 * 256 + 128, 256 + 128, [](const SRgb& c) { return c.r > 200 && c.b < 80; }},
        {"roof", 380 + 50, 1560 + 40, [](const SRgb& c) { return c.r > c.g + 50 && c.r > c.b + 50; }},
    };
    for (const SCase& c : cases) {
        const SRgb rgb = PixelAtWorld(arrTexels, 8, c.wx, c.wy);
        EXPECT_TRUE(c.pfnLooks(rgb)) << c.szWhat << " at " << c.wx << "," << c.wy << " is " << rgb.r << "," << rgb.g
                                     << "," << rgb.b;
    }
}
