// The terrain's side of the frame: node rebuilds, lease expiry and culling on the render worker, and
// the release and restore of terrain resources around device resets and level manager rebuilds.
#include "3dengineex/Level/TerrainFrame.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainOverlay.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainToTexture.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cmath>

namespace {

// Scales the direction (x, y) to unit length and passes z and w through unchanged. For (-0.1, 0.3)
// the norm is about 0.316, giving (-0.316, 0.949). x and y must not both be zero, as the norm
// divides them.
STerrainWaveRecord MakeWave(float x, float y, float z, float w, float fLength)
{
    const float fNorm = std::sqrt(x * x + y * y);
    return {{x / fNorm, y / fNorm, z, w}, fLength};
}

const STerrainWaveRecord s_arrWaves[3] = {MakeWave(1.0f, 0.0f, 0.8f, 0.05f, 8.0f),
                                          MakeWave(-0.1f, 0.3f, 0.4f, 0.7f, 5.0f),
                                          MakeWave(0.3f, 0.7f, 0.9f, 0.5f, 2.7f)};

} // namespace

const STerrainWaveRecord (&GetTerrainWaveRecords())[3]
{
    return s_arrWaves;
}

void InitTerrainWaterDefaults(STerrainWaterKey& key)
{
    // The whole key is reset first, so a field not set below takes its type's default instead of
    // keeping what the caller's key held.
    key = STerrainWaterKey();
    key.m_fParam = 0.0013f;
    key.m_fParamA = 0.2f;
    key.m_fParamB = 0.8f;
    key.m_nParamA = -1;
    key.m_nParamB = -1;
}

// Brings the nodes up to date, then the distant land, which is rebuilt from the outcome of the
// node loop. RestoreResources also calls it, right after CreateNodes.
void c_LEVEL_TERRAIN::UpdateNodes()
{
    CCriticalSectionLock lock(m_csLock);
    const int nVertexMode = TerrainSettings().SimpleVertices;
    // A changed vertex mode makes the built nodes stale, so each large node is marked unbuilt and
    // its rebuild global; the loop below then picks that up in the same call.
    if (nVertexMode != m_nVertexMode) {
        m_nVertexMode = nVertexMode;
        for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes) {
            pLarge->m_bBuilt = 0;
            pLarge->m_bGlobalRebuild = 1;
        }
    }
    // bAllGlobal turns false at the first unbuilt node whose rebuild is not global. With no
    // unbuilt node it stays true, so merely switching distant land on asks for the global rebuild.
    bool bRebuilt = false, bAllGlobal = true;
    for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes) {
        ExpireTerrainLease(*pLarge);
        // The flags are read before Build runs on the node, so that they still tell what was
        // pending.
        if (!pLarge->m_bBuilt) {
            bRebuilt = true;
            bAllGlobal = bAllGlobal && pLarge->m_bGlobalRebuild;
        }
        pLarge->Build();
        pLarge->UpdateWaterTop();
    }
    const int bDistantLand = EngineVars().DistantLandEnabled ? 1 : 0;
    // Distant land is rebuilt when it has just been switched on, or when a node was rebuilt while
    // it is on. Switching it off rebuilds nothing.
    if ((bDistantLand != m_bDistantLandState || bRebuilt) && bDistantLand)
        RebuildOwnDistantLand(*this, bAllGlobal ? 1 : 0);
    // Stored in the off state too, so that a later switch back on is seen as a change.
    m_bDistantLandState = bDistantLand;
    if (bDistantLand) {
        for (c_DISTANT_LAND* pPiece : m_arrDistantLand)
            pPiece->UpdateVisibility();
    }
}

