#include "3dengineex/D3DInterface/EngineVariables.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleCmd.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>

namespace {

SEngineVariables s_vars;

enum class EVarKind { Int, UInt, Float, Command };

// One console entry: its name, what it binds and, for a command, its handler.
struct SEngineVariableEntry {
    const char* szName;
    EVarKind eKind;
    void* pTarget;
    void (*pfnCommand)() = nullptr;
};

void ReloadAllTextures()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->ReloadTextures();
}

SEngineVariables& V = s_vars;

// Registration order; values kept by the device settings are bound to their globals.
const SEngineVariableEntry s_arrEntries[] = {
    {"Engine.SkyBoxEnabled", EVarKind::Int, &V.SkyBoxEnabled},
    {"Engine.ClothDebugDraw", EVarKind::Int, &V.ClothDebugDraw},
    {"Engine.CameraFov", EVarKind::Float, &V.CameraFov},
    {"Engine.ApplyCameraFov", EVarKind::Command, nullptr, ApplyCameraFov},
    {"Engine.LowPresetShadingSwitch", EVarKind::Int, &s_bSimpleShading},
    {"Engine.ViewFadeStart", EVarKind::Float, &s_fViewFadeStart},
    {"Engine.ViewFadeEnd", EVarKind::Float, &s_fViewFadeEnd},
    {"Engine.LodDistance1", EVarKind::Float, &s_fNearDetailDistance},
    {"Engine.LodDistance2", EVarKind::Float, &s_fFarDetailDistance},
    {"Engine.LodRatio1", EVarKind::Float, &V.LodRatio1},
    {"Engine.LodRatio2", EVarKind::Float, &V.LodRatio2},
    {"Engine.ObjectLightLists", EVarKind::Int, &V.ObjectLightLists},
    {"Engine.PostEffectEnabled", EVarKind::Int, &V.PostEffectEnabled},
    {"Engine.PostSetA1", EVarKind::Float, &s_arrHdrToneValues[0]},
    {"Engine.PostSetA2", EVarKind::Float, &s_arrHdrToneValues[1]},
    {"Engine.PostSetA3", EVarKind::Float, &s_arrHdrToneValues[2]},
    {"Engine.PostSetA4", EVarKind::Float, &s_arrHdrToneValues[3]},
    {"Engine.PostSetA5", EVarKind::Float, &s_arrHdrToneValues[4]},
    {"Engine.PostSetB1", EVarKind::Float, &s_arrStandardToneValues[0]},
    {"Engine.PostSetB2", EVarKind::Float, &s_arrStandardToneValues[1]},
    {"Engine.PostSetB3", EVarKind::Float, &s_arrStandardToneValues[2]},
    {"Engine.PostSetB4", EVarKind::Float, &s_arrStandardToneValues[3]},
    {"Engine.PostSetB5", EVarKind::Float, &s_arrStandardToneValues[4]},
    {"Engine.ShadowPassParamA", EVarKind::Float, &V.ShadowPassParamA},
    {"Engine.ShadowPassParamB", EVarKind::Float, &V.ShadowPassParamB},
    {"Engine.ShadowRange", EVarKind::Float, &V.ShadowRange},
    {"Engine.ShadowAngle1", EVarKind::Float, &s_arrTiltAngles[0]},
    {"Engine.ShadowAngle2", EVarKind::Float, &s_arrTiltAngles[1]},
    {"Engine.GrassAngle1", EVarKind::Float, &V.GrassAngle1},
    {"Engine.GrassAngle2", EVarKind::Float, &V.GrassAngle2},
    {"Engine.LightmapSwitch", EVarKind::Int, &s_bLightMapPass},
    {"Engine.PointSpriteMinExtent", EVarKind::Float, &V.PointSpriteMinExtent},
    {"Engine.ShadowMapSize", EVarKind::Int, &s_nShadowMapSize},
    {"Engine.DrawConstA", EVarKind::Float, &s_arrShadingFactors[0]},
    {"Engine.DrawConstB", EVarKind::Float, &s_arrShadingFactors[1]},
    {"Engine.DrawParam1", EVarKind::Float, &V.DrawParam1},
    {"Engine.ShaderParam1", EVarKind::Float, &V.ShaderParam1},
    {"Engine.DrawConstC", EVarKind::Float, &s_arrShadingFactors[2]},
    {"Engine.ShadowMatrixKeep", EVarKind::Int, &V.ShadowMatrixKeep},
    {"Engine.HardwareInstancing", EVarKind::Int, &s_bInstancing},
    {"Engine.CameraParam", EVarKind::Float, &V.CameraParam},
    {"Engine.BorderSwitch", EVarKind::Int, &s_bBorderPass},
    {"Engine.ShadowsActive", EVarKind::Int, &s_bDynamicShadowsActive},
    {"Engine.TShadowFocus", EVarKind::Float, &V.TShadowFocus},
    {"Engine.TShadowDelta", EVarKind::Float, &V.TShadowDelta},
    {"Engine.ShadowPassSwitch", EVarKind::Int, &s_bShadowMapPass},
    {"Engine.RenderWorkerEnabled", EVarKind::Int, &V.RenderWorkerEnabled},
    {"Engine.ClothDebugDrawEnabled", EVarKind::Int, &V.ClothDebugDrawEnabled},
    {"Engine.DepthOfField", EVarKind::Int, &s_bDepthOfField},
    {"Engine.DepthOfFieldDivisor", EVarKind::Float, &V.DepthOfFieldDivisor},
    {"Engine.TerrainMapOffset", EVarKind::Float, &V.TerrainMapOffset},
    {"Engine.CommitSwitch1", EVarKind::Int, &V.CommitSwitch1},
    {"Engine.ObjectFadeBand", EVarKind::Float, &V.ObjectFadeBand},
    {"Engine.ForceWhiteHighlight", EVarKind::Int, &V.ForceWhiteHighlight},
    {"Engine.PhysicsDebugDraw", EVarKind::Int, &V.PhysicsDebugDraw},
    {"Engine.ObjectDetailDistance", EVarKind::Float, &s_arrScaledDistances[0]},
    {"Engine.DistantLandEnabled", EVarKind::Int, &V.DistantLandEnabled},
    {"Engine.PhysicsDebugDraw2", EVarKind::Int, &V.PhysicsDebugDraw2},
    {"Engine.DepthOfFieldAlways", EVarKind::Int, &V.DepthOfFieldAlways},
    {"Engine.ReloadTextures", EVarKind::Command, nullptr, ReloadAllTextures},
    {"Engine.EntityListsKeep", EVarKind::Int, &V.EntityListsKeep},
    {"Engine.DistantLandDistance2", EVarKind::Float, &V.DistantLandDistance2},
    {"Engine.ReflectionQueueFlush", EVarKind::Int, &V.ReflectionQueueFlush},
    {"Engine.ReflectionDistance", EVarKind::Float, &s_arrScaledDistances[1]},
    {"Engine.DebugSkipDetails", EVarKind::Int, &V.DebugSkipDetails},
    {"Engine.TextureLodBias", EVarKind::Int, &V.TextureLodBias},
    {"Engine.DeferredMaterialTextures", EVarKind::Int, &V.DeferredMaterialTextures},
    {"Engine.BaseQuality", EVarKind::Int, &BaseQuality},
    {"Engine.BumpQuality", EVarKind::Int, &BumpQuality},
    {"Engine.TerraQuality", EVarKind::Int, &TerraQuality},
    {"Engine.CameraDistanceParam", EVarKind::Float, &V.CameraDistanceParam},
    {"Engine.DrawLightParam", EVarKind::Float, &V.DrawLightParam},
    {"Engine.WaterDistance", EVarKind::Float, &s_arrScaledDistances[2]},
    {"Engine.RagDollParam", EVarKind::Float, &V.RagDollParam},
    {"Engine.WaterReflectionParam", EVarKind::Float, &V.WaterReflectionParam},
    {"Engine.PhysicsAngleParam", EVarKind::Float, &V.PhysicsAngleParam},
    {"Engine.CommitConst1", EVarKind::Float, &V.CommitConst1},
    {"Engine.CommitConst2", EVarKind::Float, &V.CommitConst2},
    {"Engine.CommitConst3", EVarKind::Float, &V.CommitConst3},
    {"Engine.WorkersUseApc", EVarKind::Int, &V.WorkersUseApc},
    {"Engine.WorkerIdleSleep", EVarKind::Int, &V.WorkerIdleSleep},
    {"Engine.WorkerWaitSleep", EVarKind::Int, &V.WorkerWaitSleep},
    {"Engine.MapRenderMode", EVarKind::Int, &V.MapRenderMode},
    {"Engine.SunTestSwitch", EVarKind::Int, &V.SunTestSwitch},
    {"Engine.ShadowsThisFrame", EVarKind::Int, &V.ShadowsThisFrame},
    {"Engine.HorizonFar", EVarKind::Float, &V.HorizonFar},
    {"Engine.PostParam1", EVarKind::Float, &V.PostParam1},
    {"Engine.PostParam2", EVarKind::Float, &V.PostParam2},
    {"Engine.PostParam3", EVarKind::Float, &V.PostParam3},
    {"Engine.OcclusionQueries", EVarKind::Int, &V.OcclusionQueries},
    {"Engine.CommitDepth1", EVarKind::Float, &V.CommitDepth1},
    {"Engine.CommitDepth2", EVarKind::Float, &V.CommitDepth2},
    {"Engine.OcclusionShaderColour", EVarKind::Int, &V.OcclusionShaderColour},
    {"Engine.SkipCloakMeshKey", EVarKind::Int, &V.SkipCloakMeshKey},
    {"Engine.InterfaceFade", EVarKind::Float, &V.InterfaceFade},
    {"Engine.DebugShaderSwitch", EVarKind::Int, &V.DebugShaderSwitch},
    {"Engine.VisibilityMargin", EVarKind::Float, &V.VisibilityMargin},
    {"Engine.PostSwitch", EVarKind::Int, &V.PostSwitch},
    {"Engine.PostSetA1Alt", EVarKind::Float, &s_arrHdrToneValues[0]},
    {"Engine.PostSetA4Alt", EVarKind::Float, &s_arrHdrToneValues[3]},
    {"Engine.PostSetA5Alt", EVarKind::Float, &s_arrHdrToneValues[4]},
    {"Engine.MaterialConst1", EVarKind::Float, &V.MaterialConst[0]},
    {"Engine.MaterialConst2", EVarKind::Float, &V.MaterialConst[1]},
    {"Engine.MaterialConst3", EVarKind::Float, &V.MaterialConst[2]},
    {"Engine.MaterialConst4", EVarKind::Float, &V.MaterialConst[3]},
    {"Engine.MaterialConst5", EVarKind::Float, &V.MaterialConst[4]},
    {"Engine.MaterialConst6", EVarKind::Float, &V.MaterialConst[5]},
    {"Engine.MaterialConst7", EVarKind::Float, &V.MaterialConst[6]},
    {"Engine.MaterialConst8", EVarKind::Float, &V.MaterialConst[7]},
    {"Engine.MaterialConst9", EVarKind::Float, &V.MaterialConst[8]},
    {"Engine.SkyParam", EVarKind::Float, &V.SkyParam},
    {"Engine.StencilShadowParam1", EVarKind::Float, &V.StencilShadowParam1},
    {"Engine.StencilShadowParam2", EVarKind::Float, &V.StencilShadowParam2},
    {"Engine.ShadowDBGNear", EVarKind::Float, &V.ShadowDbgNear},
    {"Engine.ShadowDBGFar", EVarKind::Float, &V.ShadowDbgFar},
    {"Engine.HpBlend", EVarKind::Int, &V.HpBlend},
    {"Engine.PresentAtStart", EVarKind::Int, &V.PresentAtStart},
    {"Engine.TrailDivisor", EVarKind::Int, &V.TrailDivisor},
    {"Engine.TrailParam", EVarKind::Float, &V.TrailParam},
    {"Engine.DistortionParticlesSwitch", EVarKind::Int, &s_bDistortionParticles},
    {"Engine.EntityModelDefault", EVarKind::Int, &V.EntityModelDefault},
    {"Engine.RainSwitch", EVarKind::Int, &V.RainSwitch},
    {"Engine.SunFlares", EVarKind::Int, &V.SunFlaresEnabled},
    {"Engine.AsyncOcclusionQuery", EVarKind::Int, &V.AsyncOcclusionQuery},
    {"Engine.ParticleDrawFlags", EVarKind::UInt, &V.ParticleDrawFlags},
    {"Engine.ParticleOnlyId", EVarKind::Int, &V.ParticleOnlyId},
    {"Engine.ParticleDrawLayers", EVarKind::Int, &V.ParticleDrawLayers},
    {"Engine.ReflectionObjectsSwitch", EVarKind::Int, &V.ReflectionObjectsSwitch},
    {"Engine.ReflectionSwitch", EVarKind::Int, &V.ReflectionSwitch},
    {"Engine.ReflectionRange", EVarKind::Float, &V.ReflectionRange},
    {"Engine.WaterReflectionDistance1", EVarKind::Float, &V.WaterReflectionDistance1},
    {"Engine.WaterReflectionDistance2", EVarKind::Float, &V.WaterReflectionDistance2},
    {"Engine.Particles", EVarKind::Int, &V.ParticlesEnabled},
    {"Engine.ParticleDrawAll", EVarKind::Int, &V.ParticleDrawAll},
    {"Engine.ParticleDrawMeshes", EVarKind::Int, &V.ParticleDrawMeshes},
    {"Engine.ParticleDrawQuads", EVarKind::Int, &V.ParticleDrawQuads},
    {"Engine.ParticleDrawGround", EVarKind::Int, &V.ParticleDrawGround},
    {"Engine.ParticleDrawStrips", EVarKind::Int, &V.ParticleDrawStrips},
    {"Engine.ParticleDrawBeams", EVarKind::Int, &V.ParticleDrawBeams},
    {"Engine.ParticleLights", EVarKind::Int, &V.ParticleLights},
    {"Engine.ParticleDepthView", EVarKind::Int, &V.ParticleDepthView},
    {"Engine.ParticleLightAmbientWeight", EVarKind::Float, &V.ParticleLightAmbientWeight},
    {"Engine.ParticleLightSunWeight", EVarKind::Float, &V.ParticleLightSunWeight},
};

