// The frame commit: one frame drawn, in a fixed order, from what PrepareFrame and the adds collected.
//
// Threads: every pass, queue flush and draw of the commit runs here, on the main thread, which owns the
// GL context. Only the terrain's node and water update runs on the render worker (RenderWorker.cpp): it
// touches memory, never the device. The deferred material textures make device textures, so they load
// here, right after the entities' updates, where the worker's step would have taken them.
#include "3dengineex/Renderer/Renderer.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/HdrChain.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/PassCosts.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// A blocking occlusion read polls this often before it gives up and keeps the previous result.

const char* const OCCLUSION_SHADER_WHITE[] = {"ps_1_1", "def c0, 1.0f, 1.0f, 1.0f, 0.007f", "mov r0, c0"};
const char* const OCCLUSION_SHADER_BLUE[] = {"ps_1_1", "def c0, 0.0f, 0.0f, 1.0f, 0.5f", "mov r0, c0"};
const char* const OCCLUSION_SHADER_RED[] = {"ps_1_1", "def c0, 1.0f, 0.0f, 0.0f, 0.5f", "mov r0, c0"};

// The parameter is a reference to an array of exactly three lines, so a shader text of another
// length does not compile here. The text is gathered inside the interface, so two shader texts
// cannot be built at the same time.
CGfxShader* ShaderFromLines(c_D3DINTERFACE& owner, const char* const (&arrLines)[3])
{
    owner.BeginShaderText();
    for (const char* szLine : arrLines)
        owner.AddShaderLine(szLine);
    return owner.EndPixelShaderText();
}

// Binds a texture's surface as the render target (or depth surface); false when it cannot be bound.
bool BindSurface(c_D3DINTERFACE& owner, c_D3DTEXTURE* pTexture, bool bDepth)
{
    if (!pTexture || !pTexture->m_pSurface)
        return false;
    // The result is compared with GFX_OK, so a refused binding reaches BindFrameTarget as false
    // and the old targets can be put back.
    const GfxResult nResult =
        bDepth ? owner.SetDepthStencilSurface(pTexture->m_pSurface) : owner.SetRenderTarget(pTexture->m_pSurface);
    return nResult == GFX_OK;
}

} // namespace

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
// The exits of the commit rely on this, since they release the same members from several places.
void ReleaseSurface(CGfxSurface*& pSurface)
{
    if (pSurface)
        pSurface->Release();
    pSurface = nullptr;
}

// BindFrameTarget asks this to choose the scene target and FinishFrame asks it again to leave that
// target, so the answer must not change between the two. If it turned false in between, the scene
// target would stay bound and tone mapping would be skipped.
bool c_RENDERER::IsPostProcessingActive() const
{
    return EngineVars().PostEffectEnabled || GetFramePasses().DistortionParticlesPresent() ||
           EngineVars().InterfaceFade > 0.0001f;
}

// Asked twice in a commit: before drawing, to see whether a clear can stand in for the frame, and
// after it, to see whether the finished picture may be learned. Whatever else can change the
// picture of a backdrop frame has to be listed here, or a stale colour would cover it.
bool c_RENDERER::IsBareBackdrop() const
{
    return m_bBackdropFrame && !m_bVideo && !m_bModelPreview && m_nFrameTargetMode == FRAME_TARGET_MAIN &&
           m_arrEntities.empty() && m_arrTerrains.empty() && m_arrEffectEntities.empty() &&
           m_arrParticleEffects.empty() && !GetFramePasses().DistortionParticlesPresent() &&
           EngineVars().InterfaceFade <= 0.0001f;
}

// Replaces a whole frame with one clear while reuses are left. With N reuses, N frames are
// cleared, then one is drawn and read back by LearnBackdropColour, and the same colour earns the
// next N.
bool c_RENDERER::ClearToKnownBackdrop()
{
    if (!IsBareBackdrop()) {
        // Something else is in the frame, so the remaining reuses are dropped and the backdrop has
        // to prove its colour again.
        m_nBackdropReuses = 0;
        return false;
    }
    if (m_nBackdropReuses == 0)
        return false;
    --m_nBackdropReuses;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    SGfxViewport saved;
    pInterface->GetViewport(saved);
    // A clear fills only the current viewport, so the frame's own one is set for it and the
    // caller's is put back afterwards.
    pInterface->SetViewport(m_frameViewport);
    pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL, m_nBackdropColour);
    pInterface->SetViewport(saved);
    // CommitFrame has already begun the queues and returns straight after this, so they are
    // emptied here.
    ClearShaderQueues();
    return true;
}

