#pragma once
// The hero camera's tuning values (camera input, zoom, aim, riding, pad steering and the smoothing filters
// of yaw, pitch and zoom), registered as console variables at start-up. The hero camera reads them at the
// point of use. The four distance and pitch limits are saved with a game. One record behind one accessor;
// main thread only.

// The settings of one smoothing filter of the hero camera.
struct SCameraFilterSettings {
    float m_fMaxCoast;
    float m_fCoastTime;
    float m_fWindow;
    float m_fCoastExponent;
    int m_bSmoothing;
    float m_fWeightExponent;
    float m_fWeightBlend;
};

struct SHeroCameraSettings {
    int CameraAimMouse = 1;  // with the mouse: directed hero actions take the camera yaw
    int CameraAimPad = 0;  // the same with the pad
    // in-game interface: greatest heading difference, in 1/256 turns, for actions of kind 47
    int ActionFacingToleranceA = 16;
    int ActionFacingToleranceB = 16;  // in-game interface: the same for actions of kind 30
    float HeroCamHeightLead = 0.1f;  // height lead gain
    float HeroCamHeightByDistance = 0.05f;  // height offset by distance
    float PadAssistGain = 1.3f;  // pad assist turn gain
    float PadAssistMinAngle = 10.0f;  // least stick angle, degrees, for the pad assist
    float PadAssistMaxHeading = 32.0f;  // greatest heading difference, 1/256 turns, for the pad assist
    float PadAssistBlend = 0.78f;  // share of the sine term in the pad assist
    float PadPitchMoving = 1.4f;  // pad automatic pitch while the hero moves
    float PadPitchState14 = 1.0f;  // pad automatic pitch in hero state 14
    float PadPitchRate = 0.1f;  // pad automatic pitch rate, radians per second
    float PadSlopeLow = -0.3f;  // lower bound of the slope band; first value of the slope lag
    float PadSlopeHigh = 0.3f;  // upper bound of the slope band
    float PadSlopeGain = 30.0f;  // slope correction gain (× 0.025)
    float PadSlopeProbe = 1.0f;  // slope probe distance beyond the eye (× 0.25 units)
    float PadSlopeSmoothing = 0.01f;  // smoothing of the slope correction
    float HeroHideDistance = 0.14f;  // free arm length at or below which a visible hero is hidden
    float HeroShowDistance = 0.15f;  // free arm length above which a hidden hero is shown again
    int VehicleFollow = 1;  // follow a steered object every frame (1) or turn behind it once (0)
    float VehicleTurnRate = 0.1f;  // turn rate toward a steered object (× 16.66 per second)
    float VehicleMinStep = 0.001f;  // least turn step behind a steered object
    float VehiclePitch = 1.25f;  // pitch behind a steered object
    float FirstPersonFov = 55.0f;  // field of view in first person, degrees
    float PadYawSpeed = 2000.0f;  // pad stick yaw speed, pixels per second at full deflection
    float PadPitchSpeed = -2000.0f;  // pad stick pitch speed, pixels per second
    float PadAimYawScale = 1.0f;  // pad yaw speed factor while aiming with the pad
    float PadAimPitchScale = 1.0f;  // pad pitch speed factor while aiming with the pad
    float MouseYawScale = 0.001f;  // radians of yaw per pixel
    float MousePitchScale = -0.0007f;  // radians of pitch per pixel
    float KeyYawSpeed = 1.0f;  // yaw speed of keys 193, 194, radians per second
    float KeyPitchSpeed = 1.0f;  // pitch speed of keys 191, 192, radians per second
    float KeyZoomSpeed = 1.0f;  // zoom speed of keys 195, 196, units per second
    float ZoomInRate = 1.5f;  // greatest zoom-in speed, units per second
    float ZoomOutRate = 1.5f;  // greatest zoom-out speed, units per second
    int CameraWheelDirection = -1;  // sign applied to wheel messages (in-game interface)
    float CameraWheelInNear = 0.08f;  // wheel zoom-in step at distance 0
    float CameraWheelInFar = 0.12f;  // wheel zoom-in step at the maximum distance
    float CameraWheelOutNear = 0.08f;  // wheel zoom-out step at distance 0
    float CameraWheelOutFar = 0.12f;  // wheel zoom-out step at the maximum distance
    float FocusHeight = 0.5f;  // focus height above the hero
    float FocusHeightFirstPerson = 0.475f;  // focus height in first person
    float FocusHeightRiding = 0.4f;  // focus height on a mount or steered object
    float FocusHeightRidingFirstPerson = 0.33f;  // the same in first person
    float HeroCamMinDistance = 0.6f;  // least distance; saved with the game
    float HeroCamMaxDistance = 1.7f;  // greatest distance; saved with the game
    float HeroCamMinPitch = 0.3f;  // least pitch; saved with the game
    float HeroCamMaxPitch = 2.5f;  // greatest pitch; saved with the game
    float PullInRate = 0.8f;  // distance pull-in speed, units per second (+4.5 when far short)
    float LetOutRate = 0.7f;  // distance let-out speed, units per second
    float AxisDominance = 4.0f;  // ratio at which the weaker mouse axis is dropped
    int MaxMouseStep = 1000;  // greatest mouse delta per frame, pixels (× sensitivity)
    float MaxFrameTime = 0.6f;  // frames longer than this, seconds, drop mouse and pad deltas
    float FirstPersonDelay = 0.0f;  // seconds of zooming in at the minimum before first person
    float AimFov = 20.0f;  // field of view at full aim, degrees
    float FovRate = 80.0f;  // field-of-view change, degrees per second
    float AimSensitivity = 0.2f;  // mouse sensitivity factor at full aim
    float ShoulderNear = 0.1f;  // shoulder offset at the least distance
    float ShoulderFar = 0.125f;  // shoulder offset at the greatest distance
    float ShoulderFirstPerson = 0.0f;  // shoulder offset in first person
    float AimShoulderScale = 0.8f;  // shoulder offset factor at full aim
    float ShoulderRate = 0.4f;  // shoulder offset change per second
    int AutoTurn = 1;  // automatic turn behind a mount on (1)
    float AutoTurnRate = 1.5f;  // automatic turn rate (× angle, per second)
    int PadSteer = 1;  // pad steering by the left stick on (1)
    float PadSteerRate = 0.8f;  // pad steering rate, radians per second at full deflection
    float PadSteerDeadZone = 0.3f;  // least left-stick deflection for pad steering
    float PadSteerForward = 1.0f;  // pad steering factor with the stick forward
    float PadSteerBackward = 1.0f;  // pad steering factor with the stick back
    float NearFadeScale = 1.0f;  // factor of the engine near fade (× distance × 40)
    // in-game interface: least left-stick deflection for the pad direction command
    float PadStickCommandThreshold = 0.6f;
    // in-game interface: a pad value below minus this threshold selects action 23 instead of 19
    float PadTriggerThreshold = 0.99f;
    SCameraFilterSettings YawFilter = {0.2f, 0.6f, 0.4f, 1.3f, 1, 0.0f, 0.0f};
    SCameraFilterSettings PitchFilter = {0.05f, 0.6f, 0.5f, 1.3f, 1, 0.0f, 0.0f};
    SCameraFilterSettings ZoomFilter = {0.15f, 0.6f, 0.2f, 1.3f, 0, 0.0f, 0.0f};
};

SHeroCameraSettings& HeroCameraVars();
// Registers the group in its order, stopping at the first name the console refuses; true when all were
// taken. Runs once from a static initialiser.
bool RegisterHeroCameraConsoleEntries();
