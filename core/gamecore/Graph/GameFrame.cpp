#include "gamecore/Graph/GameFrame.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/ParticleEx/ParticleLights.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/Renderer/PassCosts.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Graph/CameraSettings.h"
#include "gamecore/Graph/CursorEffects.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Graph/DayState.h"
#include "gamecore/Graph/FloatingNumbers.h"
#include "gamecore/Graph/FrameCost.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HardwareCursor.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Graph/PresentationHelpers.h"
#include "gamecore/Graph/RendererDemoScene.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/PresentationWorld.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Steps beyond this many since the last frame are dropped; the caches are purged every 31 steps.
constexpr int MAX_STEPS_PER_FRAME = 3;
constexpr int PURGE_INTERVAL_STEPS = 30;
// Game ticks the level-up marker shows after a level rise (30 seconds).
constexpr int LEVEL_UP_MARKER_TICKS = 899;

SPresentationState s_state;
// Told of every frame drawn, while its picture is in the back buffer.
std::function<void()> s_fnFrameDrawn;
// The picture shown after a fast-forward; null when the data has none.
c_D3DTEXTURE* s_pStepAheadTexture = nullptr;
constexpr const char* STEP_AHEAD_TEXTURE = "Interface\\StepGameAhead.tga";
constexpr const char* RESIZE_SPLASH_TEXTURE = "Interface\\GameResizeSplash.bmp";
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;

// Saves the frame just presented once the world turn asked for has come, and asks no more.
void SaveWorldFrameAtTurn(c_D3DINTERFACE& device)
{
    int& nTurn = PresentationVars().SaveWorldFrameTurn;
    const int nGameTurn = GetSession().m_nGameTurn;
    if (nTurn <= 0 || nGameTurn < nTurn)
        return;
    nTurn = 0;
    const std::string strPath = device.SaveScreenshotTo(ToHostPath(GetOutputFolder().GetText()).GetText());
    if (!strPath.empty())
        std::printf("Quellmoor: world frame of turn %i saved to %s\n", nGameTurn, strPath.c_str());
}

void DrawOverlay(IPresentationWorld* pHost, EFrameOverlay eOverlay, int x, int y)
{
    if (pHost)
        pHost->DrawOverlay(eOverlay, x, y);
    if (eOverlay == FRAME_OVERLAY_CURSORS)
        DrawCursors(x, y);
}

// After the top dialogs: the step-ahead picture, then the debug overlay and the debug text grid.
void DrawAboveDialogs(IPresentationWorld* pHost, int x, int y)
{
    DrawStepAheadIndicator();
    for (EFrameOverlay eOverlay : {FRAME_OVERLAY_DEBUG, FRAME_OVERLAY_DEBUG_TEXT})
        DrawOverlay(pHost, eOverlay, x, y);
}

bool HasCurrentLevel(IPresentationWorld* pHost)
{
    int nWidth, nHeight;
    return pHost && pHost->GetLevelSize(nWidth, nHeight);
}

bool IsWorldFrame(IPresentationWorld* pHost)
{
    const SSession& session = GetSession();
    return (session.m_bGameRunning || session.m_bMenuScene || session.m_nGameKind == GAME_KIND_STILL) &&
           !InterfaceSwitches().m_bWorldHidden && HasCurrentLevel(pHost);
}

// Renderer preparation: the level's camera when one is handed to the renderer, else the game camera.
void PrepareRenderer(c_RENDERER& renderer, int bDrawSky, int bNoSky)
{
    renderer.PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, bDrawSky, bNoSky);
    if (!renderer.GetFrameCamera())
        renderer.SetFrameCamera(GetGameCamera());
    // Particle effects offer their lights and shakes during the commit.
    GetCameraShakeRequest() = SCameraShakeRequest();
    BeginParticleFrame();
}

// After the scene: the strongest particle shake becomes the camera's request, and the particle load level
// follows the frame's particle count.
void FinishParticleFrame()
{
    const SParticleShake& shake = ParticleShake();
    if (shake.fStrength > 0) {
        SCameraShakeRequest& request = GetCameraShakeRequest();
        request.m_fStrength = shake.fStrength;
        request.m_nLength = shake.nLength;
        request.m_nElapsed = shake.nElapsed;
    }
    UpdateParticleLoadLevel();
}

