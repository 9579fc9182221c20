#include "physiclib/Wraper/PhysicSceneProbes.h"

#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A started library whose main world holds what the test puts in it.
class PhysicSceneProbes : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PhysicsInit(), 1);
        m_pWorld = GetMainPhysicsWorld();
    }
    void TearDown() override { PhysicsShutdown(); }

    c_PHYSIC_WORLD* m_pWorld = nullptr;
};

const SProbeBox BOX = {{-10, -10, -20}, {10, 10, 20}};

TEST_F(PhysicSceneProbes, GroundRaysFindTheHeightUnderEachCorner)
{
    CPhysicsLockScope lock;
    float afHeights[4];
    float fLowest = 100.0f;
    ProbeRagDollGround(BOX, afHeights, &fLowest);
    for (float h : afHeights)
        EXPECT_EQ(h, -10000.0f);
    EXPECT_EQ(fLowest, 100.0f);

    // Flat ground with its top at z = 3.
    ASSERT_TRUE(m_pWorld->CreateStaticBox("ground", {100, 100, 2, 0}, At(0, 0, 2)));
    ProbeRagDollGround(BOX, afHeights, &fLowest);
    for (float h : afHeights)
        EXPECT_NEAR(h, 3.0f, 0.05f);
    EXPECT_NEAR(fLowest, 2.5f, 0.05f);
}

TEST_F(PhysicSceneProbes, WallRaysPlacePostsHalfAStepInsideTheWall)
{
    // A wall across the box's +x side, its face at x = 9.5, beyond the rows of the y rays.
    ASSERT_TRUE(m_pWorld->CreateStaticBox("wall", {2, 100, 100, 0}, At(10.5f, 0, 0)));
    std::vector<c_MATRIX> arrPoses = {IdentityMatrix()};
    CPhysicsLockScope lock;
    ProbeRagDollWalls(arrPoses, BOX);
    ASSERT_EQ(arrPoses.size(), 20u);
    for (const c_MATRIX& pose : arrPoses) {
        EXPECT_NEAR(pose.m[3][0], 9.5f + 20.0f / 40.0f, 0.05f);
        EXPECT_EQ(pose.m[0][0], 1.0f);
    }
    EXPECT_NEAR(arrPoses[1].m[3][1] - arrPoses[0].m[3][1], 1.0f, 1e-4f);
}

TEST_F(PhysicSceneProbes, TheCameraStopsAtTheFirstSphereThatTouches)
{
    CPhysicsLockScope lock;
    // Nothing in the way: the first distance at or beyond the one asked for.
    const float fFree = ProbeCameraDistance({0, 0, 100, 0}, 2.0f, 0.0f, 1.0f);
    EXPECT_GE(fFree, 2.0f);
    EXPECT_LT(fFree, 2.6f);
    // A target inside a wall touches at once.
    ASSERT_TRUE(m_pWorld->CreateStaticBox("wall", {400, 400, 400, 0}, At(0, 0, 40 * 100 - 653.12f)));
    EXPECT_FLOAT_EQ(ProbeCameraDistance({0, 0, 100, 0}, 2.0f, 0.0f, 1.0f), 0.02f);
}

} // namespace