// Reads the finished back buffer and keeps its colour if the picture is a single colour. Must run
// after FinishFrame, when tone mapping and overlays are in the picture. A locked read makes the
// CPU wait for the GPU, which the reuse count keeps rare on a steady backdrop.
void c_RENDERER::LearnBackdropColour()
{
    m_nBackdropReuses = 0;
    if (!IsBareBackdrop()) {
        // 0 stands for no known colour. It cannot match a learned one, because those carry 0xFF in
        // the top byte.
        m_nBackdropColour = 0;
        return;
    }
    CGfxDevice* pDevice = GetD3DInterface()->GetDevice();
    CGfxSurface* pBackBuffer = nullptr;
    if (!pDevice || pDevice->GetBackBuffer(&pBackBuffer) != GFX_OK)
        return;
    const SGfxSurfaceDesc desc = pBackBuffer->GetDesc();
    SGfxLockedRect locked;
    if ((desc.nFormat == GFXFMT_A8R8G8B8 || desc.nFormat == GFXFMT_X8R8G8B8) &&
        pBackBuffer->LockRect(locked, nullptr, GFXLOCK_READONLY) == GFX_OK) {
        const auto* pFirst = static_cast<const uint32_t*>(locked.pBits);
        // The top byte is masked off, since it is unused in X8R8G8B8 and does not show on screen
        // in A8R8G8B8.
        const uint32_t nColour = pFirst[0] & 0xFFFFFFu;
        bool bUniform = true;
        for (uint32_t y = 0; y < desc.nHeight && bUniform; ++y) {
            // Rows are stepped by the pitch in bytes, which may be larger than width x 4. The scan
            // ends at the first pixel that differs.
            const auto* pRow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                 size_t(y) * size_t(locked.nPitch));
            for (uint32_t x = 0; x < desc.nWidth && bUniform; ++x)
                bUniform = (pRow[x] & 0xFFFFFFu) == nColour;
        }
        pBackBuffer->UnlockRect();
        // The chain's exposure follows the luminance of the frames before: a colour is kept only once two
        // drawn backdrops in a row came out the same.
        if (bUniform && m_nBackdropColour == (0xFF000000u | nColour))
            m_nBackdropReuses = BACKDROP_REUSE_FRAMES;
        // Example: a first backdrop of 0x102030 stores 0xFF102030 and earns nothing; a second one
        // equal to it sets the reuses above. A picture of several colours stores 0 and the count
        // starts over.
        m_nBackdropColour = bUniform ? 0xFF000000u | nColour : 0;
    }
    // Balances the reference taken by GetBackBuffer; the early return above leaves before there is
    // one to give back.
    pBackBuffer->Release();
}

// The record keeps the camera's own projection with its far plane, while the current matrices use
// the infinite projection. CommitFrame calls this again after the off-screen passes, so the main
// scene starts from the frame camera's matrices whatever those passes left behind.
void c_RENDERER::LoadFrameRecord()
{
    const c_ENTITY_CAMERA& camera = *m_pFrameCamera;
    m_record.mProjection = camera.m_mProjection;
    m_record.mView = camera.m_mView;
    m_record.mInverseView = camera.GetInverseView();
    m_record.mViewProjection = camera.m_mViewProjection;
    m_record.mInverseViewProjection = camera.m_mInverseViewProjection;
    m_record.vPosition = camera.m_vPosition;
    m_record.fFar = camera.m_fFar;
    m_mCurrentProjection = camera.GetInfiniteProjection();
    MatrixMultiply(m_mCurrentViewProjection, m_mCurrentProjection, m_record.mView);
    // The inversion works in place, so the product is copied first and stays intact.
    m_mCurrentInverseViewProjection = m_mCurrentViewProjection;
    InvertMatrix4x4(m_mCurrentInverseViewProjection);
}

// m_currentViewport is only a copy of the device's viewport and goes stale when that changes. The
// far-layer test takes its quad and pixel total from it, so a change of target or viewport
// rectangle has to be followed by this call.
void c_RENDERER::ReadViewportBack()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->GetViewport(m_currentViewport);
}

// Reads the viewport first so that only the depth range changes and the rectangle stays.
// m_currentViewport is not refreshed here.
void c_RENDERER::SetDepthRange(float fMin, float fMax)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    SGfxViewport viewport;
    pInterface->GetViewport(viewport);
    viewport.fMinZ = fMin;
    viewport.fMaxZ = fMax;
    pInterface->SetViewport(viewport);
}

