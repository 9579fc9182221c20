#include "gamecore/Graph/ParticleGroundQueries.h"

#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "PresentationTestHost.h"

#include <gtest/gtest.h>

namespace {

// The particle engine asks the game for the ground: heights through the presentation host, and a point
// counts as above ground only when the ground lies below it.
TEST(ParticleGroundQueries, HeightsComeFromTheHostAndPointsAboveItAreKept)
{
    EXPECT_EQ(GetGroundHeight(nullptr, 100, 100, 0, 0, 0), 0);
    EXPECT_EQ(IsBelowGround(nullptr, 100, 100, 9000), 0);
    CTestPresentationHost host;
    host.m_pfnGround = [](int x, int) { return 4096.0f + float(x / 64); };
    EXPECT_EQ(GetGroundHeight(nullptr, 640, 0, 0, 0, 0), 4106);
    const struct {
        int z, nKept;
    } arrCases[] = {{4107, 1}, {4106, 0}, {0, 0}};
    for (const auto& c : arrCases)
        EXPECT_EQ(IsBelowGround(nullptr, 640, 0, c.z), c.nKept) << c.z;

    const SParticleHooks saved = ParticleHooks();
    InstallParticleGroundQueries();
    EXPECT_EQ(ParticleHooks().pfnGroundHeight, &GetGroundHeight);
    EXPECT_EQ(ParticleHooks().pfnPositionTest, &IsBelowGround);
    // Without an effect the ground stays the neutral height.
    EXPECT_EQ(GetParticleGridHeight(nullptr, 10, 0), 4096);
    ParticleHooks() = saved;
}

} // namespace
