// The water render: the frame's lava, distant water and reflective water groups drawn into the main
// scene with "water.efx", and the occlusion queries of the water groups that tell the next frame's
// reflection pass how much of each group showed.
//
// Water is one 4 x 4-quad patch mesh covering a 40 x 40 sub-patch, instanced once per sub-patch (its
// corner, water level and local fog in the instance record) in batches of sub-patches that share a
// water description. Without hardware instancing, and for lava, a sub-patch is drawn on the terrain mesh.
#include "3dengineex/Renderer/WaterRender.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainFrame.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "3dengineex/WaterWaves/WaterWaves.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The patch is 16 quads with 4 vertices and 2 triangles each: 64 and 32. Both must follow the
// arrays built in CreateWaterRenderResources.
constexpr int PATCH_VERTICES = 64;
constexpr int PATCH_TRIANGLES = 32;
// 90000 floats of 4 bytes fill the buffer exactly. A sub-patch adds 18 floats and
// FillWaterQueryBuffers refuses a list that reaches the limit, so up to 4999 sub-patches fit.
constexpr uint32_t QUERY_BUFFER_BYTES = 360000;
constexpr size_t QUERY_FLOAT_LIMIT = 90000;

enum EWaterTechnique { WT_WATER, WT_WATER_INST, WT_LAVA, WT_LOW, WT_LOW_INST, WT_REF_LAVA, WT_COUNT };
const char* const WATER_TECHNIQUES[WT_COUNT] = {"RenderWater", "RenderWaterINST", "RenderLava",
                                          "RenderLowEndWater", "RenderLowEndWaterINST", "RenderRefLava"};

// The order must match WATER_PARAMETERS entry by entry, since handles are looked up by index.
// SetWaves also counts on the wave entries alternating A and B.
enum EWaterParameter {
    WP_WVP, WP_OFFSET_MATRIX, WP_WATER_OFFSET, WP_WATER_BOX, WP_REF_MAP, WP_FFT_BUMP, WP_FFT_DISS, WP_TEXTURE0,
    WP_TEXTURE1, WP_FOG_COLOR, WP_FOG_PARAMS, WP_OBSERVER, WP_NOISE, WP_SUN_DIRECTION, WP_SUN_AMBIENT, WP_SUN_DIFFUSE,
    WP_TIME, WP_TIME_NM, WP_LAVA_COLOR1, WP_LAVA_COLOR2, WP_WATER_FLOW, WP_TEX_BEM, WP_WAVE0A, WP_WAVE0B, WP_WAVE1A,
    WP_WAVE1B, WP_WAVE2A, WP_WAVE2B, WP_ALPHA_FADER, WP_LGH_SCALLER, WP_BRD_SCALLER, WP_BORDER_MAP, WP_WATER_BORDER,
    WP_LAVA_BORDER, WP_LOCAL_FOG_ABC, WP_LOCAL_FOG_TEXTURE, WP_BRD_DISTANCE, WP_NEAR_FADE, WP_CUBE_SKY, WP_COUNT
};
const char* const WATER_PARAMETERS[WP_COUNT] = {
    "IN_WVPMatrix", "IN_OffsetMatrix", "IN_WaterOffset", "IN_WaterBox", "IN_REFMap", "IN_FFTMapBump",
    "IN_FFTMapDiss", "IN_Texture0", "IN_Texture1", "IN_FogColor", "IN_FogParams", "IN_ObserverPosition",
    "IN_3DNoise", "IN_SunDirection", "IN_SunAmbient", "IN_SunDiffuse", "IN_Time", "IN_TimeNM", "IN_LavaColor1",
    "IN_LavaColor2", "IN_WaterFlow", "IN_TexBEM", "IN_Wave0a", "IN_Wave0b", "IN_Wave1a", "IN_Wave1b", "IN_Wave2a",
    "IN_Wave2b", "IN_AlphaFader", "IN_LghScaller", "IN_BrdScaller", "IN_BordermapTexture", "IN_WaterBorder",
    "IN_LavaBorder", "IN_LocalFogABC", "IN_LocalFogTexture", "IN_BrdDistanceFCT", "IN_NearFadeLowQ",
    "IN_CubeSkyTexture"};

// One instance record: the sub-patch's world corner and water level, then its local fog vector.
struct SWaterInstance {
    float arrCorner[4];
    float arrFog[4];
};
// The record is copied to the instance buffer as raw bytes and stepped over with this stride, so
// its layout must agree with the vertex declaration too: the corner at byte 0, the fog at byte 16.
static_assert(sizeof(SWaterInstance) == WATER_INSTANCE_BYTES);

