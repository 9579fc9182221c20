/*
 * Draws big terrain nodes with one shared effect, once for each kind of pass: early depth, main,
 * depth of field, shadow map, and the two stencil shadow passes. All of them use s_state, which
 * the first InitTerrainRender fills and the last ReleaseTerrainRender empties. A pass checks its
 * preconditions with CanRunPass, sets the constants common to all nodes, begins a technique, and
 * then per node sets the offset, commits and draws. The main pass picks its technique from the
 * renderer's shadow state and splits the nodes over the technique's passes by distance. Grass
 * buffers are dropped when the device is lost and made again after its reset.
 */
#include "3dengineex/Level/TerrainRender.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxResources.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* TERRAIN_EFFECT = "terrainrender.efx";

// An optional technique that is missing or fails validation ends up with handle 0, which the
// passes read as "not available".
struct STechniqueName {
    const char* szName;
    int bRequired;
};
// Indexed by ETerrainTechnique, so the entries must stay in the order of that enum.
const STechniqueName TERRAIN_TECHNIQUES[TT_COUNT] = {
    {"RenderMain", 1},  {"RenderMainRestore", 1}, {"RenderEarlyZ", 1}, {"RenderEarlyZRestore", 1},
    {"RenderGrass", 1}, {"RenderGrassRestore", 0}, {"RenderLava", 1},  {"RenderLavaRestore", 0},
    {"RenderMainShadows", 0}, {"RenderDOF", 0}, {"RenderSBase", 0}, {"RenderSShadow", 0}, {"RenderSShadowDng", 0},
    {"RenderMainShadowsStencil", 0}, {"RenderMainShadowsStencilDungeon", 0}, {"DepthTechniqueSHD", 1},
    {"RenderShadows", 0}, {"RenderShadowsRestore", 0}, {"RenderGrass_Stencil", 0}, {"RenderGrass_Stencil_Dungeon", 0},
};

// Indexed by ETerrainParameter and bound to its order. Code also steps through neighbours, from
// TP_TEX0 over four textures and from TP_DLIGHT_POSITION over four light vectors, so those runs
// must stay together.
const char* const TERRAIN_PARAMETERS[TP_COUNT] = {
    "IN_WorldViewProj",   "IN_TerrainOffset",   "IN_TerrainTex0",        "IN_TerrainTex1",
    "IN_TerrainTex2",     "IN_TerrainTex3",     "IN_GlobalFogParams",    "IN_GlobalFogColor",
    "IN_SunDirection",    "IN_SunAmbient",      "IN_SunDiffuse",         "IN_TextureSelectionMask",
    "IN_ObserverPosition", "IN_GrassFumeColor", "IN_GrassFumeFactors",   "IN_TerraOffset",
    "IN_LavaColorA",      "IN_LavaColorB",      "IN_Time",               "IN_TimeNM",
    "IN_LavaFlow",        "IN_BoxBegin",        "IN_AlphaFadeFactors",   "IN_ViewportSize",
    "IN_InversedCameraMatrix", "IN_CameraMatrix", "IN_Wind",             "IN_GrassSizeAndTiles",
    "IN_AlphaTestVal",    "IN_TStretch",        "IN_TreeLighVector",     "IN_TerrainTexMapScale",
    "gTexTilesBIG",       "IN_ShadowTexture",   "IN_ShadowMatrix",       "IN_ShadowLightMatrix",
    "IN_ShadowVector",    "IN_ShadowmapSize",   "IN_LightmapTexture",    "IN_LightMapScallers",
    "IN_DLight_Position", "IN_DLight_Direction", "IN_DLight_Color",      "IN_DLight_Angle",
    "IN_DistantShadersFader", "IN_ShadowTrapezoidalMatrix", "IN_WaterFumeColor", "IN_WaterFumeFactors",
    "IN_ConstLVector",    "IN_FogmapTexture",   "IN_3DNoise",            "IN_LavaMask",
};

STerrainRenderState s_state;

CGfxDevice* Device()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->GetDevice() : nullptr;
}