void c_RENDERER::BuildViewPlane(float fDistance, bool bFarther, float arrWorld[4]) const
{
    // The plane through camera + distance x forward, facing forward (or back); inside a reflection the
    // mirrored camera looks along the mirrored direction.
    const c_VECTOR vForward = m_pFrameCamera->m_vDirection;
    const float fLength = VectorLength3(vForward);
    // The direction is normalised so that the distance is in world units; a direction of zero
    // length falls back to +x instead of dividing by 0.
    c_VECTOR n = fLength > 0.0f ? c_VECTOR{vForward.x / fLength, vForward.y / fLength, vForward.z / fLength, 0}
                                : c_VECTOR{1, 0, 0, 0};
    if (m_bReflectionPass)
        n.z = -n.z;
    const c_VECTOR p = GetCameraPosition();
    const c_VECTOR q{p.x + fDistance * n.x, p.y + fDistance * n.y, p.z + fDistance * n.z, 0};
    const float s = bFarther ? 1.0f : -1.0f;
    arrWorld[0] = s * n.x;
    arrWorld[1] = s * n.y;
    arrWorld[2] = s * n.z;
    // Makes points on the wanted side give a positive value. Example: camera at the origin looking
    // along +x, distance 10, farther side: the plane is (1, 0, 0, -10), so x = 15 gives 5 and is
    // kept, while x = 5 gives -5 and is cut.
    arrWorld[3] = -s * (n.x * q.x + n.y * q.y + n.z * q.z);
}

// Cuts away what lies nearer than the distance, so distant land does not draw over the near
// terrain. Has to be paired with DisableClipPlane, or the draws that follow would be cut too.
void c_RENDERER::SetDistantClipPlane(float fDistance)
{
    float arrWorld[4];
    BuildViewPlane(fDistance, true, arrWorld);
    SetWorldClipPlane(0, arrWorld);
    // The state is a bit mask with one bit per plane: 1 enables plane 0, the one just set.
    GetD3DInterface()->SetRenderState(GFXRS_CLIPPLANEENABLE, 1);
}

void c_RENDERER::DisableClipPlane()
{
    GetD3DInterface()->SetRenderState(GFXRS_CLIPPLANEENABLE, 0);
}

// Runs the stages in a fixed order, each relying on what the one before left in the depth buffer,
// targets and queues. Exits before the saved surfaces are fetched only empty the queues; a later
// exit must also release those surfaces and clear m_bInsideCommit.
void c_RENDERER::CommitFrame(int bAddSpawnedEntities)
{
    // A. start
    PrepareShaderQueues();
    BeginShaderQueues();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!m_pFrameCamera || !pInterface) {
        REPORT_ERROR(nullptr);
        ClearShaderQueues();
        return;
    }
    IFramePasses& passes = GetFramePasses();
    m_pFrameCamera->m_fNear = m_nFrameTargetMode == FRAME_TARGET_PREVIEW ? 1.0f : EngineVars().CameraParam;
    // With this switch on nothing is drawn: the frame is only cleared, and only if it goes to the
    // main target of a working device.
    if (EngineVars().CommitSwitch1) {
        m_bFramePrepared = 0;
        if (!pInterface->m_bDeviceLost && !m_bModelPreview && m_nFrameTargetMode == FRAME_TARGET_MAIN)
            pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0);
        ClearShaderQueues();
        return;
    }
    // Unbinds the textures left from the last frame, so that none is still bound for sampling when
    // a pass renders into it.
    for (uint32_t nStage = 0; nStage < GFX_SAMPLERS; ++nStage)
        pInterface->SetTexture(nStage, nullptr);
    LoadFrameRecord();
    if (bAddSpawnedEntities)
        passes.AddSpawnedEntities();
    m_bFramePrepared = 0;
    if (pInterface->m_bDeviceLost) {
        // After a lost device the learned backdrop is not reused; a drawn frame has to confirm it
        // first.
        m_nBackdropReuses = 0;
        ClearShaderQueues();
        return;
    }
    if (ClearToKnownBackdrop())
        return;
    // Kept so that RunOffscreenPasses can return to the caller's target after its own passes. The
    // two surfaces hold references until FinishFrame or the failed binding below releases them.
    pInterface->GetViewport(m_savedViewport);
    pInterface->GetRenderTarget(&m_pSavedTarget);
    pInterface->GetDepthStencilSurface(&m_pSavedDepth);
    m_bInsideCommit = 1;
    ApplyDefaultRenderStates();
    EndPassCost("frame preparation");

    // B. visibility and the render worker
    UpdateEntities();
    for (c_LEVEL_TERRAIN* pTerrain : m_arrTerrains)
        passes.TerrainFrameUpdate(pTerrain);
    DrawShaderQueuesVisible2();
    passes.UpdateWeaponTrails();
    passes.PrepareStencilShadows();
    EndPassCost("visibility");

    // C. off-screen passes
    RunOffscreenPasses();

    // D. frame target
    if (!BindFrameTarget()) {
        ReleaseSurface(m_pSavedTarget);
        ReleaseSurface(m_pSavedDepth);
        m_bInsideCommit = 0;
        ClearShaderQueues();
        return;
    }
    ReadViewportBack();
    // Stencil is cleared along with colour or depth; when neither is asked for, there is no clear
    // at all.
    const uint32_t nClear = (m_bClearColour ? GFXCLEAR_TARGET : 0) | (m_bClearDepth ? GFXCLEAR_ZBUFFER : 0);
    if (nClear)
        pInterface->GetDevice()->Clear(nClear | GFXCLEAR_STENCIL, m_nClearColour, 1.0f, 0);
    LoadFrameRecord();
    EndPassCost("scene clear");

    // E, F, G. scene, far-layer test, overlays and effects
    DrawMainScene(!m_bInterior || m_bInteriorTerrain);
    // Must follow the main scene, because it counts pixels against the depth buffer that scene has
    // just filled.
    RunFarLayerTest();
    EndPassCost("far-layer test");
    DrawOverlaysAndEffects();
    EndPassCost("effects and see-through meshes");

    // H. post-processing and end
    FinishFrame();
    LearnBackdropColour();
}

