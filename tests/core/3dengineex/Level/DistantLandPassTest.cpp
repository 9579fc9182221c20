/*
 * Checks when distant land draws its meshes and when it counts as visible. The fixture writes a
 * terrain effect and a rock model into a temporary data folder, then starts the mesh manager. Each
 * test adds the rock to a terrain, waits until it has loaded, prepares a frame with the camera and
 * reads the answer from the global mesh queue or from IsAnyDistantLandVisible. The queue and the
 * engine variables outlive a test, so they are put back by hand.
 */
#include "3dengineex/Level/DistantLandPass.h"

#include "../Renderer/RendererFixture.h"
#include "TerrainEffectFile.h"
#include "RockModelFile.h"
#include "TerrainTables.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/DistantObjects.h"
#include "3dengineex/MeshManager/DistantObjectMeshes.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The renderer looking along +x with a data folder holding the terrain effect (with the distant-land
// technique) and a rock model, and the mesh manager running.
class DistantLandPassTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        std::filesystem::create_directories(m_dir.Path() / "Models");
        std::ofstream(m_dir.File("efx/terrainrender.efx"), std::ios::binary)
            << TerrainEffectText(1) << "technique RenderDistantLand\n" << TerrainEffectPass() << "endtechnique\n";
        ASSERT_TRUE(WriteRockModel(m_dir.File("Models/Rock.vdf")));
        SetEngineDataPaths(m_dir.Path().string().c_str());
        ASSERT_TRUE(c_MESH_MANAGER::Init());
        m_passes.m_pLevelCamera = m_pCamera.get();
        // The eye is 200 above the origin and looks along +x with a slight dip, so a rock at x =
        // 1000 is ahead and one at x = -3000 is behind.
        m_pCamera->SetOrientation({0, 0, 200, 0}, {1, 0, -0.1f, 0}, {0, 0, 1, 0});
    }
    void TearDown() override
    {
        // An entry left in the global queue would be seen by the next test, so it is emptied while
        // the mesh manager still runs.
        GetDistantMeshQueue().clear();
        c_MESH_MANAGER::Destroy();
        ReleaseAllEffects();
        SetEngineDataPaths("");
        CRendererTest::TearDown();
    }

    CTempDir m_dir;
    STestLevelTables m_tables{4, 4, FlatAltitude};
};

} // namespace

// A frame whose far layer is judged hidden gathers no billboards, but its distant meshes are still drawn.
TEST_F(DistantLandPassTest, DistantMeshesAreDrawnWhetherOrNotTheBillboardsAreGathered)
{
    const auto pTerrain = m_tables.Make();
    // Row 3 holds the translation: the rock stands unturned at (1000, 0, 0).
    c_MATRIX mPlace{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1000, 0, 0, 1}}};
    AddDistantMeshObject(*pTerrain, mPlace, "Rock.vdf", 0);
    const c_DLAND_OBJECT* pRock = pTerrain->m_distantObjects.arrObjects[0].m_pDLandObject;
    ASSERT_NE(pRock, nullptr);
    // The object is handed out before its mesh has loaded, and one step of loader progress need
    // not finish it, hence the loop.
    while (!pRock->IsReady())
        c_MESH_MANAGER::WaitForLoaderProgress();
    for (int bGather : {1, 0}) {
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        // Without this, an entry from the first pass could be counted again in the second.
        GetDistantMeshQueue().clear();
        m_pInterface->BeginScene();
        RenderDistantLand({pTerrain.get()}, 0, 0, 1, bGather);
        m_pInterface->EndScene();
        // An assertion that stops the test, because the next line reads entry 0.
        ASSERT_EQ(GetDistantMeshQueue().size(), 1u) << bGather;
        EXPECT_FLOAT_EQ(GetDistantMeshQueue()[0].mWorld.m[3][0], 1000.0f) << bGather;
    }
    ClearDistantObjects(*pTerrain);
}

// The far-layer test asks whether distant land will draw: only while it is on, outside the shadow map,
// with a terrain that has a distant mesh in view.
TEST_F(DistantLandPassTest, DistantLandCountsAsVisibleOnlyWithADistantMeshInView)
{
    const auto pTerrain = m_tables.Make();
    const auto pBehind = m_tables.Make();
    c_MATRIX mPlace{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1000, 0, 0, 1}}};
    AddDistantMeshObject(*pTerrain, mPlace, "Rock.vdf", 0);
    mPlace.m[3][0] = -3000.0f;
    AddDistantMeshObject(*pBehind, mPlace, "Rock.vdf", 0);
    for (const c_LEVEL_TERRAIN* pEach : {pTerrain.get(), pBehind.get()}) {
        const c_DLAND_OBJECT* pRock = pEach->m_distantObjects.arrObjects[0].m_pDLandObject;
        ASSERT_NE(pRock, nullptr);
        while (!pRock->IsReady())
            c_MESH_MANAGER::WaitForLoaderProgress();
    }
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    // The terrain with nothing in view comes first, so a search that stopped there would fail.
    EXPECT_TRUE(IsAnyDistantLandVisible({pBehind.get(), pTerrain.get()}));
    EXPECT_FALSE(IsAnyDistantLandVisible({pBehind.get()}));
    EXPECT_FALSE(IsAnyDistantLandVisible({}));
    // The setting is shared by all tests, so its old value is kept and restored. The terrain asked
    // about was visible just above, which leaves the switch as the only cause of the false answer.
    const int bSaved = EngineVars().DistantLandEnabled;
    EngineVars().DistantLandEnabled = 0;
    EXPECT_FALSE(IsAnyDistantLandVisible({pTerrain.get()}));
    EngineVars().DistantLandEnabled = bSaved;
}
