#pragma once
// The game camera: the one engine camera the game draws with, and how the game places it. Map placement
// (a focus on the ground, distance, yaw and pitch, within limits, with a smoothly following focus height
// and a clearance test along the arm), follow placement (a pose the hero camera computes), detached
// mode (camera tracks move the engine camera themselves), temporary holds and glides, the screen fades
// drawn by the engine camera's overlay, the camera shake particles ask for, and the camera block of the
// save game. One instance behind GetGameCamera(); null before CreateGameCamera. Main thread only.
//
// Units: horizontal camera coordinates are terrain squares (256 world units); the focus height is a
// ground height / 256; the engine camera works in 1/40 of a camera unit, and its heights are 16 camera
// units lower than the focus frame (a world height h is (h - 4096) x 0.15625 engine units). Angles are
// radians; yaw in [0, 2 pi]; pitch 0 looks straight down, pi/2 level.
#include "3dengineex/Entity/EntityCamera.h"
#include "gamecore/Graph/CameraTrackFile.h"

#include <cstdint>
#include <vector>

class CSStream;

struct SScreenFade {
    int m_bActive = 0;
    // Stepped after the track key of the tick, so that it overrides the track's overlay.
    int m_bAfterTrack = 0;
    float m_fR = 0.0f, m_fG = 0.0f, m_fB = 0.0f, m_fA = 1.0f;
    int m_nElapsed = 0;
    int m_nDuration = 0;
};

class CGameCamera : public c_ENTITY_CAMERA {
public:
    virtual ~CGameCamera() = default;

    float m_vFocus[3] = {0.0f, 0.0f, 8.0f};
    float m_vEye[3] = {};
    float m_fDistance = 3.0f;
    float m_fYaw = 0.0f;
    float m_fPitch = 0.0f;
    float m_fRoll = 0.0f;
    // The pitch used after the arm clearance test.
    float m_fViewPitch = 0.0f;
    int m_nPitchStep = 0, m_nYawStep = 0;
    float m_fFocusRise = 0.0f;
    float m_fScrollForward = 0.0f, m_fScrollSide = 0.0f;
    // Copies taken at the end of every placement.
    float m_vSavedFocus[3] = {}, m_vSavedEye[3] = {};
    float m_fSavedDistance = 0.0f, m_fSavedYaw = 0.0f, m_fSavedPitch = 0.0f, m_fSavedRoll = 0.0f;
    int m_nCursorSquareX = 0, m_nCursorSquareY = 0;
    int m_nCursorQuarterX = 0, m_nCursorQuarterY = 0;
    int m_vCursorPoint[3] = {};
    int m_vCursorHit[3] = {};
    float m_afYawRot[4] = {};
    float m_afPitchRot[4] = {};
    // Focus x, y, distance, yaw, pitch.
    float m_afGlideTarget[5] = {};
    float m_afGlideStep[5] = {};
    int m_bGliding = 0;
    int m_nGlideTicks = 0;
    int m_nHoldTicks = 0;
    // Focus x, y, z, yaw, pitch, roll, distance.
    float m_afHeld[7] = {};
    int m_bDetached = 0;
    int m_bFollowMode = 0;
    // The loaded track and its playback.
    std::vector<CInterpCamera> m_Track;
    int m_nTrackLength = 0;
    int m_bTrackPaused = 0;
    int m_nTrackTicksLeft = 0;
    int m_nTrackTick = 0;
    int m_bTrackPlaying = 0;
    int m_bTrackNoCutscene = 0;
    CSStringA m_strEffectTexture1;
    CSStringA m_strEffectTexture2;
    uint32_t m_nShakeTime = 0;
    uint32_t m_nShakeSeed = 0;
    // The camera's own generator (shake seeds, track jitter): presentation never draws from the game's.
    uint32_t m_nRandomState = 1;
    SScreenFade m_FadeOut, m_FadeIn;
    int m_bResetHeading = 0;
    // The follow of a ridden turn: the smoothed heading of the mount (radians), the smoothed turn
    // toward its heading and the smoothed pace, with the clock of the last follow placement.
    double m_fRideHeading = 0.0;
    double m_fRideTurn = 0.0;
    double m_fRideSpeed = 0.0;
    uint32_t m_nRideClock = 0;
};