// The state shared by all the helpers below. There is one batch and one clock, so only one water
// list can be in progress at a time.
struct SWaterModule {
    SEffectHolder* pEffect = nullptr;
    bool bEffectLoaded = false;
    int arrTechniques[WT_COUNT] = {};
    int arrParameters[WP_COUNT] = {};
    CGfxBuffer* pPatchVertices = nullptr;
    CGfxBuffer* pPatchIndices = nullptr;
    CGfxBuffer* pInstances = nullptr;
    CGfxVertexDeclaration* pDeclaration = nullptr;
    // The staged batch and the description it shares.
    SWaterInstance arrStaged[WATER_BATCH_LIMIT + 1] = {};
    int nStaged = 0;
    // Borrowed from the sub-patch that opened the batch. Null means that no description has been
    // set, which forces the next staged sub-patch to set one.
    const STerrainWaterSurface* pBatchDescription = nullptr;
    // Per call: wind strength and factor, cloud drift; per section: clock and wind angle.
    float fWind = 0, fWindFactor = 0, fMs = 0, fSeconds = 0, fWindAngle = 0;
    c_VECTOR vDrift{};
    std::vector<float> arrQueries[2];
};

SWaterModule s_water;

void SetVector(int nParameter, const c_VECTOR& v)
{
    EffectSetVector(s_water.pEffect, s_water.arrParameters[nParameter], &v.x, 4);
}

void SetVector(int nParameter, float x, float y, float z, float w)
{
    SetVector(nParameter, c_VECTOR{x, y, z, w});
}

void SetTexture(int nParameter, c_D3DTEXTURE* pTexture)
{
    EffectSetTexture(s_water.pEffect, s_water.arrParameters[nParameter], pTexture);
}

// "IN_NearFadeLowQ": where the reflection fades out, from the end distance and the fade range.
void SetNearFade(float fEnd, float fRange)
{
    // The first value is the squared distance at which the fade starts, held at 0 when the range
    // exceeds the end. An end of 100 and a range of 40 give 60 * 60 = 3600 and 1 / 1600. The range
    // must not be zero.
    const float d = std::max(0.0f, fEnd - fRange);
    SetVector(WP_NEAR_FADE, d * d, 1.0f / (fRange * fRange), 0, 0);
}

void CommitChanges()
{
    s_water.pEffect->m_pEffect->CommitChanges();
}

c_VECTOR ColourVector(uint32_t c, float w)
{
    // The lowest byte becomes x and the top byte is ignored, w being the caller's: 0x00FF8000
    // gives x = 0, y = 128 / 255 and z = 1.
    return {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f, w};
}

// Flow (u, v) of a description, its wave scale, alphas, colours and flags (the key's fields in order).
struct SWaterDescription {
    int nType;
    float fWaveScale, fFlowU, fFlowV, fAlpha1, fAlpha2;
    uint32_t nColour1, nColour2;
    uint32_t nFlags;
};
// The flag of a description that ripples with the rain instead of the waves.
constexpr uint32_t WATER_FLAG_RAIN_RIPPLES = 2;

SWaterDescription Describe(const STerrainWaterSurface& surface)
{
    const STerrainWaterKey& k = surface.m_key;
    return {k.m_nType, k.m_fParam, k.m_vParams[0], k.m_vParams[1], k.m_fParamA, k.m_fParamB,
            uint32_t(k.m_nParamA), uint32_t(k.m_nParamB), k.m_nParamC};
}

bool SameDescription(const STerrainWaterSurface* a, const STerrainWaterSurface* b)
{
    // Surfaces are compared by value, so two separate objects that describe the same water share a
    // batch. A null never matches, not even another null, which is how the first sub-patch of a
    // list opens a new batch.
    if (!a || !b)
        return false;
    const SWaterDescription x = Describe(*a), y = Describe(*b);
    return x.nType == y.nType && x.fWaveScale == y.fWaveScale && x.fFlowU == y.fFlowU && x.fFlowV == y.fFlowV &&
           x.fAlpha1 == y.fAlpha1 && x.fAlpha2 == y.fAlpha2 && x.nColour1 == y.nColour1 && x.nColour2 == y.nColour2 &&
           x.nFlags == y.nFlags;
}

c_VECTOR LocalFogVector(const CTerrainSubPatch& subPatch)
{
    // A fog top of -1 marks a sub-patch without local fog.
    if (subPatch.m_fFogTop == -1.0f)
        return {};
    const float fThickness = subPatch.m_fFogTop - subPatch.m_fFogBottom;
    // z is the inverse thickness and w the bottom: fog from 10 to 30 gives (0, 0, 0.05, 10). A
    // layer with equal top and bottom gets 0 instead of a division by zero.
    return {0.0f, 0.0f, fThickness != 0.0f ? 1.0f / fThickness : 0.0f, subPatch.m_fFogBottom};
}

SWaterInstance InstanceOf(const CTerrainSubPatch& subPatch)
{
    // The patch mesh spans 0 to 40, so column and row are scaled by 40 and moved by the terrain's
    // origin: column 2, row 3 on a terrain at (1000, 2000) starts at (1080, 2120).
    const c_MATRIX& mWorld = subPatch.m_pTerrain->m_mWorld;
    const c_VECTOR vFog = LocalFogVector(subPatch);
    return {{float(subPatch.m_nCol) * 40.0f + mWorld.m[3][0], float(subPatch.m_nRow) * 40.0f + mWorld.m[3][1],
             subPatch.m_fWaterHeight, 0.0f},
            {vFog.x, vFog.y, vFog.z, vFog.w}};
}

