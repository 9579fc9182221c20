// Deferred material textures: objects load without their textures, and the frame that shows a model
// loads them once the entities' updates are done.
#include "RendererFixture.h"
#include "../D3DInterface/TextureFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "common/TempDir.h"
#include "tools/lib/ObjectFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds a small data folder with one effect, one texture and a one-box model that refers to them,
// then starts the mesh manager on it with deferred textures switched on. The folder is a member,
// so it outlives TearDown and is still there while the manager shuts down.
class DeferredTexturesTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        for (const char* szFolder : {"efx", "Models", "textures"})
            std::filesystem::create_directories(m_dir.Path() / szFolder);
        std::ofstream(m_dir.File("efx/metal.efx"), std::ios::binary)
            << "param matrix IN_WorldMatrix\nparam texture IN_TextureSlots_0\nvalue CF_TextureRequest_0 1\n"
               "technique MainTechnique\npass\nvertex\nvoid main() { gl_Position = vec4(aPosition.xyz, 1.0); }\nend\n"
               "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
        const std::vector<uint8_t> arrDds = MakeDds(4, 0xFF808080);
        // The file name is in upper case while the mesh asks for iron.dds, so the lookup has to
        // bridge the difference where the file system tells them apart. The stream is a temporary:
        // the file is closed at the end of the statement.
        std::ofstream(m_dir.File("textures/IRON.DDS"), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrDds.data()), std::streamsize(arrDds.size()));
        SObjectMeshDesc box;
        box.strName = "Box";
        box.material.arrTextures[0] = "iron.dds";
        const float arrMin[3] = {-1, 0, -1}, arrMax[3] = {1, 2, 1};
        AppendBoxGeometry(box, arrMin, arrMax);
        CObjectFileWriter writer;
        writer.Mesh(box);
        ASSERT_TRUE(writer.WriteFile(m_dir.File("Models/Crate.vdf")));
        SetEngineDataPaths(m_dir.Path().string().c_str());
        ASSERT_TRUE(c_MESH_MANAGER::Init());
        EngineVars().DeferredMaterialTextures = 1;
    }
    void TearDown() override
    {
        // The flag is engine-wide and would otherwise stay on for later tests in the same process.
        EngineVars().DeferredMaterialTextures = 0;
        c_MESH_MANAGER::Destroy();
        ReleaseAllEffects();
        SetEngineDataPaths("");
        CRendererTest::TearDown();
    }

    CTempDir m_dir;
};

} // namespace

TEST_F(DeferredTexturesTest, AFrameThatShowsAModelLoadsItsMaterialsTextures)
{
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Crate.vdf");
    ASSERT_NE(pObject, nullptr);
    auto* pGeometry = dynamic_cast<c_OBJECT_GEOMETRY*>(pObject);
    ASSERT_NE(pGeometry, nullptr);
    // The meshes can be asked for only once loading has finished.
    pGeometry->WaitUntilLoaded();
    c_MATERIAL* pMaterial = pGeometry->GetMesh(0)->GetMaterial();
    ASSERT_NE(pMaterial, nullptr);
    EXPECT_EQ(pMaterial->GetTexture(0), nullptr) << "not with the object";
    {
        // AddEntity gets a pointer to this local, so the block keeps the model alive until the
        // frame has ended. The material belongs to the object's mesh and can still be read
        // afterwards.
        c_ENTITY_MODEL model("Crate.vdf", pObject);
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pRenderer->AddEntity(&model);
        m_pInterface->BeginFrame(0);
        m_pRenderer->CommitFrame(0);
        m_pInterface->EndFrame();
    }
    // Nothing waits before this check, so the texture must be in its slot by the end of the frame.
    EXPECT_NE(pMaterial->GetTexture(0), nullptr) << "loaded by the frame";
}