// Builds the index list shared by quads of four consecutive vertices, two triangles each: quad 3
// starts at vertex 12 and gives 12, 13, 14 and 12, 14, 15. The last of the 16384 quads ends at
// vertex 65535, the highest a 16-bit index can hold, so TERRAIN_QUADS cannot grow with this
// format.
void CreateQuadIndices()
{
    CGfxDevice* pDevice = Device();
    if (!pDevice || s_state.pQuadIndices)
        return;
    // The size is in bytes: six indices of two bytes per quad, 196608 in all.
    const GfxResult nResult = pDevice->CreateIndexBuffer(TERRAIN_QUADS * 6 * 2, 0, GFXFMT_INDEX16, &s_state.pQuadIndices);
    if (nResult != GFX_OK || !s_state.pQuadIndices) {
        if (nResult == GFX_E_OUTOFMEMORY || nResult == GFXERR_OUTOFVIDEOMEMORY)
            REPORT_ERROR("Cannot create index buffer (out of memory) !");
        REPORT_ERROR(nullptr);
        s_state.pQuadIndices = nullptr;
        return;
    }
    void* pData = nullptr;
    if (s_state.pQuadIndices->Lock(0, 0, &pData, 0) != GFX_OK || !pData) {
        REPORT_ERROR("Cannot lock index buffer !");
        return;
    }
    auto* pIndices = static_cast<uint16_t*>(pData);
    for (uint32_t q = 0; q < TERRAIN_QUADS; ++q) {
        const uint16_t v = uint16_t(4 * q);
        const uint16_t arrQuad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
        for (int i = 0; i < 6; ++i)
            pIndices[6 * q + i] = arrQuad[i];
    }
    s_state.pQuadIndices->Unlock();
}

// Makes only what is absent, so it serves first set-up as well as the return from a device reset.
void CreateGrassBuffers()
{
    CGfxDevice* pDevice = Device();
    if (!pDevice)
        return;
    for (CGfxBuffer*& pBuffer : s_state.arrGrassBuffers) {
        if (pBuffer)
            continue;
        // 65536 vertices of 32 bytes make 2 MB per slot.
        const GfxResult nResult = pDevice->CreateVertexBuffer(GRASS_SLOT_VERTICES * 32, GFXUSAGE_DYNAMIC, 0, &pBuffer);
        if (nResult != GFX_OK || !pBuffer) {
            if (nResult == GFX_E_OUTOFMEMORY || nResult == GFXERR_OUTOFVIDEOMEMORY)
                REPORT_ERROR("Cannot create vertex buffer (out of memory) !");
            REPORT_ERROR(nullptr);
            pBuffer = nullptr;
        }
    }
    // The offsets must match the 32-byte vertex the buffers are sized for: 12 bytes of position,
    // two colours of 4, four half floats in 8 and two more in 4.
    const SGfxVertexElement arrElements[] = {
        {0, 0, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_POSITION, 0},
        {0, 12, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
        {0, 16, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 1},
        {0, 20, GFXDECLTYPE_FLOAT16_4, 0, GFXDECLUSAGE_TEXCOORD, 0},
        {0, 28, GFXDECLTYPE_FLOAT16_2, 0, GFXDECLUSAGE_TEXCOORD, 1},
    };
    if (!s_state.pGrassDeclaration && pDevice->CreateVertexDeclaration(arrElements, 5, &s_state.pGrassDeclaration) != GFX_OK)
        REPORT_ERROR(nullptr);
}

// Clears each pointer after its release, since CreateGrassBuffers takes a non-null one as still
// usable.
void ReleaseGrassBuffers()
{
    for (CGfxBuffer*& pBuffer : s_state.arrGrassBuffers) {
        if (pBuffer)
            pBuffer->Release();
        pBuffer = nullptr;
    }
    if (s_state.pGrassDeclaration)
        s_state.pGrassDeclaration->Release();
    s_state.pGrassDeclaration = nullptr;
}

// Looks up every handle once, so the passes index arrays in place of searching by name. It must
// run again after each effect load because the handles belong to that effect.
void LoadTerrainEffect()
{
    s_state.pEffect = LoadEffect(TERRAIN_EFFECT);
    for (int i = 0; i < TT_COUNT; ++i) {
        const STechniqueName& technique = TERRAIN_TECHNIQUES[i];
        const int nTechnique = GetEffectTechnique(s_state.pEffect, technique.szName, technique.bRequired, TERRAIN_EFFECT);
        // Required techniques keep their handle without validation; an optional one has to
        // validate or becomes 0.
        s_state.arrTechniques[i] =
            technique.bRequired || ValidateEffectTechnique(nTechnique, s_state.pEffect, TERRAIN_EFFECT) ? nTechnique : 0;
    }
    // Parameters before TP_SHADOW_TEXTURE are looked up as required, the rest as optional. The
    // place of a new entry in the enum therefore decides how its absence is treated.
    for (int i = 0; i < TP_COUNT; ++i)
        s_state.arrParameters[i] = GetEffectParameter(s_state.pEffect, TERRAIN_PARAMETERS[i], i < TP_SHADOW_TEXTURE);
}

// The node whose world box is tested, as a big node.
const c_LEVEL_TERRAIN_NODE_BIG& Big(const STerrainNode* pNode)
{
    // The cast is unchecked, so the lists given to the passes may hold big nodes only.
    return *static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode);
}