// The instance, or null.
CGameCamera* GetGameCamera();
// Replaces the instance with a new one at the origin looking along +x, with the aspect the "Graphics"
// values "ForceCameraAspectX" and "ForceCameraAspectY" force (both >= 1), else the screen's.
void CreateGameCamera(int nScreenWidth, int nScreenHeight);
void DeleteGameCamera();
// The draw screen mapping of a screen rectangle with the game camera's angles and eye (zeros without a
// game camera), so that marks drawn there turn toward the camera.
void SetGameCameraScreenMapping(int nLeft, int nTop, int nRight, int nBottom);
// Back to map mode without track, hold, glide or fade, with a clear overlay.
void ResetGameCamera();
// Seven words (follow mode, focus, distance, yaw, pitch) and the cut-scene state; 1 on success. Without
// a game camera an all-zero camera is written. The reader places the camera (when there is one) and
// checks the cut-scene state without taking it: a load leaves the cut-scene as its game start did.
int SaveGameCamera(CSStream& stream);
int LoadGameCamera(CSStream& stream);

// ---- placement (a negative argument keeps the current value) ----
void PlaceGameCamera(float x, float y, float fDistance, float fYaw, float fPitch, int bForce, int bSnapHeight);
void SetFollowCameraPose(float x, float y, float z, float fDistance, float fYaw, float fPitch, float fRoll);
void SetCameraAngles(float fYaw, float fPitch);
// A world position (world units) in engine units.
c_VECTOR WorldToEngine(const int arrPosition[3]);
// View direction and up vector of a yaw, an elevation (positive tilts the view below the horizon) and a roll.
void OrientationFromAngles(float fYaw, float fElevation, float fRoll, c_VECTOR& vDirection, c_VECTOR& vUp);
// A glide of 0 ticks places the camera at once.
void StartCameraGlide(int nTicks, float x, float y, float fDistance, float fYaw, float fPitch, int bPositiveTurn);
void StepCameraGlide();
// A direction byte (256 to a turn) as a camera angle in radians; -1, "keep the camera's own", stays -1.
float CameraAngleOfDirection(int nDirection);
void HoldCameraAt(float x, float y, float fDistance, float fYaw, float fPitch, int nTicks);
void HoldCameraGlide(int nGlideTicks, float x, float y, float fDistance, float fYaw, float fPitch, int bPositiveTurn,
                     int nHoldTicks);
void ReleaseCameraHold();
// The holds that scripts ask for: the same, except while captured input is replayed (the replay brings
// its own camera), when they do nothing.
void ScriptHoldCameraAt(float x, float y, float fDistance, float fYaw, float fPitch, int nTicks);
void ScriptHoldCameraGlide(int nGlideTicks, float x, float y, float fDistance, float fYaw, float fPitch,
                           int bPositiveTurn, int nHoldTicks);
void ScrollCameraForward(float fAmount);
void ScrollCameraSideways(float fAmount);
void SetCameraDetached(int bOn);
void MoveDetachedCameraForward(float fAmount);
void MoveDetachedCameraSideways(float fAmount);
// Ignored while a track plays.
void SetCameraFov(float fDegrees);
// Eye x, y (squares) and height (the focus frame).
void GetCameraEyePoint(float& x, float& y, float& fHeight);
// The ground under a point (squares): 1 when a loaded level holds it.
int GetCameraGroundHeight(float x, float y, float fRadius, int bUseSurface, int bTakeMaximum, float& fHeight);
// Stores a world point as the cursor's ground point.
void SetCursorGroundPoint(const int arrPoint[3]);
// The ground point under a back-buffer pixel: the camera ray against the current level's terrain and
// then its loaded neighbours' (with bTerrainOnly 0 water surfaces count too); the hit in world units, x
// and y clamped into the level for the cursor point. Nothing changes without a hit, a camera or a world.
void UpdateCursorGroundPoint(int nMouseX, int nMouseY, int bTerrainOnly);

// ---- per frame and per tick ----
// Render step: scrolls, then re-places a map camera (smooth focus rise and clearance).
void UpdateCameraSmoothing();
// The frame's shake request (particles fill it during the commit; the frame clears it).
struct SCameraShakeRequest {
    float m_fStrength = 0.0f;
    int m_nLength = 0;
    int m_nElapsed = 0;
    float m_fMinStrength = 0.0f;
};
SCameraShakeRequest& GetCameraShakeRequest();
void ApplyCameraShake();
void TickGameCamera();

// ---- fades ----
void StartScreenFadeOut(int nTicks, int r, int g, int b, int bAfterTrack);
void StartScreenFadeIn(int nTicks, int r, int g, int b);
bool IsScreenFadedOut();
void ClearScreenFades();
float GetFadeAmount(int nDuration, bool bOut, int nElapsed);
// Applies the fades and the track key of the current tick again without advancing them.
void RefreshCameraFrame(int bOverlayOnly);
