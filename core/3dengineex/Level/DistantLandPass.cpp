/*
 * Draws the distant layer of the given terrains through the shared terrain effect: the coarse land
 * grids, their water, then distant meshes and billboards. RenderDistantLand is the entry point; it
 * checks that drawing is possible, fetches the effect handles, remembers the clip-plane state and
 * runs the requested stages in that order. Each stage uploads its constants, then loops over the
 * pieces or billboards inside RunTechnique, setting fade, clip plane and textures before each
 * draw. Handles, the gathered billboards and the vertex scratch live in one shared s_pass, so
 * RefreshHandles must have succeeded before any helper here touches the effect.
 */
#include "3dengineex/Level/DistantLandPass.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/DistantObjects.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/MeshManager/DistantObjectMeshes.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "3dengineex/WaterWaves/WaterWaves.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxEffect.h"
#include "platform/gfx/GfxResources.h"

#include <algorithm>
#include <cmath>

namespace {

// These values index both the name table below and arrTechniques, so a new entry must go in the
// same position in the enum and in the table.
enum EDistantTechnique { DT_LAND, DT_WATER, DT_RESTORE, DT_BILL, DT_BILL_RESTORE, DT_COUNT };
const char* const DISTANT_LAND_TECHNIQUES[DT_COUNT] = {"RenderDistantLand", "RenderDistantLandWater", "RenderDistantLandRestore",
                                          "RenderDistantLandBill", "RenderDistantLandBillRestore"};

// The distant-land parameters beyond those the terrain passes share; each may be missing from the effect.
enum EDistantParameter {
    // Same pairing as the techniques: the order here must match DISTANT_LAND_PARAMETERS.
    DP_CLOUDS, DP_CLOUD_FACTORS, DP_WATER_OFFSETS, DP_SHADOW_VECTOR, DP_SKY_CUBE, DP_WAVE_BUMP, DP_REFLECTION, DP_COUNT
};
const char* const DISTANT_LAND_PARAMETERS[DP_COUNT] = {"IN_CloudsTexture", "IN_CloudsTextureFactors", "IN_WaterOffsetArray",
                                          "IN_ShadowVector",  "IN_SkyboxCUBE",           "IN_FFTBumpTexture",
                                          "IN_RefMapTexture"};

// Handles are meaningful only together with pEffect. The two vectors are kept between calls so
// that clearing them reuses their memory.
struct SDistantPassState {
    SEffectHolder* pEffect = nullptr;  // the effect the handles were fetched from
    int arrTechniques[DT_COUNT] = {};
    int arrParameters[DP_COUNT] = {};
    std::vector<SDistantBillboard> arrBillboards;
    std::vector<SDistantBillboardVertex> arrVertices;
    int nBatches = 0;
};

SDistantPassState s_pass;

// Fetches the handles again whenever the shared terrain effect was (re)loaded.
bool RefreshHandles()
{
    SEffectHolder* pEffect = GetTerrainRenderState().pEffect;
    if (!pEffect || !pEffect->m_pEffect)
        return false;
    // Same holder as last time: the stored handles still belong to it and the lookups by name are
    // skipped.
    if (pEffect == s_pass.pEffect)
        return true;
    s_pass.pEffect = pEffect;
    // A technique that cannot be found is treated as handle 0 by the callers, which test for it
    // before drawing land or billboards.
    for (int i = 0; i < DT_COUNT; ++i)
        s_pass.arrTechniques[i] = GetEffectTechnique(pEffect, DISTANT_LAND_TECHNIQUES[i], 0, "terrainrender.efx");
    for (int i = 0; i < DP_COUNT; ++i)
        s_pass.arrParameters[i] = GetEffectParameter(pEffect, DISTANT_LAND_PARAMETERS[i], 0);
    return true;
}

// Turns a TP_ index into the handle kept by the terrain renderer. DP_ indices go straight to
// s_pass.arrParameters instead; the two sets must not be mixed. SetMatrix below takes a TP_ index,
// while SetTexture takes a finished handle.
int Parameter(int nTerrainParameter)
{
    return GetTerrainRenderState().arrParameters[nTerrainParameter];
}

void SetMatrix(int nTerrainParameter, const c_MATRIX& m)
{
    EffectSetMatrix(s_pass.pEffect, Parameter(nTerrainParameter), m);
}

void SetTexture(int nHandle, c_D3DTEXTURE* pTexture)
{
    EffectSetTexture(s_pass.pEffect, nHandle, pTexture);
}

// Values set between BeginPass and EndPass reach the device only through CommitChanges, so this
// has to come after the last parameter change and before the draw.
void Commit()
{
    s_pass.pEffect->m_pEffect->CommitChanges();
}

// Packs the fade as squares and inverse squares: x = 1/f², y = the view fade end squared, z = the
// squared distance at which the outer fade begins, w = 1/W². With f = 50, fDistance = 2000 and W =
// 200, x is 0.0004, z is 1800² = 3240000 and w is 0.000025. f must not be 0; the callers clamp it
// to at least 1.
c_VECTOR FadeVector(float fDistance, float f, int bFullRange)
{
    if (GetRenderer() && GetRenderer()->IsReflectionPass()) {
        // In reflections the reflection distance replaces the normal limit, with a fixed fade
        // width of 100: 0.0001 is 1/100². A ReflectionDistance of 600 gives r = 500 and z =
        // 250000; below 100 it stays at 0. The full-range flag and map mode play no part here.
        const float r = std::max(0.0f, TerrainSettings().ReflectionDistance - 100.0f);
        return {1.0f, 1.0f, r * r, 0.0001f};
    }
    const float E = EngineSettings().m_fViewFadeEnd, W = TerrainSettings().DistantFadeWidth;
    const float d = std::max(0.0f, fDistance - W);
    c_VECTOR v{1.0f / (f * f), E * E, d * d, 1.0f / (W * W)};
    if (bFullRange) {
        // Full-range pieces drop the near term f but keep the view fade end in y; map rendering
        // neutralises both, and only for pieces that are not full range.
        v.x = 1.0f;
    } else if (EngineVars().MapRenderMode) {
        v.x = v.y = 1.0f;
    }
    return v;
}

// The clip plane that keeps distant land off the real terrain: off for full-range work, else as saved.
void SetClip(int bFullRange, uint32_t nSavedClip)
{
    GetD3DInterface()->SetRenderState(GFXRS_CLIPPLANEENABLE, bFullRange ? 0 : nSavedClip);
}

void SetCommonConstants(const c_RENDERER& renderer)
{
    SetMatrix(TP_WORLD_VIEW_PROJ, renderer.GetCameraViewProjMatrix());
    SetTerrainVector(TP_FOG_PARAMS, GetDistantFogFactors());
    SetTerrainVector(TP_FOG_COLOR, *GetLevelFogColor());
    SetTerrainVector(TP_SUN_DIRECTION, *GetSunDirection());
    SetTerrainVector(TP_SUN_AMBIENT, *GetSunAmbient());
    SetTerrainVector(TP_SUN_DIFFUSE, *GetSunDiffuse());
    SetTerrainVector(TP_OBSERVER, renderer.GetCameraPosition());
    const STerrainSettings& settings = TerrainSettings();
    SetTerrainVector(TP_TEX_TILES, {settings.TexTileX * 0.05f, settings.TexTileY * 0.05f, 0.0f, 1.0f});
    SetTexture(s_pass.arrParameters[DP_CLOUDS], GetRenderer()->GetCloudsTexture());
    const c_VECTOR vClouds = DistantCloudsFactors();
    EffectSetVector(s_pass.pEffect, s_pass.arrParameters[DP_CLOUD_FACTORS], &vClouds.x, 4);
}

// Calls fnPass once per effect pass, so anything it counts or collects must start afresh inside
// it. When the effect cannot begin, nothing is drawn and End is not called.
template <class Fn> void RunTechnique(int nTechnique, Fn&& fnPass)
{
    uint32_t nPasses = 0;
    if (EffectBegin(s_pass.pEffect, nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *s_pass.pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        fnPass();
        effect.EndPass();
    }
    effect.End();
}

void DrawLand(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains, const c_RENDERER& renderer, uint32_t nSavedClip)
{
    STerrainRenderState& state = GetTerrainRenderState();
    // Loaded on first use and kept in the shared terrain state; while the pointer is null the load
    // is tried again on the next call.
    if (!state.pDistantLandTexture)
        state.pDistantLandTexture = GetD3DInterface()->LoadTexture("system/dland.dds", 1, 1, 0, 1, 0, 0);
    SetCommonConstants(renderer);
    SetTexture(Parameter(TP_TEX1), state.pDistantLandTexture);
    const bool bReflection = renderer.IsReflectionPass() != 0;
    RunTechnique(s_pass.arrTechniques[DT_LAND], [&] {
        for (c_LEVEL_TERRAIN* pTerrain : arrTerrains) {
            for (c_DISTANT_LAND* pPiece : pTerrain->m_arrDistantLand) {
                // IsReady has to be tested first: until the loader task has finished, m_pTexture
                // still belongs to it. A piece without a texture is left out until it has one.
                if (!pPiece->IsReady() || !pPiece->m_pTexture)
                    continue;
                SetTerrainVector(TP_ALPHA_FADE, GetDistantLandFadeFactors(pPiece->m_bFullRange));
                SetClip(pPiece->m_bFullRange, nSavedClip);
                SetMatrix(TP_TERRAIN_OFFSET, pPiece->m_mWorld);
                SetTexture(Parameter(TP_TEX0), pPiece->m_pTexture);
                // The scale is one over the piece's extent at 40 units per square: 100 squares
                // wide gives 1/4000, so x = 4000 reaches 1 in the texture.
                SetTerrainVector(TP_TSTRETCH, {1.0f / (40.0f * float(pPiece->m_nWidth)),
                                               1.0f / (40.0f * float(pPiece->m_nHeight)), 0.0f, 0.0f});
                Commit();
                if (bReflection) {
                    // Reflections draw the whole grid rather than the index list of the blocks in
                    // view, and with cull mode 3 set explicitly.
                    GetD3DInterface()->SetRenderState(GFXRS_CULLMODE, 3);
                    pPiece->DrawFull();
                } else {
                    pPiece->DrawVisible();
                }
            }
        }
    });
    // Passing 0 puts the saved clip state back, since the last piece may have been full range and
    // switched the plane off.
    SetClip(0, nSavedClip);
}

// The far water ripples with the ocean waves and mirrors what the reflection pass drew.
void BindWaterTextures()
{
    SWaterTextures* pWater = GetWaterSystem();
    // Asks for a wave update only from here, so frames without visible distant water do not
    // request one. Without a water system the wave texture is set to null.
    if (pWater)
        RequestWaterWavesUpdate();
    SetTexture(s_pass.arrParameters[DP_WAVE_BUMP], pWater ? pWater->WaveNormalMap : nullptr);
    SetTexture(s_pass.arrParameters[DP_REFLECTION], c_RENDERER::GetReflectionTexture());
}

void DrawWater(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains, const c_RENDERER& renderer, uint32_t nSavedClip)
{
    SetCommonConstants(renderer);
    SetTerrainVector(TP_GRASS_FUME_COLOR, *GetGrassFumeColor());
    const float t = TerrainShaderSeconds();
    // Wrapping keeps the shader times small: t = 1234.5 gives 0.5 for the first and 234.5 for the
    // second.
    const float fTime = std::fmod(t, 1.0f), fTimeNM = std::fmod(t, 1000.0f);
    EffectSetVector(s_pass.pEffect, Parameter(TP_TIME), &fTime, 1);
    EffectSetVector(s_pass.pEffect, Parameter(TP_TIME_NM), &fTimeNM, 1);
    const float E = EngineSettings().m_fViewFadeEnd, S = EngineSettings().m_fViewFadeStart,
                R = TerrainSettings().DistantWaterRange;
    const float fFar = std::max(1.0f, S - 15.0f);
    // With a view fade end of 500, x is 3000 and y is 1/9000000; z and w are the squared near
    // limit and the squared water range.
    const c_VECTOR vShadow{E + 2500.0f, 1.0f / ((E + 2500.0f) * (E + 2500.0f)), fFar * fFar, R * R};
    EffectSetVector(s_pass.pEffect, s_pass.arrParameters[DP_SHADOW_VECTOR], &vShadow.x, 4);
    c_SKYBOX* pSkyBox = GetLevelManager() ? GetLevelSkyBox() : nullptr;
    c_D3DCUBEMAP* pCube = pSkyBox ? pSkyBox->UseCubeMap() : nullptr;
    // Cleared first so that a level without a skybox or cube texture does not keep the previous
    // cube.
    EffectSetTexture(s_pass.pEffect, s_pass.arrParameters[DP_SKY_CUBE], nullptr);
    if (pCube && pCube->m_pCubeTexture)
        s_pass.pEffect->m_pEffect->SetTexture(s_pass.arrParameters[DP_SKY_CUBE] - 1, pCube->m_pCubeTexture);
    RunTechnique(s_pass.arrTechniques[DT_WATER], [&] {
        bool bFirst = true;
        for (c_LEVEL_TERRAIN* pTerrain : arrTerrains) {
            for (c_DISTANT_LAND* pPiece : pTerrain->m_arrDistantLand) {
                // Unlike the land loop this needs no ready test, because the water draw does not
                // use the piece's own texture.
                if (!pPiece->m_bWaterVisible)
                    continue;
                // The shared water textures are bound once per pass, at the first piece with
                // visible water, and before its Commit.
                if (bFirst)
                    BindWaterTextures();
                bFirst = false;
                SetTerrainVector(TP_ALPHA_FADE, GetDistantWaterFadeFactors(pPiece->m_bFullRange));
                SetClip(pPiece->m_bFullRange, nSavedClip);
                SetMatrix(TP_TERRAIN_OFFSET, pPiece->m_mWorld);
                Commit();
                pPiece->DrawWater(s_pass.arrParameters[DP_WATER_OFFSETS]);
            }
        }
    });
    SetClip(0, nSavedClip);
}

// Draws the collected triangles as one batch, then resets the count and the vertices together so
// they stay in step. The fade vector and clip state follow the batch's range flag, which is why a
// change of that flag also ends a batch.
void FlushBillboards(c_D3DTEXTURE* pTexture, int bFullRange, int& nTriangles, const c_VECTOR& vFadeA,
                     const c_VECTOR& vFadeB, uint32_t nSavedClip)
{
    // Also covers the very first billboard, which differs from the null starting texture while
    // nothing has been collected yet.
    if (nTriangles == 0)
        return;
    SetTexture(Parameter(TP_TEX0), pTexture);
    SetTerrainVector(TP_ALPHA_FADE, bFullRange ? vFadeB : vFadeA);
    SetClip(bFullRange, nSavedClip);
    Commit();
    c_D3DINTERFACE& device = *GetD3DInterface();
    device.SetFVF(0x1C2);
    device.DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(nTriangles), s_pass.arrVertices.data(),
                           sizeof(SDistantBillboardVertex));
    ++s_pass.nBatches;
    nTriangles = 0;
    s_pass.arrVertices.clear();
}

void DrawBillboards(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains, const c_RENDERER& renderer, int bGather,
                    uint32_t nSavedClip)
{
    s_pass.nBatches = 0;
    // Emptied before the terrains are visited, so that entries from an earlier call are not drawn
    // again.
    GetDistantMeshQueue().clear();
    if (!bGather) {
        // The far layer looks hidden this frame: billboards wait for the next gathering, meshes are
        // still drawn, or they would blink.
        for (c_LEVEL_TERRAIN* pTerrain : arrTerrains)
            DrawDistantMeshObjects(*pTerrain);
        DrawDistantMeshQueue();
        return;
    }
    s_pass.arrBillboards.clear();
    for (c_LEVEL_TERRAIN* pTerrain : arrTerrains)
        RenderDistantObjects(*pTerrain, s_pass.arrBillboards);
    // Meshes are drawn before the test below, so they appear even when there are no billboards or
    // the effect lacks their technique.
    DrawDistantMeshQueue();
    if (s_pass.arrBillboards.empty() || !s_pass.arrTechniques[DT_BILL])
        return;
    // Sorting brings equal texture and range flag together, so each run becomes one draw; the
    // stable sort keeps the gathering order within a run.
    std::stable_sort(s_pass.arrBillboards.begin(), s_pass.arrBillboards.end(), CompareDistantBillboards);
    const c_VECTOR vFadeA = GetDistantBillboardFadeFactors(0), vFadeB = GetDistantBillboardFadeFactors(1);
    SetCommonConstants(renderer);
    SetMatrix(TP_INVERSE_CAMERA, renderer.GetInverseViewMatrix());
    SetConstLightVector();
    SetTerrainVector(TP_ALPHA_FADE, vFadeA);
    const float fSway = std::clamp(GetLevelSwayStrength(), 5.0f, 15.0f);
    SetTerrainVector(TP_WIND, {fSway, GetWindTime() * 0.16f, GetWindTime() * 0.12f, 0.0f});
    RunTechnique(s_pass.arrTechniques[DT_BILL], [&] {
        c_D3DTEXTURE* pTexture = nullptr;
        int bFullRange = 0, nTriangles = 0;
        s_pass.arrVertices.clear();
        for (const SDistantBillboard& billboard : s_pass.arrBillboards) {
            // The flush must use the old texture and flag, so it comes before they are updated.
            // For textures A, A, B it draws 4 triangles at the third billboard, and the flush
            // after the loop draws the last 2.
            if (billboard.pTexture != pTexture || billboard.bFullRange != bFullRange)
                FlushBillboards(pTexture, bFullRange, nTriangles, vFadeA, vFadeB, nSavedClip);
            pTexture = billboard.pTexture;
            bFullRange = billboard.bFullRange;
            nTriangles += EmitDistantBillboard(billboard, s_pass.arrVertices);
        }
        FlushBillboards(pTexture, bFullRange, nTriangles, vFadeA, vFadeB, nSavedClip);
    });
    SetClip(0, nSavedClip);
    RunTerrainRestoreTechnique(s_pass.arrTechniques[DT_BILL_RESTORE]);
}

} // namespace