void c_RENDERER::LoadDeferredTextures()
{
    if (!EngineVars().DeferredMaterialTextures)
        return;
    for (c_ENTITY* pEntity : m_arrEntities) {
        if (pEntity->GetType() != ENTITY_MODEL)
            continue;
        auto* pModel = static_cast<c_ENTITY_MODEL*>(pEntity);
        if (pModel->EnsureLoaded(0) && pModel->GetObject())
            pModel->GetObject()->LoadTextures();
    }
}

void c_RENDERER::UpdateEntities()
{
    const bool bWorker = EngineVars().RenderWorkerEnabled && !m_bInterior && m_bWorkerRunning;
    if (bWorker) {
        // The done flag is lowered before the request is raised and the worker woken; otherwise
        // the worker could see last frame's 1 and take the main thread's part as finished.
        m_nMainPassDone.store(0);
        m_nRequest.store(1);
        WakeWorker();
    }
    if (!EngineVars().EntityListsKeep) {
        m_arrEntities.clear();
        m_arrEffectEntities.clear();
        m_arrParticleEffects.clear();
    }
    // Two separate loops: every entity has finished its update before the first world matrix is
    // built, so a matrix that depends on another entity does not see last frame's state.
    for (c_ENTITY* pEntity : m_arrEntities)
        pEntity->Update(0);
    for (c_ENTITY* pEntity : m_arrEntities)
        pEntity->UpdateWorldMatrix(0);
    if (!m_bInterior) {
        for (c_ENTITY* pEntity : m_arrEntities)
            pEntity->SubmitToObject();
    }
    // Raised only after the matrices are built and submitted, since it tells the worker that the
    // main thread's part is complete. Without a worker the same step runs right here, after that
    // part, so the order is the same.
    m_nMainPassDone.store(1);
    if (!bWorker)
        RunWorkerStep();
    LoadDeferredTextures();
    if (m_arrEntities.empty())
        return;
    for (c_ENTITY* pEntity : m_arrEntities)
        pEntity->UpdateVisibility(0);
    // The ratios go back to 1 before the light search below, so no value from the last frame
    // carries over.
    for (c_ENTITY_LIGHT* pLight : m_arrLights)
        pLight->m_fNearestObjectRatio = 1.0f;
    // A model's meshes share the lights chosen for its visible box; then only the entries that choose
    // their own each frame need the light step.
    if (EngineVars().ObjectLightLists) {
        for (c_ENTITY* pEntity : m_arrEntities) {
            if (pEntity->GetType() == ENTITY_MODEL)
                FindAffectingLights(pEntity->m_box, pEntity->m_arrLightSlots,
                                    (pEntity->m_nFlags & LIGHT_FLAG_STUDIO) ? 1 : 0);
        }
    }
    DrawShaderQueuesVisible(EngineVars().ObjectLightLists ? 1 : 0);
}

