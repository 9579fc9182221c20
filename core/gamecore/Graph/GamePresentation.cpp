/*
 * Implements IGamePresentation mostly by forwarding to free functions of the graphics modules;
 * what it adds is the order in which things come up and go down. CreateRenderDevice makes the
 * device and installs the modules on it, InitEngineSubsystems then adds cameras, shaders, textures
 * and effects, and ReleaseRenderDevice takes these down before it destroys the device. The class
 * has no data members: state lives in the graphics settings, the D3D interface object and the
 * modules. Callers reach it through GetGamePresentation, which prefers an installed replacement to
 * the built object.
 */
#include "gamecore/Graph/GamePresentation.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/Renderer/RendererModules.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/Graph/AsyncTexLoader.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/CursorEffects.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/DayState.h"
#include "gamecore/Graph/FloatingNumbers.h"
#include "gamecore/Graph/FrameCost.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/ModelPreview.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Graph/HardwareCursor.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/ImpactBursts.h"
#include "gamecore/Graph/ParticleGroundQueries.h"
#include "gamecore/Graph/SelectionMarker.h"
#include "gamecore/Graph/RendererDemoScene.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Session/HeroCameraInput.h"
#include "gamecore/Session/PresentationWorld.h"
#include "gamecore/Session/Session.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/AppWindow.h"
#include "platform/window/VideoSystem.h"

#include <cstdio>
#include <string>

namespace {

// The engine's data folders lie under the file system's first data folder (known once it is mounted);
// names built on it map back to file-system names.
void ApplyEngineDataRoot()
{
    std::string strRoot = CFileManager::GetDataFolder().GetText();
    // Trailing separators of either kind are dropped, so "data\\/" becomes "data". The empty test
    // comes first because back() must not be called on an empty string, which is what a root made
    // only of separators turns into.
    while (!strRoot.empty() && (strRoot.back() == '\\' || strRoot.back() == '/'))
        strRoot.pop_back();
    SetEngineDataPaths(strRoot.c_str());
}

// Squares between the camera's focus and its eye, and the pitch (radians from straight down), while it
// follows its subject.
// Clears and presents timed against the world frames at the end of a run.
constexpr int BARE_FRAMES_MEASURED = 30;
constexpr float SUBJECT_DISTANCE = 1.5f;
// About 74 degrees from straight down, so the camera looks at its subject from roughly 16 degrees
// above the horizontal.
constexpr float SUBJECT_PITCH = 1.3f;

// The GL layer resolves 2 and 4 samples, windowed and full screen.
bool CheckMultisampleType(int nType, bool)
{
    // The free EnumerateDisplayModes asks for types 1 to 16 in turn, so the full-screen list
    // becomes 0, 2, 4; the windowed list gets the same entries only when its own setting is on.
    return nType == 2 || nType == 4;
}

// The leading :: in the calls below is needed: many methods share the name of the free function
// they forward to, and an unqualified call would find the member first, which with the same
// parameters means endless recursion.
class CGamePresentation final : public IGamePresentation {
public:
    bool EnumerateDisplayModes() override
    {
        std::vector<SVideoDisplayMode> arrDisplay;
        SVideoDisplayMode desktop;
        GetDisplayModes(arrDisplay, desktop);
        SGraphicsSettings& settings = GetGraphicsSettings();
        // FindDisplayModeIndex compares windowed sizes with this desktop size, so it has to be
        // stored before InitVideoMode looks for a start-up mode.
        settings.m_nDesktopWidth = desktop.m_nWidth;
        settings.m_nDesktopHeight = desktop.m_nHeight;
        std::vector<SDisplayMode> arrModes;
        for (const SVideoDisplayMode& mode : arrDisplay)
            arrModes.push_back({mode.m_nWidth, mode.m_nHeight});
        return ::EnumerateDisplayModes(arrModes, CheckMultisampleType) != 0;
    }
    bool InitVideoMode(const char* szCommandLine) override
    {
        return ::InitVideoMode(szCommandLine, GetSession().m_nGameKind) != 0;
    }
    SVideoMode& GetStartupMode() override { return GetGraphicsSettings().m_mode; }

