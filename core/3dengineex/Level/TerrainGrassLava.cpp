// The grass and lava pass: grass blades of the visible cells packed by texture into eight slots, each
// slot drawn in one call, then the lava cells drawn one by one over their terrain.
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainGrass.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "platform/gfx/GfxResources.h"

#include <algorithm>
#include <cmath>

namespace {

// One texture's share of the grass. Slot i always goes with buffer i of the render state, and
// pWrite points into that buffer's locked memory, so it must not be used after the unlock.
struct SGrassSlot {
    c_D3DTEXTURE* pTexture = nullptr;
    int nCount = 0;
    SGrassVertex* pWrite = nullptr;
    bool bLocked = false;
    float fScaleU = 0.0f, fScaleV = 0.0f;
};

SGrassSlot s_arrSlots[GRASS_SLOTS];
SGrassFillStats s_stats;

const c_LEVEL_TERRAIN_NODE_BIG& BigNode(const STerrainNode* pNode)
{
    // The cast is unchecked: the node lists handed to this pass must hold big nodes only.
    return *static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode);
}

bool IsLava(const c_LEVEL_TERRAIN_NODE_SMALL& small)
{
    // m_pGrass describes lava as well as grass, and m_bLava decides which. IsLava and IsGrass are
    // therefore never both true for a cell.
    return small.IsUsed() && small.m_pGrass && small.m_pGrass->m_key.m_bLava;
}

bool IsGrass(const c_LEVEL_TERRAIN_NODE_SMALL& small)
{
    return small.IsUsed() && small.m_pGrass && !small.m_pGrass->m_key.m_bLava;
}

// The slot for a texture: the first free one (locked now) or the one already holding the texture with
// room left; null when none. A slot whose buffer cannot be locked has nowhere to write and stays free.
SGrassSlot* ChooseSlot(c_D3DTEXTURE* pTexture)
{
    STerrainRenderState& state = GetTerrainRenderState();
    for (int i = 0; i < GRASS_SLOTS; ++i) {
        SGrassSlot& slot = s_arrSlots[i];
        // A texture whose slot has reached the limit fails this test and moves on to a free slot,
        // so one texture can fill several slots.
        if (slot.pTexture == pTexture && slot.nCount < GRASS_SLOT_LIMIT)
            return &slot;
        if (slot.pTexture)
            continue;
        CGfxBuffer* pBuffer = state.arrGrassBuffers[i];
        void* pData = nullptr;
        // The whole buffer is locked and its old contents are discarded, so a slot may draw only
        // the vertices written during this fill.
        if (!pBuffer || pBuffer->Lock(0, 0, &pData, GFXLOCK_DISCARD) != GFX_OK || !pData) {
            REPORT_ERROR(nullptr);
            if (pBuffer)
                pBuffer->Unlock();
            continue;
        }
        // The slot is claimed only once its memory is there, as a set pTexture is what marks it as
        // taken.
        slot.pTexture = pTexture;
        slot.pWrite = static_cast<SGrassVertex*>(pData);
        slot.bLocked = true;
        return &slot;
    }
    return nullptr;
}

void AddGrassLayer(const c_LEVEL_TERRAIN_NODE_SMALL& small, int nTexture, float fDensity, int nSeed,
                   const c_VECTOR& vCamera)
{
    // A layer without a texture, or without a slot to go to, is left out without an error.
    c_D3DTEXTURE* pTexture = small.m_pTerrain->GetTextureOrNull(nTexture);
    if (!pTexture)
        return;
    SGrassSlot* pSlot = ChooseSlot(pTexture);
    if (!pSlot)
        return;
    const STerrainSettings& settings = TerrainSettings();
    const int q = EngineSettings().m_nTerraQuality + 1;
    // The width counts for a quarter, in step with the quarter-wide blade variants. At quality 0 a
    // width of 512 gives 512 * 1 / 4 / 128 = 1, times the tile setting. The division by 4 is done
    // in integers.
    pSlot->fScaleU = float(pTexture->m_nWidth * q / 4) / 128.0f * settings.GrassTileU;
    pSlot->fScaleV = float(pTexture->m_nHeight * q) / 128.0f * settings.GrassTileV;
    if (pSlot->nCount >= GRASS_SLOT_LIMIT)
        return;
    // The limit is tested before a cell is written and one layer can add 512 vertices, so a slot
    // may end up to 511 above GRASS_SLOT_LIMIT. The buffers need that much room beyond the limit.
    const int n = BuildGrassBlades(small, pSlot->pWrite, fDensity, nSeed, vCamera);
    // Moves on to where the next cell with this texture continues; nCount must grow by the same
    // amount, since it sets how much is drawn.
    pSlot->pWrite += n;
    pSlot->nCount += n;
}