void AddSceneContents(c_RENDERER& renderer, IPresentationWorld* pHost)
{
    std::vector<c_LEVEL_TERRAIN*> arrTerrains;
    pHost->CollectTerrains(arrTerrains);
    for (c_LEVEL_TERRAIN* pTerrain : arrTerrains)
        renderer.AddTerrain(pTerrain);
    pHost->AddObjectEntities();
    // The renderer's showcase is for the scripted demo, not for a player's game.
    if (!PresentationVars().RendererShowcase)
        return;
    // The showcase stands where the camera's subject was when the first frame was drawn.
    int arrSubject[3] = {0, 0, 4096};
    pHost->GetCameraSubject(arrSubject);
    PrepareRendererDemoFrame(s_state.m_nFrames, WorldToEngine(arrSubject));
}

void PurgeAfterLevelChange()
{
    if (!s_state.m_bLevelChanged)
        return;
    s_state.m_bLevelChanged = 0;
    PurgeRenderCaches(1, 0);
}

void RenderWorldFrame(c_D3DINTERFACE& device, c_RENDERER& renderer, IPresentationWorld* pHost, int x, int y)
{
    AdvancePresentationSteps();
    UpdateCursorGroundPoint(x, y, GetSession().m_nGameKind == GAME_KIND_STILL ? 1 : 0);
    UpdateDayState();
    if (GetSession().m_nPauseMode == 0)
        ApplyCameraShake();
    device.FrameUpdate(-1);
    device.BeginFrame(0);
    PrepareRenderer(renderer, 1, pHost->GetNoSkyFlag());
    if (device.m_bDeviceLost) {
        // The device cursor is set again after the reset.
        ForgetHardwareCursorState(0);
        renderer.CommitFrame(0);
    } else {
        AddSceneContents(renderer, pHost);
        renderer.CommitFrame(1);
        FinishParticleFrame();
        DrawFloatingNumbers();
        for (EFrameOverlay eOverlay : {FRAME_OVERLAY_WORLD_MARKERS, FRAME_OVERLAY_CHAT_TOOLTIPS, FRAME_OVERLAY_DIALOGS,
                                       FRAME_OVERLAY_CURSORS, FRAME_OVERLAY_TOP_DIALOGS})
            DrawOverlay(pHost, eOverlay, x, y);
        DrawAboveDialogs(pHost, x, y);
    }
    device.EndFrame();
    PurgeAfterLevelChange();
}

void RenderInterfaceFrame(c_D3DINTERFACE& device, c_RENDERER& renderer, IPresentationWorld* pHost, int x, int y)
{
    device.FrameUpdate(-1);
    device.BeginFrame(0);
    // A video covers the screen: the sky is left out while it plays.
    PrepareRenderer(renderer, IsVideoCutsceneRunning() ? 0 : 1, 0);
    renderer.SetBackdropFrame();
    if (device.m_bDeviceLost) {
        // The device cursor is set again after the reset.
        ForgetHardwareCursorState(0);
        renderer.CommitFrame(0);
    } else {
        renderer.CommitFrame(1);
        for (EFrameOverlay eOverlay :
             {FRAME_OVERLAY_CHAT_TOOLTIPS, FRAME_OVERLAY_DIALOGS, FRAME_OVERLAY_CURSORS, FRAME_OVERLAY_TOP_DIALOGS})
            DrawOverlay(pHost, eOverlay, x, y);
        DrawAboveDialogs(pHost, x, y);
    }
    device.EndFrame();
    PurgeAfterLevelChange();
}

} // namespace

void OnRenderDeviceLost()
{
    IPresentationWorld* pHost = GetPresentationWorld();
    if (pHost && GetSession().m_nGameKind != GAME_KIND_STILL)
        pHost->NotifyAllDialogs(0);
}