void c_RENDERER::RunOffscreenPasses()
{
    IFramePasses& passes = GetFramePasses();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // The passes below use terrain data that the worker updates, so nothing here may start before
    // it is done.
    WaitForWorker();
    passes.GenerateShadowMap();
    EndPassCost("shadow map");
    // Runs between the shadow map and the top-down maps, and in a model preview too, although the
    // maps themselves are left out there.
    FlushRawMeshRefills();
    if (!m_bModelPreview) {
        passes.GenerateLightMap();
        passes.GenerateFogMap();
        passes.GenerateBorderMap();
    }
    passes.RenderStencilShadows();
    EndPassCost("top-down maps and stencil shadows");
    passes.GenerateReflections();
    EndPassCost("reflections");
    // The passes above bind targets of their own. The viewport is restored last, because in
    // Direct3D setting a render target resets the viewport to the whole of that target.
    pInterface->SetRenderTarget(m_pSavedTarget);
    pInterface->SetDepthStencilSurface(m_pSavedDepth);
    pInterface->SetViewport(m_savedViewport);
    ReadViewportBack();
}

// Picks the surfaces the scene is drawn into and keeps the ones bound before in m_pKeptTarget and
// m_pKeptDepth. Without post-processing the main mode draws straight into the current target and
// keeps nothing. On false the previous binding is in place and CommitFrame has only its own saved
// pair to release.
bool c_RENDERER::BindFrameTarget()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    m_bVideo = m_pFrameCamera->m_nScreenEffectMode != 0;
    if (m_bVideo) {
        // A camera screen effect needs the video target, so it can only take over a frame meant
        // for the main target, not a preview.
        if (m_nFrameTargetMode != FRAME_TARGET_MAIN) {
            REPORT_ERROR("Video rendertargets conflict !");
            return false;
        }
        m_nFrameTargetMode = FRAME_TARGET_VIDEO;
    }
    c_D3DTEXTURE* pTarget = nullptr;
    c_D3DTEXTURE* pDepth = nullptr;
    switch (m_nFrameTargetMode) {
    case FRAME_TARGET_MAIN:
        if (m_bModelPreview || !IsPostProcessingActive()) {
            pInterface->SetViewport(m_frameViewport);
            return true;
        }
        pTarget = m_pSceneTarget;
        pDepth = m_pSceneDepth;
        break;
    case FRAME_TARGET_PREVIEW:
        pTarget = m_pPreviewTarget;
        pDepth = m_pPreviewDepth;
        break;
    case FRAME_TARGET_VIDEO:
        pTarget = m_pVideoTarget;
        pDepth = m_pVideoDepth;
        break;
    default:
        REPORT_ERROR(nullptr);
        return true;
    }
    pInterface->GetRenderTarget(&m_pKeptTarget);
    pInterface->GetDepthStencilSurface(&m_pKeptDepth);
    // If the colour target fails, the depth surface is not tried; if only the depth fails, the
    // colour target is already changed. RestoreSavedTargets puts both back in either case.
    if (BindSurface(*pInterface, pTarget, false) && BindSurface(*pInterface, pDepth, true))
        return true;
    REPORT_ERROR(nullptr);
    RestoreSavedTargets();
    pInterface->SetViewport(m_savedViewport);
    ReadViewportBack();
    return false;
}

// Does nothing when no surfaces were kept, so it can be called after a path of BindFrameTarget
// that bound nothing. The references are released after rebinding, not before, so the surfaces are
// still alive when they are set.
void c_RENDERER::RestoreSavedTargets()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (m_pKeptTarget)
        pInterface->SetRenderTarget(m_pKeptTarget);
    if (m_pKeptDepth)
        pInterface->SetDepthStencilSurface(m_pKeptDepth);
    ReleaseSurface(m_pKeptTarget);
    ReleaseSurface(m_pKeptDepth);
}

