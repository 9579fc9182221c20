#pragma once
// The hero camera's tuning values (camera input, zoom, aim, riding, pad steering and the smoothing filters
// of yaw, pitch and zoom), registered as console variables at start-up. The hero camera reads them at the
// point of use. The four distance and pitch limits are saved with a game. One record behind one accessor;
// main thread only.

#include <vector>

struct SConsoleDecl;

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
    // Every field is a console variable and takes its default from the console description.
    SHeroCameraSettings();

    int CameraAimMouse;
    int CameraAimPad;
    // in-game interface: greatest heading difference, in 1/256 turns, for actions of kind 47
    int ActionFacingToleranceA;
    int ActionFacingToleranceB;
    float HeroCamHeightLead;
    float HeroCamHeightByDistance;
    float PadAssistGain;
    float PadAssistMinAngle;
    float PadAssistMaxHeading;
    float PadAssistBlend;
    float PadPitchMoving;
    float PadPitchState14;
    float PadPitchRate;
    float PadSlopeLow;
    float PadSlopeHigh;
    float PadSlopeGain;
    float PadSlopeProbe;
    float PadSlopeSmoothing;
    float HeroHideDistance;
    float HeroShowDistance;
    int VehicleFollow;
    float VehicleTurnRate;
    float VehicleMinStep;
    float VehiclePitch;
    float FirstPersonFov;
    float PadYawSpeed;
    float PadPitchSpeed;
    float PadAimYawScale;
    float PadAimPitchScale;
    float MouseYawScale;
    float MousePitchScale;
    float KeyYawSpeed;
    float KeyPitchSpeed;
    float KeyZoomSpeed;
    float ZoomInRate;
    float ZoomOutRate;
    int CameraWheelDirection;
    float CameraWheelInNear;
    float CameraWheelInFar;
    float CameraWheelOutNear;
    float CameraWheelOutFar;
    float FocusHeight;
    float FocusHeightFirstPerson;
    float FocusHeightRiding;
    float FocusHeightRidingFirstPerson;
    float HeroCamMinDistance;
    float HeroCamMaxDistance;
    float HeroCamMinPitch;
    float HeroCamMaxPitch;
    float PullInRate;
    float LetOutRate;
    float AxisDominance;
    int MaxMouseStep;
    float MaxFrameTime;
    float FirstPersonDelay;
    float AimFov;
    float FovRate;
    float AimSensitivity;
    float ShoulderNear;
    float ShoulderFar;
    float ShoulderFirstPerson;
    float AimShoulderScale;
    float ShoulderRate;
    int AutoTurn;
    float AutoTurnRate;
    int PadSteer;
    float PadSteerRate;
    float PadSteerDeadZone;
    float PadSteerForward;
    float PadSteerBackward;
    float NearFadeScale;
    // in-game interface: least left-stick deflection for the pad direction command
    float PadStickCommandThreshold;
    // in-game interface: a pad value below minus this threshold selects action 23 instead of 19
    float PadTriggerThreshold;
    SCameraFilterSettings YawFilter;
    SCameraFilterSettings PitchFilter;
    SCameraFilterSettings ZoomFilter;
};

SHeroCameraSettings& HeroCameraVars();
// The console entries of a record, in registration order.
std::vector<SConsoleDecl> DescribeHeroCameraSettings(SHeroCameraSettings& v);
// Registers the group in its order, stopping at the first name the console refuses; true when all were
// taken. Runs once from a static initialiser.
bool RegisterHeroCameraConsoleEntries();
