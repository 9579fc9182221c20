#pragma once
// The 3D engine's console-settable values that the renderer, the passes, the materials and the meshes
// read at the point of use every time (no change notification). One record behind one accessor; the
// values the device settings already keep (view distance, fades, shadow map size, quality switches) stay
// in EngineSettings.h and are registered from the same table, bound to those globals.
//
// Threads: written on the main thread (console, presets, settings code), read by the main thread, the
// render worker and the mesh loader without locks; a change takes effect at the next read. Readers that
// need a narrower range than the type's clamp themselves (see the Read* helpers).
#include <cstdint>

struct SEngineVariables {
    int SkyBoxEnabled = 1;
    int ClothDebugDraw = 0;
    float CameraFov = 41.0f;
    float LodRatio1 = 0.165f;
    float LodRatio2 = 0.095f;
    int ObjectLightLists = 0;
    int PostEffectEnabled = 0;
    float ShadowPassParamA = -2000.0f;
    float ShadowPassParamB = 1100.0f;
    float ShadowRange = 700.0f;
    float GrassAngle1 = 50.0f;
    float GrassAngle2 = 30.0f;
    float PointSpriteMinExtent = 8.0f;
    float DrawParam1 = 1.1f;
    float ShaderParam1 = 0.2f;
    int ShadowMatrixKeep = 1;
    float CameraParam = 2.0f;
    float TShadowFocus = -0.77f;
    float TShadowDelta = 0.61f;
    int RenderWorkerEnabled = 1;
    int ClothDebugDrawEnabled = 0;
    float DepthOfFieldDivisor = 0.33f;
    float TerrainMapOffset = 50.0f;
    int CommitSwitch1 = 0;
    float ObjectFadeBand = 50.0f;
    int ForceWhiteHighlight = 0;
    int PhysicsDebugDraw = 0;
    int DistantLandEnabled = 1;
    int PhysicsDebugDraw2 = 0;
    int DepthOfFieldAlways = 0;
    int EntityListsKeep = 1;
    float DistantLandDistance2 = 4000.0f;
    int ReflectionQueueFlush = 1;
    int DebugSkipDetails = 0;
    int DeferredMaterialTextures = 0;
    float CameraDistanceParam = 100.0f;
    float DrawLightParam = 5.0f;
    float RagDollParam = -5.0f;
    float WaterReflectionParam = 2.0f;
    float PhysicsAngleParam = 45.0f;
    float CommitConst1 = 0.01f;
    float CommitConst2 = 0.03f;
    float CommitConst3 = 0.0005f;
    int WorkersUseApc = 1;
    int WorkerIdleSleep = 250;
    int WorkerWaitSleep = 2;
    int MapRenderMode = 0;
    int SunTestSwitch = 1;
    int ShadowsThisFrame = 1;
    float HorizonFar = 30000.0f;
    float PostParam1 = 1.0f;
    float PostParam2 = 1.0f;
    float PostParam3 = 0.0f;
    int OcclusionQueries = 1;
    float CommitDepth1 = 0.9218f;
    float CommitDepth2 = 0.9245f;
    int OcclusionShaderColour = 0;
    int SkipCloakMeshKey = 1;
    float InterfaceFade = 0.0f;
    int DebugShaderSwitch = 0;
    float VisibilityMargin = 45.0f;
    int PostSwitch = 0;
    float MaterialConst[9] = {0.1f, 0.1f, 0.1f, 0.25f, 0.25f, 0.25f, 0.3f, 0.3f, 1.0f};
    float SkyParam = 0.31f;
    float StencilShadowParam1 = 8192.0f;
    float StencilShadowParam2 = 1.0f;
    int TextureLodBias = 6;
    int ParticleDrawLayers = 8;
    uint32_t ParticleDrawFlags = 3;
    int ParticleOnlyId = -1;
    // Particle switches: stepping effects, and drawing all, mesh, quad, ground, strip and beam particles.
    int ParticlesEnabled = 1;
    int ParticleDrawAll = 1;
    int ParticleDrawMeshes = 1;
    int ParticleDrawQuads = 1;
    int ParticleDrawGround = 1;
    int ParticleDrawStrips = 1;
    int ParticleDrawBeams = 1;
    int ParticleLights = 1;
    // Particles drawn with the depth-view pixel shader (a debugging view).
    int ParticleDepthView = 0;
    // Weights of the level's ambient and sun colours in the light that tints particles.
    float ParticleLightAmbientWeight = 1.0f;
    float ParticleLightSunWeight = 0.5f;
    int TrailDivisor = 250;
    float TrailParam = 2000.0f;
    int EntityModelDefault = 0;
    int RainSwitch = 1;
    // Sun flares, and whether their occlusion count is read a frame late without waiting.
    int SunFlaresEnabled = 1;
    int AsyncOcclusionQuery = 1;
    int PresentAtStart = 0;
    float ShadowDbgNear = 50.0f;
    float ShadowDbgFar = 1000.0f;
    int HpBlend = 1;
    // Reflections and water.
    int ReflectionObjectsSwitch = 1;
    int ReflectionSwitch = 0;
    float ReflectionRange = 900.0f;
    float WaterReflectionDistance1 = 500.0f;
    float WaterReflectionDistance2 = 300.0f;
};

// The one record; valid from process start with the defaults above.
SEngineVariables& EngineVars();

// Registers every engine variable and command with the console. A name the console refuses (already
// registered) is reported with the name and the rest are still registered; returns the number refused.
int RegisterEngineVariables();

// Clamped readers for values whose users need a narrower range than the console allows.
// Milliseconds an idle render or loader thread sleeps: 0..5000.
int ReadWorkerIdleSleep();
// Milliseconds between polls while waiting for the render worker: 0..100.
int ReadWorkerWaitSleep();
// Mip levels skipped for textures: 0..16.
int ReadTextureLodBias();