    bool CreateRenderDevice(CAppWindow* pWindow, int nWidth, int nHeight, bool bFullScreen, bool bRestart) override
    {
        // A size without area is refused before anything is touched, so the settings and an
        // existing device stay as they were.
        if (nWidth <= 0 || nHeight <= 0)
            return false;
        // A restart keeps the engine settings, which ReleaseRenderDevice(true) leaves alive; they
        // are set up here on a first start or when none exist.
        if (!bRestart || !AreEngineSettingsInitialized())
            InitEngineSettings();
        ApplyEngineDataRoot();
        // The preset is chosen before the new device exists. Without a stored detail level it may
        // rest on a default, which ApplyRenderDeviceDetailLevel replaces below once the kind of
        // rasteriser is known.
        ApplyGraphicsSettings(bFullScreen);
        if (!c_D3DINTERFACE::Create(pWindow ? pWindow->GetSdlWindow() : nullptr, nWidth, nHeight, bFullScreen)) {
            c_D3DINTERFACE::Destroy();
            return false;
        }
        ApplyRenderDeviceDetailLevel(GetD3DInterface()->GetDevice()->IsSoftwareRasteriser());
        // Modules, ground queries and the lost and reset callbacks are all hooked up before
        // InitEngine runs, so they are already in place for whatever it sets off.
        InstallRendererModules();
        InstallLevelModules();
        InstallParticleGroundQueries();
        GetD3DInterface()->m_pfnOnLostDevice = OnRenderDeviceLost;
        GetD3DInterface()->m_pfnOnResetDevice = OnRenderDeviceRestored;
        c_D3DINTERFACE::InitEngine();
        return true;
    }
    void InitEngineSubsystems(bool) override
    {
        // Applied again although CreateRenderDevice did it too, because the data folder may have
        // become known since; the loads below depend on the paths.
        ApplyEngineDataRoot();
        CreateGameCamera(GetScreenWidth(), GetScreenHeight());
        CreatePreviewCamera();
        // Both cameras exist even without a device interface; everything that loads shaders, fonts
        // or textures is skipped then.
        if (GetD3DInterface()) {
            PreloadMaterialShaders();
            LoadRendererDataEffects();
            LoadLevelDataResources();
            RefreshFontCaches();
            LoadStepAheadTexture();
            LoadSelectionTexture();
            // Terrains of levels loaded before the data folder was known get their textures and effect now.
            RestoreLevelTerrainsOnDevice();
            // The ready flag goes up before the day state is applied, and ReleaseRenderDevice
            // lowers it before it purges the caches.
            SetSkyBoxDayStateReady(true);
            ::ApplySkyBoxDayState();
            LoadCursorEffects();
            LoadMarkerEffects();
        }
    }
    // The order matters: first the saved image, then the timing that draws over it, then textures,
    // effects and cameras, then the shared caches, and the device last. With bRestart the engine
    // settings survive for the next CreateRenderDevice.
    void ReleaseRenderDevice(bool bRestart) override
    {
        // The last frame drawn stays in the back buffer until the device goes.
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        // The frame count is checked so that a device which never drew a game frame saves no
        // picture; it has to be read before the presentation state is reset below.
        if (pInterface && GetPresentationState().m_nFrames > 0 && GetGraphicsSettings().m_bSaveLastFrame) {
            const std::string strPath = pInterface->SaveScreenshotTo(ToHostPath(GetOutputFolder().GetText()).GetText());
            if (!strPath.empty())
                std::printf("Quellmoor: last frame saved to %s\n", strPath.c_str());
        }
        // The world and menu frames' yardstick, drawn on the same device once the last frame is saved.
        const SFrameCost& cost = GetFrameCost();
        // Bare frames are measured only for a run that timed world or menu frames, and only while
        // no bare samples exist, so a later device restart does not repeat a measurement already
        // taken.
        const bool bTimedFrames = !cost.worldFrames.arrFrames.empty() || !cost.menuFrames.arrFrames.empty();
        if (pInterface && bTimedFrames && cost.arrBareFrames.empty())
            MeasureBareClearAndSwap(*pInterface->GetDevice(), BARE_FRAMES_MEASURED);
        ::ResetPresentationState();
        ReleaseStepAheadTexture();
        ReleaseSelectionTexture();
        ForgetHardwareCursorState(1);
        ClearFloatingNumbers();
        EndImpactBursts(nullptr);
        FreeCursorEffects();
        FreeMarkerEffects();
        SetSkyBoxDayStateReady(false);
        DestroyRendererDemoScene();
        DeleteGameCamera();
        DeletePreviewCamera();
        // Objects hold device buffers and materials of the shaders, particle definitions textures: they go
        // while the device still exists, and definitions still in use load theirs again from the next device.
        PurgeRenderCaches(1, 1);
        ReleaseParticlesMeshTextures();
        // The level modules are taken out while the interface still exists, after the caches that
        // hold device objects were purged.
        UninstallLevelModules();
        c_D3DINTERFACE::Destroy();
        if (!bRestart)
            FreeEngineSettings();
    }
    // A lost device is tried again (the interface's frame update resets it when it can).
    bool CheckRenderDevice() override
    {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        if (!pInterface)
            return false;
        if (!pInterface->m_bDeviceLost)
            return true;
        // Reached only with a lost device: the cursor state is dropped before each attempt, and
        // the result of FrameUpdate tells the caller whether the device can be used again.
        ForgetHardwareCursorState(0);
        return pInterface->FrameUpdate(-1);
    }
    bool IsRenderDeviceLost() override
    {
        const c_D3DINTERFACE* pInterface = GetD3DInterface();
        return pInterface ? pInterface->m_bDeviceLost : 0;
    }
    bool IsPresentPaced() override
    {
        const c_D3DINTERFACE* pInterface = GetD3DInterface();
        // Without an interface or a device the answer is false, so the caller is not told of a
        // wait that nothing would perform.
        return pInterface && pInterface->GetDevice() && pInterface->GetDevice()->IsPresentPaced() ? 1 : 0;
    }
    int FindDisplayModeIndex(bool bFullScreen, int nWidth, int nHeight) override
    {
        // The free function takes the full-screen flag last, this method takes it first. Both
        // orders would compile, since bool and int convert silently, so keep the arguments as they
        // stand.
        return ::FindDisplayModeIndex(nWidth, nHeight, bFullScreen);
    }
    bool IsFullScreen() override
    {
        const c_D3DINTERFACE* pInterface = GetD3DInterface();
        return pInterface ? pInterface->m_bFullScreen : 0;
    }
    void SaveDisplayModeSettings() override
    {
        // Stores the size and flag the device really has, not those once asked for; without a
        // device the stored mode is left alone.
        if (const c_D3DINTERFACE* pInterface = GetD3DInterface())
            WriteVideoModeSettings(pInterface->m_nWidth, pInterface->m_nHeight, pInterface->m_bFullScreen);
    }
    void ApplySkyBoxDayState() override { ::ApplySkyBoxDayState(); }
    void SetHardwareCursorMode(bool bOn) override { ::SetHardwareCursorMode(bOn); }
    void ShowResizeSplash() override { ::ShowResizeSplash(); }
    void ResetPresentationState() override
    {
        ::ResetPresentationState();
        // ReleaseRenderDevice calls the free function alone, so these four further resets belong
        // to the start and end of a game and not to a device restart.
        ResetHeroCameraInput();
        ResetConversation();
        EndCutsceneTrack();
        ResetChatDialogs();
    }

