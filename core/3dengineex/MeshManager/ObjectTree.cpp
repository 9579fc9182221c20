/*
 * Collects the trees and impostor sprites of a frame in one list and draws them as quads through a
 * shared sprite batch. RenderStamp and AddObjectTreeSprite test an instance against the view, work
 * out its tint, alpha and size, and append it with AddTreeInstance. RenderTrees then sorts the
 * list, sets the effect inputs common to the whole draw and has DrawInstances turn the records
 * into vertices. The effect, noise texture, batch and list live in s_trees, so InitTrees has to
 * run before the first draw. Records flagged transient go after a draw; the others stay until
 * ClearTrees or ReleaseTrees.
 */
#include "3dengineex/MeshManager/ObjectTree.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/LocalFog.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* TREE_EFFECT = "tree.efx";
constexpr uint32_t TREE_BUFFER_VERTICES = 3072;
// Both limits are whole multiples of the six vertices of a tree: 3072 holds 512 trees and 3066
// holds 511, so a quad is not split at either.
constexpr uint32_t TREE_FLUSH_AT = 3066;
constexpr int TREE_VERTICES = 6;

struct STreeState {
    SEffectHolder* pEffect = nullptr;
    int nMain = 0, nRestore = 0, nTexture = 0;
    // A handle of 0 counts as absent: SetFrameParameters and SetVector skip it.
    int nInverseCamera = 0, nMapScalers = 0, nWind = 0, nLightmap = 0, nFogmap = 0, nNoise = 0, nSunView = 0;
    SSpriteSceneParameters scene;
    c_D3DTEXTURE* pNoise = nullptr;
    CSpriteBatch batch{sizeof(STreeVertex), TREE_BUFFER_VERTICES, GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_TEX3,
                       TREE_FLUSH_AT};
    std::vector<STreeInstance> arrInstances;
};

STreeState s_trees;

void SetVector(int nHandle, const c_VECTOR& v)
{
    if (nHandle)
        EffectSetVector(s_trees.pEffect, nHandle, &v.x, 4);
}

// x is the sway strength held in 5..15, so without a level manager it is 5 and not 0. y and z grow
// with the wind time at different rates: a time of 10 gives 1.6 and 1.2.
c_VECTOR WindVector()
{
    float fSway = 0.0f;
    if (GetLevelManager())
        fSway = GetLevelSwayStrength();
    else
        REPORT_ERROR(nullptr);
    const float fTime = GetLevelManager() ? GetWindTime() : 0.0f;
    return {std::clamp(fSway, 5.0f, 15.0f), fTime * 0.16f, fTime * 0.12f, 0.0f};
}

// Sets the inputs that are the same for all trees of the draw. The tree texture is not among them,
// because it changes within a draw and is handed to the batch with each tree.
void SetFrameParameters(const c_RENDERER& renderer)
{
    STreeState& state = s_trees;
    state.scene.Apply(state.pEffect);
    if (state.nInverseCamera)
        EffectSetMatrix(state.pEffect, state.nInverseCamera, renderer.GetInverseViewMatrix());
    if (state.nLightmap)
        EffectSetTexture(state.pEffect, state.nLightmap, renderer.GetLightMapTexture());
    if (state.nFogmap)
        EffectSetTexture(state.pEffect, state.nFogmap, renderer.GetFogMapTexture());
    if (state.nNoise)
        EffectSetTexture(state.pEffect, state.nNoise, state.pNoise);
    if (state.nMapScalers)
        EffectSetVector(state.pEffect, state.nMapScalers, renderer.GetMapProjectionParams(), 4);
    SetVector(state.nSunView, renderer.GetViewSpaceSunDirection());
    SetVector(state.nWind, WindVector());
}

