/*
 * Builds triangle mesh and convex hull bodies from one cube, either from point and index lists or
 * from a cooker that holds cooked bytes. The bodies are dropped on a plane, counted, drawn as
 * debug lines and given damaged input. Bodies made from a cooker hold references to it, so they
 * have to be removed before it is deleted. Bad input is reported through the error capture and
 * leaves an object without a body.
 */
#include "physiclib/Wraper/PhysicObjectMeshODE.h"

#include "common/ErrorCapture.h"
#include "physiclib/Wraper/ConcaveCooker.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"
#include "platform/physics/CookedShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A closed cube of edge 2 around its origin: 8 corners, 12 outward triangles.
const std::vector<c_VECTOR> CUBE_POINTS = {{-1, -1, -1, 0}, {1, -1, -1, 0}, {1, 1, -1, 0}, {-1, 1, -1, 0},
                                           {-1, -1, 1, 0},  {1, -1, 1, 0},  {1, 1, 1, 0},  {-1, 1, 1, 0}};
const std::vector<uint32_t> CUBE_INDICES = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                            2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 3, 0, 4, 3, 4, 7};

// Cooks the cube in memory and wraps the bytes in a new cooker. The caller owns it and deletes it
// once the bodies made from it are gone.
c_CONCAVE_COOKER_ODE* CubeCooker()
{
    SCookedShapeData data;
    for (const c_VECTOR& p : CUBE_POINTS)
        data.mesh.arrPoints.insert(data.mesh.arrPoints.end(), {p.x, p.y, p.z});
    data.mesh.arrIndices = CUBE_INDICES;
    const std::vector<uint8_t> arrBytes = CookShape(data);
    return new c_CONCAVE_COOKER_ODE(arrBytes.data(), int(arrBytes.size()));
}

struct MeshWorld : ::testing::Test {
    c_PHYSIC_WORLD_ODE world{"w", 0};
    // The point count is fixed at 8, so tests vary just the index count and the poses. The shape
    // pose places the shape within the body and defaults to the identity.
    c_PHYSIC_OBJECT_MESH_ODE* FromLists(const char* szName, bool bHull, int nIndices, const c_MATRIX& pose,
                                        const c_MATRIX& shapePose = IdentityMatrix())
    {
        c_PHYSIC_OBJECT* pBody =
            bHull ? world.CreateConvexHullFromLists(szName, CUBE_POINTS.data(), 8, CUBE_INDICES.data(), nIndices, pose,
                                                    shapePose)
                  : world.CreateTriMeshFromLists(szName, CUBE_POINTS.data(), 8, CUBE_INDICES.data(), nIndices, pose,
                                                 shapePose);
        return static_cast<c_PHYSIC_OBJECT_MESH_ODE*>(pBody);
    }
};

TEST_F(MeshWorld, MeshBodiesFallAndRestOnTheGround)
{
    world.SetGravity({0, 0, -10, 0});
    world.CreateStaticPlane("ground", {0, 0, 1, 0});
    for (bool bHull : {false, true}) {
        const char* szName = bHull ? "hull" : "mesh";
        // The hull starts 5 units along x from the mesh, so the two cubes of edge 2 fall without
        // touching.
        c_PHYSIC_OBJECT_MESH_ODE* pBody = FromLists(szName, bHull, 36, At(bHull ? 5.0f : 0.0f, 0, 5));
        ASSERT_TRUE(pBody && pBody->GetBody()) << szName;
        EXPECT_EQ(pBody->m_nKind, bHull ? PHYSIC_CONVEX_HULL : PHYSIC_TRIMESH);
        EXPECT_TRUE(pBody->GetBody()->IsDynamic());
    }
    auto* pMesh = static_cast<c_PHYSIC_OBJECT_MESH_ODE*>(world.FindNode("mesh"));
    // Density 5 times the cube's 8 units of volume.
    EXPECT_NEAR(pMesh->GetBody()->GetMass(), 40.0f, 1e-3f);
    StepWorld(world, 300);
    for (const char* szName : {"mesh", "hull"}) {
        auto* pBody = static_cast<c_PHYSIC_OBJECT*>(world.FindNode(szName));
        // The cube reaches 1 below its centre, so at rest the centre is at z = 1. A fall of 4
        // units at 10 takes about 0.9 s, and 300 steps are about 5 s, which leaves time to settle.
        EXPECT_NEAR(PositionOf(pBody).z, 1.0f, 0.15f) << szName;
    }
}

TEST_F(MeshWorld, TenIndicesMakeThreeTrianglesAndEmptyListsNoBody)
{
    c_PHYSIC_OBJECT_MESH_ODE* pBody = FromLists("ten", false, 10, At(0, 0, 0));
    ASSERT_TRUE(pBody && pBody->GetBody());
    // The object keeps the count it was given, 10, while the shape gets whole triangles: 10 / 3 =
    // 3, so 9 indices.
    EXPECT_EQ(pBody->GetIndexCount(), 10);
    EXPECT_EQ(pBody->GetBody()->GetShape().GetTriangles().arrIndices.size(), 9u);

    CErrorCapture errors;
    // No points and no indices still make a listed object, but one without a body and with a
    // single report.
    auto* pEmpty = static_cast<c_PHYSIC_OBJECT_MESH_ODE*>(
        world.CreateTriMeshFromLists("empty", CUBE_POINTS.data(), 0, CUBE_INDICES.data(), 0, At(0, 0, 0),
                                     IdentityMatrix()));
    ASSERT_TRUE(pEmpty);
    EXPECT_EQ(pEmpty->GetBody(), nullptr);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Reports()[0], "");
}

