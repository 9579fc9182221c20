#include "../Renderer/RendererFixture.h"
#include "TerrainEffectFile.h"
#include "TerrainTables.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Level/TerrainRender.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The renderer on the null device, a level manager and one terrain whose effect is loaded.
class LevelModulesTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        WriteTerrainEffect(m_dir.Path().string(), 1);
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
        m_pTerrain = m_tables.Make();
    }
    void TearDown() override
    {
        m_pTerrain.reset();
        DestroyLevelManager();
        ReleaseAllEffects();
        SetEngineDataPaths("");
        CRendererTest::TearDown();
    }

    CTempDir m_dir;
    STestLevelTables m_tables{4, 4, FlatAltitude};
    std::unique_ptr<c_LEVEL_TERRAIN> m_pTerrain;
};

} // namespace

TEST_F(LevelModulesTest, AnEffectSettingChangeReloadsEveryEffectAndItsHoldersTakeTheNewOnes)
{
    SDeviceModuleHooks manager;
    manager.pfnReloadEffects = ReloadEffects;
    SetDeviceModuleHooks(MODULE_LEVEL_MANAGER, manager);
    const SEffectHolder* pBefore = GetTerrainRenderState().pEffect;
    ASSERT_NE(pBefore, nullptr);

    // No change: the effects stay.
    m_pInterface->FrameUpdate(1);
    EXPECT_EQ(GetTerrainRenderState().pEffect, pBefore);

    // The dynamic-shadows setting changed: the cache made the effect anew and freed the old holder, so
    // the terrain must hold what the cache now shares.
    EngineSettings().m_bDynamicShadows = !EngineSettings().m_bDynamicShadows;
    m_pInterface->FrameUpdate(2);
    EngineSettings().m_bDynamicShadows = !EngineSettings().m_bDynamicShadows;
    m_pInterface->FrameUpdate(3);
    const SEffectHolder* pAfter = GetTerrainRenderState().pEffect;
    EXPECT_NE(pAfter, pBefore);
    EXPECT_EQ(pAfter, LoadEffect("terrainrender.efx"));
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}
