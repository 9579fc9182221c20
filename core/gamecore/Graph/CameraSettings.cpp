/*
 * Binds each tuning value of the camera to a console name and a default in one table, and uses
 * that table twice: to fill a new settings record and to register the shared record with the
 * console. The camera commands scan their whole argument text before they touch the camera, so a
 * short or malformed line returns 0 and changes nothing. Registration runs during static
 * initialisation, and the shared record is therefore built on first use instead of being a plain
 * global.
 */
#include "gamecore/Graph/CameraSettings.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/GameCamera.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Step arguments turn in 256 steps.
constexpr float STEP_TO_RADIANS = 0.024543693f;

// Exists for the side effect of its initialiser; the flag itself is not read here.
[[maybe_unused]] const bool s_bCameraConsoleRegistered = RegisterCameraConsoleEntries();

} // namespace

namespace {

// The rows refer to the fields of v and do not hold copies: defaults and later console changes are
// written through them. A record whose rows are registered must therefore live as long as the
// console uses them.
std::vector<SConsoleDecl> DescribeCameraSettings(SGameCameraSettings& v)
{
    return {
        ConsoleVar("Camera.EyeMinClearance", v.CameraEyeMinClearance, 0.2f,
                   "least height of the follow eye above ground or water"),
        ConsoleVar("Camera.FocusProbeRadius", v.CameraFocusProbeRadius, 0.0f, "squares; 0 probes one point"),
        ConsoleVar("Camera.ArmProbeRadius", v.CameraArmProbeRadius, 0.0f,
                   "radius of the probe along the camera arm, squares; 0 probes a line"),
        ConsoleVar("Camera.MinDistance", v.CameraMinDistance, 0.0f, "least distance of the follow camera"),
        ConsoleVar("Camera.MaxDistance", v.CameraMaxDistance, 30.0f, "greatest distance of the follow camera"),
        ConsoleVar("Camera.MinPitch", v.CameraMinPitch, 0.01f, "least pitch of the follow camera"),
        ConsoleVar("Camera.MaxPitch", v.CameraMaxPitch, 2.5f, "greatest pitch of the follow camera"),
        ConsoleVar("Camera.ArmClearance", v.CameraArmClearance, -0.25f, "clearance slope of the arm test"),
        ConsoleVar("Camera.FocusRiseStep", v.CameraFocusRiseStep, 0.07f, "how fast the focus rises over obstacles"),
        ConsoleVar("Camera.FocusRiseDamping", v.CameraFocusRiseDamping, 0.2f, "damping of the focus rise"),
        ConsoleVar("Camera.LimitsOn", v.CameraLimitsOn, 1, "the follow camera keeps its distance and pitch limits"),
        ConsoleVar("Camera.DistanceFollowsPitch", v.CameraDistanceFollowsPitch, 0,
                   "the follow distance changes with the pitch"),
        ConsoleVar("Camera.FocusHeight", v.CameraFocusHeight, 0.35f, "focus above the ground in map placement"),
        ConsoleVar("Camera.ShakeScale", v.CameraShakeScale, 1.0f, "strength of camera shakes"),
        ConsoleVar("Camera.ShakeRate", v.CameraShakeRate, 35, "times per second a shake picks a new offset"),
    };
}

} // namespace

SGameCameraSettings::SGameCameraSettings()
{
    // The fields have no initialisers of their own, so a field added without a row in the table
    // would start with an indeterminate value.
    ApplyConsoleDefaults(DescribeCameraSettings(*this));
}

SGameCameraSettings& CameraVars()
{
    // Built on the first call, which comes from the static initialiser above, so the order in
    // which other globals are set up does not matter.
    static SGameCameraSettings s_settings;
    return s_settings;
}

int CmdCameraPlace(const char* szArguments)
{
    float x, y, d;
    int nYaw, nPitch;
    // The commas are literal: a blank before one stops the scan, a blank after one is skipped.
    // Text after the fifth value is ignored. Testing the count also keeps unset locals from being
    // used.
    if (!szArguments || std::sscanf(szArguments, "%f,%f,%f,%d,%d", &x, &y, &d, &nYaw, &nPitch) != 5)
        return 0;
    // Angles come in steps: a yaw of 64 becomes 64 * 0.024543693, about 1.571 or a quarter turn.
    PlaceGameCamera(x, y, d, float(nYaw) * STEP_TO_RADIANS, float(nPitch) * STEP_TO_RADIANS, 1, 0);
    return 1;
}

int CmdCameraHold(const char* szArguments)
{
    float x, y, d;
    int nYaw, nPitch, nTicks;
    if (!szArguments || std::sscanf(szArguments, "%f,%f,%f,%d,%d,%d", &x, &y, &d, &nYaw, &nPitch, &nTicks) != 6)
        return 0;
    // The tick count goes through unscaled; only the two angles are converted.
    HoldCameraAt(x, y, d, float(nYaw) * STEP_TO_RADIANS, float(nPitch) * STEP_TO_RADIANS, nTicks);
    return 1;
}

