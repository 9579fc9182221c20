/*
 * Exercises raw meshes on the null device: creation with no indices, locking of the index list,
 * drawing, and queued refills of dynamic vertices. Meshes are created and destroyed inside each
 * test, while the shared vertex declarations are released in tear-down.
 */
#include "3dengineex/MeshManager/RawMesh.h"

#include "../D3DInterface/NullInterfaceFixture.h"

#include <cstring>

namespace {

class CRawMeshTest : public CNullInterfaceTest {
protected:
    void TearDown() override
    {
        // Released before the base fixture's own tear-down.
        ReleaseRawMeshDeclarations();
        CNullInterfaceTest::TearDown();
    }
};

TEST_F(CRawMeshTest, CreationReportsAnEmptyIndexListAndGoesOn)
{
    SRawMesh mesh;
    CreateRawMesh(0, 4, mesh, RAW_FVF_STATIC, 0);
    EXPECT_TRUE(m_errors.Contains("Bad number of faces in mesh (0) !"));
    EXPECT_NE(mesh.pShared, nullptr);
    EXPECT_EQ(mesh.nStride, RAW_STATIC_STRIDE);
    DestroyRawMesh(mesh);
}

TEST_F(CRawMeshTest, IndicesLockOnlyOnce)
{
    SRawMesh mesh;
    CreateRawMesh(6, 4, mesh, RAW_FVF_STATIC, 0);
    void* pFirst = LockRawMeshIndices(mesh);
    ASSERT_NE(pFirst, nullptr);
    // A second lock before the unlock gives null and one error; the first lock stays in force and
    // the mesh can still be drawn.
    EXPECT_EQ(LockRawMeshIndices(mesh), nullptr);
    EXPECT_EQ(m_errors.Count(), 1u);
    UnlockRawMeshIndices(mesh);

    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    DrawRawMesh(0, mesh);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 1);
    m_pInterface->EndScene();
    DestroyRawMesh(mesh);
}

TEST_F(CRawMeshTest, RefillsCopyPendingVerticesOncePerFrame)
{
    SRawMesh mesh;
    CreateRawMesh(3, 2, mesh, RAW_FVF_STATIC, 1);
    float arrVertices[2][9] = {{1, 2, 3}, {4, 5, 6}};
    SRawMeshRefill refill{&mesh, arrVertices, 2, 1, 0};
    QueueRawMeshRefill(&refill);
    FlushRawMeshRefills();  // not marked: skipped
    refill.bMarked = 1;
    QueueRawMeshRefill(&refill);
    FlushRawMeshRefills();
    // The flush clears the mark, so a further copy needs a new one.
    EXPECT_EQ(refill.bMarked, 0);
    float arrCopied[9];
    // Skipping one stride reaches the second vertex, {4, 5, 6}, whose element 1 is 5.
    std::memcpy(arrCopied, mesh.pDynamicBuffer->GetData() + RAW_STATIC_STRIDE, sizeof(arrCopied));
    EXPECT_EQ(arrCopied[1], 5.0f);
    DestroyRawMesh(mesh);
}

} // namespace
