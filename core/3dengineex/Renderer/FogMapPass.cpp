// The fog map pass: the local fog of the terrain around the camera, drawn top-down into the fog map over
// the map area of the frame's terrain nodes. Every foggy sub-patch is a quad of its fog colour shaped by
// the edge mask of its fog neighbours; the quads of one edge mask are drawn with one call.
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Renderer/GrassMask.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/TopDownMaps.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cstring>

namespace {

// One corner of a fog quad: map position, colour, then the quad's texture coordinate and world x, y.
struct SFogVertex {
    float x, y, z;
    uint32_t nColour;
    float u, v, wx, wy;
};
static_assert(sizeof(SFogVertex) == 32);

// Four texture coordinates in one set: the quad's (u, v) and the corner's world (x, y).
constexpr uint32_t FOG_VERTEX_FVF = GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_TEX1;

// The 256 batches keep their memory from frame to frame: steady fog allocates nothing.
std::vector<SFogVertex> s_arrBatches[EDGE_MASK_TEXTURES];

// The two triangles of a quad: (cx, cy) corner of the cell, (u, v) of the edge mask.
const float QUAD_CORNERS[6][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}};

int AppendFogQuads(const std::vector<STerrainNode*>& arrNodes, const c_VECTOR& vArea)
{
    int nQuads = 0;
    for (STerrainNode* pNode : arrNodes) {
        const auto& big = *static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode);
        const c_MATRIX& mWorld = big.m_pTerrain->m_mWorld;
        for (const CTerrainSubPatch& subPatch : big.m_arrSmall) {
            if (!subPatch.IsUsed() || subPatch.m_fFogTop == -1.0f)
                continue;
            const uint32_t nColour = (subPatch.m_nFogColor & 0xFFFFFFu) | (subPatch.m_bOpaqueFog ? 0xFF000000u : 0u);
            std::vector<SFogVertex>& arrBatch = s_arrBatches[subPatch.m_nEdgeMask];
            for (const float* c : QUAD_CORNERS) {
                const float lx = 40.0f * (float(subPatch.m_nCol) + c[0]), ly = 40.0f * (float(subPatch.m_nRow) + c[1]);
                const float wx = lx * mWorld.m[0][0] + ly * mWorld.m[1][0] + mWorld.m[3][0];
                const float wy = lx * mWorld.m[0][1] + ly * mWorld.m[1][1] + mWorld.m[3][1];
                arrBatch.push_back({2.0f * (wx - vArea.x) * vArea.z - 1.0f, -(2.0f * (wy - vArea.y) * vArea.w - 1.0f),
                                    0.5f, nColour, c[2], c[3], wx, wy});
            }
            ++nQuads;
        }
    }
    return nQuads;
}

} // namespace

bool c_RENDERER::BindFogMap()
{
    return BindTopDownMapTarget(m_pFogMap, 0);
}

void c_RENDERER::ClearFogMapOnce()
{
    if (m_bFogMapEmpty)
        return;
    m_bFogMapEmpty = 1;
    BindFogMap();
}

void c_RENDERER::FillMapArea()
{
    if (m_arrMapArea.z != 0.0f || m_arrMapArea.w != 0.0f)
        return;
    const SBoundingBox box = TerrainNodesBox(m_arrTerrainNodes, {}, -1);
    m_arrMapBox[0] = box.vMin;
    m_arrMapBox[1] = box.vMax;
    m_arrMapArea = MapAreaOf(box);
}

void c_RENDERER::GenerateFogMap()
{
    if (EngineVars().MapRenderMode || !GetD3DInterface())
        return;
    if (m_arrTerrainNodes.empty()) {
        ClearFogMapOnce();
        return;
    }
    FillMapArea();
    for (std::vector<SFogVertex>& arrBatch : s_arrBatches)
        arrBatch.clear();
    if (AppendFogQuads(m_arrTerrainNodes, m_arrMapArea) == 0) {
        ClearFogMapOnce();
        return;
    }
    m_bFogMapEmpty = 0;
    if (!BindFogMap())
        return;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    owner.SetFVF(FOG_VERTEX_FVF);
    owner.SetIndices(nullptr);
    const SLightGenEffect& effect = GetLightGenEffect();
    uint32_t nPasses = 0;
    if (!effect.pHolder || EffectBegin(effect.pHolder, effect.arrTechniques[LT_FOG], nPasses) != GFX_OK)
        return;
    SEffectHolder* pHolder = effect.pHolder;
    const int* arrParameters = effect.arrParameters;
    // Without a level manager the accessor reports it and gives zeros.
    EffectSetVector(pHolder, arrParameters[LP_DARKENING_COLOR], &GetLevelDarkeningColor()->x, 4);
    EffectSetTexture(pHolder, arrParameters[LP_MASK_TEXTURE], GetCloudsTexture());
    EffectSetResource(pHolder, arrParameters[LP_NOISE], m_pNoiseVolume);
    const c_VECTOR vTime{float(uint32_t(owner.m_nTimeMs) % 108000u) / 1000.0f, 0, 0, 0};
    EffectSetVector(pHolder, arrParameters[LP_TIME], &vTime.x, 4);
    const c_SKYBOX* pSkyBox = GetLevelManager() ? GetLevelSkyBox() : nullptr;
    const c_VECTOR vDrift = pSkyBox ? pSkyBox->GetCloudsFactors() : c_VECTOR{};
    EffectSetVector(pHolder, arrParameters[LP_WHEIGHT], &vDrift.x, 4);
    CGfxEffect& gfx = *pHolder->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        gfx.BeginPass(p);
        for (int i = 0; i < EDGE_MASK_TEXTURES; ++i) {
            const std::vector<SFogVertex>& arrBatch = s_arrBatches[i];
            if (arrBatch.empty())
                continue;
            EffectSetTexture(pHolder, arrParameters[LP_FOG_TEXTURE], GetPassTexture(i));
            gfx.CommitChanges();
            owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(arrBatch.size() / 3), arrBatch.data(), sizeof(SFogVertex));
        }
        gfx.EndPass();
    }
    gfx.End();
}
