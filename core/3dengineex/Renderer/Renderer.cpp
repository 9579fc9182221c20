/*
 * Builds and owns the one renderer: it creates the targets and device objects, collects what a
 * frame will draw, and answers questions about camera, visibility and detail. Init must come
 * first; PrepareFrame then empties the frame lists and opens frame building, and the Add calls
 * fill them with pointers for the commit. The camera getters read the level camera while a frame
 * is being built and the frame's own stored matrices while m_bInsideCommit is set. The terrain
 * list is shared with the worker thread, which Init starts last and Destroy stops first.
 */
#include "3dengineex/Renderer/Renderer.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/CameraPostprocess.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainNodes.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/ObjectHLight.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "3dengineex/ParticleEx/DistortionParticles.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/GrassMask.h"
#include "3dengineex/Renderer/StencilShadows.h"
#include "3dengineex/Renderer/TopDownMaps.h"
#include "3dengineex/Renderer/WeaponTrail.h"
#include "3dengineex/Renderer/RendererModules.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Set by Init before the setup steps run, so code they call can already reach the renderer through
// GetRenderer. Destroy clears it only after the delete.
c_RENDERER* s_pRenderer = nullptr;

const char* const OUTSIDE_COMMIT = "This function is valid only outside 'c_RENDERER::CommitFrame' !";
constexpr int LIGHT_MAP_SIZE = 512;
constexpr int SCREEN_MASK_SIZE = 512;
constexpr int NOISE_VOLUME_EDGE = 32;

// Turned inside out, with the minimum above the maximum, so the first box merged into it replaces
// every bound and no separate "still empty" case is needed.
const SBoundingBox EMPTY_BOX{{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};

// Returns null when there is no device interface, so a target member may be null and has to be
// tested before use.
c_D3DTEXTURE* MakeTarget(int nWidth, int nHeight, uint32_t nFormat)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->CreateRenderTarget(nWidth, nHeight, nFormat, 1, 0) : nullptr;
}

c_D3DTEXTURE* MakeDepth(int nWidth, int nHeight, uint32_t nFormat)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->CreateDepthStencil(nWidth, nHeight, nFormat, 1) : nullptr;
}

// Clears the caller's pointer even when no interface is left to release through, so a second call
// on the same member does nothing.
void ReleaseTexture(c_D3DTEXTURE*& pTexture)
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && pTexture)
        pInterface->ReleaseTexture(pTexture, 1);
    pTexture = nullptr;
}

float Distance3(const c_VECTOR& a, const c_VECTOR& b)
{
    const c_VECTOR d{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
    return VectorLength3(d);
}

} // namespace

// Keeps the patch's x and y range but replaces z with a slab around the water: a height of 20
// gives 19 to 21. The centre of this box therefore lies on the water, whatever the relief of the
// ground in the patch.
SBoundingBox GetWaterSurfaceBox(const CTerrainSubPatch& subPatch)
{
    SBoundingBox box = subPatch.GetWorldBox();
    box.vMin.z = subPatch.m_fWaterHeight - 1.0f;
    box.vMax.z = subPatch.m_fWaterHeight + 1.0f;
    return box;
}

// Null before Init and after Destroy, so callers have to test the result.
c_RENDERER* GetRenderer()
{
    return s_pRenderer;
}

// The result 1e8 means that no terrain node has passed the visibility test since PrepareFrame, or
// that there is no renderer. It isn't a real height.
float c_RENDERER::GetLowestVisibleTerrainHeight()
{
    return s_pRenderer ? s_pRenderer->m_fLowestVisibleTerrainHeight : 1e8f;
}

// ---- life ----

void c_RENDERER::Init()
{
    // Makes a repeated Init a full restart; on the first call there is nothing to destroy and it
    // returns at once.
    Destroy();
    auto* pSelf = new c_RENDERER();
    s_pRenderer = pSelf;
    pSelf->m_pLightPool = std::make_unique<c_ENTITY_LIGHT[]>(TEMPORARY_LIGHTS);
    for (int i = 0; i < TEMPORARY_LIGHTS; ++i)
        pSelf->m_pLightPool[i].m_bOwnsLightData = false;
    pSelf->ResetFrameMatrices();
    pSelf->ResetShadowMatrices();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->GetViewport(pSelf->m_defaultViewport);
    // Needs the viewport read just above. PrepareFrame falls back to this default when it is given
    // no viewport.
    pSelf->m_frameViewport = pSelf->m_currentViewport = pSelf->m_defaultViewport;
    // Has to be switched on here, because PrepareFrame leaves the variable alone when high quality
    // shadows are set.
    if (s_bHighQualityShadows)
        EngineVars().ShadowsThisFrame = 1;
    pSelf->CreateTargets();
    BuildEdgeMaskTextures(pSelf->m_arrPassTextures);
    pSelf->CreateDeviceObjects();
    LoadRendererDataEffects();
    pSelf->ResetWaterGroups();
    pSelf->m_arrEntities.reserve(512);
    pSelf->m_arrEffectEntities.reserve(512);
    pSelf->m_arrDrawnModels.reserve(128);
    // Started after everything else is set up, so the thread can't meet a half-built renderer.
    pSelf->StartWorker();
}