void SetFlow(const SWaterDescription& d)
{
    // Uses the clock last read by ReadClock, so that call has to come before any list that flows.
    // A flow of 0.5 after 2 seconds gives an offset of 40.
    SetVector(WP_WATER_FLOW, d.fFlowU * s_water.fSeconds * 40.0f, d.fFlowV * s_water.fSeconds * 40.0f, 0, 0);
}

// The wave vectors from the terrains' three waves: wave 0 follows the cloud drift and the wind, waves 1
// and 2 their own directions with the wind factor.
void SetWaves(float fWaveScale)
{
    const STerrainWaveRecord (&arrWaves)[3] = GetTerrainWaveRecords();
    const float k = s_water.fWind, ms = s_water.fMs;
    const c_VECTOR& D = s_water.vDrift;
    for (int i = 0; i < 3; ++i) {
        const c_VECTOR& R = arrWaves[i].vWave;
        // A wave of length 0 gets a zero direction instead of a division by zero.
        const float fInverse = arrWaves[i].fLength > 0.0f ? 1.0f / arrWaves[i].fLength : 0.0f;
        // The factor 2 * w / (2 * PI) comes to 1 when w is PI. Wave 0 scales it by a tenth of the
        // wind strength, so it is 0 in still air and reaches that same 1 at a strength of 10.
        const float m = (i == 0 ? 0.1f * k : 1.0f) * 2.0f * R.w / (2.0f * PI);
        const float dx = i == 0 ? D.x : R.x, dy = i == 0 ? D.y : R.y;
        // The step of 2 walks the alternating A and B entries of the enum: i = 2 sets WP_WAVE2A
        // and WP_WAVE2B.
        SetVector(WP_WAVE0A + 2 * i, dx * fInverse, dy * fInverse, 0, fWaveScale * R.z * ms);
        SetVector(WP_WAVE0B + 2 * i, dx * fInverse * m, dy * fInverse * m, 0,
                  2.0f * R.w * (i == 0 ? k : s_water.fWindFactor));
    }
}

// The wave texture pair a surface ripples with: the rain ripples' or the wave simulation's. The
// simulation whose pair is drawn is asked for its next step, so neither runs while nothing shows it.
void SetWaveTextures(bool bRainRipples)
{
    // Without a water system the two textures keep whatever was set before.
    SWaterTextures* pWater = GetWaterSystem();
    if (!pWater)
        return;
    if (bRainRipples)
        RequestRainRipplesUpdate();
    else
        RequestWaterWavesUpdate();
    SetTexture(WP_FFT_BUMP, bRainRipples ? pWater->RippleNormalMap : pWater->WaveNormalMap);
    SetTexture(WP_FFT_DISS, bRainRipples ? pWater->RippleBumpMap : pWater->WaveBumpMap);
}

void SetDescriptionBlock(const STerrainWaterSurface& surface)
{
    const SWaterDescription d = Describe(surface);
    // Replaces the wave pair that SetWaterSharedBlock starts with, so each description picks its
    // own between waves and rain ripples.
    SetWaveTextures((d.nFlags & WATER_FLAG_RAIN_RIPPLES) != 0);
    SetVector(WP_LAVA_COLOR1, ColourVector(d.nColour1, d.fAlpha1));
    SetVector(WP_LAVA_COLOR2, ColourVector(d.nColour2, d.fAlpha2));
    SetFlow(d);
    const float a = s_water.fWindAngle;
    // A 2 x 2 rotation by the wind angle, scaled by 2.5 and stored row by row; at angle 0 it is
    // 2.5 on the diagonal and 0 elsewhere.
    SetVector(WP_TEX_BEM, 2.5f * std::cos(a), -2.5f * std::sin(a), 2.5f * std::sin(a), 2.5f * std::cos(a));
    SetWaves(d.fWaveScale);
}

void SetSubPatchBlock(const CTerrainSubPatch& subPatch)
{
    // Passes as effect parameters what the instanced path keeps in its records: placement, water
    // level and local fog. It therefore has to be set and committed for every sub-patch.
    EffectSetMatrix(s_water.pEffect, s_water.arrParameters[WP_OFFSET_MATRIX], subPatch.m_pTerrain->m_mWorld);
    SetVector(WP_WATER_OFFSET, 0, 0, subPatch.m_fWaterHeight, 0);
    SetVector(WP_LOCAL_FOG_ABC, LocalFogVector(subPatch));
}

void DrawOnTerrainMesh(const CTerrainSubPatch& subPatch)
{
    // The mask has one bit per sub-patch of the big node, so slot 5 gives 32 and draws that
    // sub-patch alone.
    DrawTerrainBigNode(*subPatch.m_pBig, 1u << subPatch.GetSlot(), 0, 0);
}

