/*
 * Exposes the hero camera's tuning record to the engine console. One function-local static holds
 * every value, and the registration fills a table in which each entry pairs a console name with
 * the address of one field, so the console and the camera share the same storage and nothing is
 * copied between them. A namespace-scope constant runs that registration during static
 * initialisation, before main, which is why the record is built on first use. The three smoothing
 * filters share a helper that forms their names from a prefix.
 */
#include "gamecore/Graph/HeroCameraSettings.h"

#include "enginecore/Misc/Console.h"

#include <vector>

namespace {

// Exists for the side effect of its initialiser, hence maybe_unused. It runs before main, when
// other files' static objects may not be constructed yet, so whatever the registration touches
// must be usable that early.
[[maybe_unused]] const bool s_bHeroCameraConsoleRegistered = RegisterHeroCameraConsoleEntries();

// Appends the seven entries of one filter. The prefix goes in at %s, so "Yaw" with the Window
// pattern gives HeroCamera.YawFilterWindow. The filter is taken by reference because its field
// addresses go into the entries; it must belong to the long-lived record, since a temporary would
// leave those addresses dangling. Two filters given the same prefix would end up with identical
// names.
void AddFilter(std::vector<CConsoleCmd>& cmds, const char* szName, SCameraFilterSettings& filter)
{
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.%sFilterMaxCoast", &filter.m_fMaxCoast, szName));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.%sFilterCoastTime", &filter.m_fCoastTime, szName));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.%sFilterWindow", &filter.m_fWindow, szName));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.%sFilterCoastExponent", &filter.m_fCoastExponent, szName));
    // The flag is an int so that its address fits InitIntVar like the other switches; it chooses
    // between the two modes described at SCameraFilter.
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.%sFilterSmoothing", &filter.m_bSmoothing, szName));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.%sFilterWeightExponent", &filter.m_fWeightExponent, szName));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.%sFilterWeightBlend", &filter.m_fWeightBlend, szName));
}

} // namespace

// Returns the same object to every caller by reference. Callers should keep the reference or read
// through the accessor, because a copied record no longer follows console changes.
SHeroCameraSettings& HeroCameraVars()
{
    // Constructed on the first call, whichever static initialiser makes it. A namespace-scope
    // object defined here would be constructed after the registration constant above it had
    // already used it, as objects within one file initialise in order of definition.
    static SHeroCameraSettings s_settings;
    return s_settings;
}

