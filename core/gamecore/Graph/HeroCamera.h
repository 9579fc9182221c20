#pragma once
// The hero camera: the follow camera of the local hero. Once a frame it turns the mouse, the pad's
// sticks, the camera keys and the wheel into a yaw, a pitch and a distance around a focus on the hero,
// smooths them, keeps the arm free of the world's static geometry (the physics world's sweep), decides
// first-person view and whether the hero is drawn, and hands the pose to the game camera
// (SetFollowCameraPose). It reads its tuning values from HeroCameraVars() and the game through the
// presentation host. One instance; main thread only.
//
// Angles are radians (yaw in [0, 2 pi], pitch 0 straight down, pi/2 level); distances camera units.
#include "enginecore/StdLib/Array.h"

#include <cstdint>

struct SCameraFilterSettings;
struct SHeroCameraInput;

// One input sample: the input of one frame and that frame's length in seconds.
struct CCameraValueD {
    double m_fValue = 0.0;
    double m_fDuration = 0.0;
};

// A smoothing filter: a weighted moving average over a time window (smoothing on), or the raw input
// with a decaying coast after it stops (smoothing off).
struct SCameraFilter {
    CSArray<CCameraValueD, CCameraValueD&> m_Samples; // newest first
    uint64_t m_nLastInput = 0;
    double m_fCoastStart = 0.0;
    double m_fCoastValue = 0.0;
    double m_fRate = 0.0;
    double m_fLevel = 0.0;
    double m_afHistory[5] = {};
    double m_fFree = 0.0;
};

struct SHeroCamera {
    double m_fYaw = 0.0;
    double m_fPitch = 1.4;
    double m_fTargetDistance = 1.15;
    double m_fDistance = 1.15;
    double m_fZoomInput = 0.0;
    double m_fZoomCarry = 0.0;
    int m_bZoomingIn = 0;
    uint64_t m_nZoomInStart = 0;
    int m_bFirstPerson = 0;
    int m_bHeroVisible = 1;
    double m_fAimFov = 0.0;
    // 0: the default field of view is applied, 1: the first-person one, 2: to be applied again.
    int m_nFovState = 0;
    int m_bLookActive = 0;
    uint64_t m_nLastTicks = 0;
    int m_bAutoTurnDone = 0;
    float m_fAutoTurnStep = 0.0f;
    int m_bVehicleInit = 0;
    float m_vPrevFocus[3] = {};
    int m_nCrouchCounter = 0;
    double m_fShoulderOffset = 0.0;
    float m_fPadPitchTarget = 0.0f;
    float m_fSlopeLag = 0.0f;
    int m_bSlopeLagSet = 0;
    float m_fSlopeCorrection = 0.0f;
    // The engine's near fade found before the camera first set it (restored when the camera lets go), and
    // the value last set; both -1 while nothing is saved.
    float m_fSavedNearFade = -1.0f;
    float m_fNearFade = -1.0f;
    // Yaw, pitch, zoom and two that are reset with them but never fed.
    SCameraFilter m_aFilters[5];
};

SHeroCamera& GetHeroCamera();
// The camera's angles and distances as a saved game keeps them: target heading, heading, pitch, target
// distance, distance (the camera has one heading, kept twice).
constexpr int HERO_CAMERA_SAVED_VALUES = 5;
void StoreHeroCameraView(double (&adValues)[HERO_CAMERA_SAVED_VALUES]);
// Puts a saved view back; values without a distance (a save that carries no view) leave the camera as
// it is.
void RestoreHeroCameraView(const double (&adValues)[HERO_CAMERA_SAVED_VALUES]);
// A camera angle in radians as a direction byte, 256 steps a turn.
uint8_t CameraAngleToDirection(double fRadians);

// Per frame while a game runs: reads the input, moves the camera and places the game camera.
void UpdateCameraInput();
// After a world was entered: the camera at the hero (behind it at middle pitch and distance with
// bTurnBehind), or at the middle of the world without a local hero.
void ResetHeroCamera(int bTurnBehind);
// The step-zoom key (key command 197): far, middle, near, first person, far again.
constexpr int KEY_COMMAND_CAMERA_ZOOM_STEP = 197;
void StepCameraZoom();
// Turns the camera's heading by the angle (radians), kept within a turn.
void TurnHeroCamera(double fRadians);
// One wheel message of the in-game interface (its delta; the sign decides the direction).
void AddCameraWheelStep(int nDelta);
// The interface's game-start reset: look, clock and zoom state cleared, the hero shown, the default
// field of view back.
void ResetHeroCameraInput();

// First-person view (0 while a camera hold or a camera track has the camera).
int IsFirstPersonView();
// Whether the local hero is drawn (the arm is not too short for it).
int IsHeroShownByCamera();
// Whether directed hero actions take the camera's yaw (pad or mouse setting).
int GetCameraModeSetting(int bPadActive);
// The aim correction byte: the angle, seen from the camera, between the middle of the screen and the
// crosshair at the hero's focus; the world markers step sets it every frame (0 while no crosshair shows).
void SetCameraAimCorrection(uint8_t nCorrection);
// The camera's pitch step turned into an elevation (0..510) with the aim correction byte.
int GetCameraAimElevation();
// Height of the focus above the hero's position (camera units); counts the crouch frames.
double GetHeroFocusHeight(const SHeroCameraInput& input);
// The same height as the crouch frames counted so far give it, counting none.
double HeroFocusHeightNow(const SHeroCameraInput& input);
// A non-zero aiming field of view is dropped and the default one applied.
void ClearAimFov();
// The engine fades models within the camera's distance from its focus (scaled); the engine's own value is
// saved by the first call after a restore.
void SetCameraNearFade(double fDistance);
// Gives the engine back the near fade saved by SetCameraNearFade, when one is saved.
void RestoreCameraNearFade();
// Adds or subtracts 2 pi until the angle lies in [0, 2 pi].
double WrapAngle(double a);

// ---- steps, exposed for their callers and tests ----
void ResetCameraFilter(SCameraFilter& filter);
double FilterCameraValue(SCameraFilter& filter, const SCameraFilterSettings& settings, uint64_t nNow,
                         uint32_t nTicksPerMs, double fValue, double fDt);
// Moves the distance in use toward what the arm allows.
void EaseCameraDistance(double fAllowed, double fDt);
// Focus lowering near the minimum distance (-0.05 there, 0 one unit further on).
double GetDistanceHeightOffset();
