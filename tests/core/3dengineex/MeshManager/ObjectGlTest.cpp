// Objects read on the mesh loader thread and drawn on the OpenGL device: the loader prepares memory
// only, and the context's thread turns it into GL objects when it first draws.
#include "../D3DInterface/GlInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "tools/lib/ObjectFileWriter.h"

#include <filesystem>
#include <fstream>

namespace {

class CGlObjectTest : public CGlInterfaceTest {
protected:
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(m_dir.Path() / "efx");
        std::filesystem::create_directories(m_dir.Path() / "Models");
        // The mesh drawn in white wherever it covers the screen.
        std::ofstream(m_dir.File("efx/white.efx"))
            << "param matrix IN_WorldMatrix\ntechnique MainTechnique\npass\nstate CullMode 1\nvertex\n"
               "void main() { gl_Position = QmDeviceClip(IN_WorldMatrix * vec4(aPosition.xyz, 1.0)); }\nend\n"
               "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
        SetEngineDataPaths(m_dir.Path().string().c_str());
        m_bSavedPreload = EngineSettings().m_bShaderPreload;
        EngineSettings().m_bShaderPreload = 0;
        InitShaderManager();
        ASSERT_TRUE(c_MESH_MANAGER::Init());
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            c_MESH_MANAGER::Destroy();
            DestroyShaderManager();
            ReleaseRawMeshDeclarations();
            ReleaseAllEffects();
            EngineSettings().m_bShaderPreload = m_bSavedPreload;
        }
        CGlInterfaceTest::TearDown();
    }

    int m_bSavedPreload = 1;
};

}  // namespace

TEST_F(CGlObjectTest, AnObjectReadOnTheLoaderThreadDrawsOnTheContextThread)
{
    // A box of half an edge 0.5 about the origin, so it covers the middle of the clip space.
    SObjectMeshDesc mesh;
    mesh.strName = "Box";
    mesh.material.strShader = "white.efx";
    const float arrMin[3] = {-0.5f, -0.5f, -0.5f}, arrMax[3] = {0.5f, 0.5f, 0.5f};
    AppendBoxGeometry(mesh, arrMin, arrMax);
    ASSERT_TRUE(CObjectFileWriter().Mesh(mesh).WriteFile(m_dir.File("Models/Box.vdf")));

    auto* pObject = dynamic_cast<c_OBJECT_GEOMETRY*>(c_MESH_MANAGER::GetObject("Box.vdf"));
    ASSERT_NE(pObject, nullptr);
    pObject->WaitUntilLoaded();
    c_MESH* pMesh = pObject->GetMesh(0);
    auto& shader = static_cast<c_MATERIAL_SHADER&>(*pMesh->GetMaterial()->GetShader());
    SQueueEntry entry;
    entry.pMesh = pMesh;
    entry.mWorld = c_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0.5f, 1}}};
    entry.vBoxMin = {-1, -1, -1, 0};
    entry.vBoxMax = {1, 1, 1, 0};

    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0);
    m_pInterface->BeginScene();
    shader.PrepareFrame();
    shader.BeginFrame();
    pMesh->GetMaterial()->AppendEntry(entry);
    shader.SortQueue();
    shader.DrawQueue(1, 0);
    shader.ClearQueue();
    m_pInterface->EndScene();

    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
    const int nWidth = m_pInterface->m_nWidth, nHeight = m_pInterface->m_nHeight;
    EXPECT_EQ(arrPixels[size_t(nHeight / 2 * nWidth + nWidth / 2)] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(arrPixels[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(shader.GetDrawCalls(), 1);
    pObject->Release();
}