// Builds the whole table first and hands it over in a single call, so the push order below is the
// registration order. Because registration stops at a refused name, an entry's position decides
// which others are lost with it: a refusal at the first yaw filter entry also costs everything
// from PullInRate on.
bool RegisterHeroCameraConsoleEntries()
{
    // Must stay a reference: with a copy, every address taken below would point into a local that
    // is gone after the return.
    SHeroCameraSettings& v = HeroCameraVars();
    std::vector<CConsoleCmd> cmds;
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.CameraAimMouse", &v.CameraAimMouse));
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.CameraAimPad", &v.CameraAimPad));
    // Both tolerances are in 1/256 turns, so a value of 32 means 32 * 360 / 256 = 45 degrees.
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.ActionFacingToleranceA", &v.ActionFacingToleranceA));
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.ActionFacingToleranceB", &v.ActionFacingToleranceB));
    // The console name is a separate string from the field name and here leaves out the HeroCam
    // part, so renaming a field does not rename its variable, and a search for one may miss the
    // other.
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.HeightLead", &v.HeroCamHeightLead));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.HeightByDistance", &v.HeroCamHeightByDistance));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadAssistGain", &v.PadAssistGain));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadAssistMinAngle", &v.PadAssistMinAngle));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadAssistMaxHeading", &v.PadAssistMaxHeading));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadAssistBlend", &v.PadAssistBlend));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadPitchMoving", &v.PadPitchMoving));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadPitchState14", &v.PadPitchState14));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadPitchRate", &v.PadPitchRate));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSlopeLow", &v.PadSlopeLow));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSlopeHigh", &v.PadSlopeHigh));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSlopeGain", &v.PadSlopeGain));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSlopeProbe", &v.PadSlopeProbe));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSlopeSmoothing", &v.PadSlopeSmoothing));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.HeroHideDistance", &v.HeroHideDistance));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.HeroShowDistance", &v.HeroShowDistance));
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.VehicleFollow", &v.VehicleFollow));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.VehicleTurnRate", &v.VehicleTurnRate));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.VehicleMinStep", &v.VehicleMinStep));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.VehiclePitch", &v.VehiclePitch));
    // The one entry outside the HeroCamera prefix; a listing or search by that prefix does not
    // find it.
    cmds.push_back(CConsoleCmd().InitFloatVar("interface.Camera.FPP.FOV", &v.FirstPersonFov));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadYawSpeed", &v.PadYawSpeed));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadPitchSpeed", &v.PadPitchSpeed));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadAimYawScale", &v.PadAimYawScale));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadAimPitchScale", &v.PadAimPitchScale));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.MouseYawScale", &v.MouseYawScale));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.MousePitchScale", &v.MousePitchScale));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.KeyYawSpeed", &v.KeyYawSpeed));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.KeyPitchSpeed", &v.KeyPitchSpeed));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.KeyZoomSpeed", &v.KeyZoomSpeed));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.ZoomInRate", &v.ZoomInRate));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.ZoomOutRate", &v.ZoomOutRate));
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.CameraWheelDirection", &v.CameraWheelDirection));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.CameraWheelInNear", &v.CameraWheelInNear));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.CameraWheelInFar", &v.CameraWheelInFar));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.CameraWheelOutNear", &v.CameraWheelOutNear));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.CameraWheelOutFar", &v.CameraWheelOutFar));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.FocusHeight", &v.FocusHeight));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.FocusHeightFirstPerson", &v.FocusHeightFirstPerson));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.FocusHeightRiding", &v.FocusHeightRiding));
    cmds.push_back(
        CConsoleCmd().InitFloatVar("HeroCamera.FocusHeightRidingFirstPerson", &v.FocusHeightRidingFirstPerson));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.MinDistance", &v.HeroCamMinDistance));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.MaxDistance", &v.HeroCamMaxDistance));
    // Pitch is in radians from straight down, so the smaller limit is the steeper view: 0 looks
    // straight down and about 1.571 is level, with the camera's initial 1.4 just short of level.
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.MinPitch", &v.HeroCamMinPitch));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.MaxPitch", &v.HeroCamMaxPitch));
    // Three calls add 21 entries at this point in the order. The camera owns five filters, but
    // only yaw, pitch and zoom have settings here.
    AddFilter(cmds, "Yaw", v.YawFilter);
    AddFilter(cmds, "Pitch", v.PitchFilter);
    AddFilter(cmds, "Zoom", v.ZoomFilter);
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PullInRate", &v.PullInRate));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.LetOutRate", &v.LetOutRate));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.AxisDominance", &v.AxisDominance));
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.MaxMouseStep", &v.MaxMouseStep));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.MaxFrameTime", &v.MaxFrameTime));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.FirstPersonDelay", &v.FirstPersonDelay));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.AimFov", &v.AimFov));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.FovRate", &v.FovRate));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.AimSensitivity", &v.AimSensitivity));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.ShoulderNear", &v.ShoulderNear));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.ShoulderFar", &v.ShoulderFar));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.ShoulderFirstPerson", &v.ShoulderFirstPerson));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.AimShoulderScale", &v.AimShoulderScale));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.ShoulderRate", &v.ShoulderRate));
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.AutoTurn", &v.AutoTurn));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.AutoTurnRate", &v.AutoTurnRate));
    cmds.push_back(CConsoleCmd().InitIntVar("HeroCamera.PadSteer", &v.PadSteer));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSteerRate", &v.PadSteerRate));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSteerDeadZone", &v.PadSteerDeadZone));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSteerForward", &v.PadSteerForward));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadSteerBackward", &v.PadSteerBackward));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.NearFadeScale", &v.NearFadeScale));
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadStickCommandThreshold", &v.PadStickCommandThreshold));
    // Entered as a positive number and compared negated: with 0.5, a pad value of -0.6 selects
    // action 23 and -0.4 leaves 19.
    cmds.push_back(CConsoleCmd().InitFloatVar("HeroCamera.PadTriggerThreshold", &v.PadTriggerThreshold));
    // The table is local and is destroyed on return, so pointers into it are good only during this
    // call; the field addresses inside the entries stay valid because the record is static.
    return GetConsole().RegisterTable(cmds.data(), int(cmds.size()));
}