// The node's four texture layers with their selection mask and map scales.
void SetNodeLayers(const c_LEVEL_TERRAIN_NODE_BIG& big)
{
    SEffectHolder* pEffect = s_state.pEffect;
    // Starts out as nulls, so a layer GetTextures does not fill is handed on as no texture rather
    // than as the previous node's.
    c_D3DTEXTURE* arrTextures[4] = {};
    c_VECTOR vMask{}, vScales{};
    big.GetTextures(arrTextures, vMask, vScales);
    for (int k = 0; k < 4; ++k)
        EffectSetTexture(pEffect, s_state.arrParameters[TP_TEX0 + k], arrTextures[k]);
    EffectSetVector(pEffect, s_state.arrParameters[TP_TEXTURE_SELECTION_MASK], &vMask.x, 4);
    EffectSetVector(pEffect, s_state.arrParameters[TP_MAP_SCALE], &vScales.x, 4);
}

// The water under which each of the node's cells lies, so the ground below it takes the water's colour.
void SetNodeWaterFume(const c_LEVEL_TERRAIN_NODE_BIG& big)
{
    c_VECTOR arrColours[16], arrFactors[16];
    big.FillWaterFume(arrColours, arrFactors);
    // 64 floats are the 16 cells' vectors of four, sent as one array.
    EffectSetVector(s_state.pEffect, s_state.arrParameters[TP_WATER_FUME_COLOR], &arrColours[0].x, 64);
    EffectSetVector(s_state.pEffect, s_state.arrParameters[TP_WATER_FUME_FACTORS], &arrFactors[0].x, 64);
}

// Sets the node's own constants and draws it; the main pass also its layers and water.
void DrawNode(const c_LEVEL_TERRAIN_NODE_BIG& big, int bLowDetail, bool bWithTextures)
{
    SEffectHolder* pEffect = s_state.pEffect;
    // Each node brings its own terrain's matrix, so one list may mix nodes of several terrains.
    EffectSetMatrix(pEffect, s_state.arrParameters[TP_TERRAIN_OFFSET], big.m_pTerrain->m_mWorld);
    if (bWithTextures) {
        SetNodeLayers(big);
        SetNodeWaterFume(big);
    }
    // Runs inside the pass, after BeginPass, so it replaces the cull mode the technique may have
    // set.
    if (GetRenderer()->IsReflectionPass())
        GetD3DInterface()->SetRenderState(GFXRS_CULLMODE, 3);
    // Parameters changed between BeginPass and EndPass take effect only with this call; without it
    // the node would be drawn with its predecessor's offset and layers.
    pEffect->m_pEffect->CommitChanges();
    DrawTerrainBigNode(big, 0xFFFF, bLowDetail, 0);
}

// IN_TStretch: the detail band's start, end and third distance, and one over its width.
void SetDetailBand(const STerrainSettings& settings)
{
    // A band from 400 to 600 sends 1/200 = 0.005 as its last value. A band of no width sends 0,
    // which avoids the division by zero.
    const float fBand = settings.DetailBandEnd - settings.DetailBandStart;
    SetTerrainVector(TP_TSTRETCH, {settings.DetailBandStart, settings.DetailBandEnd, settings.DetailBandThird,
                                   fBand != 0.0f ? 1.0f / fBand : 0.0f});
}

