/*
 * Collects ground-mark triangles in meshes held in memory and draws a queue of them through one
 * shared effect. Within a frame a mesh is cleared, filled by AppendToMarkMesh and queued by
 * address, then DrawMarkMeshQueue walks the queue in order and opens a technique only where the
 * next mesh needs a different one. The effect handle, its technique and parameter numbers and the
 * queue are state shared by the whole file. InitTerrainMarkEffect must have loaded the effect
 * first, since without it the draw returns at once. Drawing leaves the queue filled;
 * ClearMarkMeshQueue empties it.
 */
#include "3dengineex/ParticleEx/MarkMesh.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxEffect.h"
#include "platform/gfx/GfxTexCoordSets.h"
#include "platform/gfx/GfxTypes.h"

#include <cmath>

namespace {

const char* const MARK_EFFECT = "tmark.efx";
// Counted in elements, not bytes: 1024 vertices of 48 bytes are 49,152 bytes, while 1024 indices
// are 2,048.
constexpr size_t KEPT_ROOM = 1024;

// The order must match MARK_TECHNIQUES, and MT_RESTORE must stay directly before MT_COUNT because
// InitTerrainMarkEffect loops up to it and fetches it separately.
enum EMarkTechnique { MT_MAIN, MT_BUMP, MT_MAIN_STSHD, MT_BUMP_STSHD, MT_ADD, MT_RESTORE, MT_COUNT };
const char* const MARK_TECHNIQUES[MT_COUNT] = {"RenderMain",    "RenderMainBump",      "RenderMainSTSHD",
                                          "RenderMainBumpSTSHD", "RenderMainAdd", "RenderMainRestore"};

enum EMarkParameter {
    MP_WORLD_VIEW_PROJ, MP_TERRAIN_TEX0, MP_TERRAIN_TEX1, MP_LIGHTMAP, MP_FOGMAP, MP_LIGHTMAP_SCALERS, MP_FOG_PARAMS,
    MP_FOG_COLOR, MP_SUN_DIRECTION, MP_SUN_AMBIENT, MP_SUN_DIFFUSE, MP_OBSERVER, MP_TIME, MP_TIME_NM, MP_CLOUDS,
    MP_CLOUD_FACTORS, MP_ALPHA_FADE, MP_ALPHA_TEST, MP_SHADOW_TEXTURE, MP_SHADOW_MATRIX, MP_SHADOW_VECTOR,
    MP_SHADOW_SIZE, MP_SHADOW_LIGHT_MATRIX, MP_SHADOW_TRAPEZOID, MP_COUNT
};
// Position alone ties a name to its EMarkParameter number, so a new parameter has to go into both
// lists at the same place.
const char* const MARK_PARAMETERS[MP_COUNT] = {
    "IN_WorldViewProj",   "IN_TerrainTex0",         "IN_TerrainTex1",       "IN_LightmapTexture",
    "IN_FogmapTexture",   "IN_LightMapScallers",    "IN_GlobalFogParams",   "IN_GlobalFogColor",
    "IN_SunDirection",    "IN_SunAmbient",          "IN_SunDiffuse",        "IN_ObserverPosition",
    "IN_Time",            "IN_TimeNM",              "IN_CloudsTexture",     "IN_CloudsTextureFactors",
    "IN_AlphaFadeFactors", "IN_AlphaTestVal",       "IN_ShadowTexture",     "IN_ShadowMatrix",
    "IN_ShadowVector",    "IN_ShadowmapSize",       "IN_ShadowLightMatrix", "IN_ShadowTrapezoidalMatrix"};

struct STerrainMarkEffect {
    SEffectHolder* pHolder = nullptr;
    int arrTechniques[MT_COUNT] = {};
    int arrParameters[MP_COUNT] = {};
};

STerrainMarkEffect s_effect;
// Plain addresses, not owned: a queued mesh must stay alive and in place until the queue is
// cleared.
std::vector<CMarkMesh*> s_arrQueue;
int s_nTechniqueChanges = 0;

void SetVector(int nParameter, const c_VECTOR& v)
{
    EffectSetVector(s_effect.pHolder, s_effect.arrParameters[nParameter], &v.x, 4);
}

void SetTexture(int nParameter, c_D3DTEXTURE* pTexture)
{
    EffectSetTexture(s_effect.pHolder, s_effect.arrParameters[nParameter], pTexture);
}

void SetMatrix(int nParameter, const c_MATRIX& m)
{
    EffectSetMatrix(s_effect.pHolder, s_effect.arrParameters[nParameter], m);
}

// A second texture decides first, so a mesh that has one takes a bump technique even when
// bAdditive is set. The additive technique has no shadow variant and is used whether or not
// dynamic shadows are on.
int ChooseTechnique(const CMarkMesh& mesh)
{
    const bool bShadows = EngineSettings().m_bDynamicShadows != 0;
    if (mesh.pTexture2)
        return s_effect.arrTechniques[bShadows ? MT_BUMP_STSHD : MT_BUMP];
    if (mesh.bAdditive)
        return s_effect.arrTechniques[MT_ADD];
    return s_effect.arrTechniques[bShadows ? MT_MAIN_STSHD : MT_MAIN];
}

void SetShadowParams(const c_RENDERER& renderer)
{
    c_D3DTEXTURE* pShadow = renderer.GetShadowMapTexture();
    SetTexture(MP_SHADOW_TEXTURE, pShadow);
    SetVector(MP_SHADOW_SIZE, pShadow ? c_VECTOR{float(pShadow->m_nWidth), float(pShadow->m_nHeight), 0, 0} : c_VECTOR{});
    SetMatrix(MP_SHADOW_MATRIX, renderer.GetShadowMatrix());
    SetMatrix(MP_SHADOW_LIGHT_MATRIX, renderer.GetShadowLightViewProj());
    SetMatrix(MP_SHADOW_TRAPEZOID, renderer.GetShadowTrapezoidMatrix());
    const c_VECTOR& p = renderer.GetShadowMapParams();
    // The third component is replaced by a switch: 1 when dynamic shadows are off or a reflection
    // is being drawn, 0 when the shadow map applies.
    const float s = !EngineSettings().m_bDynamicShadows || renderer.IsReflectionPass() ? 1.0f : 0.0f;
    SetVector(MP_SHADOW_VECTOR, {p.x, p.y, s, p.w});
}

// A chunk has no stored length; it ends where the next one starts, or at the end of the arrays for
// the last. The vertex pointer is moved to the chunk's first vertex because its indices count from
// there.
void DrawChunks(c_D3DINTERFACE& owner, const CMarkMesh& mesh)
{
    for (size_t c = 0; c < mesh.arrChunks.size(); ++c) {
        const CMarkMesh::SChunk& chunk = mesh.arrChunks[c];
        const bool bLast = c + 1 == mesh.arrChunks.size();
        const size_t nVertexEnd = bLast ? mesh.arrVertices.size() : mesh.arrChunks[c + 1].nFirstVertex;
        const size_t nIndexEnd = bLast ? mesh.arrIndices.size() : mesh.arrChunks[c + 1].nFirstIndex;
        const size_t nIndices = nIndexEnd - chunk.nFirstIndex;
        // Also keeps the address of an element past the end from being taken when a chunk received
        // vertices but no indices.
        if (nIndices < 3)
            continue;
        owner.DrawIndexedPrimitiveUP(uint32_t(nVertexEnd - chunk.nFirstVertex), uint32_t(nIndices / 3),
                                     &mesh.arrIndices[chunk.nFirstIndex], &mesh.arrVertices[chunk.nFirstVertex],
                                     sizeof(SMarkVertex));
    }
}

template <typename T>
void ClearKeepingSmallRoom(std::vector<T>& arr)
{
    // clear() keeps the capacity, so swapping with an empty vector is what really returns the
    // storage after an unusually full frame.
    if (arr.capacity() >= KEPT_ROOM)
        std::vector<T>().swap(arr);
    else
        arr.clear();
}

} // namespace

