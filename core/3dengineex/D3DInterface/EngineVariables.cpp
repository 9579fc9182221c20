/*
 * Binds the engine's tuning values to named console entries and gives the rest of the engine one
 * record to read them from. A single table pairs each console name with a field of that record, a
 * default and a help text, and it is used twice: the record's constructor takes its defaults from
 * it, and registration hands the same rows to the console. Registration starts by itself during
 * static initialisation and reaches the record through EngineVars, so the record is built with its
 * defaults before its entries are registered. The readers at the end turn raw console values into
 * forms their callers can use directly, by limiting a number to its range or by making a direction
 * out of two angles.
 */
#include "3dengineex/D3DInterface/EngineVariables.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Handler of the "Engine.ReloadTextures" command. The work is done by the D3D interface; this
// wrapper gives the console a plain function to call.
void ReloadAllTextures()
{
    // The command is registered during static initialisation, so it can exist before there is an
    // interface to act on. Without one it does nothing and reports nothing.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->ReloadTextures();
}

// Walks both texture lists under the interface's lock, as a script asking after them expects; the
// walk shows nothing.
void QueryTextureLists(const char*)
{
    // The pointer is fetched once and used for the lock, both walks and the unlock, so all of them
    // act on the same interface.
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Leaving here is fine because the lock has not been taken yet. Past Lock there must be no
    // return without a matching Unlock, since nothing in this function releases it automatically.
    if (!pInterface)
        return;
    // One lock spans both walks, so the texture list and the cube map list are seen in the same
    // state rather than with a gap between them.
    pInterface->Lock();
    // The count gives the loops a result to produce; it is neither printed nor returned, and the
    // cast to void at the end keeps the compiler from warning about that.
    size_t nEntries = 0;
    // Entries are compared with null and never dereferenced, so empty slots in the list are
    // allowed. The comparison adds 1 for a filled slot and 0 for an empty one: two textures with a
    // null between them count as 2.
    for (const c_D3DTEXTURE* pTexture : pInterface->GetTextureList())
        nEntries += pTexture != nullptr;
    // The cube maps are kept in a list of their own and add to the same count.
    for (const c_D3DCUBEMAP* pCube : pInterface->GetCubeMapList())
        nEntries += pCube != nullptr;
    // Released as soon as the second walk ends; the count is a local and needs no lock.
    pInterface->Unlock();
    (void)nEntries;
}

