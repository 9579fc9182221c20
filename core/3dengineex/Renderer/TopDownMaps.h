#pragma once
// What the renderer's top-down map passes (light map, fog map, border map) share: the world box of
// terrain nodes that a map covers, and "lightgen.efx", their effect, with its techniques and parameters. Loaded when a pass first needs it after the renderer's device objects were
// made, so that frames without those passes' content never look for it.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

struct SEffectHolder;
class c_D3DTEXTURE;
struct STerrainNode;

// The world box (x and y) of the big nodes whose squared distance to vPoint is at most nLimit (every node
// with a negative limit): each node's box moved by its terrain's origin. Empty: +1e8 / -1e8.
SBoundingBox TerrainNodesBox(const std::vector<STerrainNode*>& arrNodes, const c_VECTOR& vPoint, int64_t nLimit);
// (min x, min y, 1 / width, 1 / height) of a box.
c_VECTOR MapAreaOf(const SBoundingBox& box);
// Makes the map texture the render target, without depth, with the map passes' states (default states,
// no culling, no depth test), cleared to the colour; false (reported) when it cannot be bound.
bool BindTopDownMapTarget(c_D3DTEXTURE* pTarget, uint32_t nClearColour);

enum ELightGenTechnique { LT_MAIN, LT_FOG, LT_LAVA, LT_BORDER, LT_AMBIENT, LT_COUNT };

enum ELightGenParameter {
    LP_LIGHT_COLOR, LP_LIGHT_AMBIENT, LP_SPOT_FACTOR, LP_OMNI_FACTOR, LP_SPOT_TEXTURE, LP_OMNI_TEXTURE,
    LP_DARKENING_COLOR, LP_FOG_TEXTURE, LP_MASK_TEXTURE, LP_WVP_MATRIX, LP_OFFSET_MATRIX, LP_WHEIGHT, LP_NOISE,
    LP_TIME, LP_COUNT
};

struct SLightGenEffect {
    SEffectHolder* pHolder = nullptr;
    int arrTechniques[LT_COUNT] = {};
    int arrParameters[LP_COUNT] = {};
};

// Drops the handles (the renderer's device objects are released); the next use loads them again.
void ForgetLightGenEffect();
// The effect, loaded on the first call since it was forgotten (a null holder when it cannot be loaded).
const SLightGenEffect& GetLightGenEffect();
