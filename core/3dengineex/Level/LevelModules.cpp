#include "3dengineex/Level/LevelModules.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainFrame.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Renderer/FramePasses.h"

namespace {

// The terrain's steps of the frame commit; everything else stays with the stand-in.
class CLevelFramePasses : public IFramePasses {
public:
    c_ENTITY_CAMERA* GetLevelCamera() override { return GetLevelManager() ? ::GetLevelCamera() : nullptr; }
    bool HasLevelManager() override { return GetLevelManager() != nullptr; }
    void TerrainUpdateNodes(c_LEVEL_TERRAIN* pTerrain) override { pTerrain->UpdateNodes(); }
    void TerrainWorkerUpdate(c_LEVEL_TERRAIN* pTerrain, int bWater) override { pTerrain->WorkerUpdate(bWater); }
    bool IsTerrainNodeVisible(const STerrainNode* pNode, const c_MATRIX& mViewProjection) override
    {
        return static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode)->IsVisible(mViewProjection);
    }
    float GetTerrainNodeHeight(const STerrainNode* pNode) override
    {
        return static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode)->m_vBoxMin.z;
    }
    void RenderTerrainEarlyZ(const std::vector<STerrainNode*>& arrNodes) override { ::RenderTerrainEarlyZ(arrNodes); }
    void RenderTerrainMain(const std::vector<STerrainNode*>& arrNodes) override { ::RenderTerrainMain(arrNodes); }
    void RenderTerrainGrassAndLava(const std::vector<STerrainNode*>& arrNodes) override
    {
        ::RenderTerrainGrassAndLava(arrNodes);
    }
};

CLevelFramePasses s_passes;

} // namespace

void InstallLevelModules()
{
    CreateLevelManager();
    SDeviceModuleHooks manager;
    manager.pfnFrameUpdate = UpdateLevelManager;
    SetDeviceModuleHooks(MODULE_LEVEL_MANAGER, manager);

    SDeviceModuleHooks terrains;
    terrains.pfnOnLostDevice = TerrainsOnLostDevice;
    terrains.pfnOnResetDevice = TerrainsOnResetDevice;
    SetDeviceModuleHooks(MODULE_TERRAINS, terrains);

    SetFramePasses(&s_passes);
}

void RestoreLevelTerrainsOnDevice()
{
    for (c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList())
        pTerrain->ReloadTextures();
    CreateTerrainIndexBuffers();
    CreateTerrainVertexBuffers();
    SetEffectReloadMode(1);
    ReloadTerrainRender();
    SetEffectReloadMode(0);
    RebuildLevelTerrains();
}

void UninstallLevelModules()
{
    DestroyLevelManager();
    SetFramePasses(nullptr);
}