void OnRenderDeviceRestored()
{
    IPresentationWorld* pHost = GetPresentationWorld();
    if (!pHost)
        return;
    pHost->RestoreWorldMapTextures();
    if (GetSession().m_nGameKind != GAME_KIND_STILL)
        pHost->NotifyAllDialogs(1);
}

SPresentationState& GetPresentationState()
{
    return s_state;
}

void ResetPresentationState()
{
    const int32_t nFrames = s_state.m_nFrames;
    const int32_t nPurges = s_state.m_nPurges;
    s_state = SPresentationState();
    s_state.m_nFrames = nFrames;
    s_state.m_nPurges = nPurges;
    CameraVars().CameraLimitsOn = 1;
    if (GetGameCamera())
        ResetGameCamera();
    // A cut-scene a loaded game put back has no track whose end clears it: its entities hold engine
    // materials and go here, at a game's end or the device's release, not after the engine freed them.
    ClearCutscene();
    GetCameraShakeRequest() = SCameraShakeRequest();
}

void RenderGameFrame()
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!pDevice)
        return;
    // A frame is timed with its present, which waits for the driver to finish drawing it.
    const CFrameCostTimer timer;
    const bool bWorldFrame = IsWorldFrame(GetPresentationWorld());
    BeginPassCosts(bWorldFrame ? EPassCostFrame::WORLD : EPassCostFrame::MENU);
    const bool bPresentAtStart = EngineVars().PresentAtStart != 0;
    if (bPresentAtStart)
        pDevice->PresentFrame();
    RenderFrame();
    if (s_fnFrameDrawn)
        s_fnFrameDrawn();
    EndPassCost("interface");
    if (!bPresentAtStart)
        pDevice->PresentFrame();
    EndPassCost("present");
    ++s_state.m_nFrames;
    // The frame figures are those of frames drawn whole: an unseen one costs far less.
    const bool bTimed = !pDevice->GetDevice() || !pDevice->GetDevice()->IsBackBufferUnseen();
    if (!bWorldFrame) {
        if (bTimed)
            AddMenuFrameCost(timer.End());
        return;
    }
    if (bTimed)
        AddWorldFrameCost(timer.End());
    SaveWorldFrameAtTurn(*pDevice);
}

int RenderFrame()
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    if (!pDevice || !pRenderer)
        return 1;
    IPresentationWorld* pHost = GetPresentationWorld();
    int x = 0, y = 0;
    if (IPresentationPointer* pPointer = GetPresentationPointer())
        pPointer->GetCursorPosition(x, y);
    if (IsWorldFrame(pHost))
        RenderWorldFrame(*pDevice, *pRenderer, pHost, x, y);
    else
        RenderInterfaceFrame(*pDevice, *pRenderer, pHost, x, y);
    return 1;
}

CUnseenFrameScope::CUnseenFrameScope(bool bUnseen)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr) {
        m_bWasUnseen = pDevice->IsBackBufferUnseen();
        pDevice->SetBackBufferUnseen(bUnseen);
    }
}

CUnseenFrameScope::~CUnseenFrameScope()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr)
        pDevice->SetBackBufferUnseen(m_bWasUnseen);
}

void SetFrameDrawnListener(std::function<void()> fnListener)
{
    s_fnFrameDrawn = std::move(fnListener);
}

bool CaptureWorldPicture(int nWidth, int nHeight, uint32_t* pPixels)
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    IPresentationWorld* pHost = GetPresentationWorld();
    if (!pDevice || !pRenderer || !IsWorldFrame(pHost) || pDevice->m_bDeviceLost || !pDevice->FrameUpdate(-1))
        return false;
    const CUnseenFrameScope seen(false);
    pDevice->BeginFrame(0);
    PrepareRenderer(*pRenderer, 1, pHost->GetNoSkyFlag());
    AddSceneContents(*pRenderer, pHost);
    pRenderer->CommitFrame(1);
    FinishParticleFrame();
    const bool bRead = pDevice->CaptureScreen(nHeight - 1, nWidth - 1, pPixels) != 0;
    // The objects the scene added wait for the markers' step; it ends their frame as in any other.
    int x = 0, y = 0;
    if (IPresentationPointer* pPointer = GetPresentationPointer())
        pPointer->GetCursorPosition(x, y);
    DrawOverlay(pHost, FRAME_OVERLAY_WORLD_MARKERS, x, y);
    pDevice->EndFrame();
    return bRead;
}

