#pragma once
// The 3D engine's console-settable values that the renderer, the passes, the materials and the meshes
// read at the point of use every time (no change notification). One record behind one accessor; the
// values the device settings already keep (view distance, fades, shadow map size, quality switches) stay
// in EngineSettings.h, which describes them.
//
// Threads: written on the main thread (console, presets, settings code), read by the main thread, the
// render worker and the mesh loader without locks; a change takes effect at the next read. Readers that
// need a narrower range than the type's clamp themselves (see the Read* helpers).
#include <cstdint>

struct c_VECTOR;

struct SEngineVariables {
    // Every field is a console variable and takes its default from the record's console description.
    SEngineVariables();

    int SkyBoxEnabled;
    int ClothDebugDraw;
    float CameraFov;
    float LodRatio1;
    float LodRatio2;
    int ObjectLightLists;
    int PostEffectEnabled;
    float ShadowPassParamA;
    float ShadowPassParamB;
    float ShadowRange;
    float GrassAngle1;
    float GrassAngle2;
    float PointSpriteMinExtent;
    float DrawParam1;
    float ShaderParam1;
    int ShadowMatrixKeep;
    float CameraParam;
    float TShadowFocus;
    float TShadowDelta;
    int RenderWorkerEnabled;
    int PassCosts;
    int ClothDebugDrawEnabled;
    float DepthOfFieldDivisor;
    float TerrainMapOffset;
    int CommitSwitch1;
    float ObjectFadeBand;
    int ForceWhiteHighlight;
    int PhysicsDebugDraw;
    int DistantLandEnabled;
    int PhysicsDebugDraw2;
    int DepthOfFieldAlways;
    int EntityListsKeep;
    float DistantLandDistance2;
    int ReflectionQueueFlush;
    int DebugSkipDetails;
    int DeferredMaterialTextures;
    float CameraDistanceParam;
    float DrawLightParam;
    float RagDollParam;
    float WaterReflectionParam;
    float PhysicsAngleParam;
    float CommitConst1;
    float CommitConst2;
    float CommitConst3;
    int WorkersUseApc;
    int WorkerIdleSleep;
    int WorkerWaitSleep;
    int MapRenderMode;
    int SunTestSwitch;
    int ShadowsThisFrame;
    float PostParam1;
    float PostParam2;
    float PostParam3;
    int OcclusionQueries;
    float CommitDepth1;
    float CommitDepth2;
    int OcclusionShaderColour;
    int SkipCloakMeshKey;
    float InterfaceFade;
    int DebugShaderSwitch;
    float VisibilityMargin;
    int PostSwitch;
    float MaterialConst[9];
    float SkyParam;
    float StencilShadowParam1;
    float StencilShadowParam2;
    int TextureLodBias;
    int ParticleDrawLayers;
    uint32_t ParticleDrawFlags;
    int ParticleOnlyId;
    // Particle switches: stepping effects, and drawing all, mesh, quad, ground, strip and beam particles.
    int ParticlesEnabled;
    int ParticleDrawAll;
    int ParticleDrawMeshes;
    int ParticleDrawQuads;
    int ParticleDrawGround;
    int ParticleDrawStrips;
    int ParticleDrawBeams;
    int ParticleLights;
    // Particle definitions write the textures and models they miss to the trace error log.
    int ParticleReportMissing;
    // Distances (squares) up to which an effect's camera shake is felt fully, and from which not at all.
    float ParticleShakeFullRange;
    float ParticleShakeFadeRange;
    // Particles drawn with the depth-view pixel shader (a debugging view).
    int ParticleDepthView;
    // Weights of the level's ambient and sun colours in the light that tints particles.
    float ParticleLightAmbientWeight;
    float ParticleLightSunWeight;
    int TrailDivisor;
    float TrailParam;
    int EntityModelDefault;
    int RainSwitch;
    // Sun flares, and whether their occlusion count is read a frame late without waiting.
    int SunFlaresEnabled;
    int AsyncOcclusionQuery;
    int PresentAtStart;
    float ShadowDbgNear;
    float ShadowDbgFar;
    int HpBlend;
    // Reflections and water.
    int ReflectionObjectsSwitch;
    int ReflectionSwitch;
    float ReflectionRange;
    float WaterReflectionDistance1;
    float WaterReflectionDistance2;
    // Engine units from the camera over which models fade out toward it (0: none). The follow camera sets
    // it to its distance from the hero, so whatever stands between the two does not hide the hero.
    float NearFade;
    // Terrain values the console keeps for scripts and presets; the terrain reads none of them.
    float DistantLandParam[5];
    float TerrainLightScale1;
    float TerrainLightScale2;
    float TerrainNodeParam;
};

// The one record; valid from its first use with its defaults.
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
// The unit direction vegetation is lit from (w 0): from the two grass angles (degrees, azimuth then
// elevation) rather than from the sun; zero when the angles give no direction.
c_VECTOR ReadTreeLightVector();
