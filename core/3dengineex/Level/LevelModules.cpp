/*
 * Binds the outdoor level to the engine through two static adapter objects and four sets of device
 * hooks. InstallLevelModules creates the level manager and the horizon and then registers
 * everything. From then on the renderer's frame commit calls CLevelFramePasses, which holds no
 * state and forwards to the terrain, particle, sky, horizon and renderer functions. Device loss
 * and reset arrive through the hooks, and ReloadEffects loads the effects of the modules again
 * under one interface lock. UninstallLevelModules takes things down in an order that stops readers
 * before the objects they read are gone.
 */
#include "3dengineex/Level/LevelModules.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Entity/EntityText.h"
#include "3dengineex/Level/DistantLandPass.h"
#include "3dengineex/Level/HorizonView.h"
#include "3dengineex/Level/LevelConsole.h"
#include "3dengineex/Level/LevelHorizon.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainFrame.h"
#include "3dengineex/Level/TerrainOverlay.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainToTexture.h"
#include "3dengineex/ParticleEx/DistortionParticles.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "3dengineex/ParticleEx/MarkMesh.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "3dengineex/SkyBox/SkyBoxRain.h"
#include "3dengineex/SkyBox/SunFlares.h"
#include "3dengineex/WaterWaves/WaterWaves.h"
#include "platform/gfx/GfxTypes.h"

#include <cmath>