    void RenderGameFrame() override { ::RenderGameFrame(); }
    void UpdateCameraSmoothing() override { ::UpdateCameraSmoothing(); }
    void TickGameCamera() override { ::TickGameCamera(); }
    void TickPresentation() override { ::TickPresentation(); }
    bool IsWorldHeldByCameraTrack() override { return GetCameraTrackPauseBit(); }
    SPresentationStats GetStats() override
    {
        // The values are gathered from their modules on each call and returned as a copy; nothing
        // is added up here, so the result is a snapshot that does not change afterwards.
        SPresentationStats stats;
        stats.m_nFrames = GetPresentationState().m_nFrames;
        stats.m_nTracksPlayed = GetCameraTrackStats().m_nPlayed;
        stats.m_nTrackTicks = GetCameraTrackStats().m_nTicks;
        stats.m_nSubtitlesShown = GetCutsceneSubtitlesShown();
        stats.m_nCutsceneMeshesShown = GetCutsceneMeshesShown();
        stats.m_fLastCutsceneDayTime = GetLastCutsceneDayTime();
        stats.m_nFloatingNumbers = GetFloatingNumbersQueued();
        stats.m_nConversations = GetConversationStats().m_nStarted;
        stats.m_nVideos = GetVideoCutscenesPlayed();
        stats.m_nDayStateSteps = GetLastDayStateFrame().m_nSteps;
        return stats;
    }