void AppendQueryTriangles(const SBoundingBox& box, float fLevel, std::vector<float>& arrQuery)
{
    // The query rectangle lies one unit above the water level instead of in the surface itself.
    // Its two triangles take 6 vertices, 18 floats.
    const float z = fLevel + 1.0f;
    const float arrTriangles[18] = {box.vMin.x, box.vMin.y, z, box.vMin.x, box.vMax.y, z, box.vMax.x, box.vMin.y, z,
                                    box.vMin.x, box.vMax.y, z, box.vMax.x, box.vMax.y, z, box.vMax.x, box.vMin.y, z};
    arrQuery.insert(arrQuery.end(), std::begin(arrTriangles), std::end(arrTriangles));
}

void ReadClock()
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Time wraps every 108 seconds, and the remainder is taken on integers before the conversion,
    // so the float stays precise however long the game runs: 250000 ms becomes 34000 ms, 34
    // seconds. Without an interface the clock reads 0.
    const int nMs = pInterface ? int(uint32_t(pInterface->m_nTimeMs) % 108000u) : 0;
    s_water.fMs = float(nMs);
    s_water.fSeconds = s_water.fMs * 0.001f;
}

void ReadWindAngle()
{
    s_water.fWindAngle = GetLevelManager() ? GetLevelWindDirection() : 0.0f;
}

void DrawStagedBatch()
{
    if (s_water.nStaged == 0)
        return;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    const int nCount = s_water.nStaged;
    // Emptied before the lock, so a batch that fails is dropped and its records cannot slip into
    // the next one.
    s_water.nStaged = 0;
    owner.InvalidateStateCache(0);
    void* pData = nullptr;
    // The buffer is refilled for every batch. Discarding lets the driver hand out fresh memory
    // while earlier batches may still be drawing from the old; the former contents are lost, which
    // is fine as only the records copied below are drawn.
    if (!s_water.pInstances || s_water.pInstances->Lock(0, 0, &pData, GFXLOCK_DISCARD) != GFX_OK || !pData) {
        // A batch that cannot be written is skipped rather than drawn with stale records.
        if (s_water.pInstances)
            s_water.pInstances->Unlock();
        REPORT_ERROR(nullptr);
        return;
    }
    std::memcpy(pData, s_water.arrStaged, sizeof(SWaterInstance) * size_t(nCount));
    s_water.pInstances->Unlock();
    owner.SetStreamSource(0, s_water.pPatchVertices, 0, 12);
    // Stream 0 repeats the indexed patch nCount times while stream 1 advances one record per
    // instance. These frequencies stay on the device until FinishInstancedList puts them back.
    owner.SetStreamSourceFreq(0, GFX_STREAMSOURCE_INDEXEDDATA | uint32_t(nCount));
    owner.SetStreamSource(1, s_water.pInstances, 0, WATER_INSTANCE_BYTES);
    owner.SetStreamSourceFreq(1, GFX_STREAMSOURCE_INSTANCEDATA | 1u);
    owner.SetVertexDeclaration(s_water.pDeclaration);
    owner.SetIndices(s_water.pPatchIndices);
    owner.DrawIndexedPrimitive(0, PATCH_VERTICES, PATCH_TRIANGLES);
}

void StageInstanced(const CTerrainSubPatch& subPatch)
{
    const STerrainWaterSurface* pDescription = subPatch.m_pWaterSurface;
    // The batch ends when the water changes or the records are full. The staged records must be
    // drawn before the new description is set, because they are drawn with the parameters current
    // at that moment. The surface must not be null; DrawWaterList has filtered those out.
    if (!SameDescription(pDescription, s_water.pBatchDescription) || s_water.nStaged >= WATER_BATCH_LIMIT) {
        DrawStagedBatch();
        SetDescriptionBlock(*pDescription);
        CommitChanges();
        s_water.pBatchDescription = pDescription;
    }
    s_water.arrStaged[s_water.nStaged++] = InstanceOf(subPatch);
}

void FinishInstancedList()
{
    // Draws the last, partly filled batch, so it has to run while the effect pass is still open.
    DrawStagedBatch();
    c_D3DINTERFACE& owner = *GetD3DInterface();
    // Back to plain streams; otherwise the next draw that uses them would still be treated as
    // instanced.
    owner.SetStreamSourceFreq(0, 1);
    owner.SetStreamSourceFreq(1, 1);
    s_water.pBatchDescription = nullptr;
}

// Loads "water.efx" the first time water is drawn since the device objects were made: frames without
// water never look for it.
bool IsWaterModuleReady()
{
    if (!s_water.bEffectLoaded) {
        // Raised before the load, so a missing effect is tried once and not in every frame.
        // ReloadWaterEffect and ReleaseWaterRenderResources lower it again.
        s_water.bEffectLoaded = true;
        s_water.pEffect = LoadEffect("water.efx");
        for (int i = 0; i < WT_COUNT; ++i)
            s_water.arrTechniques[i] = GetEffectTechnique(s_water.pEffect, WATER_TECHNIQUES[i], 1, "water.efx");
        for (int i = 0; i < WP_COUNT; ++i)
            s_water.arrParameters[i] = GetEffectParameter(s_water.pEffect, WATER_PARAMETERS[i], 1);
    }
    return s_water.pEffect && s_water.pEffect->m_pEffect && GetD3DInterface();
}