void c_RENDERER::DrawMainScene(bool bOutdoor)
{
    IFramePasses& passes = GetFramePasses();
    const SEngineVariables& vars = EngineVars();
    const bool bMap = vars.MapRenderMode != 0;
    // Distance at which distant land takes over, a little before the view fade starts. Example: a
    // fade start of 1000 gives 750.25; one of 200 would give -49.75 and is held at 10.
    const float fSplit = bMap ? 10.0f : std::max(10.0f, EngineSettings().m_fViewFadeStart - 249.75f);
    const float c1 = bMap ? 0.0f : vars.CommitConst1, c2 = bMap ? 0.0f : vars.CommitConst2,
                c3 = bMap ? 0.0f : vars.CommitConst3;
    const float fFarSplit = EngineSettings().m_fFarDepth;
    const bool bOpenSky = !m_bInterior && !m_bDungeon;

    SetDepthRange(0.0f, fFarSplit);
    if (vars.DebugShaderSwitch) {
        if (bOutdoor && !bMap)
            passes.RenderTerrainEarlyZ(m_arrVisibleTerrainNodes);
        if (!bMap)
            DrawShaderQueuesPrePass();
    }
    if (m_bDrawSky) {
        if (!passes.HasLevelManager()) {
            REPORT_ERROR(nullptr);
        } else {
            passes.RenderSky(m_record.mView, m_mCurrentProjection);
            if (passes.HasHorizon())
                passes.RenderHorizonSkySide();
        }
        EndPassCost("sky");
    }
    if (!m_bModelPreview && !m_bInterior && vars.DistantLandEnabled && m_nFrameTargetMode != FRAME_TARGET_PREVIEW &&
        !m_bDungeon) {
        // The horizon gets the depth slice from the far split to 1 and the scene the slice below
        // it, so the horizon stays behind the scene however near its geometry is.
        SetDepthRange(fFarSplit, 1.0f);
        if (passes.HasHorizon())
            passes.RenderHorizon();
        SetDepthRange(0.0f, fFarSplit);
    }
    if (bOpenSky) {
        SetDistantClipPlane(fSplit);
        // Raising the minimum depth pushes distant land back in the depth buffer, so near terrain
        // wins where the two overlap. The full range is restored afterwards for the passes that
        // follow.
        SetDepthRange(c1, fFarSplit);
        if (IsFarLayerVisible())
            passes.RenderDistantLand(m_arrTerrains, 1, 0, 0, 0);
        DisableClipPlane();
        SetDepthRange(0.0f, fFarSplit);
    }
    EndPassCost("horizon and distant land");
    // Grass and lava before the ground they stand on: all three are opaque and depth-tested, so the picture is
    // the same, and the ground's fragment stage, the dearest of the frame, skips what the blades hide.
    if (!bMap && !m_bInterior && !m_bDungeon)
        passes.RenderTerrainGrassAndLava(m_arrTerrainNodes);
    EndPassCost("grass and lava");
    if (bOutdoor && !bMap)
        passes.RenderTerrainMain(m_arrVisibleTerrainNodes);
    EndPassCost("terrain");
    if (bOpenSky) {
        SetDistantClipPlane(fSplit);
        SetDepthRange(c2, fFarSplit);
        passes.RenderDistantLand(m_arrTerrains, 0, 0, 1, IsFarLayerVisible());
        DisableClipPlane();
        SetDepthRange(0.0f, fFarSplit);
        EndPassCost("horizon and distant land");
    }
    if (!bMap) {
        FlushShaderQueues(1);
        EndPassCost("opaque meshes");
        passes.RenderTrees();
        passes.RenderHLights();
        EndPassCost("trees and light sprites");
    }
    if (!m_bInterior) {
        if (!m_bDungeon) {
            SetDistantClipPlane(fSplit);
            SetDepthRange(c3, fFarSplit);
            if (IsFarLayerVisible())
                passes.RenderDistantLand(m_arrTerrains, 0, 1, 0, 0);
            DisableClipPlane();
            SetDepthRange(0.0f, fFarSplit);
        }
        EndPassCost("horizon and distant land");
        // Water comes after the opaque meshes, trees and distant land, so their depth and colour
        // are already there.
        if (!bMap)
            passes.RenderWaterScene();
        EndPassCost("water");
    }
}