namespace {

// A pass of the renderer, when there is one.
void RunRendererPass(void (c_RENDERER::*pfnPass)())
{
    if (c_RENDERER* pRenderer = GetRenderer())
        (pRenderer->*pfnPass)();
}

// The draw matrix's screen mapping and camera angles follow the frame's camera. The quads are placed in
// the viewport's own pixels (the particle vertex stage adds no origin): a model preview drawn into a
// button's rectangle keeps its effect on the model, not shifted by the rectangle's corner.
void MapParticlesToFrameCamera()
{
    c_RENDERER* pRenderer = GetRenderer();
    const c_ENTITY_CAMERA* pCamera = pRenderer ? pRenderer->GetFrameCamera() : nullptr;
    // Without a renderer or a frame camera the previous mapping stays in force; the callers draw
    // all the same.
    if (!pCamera)
        return;
    SGfxViewport viewport;
    pRenderer->GetViewport(viewport);
    const c_VECTOR& d = pCamera->m_vDirection;
    // Yaw is measured from +y towards +x and pitch is positive when looking down. A direction of
    // (1, 0, 0) gives yaw pi/2 and pitch 0; (0, 0, -1) gives pitch pi/2. The square root is the
    // horizontal length, so the direction need not be normalised.
    const float fYaw = std::atan2(d.x, d.y), fPitch = std::atan2(-d.z, std::sqrt(d.x * d.x + d.y * d.y));
    const c_VECTOR& p = pCamera->m_vPosition;
    // The camera position goes over in units of 40 world units, which is the width of one terrain
    // cell: x = 400 becomes 10. The height is scaled the same way and then raised by 16, so z = 80
    // becomes 18.
    SetDrawScreenMapping(0, 0, int(viewport.nWidth), int(viewport.nHeight), fYaw, fPitch, 0, p.x / 40.0f, p.y / 40.0f,
                         p.z / 40.0f + 16.0f);
}

// The level's steps of the frame commit (terrain, water and map passes, particles); everything else stays
// with the stand-in.
class CLevelFramePasses : public IFramePasses {
public:
    void RenderParticleEmitter(c_ENTITY* pEntity) override
    {
        // The cast is unchecked, so the caller may pass nothing but a c_ENTITY_PARTICLEEX here. An
        // entity whose effect is not there yet draws nothing.
        const auto* pEffectEntity = static_cast<const c_ENTITY_PARTICLEEX*>(pEntity);
        MapParticlesToFrameCamera();
        if (pEffectEntity->GetEffect())
            RenderParticlesEmiter(*pEffectEntity->GetDefinition(), *pEffectEntity->GetEffect(), 0);
    }
    void RenderParticleEffect(const CParticlesEmiter& effect) override
    {
        // The mapping is shared state, so it is set again before each effect: the frame camera or
        // the viewport may have changed since the last one, for instance for a model preview.
        MapParticlesToFrameCamera();
        if (effect.GetMesh())
            RenderParticlesEmiter(*effect.GetMesh(), effect, 0);
    }
    bool DistortionParticlesPresent() override { return AreDistortionParticlesActive(); }
    void DrawTerrainMappedParticles() override { GetParticlesRenderer().DrawTerrainMappedBuffers(); }
    void DrawParticleTriangleBuffers() override { GetParticlesRenderer().DrawTriangleBuffers(); }
    void ResetParticleBuffers() override { GetParticlesRenderer().ResetBuffers(); }
    // The level's weather, then its sun flares.
    void RenderRainAndSnow() override
    {
        // The sky box may be null at this point and is handed on as it is to all three functions.
        c_SKYBOX* pSkyBox = GetLevelSkyBox();
        ::RenderRain(pSkyBox);
        ::RenderSnow(pSkyBox);
        ::RenderSunFlares(pSkyBox);
    }
    // The instance is tested first because the free function reports an error when there is no
    // level manager, and a frame without a level is a normal case here.
    c_ENTITY_CAMERA* GetLevelCamera() override { return GetLevelManager() ? ::GetLevelCamera() : nullptr; }
    bool HasLevelManager() override { return GetLevelManager() != nullptr; }
    void TerrainUpdateNodes(c_LEVEL_TERRAIN* pTerrain) override { pTerrain->UpdateNodes(); }
    void TerrainWorkerUpdate(c_LEVEL_TERRAIN* pTerrain, int bWater) override { pTerrain->WorkerUpdate(bWater); }
    void TerrainFrameUpdate(c_LEVEL_TERRAIN* pTerrain) override { pTerrain->FrameUpdate(); }
    bool IsTerrainNodeVisible(const STerrainNode* pNode, const c_MATRIX& mViewProjection) override
    {
        // Nodes travel through the renderer as the base type. The cast back is unchecked, so the
        // node lists may hold big nodes only.
        return static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode)->IsVisible(mViewProjection);
    }
    float GetTerrainNodeHeight(const STerrainNode* pNode) override
    {
        // The height of a node is the bottom of its bounding box, not its middle or its top.
        return static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode)->m_vBoxMin.z;
    }
    void RenderTerrainEarlyZ(const std::vector<STerrainNode*>& arrNodes) override { ::RenderTerrainEarlyZ(arrNodes); }
    void RenderTerrainMain(const std::vector<STerrainNode*>& arrNodes) override { ::RenderTerrainMain(arrNodes); }
    bool HasHorizon() override
    {
        c_LEVEL_MANAGER* pManager = GetLevelManager();
        // This is the guard for RenderHorizon and RenderHorizonSkySide: both dereference the
        // manager and the horizon without a test, so they may run only after this has answered
        // true.
        return pManager && pManager->m_bHorizonEnabled && GetLevelHorizon();
    }
    void RenderHorizon() override
    {
        // The offsets are read from the manager at each draw, so a change shows in the next frame
        // without touching the horizon object.
        const c_LEVEL_MANAGER& manager = *GetLevelManager();
        GetLevelHorizon()->Render(manager.m_iHorizonOffsetX, manager.m_iHorizonOffsetY, manager.m_iHorizonOffsetZ);
    }
    void RenderHorizonSkySide() override
    {
        const c_LEVEL_MANAGER& manager = *GetLevelManager();
        GetLevelHorizon()->RenderPentagram(manager.m_iHorizonOffsetX, manager.m_iHorizonOffsetY,
                                           manager.m_iHorizonOffsetZ);
    }
    void RenderDistantLand(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains, int bLand, int bWater, int bBillboards,
                           int bGather) override
    {
        ::RenderDistantLand(arrTerrains, bLand, bWater, bBillboards, bGather);
    }
    bool AnyDistantLandToDraw(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains) override
    {
        return IsAnyDistantLandVisible(arrTerrains);
    }
    void RenderTerrainOverlay(c_LEVEL_TERRAIN* pTerrain) override { ::RenderTerrainOverlay(*pTerrain); }
    void RenderTerrainGrassAndLava(const std::vector<STerrainNode*>& arrNodes) override
    {
        ::RenderTerrainGrassAndLava(arrNodes);
    }
    // The stencil, shadow, light, fog, border and reflection steps, like depth of field, are
    // members of the renderer itself. They come back to it through RunRendererPass and are skipped
    // when no renderer exists.
    void PrepareStencilShadows() override { RunRendererPass(&c_RENDERER::PrepareStencilShadows); }
    void RenderStencilShadows() override { RunRendererPass(&c_RENDERER::RenderStencilShadows); }
    void GenerateShadowMap() override { RunRendererPass(&c_RENDERER::GenerateShadowMap); }
    void GenerateLightMap() override { RunRendererPass(&c_RENDERER::GenerateLightMap); }
    void RenderDepthOfField() override { RunRendererPass(&c_RENDERER::GenerateDepthOfField); }
    void RenderTerrainDOF(const std::vector<STerrainNode*>& arrNodes) override { ::RenderTerrainDOF(arrNodes); }
    void RenderTerrainShadows(const std::vector<STerrainNode*>& arrNodes) override { ::RenderTerrainShadows(arrNodes); }
    void RenderTerrainSBase(const std::vector<STerrainNode*>& arrNodes) override { ::RenderTerrainSBase(arrNodes); }
    void RenderTerrainSShadow(const std::vector<STerrainNode*>& arrNodes, c_ENTITY_LIGHT* pLight) override
    {
        ::RenderTerrainSShadow(arrNodes, pLight);
    }
    void GenerateFogMap() override { RunRendererPass(&c_RENDERER::GenerateFogMap); }
    void GenerateBorderMap() override { RunRendererPass(&c_RENDERER::GenerateBorderMap); }
    void GenerateReflections() override { RunRendererPass(&c_RENDERER::GenerateReflections); }
    // The water of the frame, then the occlusion queries of its groups for the next frame's reflections.
    void RenderWaterScene() override
    {
        RunRendererPass(&c_RENDERER::RenderWaterSurfaces);
        RunRendererPass(&c_RENDERER::IssueWaterQueries);
    }
    // A level without a sky box keeps the stand-in's sky colour. Under a sky box the target is cleared to
    // the fog colour first: the dome is a hemisphere, and below the horizon, where neither the terrain nor
    // distant land reaches, the view would otherwise end in the frame's black.
    void RenderSky(const c_MATRIX& mView, const c_MATRIX& mProjection) override
    {
        c_SKYBOX* pSkyBox = GetLevelManager() ? GetLevelSkyBox() : nullptr;
        if (!pSkyBox) {
            IFramePasses::RenderSky(mView, mProjection);
            return;
        }
        // A sky box was found, so a level manager exists and the colour is the level's own fog
        // colour, not the neutral zero vector. The clear has to come before the dome, which would
        // be wiped otherwise.
        if (c_D3DINTERFACE* pInterface = GetD3DInterface())
            pInterface->Clear(GFXCLEAR_TARGET, PackOpaqueColour(*GetLevelFogColor()));
        ::RenderSky(0, pSkyBox, mView, mProjection);
    }
};