// Begins a technique; false (nothing begun) when the effect lacks it.
bool BeginTechnique(int nTechnique, uint32_t& nPasses)
{
    // After true the caller owes the matching End: RenderWaterSurfaces calls it for lava and
    // distant water, and DrawWaterGroups does so for the groups.
    const int nHandle = s_water.arrTechniques[nTechnique];
    return nHandle && EffectBegin(s_water.pEffect, nHandle, nPasses) == GFX_OK;
}

} // namespace

// ---- resources ----

void c_RENDERER::CreateWaterRenderResources()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr;
    if (!pDevice)
        return;
    // Each quad has its own four vertices. Quad 5 (i = 1, j = 1) starts at (10, 10), uses vertices
    // 20 to 23 and the indices 20, 21, 22, 20, 22, 23.
    float arrQuads[16][4][3];
    uint16_t arrIndices[16][6];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int q = 4 * i + j;
            const float x = 10.0f * float(j), y = 10.0f * float(i);
            const float arrCorners[4][3] = {{x, y, 0}, {x + 10, y, 0}, {x + 10, y + 10, 0}, {x, y + 10, 0}};
            std::memcpy(arrQuads[q], arrCorners, sizeof(arrCorners));
            const uint16_t v = uint16_t(4 * q);
            const uint16_t arrQuad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
            std::memcpy(arrIndices[q], arrQuad, sizeof(arrQuad));
        }
    }
    // A failed lock is reported and leaves the buffer in place but unfilled.
    const auto fill = [](CGfxBuffer* pBuffer, const void* pSource, size_t nBytes) {
        void* pData = nullptr;
        if (pBuffer->Lock(0, 0, &pData, 0) != GFX_OK || !pData) {
            REPORT_ERROR(nullptr);
            return;
        }
        std::memcpy(pData, pSource, nBytes);
        pBuffer->Unlock();
    };
    if (pDevice->CreateVertexBuffer(sizeof(arrQuads), 0, 0, &s_water.pPatchVertices) == GFX_OK)
        fill(s_water.pPatchVertices, arrQuads, sizeof(arrQuads));
    else
        REPORT_ERROR(nullptr);
    if (pDevice->CreateIndexBuffer(sizeof(arrIndices), 0, GFXFMT_INDEX16, &s_water.pPatchIndices) == GFX_OK)
        fill(s_water.pPatchIndices, arrIndices, sizeof(arrIndices));
    else
        REPORT_ERROR(nullptr);
    // Room for 256 records, so WATER_BATCH_LIMIT must not grow past that without enlarging this
    // buffer: DrawStagedBatch copies up to that many.
    if (pDevice->CreateVertexBuffer(256 * WATER_INSTANCE_BYTES, GFXUSAGE_DYNAMIC, 0, &s_water.pInstances) != GFX_OK)
        REPORT_ERROR(nullptr);
    // Stream 0 is the patch corner, 12 bytes per vertex. Stream 1 is SWaterInstance, with the
    // corner and level in the first texture coordinate and the fog in the second.
    const SGfxVertexElement arrElements[] = {
        {0, 0, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_POSITION, 0},
        {1, 0, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 0},
        {1, 16, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 1},
    };
    if (pDevice->CreateVertexDeclaration(arrElements, 3, &s_water.pDeclaration) != GFX_OK)
        REPORT_ERROR(nullptr);
    // One query and one dynamic vertex buffer per water group. The vertex count starts at 0, so
    // IssueWaterQueries does nothing until a buffer has been filled.
    for (SWaterOcclusion& occlusion : m_arrWaterOcclusion) {
        occlusion.pQuery = new c_D3DQUERY();
        occlusion.pQuery->Create();
        occlusion.nVertices = 0;
        if (pDevice->CreateVertexBuffer(QUERY_BUFFER_BYTES, GFXUSAGE_DYNAMIC, GFXFVF_XYZ, &occlusion.pVertices) != GFX_OK)
            REPORT_ERROR(nullptr);
    }
}

void c_RENDERER::ReloadWaterEffect()
{
    // An effect that was never needed is left alone and loads on first use. Otherwise lowering the
    // flag makes IsWaterModuleReady load it and look up every handle again.
    if (!s_water.bEffectLoaded)
        return;
    s_water.bEffectLoaded = false;
    IsWaterModuleReady();
}

void c_RENDERER::ReleaseWaterRenderResources()
{
    // Nulling each pointer after the release lets this function run twice, or after a creation
    // that only partly succeeded.
    const auto release = [](auto*& pResource) {
        if (pResource)
            pResource->Release();
        pResource = nullptr;
    };
    release(s_water.pPatchVertices);
    release(s_water.pPatchIndices);
    release(s_water.pInstances);
    release(s_water.pDeclaration);
    // The effect is only forgotten here, not released; the next water drawn loads it again.
    s_water.pEffect = nullptr;
    s_water.bEffectLoaded = false;
    for (SWaterOcclusion& occlusion : m_arrWaterOcclusion) {
        delete occlusion.pQuery;
        occlusion.pQuery = nullptr;
        release(occlusion.pVertices);
        occlusion.nVertices = 0;
    }
}

// ---- the water render ----