c_VECTOR DistantCloudsFactors()
{
    const c_SKYBOX* pSky = GetLevelManager() ? GetLevelSkyBox() : nullptr;
    return pSky ? pSky->GetCloudsFactors() : c_VECTOR{};
}

c_VECTOR GetDistantLandFadeFactors(int bFullRange)
{
    // Near term: with a fade start of 300 and a margin of 50, f is 250 and x becomes 0.000016.
    return FadeVector(EngineSettings().m_fDistantLandDistance,
                      std::max(1.0f, EngineSettings().m_fViewFadeStart - TerrainSettings().DistantFadeMargin),
                      bFullRange);
}

c_VECTOR GetDistantWaterFadeFactors(int bFullRange)
{
    return FadeVector(EngineSettings().m_fDistantLandDistance,
                      std::max(1.0f, EngineSettings().m_fViewFadeEnd - EngineSettings().m_fViewFadeStart), bFullRange);
}

c_VECTOR GetDistantBillboardFadeFactors(int bFullRange)
{
    return FadeVector(EngineVars().DistantLandDistance2, std::max(1.0f, EngineSettings().m_fViewFadeStart - 75.0f),
                      bFullRange);
}

int EmitDistantBillboard(const SDistantBillboard& billboard, std::vector<SDistantBillboardVertex>& arrOut)
{
    // Sizes are stored in bytes in steps of 2.5 units: a width of 100 becomes 40, and from 637.5
    // units on the value stays at 255.
    const uint32_t a = uint32_t(std::min(255.0f, std::trunc(billboard.fWidth * 0.4f)));
    const uint32_t b = uint32_t(std::min(255.0f, std::trunc(billboard.fHeight * 0.4f)));
    // Corner bytes (bits 16-23, 24-31) of the two triangles the vertex shader expands.
    static const uint32_t s_arrCorners[6][2] = {{0, 0}, {0, 255}, {255, 255}, {0, 0}, {255, 255}, {255, 0}};
    for (const auto& corner : s_arrCorners) {
        const uint32_t nCorner = corner[0] | corner[1] << 8;
        // All six vertices share one position and differ only in the corner bytes. Width 100,
        // height 50 and corner {0, 255} pack to 0xFF001428. The colour's top byte is forced to
        // 255.
        arrOut.push_back({billboard.x, billboard.y, billboard.z, billboard.nColor | 0xFF000000u,
                          nCorner << 16 | b << 8 | a});
    }
    // Triangles, not vertices: the caller adds this to the count passed to DrawPrimitiveUP.
    return 2;
}