// Tests the cell's box, grown by 10 units on each side, against the view and then against the
// grass range. The growth leaves room for blades that are shifted past the cell's edge or stand
// above its ground.
bool IsGrassVisible(const c_LEVEL_TERRAIN_NODE_SMALL& small, const c_MATRIX& mViewProj, const c_VECTOR& vCamera,
                    int64_t nFarSq)
{
    SBoundingBox box = small.GetWorldBox();
    for (float* p : {&box.vMin.x, &box.vMin.y, &box.vMin.z})
        *p -= 10.0f;
    for (float* p : {&box.vMax.x, &box.vMax.y, &box.vMax.z})
        *p += 10.0f;
    if (!ClipTestBox(box, mViewProj))
        return false;
    // The gap between camera and box along one axis, 0 when the camera is within its extent. For a
    // box from 30 to 70, p = 0 gives 30 and p = 50 gives 0, so the sum below measures to the
    // nearest point of the box.
    const auto axis = [](float p, float lo, float hi) { return p < lo ? lo - p : (p > hi ? p - hi : 0.0f); };
    const float dx = axis(vCamera.x, box.vMin.x, box.vMax.x), dy = axis(vCamera.y, box.vMin.y, box.vMax.y),
                dz = axis(vCamera.z, box.vMin.z, box.vMax.z);
    return int64_t(dx * dx + dy * dy + dz * dz) <= nFarSq;
}

// Fills the slots for one frame: big nodes are culled first, then their cells, and each surviving
// cell writes one or two layers. The buffers stay locked throughout, because cells of different
// textures arrive mixed.
void FillGrassBuffers(const std::vector<STerrainNode*>& arrNodes, const c_MATRIX& mViewProj, const c_VECTOR& vCamera)
{
    // The slots are cleared before the early return too, so that counts and write pointers from
    // the last fill cannot be used again.
    for (SGrassSlot& slot : s_arrSlots)
        slot = SGrassSlot();
    const STerrainSettings& settings = TerrainSettings();
    if (settings.GrassDensity <= 0.0f || GetRenderer()->IsReflectionPass())
        return;
    GetD3DInterface()->InvalidateStateCache(0);
    const int64_t nFarSq = int64_t(settings.GrassFar * settings.GrassFar);
    for (const STerrainNode* pNode : arrNodes) {
        const c_LEVEL_TERRAIN_NODE_BIG& big = BigNode(pNode);
        // The coarse test uses the camera position cut to whole units, 12.7 becoming 12; the cell
        // test further down uses the exact position.
        const c_VECTOR vWhole{std::trunc(vCamera.x), std::trunc(vCamera.y), std::trunc(vCamera.z), 0.0f};
        if (big.GetDistanceSq(vWhole) > nFarSq || !big.IsVisibleNear(mViewProj))
            continue;
        for (const c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
            if (!IsGrass(small))
                continue;
            const STerrainGrassKey& key = small.m_pGrass->m_key;
            float dA = key.m_fDensityA, dB = key.m_fDensityB;
            if (dA < 0.0001f && dB < 0.0001f)
                continue;
            // Two layers may not exceed a full cover together. Densities of 0.9 and 0.6 sum to 1.5
            // and become 0.6 and 0.4, which keeps their ratio; smaller sums stay as they are.
            if (dA + dB > 1.0f) {
                const float fScale = 1.0f / (dA + dB);
                dA *= fScale;
                dB *= fScale;
            }
            if (!IsGrassVisible(small, mViewProj, vCamera, nFarSq))
                continue;
            AddGrassLayer(small, key.m_nTextureA, settings.GrassDensity * dA, 0, vCamera);
            if (dB > 0.0001f)
                AddGrassLayer(small, key.m_nTextureB, settings.GrassDensity * dB, 16, vCamera);
        }
    }
    // Unlocking waits until the last cell is written and must come before the draw calls. Only
    // slots that were really locked have a buffer to unlock.
    for (int i = 0; i < GRASS_SLOTS; ++i) {
        if (s_arrSlots[i].bLocked)
            GetTerrainRenderState().arrGrassBuffers[i]->Unlock();
    }
}