TEST_F(MeshWorld, BodiesFromOneCookerShareItsDataAndGiveTheirReferencesBack)
{
    c_CONCAVE_COOKER_ODE* pCooker = CubeCooker();
    c_PHYSIC_OBJECT* pA = world.CreateTriMesh("a", pCooker, At(0, 0, 0), IdentityMatrix());
    c_PHYSIC_OBJECT* pB = world.CreateConvexHull("b", pCooker, At(5, 0, 0), IdentityMatrix());
    ASSERT_TRUE(pA && pB);
    // One reference is the cooker's own and each of the two bodies adds one.
    EXPECT_EQ(pCooker->GetRefCount(), 3);
    auto* pMesh = static_cast<c_PHYSIC_OBJECT_MESH_ODE*>(pA);
    auto* pHull = static_cast<c_PHYSIC_OBJECT_MESH_ODE*>(pB);
    ASSERT_TRUE(pMesh->GetBody() && pHull->GetBody());
    // The cooked data is shared, but a mesh and a hull need different shapes made from it.
    EXPECT_NE(&pMesh->GetBody()->GetShape(), &pHull->GetBody()->GetShape());
    EXPECT_EQ(pHull->GetBody()->GetShape().GetKind(), CPhysicsShape::CONVEX_HULL);
    // A body from a cooker draws nothing, one from lists its triangles (the lines need the library).
    ASSERT_EQ(PhysicsInit(), 1);
    // The switches and the line buffer do not belong to the fixture's world, so the test empties
    // the buffer first and puts both back afterwards.
    SetPhysicsDebugSwitches(1, 0);
    FreePhysicsDebugLines();
    pA->DebugDraw();
    EXPECT_EQ(GetPhysicsDebugVertexCount(), 0);
    FromLists("lists", false, 36, At(0, 0, 9))->DebugDraw();
    // 12 triangles with 3 edges each, and 2 vertices per line, give 72.
    EXPECT_EQ(GetPhysicsDebugVertexCount(), 12 * 6);
    FreePhysicsDebugLines();
    SetPhysicsDebugSwitches(0, 0);
    PhysicsShutdown();
    // Both bodies must go before the delete below. The count falling from 3 to 1 shows that they
    // gave their references back.
    pA->Remove();
    pB->Remove();
    EXPECT_EQ(pCooker->GetRefCount(), 1);
    delete pCooker;
}

TEST_F(MeshWorld, HullsReportScaledMatricesAndAreStillBuilt)
{
    CErrorCapture errors;
    // A rotation keeps the axes at length 1 and so must not be taken for scale.
    EXPECT_TRUE(FromLists("turned", true, 36, RotationAboutAxis(0.7f, 0, 0, 1))->GetBody());
    EXPECT_EQ(errors.Count(), 0u);
    // The body pose and the shape pose both scale, and each is reported: 2 reports. The body is
    // built all the same.
    c_PHYSIC_OBJECT_MESH_ODE* pScaled = FromLists("scaled", true, 36, ScaleMatrix(2, 1, 1), ScaleMatrix(1, 1, 3));
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_TRUE(errors.Contains("PhysX: HULL Matrix cannot have scale component!"));
    EXPECT_TRUE(pScaled->GetBody());
}

TEST_F(MeshWorld, DamagedListsAndCookedBytesAreReported)
{
    CErrorCapture errors;
    // Index 99 lies outside the 8 points. The cooking fails and the missing mesh is then reported
    // as well.
    const std::vector<uint32_t> arrBad = {0, 1, 99};
    EXPECT_EQ(static_cast<c_PHYSIC_OBJECT_MESH_ODE*>(world.CreateTriMeshFromLists(
                  "bad", CUBE_POINTS.data(), 8, arrBad.data(), 3, At(0, 0, 0), IdentityMatrix()))
                  ->GetBody(),
              nullptr);
    EXPECT_TRUE(errors.Contains("Error while cooking !"));
    EXPECT_TRUE(errors.Contains("NULL Triangle mesh !"));
    const uint8_t abJunk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    c_CONCAVE_COOKER_ODE junk(abJunk, sizeof(abJunk));
    // Cleared after the cooker is made, so the report found below comes from creating the hull.
    errors.Clear();
    c_PHYSIC_OBJECT* pHull = world.CreateConvexHull("junk", &junk, At(0, 0, 0), IdentityMatrix());
    EXPECT_EQ(static_cast<c_PHYSIC_OBJECT_MESH_ODE*>(pHull)->GetBody(), nullptr);
    EXPECT_TRUE(errors.Contains("PhysX: NULL Triangle mesh !"));
    // The cooker is a local and dies before the fixture's world, so the body that refers to it has
    // to leave first.
    pHull->Remove();
}

} // namespace