void c_RENDERER::Destroy()
{
    c_RENDERER* pSelf = s_pRenderer;
    if (!pSelf)
        return;
    // The thread works on this object's members, so it has to be joined before anything is
    // released.
    pSelf->StopWorker();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface()) {
        // Unbinds the shaders while they still exist; the release calls below may destroy them.
        pInterface->InvalidateStateCache(0);
        pInterface->SetPixelShader(nullptr);
        pInterface->SetVertexShader(nullptr);
    }
    pSelf->ReleaseDeviceObjects();
    ReleaseTrees();
    ReleaseHLights();
    ReleaseWeaponTrails();
    ReleaseVpostEffect();
    // Loaded with the other data effects: a device made after this renderer must not inherit them.
    ReleaseDistortionParticles();
    pSelf->ReleaseTargets();
    ReleasePassTextures(pSelf->m_arrPassTextures);
    delete pSelf;
    s_pRenderer = nullptr;
    // Runs after the renderer has given up its own textures, so that those can be counted among
    // the unused ones.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->ReleaseUnusedTextures(1);
}

c_RENDERER::~c_RENDERER() = default;

void c_RENDERER::CreateTargets()
{
    // A screen size of zero still has to give a valid target, hence the minimum of 1. The halved
    // sizes below need the same guard, since 1 / 2 is 0 in whole numbers.
    const int nSceneWidth = std::max(1, GetScreenWidth()), nSceneHeight = std::max(1, GetScreenHeight());
    const int nMapSize = EngineSettings().m_arrMapSizes[1];
    m_pVideoDepth = MakeDepth(nMapSize, nMapSize, GFXFMT_D24X8);
    m_pPreviewDepth = MakeDepth(64, 64, GFXFMT_D16);
    m_pVideoTarget = MakeTarget(nMapSize, nMapSize, GFXFMT_A8R8G8B8);
    m_pPreviewTarget = MakeTarget(64, 64, GFXFMT_A8R8G8B8);
    if (c_D3DINTERFACE* pInterface = GetD3DInterface();
        pInterface && pInterface->CreateTexture(64, 64, 0, GFXFMT_A8R8G8B8, GFXPOOL_SYSTEMMEM, &m_pPreviewCopy) != GFX_OK)
        REPORT_ERROR(nullptr);
    m_pSceneDepth = MakeDepth(nSceneWidth, nSceneHeight, GFXFMT_D24X8);
    m_pSceneTarget = MakeTarget(nSceneWidth, nSceneHeight, uint32_t(EngineSettings().m_nHdrFormat));
    for (c_D3DTEXTURE*& pHalf : m_arrHalfScene)
        pHalf = MakeTarget(std::max(1, nSceneWidth / 2), std::max(1, nSceneHeight / 2), GFXFMT_A8R8G8B8);
    m_pLuminance = MakeTarget(16, 16, GFXFMT_R32F);
    if (EngineSettings().m_bSoftwareDepthOfField)
        m_pOutOfFocus = MakeTarget(std::max(1, nSceneWidth / 2), std::max(1, nSceneHeight / 2),
                                   uint32_t(EngineSettings().m_nHdrFormat));
    CreateNoiseVolume();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        m_pGreyNoise = pInterface->CreateRenderTarget(128, 128, GFXFMT_A8R8G8B8, 0, 1);
    // A new texture holds no noise yet, so the first use has to fill it.
    m_bGreyNoiseRefill = 1;
    CreateShadowTargets();
    const int nReflectionSize = EngineSettings().m_arrMapSizes[0];
    for (c_D3DTEXTURE*& pMap : m_arrReflectionMaps)
        pMap = MakeTarget(nReflectionSize, nReflectionSize, GFXFMT_A8R8G8B8);
    m_pReflectionDepth = MakeDepth(nReflectionSize, nReflectionSize, GFXFMT_D24X8);
    // A device without R5G6B5 targets gets an A8R8G8B8 border map: the water reads only its red channel.
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const bool bR5G6B5 =
        pInterface && pInterface->GetDevice()->CheckTextureFormat(GFXUSAGE_RENDERTARGET, GFXFMT_R5G6B5);
    m_pBorderMap = MakeTarget(nMapSize, nMapSize, bR5G6B5 ? GFXFMT_R5G6B5 : GFXFMT_A8R8G8B8);
    m_pFogMap = MakeTarget(EngineSettings().m_nSmallMapSize, EngineSettings().m_nSmallMapSize, GFXFMT_A8R8G8B8);
    m_pLightMap = MakeTarget(LIGHT_MAP_SIZE, LIGHT_MAP_SIZE, GFXFMT_A8R8G8B8);
    // With high quality shadows the mask has the size of the scene; otherwise it stays a fixed 512
    // by 512 square.
    const int nMaskWidth = s_bHighQualityShadows ? nSceneWidth : SCREEN_MASK_SIZE;
    const int nMaskHeight = s_bHighQualityShadows ? nSceneHeight : SCREEN_MASK_SIZE;
    m_pScreenMask = MakeTarget(nMaskWidth, nMaskHeight, GFXFMT_A8R8G8B8);
    m_pScreenMaskDepth = MakeDepth(nMaskWidth, nMaskHeight, GFXFMT_D24S8);
    // The map just made has no picture in it, whatever the flag said about an earlier one.
    m_bLightMapDrawn = 0;
    // Drawn whole in every frame that reads them, before it reads them: the scene, the shadow map, the
    // stencil shadows' and depth of field's screen mask, the water's border and reflection maps, and the
    // blur between the chain's stages. The light map stays out (a model preview reads the one the last
    // world frame drew), as do the luminance measure and the half-size scene it reads (its figure steers
    // later frames' exposure) and the pictures kept from frame to frame.
    for (c_D3DTEXTURE* pTarget : {m_pSceneTarget, m_pShadowColour, m_pScreenMask, m_pBorderMap, m_arrReflectionMaps[0],
                                  m_arrReflectionMaps[1], m_arrHalfScene[0], m_pOutOfFocus})
        if (pTarget && pTarget->m_pTexture)
            pTarget->m_pTexture->m_bRedrawnEachFrame = true;
}