void SetFloat(int nParameter, float f)
{
    STerrainRenderState& state = GetTerrainRenderState();
    EffectSetVector(state.pEffect, state.arrParameters[nParameter], &f, 1);
}

// Sets the values that grass and lava have in common. DrawGrass and DrawLava each call it before
// they begin their technique, then add their own fade and textures.
void SetFrameConstants(const c_VECTOR& vCamera)
{
    STerrainRenderState& state = GetTerrainRenderState();
    const STerrainSettings& settings = TerrainSettings();
    c_RENDERER& renderer = *GetRenderer();
    EffectSetMatrix(state.pEffect, state.arrParameters[TP_WORLD_VIEW_PROJ], renderer.GetCameraViewProjMatrix());
    SetTerrainVector(TP_TEX_TILES, {settings.TexTileX * 0.05f, settings.TexTileY * 0.05f, 0.0f, 1.0f});
    SetTerrainVector(TP_FOG_PARAMS, GetLevelFogFactors());
    SetTerrainVector(TP_FOG_COLOR, *GetLevelFogColor());
    SetTerrainVector(TP_SUN_DIRECTION, *GetSunDirection());
    SetTerrainVector(TP_SUN_AMBIENT, *GetSunAmbient());
    SetTerrainVector(TP_SUN_DIFFUSE, *GetSunDiffuse());
    SetTerrainVector(TP_OBSERVER, vCamera);
    const float t = TerrainShaderSeconds();
    // The wrap keeps the numbers small enough for a shader float: at 12.25 seconds TP_TIME is 0.25
    // and TP_TIME_NM is 12.25. TP_TIME jumps back to 0 each second, so only motion that repeats
    // every second looks smooth with it.
    SetFloat(TP_TIME, std::fmod(t, 1.0f));
    SetFloat(TP_TIME_NM, std::fmod(t, 1000.0f));
}

// The sun's shadow as grass and lava read it: the shadow vector says unshadowed (z = 1) without this
// frame's map, with shadows off and in the reflection pass.
void SetGroundShadowParameters(const c_RENDERER& renderer)
{
    STerrainRenderState& state = GetTerrainRenderState();
    c_D3DTEXTURE* pMap = renderer.IsShadowMapDrawn() ? renderer.GetShadowMapTexture() : nullptr;
    if (pMap) {
        SetShadowMapParameters(renderer, pMap);
        EffectSetMatrix(state.pEffect, state.arrParameters[TP_SHADOW_TRAPEZOID], renderer.GetShadowTrapezoidMatrix());
    }
    // This comes after the map's own parameters and replaces the shadow vector even if a map was
    // bound. Only z changes; the other components keep the renderer's values.
    if (!pMap || !EngineSettings().m_bDynamicShadows || renderer.IsReflectionPass()) {
        c_VECTOR vShadow = renderer.GetShadowMapParams();
        vShadow.z = 1.0f;
        SetTerrainVector(TP_SHADOW_VECTOR, vShadow);
    }
}