// The main technique with its shadow and light parameters: the depth-shadow one while the shadow map is
// drawn; the stencil one reads the dynamic light from the screen mask in place of the light map and the
// sun's shadow from the map when there is one; the shadowed one needs this frame's shadow map.
int ChooseMainTechnique(const c_RENDERER& renderer)
{
    // Leaves before the shadow map is bound as a texture, as it is the target being drawn into.
    if (renderer.IsShadowMapPass())
        return s_state.arrTechniques[TT_DEPTH_SHADOW];
    // Null unless the map was drawn, so the tests of pMap below cover both a missing map and one
    // left from before.
    c_D3DTEXTURE* pMap = renderer.IsShadowMapDrawn() ? renderer.GetShadowMapTexture() : nullptr;
    const int nStencil =
        TerrainStencilTechnique(renderer, s_state.arrTechniques[TT_MAIN_STENCIL], s_state.arrTechniques[TT_MAIN_STENCIL_DUNGEON]);
    if (nStencil) {
        EffectSetTexture(s_state.pEffect, s_state.arrParameters[TP_LIGHTMAP_TEXTURE], renderer.GetScreenMaskTexture());
        if (pMap)
            SetShadowMapParameters(renderer, pMap);
        else
            SetTerrainVector(TP_SHADOWMAP_SIZE, {0.0f, 0.0f, 0.0f, 0.0f});
        return nStencil;
    }
    const int nShadowed = s_state.arrTechniques[TT_MAIN_SHADOWS];
    // Reflections and frames without a shadow map use the plain technique, which has to exist as
    // it is a required one.
    if (!nShadowed || !EngineSettings().m_bDynamicShadows || renderer.IsReflectionPass() || !pMap)
        return s_state.arrTechniques[TT_MAIN];
    SetShadowMapParameters(renderer, pMap);
    return nShadowed;
}

} // namespace

// Reads the map's size, so pMap must not be null; the callers here test it first.
void SetShadowMapParameters(const c_RENDERER& renderer, c_D3DTEXTURE* pMap)
{
    SEffectHolder* pEffect = s_state.pEffect;
    EffectSetTexture(pEffect, s_state.arrParameters[TP_SHADOW_TEXTURE], pMap);
    EffectSetMatrix(pEffect, s_state.arrParameters[TP_SHADOW_MATRIX], renderer.GetShadowMatrix());
    EffectSetMatrix(pEffect, s_state.arrParameters[TP_SHADOW_LIGHT_MATRIX], renderer.GetShadowLightViewProj());
    c_VECTOR vShadow = renderer.GetShadowMapParams();
    vShadow.z = 0.0f;
    SetTerrainVector(TP_SHADOW_VECTOR, vShadow);
    SetTerrainVector(TP_SHADOWMAP_SIZE, {float(pMap->m_nWidth), float(pMap->m_nHeight), 0.0f, 0.0f});
}

void SetLightMapParameters(const c_RENDERER& renderer)
{
    // A light map that was not drawn is replaced by null, which also unbinds the one set for an
    // earlier frame.
    c_D3DTEXTURE* pMap = renderer.IsLightMapDrawn() ? renderer.GetLightMapTexture() : nullptr;
    EffectSetTexture(s_state.pEffect, s_state.arrParameters[TP_LIGHTMAP_TEXTURE], pMap);
    const float* pArea = renderer.GetMapProjectionParams();
    SetTerrainVector(TP_LIGHTMAP_SCALERS, {pArea[0], pArea[1], pArea[2], pArea[3]});
}

int TerrainStencilTechnique(const c_RENDERER& renderer, int nStencil, int nDungeon)
{
    // Without the plain stencil technique the answer is 0 even if a dungeon one exists. With it, a
    // dungeon frame whose effect lacks the dungeon form falls back to the plain one.
    if (!nStencil || !EngineSettings().m_bDynamicShadows || renderer.IsReflectionPass() ||
        !renderer.IsStencilMaskDrawn())
        return 0;
    return renderer.IsDungeon() && nDungeon ? nDungeon : nStencil;
}

void RunTerrainRestoreTechnique(int nTechnique)
{
    RunEffectRestore(s_state.pEffect, nTechnique);
}

namespace {

// Lets the passes use the effect, renderer and device without further tests. An empty list is an
// ordinary case and ends quietly; a missing object with nodes waiting is reported.
bool CanRunPass(const std::vector<STerrainNode*>& arrNodes)
{
    if (arrNodes.empty())
        return false;
    if (!s_state.pEffect || !s_state.pEffect->m_pEffect || !GetRenderer() || !GetD3DInterface()) {
        REPORT_ERROR(nullptr);
        return false;
    }
    return true;
}

// Distance bands of a multi-pass main technique: with 2 passes near and far, with 3 near, middle, far.
bool IsInBand(uint32_t nPasses, uint32_t nPass, float d, float fNear, float fFar)
{
    if (nPasses == 2)
        return nPass == 0 ? d <= fFar : d > fFar;
    if (nPasses == 3)
        return nPass == 0 ? d <= fNear : nPass == 1 ? (d > fNear && d <= fFar) : d > fFar;
    return true;
}

} // namespace