void c_RENDERER::SetWaterSharedBlock(bool bFull)
{
    SEffectHolder* pEffect = s_water.pEffect;
    // Without a level the fog and view fade get default vectors, and the sun parameters further
    // down are not set at all.
    const bool bLevel = GetLevelManager() != nullptr;
    EffectSetMatrix(pEffect, s_water.arrParameters[WP_WVP], GetCameraViewProjMatrix());
    SetVector(WP_FOG_COLOR, bLevel ? *GetLevelFogColor() : c_VECTOR{});
    SetVector(WP_FOG_PARAMS, bLevel ? GetLevelFogFactors() : c_VECTOR{});
    SetVector(WP_OBSERVER, GetCameraPosition());
    SetVector(WP_ALPHA_FADER, bLevel ? GetViewRangeFadeFactors() : c_VECTOR{});
    SetVector(WP_LGH_SCALLER, m_arrMapArea);
    SetVector(WP_BRD_SCALLER, m_arrBorderMapArea);
    SetTexture(WP_BORDER_MAP, m_pBorderMap);
    SetTexture(WP_WATER_BORDER, GetWaterBorderTexture());
    SetTexture(WP_LAVA_BORDER, GetLavaBorderTexture());
    SetTexture(WP_LOCAL_FOG_TEXTURE, m_pFogMap);
    SetWaveTextures(false);
    // The pair describes a fade over the last 60 units before the distance: for 300 it is 240 and
    // 1 / 60, so (d - 240) / 60 runs from 0 to 1. Distances below 60 start the fade at 0.
    SetVector(WP_BRD_DISTANCE, std::max(0.0f, EngineSettings().m_arrScaledDistances[1] - 60.0f), 1.0f / 60.0f, 0, 0);
    // The type 2 groups stop here; they are drawn without the noise, the sun and the clock.
    if (!bFull)
        return;
    EffectSetResource(pEffect, s_water.arrParameters[WP_NOISE], m_pNoiseVolume);
    if (bLevel) {
        SetVector(WP_SUN_DIRECTION, *GetSunDirection());
        SetVector(WP_SUN_AMBIENT, *GetSunAmbient());
        SetVector(WP_SUN_DIFFUSE, *GetSunDiffuse());
    }
    SetVector(WP_TIME, std::fmod(s_water.fSeconds, 1.0f), 0, 0, 0);
    SetVector(WP_TIME_NM, std::fmod(s_water.fSeconds, 1000.0f), 0, 0, 0);
}

void c_RENDERER::DrawWaterList(const std::vector<CTerrainSubPatch*>& arrList, int nType, bool bInstanced,
                               std::vector<float>* pQuery)
{
    const c_MATRIX mViewProjection = GetViewProjectionMatrix();
    // Start with an empty batch and no description, so that the first sub-patch sets its
    // parameters whatever the previous list left behind.
    s_water.nStaged = 0;
    s_water.pBatchDescription = nullptr;
    for (CTerrainSubPatch* pSubPatch : arrList) {
        // A group's list can hold both water types, so each call picks out its own and leaves the
        // rest to the other technique.
        if (!pSubPatch->m_pWaterSurface || pSubPatch->m_pWaterSurface->m_key.m_nType != nType)
            continue;
        const SBoundingBox box = GetWaterSurfaceBox(*pSubPatch);
        // Sub-patches outside the view are dropped before the query triangles are added, so the
        // queries cover just what was drawn.
        if (!ClipTestBox(box, mViewProjection))
            continue;
        if (pQuery)
            AppendQueryTriangles(box, pSubPatch->m_fWaterHeight, *pQuery);
        // Staged sub-patches are committed per batch in StageInstanced, so the parameter calls
        // below are for single draws only.
        if (bInstanced) {
            StageInstanced(*pSubPatch);
            continue;
        }
        SetSubPatchBlock(*pSubPatch);
        // Lava, type 1, takes its colours with w = 1 in place of the description's alphas, plus
        // two textures of its own. Type 0 sets the whole description, and type 2 needs only the
        // sub-patch block above.
        if (nType == 1) {
            const SWaterDescription d = Describe(*pSubPatch->m_pWaterSurface);
            SetVector(WP_LAVA_COLOR1, ColourVector(d.nColour1, 1.0f));
            SetVector(WP_LAVA_COLOR2, ColourVector(d.nColour2, 1.0f));
            SetTexture(WP_TEXTURE0, pSubPatch->m_pWaterSurface->m_pTexture1);
            SetTexture(WP_TEXTURE1, pSubPatch->m_pWaterSurface->m_pTexture2);
            SetFlow(d);
        } else if (nType == 0) {
            SetDescriptionBlock(*pSubPatch->m_pWaterSurface);
        }
        CommitChanges();
        DrawOnTerrainMesh(*pSubPatch);
    }
    if (bInstanced)
        FinishInstancedList();
}

