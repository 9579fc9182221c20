#pragma once
// What the frame commit calls of the modules around it: the terrain and level, the off-screen passes,
// the sky, water, trees, light sprites, particles, weather, physics debug lines and the camera
// post-processing. One interface behind one global pointer; each drawing module overrides its steps as
// it lands. The base class draws the renderer's own modules (trees, light sprites, the camera's
// post-processing and the HDR chain) and stands in for the others: their steps do nothing, except the
// sky, which clears the target to the sky colour (as the sky-box switch does when off). Without the post
// effect the HDR chain copies the scene target to the screen, so that a frame still shows.
//
// Steps run on the main thread inside c_RENDERER::CommitFrame, except the terrain's node and worker
// updates, which the render worker step runs.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_ENTITY;
class c_ENTITY_CAMERA;
class c_ENTITY_LIGHT;
class CParticlesEmiter;
class c_LEVEL_TERRAIN;
class c_D3DTEXTURE;
struct SGfxViewport;
struct SHdrTargets;
struct STerrainNode;

// Sky colour the stand-in sky step clears to (0xAARRGGBB).
constexpr uint32_t STANDIN_SKY_COLOUR = 0xFF7FA7D9;

class IFramePasses {
public:
    virtual ~IFramePasses() = default;

    // ---- level manager ----
    // The level's current camera, or null.
    virtual c_ENTITY_CAMERA* GetLevelCamera() { return nullptr; }
    virtual bool HasLevelManager() { return true; }
    virtual bool HasHorizon() { return false; }

    // ---- terrain (Level) ----
    virtual void TerrainFrameUpdate(c_LEVEL_TERRAIN*) {}
    // Worker step: updates the nodes, then hands the frame's nodes and water surfaces to the renderer.
    virtual void TerrainUpdateNodes(c_LEVEL_TERRAIN*) {}
    virtual void TerrainWorkerUpdate(c_LEVEL_TERRAIN*, int /*bWater*/) {}
    virtual bool IsTerrainNodeVisible(const STerrainNode*, const c_MATRIX& /*mViewProjection*/) { return true; }
    // The node's terrain base height plus the node's height value.
    virtual float GetTerrainNodeHeight(const STerrainNode*) { return 0.0f; }
    virtual void RenderTerrainEarlyZ(const std::vector<STerrainNode*>&) {}
    virtual void RenderTerrainMain(const std::vector<STerrainNode*>&) {}
    virtual void RenderDistantLand(const std::vector<c_LEVEL_TERRAIN*>&, int, int, int, int) {}
    virtual void RenderHorizon() {}
    virtual void RenderHorizonSkySide() {}
    virtual void RenderTerrainOverlay(c_LEVEL_TERRAIN*) {}
    virtual void RenderTerrainGrassAndLava(const std::vector<STerrainNode*>&) {}
    // The visible nodes into the shadow map (terrain shadow technique).
    virtual void RenderTerrainShadows(const std::vector<STerrainNode*>&) {}
    // The stencil shadows' terrain: the base pass into the screen mask, then one lit pass per light where
    // the stencil allows.
    virtual void RenderTerrainSBase(const std::vector<STerrainNode*>&) {}
    virtual void RenderTerrainSShadow(const std::vector<STerrainNode*>&, c_ENTITY_LIGHT*) {}
    // The visible nodes into the screen mask (terrain depth-of-field technique).
    virtual void RenderTerrainDOF(const std::vector<STerrainNode*>&) {}
    virtual bool AnyDistantLandNear() { return false; }
    // Distant land is on and some terrain of the list has a distant mesh object in view.
    virtual bool AnyDistantLandToDraw(const std::vector<c_LEVEL_TERRAIN*>&) { return false; }

    // ---- off-screen passes ----
    virtual void PrepareStencilShadows() {}
    virtual void GenerateShadowMap() {}
    virtual void GenerateLightMap() {}
    virtual void GenerateFogMap() {}
    virtual void GenerateBorderMap() {}
    virtual void RenderStencilShadows() {}
    virtual void GenerateReflections() {}

    // ---- scene ----
    // The sky box of the level (the stand-in clears to STANDIN_SKY_COLOUR).
    virtual void RenderSky(const c_MATRIX& mView, const c_MATRIX& mProjection);
    virtual void RenderTrees();
    virtual void RenderHLights();
    virtual void RenderWaterScene() {}

    // ---- entities, particles, weather ----
    // Spawned entities (cut-scene meshes and the like) join the frame before its adds close.
    virtual void AddSpawnedEntities();
    // The renderer's weapon trails: faded and trimmed early in the frame, drawn after the scene.
    virtual void UpdateWeaponTrails();
    virtual void DrawWeaponTrails();
    virtual void RenderParticleEmitter(c_ENTITY*) {}
    virtual void RenderParticleEffect(const CParticlesEmiter&) {}
    virtual void DrawTerrainMappedParticles() {}
    virtual void DrawParticleTriangleBuffers() {}
    virtual void ResetParticleBuffers() {}
    virtual void RenderRainAndSnow() {}
    virtual void DrawPhysicsDebugLines() {}
    // True when distortion particles were drawn this frame (post-processing then runs).
    virtual bool DistortionParticlesPresent() { return false; }

    // ---- post-processing ----
    virtual void RenderDepthOfField() {}
    virtual void RenderCameraScreenEffect(const SGfxViewport& viewport, c_ENTITY_CAMERA* pCamera,
                                          c_D3DTEXTURE* pVideoTarget);
    // Tone-maps the scene target into the current target.
    virtual void RenderHDRChain(c_ENTITY_CAMERA* pCamera, const SHdrTargets& targets, const SGfxViewport& viewport);
    virtual void RenderCameraOverlays(c_ENTITY_CAMERA* pCamera);
};

// The installed passes (the stand-in until a module installs its own); never null.
IFramePasses& GetFramePasses();
// Installs passes (null: the stand-in again) and returns the ones it replaces (null for the stand-in).
// The caller keeps ownership.
IFramePasses* SetFramePasses(IFramePasses* pPasses);
