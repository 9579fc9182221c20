// The border pass: a top-down orthographic image of the water sub-patches near the camera, in which the
// water effect looks up where water meets the shore, and the world rectangle it covers.
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/ShadowMapPass.h"
#include "3dengineex/Renderer/TopDownMaps.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cmath>

namespace {

bool HasWaterDescription(const c_LEVEL_TERRAIN_NODE_BIG& big)
{
    // One used sub-patch with a water surface is enough for the node to be worth drawing.
    for (const CTerrainSubPatch& subPatch : big.m_arrSmall) {
        if (subPatch.IsUsed() && subPatch.m_pWaterSurface)
            return true;
    }
    return false;
}

} // namespace

void c_RENDERER::GenerateBorderMap()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const SLightGenEffect& effect = GetLightGenEffect();
    if (EngineVars().MapRenderMode || !pInterface)
        return;
    // Without water, lava or distant water in the frame nothing is drawn, and the map keeps its
    // former contents.
    if (m_arrWaterGroups[0].arrSurfaces.empty() && m_arrWaterGroups[1].arrSurfaces.empty() && m_arrLava.empty() &&
        m_arrDistantWater.empty())
        return;
    // The border map and its depth surface are still bound when the method returns, so whatever
    // draws next has to set its own targets.
    if (!m_pBorderMap || !m_pVideoDepth || pInterface->SetRenderTarget(m_pBorderMap->m_pSurface) != GFX_OK ||
        pInterface->SetDepthStencilSurface(m_pVideoDepth->m_pSurface) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return;
    }
    ApplyDefaultRenderStates();
    if (!EngineSettings().m_bBorderPass) {
        // With the pass switched off the map is still cleared to zero, so no older shore image
        // stays in it.
        pInterface->GetDevice()->Clear(GFXCLEAR_TARGET, 0, 1.0f, 0);
        ApplyDefaultRenderStates();
        return;
    }
    pInterface->GetDevice()->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
    // A zero z and w mean that the area hasn't been worked out yet. Once computed, box and area
    // are kept and used again until both are zero.
    if (m_arrBorderMapArea.z == 0.0f && m_arrBorderMapArea.w == 0.0f) {
        const float fDistance = EngineSettings().m_arrScaledDistances[1];
        // The node distance limit is passed squared, so a distance of 200 becomes 40000.
        m_arrBorderMapBox = TerrainNodesBox(m_arrTerrainNodes, m_record.vPosition, int64_t(fDistance * fDistance));
        m_arrBorderMapArea = MapAreaOf(m_arrBorderMapBox);
    }
    uint32_t nPasses = 0;
    // If the effect can't begin, the map stays as cleared above, but the area is already set.
    if (!effect.pHolder || !effect.pHolder->m_pEffect ||
        EffectBegin(effect.pHolder, effect.arrTechniques[LT_BORDER], nPasses) != GFX_OK)
        return;
    const SBoundingBox& box = m_arrBorderMapBox;
    // The projection covers exactly the box that the area was derived from, so a lookup by area
    // finds the right texel. The depth range is fixed at 4480 to either side, and the box's own
    // heights play no part.
    EffectSetMatrix(effect.pHolder, effect.arrParameters[LP_WVP_MATRIX],
                    OrthoOffCenterRH(box.vMin.x, box.vMax.x, box.vMin.y, box.vMax.y, -4480.0f, 4480.0f));
    CGfxEffect& gfx = *effect.pHolder->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        gfx.BeginPass(p);
        const c_VECTOR vWhite{1, 1, 1, 1};
        EffectSetVector(effect.pHolder, effect.arrParameters[LP_DARKENING_COLOR], &vWhite.x, 4);
        for (STerrainNode* pNode : m_arrVisibleTerrainNodes) {
            const auto& big = *static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode);
            // The cheap test of the water top comes first, and the sub-patches are searched only
            // if it passes.
            if (big.m_fWaterTop == TERRAIN_NO_WATER_TOP || !HasWaterDescription(big))
                continue;
            EffectSetMatrix(effect.pHolder, effect.arrParameters[LP_OFFSET_MATRIX], big.m_pTerrain->m_mWorld);
            for (const CTerrainSubPatch& subPatch : big.m_arrSmall) {
                if (!subPatch.IsUsed() || !subPatch.m_pWaterSurface)
                    continue;
                // The water height travels in the third component and differs from one sub-patch
                // to the next, hence a separate draw for each.
                const c_VECTOR vHeight{0, 1, subPatch.m_fWaterHeight, 0};
                EffectSetVector(effect.pHolder, effect.arrParameters[LP_WHEIGHT], &vHeight.x, 4);
                // The pass has already begun, so the changed matrix and height have to be
                // committed before the draw that uses them.
                gfx.CommitChanges();
                // The mask selects a single sub-patch by its slot; slot 3 gives 8.
                DrawTerrainBigNode(big, 1u << subPatch.GetSlot(), 0, 0);
            }
        }
        gfx.EndPass();
    }
    gfx.End();
    ApplyDefaultRenderStates();
}