// Must describe SMarkVertex byte for byte: position 12, colour 4, tangent 4 in the specular slot,
// normal 12 in set 0 and texture coordinates with fog 16 in set 1, together 48.
uint32_t MarkVertexFvf()
{
    // The texture-set size bits of set 0 (three floats) and set 1 (four floats).
    return GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_SPECULAR | GFXFVF_TEX2 | GfxFvfTexCoordSize(0, 3) |
           GfxFvfTexCoordSize(1, 4);
}

// Textures and bAdditive are left as they are, so the mesh can be refilled for the same look.
void ClearMarkMesh(CMarkMesh& mesh)
{
    ClearKeepingSmallRoom(mesh.arrVertices);
    ClearKeepingSmallRoom(mesh.arrIndices);
    mesh.arrChunks.clear();
}

bool AppendToMarkMesh(CMarkMesh& mesh, const std::vector<SMarkVertex>& arrVertices,
                      const std::vector<uint16_t>& arrIndices)
{
    if (arrVertices.size() > MARK_CHUNK_VERTICES) {
        REPORT_ERROR("Mark particle of [%u] vertices is too large !", unsigned(arrVertices.size()));
        return false;
    }
    // With 65,000 vertices in the current chunk, a particle of 600 would make 65,600, so a new
    // chunk opens and nBase becomes 0. A full chunk's highest index is 65,534, which still fits in
    // 16 bits.
    if (mesh.arrChunks.empty() ||
        mesh.arrVertices.size() + arrVertices.size() - mesh.arrChunks.back().nFirstVertex > MARK_CHUNK_VERTICES)
        mesh.arrChunks.push_back({mesh.arrVertices.size(), mesh.arrIndices.size()});
    const size_t nBase = mesh.arrVertices.size() - mesh.arrChunks.back().nFirstVertex;
    mesh.arrVertices.insert(mesh.arrVertices.end(), arrVertices.begin(), arrVertices.end());
    for (uint16_t nIndex : arrIndices)
        mesh.arrIndices.push_back(uint16_t(nBase + nIndex));
    return true;
}

