#pragma once
// The game camera's tuning values, registered as console variables at start-up together with the
// camera's console commands. The camera reads them at the point of use, so a console change takes effect
// at the next placement. One record behind one accessor; main thread only.

struct SGameCameraSettings {
    float CameraEyeMinClearance = 0.2f;   // least height of the follow eye above ground or water
    float CameraFocusProbeRadius = 0.0f;  // squares; 0 probes one point
    float CameraArmProbeRadius = 0.0f;
    float CameraMinDistance = 0.0f;
    float CameraMaxDistance = 30.0f;
    float CameraMinPitch = 0.01f;
    float CameraMaxPitch = 2.5f;
    float CameraArmClearance = -0.25f;    // clearance slope of the arm test
    float CameraFocusRiseStep = 0.07f;
    float CameraFocusRiseDamping = 0.2f;
    int CameraLimitsOn = 1;
    int CameraDistanceFollowsPitch = 0;
    float CameraFocusHeight = 0.35f;      // focus above the ground in map placement
    float CameraShakeScale = 1.0f;
    int CameraShakeRate = 35;             // shake reseeds per second
};

SGameCameraSettings& CameraVars();
// Registers the group and the camera commands in their order, stopping at the first name the console
// refuses; true when all were taken. Runs once from a static initialiser.
bool RegisterCameraConsoleEntries();

// The camera commands (arguments as the console passes them): 1 when the arguments scanned in full.
int CmdCameraPlace(const char* szArguments);
int CmdCameraHold(const char* szArguments);
int CmdCameraGlide(const char* szArguments);
int CmdCameraHoldGlide(const char* szArguments);
int CmdCameraPrint();
int CmdCameraSetView(const char* szArguments);
int CmdCameraDetach(const char* szArguments);
int CmdCameraPlayTrack(const char* szName);