void c_RENDERER::RenderWaterSurfaces()
{
    const bool bAnyWater = !m_arrLava.empty() || !m_arrDistantWater.empty() ||
                           !m_arrWaterGroups[0].arrSurfaces.empty() || !m_arrWaterGroups[1].arrSurfaces.empty();
    // The lists are tested first, so frames without water do not load the effect. The vertex
    // counts are zeroed on this way out, or IssueWaterQueries would draw an earlier frame's
    // triangles.
    if (!bAnyWater || !IsWaterModuleReady()) {
        for (SWaterOcclusion& occlusion : m_arrWaterOcclusion)
            occlusion.nVertices = 0;
        return;
    }
    c_D3DINTERFACE& owner = *GetD3DInterface();
    CGfxEffect& effect = *s_water.pEffect->m_pEffect;
    s_water.fWind = GetLevelManager() ? GetLevelManager()->m_fWindStrength : 0.0f;
    // Runs from 0.6 in still air to 1 at a wind strength of 40, as 0.4 * 0.025 * 40 = 0.4.
    s_water.fWindFactor = 0.6f + 0.4f * 0.025f * s_water.fWind;
    c_SKYBOX* pSkyBox = GetLevelManager() ? GetLevelSkyBox() : nullptr;
    s_water.vDrift = pSkyBox ? pSkyBox->m_vDrift : c_VECTOR{};
    owner.ApplyAnisotropy();
    const bool bInstancing = EngineSettings().m_bInstancing != 0;
    uint32_t nPasses = 0;

    if (!m_arrLava.empty()) {
        ReadClock();
        if (BeginTechnique(WT_LAVA, nPasses)) {
            SetWaterSharedBlock(true);
            for (uint32_t p = 0; p < nPasses; ++p) {
                effect.BeginPass(p);
                // Lava is never instanced, whatever the setting, and adds nothing to the occlusion
                // queries.
                DrawWaterList(m_arrLava, 1, false, nullptr);
                effect.EndPass();
            }
            effect.End();
        }
    }
    if (!m_arrDistantWater.empty()) {
        // Clock and wind angle are read before the technique begins because SetDescriptionBlock
        // uses both for every batch.
        ReadClock();
        ReadWindAngle();
        if (pSkyBox)
            pSkyBox->UseCubeMap();
        if (BeginTechnique(bInstancing ? WT_LOW_INST : WT_LOW, nPasses)) {
            SetWaterSharedBlock(true);
            // Distant water belongs to no group, so it borrows the first reflection map.
            SetTexture(WP_REF_MAP, m_arrReflectionMaps[0]);
            SetNearFade(EngineSettings().m_fViewFadeEnd, EngineVars().WaterReflectionDistance2);
            for (uint32_t p = 0; p < nPasses; ++p) {
                effect.BeginPass(p);
                DrawWaterList(m_arrDistantWater, 0, bInstancing, nullptr);
                effect.EndPass();
            }
            effect.End();
        }
    }

    // Cleared once before both group techniques, since type 2 and type 0 append to the same two
    // lists. Clearing keeps the capacity for the next frame.
    for (std::vector<float>& arrQuery : s_water.arrQueries)
        arrQuery.clear();
    // The technique is begun only when a group has such water, and DrawWaterGroups then closes it.
    if ((m_arrWaterGroups[0].bHasType2 || m_arrWaterGroups[1].bHasType2) && BeginTechnique(WT_REF_LAVA, nPasses)) {
        SetWaterSharedBlock(false);
        DrawWaterGroups(2, false, nPasses);
    }
    if (m_arrWaterGroups[0].bHasType0 || m_arrWaterGroups[1].bHasType0) {
        ReadClock();
        ReadWindAngle();
        if (BeginTechnique(bInstancing ? WT_WATER_INST : WT_WATER, nPasses)) {
            SetWaterSharedBlock(true);
            // The sky's cube map, marked used so that it stays current; an effect that declares no cube
            // texture there reflects the sky through its reflection map alone.
            const c_D3DCUBEMAP* pSkyCube = pSkyBox ? pSkyBox->UseCubeMap() : nullptr;
            EffectSetResource(s_water.pEffect, s_water.arrParameters[WP_CUBE_SKY],
                              pSkyCube ? pSkyCube->m_pCubeTexture : nullptr);
            SetNearFade(EngineSettings().m_arrScaledDistances[2], EngineVars().WaterReflectionDistance1);
            DrawWaterGroups(0, bInstancing, nPasses);
        }
    }
    // Runs even if neither technique was begun: empty lists set the vertex counts to 0, which
    // stops old triangles from being queried.
    FillWaterQueryBuffers();
    owner.SetRenderState(GFXRS_FOGENABLE, 0);
    owner.ResetAnisotropy();
}