// Every console entry whose storage is a field of the record.
std::vector<SConsoleDecl> DescribeEngineVariables(SEngineVariables& v)
{
    // Each row gives the console name, the storage, the default and the help text; command rows
    // give a handler in place of storage. A new variable needs a field and one row here, which
    // supplies both its default and its console entry. Scripts see the name in the row, which may
    // differ from the field: "Engine.SunFlares" sets SunFlaresEnabled, and "Engine.MaterialConst1"
    // is element 0 while "Engine.DistantLandParam0" is also element 0. Ranges quoted in help
    // texts, such as 0-16, are enforced by the Read functions below, so change both together.
    return {
        ConsoleVar("Engine.SkyBoxEnabled", v.SkyBoxEnabled, 1, "the sky box is drawn"),
        ConsoleVar("Engine.ClothDebugDraw", v.ClothDebugDraw, 0, "cloth meshes draw their simulation"),
        ConsoleVar("Engine.CameraFov", v.CameraFov, 41.0f,
                   "vertical field of view in degrees (Engine.ApplyCameraFov "
                   "applies it)"),
        ConsoleCommand("Engine.ApplyCameraFov", ApplyCameraFov,
                       "gives the camera the field of view of Engine.CameraFov"),
        ConsoleVar("Engine.LodRatio1", v.LodRatio1, 0.165f,
                   "screen share below which an object drops to its middle detail"),
        ConsoleVar("Engine.LodRatio2", v.LodRatio2, 0.095f,
                   "screen share below which an object drops to its coarsest detail"),
        ConsoleVar("Engine.ObjectLightLists", v.ObjectLightLists, 0, "a model's meshes share the lights chosen for the whole model"),
        ConsoleVar("Engine.PostEffectEnabled", v.PostEffectEnabled, 0, "the post-processing chain runs"),
        ConsoleVar("Engine.ShadowPassParamA", v.ShadowPassParamA, -2000.0f, "near plane of the shadow view"),
        ConsoleVar("Engine.ShadowPassParamB", v.ShadowPassParamB, 1100.0f, "far plane and height of the shadow view"),
        ConsoleVar("Engine.ShadowRange", v.ShadowRange, 700.0f, "distance shadows are cast to"),
        ConsoleVar("Engine.GrassAngle1", v.GrassAngle1, 50.0f, "first grass tilt angle in degrees"),
        ConsoleVar("Engine.GrassAngle2", v.GrassAngle2, 30.0f, "second grass tilt angle in degrees"),
        ConsoleVar("Engine.PointSpriteMinExtent", v.PointSpriteMinExtent, 8.0f,
                   "least on-screen size of a point sprite"),
        ConsoleVar("Engine.DrawParam1", v.DrawParam1, 1.1f, "scale of point sprites"),
        ConsoleVar("Engine.ShaderParam1", v.ShaderParam1, 0.2f, "how much wind sways the foliage"),
        ConsoleVar("Engine.ShadowMatrixKeep", v.ShadowMatrixKeep, 1, "the shadow view follows the frame camera"),
        ConsoleVar("Engine.CameraParam", v.CameraParam, 2.0f, "near plane of the frame camera"),
        ConsoleVar("Engine.TShadowFocus", v.TShadowFocus, -0.77f, "focus of the trapezoidal shadow view"),
        ConsoleVar("Engine.TShadowDelta", v.TShadowDelta, 0.61f, "depth spread of the trapezoidal shadow view"),
        ConsoleVar("Engine.RenderWorkerEnabled", v.RenderWorkerEnabled, 1, "a worker thread prepares the frame"),
        ConsoleVar("Engine.PassCosts", v.PassCosts, 0,
                   "the frame commit times each pass, finishing the driver's work at its end (slows the frame)"),
        ConsoleVar("Engine.ClothDebugDrawEnabled", v.ClothDebugDrawEnabled, 0, "the cloth debug view may be drawn"),
        ConsoleVar("Engine.DepthOfFieldDivisor", v.DepthOfFieldDivisor, 0.33f,
                   "how fast depth of field blurs with distance"),
        ConsoleVar("Engine.TerrainMapOffset", v.TerrainMapOffset, 50.0f,
                   "how far terrain-mapped particles grow past their footprint"),
        ConsoleVar("Engine.CommitSwitch1", v.CommitSwitch1, 0, "the frame camera takes the alternative near plane"),
        ConsoleVar("Engine.ObjectFadeBand", v.ObjectFadeBand, 50.0f, "width of the band objects fade in over"),
        ConsoleVar("Engine.ForceWhiteHighlight", v.ForceWhiteHighlight, 0, "highlighted objects glow white"),
        ConsoleVar("Engine.PhysicsDebugDraw", v.PhysicsDebugDraw, 0, "physics bodies are drawn"),
        ConsoleVar("Engine.DistantLandEnabled", v.DistantLandEnabled, 1, "distant land is drawn"),
        ConsoleVar("Engine.PhysicsDebugDraw2", v.PhysicsDebugDraw2, 0, "physics contacts are drawn"),
        ConsoleVar("Engine.DepthOfFieldAlways", v.DepthOfFieldAlways, 0,
                   "depth of field also blurs outside cut-scenes"),
        ConsoleCommand("Engine.ReloadTextures", ReloadAllTextures, "reloads every texture from its file"),
        ConsoleCommand("Engine.TextureListQuery", QueryTextureLists, "walks the texture lists (kept for scripts)"),
        ConsoleVar("Engine.DistantLandParam0", v.DistantLandParam[0], 1.0f, "distant land value 0 (kept for scripts)"),
        ConsoleVar("Engine.DistantLandParam1", v.DistantLandParam[1], 16.0f, "distant land value 1 (kept for scripts)"),
        ConsoleVar("Engine.DistantLandParam2", v.DistantLandParam[2], 1.0f, "distant land value 2 (kept for scripts)"),
        ConsoleVar("Engine.DistantLandParam3", v.DistantLandParam[3], 1.8f, "distant land value 3 (kept for scripts)"),
        ConsoleVar("Engine.DistantLandParam4", v.DistantLandParam[4], 1.1f,
                   "distant land colour scale (kept for scripts)"),
        ConsoleVar("Engine.TerrainLightScale1", v.TerrainLightScale1, 1.0f, "terrain light scale 1 (kept for scripts)"),
        ConsoleVar("Engine.TerrainLightScale2", v.TerrainLightScale2, 1.0f, "terrain light scale 2 (kept for scripts)"),
        ConsoleVar("Engine.TerrainNodeParam", v.TerrainNodeParam, 4.0f, "terrain node value (kept for scripts)"),
        ConsoleVar("Engine.EntityListsKeep", v.EntityListsKeep, 1, "entity lists are kept between frames"),
        ConsoleVar("Engine.DistantLandDistance2", v.DistantLandDistance2, 4000.0f,
                   "least far plane while distant land is drawn"),
        ConsoleVar("Engine.ReflectionQueueFlush", v.ReflectionQueueFlush, 1,
                   "the reflection pass empties its queues after drawing"),
        ConsoleVar("Engine.DebugSkipDetails", v.DebugSkipDetails, 0, "the ghost technique of materials is skipped"),
        ConsoleVar("Engine.TextureLodBias", v.TextureLodBias, 6, "mip levels skipped for textures (read as 0-16)"),
        ConsoleVar("Engine.DeferredMaterialTextures", v.DeferredMaterialTextures, 0,
                   "materials load their textures on first draw"),
        ConsoleVar("Engine.CameraDistanceParam", v.CameraDistanceParam, 100.0f,
                   "camera distance scale (kept for scripts)"),
        ConsoleVar("Engine.DrawLightParam", v.DrawLightParam, 5.0f, "light draw scale (kept for scripts)"),
        ConsoleVar("Engine.RagDollParam", v.RagDollParam, -5.0f, "gravity of rag dolls along the up axis"),
        ConsoleVar("Engine.WaterReflectionParam", v.WaterReflectionParam, 2.0f,
                   "water reflection scale (kept for scripts)"),
        ConsoleVar("Engine.PhysicsAngleParam", v.PhysicsAngleParam, 45.0f, "angle limit of rag-doll joints in degrees"),
        ConsoleVar("Engine.CommitConst1", v.CommitConst1, 0.01f, "depth bias of the first frame layer"),
        ConsoleVar("Engine.CommitConst2", v.CommitConst2, 0.03f, "depth bias of the reflection layer"),
        ConsoleVar("Engine.CommitConst3", v.CommitConst3, 0.0005f, "depth bias of the third frame layer"),
        ConsoleVar("Engine.WorkersUseApc", v.WorkersUseApc, 1, "workers are woken by queued calls (kept for scripts)"),
        ConsoleVar("Engine.WorkerIdleSleep", v.WorkerIdleSleep, 250,
                   "milliseconds an idle worker sleeps (read as 0-5000)"),
        ConsoleVar("Engine.WorkerWaitSleep", v.WorkerWaitSleep, 2,
                   "milliseconds between polls of the render worker (read as 0-100)"),
        ConsoleVar("Engine.MapRenderMode", v.MapRenderMode, 0, "the light-map pass is skipped while the map renders"),
        ConsoleVar("Engine.SunTestSwitch", v.SunTestSwitch, 0,
                   "an occlusion query tests whether the distant land can be seen, to skip it when hidden"),
        ConsoleVar("Engine.ShadowsThisFrame", v.ShadowsThisFrame, 1, "the shadows of this frame are drawn"),
        ConsoleVar("Engine.PostParam1", v.PostParam1, 1.0f, "HDR saturation value 1"),
        ConsoleVar("Engine.PostParam2", v.PostParam2, 1.0f, "HDR saturation value 2"),
        ConsoleVar("Engine.PostParam3", v.PostParam3, 0.0f, "HDR saturation value 3"),
        ConsoleVar("Engine.OcclusionQueries", v.OcclusionQueries, 1, "hidden objects are found by occlusion queries"),
        ConsoleVar("Engine.CommitDepth1", v.CommitDepth1, 0.9218f,
                   "depth of the frame's back layer at short view distances"),
        ConsoleVar("Engine.CommitDepth2", v.CommitDepth2, 0.9245f,
                   "depth of the frame's back layer at long view distances"),
        ConsoleVar("Engine.OcclusionShaderColour", v.OcclusionShaderColour, 0,
                   "occlusion tests draw in colour (a debugging view)"),
        ConsoleVar("Engine.SkipCloakMeshKey", v.SkipCloakMeshKey, 1, "cloak meshes are skipped by the key pass"),
        ConsoleVar("Engine.InterfaceFade", v.InterfaceFade, 0.0f, "fade of the interface over the frame"),
        ConsoleVar("Engine.DebugShaderSwitch", v.DebugShaderSwitch, 0, "objects draw with the debugging shader"),
        ConsoleVar("Engine.VisibilityMargin", v.VisibilityMargin, 45.0f, "margin of the visibility test"),
        ConsoleVar("Engine.PostSwitch", v.PostSwitch, 0, "the luminance of the frame adapts the exposure"),
        ConsoleVar("Engine.MaterialConst1", v.MaterialConst[0], 0.1f, "material constant 1"),
        ConsoleVar("Engine.MaterialConst2", v.MaterialConst[1], 0.1f, "material constant 2"),
        ConsoleVar("Engine.MaterialConst3", v.MaterialConst[2], 0.1f, "material constant 3"),
        ConsoleVar("Engine.MaterialConst4", v.MaterialConst[3], 0.25f, "material constant 4"),
        ConsoleVar("Engine.MaterialConst5", v.MaterialConst[4], 0.25f, "material constant 5"),
        ConsoleVar("Engine.MaterialConst6", v.MaterialConst[5], 0.25f, "material constant 6"),
        ConsoleVar("Engine.MaterialConst7", v.MaterialConst[6], 0.3f, "material constant 7"),
        ConsoleVar("Engine.MaterialConst8", v.MaterialConst[7], 0.3f, "material constant 8"),
        ConsoleVar("Engine.MaterialConst9", v.MaterialConst[8], 1.0f, "material constant 9"),
        ConsoleVar("Engine.SkyParam", v.SkyParam, 0.31f, "height of the sky's horizon band"),
        ConsoleVar("Engine.StencilShadowParam1", v.StencilShadowParam1, 8192.0f, "extrusion length of stencil shadows"),
        ConsoleVar("Engine.StencilShadowParam2", v.StencilShadowParam2, 1.0f, "extrusion scale of stencil shadows"),
        ConsoleVar("Engine.ShadowDBGNear", v.ShadowDbgNear, 50.0f, "near plane of the shadow debugging view"),
        ConsoleVar("Engine.ShadowDBGFar", v.ShadowDbgFar, 1000.0f, "far plane of the shadow debugging view"),
        ConsoleVar("Engine.HpBlend", v.HpBlend, 1, "hit-point bars blend (kept for scripts)"),
        ConsoleVar("Engine.PresentAtStart", v.PresentAtStart, 0, "the frame is presented before the world is drawn"),
        ConsoleVar("Engine.TrailDivisor", v.TrailDivisor, 250, "milliseconds a weapon trail's point lives"),
        ConsoleVar("Engine.TrailParam", v.TrailParam, 2000.0f, "speed a blade must reach to leave a trail"),
        ConsoleVar("Engine.EntityModelDefault", v.EntityModelDefault, 0, "entities without a model draw a default one"),
        ConsoleVar("Engine.RainSwitch", v.RainSwitch, 1, "rain and snow are drawn"),
        ConsoleVar("Engine.SunFlares", v.SunFlaresEnabled, 1, "the sun draws flares"),
        ConsoleVar("Engine.AsyncOcclusionQuery", v.AsyncOcclusionQuery, 1,
                   "sun flares read their occlusion a frame late, without waiting"),
        ConsoleVar("Engine.ParticleDrawFlags", v.ParticleDrawFlags, 3u, "kinds of particles drawn, one bit per kind"),
        ConsoleVar("Engine.ParticleOnlyId", v.ParticleOnlyId, -1, "the only particle effect drawn; -1 draws all"),
        ConsoleVar("Engine.ParticleDrawLayers", v.ParticleDrawLayers, 8, "particle layers drawn"),
        ConsoleVar("Engine.ReflectionObjectsSwitch", v.ReflectionObjectsSwitch, 1,
                   "objects are drawn into reflections"),
        ConsoleVar("Engine.ReflectionSwitch", v.ReflectionSwitch, 0, "the reflection pass runs every frame"),
        ConsoleVar("Engine.ReflectionRange", v.ReflectionRange, 900.0f, "distance reflections reach"),
        ConsoleVar("Engine.WaterReflectionDistance1", v.WaterReflectionDistance1, 500.0f,
                   "distance water reflects objects to"),
        ConsoleVar("Engine.WaterReflectionDistance2", v.WaterReflectionDistance2, 300.0f,
                   "distance water reflects terrain to"),
        ConsoleVar("Engine.NearFade", v.NearFade, 0.0f,
                   "distance from the camera over which models fade out (0: none)"),
        ConsoleVar("Engine.Particles", v.ParticlesEnabled, 1, "particle effects step"),
        ConsoleVar("Engine.ParticleDrawAll", v.ParticleDrawAll, 1, "particles are drawn"),
        ConsoleVar("Engine.ParticleDrawMeshes", v.ParticleDrawMeshes, 1, "mesh particles are drawn"),
        ConsoleVar("Engine.ParticleDrawQuads", v.ParticleDrawQuads, 1, "quad particles are drawn"),
        ConsoleVar("Engine.ParticleDrawGround", v.ParticleDrawGround, 1, "ground particles are drawn"),
        ConsoleVar("Engine.ParticleDrawStrips", v.ParticleDrawStrips, 1, "strip particles are drawn"),
        ConsoleVar("Engine.ParticleDrawBeams", v.ParticleDrawBeams, 1, "beam particles are drawn"),
        ConsoleVar("Engine.ParticleLights", v.ParticleLights, 1, "particles are tinted by the level's light"),
        ConsoleVar("Engine.ParticleShakeFullRange", v.ParticleShakeFullRange, 5.0f,
                   "distance from the camera up to which an effect's camera shake is felt fully"),
        ConsoleVar("Engine.ParticleShakeFadeRange", v.ParticleShakeFadeRange, 10.0f,
                   "distance from the camera from which an effect's camera shake is not felt"),
        ConsoleVar("Engine.ParticleReportMissing", v.ParticleReportMissing, 0,
                   "particle effects write the textures and models they miss to the trace error log"),
        ConsoleVar("Engine.ParticleDepthView", v.ParticleDepthView, 0, "particles draw their depth (a debugging view)"),
        ConsoleVar("Engine.ParticleLightAmbientWeight", v.ParticleLightAmbientWeight, 1.0f,
                   "weight of the ambient colour in the particles' light"),
        ConsoleVar("Engine.ParticleLightSunWeight", v.ParticleLightSunWeight, 0.5f,
                   "weight of the sun's colour in the particles' light"),
    };
}