void DrawInstances()
{
    // Two triangles that share the diagonal from (0, 0) to (1, 1). There are no indices, so those
    // two corners appear twice. All six vertices get the same base position, and only the corner
    // and the size tell the effect where to spread them.
    static const float s_arrCorners[TREE_VERTICES][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    const c_RENDERER* pRenderer = GetRenderer();
    // The terrains' local fog is the frame's: outside a commit (previews, tools) a tree stands in none.
    const bool bFogKnown = pRenderer && pRenderer->IsInsideCommit();
    for (const STreeInstance& tree : s_trees.arrInstances) {
        auto* pOut = reinterpret_cast<STreeVertex*>(s_trees.batch.Reserve(tree.pTexture, TREE_VERTICES));
        // Without room from the batch only this tree is left out; the loop goes on with the next
        // one.
        if (!pOut)
            continue;
        const c_VECTOR vFog = bFogKnown ? GetLocalFogAt(*pRenderer, {tree.x, tree.y, tree.z, 1.0f}) : c_VECTOR{};
        for (int i = 0; i < TREE_VERTICES; ++i) {
            const STreeVertex vertex{tree.x, tree.y, tree.z, tree.nColour, s_arrCorners[i][0], s_arrCorners[i][1],
                                     tree.fWidth, tree.fHeight, vFog.z, vFog.w};
            std::memcpy(pOut + i, &vertex, sizeof(vertex));
        }
    }
    s_trees.batch.Flush();
}

// The fade band of a level: fade starts at P and is complete at E.
void FadeBand(float fDistance, float fBand, float& P, float& E)
{
    // The start is held at 0 or above and the end at least 1 beyond it, so the division in
    // GetImpostorFade cannot be by zero. Distance 100 with band 20 gives 80..100; distance 0 gives
    // 0..1.
    P = std::max(fDistance - fBand, 0.0f);
    E = std::max(fDistance, P + 1.0f);
}

// The frame's terrain colour under a tree's base, all bits set where no terrain lies or outside the
// frame commit (previews and tools draw trees too): such trees are untinted.
uint32_t TerrainColourUnder(const c_MATRIX& mWorld)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer || !pRenderer->IsInsideCommit())
        return 0xFFFFFFFF;
    return uint32_t(GetTerrainCellAt(*pRenderer, {mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 1.0f}));
}

} // namespace

c_OBJECT_TREE::c_OBJECT_TREE(const char* szName) : c_OBJECT_SPRITE(szName, TREE_PREFIX)
{
    if (!m_bNamed)
        return;
    // Both numbers have to parse: ":200:300" gives width 200 and height 300. With ":200" the width
    // is still set, the height stays 0 and the name is reported.
    if (std::sscanf(m_strSizes.c_str(), ":%i:%i", &m_nWidth, &m_nHeight) != 2)
        REPORT_ERROR(nullptr);
    const float fHalf = float(m_nWidth) / 2.0f;
    // The box is centred on the origin in x and y and stands on z = 0. The width serves both
    // horizontal axes because the quad turns with the camera: 200 by 300 gives -100..100 twice and
    // 0..300.
    m_box = {{-fHalf, -fHalf, 0, 0}, {fHalf, fHalf, float(m_nHeight), 0}};
}

void c_OBJECT_TREE::RenderStamp(const c_MATRIX& mWorld)
{
    float s = 1.0f;
    if (!PlaceInstance(mWorld, m_box, s))
        return;
    // Forcing the top byte to 255 makes a stamped tree opaque, which puts it ahead of the fading
    // impostors in RenderTrees' order.
    const uint32_t nColour = TerrainColourUnder(mWorld) | 0xFF000000;
    // The closing 0 marks the tree as not transient, so it is drawn by each RenderTrees until the
    // list is cleared.
    AddTreeInstance({m_pTexture, nColour, mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 0.0f,
                     float(m_nWidth) * s, float(m_nHeight) * s, 0});
}

void InitTrees()
{
    LoadTreeEffect();
    s_trees.batch.CreateBuffer();
}

// May run again to reload the effect: the handles are all fetched anew and the batch is given the
// new pointer.
void LoadTreeEffect()
{
    STreeState& state = s_trees;
    state.pEffect = LoadEffect(TREE_EFFECT);
    state.nMain = GetEffectTechnique(state.pEffect, "RenderMain", 1, TREE_EFFECT);
    state.nRestore = GetEffectTechnique(state.pEffect, "RenderMainRestore", 1, TREE_EFFECT);
    state.scene.Load(state.pEffect);
    const struct {
        int* pHandle;
        const char* szName;
    } arrNames[] = {
        {&state.nInverseCamera, "IN_InversedCameraMatrix"}, {&state.nMapScalers, "IN_LightMapScallers"},
        {&state.nWind, "IN_Wind"},                           {&state.nTexture, "IN_TreeTexture"},
        {&state.nLightmap, "IN_LightmapTexture"},           {&state.nFogmap, "IN_FogmapTexture"},
        {&state.nNoise, "IN_NoiseTexture"},                 {&state.nSunView, "IN_ConstLVector"},
    };
    for (const auto& name : arrNames)
        *name.pHandle = GetEffectParameter(state.pEffect, name.szName, 1);
    // Has to follow the loop above, which fills nTexture.
    state.batch.SetEffect(state.pEffect, state.nTexture);
    // The noise texture is loaded only while there is none, since ReleaseTrees gives it back just
    // once however often the effect was reloaded.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && !state.pNoise)
        state.pNoise = pInterface->LoadTexture("system/noise.dds", 0, 1, 0, 1, 0, 0);
}