void c_RENDERER::DrawWaterGroups(int nType, bool bInstanced, uint32_t nPasses)
{
    // Expects the technique to be begun already and ends it after the last pass, so the caller
    // must not call End again.
    CGfxEffect& effect = *s_water.pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        for (const SWaterGroup& group : m_arrWaterGroups) {
            if (!(nType == 2 ? group.bHasType2 : group.bHasType0))
                continue;
            SetTexture(WP_REF_MAP, m_arrReflectionMaps[group.nIndex]);
            const SBoundingBox& b = group.box;
            // Origin and inverse size of the group's box, with y negated to run the other way: a
            // box from (0, 0) to (200, 100) gives (0, 0, 0.005, -0.01). The box needs a width and
            // a height other than zero.
            SetVector(WP_WATER_BOX, b.vMin.x, b.vMin.y, 1.0f / (b.vMax.x - b.vMin.x), -1.0f / (b.vMax.y - b.vMin.y));
            // The index picks one of two query lists, so a group's nIndex must be 0 or 1; the same
            // index selects its reflection map above.
            DrawWaterList(group.arrSurfaces, nType, bInstanced, &s_water.arrQueries[group.nIndex]);
        }
        effect.EndPass();
    }
    effect.End();
}

void c_RENDERER::FillWaterQueryBuffers()
{
    for (int i = 0; i < 2; ++i) {
        SWaterOcclusion& occlusion = m_arrWaterOcclusion[i];
        const std::vector<float>& arrQuery = s_water.arrQueries[i];
        // Zeroed first, so every early exit below leaves the group without a query this frame. The
        // count is set only after the copy has succeeded.
        occlusion.nVertices = 0;
        if (arrQuery.empty())
            continue;
        if (arrQuery.size() >= QUERY_FLOAT_LIMIT) {
            REPORT_ERROR("Too many verts for query !");
            continue;
        }
        if (!occlusion.pVertices)
            continue;
        GetD3DInterface()->InvalidateStateCache(0);
        void* pData = nullptr;
        if (occlusion.pVertices->Lock(0, 0, &pData, GFXLOCK_DISCARD) != GFX_OK || !pData) {
            occlusion.pVertices->Unlock();
            REPORT_ERROR("Cannot lock query buffer !");
            continue;
        }
        std::memcpy(pData, arrQuery.data(), arrQuery.size() * sizeof(float));
        occlusion.pVertices->Unlock();
        // Three floats make a vertex: one sub-patch with 18 floats yields 6 vertices, drawn later
        // as 2 triangles.
        occlusion.nVertices = uint32_t(arrQuery.size() / 3);
    }
}

void c_RENDERER::IssueWaterQueries()
{
    // The counts come from FillWaterQueryBuffers, so RenderWaterSurfaces has to run earlier in the
    // frame.
    if (!m_arrWaterOcclusion[0].nVertices && !m_arrWaterOcclusion[1].nVertices)
        return;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    ApplyDefaultRenderStates();
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ZENABLE, 1);
    // The rectangles are tested against the scene's depth but do not write it, so neither group
    // can hide the other and later drawing is unaffected.
    owner.SetRenderState(GFXRS_ZWRITEENABLE, 0);
    owner.SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    // Additive blending with the constant 0.01 of the pixel shader below brightens the picture by
    // barely a step or two where a rectangle shows; the query result matters, not the colour.
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    owner.BeginShaderText();
    for (const char* szLine : {"ps_1_1", "def c0, 0.01f, 0.01f, 0.01f, 0.01f", "mov r0, c0"})
        owner.AddShaderLine(szLine);
    owner.SetPixelShader(owner.EndPixelShaderText());
    owner.BeginShaderText();
    // c10.x is 1 and supplies both the position's w and the fog value. It stays clear of c0 to c3,
    // which hold the matrix.
    for (const char* szLine : {"vs.1.1", "def c10, 1.0, 0.0, 0.0, 0.0", "dcl_position v0", "mov r0.xyz, v0.xyz",
                               "mov r0.w, c10.x", "m4x4 oPos, r0, c0", "mov oFog, c10.x"})
        owner.AddShaderLine(szLine);
    owner.SetVertexShader(owner.EndVertexShaderText());
    // m4x4 takes the dot product of the position with each constant register, so the row-vector
    // matrix has to be transposed before upload.
    const c_MATRIX mTransposed = TransposeMatrix(GetCameraViewProjMatrix());
    owner.SetVertexShaderConstants(&mTransposed.m[0][0], 0, 4);
    for (SWaterOcclusion& occlusion : m_arrWaterOcclusion) {
        if (!occlusion.nVertices)
            continue;
        // The two Issue calls bracket the draw, false opening the query and true closing it, so
        // that only this group's rectangles are counted.
        if (occlusion.pQuery)
            occlusion.pQuery->Issue(false);
        owner.SetFVF(GFXFVF_XYZ);
        owner.SetStreamSource(0, occlusion.pVertices, 0, 12);
        // The buffer is drawn as a plain stream without indices, so the frequency is set to 1 and
        // the index buffer unbound.
        owner.SetStreamSourceFreq(0, 1);
        owner.SetIndices(nullptr);
        owner.DrawPrimitive(GFXPT_TRIANGLELIST, 0, occlusion.nVertices / 3);
        if (occlusion.pQuery)
            occlusion.pQuery->Issue(true);
    }
    // The blend factors return to ordinary alpha blending and the two generated shaders are
    // unbound. The other states set above, such as culling off and depth writes off, stay as they
    // are for whoever draws next.
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    owner.SetVertexShader(nullptr);
    owner.SetPixelShader(nullptr);
}