void c_RENDERER::CreateNoiseVolume()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    if (pInterface->GetDevice()->CreateVolumeTexture(NOISE_VOLUME_EDGE, NOISE_VOLUME_EDGE, NOISE_VOLUME_EDGE,
                                                     GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &m_pNoiseVolume) != GFX_OK) {
        REPORT_ERROR("Failed to create volume texture !");
        return;
    }
    SGfxLockedBox locked;
    if (m_pNoiseVolume->LockBox(locked) != GFX_OK) {
        REPORT_ERROR("Cannot lock volume texture !");
        m_pNoiseVolume->UnlockBox();
        return;
    }
    // The noise is the same in every run and on every machine, and drawing it moves no generator that
    // game code shares.
    uint32_t nState = 1;
    CCrtRandomSwap swap(nState);
    for (int z = 0; z < NOISE_VOLUME_EDGE; ++z) {
        for (int y = 0; y < NOISE_VOLUME_EDGE; ++y) {
            // Slices and rows are stepped by the pitches the lock returns, because a row may be
            // padded beyond its 32 * 4 = 128 bytes of texels.
            auto* pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(z) * locked.nSlicePitch +
                                                     size_t(y) * locked.nRowPitch);
            for (int x = 0; x < NOISE_VOLUME_EDGE; ++x) {
                uint32_t nTexel = 0;
                // Takes one draw for each byte, highest byte first: draws ending in 0x11, 0x22,
                // 0x33 and 0x44 give 0x11223344. The order of the loops is part of the pattern, so
                // changing it changes the noise.
                for (int nByte = 3; nByte >= 0; --nByte)
                    nTexel |= (uint32_t(CrtRand()) & 0xFF) << (8 * nByte);
                pRow[x] = nTexel;
            }
        }
    }
    m_pNoiseVolume->UnlockBox();
}

// Goes through the addresses of the members so that each one is nulled as well as released. A new
// texture member has to be added to this list, or it outlives the renderer.
void c_RENDERER::ReleaseTargets()
{
    for (c_D3DTEXTURE** ppTexture : {&m_pVideoDepth, &m_pPreviewDepth, &m_pVideoTarget, &m_pPreviewTarget,
                                     &m_pSceneDepth, &m_pSceneTarget, &m_arrHalfScene[0], &m_arrHalfScene[1],
                                     &m_pLuminance, &m_pOutOfFocus, &m_pGreyNoise, &m_pShadowColour, &m_pShadowDepth,
                                     &m_arrReflectionMaps[0], &m_arrReflectionMaps[1], &m_pReflectionDepth,
                                     &m_pBorderMap, &m_pFogMap, &m_pCloudShadow, &m_pLightMap, &m_pScreenMask, &m_pScreenMaskDepth, &m_pSpotTexture,
                                     &m_pOmniTexture, &m_pLavaTexture, &m_pAmbientTexture, &m_pLightConeTexture,
                                     &m_pWaterBorder, &m_pLavaBorder, &m_pLightNoise})
        ReleaseTexture(*ppTexture);
    // This copy and the noise volume were made directly as device textures, so they are released
    // by their own Release and not through ReleaseTexture.
    if (m_pPreviewCopy)
        m_pPreviewCopy->Release();
    m_pPreviewCopy = nullptr;
    if (m_pNoiseVolume)
        m_pNoiseVolume->Release();
    m_pNoiseVolume = nullptr;
}

