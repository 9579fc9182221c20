/*
 * Writes one object file holding four variants of the same box mesh and loads each by its index
 * through c_MESH_TEMPORARY. The same downward ray is cast at three of them, so a usable floor can
 * be told from a not-walkable and a damaged one. The captured errors show which meshes were turned
 * down while loading.
 */
#include "3dengineex/MeshManager/TemporaryMesh.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Parser/Parser.h"
#include "tools/lib/ObjectFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A physics-level floor: a 4 x 4 square at height 0 (file axes, y up), two triangles.
SObjectMeshDesc Floor()
{
    SObjectMeshDesc mesh;
    mesh.strName = "Floor";
    mesh.nLODLevel = 3;
    const float arrMin[3] = {-2, -1, -2}, arrMax[3] = {2, 0, 2};
    AppendBoxGeometry(mesh, arrMin, arrMax);
    return mesh;
}

}  // namespace

TEST(TemporaryMesh, ReadsPositionsOnlyAndCastsRaysAfterItsTransform)
{
    CTempDir dir;
    CErrorCapture errors;
    SObjectMeshDesc walkable = Floor(), blocked = Floor(), damaged = Floor(), skinned = Floor();
    blocked.bNotWalkable = true;
    // The box has 24 vertices, so valid indices end at 23. One bad index in the second triangle is
    // enough to leave the mesh without points.
    damaged.arrIndices[4] = 200;
    skinned.bSkinned = true;
    skinned.nNumBones = 1;
    const std::string strFile = dir.File("Floor.vdf");
    ASSERT_TRUE(CObjectFileWriter().Mesh(walkable).Mesh(blocked).Mesh(damaged).Mesh(skinned).WriteFile(strFile));
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(strFile.c_str(), nullptr));
    ASSERT_NE(pParser, nullptr);

    // Lifted by 10 along z; a ray straight down from z = 20 meets the top face (file y = 0) at 10.
    c_MATRIX mLift{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 10, 1}}};
    const SRay down{{0, 0, -1, 0}, {0.5f, 0.5f, 20, 0}};
    c_MESH_TEMPORARY floor(*pParser, 0);
    EXPECT_EQ(floor.GetPointCount(), 24);
    ASSERT_TRUE(floor.Transform(mLift));
    EXPECT_FLOAT_EQ(floor.RayCast(down), 10.0f);
    // The transform turns file y into z and adds 10, so the top corner (2, 0, 2) becomes (2, 2,
    // 10).
    EXPECT_FLOAT_EQ(floor.GetBox().vMax.z, 10.0f);
    // At x = y = 50 the ray passes outside the 4 x 4 square; -1 stands for a miss.
    EXPECT_FLOAT_EQ(floor.RayCast({{0, 0, -1, 0}, {50, 50, 20, 0}}), -1.0f);

    c_MESH_TEMPORARY notWalkable(*pParser, 1);
    EXPECT_FALSE(notWalkable.Transform(mLift));
    EXPECT_FLOAT_EQ(notWalkable.RayCast(down), -1.0f);

    c_MESH_TEMPORARY badIndex(*pParser, 2);
    EXPECT_TRUE(errors.Contains("Face index 200 beyond 24 vertices"));
    EXPECT_EQ(badIndex.GetPointCount(), 0);
    EXPECT_FLOAT_EQ(badIndex.RayCast(down), -1.0f);

    c_MESH_TEMPORARY skin(*pParser, 3);
    EXPECT_TRUE(errors.Contains("Skinned mesh unexpected as PhysXLOD"));
    EXPECT_EQ(skin.GetPointCount(), 0);
}