// Reads the count of a query issued in an earlier frame, then issues a new one, so the result lags
// behind the picture. A large camera move therefore discards it instead of using a count from
// another view.
void c_RENDERER::RunFarLayerTest()
{
    IFramePasses& passes = GetFramePasses();
    const SEngineVariables& vars = EngineVars();
    c_D3DQUERY* pQuery = m_arrQueries[1];
    const auto reset = [this] {
        m_nPixelTotal = 0;
        // A total of 0 with a count of 0xFFFF marks the state without a measurement.
        m_nVisiblePixels = m_nPreviousResult = 0xFFFF;
    };
    if (m_arrTerrains.empty() || !pQuery || !pQuery->IsValid() || vars.MapRenderMode || m_bInterior || m_bDungeon ||
        !vars.SunTestSwitch) {
        reset();
        return;
    }
    const bool bAnyNear = passes.AnyDistantLandNear();
    const c_VECTOR vPosition = m_pFrameCamera->m_vPosition, vDirection = m_pFrameCamera->m_vDirection;
    // Limits per axis and per frame. Example: turning from (1, 0, 0) by 10 degrees gives about
    // (0.98, 0.17, 0); the y change of 0.17 is over 0.15, so the test is reset.
    const bool bMoved = std::fabs(vPosition.x - m_vTestPosition.x) > 20.0f ||
                        std::fabs(vPosition.y - m_vTestPosition.y) > 20.0f ||
                        std::fabs(vPosition.z - m_vTestPosition.z) > 20.0f ||
                        std::fabs(vDirection.x - m_vTestDirection.x) > 0.15f ||
                        std::fabs(vDirection.y - m_vTestDirection.y) > 0.15f ||
                        std::fabs(vDirection.z - m_vTestDirection.z) > 0.15f;
    m_vTestPosition = vPosition;
    m_vTestDirection = vDirection;
    if (bMoved || bAnyNear) {
        reset();
        return;
    }
    uint32_t nResult = 0;
    // A query that does not answer keeps the previous result.
    const GfxResult nStatus = vars.OcclusionQueries ? pQuery->GetData(&nResult) : pQuery->WaitForData(&nResult);
    m_nVisiblePixels = nStatus == GFX_OK ? nResult : m_nPreviousResult;
    m_nPreviousResult = m_nVisiblePixels;

    float fDepth = EngineSettings().m_fViewDistance < 1000.0f ? vars.CommitDepth1 : vars.CommitDepth2;
    if (passes.AnyDistantLandToDraw(m_arrTerrains))
        fDepth += 0.00037f;
    m_nPixelTotal = m_currentViewport.nWidth * m_currentViewport.nHeight;
    // False begins the count and true ends it, so both quads drawn in between add to one result.
    pQuery->Issue(false);
    DrawFarLayerTestQuad(fDepth);
    pQuery->Issue(true);
}

// Counts the pixels that show no far layer, in two draws. Example with a test depth of 0.99: a
// stored depth of 0.5 passes the first draw, an untouched 1.0 passes the second, and 0.995, where
// distant land shows, passes neither. No pixel is counted twice.
void c_RENDERER::DrawFarLayerTestQuad(float fDepth)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    // The quad is drawn by its pixel shader: an effect program left set by the passes before (the water's)
    // would draw its screen positions as world positions, over the whole frame.
    owner.SetProgram(nullptr);
    owner.SetVertexShader(nullptr);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ZENABLE, 1);
    // Depth writes stay off: the second draw and the effects after it need the scene's depth
    // unchanged.
    owner.SetRenderState(GFXRS_ZWRITEENABLE, 0);
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    const bool bColoured = EngineVars().OcclusionShaderColour != 0;
    owner.SetPixelShader(ShaderFromLines(owner, bColoured ? OCCLUSION_SHADER_BLUE : OCCLUSION_SHADER_WHITE));
    owner.SetFVF(GFXFVF_XYZRHW);
    const SGfxViewport& vp = m_currentViewport;
    // The quad reaches one pixel past the viewport on each side, so rounding cannot leave an edge
    // row uncounted. Its vertices are already in screen pixels.
    const float x0 = float(vp.nX) - 1.0f, y0 = float(vp.nY) - 1.0f;
    const float x1 = float(vp.nX + vp.nWidth) + 1.0f, y1 = float(vp.nY + vp.nHeight) + 1.0f;
    float arrQuad[4][4] = {{x0, y0, fDepth, 1}, {x1, y0, fDepth, 1}, {x0, y1, fDepth, 1}, {x1, y1, fDepth, 1}};
    owner.SetRenderState(GFXRS_ZFUNC, GFXCMP_GREATER);
    owner.DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, 16);
    if (bColoured)
        owner.SetPixelShader(ShaderFromLines(owner, OCCLUSION_SHADER_RED));
    for (auto& vertex : arrQuad)
        vertex[2] = 1.0f;
    // Equality with 1 finds the pixels where nothing has been drawn since the depth clear.
    owner.SetRenderState(GFXRS_ZFUNC, GFXCMP_EQUAL);
    owner.DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, 16);
    owner.SetFVF(0);
    owner.SetPixelShader(nullptr);
    ApplyDefaultRenderStates();
}