float TerrainShaderSeconds()
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Wrapping in whole milliseconds before the conversion keeps the float small and its steps
    // fine however long the engine runs: 250000 ms leaves 34000, so 34 seconds.
    return float(uint32_t(pInterface ? pInterface->m_nTimeMs : 0) % 108000u) * 0.001f;
}

void SetTerrainVector(int nParameter, const c_VECTOR& v)
{
    EffectSetVector(s_state.pEffect, s_state.arrParameters[nParameter], &v.x, 4);
}

void SetConstLightVector()
{
    // Handle 0 means the effect lacks the parameter, and the sun need not be fetched.
    if (!s_state.arrParameters[TP_CONST_LIGHT_VECTOR])
        return;
    const c_RENDERER* pRenderer = GetRenderer();
    SetTerrainVector(TP_CONST_LIGHT_VECTOR, pRenderer ? pRenderer->GetViewSpaceSunDirection() : c_VECTOR{});
}

bool CanLoadTerrainResources()
{
    const char* szRoot = GetEngineDataRoot();
    return GetD3DInterface() && szRoot && *szRoot;
}

STerrainRenderState& GetTerrainRenderState()
{
    return s_state;
}

void InitTerrainRender()
{
    // The user is counted even when nothing can be loaded yet. Later calls then find a count above
    // 1 and return as well, so loading has to be started another way, such as ReloadTerrainRender.
    if (++s_state.nRefs != 1 || !CanLoadTerrainResources())
        return;
    LoadTerrainEffect();
    CreateQuadIndices();
    CreateGrassBuffers();
}

void ReleaseTerrainRender()
{
    if (--s_state.nRefs > 0)
        return;
    // Keeps surplus releases from driving the count below zero, which would stop the next
    // InitTerrainRender from seeing itself as the first.
    s_state.nRefs = 0;
    if (s_state.pQuadIndices)
        s_state.pQuadIndices->Release();
    s_state.pQuadIndices = nullptr;
    ReleaseGrassBuffers();
    if (s_state.pDistantLandTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(s_state.pDistantLandTexture, 1);
    s_state.pDistantLandTexture = nullptr;
    // Only the pointer is dropped here. The technique and parameter handles stay in their arrays
    // until the next load overwrites them, and CanRunPass stops them from being used meanwhile.
    s_state.pEffect = nullptr;
}

// m_bLost pairs the two device hooks: the effect is told of a loss once, and of the reset only
// after a loss, however often they are called. The quad indices are left in place.
void TerrainRenderOnLostDevice()
{
    if (s_state.pEffect && s_state.pEffect->m_pEffect && !s_state.pEffect->m_bLost) {
        s_state.pEffect->m_bLost = 1;
        s_state.pEffect->m_pEffect->OnLostDevice();
    }
    ReleaseGrassBuffers();
}

void TerrainRenderOnResetDevice()
{
    if (s_state.pEffect && s_state.pEffect->m_pEffect && s_state.pEffect->m_bLost) {
        s_state.pEffect->m_bLost = 0;
        s_state.pEffect->m_pEffect->OnResetDevice();
    }
    // Without users there is nothing to draw grass for, and no later release would free the
    // buffers.
    if (s_state.nRefs > 0)
        CreateGrassBuffers();
}

void ReloadTerrainRender()
{
    if (s_state.nRefs <= 0)
        return;
    // With three users the count goes 3, 1, 0 in the release and 1 in the set-up, then back to 3,
    // so the terrains need not register again.
    const int nSaved = s_state.nRefs;
    s_state.nRefs = 1;
    ReleaseTerrainRender();
    InitTerrainRender();
    s_state.nRefs = nSaved;
}

// Lays down depth with no layers or water set, so only the matrices change between nodes. Outside
// reflections a node has to qualify as an early depth candidate; in a reflection all of them are
// drawn, at low detail.
void RenderTerrainEarlyZ(const std::vector<STerrainNode*>& arrNodes)
{
    if (!CanRunPass(arrNodes))
        return;
    c_RENDERER& renderer = *GetRenderer();
    const c_MATRIX mViewProj = renderer.GetCameraViewProjMatrix();
    EffectSetMatrix(s_state.pEffect, s_state.arrParameters[TP_WORLD_VIEW_PROJ], mViewProj);
    uint32_t nPasses = 0;
    if (EffectBegin(s_state.pEffect, s_state.arrTechniques[TT_EARLY_Z], nPasses) != GFX_OK)
        return;
    const bool bReflection = renderer.IsReflectionPass() != 0;
    const c_VECTOR vCamera = renderer.GetCameraPosition();
    CGfxEffect& effect = *s_state.pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        for (const STerrainNode* pNode : arrNodes) {
            const c_LEVEL_TERRAIN_NODE_BIG& big = Big(pNode);
            if (!bReflection && !big.IsEarlyDepthCandidate(mViewProj, vCamera))
                continue;
            DrawNode(big, bReflection ? 1 : 0, false);
        }
        effect.EndPass();
    }
    effect.End();
    // Has to follow End, as the restore technique is a run of the same effect in its own right.
    RunTerrainRestoreTechnique(s_state.arrTechniques[TT_EARLY_Z_RESTORE]);
}