int CmdCameraGlide(const char* szArguments)
{
    float x, y, d;
    int nYaw, nPitch, nTicks, bPositive;
    if (!szArguments ||
        std::sscanf(szArguments, "%f,%f,%f,%d,%d,%d,%d", &x, &y, &d, &nYaw, &nPitch, &nTicks, &bPositive) != 7)
        return 0;
    // The command takes the ticks after the angles, while the glide wants them first.
    StartCameraGlide(nTicks, x, y, d, float(nYaw) * STEP_TO_RADIANS, float(nPitch) * STEP_TO_RADIANS, bPositive);
    return 1;
}

int CmdCameraHoldGlide(const char* szArguments)
{
    float x, y, d;
    int nYaw, nPitch, nTicks, bPositive, nHold;
    if (!szArguments || std::sscanf(szArguments, "%f,%f,%f,%d,%d,%d,%d,%d", &x, &y, &d, &nYaw, &nPitch, &nTicks,
                                    &bPositive, &nHold) != 8)
        return 0;
    HoldCameraGlide(nTicks, x, y, d, float(nYaw) * STEP_TO_RADIANS, float(nPitch) * STEP_TO_RADIANS, bPositive,
                    nHold);
    return 1;
}

int CmdCameraPrint()
{
    // The angles print in radians, the unit Camera.SetView reads, and not in the steps the placing
    // commands take.
    const CGameCamera* pCamera = GetGameCamera();
    if (!pCamera)
        return 0;
    GetConsole().Print("Position  : %.2f, %.2f, %.2f\n", pCamera->m_vPosition.x, pCamera->m_vPosition.y,
                       pCamera->m_vPosition.z);
    GetConsole().Print("Direction : %.2f, %.2f\n", pCamera->m_fYaw, pCamera->m_fPitch);
    return 1;
}

int CmdCameraSetView(const char* szArguments)
{
    float x, y, z, fYaw, fPitch;
    CGameCamera* pCamera = GetGameCamera();
    // Values are separated by blanks here and the angles are radians, unlike in the placing
    // commands.
    if (!pCamera || !szArguments || std::sscanf(szArguments, "%f %f %f %f %f", &x, &y, &z, &fYaw, &fPitch) != 5)
        return 0;
    pCamera->m_fYaw = fYaw;
    pCamera->m_fPitch = fPitch;
    pCamera->m_vPosition = c_VECTOR{x, y, z, 1.0f};
    // Pitch is measured from straight down: 0 gives (0, 0, -1) and half of pi gives a level view.
    // At a level pitch, yaw 0 looks along +y and a quarter turn along +x.
    pCamera->m_vDirection = c_VECTOR{std::sin(fPitch) * std::sin(fYaw), std::sin(fPitch) * std::cos(fYaw),
                                     -std::cos(fPitch), 1.0f};
    // Comes last, since the view is rebuilt from the fields set above.
    pCamera->UpdateView();
    return 1;
}

int CmdCameraDetach(const char* szArguments)
{
    int nOn = 0;
    const CGameCamera* pCamera = GetGameCamera();
    if (!pCamera || !szArguments || std::sscanf(szArguments, "%d", &nOn) != 1)
        return 0;
    // Zero and negative numbers both attach; any positive number detaches.
    const int bOn = nOn > 0 ? 1 : 0;
    // Asking for the state the camera already has skips the switch but still counts as success.
    if (bOn != pCamera->m_bDetached)
        SetCameraDetached(bOn);
    return 1;
}

int CmdCameraPlayTrack(const char* szName)
{
    // The file is probed first because PlayCameraTrack returns the track's flag, and a 0 from it
    // does not prove that nothing plays.
    if (!szName || !CameraTrackFileOpens(szName))
        return 0;
    PlayCameraTrack(szName, 0, nullptr);
    return 1;
}

bool RegisterCameraConsoleEntries()
{
    const SConsoleDecl commands[] = {
        ConsoleCommand("Camera.Place", CmdCameraPlace, "places the follow camera: x,y,distance,yaw,pitch"),
        ConsoleCommand("Camera.Hold", CmdCameraHold, "holds the camera: x,y,distance,yaw,pitch,ticks"),
        ConsoleCommand("Camera.Glide", CmdCameraGlide, "glides the camera: x,y,distance,yaw,pitch,ticks,turn positive"),
        ConsoleCommand("Camera.HoldGlide", CmdCameraHoldGlide,
                       "glides the camera and holds it there: x,y,distance,yaw,pitch,ticks and two more values"),
        ConsoleCommand("Camera.Print", CmdCameraPrint, "prints where the camera is"),
        ConsoleCommand("Camera.SetView", CmdCameraSetView,
                       "puts the free camera at x y z, looking along yaw and pitch"),
        ConsoleCommand("Camera.Detach", CmdCameraDetach, "1 detaches the camera from the hero, 0 attaches it"),
        ConsoleCommand("Camera.PlayTrack", CmdCameraPlayTrack, "plays a camera track by name"),
    };
    // The commands are registered only when every variable was taken.
    return RegisterConsoleDecls(DescribeCameraSettings(CameraVars())) && RegisterConsoleDecls(commands);
}
