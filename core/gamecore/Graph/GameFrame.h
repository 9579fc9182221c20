#pragma once
// The game frame: the one place where the game turns its state into a picture. A world frame (a game,
// the menu scene or the still kind with a current level) prepares the renderer with the game camera,
// adds the terrains, commits, and draws the markers, dialogs and cursors over the committed picture; an
// interface frame commits without scene contents and draws only the interface. Also the presentation's
// per-tick update and its block of the save game. Main thread only.
#include <cstdint>
#include <functional>

class CSArchive;

struct SPresentationState {
    // Presentation step counter at the previous frame, and steps since the last cache purge.
    int32_t m_nLastStep = 0;
    int32_t m_nPurgeSteps = 0;
    // 0..1; rises while the switch is set.
    float m_fLevelFade = 0.0f;
    int32_t m_bLevelFadeOn = 0;
    // Ticks left of the hero's level-up marker (-1 off) and the level seen when it was armed.
    int32_t m_nLevelUpTicks = -1;
    int32_t m_nRememberedHeroLevel = -1;
    int32_t m_nReservedWord = 0;
    // Set by a fast-forward: the next frame shows the step-ahead picture once.
    int32_t m_bStepAheadRequest = 0;
    // Set when the current level was replaced; the next frame purges the caches.
    int32_t m_bLevelChanged = 0;
    int32_t m_nFrames = 0;
    // Cache purges made (forced ones included).
    int32_t m_nPurges = 0;
};

SPresentationState& GetPresentationState();
// Back to the start values (game start and end, device release).
void ResetPresentationState();

// The render device's loss and restore hooks: the world map's textures come back after a reset, and
// outside a still game the dialogs hear of both.
void OnRenderDeviceLost();
void OnRenderDeviceRestored();
// One render step: present (before or after the frame, as "Engine.PresentAtStart" says), draw the frame.
void RenderGameFrame();
// The frame body; always 1.
int RenderFrame();
// While it lives, the frames drawn are frames nobody looks at (bUnseen) or frames whose picture counts
// (!bUnseen): an unseen frame runs every step of a drawn one but leaves the back buffer's pixels as
// they were (CGfxDevice::SetBackBufferUnseen). What it found set comes back at its end.
class CUnseenFrameScope {
public:
    explicit CUnseenFrameScope(bool bUnseen);
    ~CUnseenFrameScope();
    CUnseenFrameScope(const CUnseenFrameScope&) = delete;
    CUnseenFrameScope& operator=(const CUnseenFrameScope&) = delete;

private:
    bool m_bWasUnseen = false;
};
// Calls the listener after each frame is drawn, while its whole picture is in the back buffer (before or
// after it is presented); an empty function ends the calls.
void SetFrameDrawnListener(std::function<void()> fnListener);
// The world as the game camera sees it, without the interface (no dialogs, HUD, markers or cursors):
// the picture a save keeps of the game. Draws a frame that is not presented and reads back its
// nWidth x nHeight pixels (0xAARRGGBB) before the interface would be drawn. False, with nothing drawn,
// when there is no world to show (no level, a film covers it, the device is lost) or the read fails.
bool CaptureWorldPicture(int nWidth, int nHeight, uint32_t* pPixels);
// The presentation's step housekeeping: periodic cache purges, at most three steps made up per frame.
void AdvancePresentationSteps();
// Per game tick, after the camera tick: the level fade, the floating numbers and the level-up countdown.
void TickPresentation();
// The level-up countdown's tick for the local hero: a level above the remembered one arms the marker for
// 899 ticks, and it goes out at once while the hero has no points to spend.
void UpdateLevelUpCountdown(int nLevel, bool bUnspentPoints);
// The current level changed (nWidth x nHeight squares; none when bHasLevel is false): the cursor's ground
// point goes to its centre, and unless the previous level is the new one or one of its neighbours (or
// bForce is set) the level fade jumps to where its switch points.
void OnLevelEntered(bool bHasLevel, int nWidth, int nHeight, bool bHasPrevious, bool bPreviousNearby, int bForce);
// Empties the render caches (forced: whatever their age).
void PurgeRenderCaches(int bForced, int bParticleMeshes);
// The save block: follower count, hovered object, reserved word, level-up countdown.
void StorePresentationState(CSArchive& archive);
void RestorePresentationState(CSArchive& archive);
// One frame of "Interface\GameResizeSplash.bmp" centred at its own size on black, shown while the video
// mode changes; nothing when the data has no such picture.
void ShowResizeSplash();
// One presented frame that shows only a dialog (the front end's load progress while no game frame is
// drawn): the sound is updated, then fnDrawDialog draws the dialog with multisample antialiasing off.
// Nothing is drawn while the device cannot update its frame.
void RenderDialogFrame(const std::function<void()>& fnDrawDialog);
// The step-ahead picture ("Interface\StepGameAhead.tga"): loaded when the engine subsystems start (when the
// data has it) and released when they stop.
void LoadStepAheadTexture();
void ReleaseStepAheadTexture();
// Once after a fast-forward asked for it: the step-ahead picture, centred, at its interface size.
void DrawStepAheadIndicator();