// Runs from Init and again after a device reset. It overwrites the query pointers without deleting
// them, so ReleaseDeviceObjects must have run in between.
void c_RENDERER::CreateDeviceObjects()
{
    for (c_D3DQUERY*& pQuery : m_arrQueries) {
        pQuery = new c_D3DQUERY();
        pQuery->Create();
    }
    // Results from the old queries mean nothing to the new ones. With the counters at zero,
    // IsFarLayerVisible starts its count of hidden frames afresh.
    m_nVisiblePixels = m_nPreviousResult = 0;
    m_nHiddenFrames = 0;
    CreateWaterRenderResources();
}

void c_RENDERER::ReleaseDeviceObjects()
{
    // Nulling the pointers lets this run twice, as happens when Destroy follows OnLostDevice with
    // no reset between: the second delete gets null and does nothing.
    for (c_D3DQUERY*& pQuery : m_arrQueries) {
        delete pQuery;
        pQuery = nullptr;
    }
    ReleaseWaterRenderResources();
    ForgetLightGenEffect();
    ForgetStencilShadowEffect();
}

// An index without a mask is reported and gives null, which the caller has to handle.
c_D3DTEXTURE* c_RENDERER::GetLavaMaskTexture(int nIndex) const
{
    c_D3DTEXTURE* pMask = GetPassTexture(nIndex);
    if (!pMask)
        REPORT_ERROR("Lava mask %i out of range (%i masks) !", nIndex, int(m_arrPassTextures.size()));
    return pMask;
}

c_D3DTEXTURE* c_RENDERER::UseGreyNoiseTexture()
{
    if (!m_pGreyNoise || !m_pGreyNoise->m_pTexture)
        return nullptr;
    SGfxLockedRect locked;
    // When the lock fails, the texture is still returned with the picture it already had.
    if (m_bGreyNoiseRefill && m_pGreyNoise->m_pTexture->LockRect(0, locked, nullptr, GFXLOCK_DISCARD) == GFX_OK) {
        for (int y = 0; y < m_pGreyNoise->m_nHeight; ++y) {
            auto* pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch);
            for (int x = 0; x < m_pGreyNoise->m_nWidth; ++x) {
                // The same byte goes into red, green and blue under full alpha, so 0x7F becomes
                // 0xFF7F7F7F.
                const uint32_t nGrey = uint32_t(CrtRand()) & 0xFF;
                pRow[x] = 0xFF000000 | nGrey << 16 | nGrey << 8 | nGrey;
            }
        }
        m_pGreyNoise->m_pTexture->UnlockRect(0);
    }
    // Every use asks for fresh noise next time.
    m_bGreyNoiseRefill = 1;
    return m_pGreyNoise;
}

void c_RENDERER::OnLostDevice()
{
    ReleaseDeviceObjects();
}

void c_RENDERER::OnResetDevice()
{
    CreateDeviceObjects();
    // The sprite buffers are made anew (the old ones go with it).
    HLightsOnResetDevice();
    TreesOnResetDevice();
    RestoreWeaponTrailBuffer();
    m_bGreyNoiseRefill = 1;
}

// ---- frame building ----

void c_RENDERER::ResetFrameMatrices()
{
    const c_MATRIX mIdentity = IDENTITY_MATRIX;
    m_record.mProjection = m_record.mView = m_record.mInverseView = mIdentity;
    m_record.mViewProjection = m_record.mInverseViewProjection = mIdentity;
    m_mCurrentProjection = m_mCurrentViewProjection = m_mCurrentInverseViewProjection = mIdentity;
}

void c_RENDERER::ResetShadowMatrices()
{
    const c_MATRIX mIdentity = IDENTITY_MATRIX;
    m_mShadowLightView = m_mShadowLightViewProj = m_mShadowTrapezoid = m_mShadowMatrix = mIdentity;
    m_vShadowMapParams = {};
}

