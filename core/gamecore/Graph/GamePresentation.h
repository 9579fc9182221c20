#pragma once
// The game presentation as the shell drives it: graphics settings and video mode, the render device and
// the engine subsystems, the game frame, and the per-frame and per-tick steps of camera, camera tracks,
// conversations and chat. One interface reached through one process-wide pointer; the built subsystem
// answers unless a test installs a double. The device is the engine's interface object (D3DInterface.h):
// OpenGL on the window, or the null device when no GL context can be made. Main thread only.
#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/GraphicsSettings.h"

class CAppWindow;

// What the presentation showed since start-up (the run summary reads it).
struct SPresentationStats {
    int m_nFrames = 0;
    // Camera tracks started, and the track ticks they played.
    int m_nTracksPlayed = 0;
    int m_nTrackTicks = 0;
    int m_nSubtitlesShown = 0;
    // Cut-scene models and effects that came into view.
    int m_nCutsceneMeshesShown = 0;
    // The last time of day a cut-scene set (256ths of a day); negative when none did.
    float m_fLastCutsceneDayTime = -1.0f;
    // Floating numbers queued over hit objects.
    int m_nFloatingNumbers = 0;
    // Conversations started.
    int m_nConversations = 0;
    // Video cut-scenes started.
    int m_nVideos = 0;
    // Frames that stepped the day state.
    int m_nDayStateSteps = 0;
};

class IGamePresentation {
public:
    virtual ~IGamePresentation() = default;

    // ---- settings and device ----

    // The adapter's display modes and multisample types; false when there is no display mode.
    virtual bool EnumerateDisplayModes() = 0;
    // Chooses the start-up mode from the settings and the "-safemode" and "-renderer" options.
    virtual bool InitVideoMode(const char* szCommandLine) = 0;
    // The start-up mode (the benchmark options may overwrite it before the window is made).
    virtual SVideoMode& GetStartupMode() = 0;
    virtual bool CreateRenderDevice(CAppWindow* pWindow, int nWidth, int nHeight, bool bFullScreen, bool bRestart) = 0;
    // Creates the game camera and the engine modules after the device.
    virtual void InitEngineSubsystems(bool bRestart) = 0;
    // Releases the engine subsystems and the device (the last frame is saved first).
    virtual void ReleaseRenderDevice(bool bRestart) = 0;
    // True when the device is usable (a lost device is restored here when possible).
    virtual bool CheckRenderDevice() = 0;
    virtual bool IsRenderDeviceLost() = 0;
    // True when presenting waits for the display's refresh.
    virtual bool IsPresentPaced() = 0;
    // Index of a display mode in the mode list; -1 when absent.
    virtual int FindDisplayModeIndex(bool bFullScreen, int nWidth, int nHeight) = 0;
    // Full-screen flag of the device (false without a device); its size is GetScreenWidth, GetScreenHeight.
    virtual bool IsFullScreen() = 0;
    // Writes the device's mode to the settings.
    virtual void SaveDisplayModeSettings() = 0;
    virtual void ApplySkyBoxDayState() = 0;
    // From the player's settings: the pointer is the device's cursor (on) or drawn as particles.
    virtual void SetHardwareCursorMode(bool bOn) = 0;
    virtual void ShowResizeSplash() = 0;
    // Back to the presentation's start values (game start and end).
    virtual void ResetPresentationState() = 0;

    // ---- frames and ticks ----

    // One render step: the game frame, presented.
    virtual void RenderGameFrame() = 0;
    // Render step, before the frame: camera scrolling and re-placement.
    virtual void UpdateCameraSmoothing() = 0;
    // Game tick, after the world update: the camera (its track), then the presentation.
    virtual void TickGameCamera() = 0;
    virtual void TickPresentation() = 0;
    // True while the playing camera track holds the world update.
    virtual bool IsWorldHeldByCameraTrack() = 0;
    virtual SPresentationStats GetStats() = 0;

    // ---- texture streaming, conversations, chat and camera input ----

    virtual void StopAsyncTextureLoading() = 0;
    virtual void FlushAsyncTextureRequests() = 0;
    virtual void CollectLoadedTextures() = 0;
    virtual void TickChatDialog() = 0;
    // Game tick, after the presentation tick: the scripted cut-scene, then the conversation.
    virtual void TickCutsceneTrack() = 0;
    virtual void TickConversation() = 0;
    // The lines of the conversation being played; start-up hands this list to the translator, which fills
    // it when a conversation is selected.
    virtual CTranslator::CDialogLines& GetCurrentConversationLines() = 0;
    virtual void UpdateConversation() = 0;
    virtual void UpdateChatDialogs() = 0;
    // Per frame while a game runs: the hero camera follows the local hero under the player's input;
    // without a local hero the camera looks at what the game gives it to follow.
    virtual void UpdateCameraInput() = 0;
    // After a world was entered: the hero camera at the hero (behind it with bTurnBehind).
    virtual void ResetHeroCamera(bool bTurnBehind) = 0;
    // One mouse-wheel message of a running game (its delta).
    virtual void AddCameraWheelStep(int nDelta) = 0;
};

// The installed presentation: the built one unless another one is installed.
IGamePresentation& GetGamePresentation();
// Installs pPresentation (null: the built one again); returns the one installed before.
IGamePresentation* SetGamePresentation(IGamePresentation* pPresentation);