namespace {

// Runs the technique's passes over the nodes the filter keeps, each drawn at reduced detail after its
// offset; the shared walk of the depth-of-field and stencil passes.
template <typename Keep>
void DrawReducedNodes(int nTechnique, const std::vector<STerrainNode*>& arrNodes, int bAllowFlat, Keep keep)
{
    uint32_t nPasses = 0;
    if (EffectBegin(s_state.pEffect, nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *s_state.pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        for (const STerrainNode* pNode : arrNodes) {
            const c_LEVEL_TERRAIN_NODE_BIG& big = Big(pNode);
            // The filter runs inside the pass and before CommitChanges, so parameters and render
            // states it sets still apply to this node's draw; RenderTerrainSShadow relies on that.
            // It is asked again in each pass and must give the same answer.
            if (!keep(big))
                continue;
            EffectSetMatrix(s_state.pEffect, s_state.arrParameters[TP_TERRAIN_OFFSET], big.m_pTerrain->m_mWorld);
            effect.CommitChanges();
            DrawTerrainBigNode(big, 0xFFFF, 1, bAllowFlat);
        }
        effect.EndPass();
    }
    effect.End();
}

// The camera's view-projection, the texture tiling and the observer.
void SetViewParameters(const c_RENDERER& renderer)
{
    const STerrainSettings& settings = TerrainSettings();
    EffectSetMatrix(s_state.pEffect, s_state.arrParameters[TP_WORLD_VIEW_PROJ], renderer.GetCameraViewProjMatrix());
    SetTerrainVector(TP_TEX_TILES, {settings.TexTileX * 0.05f, settings.TexTileY * 0.05f, 0.0f, 1.0f});
    SetTerrainVector(TP_OBSERVER, renderer.GetCameraPosition());
}

} // namespace

void RenderTerrainDOF(const std::vector<STerrainNode*>& arrNodes)
{
    // Handle 0 marks an effect without this optional technique, and the pass is left out.
    if (!CanRunPass(arrNodes) || !s_state.arrTechniques[TT_DOF])
        return;
    const c_RENDERER& renderer = *GetRenderer();
    SetViewParameters(renderer);
    const c_MATRIX mViewProj = renderer.GetCameraViewProjMatrix();
    DrawReducedNodes(s_state.arrTechniques[TT_DOF], arrNodes, 1, [&mViewProj](const c_LEVEL_TERRAIN_NODE_BIG& big) {
        return ClipTestBox(big.GetWorldBox(), mViewProj) != 0;
    });
}

// Draws each node in view in the one pass whose distance band it falls into, so a technique can
// shade near and far ground differently without drawing any node twice. Constants that hold for
// all nodes are set once before the technique begins; DrawNode adds the rest.
void RenderTerrainMain(const std::vector<STerrainNode*>& arrNodes)
{
    if (!CanRunPass(arrNodes))
        return;
    c_RENDERER& renderer = *GetRenderer();
    c_D3DINTERFACE& device = *GetD3DInterface();
    device.ApplyAnisotropy();
    // One bit per list entry, rounded up to whole words: 70 nodes need 3 words, and node 37 is bit
    // 5 of word 1. Assigning also clears the bits of the previous call.
    s_state.arrDrawnNodes.assign((arrNodes.size() + 31) / 32, 0u);

    const STerrainSettings& settings = TerrainSettings();
    const c_MATRIX mViewProj = renderer.GetCameraViewProjMatrix();
    const c_VECTOR vCamera = renderer.GetCameraPosition();
    EffectSetMatrix(s_state.pEffect, s_state.arrParameters[TP_WORLD_VIEW_PROJ], mViewProj);
    SetTerrainVector(TP_TEX_TILES, {settings.TexTileX * 0.05f, settings.TexTileY * 0.05f, 0.0f, 1.0f});
    SetDetailBand(settings);
    SetTerrainVector(TP_FOG_PARAMS, GetLevelFogFactors());
    SetTerrainVector(TP_FOG_COLOR, *GetLevelFogColor());
    SetTerrainVector(TP_SUN_DIRECTION, *GetSunDirection());
    SetTerrainVector(TP_SUN_AMBIENT, *GetSunAmbient());
    SetTerrainVector(TP_SUN_DIFFUSE, *GetSunDiffuse());
    SetTerrainVector(TP_OBSERVER, vCamera);
    SetTerrainVector(TP_ALPHA_FADE, GetViewRangeFadeFactors());
    SetLightMapParameters(renderer);

    uint32_t nPasses = 0;
    // The technique is chosen before EffectBegin runs, so the shadow and mask parameters it sets
    // are in place for the first pass. Failure skips the drawing but still reaches the clean-up
    // below.
    if (EffectBegin(s_state.pEffect, ChooseMainTechnique(renderer), nPasses) == GFX_OK) {
        const bool bReflection = renderer.IsReflectionPass() != 0;
        // Both limits lie off the detail band itself: a band of 400 to 600 gives fNear = 240 and
        // fFar = 601, so the middle pass takes in the whole band.
        const float fNear = settings.DetailBandStart - 160.0f, fFar = settings.DetailBandEnd + 1.0f;
        CGfxEffect& effect = *s_state.pEffect->m_pEffect;
        for (uint32_t p = 0; p < nPasses; ++p) {
            effect.BeginPass(p);
            for (size_t i = 0; i < arrNodes.size(); ++i) {
                uint32_t& nWord = s_state.arrDrawnNodes[i / 32];
                const uint32_t nBit = 1u << (i % 32);
                // Drawn by an earlier pass. This matters when the pass count has no bands, where
                // every pass would otherwise accept the node again.
                if (nWord & nBit)
                    continue;
                const c_LEVEL_TERRAIN_NODE_BIG& big = Big(arrNodes[i]);
                // Reflected nodes skip the view test and keep 0, as if they lay at the camera.
                float d = 0.0f;
                if (!bReflection) {
                    if (!ClipTestBox(big.GetWorldBox(), mViewProj))
                        continue;
                    // The distance is taken from whole units, cut towards zero: 12.9 becomes 12
                    // and -3.7 becomes -3.
                    const c_VECTOR vWhole{std::trunc(vCamera.x), std::trunc(vCamera.y), std::trunc(vCamera.z), 0.0f};
                    d = std::sqrt(float(big.GetDistanceSq(vWhole)));
                }
                if (!IsInBand(nPasses, p, d, fNear, fFar))
                    continue;
                // Set only for nodes really drawn, so entries outside the view keep a clear bit
                // after the pass.
                nWord |= nBit;
                DrawNode(big, bReflection ? 1 : 0, true);
            }
            effect.EndPass();
        }
        effect.End();
    }
    // Undoes ApplyAnisotropy; there is no return between the two, so they stay paired.
    device.ResetAnisotropy();
    RunTerrainRestoreTechnique(s_state.arrTechniques[TT_MAIN_RESTORE]);
}

void RenderTerrainShadows(const std::vector<STerrainNode*>& arrNodes)
{
    if (!CanRunPass(arrNodes) || !s_state.arrTechniques[TT_SHADOWS])
        return;
    const c_RENDERER& renderer = *GetRenderer();
    SetViewParameters(renderer);
    SEffectHolder* pEffect = s_state.pEffect;
    EffectSetMatrix(pEffect, s_state.arrParameters[TP_SHADOW_LIGHT_MATRIX], renderer.GetShadowLightViewProj());
    EffectSetMatrix(pEffect, s_state.arrParameters[TP_SHADOW_TRAPEZOID], renderer.GetShadowTrapezoidMatrix());
    // The product of the two, for effects that place the caster in one step.
    EffectSetMatrix(pEffect, s_state.arrParameters[TP_SHADOW_MATRIX], renderer.GetShadowMatrix());
    // Nodes are kept by the shadow test rather than the view test, because ground outside the view
    // can still cast a shadow into it.
    DrawReducedNodes(s_state.arrTechniques[TT_SHADOWS], arrNodes, 1,
                     [](const c_LEVEL_TERRAIN_NODE_BIG& big) { return big.IsVisibleForShadows(); });
    RunTerrainRestoreTechnique(s_state.arrTechniques[TT_SHADOWS_RESTORE]);
}

void RenderTerrainSBase(const std::vector<STerrainNode*>& arrNodes)
{
    if (!CanRunPass(arrNodes) || !s_state.arrTechniques[TT_SBASE])
        return;
    const c_RENDERER& renderer = *GetRenderer();
    SetViewParameters(renderer);
    SetLightMapParameters(renderer);
    c_D3DTEXTURE* pMap = renderer.GetShadowMapTexture();
    // All three are needed: the setting, a texture, and a map drawn for this frame. Otherwise the
    // shadow parameters keep older values and fLit = 1 is what tells the technique.
    const bool bShadowed = EngineSettings().m_bDynamicShadows && pMap && renderer.IsShadowMapDrawn();
    if (bShadowed)
        SetShadowMapParameters(renderer, pMap);
    // The lava colour doubles as the switch of the sun shadow in this technique.
    const float fLit = bShadowed ? 0.0f : 1.0f;
    SetTerrainVector(TP_LAVA_COLOR_A, {fLit, fLit, fLit, fLit});
    // The stencil shadows fade out over the last 200 units before the view range or the shadow range.
    const float fFade = std::max(0.0f, std::min(EngineSettings().m_fViewFadeStart, EngineVars().ShadowRange) - 200.0f);
    SetTerrainVector(TP_DISTANT_SHADERS_FADER, {fFade * fFade, 1.0f / (200.0f * 200.0f), 0.0f, 0.0f});
    DrawReducedNodes(s_state.arrTechniques[TT_SBASE], arrNodes, 0, [](const c_LEVEL_TERRAIN_NODE_BIG&) { return true; });
}

void RenderTerrainSShadow(const std::vector<STerrainNode*>& arrNodes, c_ENTITY_LIGHT* pLight)
{
    // The light is tested first, so a call without one ends quietly and reports nothing.
    if (!pLight || !CanRunPass(arrNodes))
        return;
    const c_RENDERER& renderer = *GetRenderer();
    // Stays 0 outside dungeons and when the effect has no dungeon form, so below it also tells
    // which of the two techniques is running.
    const int nDungeon = renderer.IsDungeon() ? s_state.arrTechniques[TT_SSHADOW_DUNGEON] : 0;
    const int nTechnique = nDungeon ? nDungeon : s_state.arrTechniques[TT_SSHADOW];
    if (!nTechnique)
        return;
    SetViewParameters(renderer);
    c_VECTOR arrVectors[4];
    ComputeDynamicLightVectors(*pLight, arrVectors);
    // The four vectors fill position, direction, colour and angle in the order of the enum.
    for (int i = 0; i < 4; ++i)
        SetTerrainVector(TP_DLIGHT_POSITION + i, arrVectors[i]);
    SetDetailBand(TerrainSettings());
    const c_VECTOR& p = pLight->m_vLightPosition;
    const c_VECTOR vWhole{std::trunc(p.x), std::trunc(p.y), std::trunc(p.z), 0.0f};
    const float fRange = pLight->m_fRange;
    c_D3DINTERFACE& device = *GetD3DInterface();
    DrawReducedNodes(nTechnique, arrNodes, 0, [&](const c_LEVEL_TERRAIN_NODE_BIG& big) {
        // Squares are compared to save a root: a range of 30 drops nodes beyond 900, and one at
        // exactly 900 is still lit.
        if (float(big.GetDistanceSq(vWhole)) > fRange * fRange)
            return false;
        // The dungeon technique lights the node's own ground layers.
        if (nDungeon)
            SetNodeLayers(big);
        // A light without volumes has nothing in the stencil to test against.
        if (!pLight->m_bCastShadows)
            device.SetRenderState(GFXRS_STENCILENABLE, 0);
        return true;
    });
}