void c_RENDERER::PrepareFrame(const SGfxViewport* pViewport, int nMode, int bClearColour, int bDrawSky, int bDungeon)
{
    // The commit works from the lists that are emptied below, so a new frame can't be opened while
    // it runs.
    if (m_bInsideCommit) {
        REPORT_ERROR("%s", OUTSIDE_COMMIT);
        return;
    }
    c_MESH_MANAGER::PurgeIdle();
    ResetDistortionParticles();
    m_bDungeon = bDungeon;
    // From here on the Add calls that go through CheckFrameBuilding are accepted.
    m_bFramePrepared = 1;
    m_nFrameTargetMode = nMode;
    m_bClearColour = bClearColour;
    m_bClearDepth = 1;
    m_nClearColour = 0;
    m_bDrawSky = bDrawSky;
    m_bBackdropFrame = 0;
    m_frameViewport = pViewport ? *pViewport : m_defaultViewport;

    // Clearing drops only the pointers, since the lists don't own what they point to, and it keeps
    // the room reserved in Init.
    m_arrEntities.clear();
    // RunWorkerStep walks this list without holding a lock, so it must not change while a worker
    // request is pending.
    m_arrTerrains.clear();
    m_arrLights.clear();
    ClearTrees();
    ClearHLights();
    m_arrEffectEntities.clear();
    m_arrParticleEffects.clear();
    m_arrTerrainNodes.clear();
    m_arrVisibleTerrainNodes.clear();
    m_fLowestVisibleTerrainHeight = 1e8f;
    // Hands the whole pool out again: a temporary light obtained for the last frame may now be
    // given to someone else.
    m_nTemporaryLights = 0;
    m_bReflectionPass = m_bShadowMapPass = 0;

    m_arrMapBox[0] = m_arrMapBox[1] = m_arrMapArea = m_arrBorderMapArea = c_VECTOR{};
    ResetFrameMatrices();
    m_bShadowMapDrawn = m_bLightMapDrawn = m_bStencilMaskDrawn = 0;
    // The level camera is the default for the frame; SetFrameCamera can replace it until the
    // commit begins.
    m_pFrameCamera = GetFramePasses().GetLevelCamera();
    ResetWaterGroups();
    m_arrDrawnModels.clear();
    m_arrStencilCasters.clear();
    // Outside dungeons and without high quality shadows the variable follows m_bInterior, so it is
    // set indoors and cleared outdoors. In the other cases it keeps its value.
    if (!bDungeon && !s_bHighQualityShadows)
        EngineVars().ShadowsThisFrame = m_bInterior;
}

// Passes only between PrepareFrame and the commit. The same message is reported in both failing
// cases, so it can also mean that PrepareFrame was never called.
bool c_RENDERER::CheckFrameBuilding() const
{
    if (m_bInsideCommit || !m_bFramePrepared) {
        REPORT_ERROR("%s", OUTSIDE_COMMIT);
        return false;
    }
    return true;
}

void c_RENDERER::AddTerrain(c_LEVEL_TERRAIN* pTerrain)
{
    if (!CheckFrameBuilding())
        return;
    if (!pTerrain) {
        REPORT_ERROR(nullptr);
        return;
    }
    m_arrTerrains.push_back(pTerrain);
}

void c_RENDERER::AddEntity(c_ENTITY* pEntity)
{
    if (!CheckFrameBuilding())
        return;
    if (!pEntity) {
        REPORT_ERROR(nullptr);
        return;
    }
    m_arrEntities.push_back(pEntity);
}

// Null is accepted: AddTerrainNode then takes every node as visible, while IsBoxVisible reports an
// error and returns 0.
void c_RENDERER::SetFrameCamera(c_ENTITY_CAMERA* pCamera)
{
    if (CheckFrameBuilding())
        m_pFrameCamera = pCamera;
}

// Unlike AddEntity, this doesn't ask CheckFrameBuilding, so a light can also be added while the
// commit runs.
void c_RENDERER::AddLight(c_ENTITY_LIGHT* pLight)
{
    if (!pLight) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (pLight->GetType() != ENTITY_LIGHT) {
        REPORT_ERROR("Wrong entity type !");
        return;
    }
    m_arrLights.push_back(pLight);
}

// Takes only the four entity types tested below and, like AddLight, can be called during the
// commit.
void c_RENDERER::AddEffectEntity(c_ENTITY* pEntity)
{
    if (!pEntity) {
        REPORT_ERROR(nullptr);
        return;
    }
    const int nType = pEntity->GetType();
    if (nType != ENTITY_MODEL && nType != ENTITY_PARTICLES && nType != ENTITY_TEXT && nType != ENTITY_TEXT_SCREEN) {
        REPORT_ERROR("Wrong entity type !");
        return;
    }
    m_arrEffectEntities.push_back(pEntity);
}

