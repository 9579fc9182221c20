/*
 * Checks static primitives and box grids, mostly by measuring the bounding box of the Bullet body
 * behind each node. Two kinds of node have no body: the cylinder without collision and the empty
 * grid. The node itself is still created and listed in both cases. The tests ask for the body
 * first where it may be missing, since measuring needs one.
 */
#include "physiclib/Wraper/PhysicObjectStaticODE.h"

#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

c_PHYSIC_OBJECT_STATIC_ODE* AsStatic(c_PHYSIC_OBJECT_STATIC* pNode)
{
    return static_cast<c_PHYSIC_OBJECT_STATIC_ODE*>(pNode);
}

// Gives the full extents in world axes, so a turned body measures larger than its own size. The
// node must have a body. The limits may include a margin, hence the tolerance of 0.15 in the
// tests.
btVector3 AabbSize(c_PHYSIC_OBJECT_STATIC* pNode)
{
    btVector3 aabbMin, aabbMax;
    AsStatic(pNode)->GetBody()->GetBulletBody().getAabb(aabbMin, aabbMax);
    return aabbMax - aabbMin;
}

TEST(PhysicObjectStaticODE, PrimitivesTakeTheirSizesAndPoses)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT_STATIC* pBox = world.CreateStaticBox("box", {2, 4, 6, 0}, At(10, 0, 0));
    c_PHYSIC_OBJECT_STATIC* pCapsule = world.CreateStaticCylinder("capsule", 1, 4, At(0, 10, 0));
    c_PHYSIC_OBJECT_STATIC* pSphere = world.CreateStaticSphere("sphere", {0, 0, 7, 2});
    const btVector3 box = AabbSize(pBox);
    EXPECT_NEAR(box.x(), 2.0f, 0.15f);
    EXPECT_NEAR(box.z(), 6.0f, 0.15f);
    EXPECT_NEAR(AsStatic(pBox)->GetBody()->GetPose().t[0], 10.0f, 1e-5f);
    const btVector3 capsule = AabbSize(pCapsule);
    // The straight part of 4 plus a cap of radius 1 at each end gives 6 along z.
    EXPECT_NEAR(capsule.z(), 6.0f, 0.15f);
    EXPECT_NEAR(capsule.x(), 2.0f, 0.15f);
    EXPECT_NEAR(AsStatic(pSphere)->GetBody()->GetPose().t[2], 7.0f, 1e-5f);
    EXPECT_EQ(world.GetScene()->GetBodyCount(), 3);
}

TEST(PhysicObjectStaticODE, ACylinderWithoutCollisionMakesNoBody)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT_STATIC* pNode = world.CreateStaticCylinderWC("wc", 1, 2, At(0, 0, 0));
    ASSERT_TRUE(pNode);
    EXPECT_EQ(AsStatic(pNode)->GetBody(), nullptr);
    EXPECT_EQ(world.GetScene()->GetBodyCount(), 0);
    // Removal has to work for a node without a body and leave the world's list empty.
    pNode->Remove();
    EXPECT_EQ(world.GetNodeCount(), 0);
}

TEST(PhysicObjectStaticODE, BoxGridsOfPostsOrRangesAndTheirLimit)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.SetUniqueNames(0);
    // One matrix more than the limit of 1024, so the call that asks for too many still has real
    // entries to read.
    std::vector<c_MATRIX> arrPosts(1025, RotationAboutAxis(0.5f, 0, 0, 1));
    auto* pGrid = static_cast<c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE*>(world.CreateStaticBoxGrid("posts", arrPosts.data(), 1024));
    ASSERT_EQ(pGrid->GetBoxCount(), 1024);
    EXPECT_FLOAT_EQ(pGrid->GetHalfExtents(5).x, 1.9f);
    EXPECT_FLOAT_EQ(pGrid->GetHalfExtents(5).z, 50.0f);
    {
        CErrorCapture errors;
        auto* pTooMany =
            static_cast<c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE*>(world.CreateStaticBoxGrid("posts", arrPosts.data(), 1025));
        // The surplus post is dropped with one report and the first 1024 are kept. The repeated
        // name is accepted because unique names are off.
        EXPECT_EQ(pTooMany->GetBoxCount(), 1024);
        EXPECT_EQ(errors.Count(), 1u);
    }
    const SBoundingBox range = {{0, 0, 0, 0}, {4, 2, 10, 0}};
    auto* pRange = static_cast<c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE*>(world.CreateStaticBoxGridFromRange("range", &range, 1));
    // The range runs from 0 to 4, 2, 10. Half of that gives the extents 2, 1, 5 and, as it starts
    // at 0, the same numbers for the centre, so the local z offset is 5.
    EXPECT_FLOAT_EQ(pRange->GetHalfExtents(0).x, 2.0f);
    EXPECT_FLOAT_EQ(pRange->GetLocalPose(0).m[3][2], 5.0f);
    EXPECT_NEAR(AabbSize(pRange).z(), 10.0f, 0.15f);
}

TEST(PhysicObjectStaticODE, AnEmptyGridIsReportedAndHasNoBody)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    CErrorCapture errors;
    // With no boxes there is nothing to make a body from. Both the invalid description and the
    // failed creation are reported, and the caller still gets a node.
    c_PHYSIC_OBJECT_STATIC* pNode = world.CreateStaticBoxGrid("", nullptr, 0);
    ASSERT_TRUE(pNode);
    EXPECT_EQ(AsStatic(pNode)->GetBody(), nullptr);
    EXPECT_TRUE(errors.Contains("Actor description is not valid for PhysXObject"));
    EXPECT_TRUE(errors.Contains("Cannot create object"));
    EXPECT_EQ(errors.Count(), 2u);
}

} // namespace