void QueueMarkMesh(CMarkMesh* pMesh)
{
    s_arrQueue.push_back(pMesh);
}

void ClearMarkMeshQueue()
{
    s_arrQueue.clear();
}

void SetTerrainMarkEffectParams()
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    const c_RENDERER& renderer = *pRenderer;
    SetMatrix(MP_WORLD_VIEW_PROJ, renderer.GetCameraViewProjMatrix());
    SetTexture(MP_LIGHTMAP,
               EngineSettings().m_bDynamicShadows ? renderer.GetScreenMaskTexture() : renderer.GetLightMapTexture());
    SetTexture(MP_FOGMAP, renderer.GetFogMapTexture());
    const float* pArea = renderer.GetMapProjectionParams();
    SetVector(MP_LIGHTMAP_SCALERS, {pArea[0], pArea[1], pArea[2], pArea[3]});
    SetShadowParams(renderer);
    // Without a level the sun, fog and fade parameters keep the values they had.
    if (GetLevelManager()) {
        SetVector(MP_FOG_PARAMS, GetLevelFogFactors());
        SetVector(MP_FOG_COLOR, *GetLevelFogColor());
        SetVector(MP_SUN_DIRECTION, *GetSunDirection());
        SetVector(MP_SUN_AMBIENT, *GetSunAmbient());
        SetVector(MP_SUN_DIFFUSE, *GetSunDiffuse());
        SetVector(MP_ALPHA_FADE, GetViewRangeFadeFactors());
    }
    SetVector(MP_OBSERVER, renderer.GetCameraPosition());
    // The level's sky lends no cloud layer here: no texture, zero factors.
    SetTexture(MP_CLOUDS, nullptr);
    SetVector(MP_CLOUD_FACTORS, {});
    // The clock wraps every 108 seconds before conversion, which keeps the float precise. At
    // 61,500 ms t is 61.5, so MP_TIME gets 0.5 and MP_TIME_NM gets 61.5.
    const float t = float(GetEngineTimeMs() % 108000) * 0.001f;
    SetVector(MP_TIME, {std::fmod(t, 1.0f), 0, 0, 0});
    SetVector(MP_TIME_NM, {std::fmod(t, 1000.0f), 0, 0, 0});
    SetTexture(MP_TERRAIN_TEX0, nullptr);
    SetTexture(MP_TERRAIN_TEX1, nullptr);
}