// A null effect is skipped silently; only a call at the wrong time is reported.
void c_RENDERER::AddParticleEffect(const CParticlesEmiter* pEffect)
{
    if (!pEffect || !CheckFrameBuilding())
        return;
    m_arrParticleEffects.push_back(pEffect);
}

void c_RENDERER::AddTerrainNode(STerrainNode* pNode)
{
    m_arrTerrainNodes.push_back(pNode);
    IFramePasses& passes = GetFramePasses();
    // Tests against the recorded matrix, which PrepareFrame resets to identity. The record has to
    // be filled for this frame before nodes are added, or the test is made with the wrong view.
    if (m_pFrameCamera && !passes.IsTerrainNodeVisible(pNode, m_record.mViewProjection))
        return;
    m_arrVisibleTerrainNodes.push_back(pNode);
    m_fLowestVisibleTerrainHeight = std::min(m_fLowestVisibleTerrainHeight, passes.GetTerrainNodeHeight(pNode));
}

// A group counts as free while its surface list is empty. Its level of 0 means nothing until the
// first surface sets it.
void c_RENDERER::ResetWaterGroups()
{
    for (int i = 0; i < 2; ++i) {
        SWaterGroup& group = m_arrWaterGroups[i];
        group.nIndex = i;
        group.box = EMPTY_BOX;
        group.fLevel = 0.0f;
        group.bHasType0 = group.bHasType2 = 0;
        group.arrSurfaces.clear();
    }
    m_arrLava.clear();
    m_arrDistantWater.clear();
}

// Sorts a surface by type, distance and height. Type 1 goes to the lava list, and types 0 and 2
// share the two groups, each of which holds water of about one level.
void c_RENDERER::AddWaterSurface(CTerrainSubPatch* pSurface)
{
    if (!pSurface || !pSurface->m_pWaterSurface)
        return;
    const int nType = pSurface->m_pWaterSurface->m_key.m_nType;
    if (nType == 1) {
        m_arrLava.push_back(pSurface);
        return;
    }
    if (nType != 0 && nType != 2) {
        REPORT_ERROR("Unknown water type !");
        return;
    }
    const SBoundingBox world = GetWaterSurfaceBox(*pSurface);
    const c_VECTOR vCentre{(world.vMin.x + world.vMax.x) * 0.5f, (world.vMin.y + world.vMax.y) * 0.5f,
                           (world.vMin.z + world.vMax.z) * 0.5f, 0.0f};
    // Only type 0 is put aside for distance; type 2 goes on to the groups however far away it is.
    if (nType == 0 && Distance3(GetCameraPosition(), vCentre) > EngineSettings().m_arrScaledDistances[2]) {
        m_arrDistantWater.push_back(pSurface);
        return;
    }
    const float fLevel = pSurface->m_fWaterHeight;
    // The first surface fixes a group's level and later ones must lie less than 1 from it. Heights
    // 10, 10.6, 25 and 40 in that order give group 0 at level 10 with two surfaces, group 1 at
    // level 25, and 40 goes to the distant list.
    for (SWaterGroup& group : m_arrWaterGroups) {
        const bool bEmpty = group.arrSurfaces.empty();
        if (!bEmpty && std::fabs(group.fLevel - fLevel) >= 1.0f)
            continue;
        if (bEmpty)
            group.fLevel = fLevel;
        group.arrSurfaces.push_back(pSurface);
        // The group grows by the patch's whole world box, not by the thin water slab used for the
        // distance test.
        SBoundingBox grown = pSurface->GetWorldBox();
        MergeBoundingBox(group.box, grown);
        (nType == 2 ? group.bHasType2 : group.bHasType0) = 1;
        return;
    }
    // Both groups are taken by other levels, so the surface is treated like distant water even
    // when it is near.
    m_arrDistantWater.push_back(pSurface);
}

void c_RENDERER::UpdateEntityImmediately(c_ENTITY* pEntity) const
{
    // The reflection pass leaves entities in the state they already have.
    if (m_bReflectionPass || !pEntity)
        return;
    pEntity->Update(1);
    pEntity->UpdateWorldMatrix(1);
    pEntity->UpdateVisibility(1);
}

// The pool has a fixed size and gives null when it is used up. A light comes back as its last user
// left it, so the caller has to set every field it relies on, and may keep the pointer only until
// the next PrepareFrame.
c_ENTITY_LIGHT* c_RENDERER::AllocTemporaryLight()
{
    if (m_nTemporaryLights >= TEMPORARY_LIGHTS) {
        REPORT_ERROR("Too many temporary lights !");
        return nullptr;
    }
    return &m_pLightPool[m_nTemporaryLights++];
}

// ---- queries ----