bool CompareDistantBillboards(const SDistantBillboard& a, const SDistantBillboard& b)
{
    // Compared as integers because < on unrelated pointers has no guaranteed order. Which texture
    // comes first does not matter, only that equal ones end up adjacent.
    const auto nA = reinterpret_cast<uintptr_t>(a.pTexture), nB = reinterpret_cast<uintptr_t>(b.pTexture);
    if (nA != nB)
        return nA < nB;
    return a.bFullRange < b.bFullRange;
}

// Refers to the shared list itself: it holds the last gathering, in sorted order if that one got
// as far as drawing, and changes with the next one.
const std::vector<SDistantBillboard>& GetDistantBillboards()
{
    return s_pass.arrBillboards;
}

int GetDistantBillboardBatchCount()
{
    return s_pass.nBatches;
}

// Applies the same conditions as RenderDistantLand, then decides by the distant mesh objects
// alone; land pieces and billboards are not consulted. Null terrains are skipped.
bool IsAnyDistantLandVisible(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!EngineVars().DistantLandEnabled || !pRenderer || pRenderer->IsShadowMapPass() || arrTerrains.empty() ||
        !RefreshHandles() || !s_pass.arrTechniques[DT_LAND])
        return false;
    return std::any_of(arrTerrains.begin(), arrTerrains.end(),
                       [](c_LEVEL_TERRAIN* pTerrain) { return pTerrain && AnyDistantMeshObjectVisible(*pTerrain); });
}

