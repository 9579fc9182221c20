#pragma once
// The shared render state of every level terrain: the effect "terrainrender.efx" with its technique and
// parameter handles, the quad index buffer and the eight grass vertex buffers with their declaration,
// counted by the terrains that use it. And the passes that draw big terrain nodes: the early-depth pass,
// the main pass, and the grass and lava pass.
//
// Threads: set-up, release and the device hooks run on the main thread outside a frame commit; the
// passes run inside the commit on the thread that draws.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_ENTITY_LIGHT;
class c_RENDERER;
class c_LEVEL_TERRAIN_NODE_BIG;
struct STerrainNode;
struct SEffectHolder;
class c_D3DTEXTURE;
class CGfxBuffer;
class CGfxVertexDeclaration;

constexpr int GRASS_SLOTS = 8;
constexpr int GRASS_SLOT_VERTICES = 65536;
// A slot stops taking cells here, leaving room for one cell's blades.
constexpr int GRASS_SLOT_LIMIT = 65024;
constexpr int TERRAIN_QUADS = 16384;

enum ETerrainTechnique {
    TT_MAIN, TT_MAIN_RESTORE, TT_EARLY_Z, TT_EARLY_Z_RESTORE, TT_GRASS, TT_GRASS_RESTORE, TT_LAVA, TT_LAVA_RESTORE,
    TT_MAIN_SHADOWS, TT_DOF, TT_SBASE, TT_SSHADOW, TT_SSHADOW_DUNGEON, TT_MAIN_STENCIL, TT_MAIN_STENCIL_DUNGEON,
    TT_DEPTH_SHADOW, TT_SHADOWS, TT_SHADOWS_RESTORE, TT_GRASS_STENCIL, TT_GRASS_STENCIL_DUNGEON, TT_COUNT
};

enum ETerrainParameter {
    TP_WORLD_VIEW_PROJ, TP_TERRAIN_OFFSET, TP_TEX0, TP_TEX1, TP_TEX2, TP_TEX3, TP_FOG_PARAMS, TP_FOG_COLOR,
    TP_SUN_DIRECTION, TP_SUN_AMBIENT, TP_SUN_DIFFUSE, TP_TEXTURE_SELECTION_MASK, TP_OBSERVER, TP_GRASS_FUME_COLOR,
    TP_GRASS_FUME_FACTORS, TP_TERRA_OFFSET, TP_LAVA_COLOR_A, TP_LAVA_COLOR_B, TP_TIME, TP_TIME_NM, TP_LAVA_FLOW,
    TP_BOX_BEGIN, TP_ALPHA_FADE, TP_VIEWPORT_SIZE, TP_INVERSE_CAMERA, TP_CAMERA, TP_WIND, TP_GRASS_SIZE_AND_TILES,
    TP_ALPHA_TEST, TP_TSTRETCH, TP_TREE_LIGHT, TP_MAP_SCALE, TP_TEX_TILES,
    // Those of the shadow and light maps, which an effect that does not read them need not have.
    TP_SHADOW_TEXTURE, TP_SHADOW_MATRIX, TP_SHADOW_LIGHT_MATRIX, TP_SHADOW_VECTOR, TP_SHADOWMAP_SIZE,
    TP_LIGHTMAP_TEXTURE, TP_LIGHTMAP_SCALERS, TP_DLIGHT_POSITION, TP_DLIGHT_DIRECTION, TP_DLIGHT_COLOR, TP_DLIGHT_ANGLE,
    TP_DISTANT_SHADERS_FADER, TP_SHADOW_TRAPEZOID,
    // The 16 cells' water colours and water-and-fog factors of the node drawn by the main pass.
    TP_WATER_FUME_COLOR, TP_WATER_FUME_FACTORS,
    // The sun in camera axes, for effects that light in view space.
    TP_CONST_LIGHT_VECTOR,
    // The lava's fog map, noise volume and edge mask.
    TP_FOGMAP_TEXTURE, TP_NOISE, TP_LAVA_MASK,
    TP_COUNT
};