c_VECTOR c_RENDERER::GetCameraPosition() const
{
    // During the commit the answer comes from the frame's record, so it doesn't depend on what
    // happens to the level camera meanwhile. The other getters below make the same choice.
    if (m_bInsideCommit)
        return m_record.vPosition;
    const c_ENTITY_CAMERA* pCamera = GetFramePasses().GetLevelCamera();
    return pCamera ? pCamera->m_vPosition : c_VECTOR{};
}

c_MATRIX c_RENDERER::GetViewMatrix() const
{
    if (m_bInsideCommit)
        return m_record.mView;
    const c_ENTITY_CAMERA* pCamera = GetFramePasses().GetLevelCamera();
    return pCamera ? pCamera->m_mView : IDENTITY_MATRIX;
}

c_MATRIX c_RENDERER::GetViewProjectionMatrix() const
{
    if (m_bInsideCommit)
        return m_record.mViewProjection;
    const c_ENTITY_CAMERA* pCamera = GetFramePasses().GetLevelCamera();
    return pCamera ? pCamera->m_mViewProjection : IDENTITY_MATRIX;
}

// Without a level camera the result is identity, so callers always get a matrix they can invert or
// multiply with.
c_MATRIX c_RENDERER::GetInverseViewMatrix() const
{
    if (m_bInsideCommit)
        return m_record.mInverseView;
    const c_ENTITY_CAMERA* pCamera = GetFramePasses().GetLevelCamera();
    return pCamera ? pCamera->GetInverseView() : IDENTITY_MATRIX;
}

c_VECTOR c_RENDERER::GetViewSpaceSunDirection() const
{
    const c_MATRIX mInverse = GetInverseViewMatrix();
    // Without a level there is no sun; its accessor would report the missing manager every frame.
    const c_VECTOR vSun = GetLevelManager() ? *GetSunDirection() : c_VECTOR{};
    float arrDots[3] = {};
    for (int nAxis = 0; nAxis < 3; ++nAxis) {
        const float* a = mInverse.m[nAxis];
        const float fLength = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        // An axis of zero length leaves its component at 0 instead of dividing by zero.
        if (fLength > 0.0f)
            arrDots[nAxis] = (vSun.x * a[0] + vSun.y * a[1] + vSun.z * a[2]) / fLength;
    }
    return {arrDots[0], arrDots[1], arrDots[2], std::min(std::max(arrDots[2], 0.0f) + 0.7f, 1.0f)};
}

c_D3DTEXTURE* c_RENDERER::GetReflectionTexture()
{
    const c_RENDERER* pRenderer = GetRenderer();
    return pRenderer ? pRenderer->GetReflectionMap(0) : nullptr;
}

// Gives the current projection during the commit, which is kept apart from the one in the record.
c_MATRIX c_RENDERER::GetProjectionMatrix() const
{
    if (m_bInsideCommit)
        return m_mCurrentProjection;
    const c_ENTITY_CAMERA* pCamera = GetFramePasses().GetLevelCamera();
    return pCamera ? pCamera->m_mProjection : IDENTITY_MATRIX;
}

// Differs from GetViewProjectionMatrix only during the commit, where this returns the current
// matrix and the other the recorded one. Outside it both read the same level camera.
c_MATRIX c_RENDERER::GetCameraViewProjMatrix() const
{
    if (m_bInsideCommit)
        return m_mCurrentViewProjection;
    const c_ENTITY_CAMERA* pCamera = GetFramePasses().GetLevelCamera();
    return pCamera ? pCamera->m_mViewProjection : IDENTITY_MATRIX;
}

// Returns a pointer into the renderer or the camera, so its contents can change later; copy the
// matrix to keep it. Without a camera it points to a value-initialised matrix, not to identity as
// in the other getters.
const c_MATRIX* c_RENDERER::GetInverseViewProjectionMatrix() const
{
    static const c_MATRIX s_mZero{};
    if (m_bInsideCommit)
        return &m_mCurrentInverseViewProjection;
    const c_ENTITY_CAMERA* pCamera = GetFramePasses().GetLevelCamera();
    return pCamera ? &pCamera->m_mInverseViewProjection : &s_mZero;
}

