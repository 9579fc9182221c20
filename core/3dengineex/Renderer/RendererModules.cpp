/*
 * Fills one hook table per module slot with start, shutdown, loss, reset or frame functions, and
 * loads, reloads and releases the effects behind them. Installing the tables starts nothing: the
 * device interface calls the functions later. The post-processing effect pointer doubles as the
 * "effects are loaded" mark: LoadRendererDataEffects works only while it is null, ReloadEffects
 * only once it is set.
 */
#include "3dengineex/Renderer/RendererModules.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/Entity/CameraPostprocess.h"
#include "3dengineex/MeshManager/ObjectHLight.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/ParticleEx/DistortionParticles.h"
#include "3dengineex/ParticleEx/MarkMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/StencilShadows.h"
#include "3dengineex/Renderer/TopDownMaps.h"
#include "3dengineex/Renderer/WeaponTrail.h"

namespace {

// Destroy hook of the effects slot: the distortion, line and raw-mesh holders let go first, and
// the shared release comes last.
void ReleaseEffects()
{
    ReleaseDistortionParticles();
    ReleaseLineEffect();
    ReleaseRawMeshDeclarations();
    ReleaseAllEffects();
}

} // namespace

void c_RENDERER::ReloadEffects()
{
    c_RENDERER* pRenderer = GetRenderer();
    // A null pEffect means the first load has not happened. Loading here would set it, and
    // LoadRendererDataEffects would then return early and skip its Init calls.
    if (!pRenderer || !GetVpostResources().pEffect)
        return;
    // Every holder of a reloaded effect must fetch the new one: the cache frees the old holder.
    ReleaseVpostEffect();
    LoadVpostEffect();
    LoadHLightEffect();
    LoadTreeEffect();
    LoadWeaponTrailEffect();
    // These two effects are fetched through getters, so the held one is forgotten first and the
    // getter then fetches the new one at once.
    ForgetLightGenEffect();
    GetLightGenEffect();
    ForgetStencilShadowEffect();
    GetStencilShadowEffect();
    pRenderer->ReloadWaterEffect();
}

void LoadRendererDataEffects()
{
    // Without a data folder the frame goes on without them.
    if (!GetRenderer() || !*GetEngineDataRoot() || GetVpostResources().pEffect)
        return;
    // The guard above tests this effect, so while it stays null a later call runs the whole list
    // again.
    LoadVpostEffect();
    InitHLights();
    InitTrees();
    InitWeaponTrails();
    InitTerrainMarkEffect();
    LoadDistortionShaders();
}

void InstallRendererModules()
{
    SDeviceModuleHooks shaders;
    shaders.pfnInit = InitShaderManager;
    shaders.pfnDestroy = DestroyShaderManager;
    shaders.pfnOnLostDevice = ShaderManagerOnLostDevice;
    shaders.pfnOnResetDevice = ShaderManagerOnResetDevice;
    SetDeviceModuleHooks(MODULE_SHADER_MANAGER, shaders);

    SDeviceModuleHooks fonts;
    fonts.pfnInit = InitFontManager;
    fonts.pfnDestroy = DestroyFontManager;
    fonts.pfnOnLostDevice = FontsOnLostDevice;
    fonts.pfnOnResetDevice = FontsOnResetDevice;
    SetDeviceModuleHooks(MODULE_FONTS, fonts);

    SDeviceModuleHooks layer;
    layer.pfnInit = InitUserInterface;
    layer.pfnDestroy = DestroyUserInterface;
    layer.pfnFrameUpdate = UpdateUserInterface;
    SetDeviceModuleHooks(MODULE_USER_INTERFACE, layer);

    SDeviceModuleHooks renderer;
    renderer.pfnInit = c_RENDERER::Init;
    renderer.pfnDestroy = c_RENDERER::Destroy;
    // A hook is a plain function, so the lambda looks the renderer up at call time and does
    // nothing while there is none.
    renderer.pfnOnLostDevice = [] {
        if (c_RENDERER* pRenderer = GetRenderer())
            pRenderer->OnLostDevice();
    };
    renderer.pfnOnResetDevice = [] {
        if (c_RENDERER* pRenderer = GetRenderer())
            pRenderer->OnResetDevice();
        // Runs on each reset, with or without a renderer.
        ClearDistortion2D();
    };
    SetDeviceModuleHooks(MODULE_RENDERER, renderer);

    // No init hook: effects are loaded by LoadRendererDataEffects or on demand.
    SDeviceModuleHooks effects;
    effects.pfnDestroy = ReleaseEffects;
    effects.pfnOnLostDevice = EffectsOnLostDevice;
    effects.pfnOnResetDevice = EffectsOnResetDevice;
    SetDeviceModuleHooks(MODULE_EFFECTS, effects);
}
