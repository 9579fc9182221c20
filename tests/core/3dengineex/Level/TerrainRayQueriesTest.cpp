/*
 * Checks the ray queries against distances worked out by hand: one ray against a unit box, then
 * one ray and a batch of four against a sloped terrain moved off the world origin. The box query
 * answers with a squared distance, the terrain queries with a plain one, and -1 stands for a miss
 * in both.
 */
#include "TerrainTables.h"

#include "3dengineex/Level/TerrainRayQueries.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

namespace {

const SBoundingBox UNIT_BOX{{0, 0, 0, 0}, {1, 1, 1, 0}};

} // namespace

TEST(TerrainRayQueries, RayBoxDistanceIsMeasuredToTheEntryPoint)
{
    struct SCase {
        const char* szName;
        SRay ray;
        float fExpected;
    };
    // Starting 5 units from the west face gives 5 x 5 = 25, and (-1, -1) to the corner gives 1 + 1
    // = 2. The ray along (1, 1) from x -5 reaches the plane x = 0 at y 5.5, outside the face, so
    // it misses.
    const SCase arrCases[] = {
        {"inside, any direction", Ray(0.5f, 0.5f, 0.5f, 0, 0, 0), 0.0f},
        {"from the west", Ray(-5, 0.5f, 0.5f, 1, 0, 0), 25.0f},
        {"unnormalised direction", Ray(-5, 0.5f, 0.5f, 7, 0, 0), 25.0f},
        {"diagonal onto a corner region", Ray(-1, -1, 0.5f, 1, 1, 0), 2.0f},
        {"parallel to a slab, outside it", Ray(-5, 2, 0.5f, 1, 0, 0), -1.0f},
        {"pointing away", Ray(-5, 0.5f, 0.5f, -1, 0, 0), -1.0f},
        {"entering plane hit outside the face", Ray(-5, 0.5f, 0.5f, 1, 1, 0), -1.0f},
        {"on the surface", Ray(1, 0.5f, 0.5f, 1, 0, 0), 0.0f},
    };
    for (const SCase& c : arrCases)
        EXPECT_FLOAT_EQ(RayBoxDistanceSq(c.ray, UNIT_BOX), c.fExpected) << c.szName;
}

TEST(TerrainRayQueries, OneAndFourRaysFindTheGroundOfTheMovedTerrain)
{
    CErrorCapture errors;
    // One raw altitude step is 0.15625 units, so 64 per sample raises the ground by 10 units.
    STestLevelTables slope(4, 4, [](int x, int) { return uint16_t(4096 + 64 * x); });
    auto pTerrain = slope.Make();
    pTerrain->SetOrigin(100.0f, 200.0f);
    pTerrain->UpdateNodes();
    // Ground at height 25 under (125, 205), 45 under x 145 of the slope.
    EXPECT_NEAR(IntersectRayTerrain(pTerrain.get(), Ray(125, 205, 100, 0, 0, -1)), 75.0f, 1e-3f);
    // Tripling the direction's length leaves the result at 75: it is measured in world units.
    EXPECT_NEAR(IntersectRayTerrain(pTerrain.get(), Ray(125, 205, 100, 0, 0, -3)), 75.0f, 1e-3f);
    EXPECT_NEAR(IntersectRayTerrain(pTerrain.get(), Ray(0, 255, 45, 1, 0, 0)), 145.0f, 1e-3f);
    EXPECT_EQ(IntersectRayTerrain(pTerrain.get(), Ray(125, 205, 100, 0, 0, 1)), -1.0f);
    EXPECT_EQ(IntersectRayTerrain(nullptr, Ray(125, 205, 100, 0, 0, -1)), -1.0f);

    const SRay arrRays[4] = {Ray(125, 205, 100, 0, 0, -1), Ray(125, 205, 100, 0, 0, 1), Ray(50, 205, 100, 0, 0, -1),
                             Ray(125, 205, 100, 1, 0, -1)};
    struct SCase {
        float fRadius;
        float arrExpected[4];
    };
    // The slanted ray meets the slope (height = x - 100) after 37.5 units in x.
    const float fSlanted = 37.5f * 1.41421356f;
    // The radius drops hits beyond it: 60 loses the 75 straight down but keeps the slanted 53.03,
    // and 50 loses both.
    const SCase arrCases[] = {
        {200.0f, {75.0f, -1.0f, -1.0f, fSlanted}},
        {60.0f, {-1.0f, -1.0f, -1.0f, fSlanted}},
        {50.0f, {-1.0f, -1.0f, -1.0f, -1.0f}},
        {0.0f, {-1.0f, -1.0f, -1.0f, -1.0f}},
    };
    for (const SCase& c : arrCases) {
        float arrOut[4];
        IntersectFourRaysTerrain(pTerrain.get(), arrRays, arrOut, c.fRadius);
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(arrOut[r], c.arrExpected[r], 1e-2f) << c.fRadius << " ray " << r;
    }
    // Without nodes nothing is hit.
    pTerrain->ReleaseResources();
    EXPECT_EQ(IntersectRayTerrain(pTerrain.get(), Ray(125, 205, 100, 0, 0, -1)), -1.0f);
    EXPECT_EQ(errors.Count(), 0u);
}
