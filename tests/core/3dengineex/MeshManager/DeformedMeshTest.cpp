#include "3dengineex/MeshManager/DeformedMesh.h"

#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/Object.h"
#include "MeshFixture.h"
#include "tools/lib/AnimationFileWriter.h"

#include <cstring>

namespace {

// A two-bone arm: the upper box skinned to bone 0 (node 1), the lower box to bone 1 (node 2) with its
// bottom face shared half and half. Node 2 sits one unit up at bind and moves to (2, 1, 0), turned a
// quarter about z, by frame 10.
class CDeformedMeshTest : public CMeshTest {
protected:
    void SetUp() override
    {
        CMeshTest::SetUp();
        SObjectMeshDesc mesh;
        mesh.strName = "Arm";
        mesh.material.strShader = "metal_hs.efx";
        mesh.bSkinned = true;
        mesh.nNumBones = 2;
        mesh.arrBoneIds = {1, m_nSecondBoneId};
        const float arrBind[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                   1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};
        mesh.arrBindMatrices.assign(arrBind, arrBind + 32);
        SObjectSkin upper, lower, joint;
        lower.arrBones[0] = 1;
        joint.arrBones[1] = 1;
        joint.arrWeights[0] = joint.arrWeights[1] = 0.5f;
        const float arrMin0[3] = {-0.5f, 0, -0.5f}, arrMax0[3] = {0.5f, 1, 0.5f};
        const float arrMin1[3] = {-0.5f, 1, -0.5f}, arrMax1[3] = {0.5f, 2, 0.5f};
        AppendSkinnedBoxGeometry(mesh, arrMin0, arrMax0, upper, upper);
        AppendSkinnedBoxGeometry(mesh, arrMin1, arrMax1, joint, lower);
        WriteObject("Arm.vdf", CObjectFileWriter().Mesh(mesh));
        SAnimationNodeDesc root;
        root.strName = "Shoulder";
        root.nSelfID = 1;
        root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0), AnimationKey(10, 0, 0, 0)};
        SAnimationNodeDesc elbow;
        elbow.strName = "Elbow";
        elbow.nSelfID = 2;
        elbow.chunk.arrKeys = {AnimationKey(0, 0, 1, 0), AnimationKey(10, 2, 1, 0, 1.5707963f), AnimationKey(20, 0, 1, 0)};
        root.arrChildren = {elbow};
        ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Arm.ani"), 0, 20, root));
    }
    void TearDown() override
    {
        if (m_pObject)
            m_pObject->Release();
        CMeshTest::TearDown();
    }
    c_MESH_RAW* Source()
    {
        m_pObject = c_MESH_MANAGER::GetObject("Arm.vdf");
        auto* pGeometry = dynamic_cast<c_OBJECT_GEOMETRY*>(m_pObject);
        if (!pGeometry)
            return nullptr;
        pGeometry->WaitUntilLoaded();
        return pGeometry->GetMeshCount() == 1 ? dynamic_cast<c_MESH_RAW*>(pGeometry->GetMesh(0)) : nullptr;
    }
    // The skinned position of the first source vertex from nFirst that lies at (x, y, z) at bind.
    static c_VECTOR At(const c_DEFORMED_MESH& mesh, const c_MESH_RAW& source, float x, float y, float z,
                       size_t nFirst = 0)
    {
        const std::vector<uint8_t>& arrSource = source.GetSkinVertices();
        for (size_t v = nFirst; v * 52 < arrSource.size(); ++v) {
            float p[3];
            std::memcpy(p, &arrSource[v * 52], 12);
            if (p[0] == x && p[1] == y && p[2] == z) {
                float q[3];
                std::memcpy(q, &mesh.GetVertices()[v * 36], 12);
                return {q[0], q[1], q[2], 1};
            }
        }
        return {0, 0, 0, 0};
    }

    int32_t m_nSecondBoneId = 2;
    c_OBJECT* m_pObject = nullptr;
};

TEST_F(CDeformedMeshTest, VerticesFollowTheirBonesByWeight)
{
    c_MESH_RAW* pSource = Source();
    ASSERT_NE(pSource, nullptr);
    c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation("Arm.ani");
    ASSERT_NE(pTree, nullptr);
    WaitAnimationReady(*pTree);
    c_DEFORMED_MESH mesh(*pSource, *pTree);
    ASSERT_NE(mesh.GetMaterial(), nullptr);
    EXPECT_FALSE(mesh.GetMaterial()->GetShader()->HasSkinSupport());
    // At the first frame the pose is the bind pose: nothing moves.
    c_VECTOR v = At(mesh, *pSource, 0.5f, 2, 0.5f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);

    EvaluateAnimationTree(*pTree, 10.0f, 0);
    mesh.Deform(false);
    // The elbow's own vertex: (0.5, 1, 0.5) above the joint turned a quarter about z is (-1, 0.5, 0.5),
    // then moved to the elbow at (2, 1, 0).
    v = At(mesh, *pSource, 0.5f, 2, 0.5f);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 1.5f, 1e-5f);
    EXPECT_NEAR(v.z, 0.5f, 1e-5f);
    // The shoulder's vertices stay; the joint's shared vertices go halfway.
    v = At(mesh, *pSource, 0.5f, 1, 0.5f);
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    v = At(mesh, *pSource, -0.5f, 1, 0.5f, 24);  // the lower box's bottom face
    EXPECT_NEAR(v.x, (-0.5f + 2.0f) * 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, (1.0f + 0.5f) * 0.5f, 1e-5f);
    // The box covers the posed vertices.
    SBoundingBox box;
    mesh.GetLocalBox(box);
    EXPECT_NEAR(box.vMax.x, 1.25f, 1e-5f);
    pTree->Release();
}

TEST_F(CDeformedMeshTest, ABoneWithoutANodeIsReportedAndKeepsTheBindPose)
{
    m_nSecondBoneId = 99;
    TearDown();
    SetUp();
    c_MESH_RAW* pSource = Source();
    ASSERT_NE(pSource, nullptr);
    c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation("Arm.ani");
    ASSERT_NE(pTree, nullptr);
    WaitAnimationReady(*pTree);
    m_reports.Clear();
    c_DEFORMED_MESH mesh(*pSource, *pTree);
    EXPECT_TRUE(m_reports.Contains("has no node"));
    EXPECT_EQ(mesh.GetBoneNode(1), nullptr);
    EvaluateAnimationTree(*pTree, 10.0f, 0);
    mesh.Deform(false);
    const c_VECTOR v = At(mesh, *pSource, 0.5f, 2, 0.5f);
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    pTree->Release();
}

}  // namespace