struct STerrainRenderState {
    int nRefs = 0;
    SEffectHolder* pEffect = nullptr;
    int arrTechniques[TT_COUNT] = {};
    int arrParameters[TP_COUNT] = {};
    CGfxBuffer* pQuadIndices = nullptr;
    CGfxBuffer* arrGrassBuffers[GRASS_SLOTS] = {};
    CGfxVertexDeclaration* pGrassDeclaration = nullptr;
    // "system/dland.dds", loaded by the first distant-land draw; one reference.
    c_D3DTEXTURE* pDistantLandTexture = nullptr;
    // The nodes the main pass has drawn this frame, one bit per entry of its list (sized to the list).
    std::vector<uint32_t> arrDrawnNodes;
};

STerrainRenderState& GetTerrainRenderState();
// True once there is a device and a data folder to load the effect and textures from; terrains made
// earlier load them with RestoreLevelTerrainsOnDevice.
bool CanLoadTerrainResources();
// One more user; the first loads the effect and creates the buffers.
void InitTerrainRender();
// One user less; the last releases the buffers and forgets the effect.
void ReleaseTerrainRender();
void TerrainRenderOnLostDevice();
void TerrainRenderOnResetDevice();
// Runs release and set-up again with the count held at 1, so the effect is really reloaded.
void ReloadTerrainRender();

// Time of the shaders: the engine clock's seconds modulo 108.
float TerrainShaderSeconds();
// Sets a 4-float parameter of the shared effect.
void SetTerrainVector(int nParameter, const c_VECTOR& v);
// The stencil variant of a pass (its dungeon form in a dungeon frame, when there is one) while the
// stencil shadows filled the screen mask this frame; 0 when the pass cannot read the mask.
int TerrainStencilTechnique(const c_RENDERER& renderer, int nStencil, int nDungeon);
// The sun's shadow map with its matrices and size, the shadow vector saying "shadowed" (z = 0).
void SetShadowMapParameters(const c_RENDERER& renderer, c_D3DTEXTURE* pMap);
// The light map of this frame (none when nothing was drawn into it) and the map area it covers.
void SetLightMapParameters(const c_RENDERER& renderer);
// Sets the sun in camera axes (the renderer's view-space sun direction) when the effect has the parameter.
void SetConstLightVector();
// Runs a restore technique without geometry to put the device states back (nothing for handle 0).
void RunTerrainRestoreTechnique(int nTechnique);

// The passes; each takes the renderer's list of big nodes.
void RenderTerrainEarlyZ(const std::vector<STerrainNode*>& arrNodes);
void RenderTerrainMain(const std::vector<STerrainNode*>& arrNodes);
void RenderTerrainGrassAndLava(const std::vector<STerrainNode*>& arrNodes);
// The stencil shadows' terrain: the base pass draws every node of the list at reduced detail into the
// screen mask; the light pass adds one dynamic light to the nodes it reaches where the stencil allows.
// Effects without these techniques skip them.
// The nodes whose box, grown by the shadow margin, is in view, into the shadow map at reduced detail.
void RenderTerrainShadows(const std::vector<STerrainNode*>& arrNodes);
// True when the box (grown by the shadow margin on x, y and z) is in the frame's view: a caster there may
// throw its shadow into view.
void RenderTerrainSBase(const std::vector<STerrainNode*>& arrNodes);
void RenderTerrainSShadow(const std::vector<STerrainNode*>& arrNodes, c_ENTITY_LIGHT* pLight);
// The nodes in view into the screen mask with the depth-of-field technique (nothing without it).
void RenderTerrainDOF(const std::vector<STerrainNode*>& arrNodes);

// Grass fill results of the last frame (draw statistics and tests).
struct SGrassFillStats {
    int nSlotsUsed = 0;
    int nVertices = 0;
    int nLavaCells = 0;
};
const SGrassFillStats& GetLastGrassFillStats();
// True when the big node's terrain has lava and one of its cells has a lava definition.
bool HasLavaSmallNodes(const c_LEVEL_TERRAIN_NODE_BIG& big);
// True when the big node is in use and one of its cells holds grass, or, with bWithLava, lava.
bool MarkMeshHasContent(const c_LEVEL_TERRAIN_NODE_BIG& big, bool bWithLava);
