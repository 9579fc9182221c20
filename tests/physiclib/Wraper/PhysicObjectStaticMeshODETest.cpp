/*
 * Checks static terrain: meshes from a grid of heights, height fields from floats or 16-bit
 * samples, and convex hulls. Points, indices and heights are read back and compared with values
 * worked out from the inputs, and one test drops a box to see that the collision surface agrees
 * with them. Height updates and scaled hull poses are checked through the reports they cause.
 */
#include "physiclib/Wraper/PhysicObjectStaticMeshODE.h"

#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PhysicObjectStaticMeshODE, AHeightGridSpansTheGridSizeOnEachSide)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    const float afHeights[6] = {0, 1, 2, 3, 4, 5};
    auto* pMesh = static_cast<c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE*>(
        world.CreateStaticTriMeshFromHeights("grid", 3, 2, afHeights, IdentityMatrix()));
    ASSERT_EQ(pMesh->GetPointCount(), 6);
    // 3 by 2 points enclose 2 cells, each of 2 triangles: 2 * 2 * 3 = 12 indices.
    EXPECT_EQ(pMesh->GetIndexCount(), 12);
    const float G = GetPhysicsGridSize();
    // The spacing is twice the grid size divided by the number of points. Three columns thus stand
    // at -G, -G/3 and G/3, so the last one stops a step short of +G.
    EXPECT_FLOAT_EQ(pMesh->GetPoint(0).x, -G);
    EXPECT_FLOAT_EQ(pMesh->GetPoint(1).x, -G / 3);
    EXPECT_FLOAT_EQ(pMesh->GetPoint(2).x, G / 3);
    // Points run along x first, so point 3 starts the second row. With 2 rows the spacing is G,
    // which puts that row at y = 0.
    EXPECT_FLOAT_EQ(pMesh->GetPoint(3).y, 0.0f);
    EXPECT_FLOAT_EQ(pMesh->GetPoint(5).z, 5.0f);
    EXPECT_TRUE(pMesh->GetBody());
}

TEST(PhysicObjectStaticMeshODE, SixteenBitSamplesBecomeHeights)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.SetUniqueNames(0);
    const uint16_t anUnit[4] = {0x8000, 0x7FFF, 0, 0};
    auto* pUnit = static_cast<c_PHYSIC_OBJECT_STATIC_HFIELD_ODE*>(
        world.CreateStaticHeightField16("unit", IdentityMatrix(), 2, 2, anUnit, 1));
    // The sample 0x8000 comes out as 0, not as 0.5, while 0x7FFF gives 32767 / 65536 = 0.49998.
    EXPECT_FLOAT_EQ(pUnit->GetGrid().arrHeights[0], 0.0f);
    EXPECT_NEAR(pUnit->GetGrid().arrHeights[1], 0.49998f, 1e-5f);
    EXPECT_EQ(pUnit->GetIndexCount(), 6);

    const uint16_t anTerrain[4] = {4096, 4096 + 64, 4096, 4096};
    auto* pTerrain = static_cast<c_PHYSIC_OBJECT_STATIC_HFIELD_ODE*>(
        world.CreateStaticHeightField16Ex("terrain", IdentityMatrix(), anTerrain, 3, 5, 2, 2));
    // In this form 4096 is height 0 and a sample 64 higher is 10 up. The origin is ten times the
    // arguments 3 and 5.
    EXPECT_FLOAT_EQ(pTerrain->GetGrid().arrHeights[0], 0.0f);
    EXPECT_FLOAT_EQ(pTerrain->GetGrid().arrHeights[1], 10.0f);
    EXPECT_FLOAT_EQ(pTerrain->GetGrid().fOriginX, 30.0f);
    EXPECT_FLOAT_EQ(pTerrain->GetGrid().fOriginY, 50.0f);
}