void DrawMarkMeshQueue()
{
    s_nTechniqueChanges = 0;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    if (s_arrQueue.empty() || !pInterface || !pRenderer || !s_effect.pHolder || !s_effect.pHolder->m_pEffect)
        return;
    CGfxEffect& effect = *s_effect.pHolder->m_pEffect;
    int nCurrent = 0;
    bool bOpen = false;
    for (const CMarkMesh* pMesh : s_arrQueue) {
        const int nTechnique = ChooseTechnique(*pMesh);
        // Technique 0 counts as none: nothing is open at the start, and meshes whose technique is
        // 0 are passed over while nCurrent is still 0.
        if (nTechnique != nCurrent) {
            if (bOpen) {
                effect.EndPass();
                effect.End();
            }
            nCurrent = nTechnique;
            ++s_nTechniqueChanges;
            // The frame parameters are set between the old technique's End and the new one's
            // begin, so the pass starts with them in place; only textures and alpha test are left
            // to each mesh.
            SetTerrainMarkEffectParams();
            uint32_t nPasses = 0;
            // When the begin fails, bOpen stays false and the meshes sharing this technique are
            // skipped until another one is chosen.
            bOpen = EffectBegin(s_effect.pHolder, nTechnique, nPasses) == GFX_OK;
            if (bOpen && nPasses != 1)
                REPORT_ERROR("Terrain mark technique has [%u] passes, not one !", nPasses);
            if (bOpen)
                effect.BeginPass(0);
        }
        if (!bOpen)
            continue;
        SetTexture(MP_TERRAIN_TEX0, pMesh->pTexture);
        SetTexture(MP_TERRAIN_TEX1, pMesh->pTexture2);
        const float fAlphaTest = 128.0f;
        EffectSetVector(s_effect.pHolder, s_effect.arrParameters[MP_ALPHA_TEST], &fAlphaTest, 1);
        if (pMesh->arrIndices.empty())
            continue;
        // Set after BeginPass, so it holds over a cull mode the pass itself may have chosen.
        if (pRenderer->IsReflectionPass())
            pInterface->SetRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
        // Textures and alpha test were changed inside an open pass and reach the device only once
        // committed, hence before the draw calls.
        effect.CommitChanges();
        pInterface->SetFVF(MarkVertexFvf());
        DrawChunks(*pInterface, *pMesh);
    }
    if (bOpen) {
        effect.EndPass();
        effect.End();
    }
    RunEffectRestore(s_effect.pHolder, s_effect.arrTechniques[MT_RESTORE]);
}

void InitTerrainMarkEffect()
{
    // Old numbers are dropped before loading, so after a failed load the null holder makes
    // DrawMarkMeshQueue return early.
    s_effect = {};
    s_effect.pHolder = LoadEffect(MARK_EFFECT);
    if (!s_effect.pHolder)
        return;
    for (int i = 0; i < MT_RESTORE; ++i)
        s_effect.arrTechniques[i] = GetEffectTechnique(s_effect.pHolder, MARK_TECHNIQUES[i], 1, MARK_EFFECT);
    s_effect.arrTechniques[MT_RESTORE] = GetEffectTechnique(s_effect.pHolder, MARK_TECHNIQUES[MT_RESTORE], 0, MARK_EFFECT);
    for (int i = 0; i < MP_COUNT; ++i)
        s_effect.arrParameters[i] = GetEffectParameter(s_effect.pHolder, MARK_PARAMETERS[i], 1);
}

void ReloadTerrainMarkEffect()
{
    if (s_effect.pHolder)
        InitTerrainMarkEffect();
}

int GetMarkTechniqueChanges()
{
    return s_nTechniqueChanges;
}
