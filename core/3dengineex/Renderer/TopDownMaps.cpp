/*
 * Works out which piece of the world a map seen from above covers, and prepares the target and the
 * effect to draw it with. TerrainNodesBox gathers the world box, MapAreaOf turns such a box into
 * an origin and a scale, and BindTopDownMapTarget sets up the texture. The effect handles live in
 * one static record that GetLightGenEffect fills on demand and ForgetLightGenEffect empties.
 */
#include "3dengineex/Renderer/TopDownMaps.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>

namespace {

constexpr const char* LIGHTGEN_EFFECT = "lightgen.efx";
const char* const LIGHTGEN_TECHNIQUES[LT_COUNT] = {"RenderMain", "RenderMainFog", "RenderMainLava", "RenderMainBorder",
                                          "RenderMainAmbient"};
const char* const LIGHTGEN_PARAMETERS[LP_COUNT] = {"IN_LightColor", "IN_LightAmbient", "IN_SpotFactor", "IN_OmniFactor",
                                          "IN_SpotTexture", "IN_OmniTexture", "IN_DarkeningColor", "IN_FogTexture",
                                          "IN_MaskTexture", "IN_WVPMatrix", "IN_OffsetMatrix", "IN_WHeight",
                                          "IN_3DNoise", "IN_Time"};

SLightGenEffect s_effect;
bool s_bLoaded = false;

void LoadLightGenEffect()
{
    // Set before loading, so a failed load is not repeated until the effect is forgotten.
    s_bLoaded = true;
    s_effect.pHolder = LoadEffect(LIGHTGEN_EFFECT);
    for (int i = 0; i < LT_COUNT; ++i)
        s_effect.arrTechniques[i] = GetEffectTechnique(s_effect.pHolder, LIGHTGEN_TECHNIQUES[i], 1, LIGHTGEN_EFFECT);
    for (int i = 0; i < LP_COUNT; ++i)
        s_effect.arrParameters[i] = GetEffectParameter(s_effect.pHolder, LIGHTGEN_PARAMETERS[i], 1);
}

} // namespace

void ForgetLightGenEffect()
{
    s_effect = SLightGenEffect{};
    s_bLoaded = false;
}

const SLightGenEffect& GetLightGenEffect()
{
    if (!s_bLoaded)
        LoadLightGenEffect();
    return s_effect;
}

SBoundingBox TerrainNodesBox(const std::vector<STerrainNode*>& arrNodes, const c_VECTOR& vPoint, int64_t nLimit)
{
    // The box starts inside out, so the first accepted node replaces all four x and y limits. The
    // z limits are never updated and mean nothing to callers.
    SBoundingBox box{{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    for (STerrainNode* pNode : arrNodes) {
        // The cast is unchecked: the list may hold big nodes only.
        const auto& big = *static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode);
        if (nLimit >= 0 && big.GetDistanceSq(vPoint) > nLimit)
            continue;
        // Only the translation row is added, so a rotation or scale in the terrain's matrix would
        // not be reflected in the box.
        const c_MATRIX& mWorld = big.m_pTerrain->m_mWorld;
        box.vMin.x = std::min(box.vMin.x, big.m_vBoxMin.x + mWorld.m[3][0]);
        box.vMin.y = std::min(box.vMin.y, big.m_vBoxMin.y + mWorld.m[3][1]);
        box.vMax.x = std::max(box.vMax.x, big.m_vBoxMax.x + mWorld.m[3][0]);
        box.vMax.y = std::max(box.vMax.y, big.m_vBoxMax.y + mWorld.m[3][1]);
    }
    return box;
}

c_VECTOR MapAreaOf(const SBoundingBox& box)
{
    // A box from (100, 200) to (300, 600) gives (100, 200, 0.005, 0.0025), so x = 300 maps to (300
    // - 100) * 0.005 = 1. The box needs a width and a height other than zero.
    return {box.vMin.x, box.vMin.y, 1.0f / (box.vMax.x - box.vMin.x), 1.0f / (box.vMax.y - box.vMin.y)};
}

bool BindTopDownMapTarget(c_D3DTEXTURE* pTarget, uint32_t nClearColour)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    if (!pTarget || owner.SetRenderTarget(pTarget->m_pSurface) != GFX_OK || owner.SetDepthStencilSurface(nullptr) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return false;
    }
    // The defaults come first because they would otherwise undo the two states set after them.
    ApplyDefaultRenderStates();
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ZENABLE, 0);
    owner.GetDevice()->Clear(GFXCLEAR_TARGET, nClearColour, 1.0f, 0);
    return true;
}