// Draws the filled slots with one indexed call per slot and pass. FillGrassBuffers must have run
// and unlocked the buffers before.
void DrawGrass(const c_VECTOR& vCamera)
{
    STerrainRenderState& state = GetTerrainRenderState();
    c_RENDERER& renderer = *GetRenderer();
    c_D3DINTERFACE& device = *GetD3DInterface();
    SetFrameConstants(vCamera);
    EffectSetMatrix(state.pEffect, state.arrParameters[TP_INVERSE_CAMERA], renderer.GetInverseViewMatrix());
    EffectSetMatrix(state.pEffect, state.arrParameters[TP_CAMERA], renderer.GetViewMatrix());
    SetConstLightVector();
    SetTerrainVector(TP_ALPHA_FADE, GetDetailFadeFactors());
    SGfxViewport viewport;
    renderer.GetViewport(viewport);
    // At least 1 by 1, so that an empty viewport does not divide by zero in the reciprocals below.
    const float fWidth = float(std::max(viewport.nWidth, 1u)), fHeight = float(std::max(viewport.nHeight, 1u));
    SetTerrainVector(TP_VIEWPORT_SIZE, {fWidth, fHeight, 1.0f / fWidth, 1.0f / fHeight});
    const float fWindTime = GetWindTime();
    // The sway strength is held between 5 and 15, so grass still moves in a level that reports 0.
    // The two factors on the wind time give the axes different speeds.
    SetTerrainVector(TP_WIND, {std::clamp(GetLevelSwayStrength(), 5.0f, 15.0f), fWindTime * 0.16f, fWindTime * 0.12f,
                               renderer.GetShadowMapParams().w});
    SetTerrainVector(TP_TREE_LIGHT, ReadTreeLightVector());
    // Every texture the grass reads is set here: the terrain effect is shared, and what another pass left
    // bound would otherwise light, fog or shadow the grass.
    SetLightMapParameters(renderer);
    EffectSetTexture(state.pEffect, state.arrParameters[TP_FOGMAP_TEXTURE], renderer.GetFogMapTexture());
    SetGroundShadowParameters(renderer);
    // The stencil variant takes the dynamic lights from the screen mask the stencil shadows filled.
    const int nStencil =
        TerrainStencilTechnique(renderer, state.arrTechniques[TT_GRASS_STENCIL], state.arrTechniques[TT_GRASS_STENCIL_DUNGEON]);
    // This has to follow SetLightMapParameters, as it puts the screen mask in place of the light
    // map.
    if (nStencil)
        EffectSetTexture(state.pEffect, state.arrParameters[TP_LIGHTMAP_TEXTURE], renderer.GetScreenMaskTexture());
    uint32_t nPasses = 0;
    // Without a stencil technique the plain grass technique is used. If the effect does not begin,
    // no pass is open and there is nothing to end.
    if (EffectBegin(state.pEffect, nStencil ? nStencil : state.arrTechniques[TT_GRASS], nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *state.pEffect->m_pEffect;
    device.SetVertexDeclaration(state.pGrassDeclaration);
    device.SetIndices(state.pQuadIndices);
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        for (int i = 0; i < GRASS_SLOTS; ++i) {
            const SGrassSlot& slot = s_arrSlots[i];
            if (slot.nCount <= 0)
                continue;
            EffectSetTexture(state.pEffect, state.arrParameters[TP_TEX0], slot.pTexture);
            SetTerrainVector(TP_GRASS_SIZE_AND_TILES, {slot.fScaleU, slot.fScaleV, 0.25f, 0.0f});
            // The texture and tile scales change inside an open pass, so they must be committed
            // before the draw or the slot would be drawn with the previous values.
            effect.CommitChanges();
            device.SetStreamSource(0, state.arrGrassBuffers[i], 0, sizeof(SGrassVertex));
            // Four vertices make a blade of two triangles, so the triangle count is half the
            // vertex count: 400 vertices are 100 blades and 200 triangles.
            device.DrawIndexedPrimitive(0, uint32_t(slot.nCount), uint32_t(slot.nCount / 2));
        }
        effect.EndPass();
    }
    effect.End();
}

c_VECTOR ColourOfWord(uint32_t n)
{
    // The lowest byte becomes x, so 0x0000FF gives (1, 0, 0, 1). The top byte is ignored and alpha
    // is fixed at 1.
    return {float(n & 0xFF) / 255.0f, float((n >> 8) & 0xFF) / 255.0f, float((n >> 16) & 0xFF) / 255.0f, 1.0f};
}

// Draws one lava cell inside the pass that DrawLava has open. The parameters are set anew for each
// cell, since its colours, texture, mask and flow are its own.
void DrawLavaCell(const c_LEVEL_TERRAIN_NODE_SMALL& small, const c_MATRIX& mViewProj, float t)
{
    STerrainRenderState& state = GetTerrainRenderState();
    SBoundingBox box = small.GetWorldBox();
    if (!ClipTestBox(box, mViewProj))
        return;
    const STerrainGrassKey& key = small.m_pGrass->m_key;
    c_VECTOR vColour{}, vFactors{};
    small.GetWaterAndFog(vColour, vFactors);
    SetTerrainVector(TP_GRASS_FUME_COLOR, vColour);
    SetTerrainVector(TP_GRASS_FUME_FACTORS, vFactors);
    SetFloat(TP_TERRA_OFFSET, 0.5f);
    SetTerrainVector(TP_BOX_BEGIN, box.vMin);
    SetTerrainVector(TP_LAVA_COLOR_A, ColourOfWord(key.m_nLavaColorA));
    SetTerrainVector(TP_LAVA_COLOR_B, ColourOfWord(key.m_nLavaColorB));
    EffectSetTexture(state.pEffect, state.arrParameters[TP_TEX0], small.m_pTerrain->GetTextureOrNull(key.m_nTextureA));
    // The mask is chosen by the cell's neighbour value, so the edge of the lava can depend on what
    // lies around it.
    EffectSetTexture(state.pEffect, state.arrParameters[TP_LAVA_MASK], GetRenderer()->GetLavaMaskTexture(small.m_nGrassNeighbours));
    // The flow direction is a fraction of a full turn: 0.25 gives a quarter turn, where the sine
    // is 1 and the cosine about 0, so the lava moves along the first axis only.
    const float fAngle = 6.2831855f * key.m_fFlowDirection;
    SetTerrainVector(TP_LAVA_FLOW, {std::sin(fAngle) * key.m_fFlowSpeed * t, std::cos(fAngle) * key.m_fFlowSpeed * t, 0.0f, 0.0f});
    // Set after BeginPass, so that the states applied by the pass do not replace it.
    if (GetRenderer()->IsReflectionPass())
        GetD3DInterface()->SetRenderState(GFXRS_CULLMODE, 3);
    // Sends the values set above, and the terrain matrix that DrawLava set for the big node, to
    // the open pass.
    state.pEffect->m_pEffect->CommitChanges();
    // The mask picks a single cell of the big node: slot 5 gives 1 << 5 = 32.
    DrawTerrainBigNode(*small.m_pBig, 1u << small.GetSlot(), 0, 0);
    // Counted per pass, so a technique with two passes counts each visible cell twice.
    ++s_stats.nLavaCells;
}

void DrawLava(const std::vector<STerrainNode*>& arrNodes, const c_VECTOR& vCamera)
{
    STerrainRenderState& state = GetTerrainRenderState();
    c_RENDERER& renderer = *GetRenderer();
    const c_MATRIX mViewProj = renderer.GetCameraViewProjMatrix();
    SetFrameConstants(vCamera);
    // Lava fades by the view range, unlike grass, which fades by the detail distance.
    SetTerrainVector(TP_ALPHA_FADE, GetViewRangeFadeFactors());
    // The lava glows by its own light map, never the stencil shadows' screen mask.
    SetLightMapParameters(renderer);
    EffectSetTexture(state.pEffect, state.arrParameters[TP_FOGMAP_TEXTURE], renderer.GetFogMapTexture());
    EffectSetResource(state.pEffect, state.arrParameters[TP_NOISE], renderer.GetNoiseVolumeTexture());
    SetGroundShadowParameters(renderer);
    uint32_t nPasses = 0;
    if (EffectBegin(state.pEffect, state.arrTechniques[TT_LAVA], nPasses) != GFX_OK)
        return;
    // Read once, so that the flow offset is the same moment for each cell and pass of this draw.
    const float t = TerrainShaderSeconds();
    CGfxEffect& effect = *state.pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        for (const STerrainNode* pNode : arrNodes) {
            const c_LEVEL_TERRAIN_NODE_BIG& big = BigNode(pNode);
            // Set per big node because the list may mix terrains with different world matrices.
            EffectSetMatrix(state.pEffect, state.arrParameters[TP_TERRAIN_OFFSET], big.m_pTerrain->m_mWorld);
            for (const c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
                if (IsLava(small))
                    DrawLavaCell(small, mViewProj, t);
            }
        }
        effect.EndPass();
    }
    effect.End();
}

} // namespace