// Exists for its initialiser, which registers the entries when this source file's statics are set
// up; the value itself is not read here, hence the attribute. Without this line the record would
// still get its defaults, but its entries would reach the console only if something else called
// RegisterEngineVariables.
[[maybe_unused]] const int s_nEngineVariablesRefused = RegisterEngineVariables();

} // namespace

// Builds the table over the shared record and passes its rows on, together with the label "Engine
// variable". The result is the number that RegisterConsoleDeclsEach returns, unchanged.
int RegisterEngineVariables()
{
    // EngineVars has to finish before the table can be built from its result. On the first call
    // the table is therefore made twice: once inside the constructor for the defaults, then here
    // for the registration. The rows must refer to the shared record and not to a temporary one,
    // because console changes have to land in the fields the engine reads.
    return RegisterConsoleDeclsEach(DescribeEngineVariables(EngineVars()), "Engine variable");
}

// Any record made this way starts with the table's defaults, but constructing one registers
// nothing. Only the record behind EngineVars is connected to the console.
SEngineVariables::SEngineVariables()
{
    // The table is built over *this rather than over EngineVars(). While the shared record is
    // being constructed its static is not ready, and calling EngineVars() from here, or from the
    // table, would re-enter that initialisation, which is undefined behaviour.
    ApplyConsoleDefaults(DescribeEngineVariables(*this));
}