int c_RENDERER::IsBoxVisibleFrom(const c_VECTOR& vPoint, const SBoundingBox& box, const c_MATRIX& mViewProjection)
{
    const float fExtents = (box.vMax.x - box.vMin.x) + (box.vMax.y - box.vMin.y) + (box.vMax.z - box.vMin.z);
    // Small boxes get the wide margin of 75. With VisibilityMargin at 40, a box of 30 by 30 by 30
    // has extents of 90, and 0.33 * 90 = 29.7 is below 40, so it gets 75; extents of 300 give 99
    // and the margin from the settings.
    const float fMargin =
        EngineVars().VisibilityMargin > 0.33f * fExtents ? 75.0f : EngineSettings().m_fVisibilityMargin;
    const auto within = [fMargin](float p, float fMin, float fMax) { return p >= fMin - fMargin && p <= fMax + fMargin; };
    // A viewer inside the widened box, edges included, sees it whatever the direction of view, so
    // the clip test is skipped.
    if (within(vPoint.x, box.vMin.x, box.vMax.x) && within(vPoint.y, box.vMin.y, box.vMax.y) &&
        within(vPoint.z, box.vMin.z, box.vMax.z))
        return 1;
    return ClipTestBoxExpanded(IDENTITY_MATRIX, mViewProjection, box, fMargin);
}

int c_RENDERER::IsBoxVisible(const SBoundingBox& box) const
{
    if (!m_pFrameCamera) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    return IsBoxVisibleFrom(m_pFrameCamera->m_vPosition, box, m_pFrameCamera->m_mViewProjection);
}

// Returns 0 for the finest level and 2 for the coarsest. The position is taken from the entity if
// there is one, then from the matrix, then from the recorded view.
int c_RENDERER::SelectLodLevel(const c_MATRIX* pMatrix, const c_ENTITY* pEntity, float fBias, float fSize) const
{
    if (m_bReflectionPass || (m_bStencilPass && !EngineVars().ShadowsThisFrame))
        return 2;
    const c_VECTOR vViewer = m_pFrameCamera ? m_pFrameCamera->m_vPosition : m_record.vPosition;
    const c_MATRIX& m = pEntity ? pEntity->m_mWorld : (pMatrix ? *pMatrix : m_record.mView);
    const c_VECTOR vPoint{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    const float d = fBias + Distance3(vViewer, vPoint);
    // Besides giving near objects full detail, this keeps the distance above 1 for the division
    // below, even when a negative bias pulls it under zero.
    if (d <= 1.0f)
        return 0;
    // What the fog has swallowed needs no detail.
    if (IsBeyondLevelFog(d) > 0.95f)
        return 2;
    if (fSize < 0.0001f)
        return d < EngineSettings().m_fNearDetailDistance ? 0 : d < EngineSettings().m_fFarDetailDistance ? 1 : 2;
    // Judges by size over distance: a size of 5 at distance 50 gives 0.1. With thresholds of 0.2
    // and 0.05, that would select level 1.
    const float r = fSize / d;
    return r > EngineVars().LodRatio1 ? 0 : r > EngineVars().LodRatio2 ? 1 : 2;
}

// Answers no only after a run of calls in which the count stays within 10 of the total. For a
// total of 1000, 989 resets the run and 990 extends it; the first four such calls still return 1
// and the fifth returns 0. Each call advances the run, so an extra call in a frame shortens the
// delay.
int c_RENDERER::IsFarLayerVisible()
{
    if (m_nPixelTotal == 0 || m_nVisiblePixels + 10 < m_nPixelTotal) {
        m_nHiddenFrames = 0;
        return 1;
    }
    return ++m_nHiddenFrames <= 4 ? 1 : 0;
}

c_MATRIX c_RENDERER::GetHorizonProjection(float fFar) const
{
    const c_ENTITY_CAMERA* pCamera = m_bInsideCommit ? m_pFrameCamera : GetFramePasses().GetLevelCamera();
    if (!pCamera)
        return IDENTITY_MATRIX;
    c_MATRIX m;
    // The near plane lies 333 before the start of the fade but never closer than 10: a start of
    // 1000 gives 667, and a start of 300 gives 10. It must stay positive for a perspective matrix.
    MatrixPerspectiveFovRH(m, pCamera->m_fFov, pCamera->m_fAspect,
                           std::max(10.0f, EngineSettings().m_fViewFadeStart - 333.0f), fFar + 2500.0f);
    return m;
}

c_MATRIX c_RENDERER::GetDistantLandProjection(int bNear) const
{
    const c_ENTITY_CAMERA* pCamera = m_bInsideCommit ? m_pFrameCamera : GetFramePasses().GetLevelCamera();
    if (!pCamera)
        return IDENTITY_MATRIX;
    // The near view and the map mode need land close to the camera, so they pull the near plane in
    // to 10 instead of starting shortly before the fade.
    const float fNear =
        (bNear || EngineVars().MapRenderMode) ? 10.0f : std::max(10.0f, EngineSettings().m_fViewFadeStart - 333.0f);
    const float fFar = std::max(EngineSettings().m_fDistantLandRange, EngineVars().DistantLandDistance2);
    c_MATRIX m;
    MatrixPerspectiveFovRH(m, pCamera->m_fFov, pCamera->m_fAspect, fNear, fFar);
    return m;
}