bool HasLavaSmallNodes(const c_LEVEL_TERRAIN_NODE_BIG& big)
{
    // The terrain's flag spares the walk over the cells where there is no lava; a node without a
    // terrain counts as having none.
    if (!big.m_pTerrain || !big.m_pTerrain->m_bHasLava)
        return false;
    for (const c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
        if (IsLava(small))
            return true;
    }
    return false;
}

// Tells whether a used big node has grass cells, or lava cells too when bWithLava is set. It looks
// at cell content only, not at visibility or density.
bool MarkMeshHasContent(const c_LEVEL_TERRAIN_NODE_BIG& big, bool bWithLava)
{
    if (!big.IsUsed())
        return false;
    return std::any_of(std::begin(big.m_arrSmall), std::end(big.m_arrSmall), [bWithLava](const auto& small) {
        return IsGrass(small) || (bWithLava && IsLava(small));
    });
}

const SGrassFillStats& GetLastGrassFillStats()
{
    return s_stats;
}

// Finds out which of the two kinds the nodes hold, then fills and draws the grass and after it the
// lava. Each draw is followed by its restore technique, which puts back device state for the
// passes that come next.
void RenderTerrainGrassAndLava(const std::vector<STerrainNode*>& arrNodes)
{
    STerrainRenderState& state = GetTerrainRenderState();
    c_RENDERER* pRenderer = GetRenderer();
    if (arrNodes.empty() || !pRenderer)
        return;
    if (!state.pEffect || !state.pEffect->m_pEffect || !GetD3DInterface()) {
        REPORT_ERROR(nullptr);
        return;
    }
    // Reset only after the early returns, so a call with no nodes leaves the figures of the
    // previous one in place.
    s_stats = SGrassFillStats();
    c_D3DINTERFACE& device = *GetD3DInterface();
    device.ApplyAnisotropy();
    const bool bReflection = pRenderer->IsReflectionPass() != 0;
    bool bGrass = false, bLava = false;
    for (const STerrainNode* pNode : arrNodes) {
        // Nothing more can be learned once both kinds are found, so the search ends early.
        if (bGrass && bLava)
            break;
        const c_LEVEL_TERRAIN_NODE_BIG& big = BigNode(pNode);
        // Grass is left out of reflections, while lava is still looked for and drawn there.
        bGrass = bGrass || (!bReflection && MarkMeshHasContent(big, false));
        bLava = bLava || HasLavaSmallNodes(big);
    }
    const c_VECTOR vCamera = pRenderer->GetCameraPosition();
    if (bGrass) {
        FillGrassBuffers(arrNodes, pRenderer->GetCameraViewProjMatrix(), vCamera);
        // Gathered before drawing, because the slot count decides whether there is anything to
        // draw. Grass cells may exist and still be out of range or out of view, which leaves no
        // slot in use.
        for (const SGrassSlot& slot : s_arrSlots) {
            s_stats.nSlotsUsed += slot.bLocked ? 1 : 0;
            s_stats.nVertices += slot.nCount;
        }
        if (s_stats.nSlotsUsed > 0) {
            DrawGrass(vCamera);
            RunTerrainRestoreTechnique(state.arrTechniques[TT_GRASS_RESTORE]);
        }
    }
    if (bLava) {
        DrawLava(arrNodes, vCamera);
        RunTerrainRestoreTechnique(state.arrTechniques[TT_LAVA_RESTORE]);
    }
    // Pairs with ApplyAnisotropy above; a new early return between the two would leave the setting
    // on for later passes.
    device.ResetAnisotropy();
}