void AdvancePresentationSteps()
{
    IPresentationWorld* pHost = GetPresentationWorld();
    if (!pHost)
        return;
    const int nStep = pHost->GetPresentationStep();
    if (nStep == s_state.m_nLastStep)
        return;
    s_state.m_nPurgeSteps += nStep - s_state.m_nLastStep;
    if (s_state.m_nPurgeSteps > PURGE_INTERVAL_STEPS) {
        s_state.m_nPurgeSteps = 0;
        // The periodic purge leaves particle lights and meshes alone (definitions purge their bitmaps
        // and masks with them).
        PurgeParticlesMeshCache(0, 0);
        ++s_state.m_nPurges;
    }
    // After a stall only a few steps are made up.
    const int nSteps = std::min(nStep - s_state.m_nLastStep, MAX_STEPS_PER_FRAME);
    s_state.m_nLastStep = nStep;
    for (int i = 0; i < nSteps; ++i) {
        TickCursorEffects();
        TickMarkerEffects();
    }
}

void TickPresentation()
{
    AgeFloatingNumbers();
    const float fStep = PresentationVars().LevelFadeStep;
    float& fFade = s_state.m_fLevelFade;
    if (s_state.m_bLevelFadeOn && fFade < 1.0f)
        fFade = std::min(1.0f, fFade + fStep);
    else if (!s_state.m_bLevelFadeOn && fFade > 0.0f)
        fFade = std::max(0.0f, fFade - fStep);
    IPresentationWorld* pHost = GetPresentationWorld();
    int nLevel = 0;
    bool bUnspentPoints = false;
    if (pHost && pHost->GetLocalHeroProgress(nLevel, bUnspentPoints))
        UpdateLevelUpCountdown(nLevel, bUnspentPoints);
}

void UpdateLevelUpCountdown(int nLevel, bool bUnspentPoints)
{
    if (s_state.m_nRememberedHeroLevel == -1)
        s_state.m_nRememberedHeroLevel = nLevel;
    if (!bUnspentPoints) {
        s_state.m_nLevelUpTicks = -1;
    } else if (nLevel > s_state.m_nRememberedHeroLevel) {
        s_state.m_nRememberedHeroLevel = nLevel;
        s_state.m_nLevelUpTicks = LEVEL_UP_MARKER_TICKS;
    } else if (s_state.m_nLevelUpTicks > 0) {
        --s_state.m_nLevelUpTicks;
    }
}

void OnLevelEntered(bool bHasLevel, int nWidth, int nHeight, bool bHasPrevious, bool bPreviousNearby, int bForce)
{
    if (bHasLevel) {
        const int arrCentre[3] = {nWidth / 2 * 256, nHeight / 2 * 256, 0};
        if (GetGameCamera())
            SetCursorGroundPoint(arrCentre);
    }
    s_state.m_bLevelChanged = 1;
    if (bHasLevel)
        ApplySkyBoxDayState();
    if (!bForce && bHasPrevious && (!bHasLevel || bPreviousNearby))
        return;
    s_state.m_fLevelFade = s_state.m_bLevelFadeOn ? 1.0f : 0.0f;
}

void PurgeRenderCaches(int bForced, int bParticleMeshes)
{
    PurgeParticlesMeshCache(bForced, bParticleMeshes);
    FreeParticleLights();
    c_MESH_MANAGER::ReleaseUnused();
    ++s_state.m_nPurges;
}

void StorePresentationState(CSArchive& archive)
{
    archive.WriteI32(0);
    archive.WriteObjectRef(nullptr);
    archive.WriteI32(s_state.m_nReservedWord);
    archive.WriteI32(s_state.m_nLevelUpTicks);
}

