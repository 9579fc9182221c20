#include "gamecore/Graph/CameraSettings.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/GameCamera.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Step arguments turn in 256 steps.
constexpr float STEP_TO_RADIANS = 0.024543693f;

[[maybe_unused]] const bool s_bCameraConsoleRegistered = RegisterCameraConsoleEntries();

} // namespace

SGameCameraSettings& CameraVars()
{
    static SGameCameraSettings s_settings;
    return s_settings;
}

int CmdCameraPlace(const char* szArguments)
{
    float x, y, d;
    int nYaw, nPitch;
    if (!szArguments || std::sscanf(szArguments, "%f,%f,%f,%d,%d", &x, &y, &d, &nYaw, &nPitch) != 5)
        return 0;
    PlaceGameCamera(x, y, d, float(nYaw) * STEP_TO_RADIANS, float(nPitch) * STEP_TO_RADIANS, 1, 0);
    return 1;
}

int CmdCameraHold(const char* szArguments)
{
    float x, y, d;
    int nYaw, nPitch, nTicks;
    if (!szArguments || std::sscanf(szArguments, "%f,%f,%f,%d,%d,%d", &x, &y, &d, &nYaw, &nPitch, &nTicks) != 6)
        return 0;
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
    if (!pCamera || !szArguments || std::sscanf(szArguments, "%f %f %f %f %f", &x, &y, &z, &fYaw, &fPitch) != 5)
        return 0;
    pCamera->m_fYaw = fYaw;
    pCamera->m_fPitch = fPitch;
    pCamera->m_vPosition = c_VECTOR{x, y, z, 1.0f};
    pCamera->m_vDirection = c_VECTOR{std::sin(fPitch) * std::sin(fYaw), std::sin(fPitch) * std::cos(fYaw),
                                     -std::cos(fPitch), 1.0f};
    pCamera->UpdateView();
    return 1;
}

int CmdCameraDetach(const char* szArguments)
{
    int nOn = 0;
    const CGameCamera* pCamera = GetGameCamera();
    if (!pCamera || !szArguments || std::sscanf(szArguments, "%d", &nOn) != 1)
        return 0;
    const int bOn = nOn > 0 ? 1 : 0;
    if (bOn != pCamera->m_bDetached)
        SetCameraDetached(bOn);
    return 1;
}

int CmdCameraPlayTrack(const char* szName)
{
    if (!szName || !CameraTrackFileOpens(szName))
        return 0;
    PlayCameraTrack(szName, 0, nullptr);
    return 1;
}

bool RegisterCameraConsoleEntries()
{
    SGameCameraSettings& v = CameraVars();
    CConsoleCmd cmds[23];
    int n = 0;
    cmds[n++].InitFloatVar("Camera.EyeMinClearance", &v.CameraEyeMinClearance);
    cmds[n++].InitFloatVar("Camera.FocusProbeRadius", &v.CameraFocusProbeRadius);
    cmds[n++].InitFloatVar("Camera.ArmProbeRadius", &v.CameraArmProbeRadius);
    cmds[n++].InitFloatVar("Camera.MinDistance", &v.CameraMinDistance);
    cmds[n++].InitFloatVar("Camera.MaxDistance", &v.CameraMaxDistance);
    cmds[n++].InitFloatVar("Camera.MinPitch", &v.CameraMinPitch);
    cmds[n++].InitFloatVar("Camera.MaxPitch", &v.CameraMaxPitch);
    cmds[n++].InitFloatVar("Camera.ArmClearance", &v.CameraArmClearance);
    cmds[n++].InitFloatVar("Camera.FocusRiseStep", &v.CameraFocusRiseStep);
    cmds[n++].InitFloatVar("Camera.FocusRiseDamping", &v.CameraFocusRiseDamping);
    cmds[n++].InitIntVar("Camera.LimitsOn", &v.CameraLimitsOn);
    cmds[n++].InitIntVar("Camera.DistanceFollowsPitch", &v.CameraDistanceFollowsPitch);
    cmds[n++].InitFloatVar("Camera.FocusHeight", &v.CameraFocusHeight);
    cmds[n++].InitIntFuncString("Camera.Place", CmdCameraPlace);
    cmds[n++].InitIntFuncString("Camera.Hold", CmdCameraHold);
    cmds[n++].InitIntFuncString("Camera.Glide", CmdCameraGlide);
    cmds[n++].InitIntFuncString("Camera.HoldGlide", CmdCameraHoldGlide);
    cmds[n++].InitIntFuncNoArg("Camera.Print", CmdCameraPrint);
    cmds[n++].InitIntFuncString("Camera.SetView", CmdCameraSetView);
    cmds[n++].InitIntFuncString("Camera.Detach", CmdCameraDetach);
    cmds[n++].InitIntFuncString("Camera.PlayTrack", CmdCameraPlayTrack);
    cmds[n++].InitFloatVar("Camera.ShakeScale", &v.CameraShakeScale);
    cmds[n++].InitIntVar("Camera.ShakeRate", &v.CameraShakeRate);
    return GetConsole().RegisterTable(cmds, n);
}