// Culls from large to big nodes and hands the survivors to the renderer, with their water surfaces
// if asked. It holds the lock that UpdateNodes takes, so nodes are not rebuilt during the walk.
void c_LEVEL_TERRAIN::WorkerUpdate(int bWithWater)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (!pRenderer->GetFrameCamera())
        return;
    CCriticalSectionLock lock(m_csLock);
    const c_MATRIX mViewProj = pRenderer->GetCameraViewProjMatrix();
    bool bAdded = false;
    for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes) {
        if (!pLarge->IsVisible(mViewProj))
            continue;
        for (c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
            if (!big.IsUsed() || !big.IsVisibleExpanded(mViewProj, EngineSettings().m_fTerrainMargin))
                continue;
            pRenderer->AddTerrainNode(&big);
            bAdded = true;
            // TERRAIN_NO_WATER_TOP marks a big node without water, which spares the walk over its
            // sub-patches.
            if (!bWithWater || big.m_fWaterTop == TERRAIN_NO_WATER_TOP)
                continue;
            for (CTerrainSubPatch& subPatch : big.m_arrSmall) {
                if (subPatch.IsUsed() && subPatch.m_pWaterSurface)
                    pRenderer->AddWaterSurface(&subPatch);
            }
        }
    }
    // The wait is needed only if a node was queued; a view without terrain does not stall here.
    if (bAdded && !IsReady())
        WaitUntilReady();
}

// Sends out the stamps in view, testing large, big and small nodes in turn so that a rejected
// parent spares its children. The small nodes that pass render their stamps through
// BuildStampInstances.
void c_LEVEL_TERRAIN::FrameUpdate()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer) {
        REPORT_ERROR("No renderer for the terrain's stamps !");
        return;
    }
    if (!pRenderer->GetFrameCamera())
        return;
    const c_MATRIX mViewProj = pRenderer->GetCameraViewProjMatrix();
    const c_VECTOR vCamera = pRenderer->GetCameraPosition();
    // The stamp flags of the large nodes are refreshed before the culling loop, and only after a
    // change.
    if (m_bStampsChanged) {
        m_bStampsChanged = 0;
        for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes)
            pLarge->UpdateHasStamps();
    }
    for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : m_arrLargeNodes) {
        if (!pLarge->IsStampVisible(mViewProj, vCamera))
            continue;
        for (c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
            if (!big.IsUsed() || !big.IsStampVisible(mViewProj, vCamera))
                continue;
            for (c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
                if (small.IsUsed() && small.IsStampVisible(mViewProj, vCamera))
                    small.BuildStampInstances(vCamera);
            }
        }
    }
}

void c_LEVEL_TERRAIN::ReleaseResources()
{
    // Outstanding work has to end first, because the calls below take away the textures, meshes
    // and nodes it may use.
    WaitUntilReady();
    ReleaseTextures();
    ReleaseStampMeshes();
    DeleteNodes();
    DestroyDistantLands(*this);
}

void c_LEVEL_TERRAIN::RestoreResources()
{
    // Existing large nodes mean that nothing was released, so a second call changes nothing.
    if (!m_arrLargeNodes.empty())
        return;
    // The names are copied because the member list is cleared before BuildNameLists reads them;
    // pointers into the member itself would no longer be valid.
    const std::vector<CSStringA> arrNames = m_arrNames;
    m_arrNames.clear();
    BuildNameLists(arrNames.data(), int(arrNames.size()));
    LoadTextures();
    CreateNodes();
    UpdateNodes();
    CreateOwnDistantLand(*this);
}

void TerrainsOnLostDevice()
{
    for (c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList()) {
        pTerrain->WaitUntilReady();
        DistantLandOnLostDevice(*pTerrain);
    }
    // The render state and the vertex buffers are shared, so they are released once, after each
    // terrain has finished its work.
    TerrainRenderOnLostDevice();
    if (!GetLevelTerrainList().empty())
        ReleaseTerrainVertexBuffers();
}

void TerrainsOnResetDevice()
{
    for (c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList()) {
        pTerrain->WaitUntilReady();
        // The buffers come back without their contents, so each large node is marked unbuilt and
        // the next UpdateNodes builds it again. m_bGlobalRebuild keeps its value here.
        for (c_LEVEL_TERRAIN_NODE_LARGE* pLarge : pTerrain->m_arrLargeNodes)
            pLarge->m_bBuilt = 0;
        DistantLandOnResetDevice(*pTerrain);
    }
    TerrainRenderOnResetDevice();
    if (!GetLevelTerrainList().empty())
        CreateTerrainVertexBuffers();
}

void ReloadTerrainEffects()
{
    ReloadTerrainRender();
    ReloadTerrainToTexture();
    ReloadTerrainOverlay();
}