void RestorePresentationState(CSArchive& archive)
{
    int32_t nFollowers = 0;
    if (!archive.ReadI32(nFollowers) || nFollowers < 0 || nFollowers == INT32_MAX)
        return;
    // The followers and the hovered object are dropped. Without a world to hand them to (no game runs
    // here) only empty references can be read past.
    if (IPresentationWorld* pHost = GetPresentationWorld()) {
        if (!pHost->SkipObjectRefs(archive, nFollowers + 1))
            return;
    } else {
        for (int32_t i = 0; i <= nFollowers && archive.IsOk(); ++i) {
            CSObject* pObject = nullptr;
            archive.ReadObjectRef(pObject);
            if (pObject)
                archive.MarkFailed();
        }
        if (!archive.IsOk())
            return;
    }
    archive.ReadI32(s_state.m_nReservedWord);
    const uint32_t nVersion = archive.GetVersion();
    const uint32_t nKind = (nVersion >> 16) & 0xFF, nMinor = nVersion >> 24;
    s_state.m_nLevelUpTicks = -1;
    if (nKind > 1 || (nKind == 1 && nMinor >= 4))
        archive.ReadI32(s_state.m_nLevelUpTicks);
}

void ShowResizeSplash()
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!pDevice || !ResourceFileExists(GetTexturePathString(RESIZE_SPLASH_TEXTURE).GetText()))
        return;
    c_D3DTEXTURE* pSplash = pDevice->LoadTexture(RESIZE_SPLASH_TEXTURE, 0, 1, 0, 0, 0, 0);
    if (pDevice->FrameUpdate(-1)) {
        pDevice->BeginFrame(1);
        const float fWidth = float(GetScreenWidth()), fHeight = float(GetScreenHeight());
        pDevice->DrawTexturedQuad(nullptr, 0, 0, fWidth, fHeight, 0, 0, 1, 1, 0xFF000000u, 0, 0, 0, 0);
        if (pSplash) {
            const float x = (fWidth - float(pSplash->m_nWidth)) * 0.5f;
            const float y = (fHeight - float(pSplash->m_nHeight)) * 0.5f;
            pDevice->DrawTexturedQuad(pSplash, x, y, x + float(pSplash->m_nWidth), y + float(pSplash->m_nHeight), 0, 0,
                                      1, 1, 0xFFFFFFFFu, 0, 0, 0, 0);
        }
        pDevice->EndFrame();
        pDevice->PresentFrame();
    }
    if (pSplash)
        pDevice->ReleaseTexture(pSplash, 1);
}

void RenderDialogFrame(const std::function<void()>& fnDrawDialog)
{
    GetGameSound().Update();
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!pDevice || !pDevice->FrameUpdate(-1))
        return;
    pDevice->BeginFrame(0);
    pDevice->SetMultisampleAntialias(0);
    fnDrawDialog();
    FlushUserInterfaceQuads();
    pDevice->SetMultisampleAntialias(1);
    pDevice->EndFrame();
    pDevice->PresentFrame();
}

void LoadStepAheadTexture()
{
    ReleaseStepAheadTexture();
    // Data without the picture shows nothing after a fast-forward.
    s_pStepAheadTexture = LoadOptionalTexture(STEP_AHEAD_TEXTURE);
}

void ReleaseStepAheadTexture()
{
    ReleaseOptionalTexture(s_pStepAheadTexture);
}

void DrawStepAheadIndicator()
{
    if (!s_state.m_bStepAheadRequest)
        return;
    s_state.m_bStepAheadRequest = 0;
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!pDevice || !s_pStepAheadTexture)
        return;
    const SPresentationVars& v = PresentationVars();
    const int nWidth = ScaleToScreenX(v.StepAheadIndicatorWidth), nHeight = ScaleToScreenY(v.StepAheadIndicatorHeight);
    const int x = (GetScreenWidth() - nWidth) / 2, y = (GetScreenHeight() - nHeight) / 2;
    pDevice->DrawTexturedQuad(s_pStepAheadTexture, float(x), float(y), float(x + nWidth), float(y + nHeight), 0, 0, 1,
                              1, OPAQUE_WHITE, 0, 0, 0, 0);
}
