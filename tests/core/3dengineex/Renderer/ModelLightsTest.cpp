// Lights chosen per model: while Engine.ObjectLightLists is set, the frame chooses once for each model the
// lights that reach the box it was drawn in, and the model's meshes are drawn with those.
#include "RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "common/TempDir.h"
#include "tools/lib/ObjectFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class ModelLightsTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        for (const char* szFolder : {"efx", "Models"})
            std::filesystem::create_directories(m_dir.Path() / szFolder);
        std::ofstream(m_dir.File("efx/metal.efx"), std::ios::binary)
            << "param matrix IN_WorldMatrix\n"
               "technique MainTechnique\npass\nvertex\nvoid main() { gl_Position = vec4(aPosition.xyz, 1.0); }\nend\n"
               "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
        // Two boxes far apart: the model's box spans both, each mesh's box only its own.
        CObjectFileWriter writer;
        for (float x : {0.0f, 30.0f}) {
            SObjectMeshDesc box;
            box.strName = x == 0.0f ? "Near" : "Far";
            const float arrMin[3] = {x - 1, 0, -1}, arrMax[3] = {x + 1, 2, 1};
            AppendBoxGeometry(box, arrMin, arrMax);
            writer.Mesh(box);
        }
        ASSERT_TRUE(writer.WriteFile(m_dir.File("Models/Pair.vdf")));
        SetEngineDataPaths(m_dir.Path().string().c_str());
        ASSERT_TRUE(c_MESH_MANAGER::Init());
    }
    void TearDown() override
    {
        EngineVars().ObjectLightLists = 0;
        c_MESH_MANAGER::Destroy();
        ReleaseAllEffects();
        SetEngineDataPaths("");
        CRendererTest::TearDown();
    }

    CTempDir m_dir;
};

} // namespace

TEST_F(ModelLightsTest, AFrameChoosesEachModelsLightsForTheBoxItWasDrawnIn)
{
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Pair.vdf");
    ASSERT_NE(pObject, nullptr);
    dynamic_cast<c_OBJECT_GEOMETRY&>(*pObject).WaitUntilLoaded();
    for (int bLists : {0, 1}) {
        SCOPED_TRACE(bLists ? "lists on" : "lists off");
        EngineVars().ObjectLightLists = bLists;
        c_ENTITY_MODEL model("Pair.vdf", pObject);
        // The lamp reaches the far box only, and the model's box with it (the object's axes turn x
        // around: the far box stands at x -30).
        c_ENTITY_LIGHT lamp;
        lamp.m_vLightPosition = {-35, 1, 0, 1};
        lamp.m_fRange = 8.0f;
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pRenderer->AddLight(&lamp);
        m_pRenderer->AddEntity(&model);
        m_pInterface->BeginFrame(0);
        m_pRenderer->CommitFrame(0);
        m_pInterface->EndFrame();
        EXPECT_EQ(model.m_arrLightSlots[0], bLists ? &lamp : nullptr);
        EXPECT_EQ(model.m_arrLightSlots[1], nullptr);
        EXPECT_NEAR(model.m_box.vMin.x, -31.0f, 0.01f);
        EXPECT_NEAR(model.m_box.vMax.x, 1.0f, 0.01f);
    }
}
