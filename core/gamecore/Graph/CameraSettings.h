#pragma once
// The game camera's tuning values, registered as console variables at start-up together with the
// camera's console commands. The camera reads them at the point of use, so a console change takes effect
// at the next placement. One record behind one accessor; main thread only.

struct SGameCameraSettings {
    // Every field is a console variable and takes its default from the console description.
    SGameCameraSettings();

    float CameraEyeMinClearance;
    float CameraFocusProbeRadius;
    float CameraArmProbeRadius;
    float CameraMinDistance;
    float CameraMaxDistance;
    float CameraMinPitch;
    float CameraMaxPitch;
    float CameraArmClearance;
    float CameraFocusRiseStep;
    float CameraFocusRiseDamping;
    int CameraLimitsOn;
    int CameraDistanceFollowsPitch;
    float CameraFocusHeight;
    float CameraShakeScale;
    int CameraShakeRate;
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