// Access to the shared record, which is built on the first call. That makes it usable from the
// static initialisers of other source files, whatever order they run in.
SEngineVariables& EngineVars()
{
    // A local static is initialised once, even when several threads arrive together. That covers
    // the construction alone: later reads and writes of the fields get no lock from here.
    static SEngineVariables s_vars;
    return s_vars;
}

// Use this instead of the raw field wherever the idle time is needed, since the console can store
// any integer in it.
int ReadWorkerIdleSleep()
{
    // Limits the value on reading and leaves the field as it was set: the default 250 passes
    // through, -1 gives 0 and 60000 gives 5000. std::clamp returns a reference, possibly to one of
    // the temporary bounds, so the int must be returned by value as it is here.
    return std::clamp(EngineVars().WorkerIdleSleep, 0, 5000);
}

// Same scheme for the polling interval, with a much lower ceiling, so that a mistyped value cannot
// make a poll wait longer than 100 milliseconds.
int ReadWorkerWaitSleep()
{
    // The default 2 passes through and 500 gives 100. Zero is a permitted result, so callers must
    // cope with a wait of no length.
    return std::clamp(EngineVars().WorkerWaitSleep, 0, 100);
}

// Gives the number of mip levels to skip, never negative and at most 16, whatever the console
// holds.
int ReadTextureLodBias()
{
    // The default 6 stays 6, 20 becomes 16 and -3 becomes 0. The limits are applied at each call,
    // so a change made in the console shows up at the next read.
    return std::clamp(EngineVars().TextureLodBias, 0, 16);
}

