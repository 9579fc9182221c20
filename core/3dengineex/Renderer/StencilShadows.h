#pragma once
// The stencil shadows' effect, "sshadow.efx": the volume techniques (rigid, skinned) and the restore that
// ends a light's volumes. The pass itself is c_RENDERER::PrepareStencilShadows and
// c_RENDERER::RenderStencilShadows. Loaded when the pass first runs after the renderer's device objects
// were made; forgotten with them.
#include <vector>

struct SEffectHolder;
struct SQueueEntry;
class c_ENTITY_LIGHT;

enum EStencilTechnique { ST_MAIN, ST_MAIN_SKIN, ST_RESTORE, ST_COUNT };

enum EStencilParameter {
    SP_WORLD_MATRIX, SP_CAMERA_MATRIX, SP_PROJECTION_MATRIX, SP_CAMERA_PROJECTION_MATRIX, SP_LIGHT_POSITION,
    SP_SKIN_MATRIX, SP_INVERTED_CAMERA, SP_STC_PARAMETERS, SP_COUNT
};

struct SStencilShadowEffect {
    SEffectHolder* pHolder = nullptr;
    int arrTechniques[ST_COUNT] = {};
    int arrParameters[SP_COUNT] = {};
};

// The game's high-quality shadows (0 or 1): the screen mask at the back buffer's size, shadows in every
// frame, and stencil lights that shade whatever they reach. Set by the graphics settings before the
// renderer is made; only ever switched on.
extern int s_bHighQualityShadows;

// Loads the effect and its handles (a missing parameter is reported and keeps a null handle).
void LoadStencilShadowEffect();
// The effect, loaded on the first call since it was forgotten (a null holder when it cannot be loaded).
const SStencilShadowEffect& GetStencilShadowEffect();
void ForgetStencilShadowEffect();
// Appends the casters that the light lights to arrOut: by the entries' own light slots (the owner's
// slots are the entries' slots in this engine). Each caster is added once per slot holding the light.
void CollectLightCasters(const std::vector<SQueueEntry*>& arrCasters, const c_ENTITY_LIGHT* pLight,
                         std::vector<SQueueEntry*>& arrOut);