void TreesOnResetDevice()
{
    s_trees.batch.CreateBuffer();
}

void ReleaseTrees()
{
    s_trees.batch.ReleaseBuffer();
    s_trees.arrInstances.clear();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && s_trees.pNoise)
        pInterface->ReleaseTexture(s_trees.pNoise, 1);
    s_trees.pNoise = nullptr;
    s_trees.pEffect = nullptr;
}

void ClearTrees()
{
    s_trees.arrInstances.clear();
}

void AddTreeInstance(const STreeInstance& instance)
{
    s_trees.arrInstances.push_back(instance);
}

int GetTreeCount()
{
    return int(s_trees.arrInstances.size());
}

const STreeInstance& GetTreeInstance(int nIndex)
{
    // The reference points into the list itself, so adding, sorting or clearing instances can
    // invalidate it.
    return s_trees.arrInstances[size_t(nIndex)];
}

int GetTreeDrawCount()
{
    return s_trees.batch.GetDrawCount();
}

// With a near distance of 100 and a band of 20, level 0 gives 0 up to distance 80, 0.5 at 90 and 1
// from 100 on.
float GetImpostorFade(float fDistance, int nLevel)
{
    if (nLevel != 0 && nLevel != 1)
        return 1.0f;
    float P = 0.0f, E = 0.0f;
    FadeBand(nLevel == 0 ? EngineSettings().m_fNearDetailDistance : EngineSettings().m_fFarDetailDistance,
             EngineVars().ObjectFadeBand, P, E);
    return std::clamp(std::max(fDistance - P, 0.0f) / (E - P), 0.0f, 1.0f);
}

void AddObjectTreeSprite(float fWidth, float fHeight, c_D3DTEXTURE* pTexture, const c_MATRIX& mWorld, int nLevel)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    SBoundingBox box{{-fWidth / 2.0f, 0.0f, -fWidth / 2.0f, 0}, {fWidth * 0.5f, fHeight, fWidth * 0.5f, 0}};
    // Replaces the box by its world-space bounds, which the test against the view-projection
    // matrix needs.
    TransformAABB(box, mWorld);
    if (!ClipTestBox(box, pRenderer->GetViewProjectionMatrix()))
        return;
    const float s = GetSpriteScale(mWorld);
    const c_VECTOR vPosition{mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 0.0f};
    const c_VECTOR vCamera = pRenderer->GetCameraPosition();
    const c_VECTOR vApart{vPosition.x - vCamera.x, vPosition.y - vCamera.y, vPosition.z - vCamera.z, 0.0f};
    // The product is cut, not rounded: a fade of 0.5 gives 127 and only a full 1.0 gives 255.
    const uint32_t nAlpha = uint32_t(GetImpostorFade(VectorLength3(vApart), nLevel) * 255.0f);
    // The terrain's own top byte is masked off so that it cannot disturb the fade: alpha 127 over
    // untinted ground gives 0x7FFFFFFF.
    const uint32_t nColour = nAlpha << 24 | (TerrainColourUnder(mWorld) & 0xFFFFFF);
    // The closing 1 marks the sprite as transient, so the caller has to add it again for each
    // draw.
    AddTreeInstance({pTexture, nColour, vPosition.x, vPosition.y, vPosition.z, 0.0f, fWidth * s, fHeight * s, 1});
}

void RenderTrees()
{
    STreeState& state = s_trees;
    c_RENDERER* pRenderer = GetRenderer();
    // Without a renderer the list is left as it is, transient sprites included.
    if (state.arrInstances.empty() || !pRenderer)
        return;
    // Higher alpha comes first, so opaque trees are drawn before the fading ones that blend over
    // them. Within one alpha, equal textures end up side by side, which lets the batch draw them
    // together. The sort is stable, so trees equal in both keep the order they were added in.
    std::stable_sort(state.arrInstances.begin(), state.arrInstances.end(),
                     [](const STreeInstance& a, const STreeInstance& b) {
                         const uint32_t nAlphaA = a.nColour >> 24, nAlphaB = b.nColour >> 24;
                         return nAlphaA != nAlphaB ? nAlphaA > nAlphaB : a.pTexture < b.pTexture;
                     });
    SetFrameParameters(*pRenderer);
    RunSpriteTechnique(state.pEffect, state.nMain, state.nRestore, DrawInstances);
    state.arrInstances.erase(std::remove_if(state.arrInstances.begin(), state.arrInstances.end(),
                                            [](const STreeInstance& tree) { return tree.bTransient == 1; }),
                             state.arrInstances.end());
}