CConsoleCmd Describe(const SEngineVariableEntry& entry)
{
    CConsoleCmd cmd;
    switch (entry.eKind) {
    case EVarKind::Int: cmd.InitIntVar(entry.szName, static_cast<int*>(entry.pTarget)); break;
    case EVarKind::UInt: cmd.InitUIntVar(entry.szName, static_cast<unsigned*>(entry.pTarget)); break;
    case EVarKind::Float: cmd.InitFloatVar(entry.szName, static_cast<float*>(entry.pTarget)); break;
    case EVarKind::Command: cmd.InitProcNoArg(entry.szName, entry.pfnCommand); break;
    }
    return cmd;
}

[[maybe_unused]] const int s_nEngineVariablesRefused = RegisterEngineVariables();

} // namespace

SEngineVariables& EngineVars()
{
    return s_vars;
}

int RegisterEngineVariables()
{
    // Each entry stands alone: a name the console already holds is reported and skipped, and the
    // entries after it are still registered.
    int nRefused = 0;
    for (const SEngineVariableEntry& entry : s_arrEntries) {
        if (GetConsole().Register(Describe(entry)))
            continue;
        REPORT_ERROR("Engine variable [%s] is already registered !", entry.szName);
        ++nRefused;
    }
    return nRefused;
}

int ReadWorkerIdleSleep()
{
    return std::clamp(s_vars.WorkerIdleSleep, 0, 5000);
}

int ReadWorkerWaitSleep()
{
    return std::clamp(s_vars.WorkerWaitSleep, 0, 100);
}

int ReadTextureLodBias()
{
    return std::clamp(s_vars.TextureLodBias, 0, 16);
}