    void StopAsyncTextureLoading() override { ::StopAsyncTextureLoading(); }
    void FlushAsyncTextureRequests() override { ::FlushAsyncTextureRequests(); }
    void CollectLoadedTextures() override { ::CollectLoadedTextures(); }
    void TickChatDialog() override {}
    void TickCutsceneTrack() override { ::TickCutsceneTrack(); }
    void TickConversation() override { ::TickConversation(); }
    CTranslator::CDialogLines& GetCurrentConversationLines() override { return GetConversationLines(); }
    void UpdateConversation() override { ::UpdateConversation(); }
    void UpdateChatDialogs() override { ::UpdateChatDialogs(); }
    // Without a local hero (a menu scene) the map camera looks at what the game gives it to follow,
    // unless a camera track has the camera.
    void UpdateCameraInput() override
    {
        IPresentationWorld* pHost = GetPresentationWorld();
        const CGameCamera* pCamera = GetGameCamera();
        SHeroCameraInput input;
        // The input is fetched only for its m_bHasLocalHero flag and is not passed on. With a
        // local hero the free function does the whole job and the subject code below is not
        // reached.
        if (pHost && pHost->GetHeroCameraInput(input) && input.m_bHasLocalHero) {
            ::UpdateCameraInput();
            return;
        }
        int arrSubject[3];
        // Order counts in this chain: the null tests guard the accesses after them, and the
        // subject is asked for last, only when the camera is free to move.
        if (!pHost || !pCamera || pCamera->m_bTrackPlaying || !pHost->GetCameraSubject(arrSubject))
            return;
        // Game units become terrain squares here: a subject at (1280, 640) puts the focus at (5.0,
        // 2.5). The third coordinate is not used.
        PlaceGameCamera(float(arrSubject[0]) / 256.0f, float(arrSubject[1]) / 256.0f, SUBJECT_DISTANCE, -1.0f,
                        SUBJECT_PITCH, 1, 0);
    }
    void ResetHeroCamera(bool bTurnBehind) override { ::ResetHeroCamera(bTurnBehind); }
    void AddCameraWheelStep(int nDelta) override { ::AddCameraWheelStep(nDelta); }
};

// A function-local static, so the object is made on first use; a replacement installed before that
// keeps it from being made at all.
CGamePresentation& BuiltPresentation()
{
    static CGamePresentation s_presentation;
    return s_presentation;
}

// Null stands for the built presentation. The pointer does not own its object: whoever installs
// one must keep it alive until it is replaced.
IGamePresentation* s_pPresentation = nullptr;

} // namespace

// Looks the pointer up on every call, so a reference kept from before a SetGamePresentation call
// still names the previous object.
IGamePresentation& GetGamePresentation()
{
    return s_pPresentation ? *s_pPresentation : BuiltPresentation();
}

// Returns null when the built presentation was active. Passing the returned value back therefore
// restores the earlier state in either case, and installations can be nested if undone in reverse
// order.
IGamePresentation* SetGamePresentation(IGamePresentation* pPresentation)
{
    IGamePresentation* pOld = s_pPresentation;
    s_pPresentation = pPresentation;
    return pOld;
}