TEST(PhysicObjectStaticMeshODE, AScaledUnitFieldCarriesBodiesAtItsScaledHeight)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    // Restitution is set to 0 for the world and again for the box, so that the box settles instead
    // of bouncing.
    world.SetRestitution(0);
    // Samples of 0x4000 are 0.25 high; the pose scales the unit grid by 20 and heights by 8.
    const uint16_t anSamples[9] = {0x4000, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000, 0x4000};
    c_MATRIX pose = ScaleMatrix(20, 20, 8);
    // Row 3 holds the translation, which moves the field so that the box dropped at the origin
    // lands on it.
    pose.m[3][0] = -20;
    pose.m[3][1] = -20;
    ASSERT_TRUE(world.CreateStaticHeightField16("field", pose, 3, 3, anSamples, 0));
    c_PHYSIC_OBJECT* pBox = world.CreateBox("box", {1, 1, 1, 0}, At(0, 0, 6));
    pBox->SetRestitution(0);
    StepWorld(world, 400);
    // The surface is at 0.25 * 8 = 2 and the box's centre rests half an edge above it, at 2.5.
    EXPECT_NEAR(PositionOf(pBox).z, 2.5f, 0.1f);
}

TEST(PhysicObjectStaticMeshODE, UpdatingHeightsChecksSizeAndUpdatability)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    const float afHeights[4] = {};
    // The last argument decides whether the heights may be changed later.
    c_PHYSIC_OBJECT_STATIC_HFIELD* pUpdatable = world.CreateStaticHeightField("u", IdentityMatrix(), 2, 2, afHeights, 1);
    c_PHYSIC_OBJECT_STATIC_HFIELD* pFixed = world.CreateStaticHeightField("f", IdentityMatrix(), 2, 2, afHeights, 0);
    CErrorCapture errors;
    pUpdatable->UpdateHeights(afHeights, 2, 2);
    EXPECT_EQ(errors.Count(), 0u);
    // The array holds 4 heights, so a size of 3 by 2 has to be refused before 6 are read.
    pUpdatable->UpdateHeights(afHeights, 3, 2);
    EXPECT_TRUE(errors.Contains("Bad HField size for update !"));
    // The size is right this time; the report comes because this field was created as not
    // updatable.
    pFixed->UpdateHeights(afHeights, 2, 2);
    EXPECT_EQ(errors.Count(), 2u);
    pFixed->SetDynamicFriction(0.6f);
    EXPECT_FLOAT_EQ(pFixed->GetDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(pFixed->GetRestitution(), 0.1f);
}

TEST(PhysicObjectStaticMeshODE, HullPosesMustNotScale)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.SetUniqueNames(0);
    const c_VECTOR points[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const uint32_t anIndices[12] = {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3};
    CErrorCapture errors;
    EXPECT_TRUE(world.CreateStaticConvexHullFromLists("h", points, 4, anIndices, 12, RotationAboutAxis(1, 0, 0, 1)));
    EXPECT_EQ(errors.Count(), 0u);
    // The scaled pose is reported but the hull is still made. The name "h" can be used twice
    // because unique names are off.
    EXPECT_TRUE(world.CreateStaticConvexHullFromLists("h", points, 4, anIndices, 12, ScaleMatrix(2, 1, 1)));
    EXPECT_TRUE(errors.Contains("PhysX: HULL Matrix cannot have scale component !"));
}

TEST(PhysicObjectStaticMeshODE, TheFourPointHullIsASquareOverAFoot)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    const float afHeights[4] = {2, 2, 2, 2};
    auto* pHull = static_cast<c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE*>(
        world.CreateStaticConvexHullFromArrays("hull", 2, 2, afHeights, IdentityMatrix()));
    // The four corners of the square and one foot point below them.
    ASSERT_EQ(pHull->GetPointCount(), 5);
    const float fHalf = GetPhysicsGridSize() / 12;
    EXPECT_FLOAT_EQ(pHull->GetPoint(0).x, -fHalf);
    EXPECT_FLOAT_EQ(pHull->GetPoint(3).y, fHalf);
    // The corners lie 0.1 above the given height of 2.
    EXPECT_FLOAT_EQ(pHull->GetPoint(2).z, 2.1f);
    EXPECT_FLOAT_EQ(pHull->GetPoint(4).z, -14.0f);
    EXPECT_TRUE(pHull->GetBody());
}

} // namespace
