/*
 * Holds the values behind the physics settings and ties most of them to console variables. The
 * registration runs during static initialisation, through the initialiser of a constant that
 * exists for that purpose alone. The getters return the current value on each call, so callers
 * that ask again see a change.
 */
#include "physiclib/Wraper/PhysicSettings.h"

#include "enginecore/Misc/ConsoleDecl.h"

namespace {

int s_bDrawOutlines;
int s_bDrawSdkGeometry;
float s_fGridSize;
// Has no console variable and no setter, so it keeps this value.
float s_fTerrainSampleSpacing = 10.0f;
int s_nWallProbeRays;
float s_fCameraProbeStartHeight;
float s_fCameraProbeStepScale;

bool RegisterPhysicsSettings()
{
    // A new setting needs its variable above, a row here and a getter below. The row for the wall
    // rays states no limits, which is why ProbeRagDollWalls tests for a count of zero or less.
    const SConsoleDecl decls[] = {
        ConsoleVar("Physics.DrawOutlines", s_bDrawOutlines, 0, 0, 1, "draws the outlines of the physics shapes"),
        ConsoleVar("Physics.DrawSimulationGeometry", s_bDrawSdkGeometry, 0, 0, 1,
                   "draws the simulation's own geometry"),
        ConsoleVar("Physics.GridSize", s_fGridSize, 45.0f, "cell size of the physics scene's broad-phase grid"),
        ConsoleVar("Physics.WallProbeRays", s_nWallProbeRays, 20, "rays cast to find walls around a character"),
        ConsoleVar("Physics.CameraProbeStartHeight", s_fCameraProbeStartHeight, 10.0f,
                   "height above the focus where the camera's ground probe starts"),
        ConsoleVar("Physics.CameraProbeStepScale", s_fCameraProbeStepScale, 5.0f,
                   "step length factor of the camera's ground probe"),
    };
    return RegisterConsoleDecls(decls);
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
    // Writes the same variables the console does, so whichever wrote last decides.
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