void RenderDistantLand(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains, int bLand, int bWater, int bBillboards,
                       int bGather)
{
    c_RENDERER* pRenderer = GetRenderer();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!EngineVars().DistantLandEnabled || !pRenderer || !pInterface || pRenderer->IsShadowMapPass() ||
        arrTerrains.empty())
        return;
    if (!RefreshHandles()) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (!s_pass.arrTechniques[DT_LAND])
        return;
    uint32_t nSavedClip = 0;
    pInterface->Lock();
    // Reduced to 0 or 1 and read under the device lock, before any stage changes the clip plane;
    // SetClip later writes this value back.
    nSavedClip = pInterface->GetStateCache().HasRenderState(GFXRS_CLIPPLANEENABLE, 1) ? 1 : 0;
    pInterface->Unlock();
    pInterface->ApplyAnisotropy();
    if (bLand)
        DrawLand(arrTerrains, *pRenderer, nSavedClip);
    if (bWater)
        DrawWater(arrTerrains, *pRenderer, nSavedClip);
    // Land and water share one restore run after both; the billboard stage runs its own.
    if (bLand || bWater)
        RunTerrainRestoreTechnique(s_pass.arrTechniques[DT_RESTORE]);
    if (bBillboards)
        DrawBillboards(arrTerrains, *pRenderer, bGather, nSavedClip);
    // Pairs with ApplyAnisotropy above, so no return may be added between the two.
    pInterface->ResetAnisotropy();
}