// What the game's horizon settings drive: the level manager's horizon. Names are data-folder names.
class CLevelHorizonView : public IHorizonView {
public:
    void LoadHorizonObjects(const char* szFile) override
    {
        // A name that resolves to no path loads nothing and leaves the present horizon as it is.
        const std::string strPath = ResolveLevelDataPath(szFile);
        if (GetLevelHorizon() && !strPath.empty())
            GetLevelHorizon()->Load(strPath.c_str());
    }
    void ClearHorizon() override
    {
        if (GetLevelHorizon())
            GetLevelHorizon()->Clear();
    }
    void AddPentagramCommand(int nSegments, int nPlanes, const char* szCommand) override
    {
        // The two counts are written to the shared horizon settings before the command is added,
        // and they stay there afterwards until the next call overwrites them.
        HorizonSettings().nPentagramSegments = nSegments;
        HorizonSettings().nPentagramPlanes = nPlanes;
        HorizonAddPentagram(szCommand);
    }
    void SetHorizonFade(float fFade) override
    {
        if (GetLevelHorizon())
            GetLevelHorizon()->SetFade(fFade);
    }
};

// Registered by address in InstallLevelModules. Static storage keeps the pointer valid for as long
// as it is registered, and nobody has to free it.
CLevelHorizonView s_horizonView;

void LevelManagerOnLostDevice()
{
    if (c_LEVEL_HORIZON* pHorizon = GetLevelHorizon())
        pHorizon->OnLostDevice();
    // The manager test comes before GetLevelSkyBox, which would report an error without an
    // instance.
    if (c_SKYBOX* pSkyBox = GetLevelManager() ? GetLevelSkyBox() : nullptr)
        pSkyBox->OnLostDevice();
}

void LevelManagerOnResetDevice()
{
    if (c_LEVEL_HORIZON* pHorizon = GetLevelHorizon())
        pHorizon->OnResetDevice();
    SkyEffectOnResetDevice();
    // The sky box gets no reset call of its own. It is only marked, and its cube map is rendered
    // again later, because what was drawn into it does not outlive the reset.
    MarkLevelSkyBoxDirty();
}

CLevelFramePasses s_passes;

// The particle renderer's device objects: made at the engine's start for the device's primitive limit,
// dropped at a loss and made again with the same request after the reset.
void InitParticlesRenderer()
{
    SGfxCaps caps;
    // The interface is dereferenced without a test, so this may run only as an init hook, once the
    // interface exists.
    GetD3DInterface()->GetDeviceCaps(caps);
    GetParticlesRenderer().Init(caps.nMaxPrimitiveCount);
}

