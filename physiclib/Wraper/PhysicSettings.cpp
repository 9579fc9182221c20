#include "physiclib/Wraper/PhysicSettings.h"

#include "enginecore/Misc/Console.h"

#include <iterator>

namespace {

int s_bDrawOutlines = 0;
int s_bDrawSdkGeometry = 0;
float s_fGridSize = 45.0f;
float s_fTerrainSampleSpacing = 10.0f;
int s_nWallProbeRays = 20;
float s_fCameraProbeStartHeight = 10.0f;
float s_fCameraProbeStepScale = 5.0f;

bool RegisterPhysicsSettings()
{
    CConsoleCmd cmds[6];
    cmds[0].InitIntVar("Physics.DrawOutlines", &s_bDrawOutlines).SetIntRange(0, 1);
    cmds[1].InitIntVar("Physics.DrawSimulationGeometry", &s_bDrawSdkGeometry).SetIntRange(0, 1);
    cmds[2].InitFloatVar("Physics.GridSize", &s_fGridSize);
    cmds[3].InitIntVar("Physics.WallProbeRays", &s_nWallProbeRays);
    cmds[4].InitFloatVar("Physics.CameraProbeStartHeight", &s_fCameraProbeStartHeight);
    cmds[5].InitFloatVar("Physics.CameraProbeStepScale", &s_fCameraProbeStepScale);
    return GetConsole().RegisterTable(cmds, int(std::size(cmds)));
}

[[maybe_unused]] const bool s_bPhysicsSettingsRegistered = RegisterPhysicsSettings();

} // namespace

int IsPhysicsOutlineDrawOn()
{
    return s_bDrawOutlines;
}

int IsPhysicsSdkDrawOn()
{
    return s_bDrawSdkGeometry;
}

float GetPhysicsGridSize()
{
    return s_fGridSize;
}

float GetTerrainSampleSpacing()
{
    return s_fTerrainSampleSpacing;
}

void SetPhysicsDebugSwitches(int bOutlines, int bSdkGeometry)
{
    s_bDrawOutlines = bOutlines;
    s_bDrawSdkGeometry = bSdkGeometry;
}

int GetWallProbeRays()
{
    return s_nWallProbeRays;
}

float GetCameraProbeStartHeight()
{
    return s_fCameraProbeStartHeight;
}

float GetCameraProbeStepScale()
{
    return s_fCameraProbeStepScale;
}