// Turns the two grass angles into a direction of length 1. It is computed anew on each call, so
// edits to the angles take effect without a separate update step.
c_VECTOR ReadTreeLightVector()
{
    // The console values are in degrees, while std::sin and std::cos expect radians.
    const float a = EngineVars().GrassAngle1 * PI / 180.0f, b = EngineVars().GrassAngle2 * PI / 180.0f;
    // The first angle turns the direction in the x-y plane, starting from -y, and the second
    // raises it towards +z: angles 0 and 0 give (0, -1, 0), and 90 and 0 give (1, 0, 0). The
    // defaults 50 and 30 give about (0.663, -0.557, 0.5). The fourth component is 0 and stays out
    // of the length.
    const c_VECTOR v{std::sin(a) * std::cos(b), -std::cos(a) * std::cos(b), std::sin(b), 0.0f};
    // By the sine and cosine identities this is already 1 apart from rounding; for the defaults,
    // 0.440 + 0.310 + 0.25 = 1.
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The division removes the rounding error. The test keeps a length of zero from being divided
    // by; a NaN length, which an infinite angle would cause, fails it too, and the vector is then
    // returned as computed.
    return fLength > 0.0f ? c_VECTOR{v.x / fLength, v.y / fLength, v.z / fLength, 0.0f} : v;
}