void ReleaseParticlesRenderer()
{
    GetParticlesRenderer().Release();
}

} // namespace

void InstallLevelModules()
{
    CreateLevelManager();
    CreateLevelHorizon();
    SetHorizonView(&s_horizonView);
    // Hooks that are not assigned keep the defaults of SDeviceModuleHooks; the manager, for one,
    // has neither an init nor a destroy hook, since it is created above and destroyed in
    // UninstallLevelModules.
    SDeviceModuleHooks manager;
    manager.pfnFrameUpdate = UpdateLevelManager;
    manager.pfnOnLostDevice = LevelManagerOnLostDevice;
    manager.pfnOnResetDevice = LevelManagerOnResetDevice;
    // One reload hook serves all modules. The other rows set none, so that a settings change does
    // not load the same effects twice.
    manager.pfnReloadEffects = ReloadEffects;
    SetDeviceModuleHooks(MODULE_LEVEL_MANAGER, manager);

    SDeviceModuleHooks terrains;
    terrains.pfnOnLostDevice = TerrainsOnLostDevice;
    terrains.pfnOnResetDevice = TerrainsOnResetDevice;
    SetDeviceModuleHooks(MODULE_TERRAINS, terrains);

    SDeviceModuleHooks water;
    water.pfnInit = CreateWaterSystem;
    water.pfnDestroy = DestroyWaterSystem;
    water.pfnFrameUpdate = UploadWaterTextures;
    // A device loss only switches the water updates off and the reset switches them on again; the
    // water system itself lives from the init hook to the destroy hook.
    water.pfnOnLostDevice = DisableWaterUpdates;
    water.pfnOnResetDevice = EnableWaterUpdates;
    SetDeviceModuleHooks(MODULE_WATER, water);

    SDeviceModuleHooks particles;
    particles.pfnInit = InitParticlesRenderer;
    particles.pfnDestroy = ReleaseParticlesRenderer;
    particles.pfnOnLostDevice = ReleaseParticlesRenderer;
    // The loss hook is the full Release, so the request has to outlast it: it is read back here to
    // size the new buffers as before.
    particles.pfnOnResetDevice = [] { GetParticlesRenderer().Init(GetParticlesRenderer().GetRequest()); };
    SetDeviceModuleHooks(MODULE_PARTICLES, particles);

    SetFramePasses(&s_passes);
}

void LoadLevelDataResources()
{
    GetParticlesRenderer().LoadMissingShaders();
    LoadSunFlares();
}

void RestoreLevelTerrainsOnDevice()
{
    // Textures and the shared buffers come first and the effects next. The rebuild of the terrains
    // is last because it needs all of these.
    for (c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList())
        pTerrain->ReloadTextures();
    CreateTerrainIndexBuffers();
    CreateTerrainVertexBuffers();
    // Reload mode encloses just the effect loads and must return to 0, or later ordinary loads
    // would be treated as reloads too.
    SetEffectReloadMode(1);
    ReloadTerrainRender();
    ReloadTerrainToTexture();
    InitTerrainMarkEffect();
    LoadDistortionShaders();
    SetEffectReloadMode(0);
    RebuildLevelTerrains();
}

void ReloadEffects()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // The test stands before Lock, so the early return cannot leave the interface locked; past it
    // there is a single way out, through Unlock.
    if (!GetLevelManager() || !pInterface)
        return;
    // The cache frees every holder it replaces, so each module that keeps one reloads in this pass.
    pInterface->Lock();
    SetEffectReloadMode(1);
    ReloadShaderEffects();
    c_RENDERER::ReloadEffects();
    ReloadTerrainEffects();
    // Without a sky box the sky effect is left alone.
    if (GetLevelSkyBox())
        LoadSkyEffect();
    GetParticlesRenderer().ReloadShaders();
    ReloadTerrainMarkEffect();
    c_ENTITY_TEXT::ReloadSharedEffect();
    if (c_LEVEL_HORIZON* pHorizon = GetLevelHorizon())
        pHorizon->ReloadEffect();
    SetEffectReloadMode(0);
    pInterface->Unlock();
}

void UninstallLevelModules()
{
    // The wave thread reads the level manager's wind: it is joined before the manager goes.
    DestroyWaterSystem();
    // The view is withdrawn before the horizon it drives is destroyed, so no horizon setting can
    // reach it in between.
    SetHorizonView(nullptr);
    ReleaseTerrainOverlay();
    DestroyLevelHorizon();
    DestroyLevelManager();
    SetFramePasses(nullptr);
}