// Runs after the opaque scene because most of this blends over it or tests against its depth. Map
// rendering leaves out the see-through queues, force fields, light cones and weapon trails.
void c_RENDERER::DrawOverlaysAndEffects()
{
    IFramePasses& passes = GetFramePasses();
    const SEngineVariables& vars = EngineVars();
    const bool bMap = vars.MapRenderMode != 0;
    for (c_LEVEL_TERRAIN* pTerrain : m_arrTerrains)
        passes.RenderTerrainOverlay(pTerrain);
    EndPassCost("terrain overlays");
    RenderUserInterface();
    if (vars.PhysicsDebugDraw || vars.PhysicsDebugDraw2)
        passes.DrawPhysicsDebugLines();

    // Emptied before the text entities run and drawn by DrawFontTexts after them, so last frame's
    // texts are not repeated.
    ClearFont3DTextQueue();
    for (c_ENTITY* pEntity : m_arrEffectEntities) {
        switch (pEntity->GetType()) {
        case ENTITY_PARTICLES:
            if (pEntity->HasParticleEmitter() && IsBoxVisible(pEntity->m_box))
                passes.RenderParticleEmitter(pEntity);
            break;
        case ENTITY_TEXT:
        case ENTITY_TEXT_SCREEN:
            pEntity->RenderEffect();
            break;
        default:
            pEntity->NotifyOwner(0);
            break;
        }
    }
    for (const CParticlesEmiter* pEffect : m_arrParticleEffects)
        passes.RenderParticleEffect(*pEffect);
    DrawFontTexts();
    passes.DrawTerrainMappedParticles();
    if (!bMap) {
        passes.DrawParticleTriangleBuffers();
        FlushShaderQueues(0);
    }
    for (c_ENTITY* pModel : m_arrDrawnModels)
        pModel->NotifyOwner(0);
    if (!bMap) {
        // The particle buffers are drawn again after the see-through meshes and the owners' calls.
        // ResetParticleBuffers has to stay behind both draws, or the second would find nothing.
        passes.DrawParticleTriangleBuffers();
        DrawForceFieldQueues();
        DrawSpotLightCones();
    }
    passes.ResetParticleBuffers();
    if (!bMap)
        passes.DrawWeaponTrails();
    if (!m_bInterior) {
        if (passes.HasLevelManager())
            passes.RenderRainAndSnow();
        else
            REPORT_ERROR(nullptr);
    }
    if (m_pfnPostScene)
        m_pfnPostScene(m_nPostSceneArgument);
    SGfxViewport viewport;
    GetD3DInterface()->GetViewport(viewport);
    // DrawMainScene left the maximum depth at the far split; the full range is opened again for
    // what follows.
    viewport.fMaxZ = 1.0f;
    GetD3DInterface()->SetViewport(viewport);
}

void c_RENDERER::FinishFrame()
{
    IFramePasses& passes = GetFramePasses();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const bool bPost = IsPostProcessingActive();
    // The scene or video target has to be unbound before the passes below read it as a texture.
    // Frames drawn straight into the main target have nothing to restore.
    if (m_nFrameTargetMode != FRAME_TARGET_MAIN || (!m_bModelPreview && bPost))
        RestoreSavedTargets();
    if (m_bModelPreview) {
        pInterface->SetViewport(m_savedViewport);
        ReadViewportBack();
    } else {
        if (bPost && (m_pFrameCamera->m_fDepthOfFieldFocus > 0.0001f || DepthOfFieldEveryFrame() ||
                      passes.DistortionParticlesPresent()))
            passes.RenderDepthOfField();
        EndPassCost("depth-of-field mask");
        // A video frame goes to the screen through the camera's screen effect, which takes the
        // place of the tone mapping chain.
        if (m_bVideo) {
            pInterface->SetViewport(m_frameViewport);
            passes.RenderCameraScreenEffect(m_frameViewport, m_pFrameCamera, m_pVideoTarget);
        } else if (bPost) {
            pInterface->SetViewport(m_frameViewport);
            passes.RenderHDRChain(m_pFrameCamera,
                                  {m_pSceneTarget, m_arrHalfScene[0], m_arrHalfScene[1], m_pLuminance, m_pOutOfFocus},
                                  m_frameViewport);
        }
        EndPassCost("tone mapping");
        ReadViewportBack();
        passes.RenderCameraOverlays(m_pFrameCamera);
        EndPassCost("camera overlays");
        // The camera overlays were drawn in the frame's viewport; the caller gets back the one it
        // had before the commit.
        pInterface->SetViewport(m_savedViewport);
        ReadViewportBack();
    }
    // Ends the hold that CommitFrame took on the caller's surfaces; the default states and empty
    // queues then leave a known start for the next frame.
    ReleaseSurface(m_pSavedTarget);
    ReleaseSurface(m_pSavedDepth);
    ApplyDefaultRenderStates();
    m_bInsideCommit = 0;
    ClearShaderQueues();
}
