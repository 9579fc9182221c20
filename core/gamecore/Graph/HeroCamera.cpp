/*
 * Turns mouse, pad, key and wheel input into the pose of the camera that follows the hero, one
 * frame for each call of UpdateCameraInput. That function steps back while something else owns the
 * camera; otherwise UpdateFollowCamera reads the deltas, filters them, changes yaw, pitch and
 * target distance, places the focus, casts an arm toward the eye and hands over the pose. The
 * state lives in the single s_camera, and later steps read what earlier ones stored there, so
 * their order matters. Wheel steps wait in it for the next frame. Angles are in radians.
 */
#include "gamecore/Graph/HeroCamera.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HeroCameraSettings.h"
#include "gamecore/Session/HeroCameraInput.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/PresentationWorld.h"
#include "physiclib/Wraper/TerrainSoupManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI_D = 3.14159265358979323846;
constexpr double TWO_PI_D = 2.0 * PI_D;

enum { FILTER_YAW, FILTER_PITCH, FILTER_ZOOM, FILTER_COUNT = 5 };
// Distance from the minimum within which zooming in may turn into first person.
constexpr double FIRST_PERSON_BAND = 0.135;
// Band within which the distance in use is left alone, and the extra pull-in speed when far too long.
constexpr double EASE_BAND = 0.03;
constexpr double EASE_FAR_SHORT = 0.06;
// Added to PullInRate when the free arm is at least EASE_FAR_SHORT shorter than the distance the
// player asked for.
constexpr double EASE_FAST_PULL = 4.5;
// The focus moving farther than this in a frame (a teleport) gets no height lead.
constexpr float LEAD_MAX_MOVE = 40.0f;
// Upper end of the crouch counter, which moves by one a call; at 0.01 each the first-person focus
// sinks by 0.16 at most.
constexpr int CROUCH_FRAMES = 16;
constexpr double PAD_MOUNT_PITCH = 1.475;

SHeroCamera s_camera;
uint8_t s_nAimCorrection = 0;

double Clamp(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

// Moves a value toward a target by at most step, never past it.
double MoveToward(double fValue, double fTarget, double fStep)
{
    return fValue < fTarget ? std::min(fTarget, fValue + fStep) : std::max(fTarget, fValue - fStep);
}

double Sign(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

// The weight of a sample fTime seconds old: 1 for a brand-new one, falling to 1 - m_fWeightBlend
// at the window's end. With a window of 0.2, blend 1 and exponent 1, a sample 0.05 old weighs
// 0.75. The window is a divisor and must not be zero.
double SampleWeight(const SCameraFilterSettings& s, double fTime)
{
    const double f = std::max(0.0, 1.0 - std::min(double(s.m_fWindow), fTime) / s.m_fWindow);
    return (1.0 - s.m_fWeightBlend) + s.m_fWeightBlend * std::pow(f, double(s.m_fWeightExponent));
}

void DropSamplesFrom(SCameraFilter& filter, int nIndex)
{
    // Shrinking keeps the storage: a running filter stops allocating once its window is full.
    filter.m_Samples.SetSize(nIndex, -1, false);
}

// Inserts the sample and walks the window: T is the time covered, S the weighted sum.
void AddCameraSample(SCameraFilter& filter, const SCameraFilterSettings& s, double fValue, double fDt, double& T,
                     double& S)
{
    CCameraValueD sample{fValue, fDt};
    // The newest sample sits at index 0, so the walk below goes back in time and can cut off
    // everything older at one index.
    filter.m_Samples.InsertAt(0, sample);
    T = S = 0.0;
    for (int i = 0; i < filter.m_Samples.GetSize(); ++i) {
        const CCameraValueD& v = filter.m_Samples[i];
        // A reversal of direction forgets the older movement, so that it does not hold back the
        // new one. Zero samples have no direction and cut nothing.
        if (fValue != 0.0 && v.m_fValue != 0.0 && Sign(v.m_fValue) != Sign(fValue)) {
            DropSamplesFrom(filter, i);
            break;
        }
        // The weight is taken at the middle of the sample's time span.
        const double w = SampleWeight(s, T + v.m_fDuration * 0.5);
        S += w * v.m_fValue;
        T += v.m_fDuration;
        // The sample that crosses the window's end counts only with the part inside. With a window
        // of 0.10 and samples of 0.04, the third brings T to 0.12, so 0.02 / 0.04, half of its
        // share, is taken off again and T becomes 0.10.
        if (T > s.m_fWindow) {
            S -= w * ((T - s.m_fWindow) / v.m_fDuration) * v.m_fValue;
            T = s.m_fWindow;
            DropSamplesFrom(filter, i + 1);
            break;
        }
    }
    // Samples are movements per frame, so S / T is a speed per second, which SmoothedResult turns
    // back into this frame's movement by multiplying with its duration.
    filter.m_fRate = T > 0.0 ? S / T : 0.0;
}

// Returns the averaged speed times the frame time, and separately works out m_fLevel, a steadier
// measure of whether movement is still going on. AutoTurn and PadSteering wait for the yaw
// filter's level to reach zero.
double SmoothedResult(SCameraFilter& filter, const SCameraFilterSettings& s, double T, double fDt)
{
    // Without any time covered the rate is 0 too, so the result is 0 and the history starts
    // afresh.
    if (T <= 0.0) {
        filter.m_fFree = filter.m_fLevel = 0.0;
        std::fill(filter.m_afHistory, filter.m_afHistory + 5, 0.0);
        return fDt * filter.m_fRate;
    }
    double R = 0.0, m = 0.0;
    for (int i = 0; i < filter.m_Samples.GetSize(); ++i) {
        const CCameraValueD& v = filter.m_Samples[i];
        // Besides its weight, a sample fades with its age: the newest counts fully, one that
        // starts halfway through T counts half.
        if (v.m_fValue != 0.0)
            R += v.m_fValue * SampleWeight(s, m + v.m_fDuration * 0.5) * (T - m) / T;
        m += v.m_fDuration;
    }
    double* h = filter.m_afHistory;
    // The reference counts the result that leaves the history too.
    const double C = 0.2 * (R + h[0] + h[1] + h[2] + h[3] + h[4]);
    std::copy_backward(h, h + 4, h + 5);
    h[0] = R;
    // The result farthest from the reference is left out and the other four are averaged. With
    // five old results of 2 and a new R of 10, C is 4; 10 lies 6 away and the rest 2, so 10 is
    // dropped and the level stays 2.
    int nOutlier = 0;
    for (int i = 1; i < 5; ++i) {
        if (std::fabs(h[i] - C) > std::fabs(h[nOutlier] - C))
            nOutlier = i;
    }
    double fSum = 0.0;
    for (int i = 0; i < 5; ++i)
        fSum += i == nOutlier ? 0.0 : h[i];
    filter.m_fLevel = 0.25 * fSum;
    filter.m_fFree = std::max(0.0, 1.0 - T / s.m_fWindow);
    return fDt * filter.m_fRate;
}

// Input passes through unchanged, and when it stops the movement runs on for up to m_fCoastTime
// seconds. The run-on is as long as the weighted sum S of the recent input, limited by
// m_fMaxCoast.
double CoastResult(SCameraFilter& filter, const SCameraFilterSettings& s, uint64_t nNow, uint32_t nTicksPerMs,
                   double fValue, double S)
{
    if (fValue != 0.0) {
        filter.m_nLastInput = nNow;
        const double c = std::min(std::fabs(double(s.m_fMaxCoast)), std::fabs(S)) * Sign(S);
        filter.m_fCoastStart = filter.m_fCoastValue = filter.m_fLevel = c;
        filter.m_fFree = 0.0;
        return fValue;
    }
    // A last input of 0 means there was none since the reset, so nothing coasts.
    const double e = filter.m_nLastInput ? double(nNow - filter.m_nLastInput) / std::max(1u, nTicksPerMs) * 0.001 : 0.0;
    if (!filter.m_nLastInput || e >= s.m_fCoastTime) {
        filter.m_fFree = filter.m_fLevel = 0.0;
        return 0.0;
    }
    const double f = 1.0 - e / s.m_fCoastTime;
    filter.m_fFree = f;
    // fNew is the movement still to be given out, and the result is how much it shrank since the
    // last call. With a start of 0.4, a coast time of 0.2 and exponent 2, after 0.1 seconds 0.1 is
    // left and 0.3 has been handed out, however many frames that took.
    const double fNew = filter.m_fCoastStart * std::pow(f, double(s.m_fCoastExponent));
    const double fResult = filter.m_fCoastValue - fNew;
    filter.m_fCoastValue = filter.m_fLevel = fNew;
    return fResult;
}

void ResetAllFilters()
{
    for (SCameraFilter& filter : s_camera.m_aFilters)
        ResetCameraFilter(filter);
}

// The default field of view, and the aiming one's share of the way from it to full aim.
double DefaultFov()
{
    return EngineVars().CameraFov;
}

// 0 at the default field of view, 1 at full aim: with 60, 40 and a current 50 it is 0.5. Callers
// make sure that m_fAimFov is not 0, its mark for no aiming view. Equal views give 0 instead of a
// division by zero.
double AimShare()
{
    const double D = DefaultFov(), A = HeroCameraVars().AimFov;
    return A != D ? (s_camera.m_fAimFov - D) / (A - D) : 0.0;
}

void RestoreDefaultFov()
{
    SetCameraFov(float(DefaultFov()));
}

bool IsCameraTaken()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera && (pCamera->m_nHoldTicks || pCamera->m_bTrackPlaying);
}

double SecondsSince(uint64_t nFrom, const SHeroCameraInput& in)
{
    return in.m_nNow > nFrom ? double(in.m_nNow - nFrom) / std::max(1u, in.m_nTicksPerMs) * 0.001 : 0.0;
}

// The first-person delay counts whole milliseconds.
uint64_t WholeMsSince(uint64_t nFrom, const SHeroCameraInput& in)
{
    return in.m_nNow > nFrom ? (in.m_nNow - nFrom) / std::max(1u, in.m_nTicksPerMs) : 0;
}

// Both distances go to the minimum, so that the third-person view begins at its closest point, and
// the emptied zoom filter adds no leftover movement.
void LeaveFirstPerson()
{
    SHeroCameraSettings& v = HeroCameraVars();
    s_camera.m_bFirstPerson = 0;
    ResetCameraFilter(s_camera.m_aFilters[FILTER_ZOOM]);
    s_camera.m_fZoomCarry = 0.0;
    s_camera.m_fTargetDistance = s_camera.m_fDistance = v.HeroCamMinDistance;
}

bool CanUseFirstPerson(const SHeroCameraInput& in)
{
    return in.m_bMayUseFirstPerson && !in.m_bOnMount;
}

bool IsPadAiming(const SHeroCameraInput& in, bool bStateA)
{
    return in.m_bPadActive && in.m_bHasWorld && in.m_bHasLocalHero && !in.m_bInterfaceHoldsInput &&
           (bStateA ? in.m_bInState19 && in.m_bPadAimOptionA : in.m_bInState40 && in.m_bPadAimOptionB);
}

// Step 1: another owner has the camera.
void Suspend()
{
    s_camera.m_bLookActive = 0;
    // Without a last time the next followed frame has a duration of 0, so the time spent under the
    // other owner moves nothing.
    s_camera.m_nLastTicks = 0;
    ClearAimFov();
    RestoreCameraNearFade();
    s_camera.m_bHeroVisible = 1;
    // State 2 makes UpdateFirstPersonFov set the field of view again in either view, since the
    // other owner may have changed it.
    s_camera.m_nFovState = 2;
}

// Step 5: the aiming field of view; returns the aim factor.
double UpdateAimFov(const SHeroCameraInput& in, double fDt)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    const double D = DefaultFov(), A = v.AimFov;
    if (in.m_bAiming && in.m_bInState19) {
        // A partial aim goes part of the way: with a default of 60, an aiming view of 40 and 50
        // percent, the target is 50.
        const double T = D + (A - D) * in.m_nAimPercent / 100.0;
        if (s_camera.m_fAimFov == 0.0)
            s_camera.m_fAimFov = D;
        // Turning slows down as the view narrows: the factor is 1 at the default view and
        // AimSensitivity at full aim. With 0.4 and a share of 0.5 it is 0.7.
        const double af = (1.0 - AimShare()) * (1.0 - v.AimSensitivity) + v.AimSensitivity;
        s_camera.m_fAimFov = MoveToward(s_camera.m_fAimFov, T, v.FovRate * fDt);
        SetCameraFov(float(s_camera.m_fAimFov));
        return af;
    }
    if (s_camera.m_fAimFov != 0.0) {
        s_camera.m_fAimFov = MoveToward(s_camera.m_fAimFov, D, v.FovRate * fDt);
        SetCameraFov(float(s_camera.m_fAimFov));
        // The exact comparison works because MoveToward ends on the target value itself.
        if (s_camera.m_fAimFov == D)
            ClearAimFov();
    }
    return 1.0;
}

struct SFrameInput {
    // Set to 0 on frames that must not move anything by time, such as the first frame of looking
    // around.
    double fDt = 0.0;
    int dx = 0, dy = 0;
    double fYaw = 0.0, fPitch = 0.0, fZoom = 0.0;
    bool bPitchKey = false;
    bool bBypass = false;
    bool bLook = false;
};

// Steps 7 and 8: mouse and pad deltas in pixels.
void ReadPointerDeltas(const SHeroCameraInput& in, SFrameInput& f)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    IPresentationPointer* pPointer = GetPresentationPointer();
    // The cursor comes in eighths of a pixel and is measured from the screen's centre: 4176 on a
    // screen 1024 wide is pixel 522, a delta of 10.
    f.dx = in.m_nCursorX / 8 - in.m_nScreenWidth / 2;
    f.dy = in.m_nCursorY / 8 - in.m_nScreenHeight / 2;
    if (in.m_bInvertX)
        f.dx = -f.dx;
    if (in.m_bInvertY)
        f.dy = -f.dy;
    // Put back to the centre after reading, so that the next frame's distance from it is again the
    // movement of one frame.
    if (f.bLook && pPointer)
        pPointer->SetCursorPosition(in.m_nScreenWidth / 2, in.m_nScreenHeight / 2);
    if (!in.m_bPadActive)
        return;
    const bool bAimA = IsPadAiming(in, true);
    // Pad aiming of the first kind turns the camera with the left stick; otherwise the right stick
    // does it.
    const bool bStick = bAimA ? in.m_bLeftStick : in.m_bRightStick;
    if (!bStick)
        return;
    const double x = bAimA ? in.m_fLeftX : in.m_fRightX, y = bAimA ? in.m_fLeftY : in.m_fRightY;
    double sx = v.PadYawSpeed, sy = v.PadPitchSpeed;
    if (bAimA || IsPadAiming(in, false)) {
        sx *= v.PadAimYawScale;
        sy *= v.PadAimPitchScale;
    }
    // The mouse delta was already inverted above, so the stick gets its own change of sign before
    // the two are added.
    if (in.m_bInvertX)
        sx = -sx;
    if (in.m_bInvertY)
        sy = -sy;
    f.dx = int(sx * x * f.fDt + f.dx);
    f.dy = int(sy * y * f.fDt + f.dy);
}

// Steps 10 to 13: axis dominance, sensitivities and the rotation and zoom inputs.
void ReadRotationAndZoom(const SHeroCameraInput& in, double af, SFrameInput& f)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    // A clearly one-sided movement loses its small side component: with a dominance of 3, a delta
    // of 40 by 10 becomes 40 by 0, while 40 by 20 stays.
    if (std::abs(f.dx) > std::abs(f.dy) * v.AxisDominance)
        f.dy = 0;
    else if (std::abs(f.dy) > std::abs(f.dx) * v.AxisDominance)
        f.dx = 0;
    const double sm = in.m_bEditorKind ? 1.0 : in.m_fMouseSensitivity;
    const double sk = in.m_bEditorKind ? 1.0 : in.m_fKeySensitivity;
    // std::clamp needs its lower bound not above the upper one, so the step limit times the
    // sensitivity must not be negative.
    const int nMaxStep = int(v.MaxMouseStep * sm);
    f.dx = std::clamp(f.dx, -nMaxStep, nMaxStep);
    f.dy = std::clamp(f.dy, -nMaxStep, nMaxStep);
    // After a very long frame the collected delta would throw the view around, so it is dropped;
    // keys still count with their time.
    if (f.fDt > v.MaxFrameTime)
        f.dx = f.dy = 0;
    const uint32_t k = in.m_nCameraKeys;
    // The mouse delta is already the movement of one frame and is not multiplied by the frame
    // time, unlike the key speeds below. When both keys are held, left wins.
    f.fYaw = f.dx * double(v.MouseYawScale) * sm * af;
    if (k & CAMERA_KEY_ROTATE_LEFT)
        f.fYaw -= v.KeyYawSpeed * sk * af * f.fDt;
    else if (k & CAMERA_KEY_ROTATE_RIGHT)
        f.fYaw += v.KeyYawSpeed * sk * af * f.fDt;
    f.fPitch = f.dy * double(v.MousePitchScale) * sm * af;
    if (k & CAMERA_KEY_PITCH_UP)
        f.fPitch -= v.KeyPitchSpeed * sk * af * f.fDt;
    else if (k & CAMERA_KEY_PITCH_DOWN)
        f.fPitch += v.KeyPitchSpeed * sk * af * f.fDt;
    f.bPitchKey = (k & (CAMERA_KEY_PITCH_UP | CAMERA_KEY_PITCH_DOWN)) != 0;

    const double z = s_camera.m_fZoomInput;
    s_camera.m_bZoomingIn = z < 0.0;
    s_camera.m_fZoomInput = 0.0;
    // Large wheel steps are spread over frames. With ZoomOutRate 10 and a frame of 0.02 at most
    // 0.2 passes, so a waiting 0.5 gives 0.2 now and leaves 0.3 in the carry.
    const double t = z + s_camera.m_fZoomCarry;
    f.fZoom = Clamp(t, -v.ZoomInRate * f.fDt, v.ZoomOutRate * f.fDt);
    s_camera.m_fZoomCarry = t - f.fZoom;
    if (k & CAMERA_KEY_ZOOM_IN) {
        f.fZoom -= v.KeyZoomSpeed * sk * f.fDt;
        s_camera.m_bZoomingIn = 1;
    } else if (k & CAMERA_KEY_ZOOM_OUT) {
        f.fZoom += v.KeyZoomSpeed * sk * f.fDt;
    }
}

// Step 14: zooming in at the minimum enters first person; zooming out or losing permission leaves it.
void UpdateFirstPerson(const SHeroCameraInput& in, SFrameInput& f)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    if (!s_camera.m_bFirstPerson) {
        // The start time is renewed while zooming in above the minimum, so the delay counts from
        // the moment the camera got there. Zooming in must still be going on when it has passed.
        if (s_camera.m_bZoomingIn && s_camera.m_fDistance > v.HeroCamMinDistance)
            s_camera.m_nZoomInStart = in.m_nNow;
        if (CanUseFirstPerson(in) && s_camera.m_bZoomingIn &&
            s_camera.m_fDistance <= v.HeroCamMinDistance + FIRST_PERSON_BAND &&
            WholeMsSince(s_camera.m_nZoomInStart, in) > v.FirstPersonDelay * 1000.0)
            s_camera.m_bFirstPerson = 1;
        return;
    }
    if (f.fZoom > 0.0 || !CanUseFirstPerson(in)) {
        LeaveFirstPerson();
        // The zoom-out is used up by leaving first person; otherwise it would also be added to the
        // distance just set.
        f.fZoom = 0.0;
    }
}

// Step 16: a steered object (state 30) turns the camera behind it.
void FollowSteeredObject(const SHeroCameraInput& in, SFrameInput& f)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    if (in.m_nStateByte != 30 || !in.m_bOperatesObject) {
        s_camera.m_bVehicleInit = 0;
        return;
    }
    // Headings have 256 steps to a full turn, so 64 is a quarter turn.
    const double H = in.m_nObjectHeading * PI_D / 128.0;
    auto leaveFirstPerson = [&] {
        if (s_camera.m_bFirstPerson) {
            LeaveFirstPerson();
            f.fDt = 0.0;
        }
    };
    // Without VehicleFollow the camera turns behind the object once, when steering begins, and the
    // player is free to turn it after that.
    if (!v.VehicleFollow) {
        if (s_camera.m_bVehicleInit)
            return;
        s_camera.m_bVehicleInit = 1;
        leaveFirstPerson();
        s_camera.m_fYaw = H;
        ResetCameraFilter(s_camera.m_aFilters[FILTER_YAW]);
        return;
    }
    leaveFirstPerson();
    auto follow = [&](double d, double& fInput, double& fAngle, double fTarget) {
        // The step grows with the remaining difference but is at least VehicleMinStep, so that the
        // end is reached. A step that would meet or pass the target sets the angle directly and
        // leaves no input to be added later.
        double s = d * v.VehicleTurnRate * 16.66 * f.fDt;
        if (s > 0.0 && s < v.VehicleMinStep)
            s = v.VehicleMinStep;
        else if (s < 0.0 && s > -v.VehicleMinStep)
            s = -v.VehicleMinStep;
        fInput = s;
        if (std::fabs(d) <= std::fabs(s)) {
            fInput = 0.0;
            fAngle = fTarget;
        }
    };
    // Brought into half a turn either way, so that the camera takes the shorter way: heading 0.1
    // against yaw 6.2 gives -6.1, which becomes about 0.18.
    double d = H - s_camera.m_fYaw;
    if (d > PI_D)
        d -= TWO_PI_D;
    else if (d < -PI_D)
        d += TWO_PI_D;
    follow(d, f.fYaw, s_camera.m_fYaw, H);
    follow(v.VehiclePitch - s_camera.m_fPitch, f.fPitch, s_camera.m_fPitch, v.VehiclePitch);
}

// Step 17: on a moving mount the camera swings behind the hero's heading when nothing else turns it.
void AutoTurn(const SHeroCameraInput& in, SFrameInput& f, double fYawLevel)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    // Any turn or pitch input, or yaw still running on in the filter, ends the automatic turn and
    // clears its step, so it starts gently next time.
    if (!v.AutoTurn || in.m_bPaused || !in.m_bOnMount || !in.m_bMoving || f.fYaw != 0.0 || fYawLevel != 0.0 ||
        f.fPitch != 0.0) {
        s_camera.m_fAutoTurnStep = 0.0f;
        s_camera.m_bAutoTurnDone = 0;
        return;
    }
    const double G = in.m_nHeading * PI_D / 128.0;
    double d = G - s_camera.m_fYaw;
    if (d > PI_D)
        d -= TWO_PI_D;
    else if (d < -PI_D)
        d += TWO_PI_D;
    const double fRaw = std::min(v.AutoTurnRate * std::fabs(d) * f.fDt, std::fabs(d)) * Sign(d);
    // Half of the gap to the wanted step is closed each frame, which softens the start: for a
    // steady 0.1 the step is 0.05, then 0.075. The clamp below keeps it from turning past the
    // heading.
    s_camera.m_fAutoTurnStep += float((fRaw - s_camera.m_fAutoTurnStep) * 0.5);
    f.fYaw = Clamp(s_camera.m_fAutoTurnStep, -std::fabs(d), std::fabs(d));
    const int nNewByte = int(WrapAngle(s_camera.m_fYaw + f.fYaw) * 128.0 / PI_D) & 255;
    // Differences are taken modulo 256, so 1 and 255 both mean one step away, also across the jump
    // from 255 to 0.
    const int nDiff = (nNewByte - in.m_nHeading) & 255;
    if (nDiff <= 1 || nDiff >= 255)
        s_camera.m_bAutoTurnDone = 1;
}

double PadAssistTurn(const SHeroCameraInput& in, double fDt)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    if (in.m_fLeftRawX == 0.0f || in.m_fLeftRawY == 0.0f)
        return 0.0;
    const double e = std::atan2(in.m_fLeftRawY, in.m_fLeftRawX) * 180.0 / PI_D;
    // Large differences are folded back to the shorter side, 200 becoming 55; only the size is
    // used below.
    int nF = int(in.m_nSecondHeading) - int(in.m_nHeading);
    if (nF > 127)
        nF = 255 - nF;
    else if (nF < -127)
        nF = -255 - nF;
    if (std::abs(nF) >= v.PadAssistMaxHeading || std::fabs(e) <= v.PadAssistMinAngle)
        return 0.0;
    // The camera's angle to the hero's heading. Both sine terms vanish at 0, so a camera straight
    // behind gets no assist.
    const double phi = WrapAngle(in.m_nHeading * PI_D / 128.0 - s_camera.m_fYaw);
    return (std::sin(phi) * v.PadAssistBlend - std::sin(std::sin(3.0 * phi)) * (1.0 - v.PadAssistBlend)) *
           in.m_fSpeed * v.PadAssistGain * 0.43478262 * fDt;
}

// Steps 18 and 19: the pad steers the camera with the left stick and assists the turn while moving.
void PadSteering(const SHeroCameraInput& in, SFrameInput& f, double fYawLevel)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    if (!f.bLook || !in.m_bPadActive || in.m_bPaused)
        return;
    const bool bActing = in.m_bMoving || (in.m_bInActionState12To19 && !in.m_bInState19 && !in.m_bInState40);
    // The stick turns the camera only when no other yaw or pitch is at work, which is why this
    // runs after the filter, the steered object and AutoTurn have set their yaw.
    if (v.PadSteer && !in.m_bOnMount && bActing && f.fYaw == 0.0 && fYawLevel == 0.0 && f.fPitch == 0.0 &&
        !IsPadAiming(in, true) && in.m_bLeftStick && std::fabs(in.m_fLeftX) >= v.PadSteerDeadZone)
        f.fYaw = v.PadSteerRate * in.m_fLeftX * f.fDt * (in.m_fLeftY < 0.0f ? v.PadSteerBackward : v.PadSteerForward);
    if (!s_camera.m_bFirstPerson && in.m_bMoving)
        f.fYaw += PadAssistTurn(in, f.fDt);
}

void UpdateFirstPersonFov()
{
    if (!s_camera.m_bFirstPerson) {
        // The view is set on a change of state, not each frame, so the aiming view from
        // UpdateAimFov stays in place in between.
        if (s_camera.m_nFovState != 0) {
            s_camera.m_nFovState = 0;
            RestoreDefaultFov();
        }
        return;
    }
    if (IPresentationWorld* pHost = GetPresentationWorld())
        pHost->RefreshLocalHeroTransform();
    if (s_camera.m_nFovState == 0 || s_camera.m_nFovState == 2) {
        s_camera.m_nFovState = 1;
        SetCameraFov(HeroCameraVars().FirstPersonFov);
    }
}

// Step 22: the focus on the hero (or on the attach point of what it operates).
void ComputeFocus(const SHeroCameraInput& in, float vFocus[3])
{
    const SHeroCameraSettings& v = HeroCameraVars();
    const bool bOperating = (in.m_nStateByte == 30 || in.m_nStateByte == 31) && in.m_bOperatesObject;
    const int* p = bOperating ? in.m_vAttachPoint : in.m_vFocusPoint;
    // World positions have 256 units to a terrain square, so 640 becomes 2.5.
    for (int i = 0; i < 3; ++i)
        vFocus[i] = float(p[i]) / 256.0f;
    if (bOperating)
        vFocus[2] += s_camera.m_bFirstPerson ? v.FocusHeightRidingFirstPerson : v.FocusHeightRiding;
    else
        vFocus[2] += float(GetHeroFocusHeight(in));
}

// Step 23: the sideways offset of the focus while aiming.
void ApplyShoulderOffset(const SHeroCameraInput& in, float vFocus[3], double fDt)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    double fTarget = 0.0;
    if (in.m_bAiming) {
        // The offset runs from ShoulderNear to ShoulderFar with the zoom: 0.2 and 0.6 give 0.4
        // halfway. The maximum distance must differ from the minimum, as their difference is the
        // divisor.
        const double fRange = v.HeroCamMaxDistance - v.HeroCamMinDistance;
        fTarget = s_camera.m_bFirstPerson ? v.ShoulderFirstPerson
                                          : v.ShoulderNear + (s_camera.m_fTargetDistance - v.HeroCamMinDistance) *
                                                                 (v.ShoulderFar - v.ShoulderNear) / fRange;
        if (s_camera.m_fAimFov != 0.0)
            fTarget *= (1.0 - AimShare()) * (1.0 - v.AimShoulderScale) + v.AimShoulderScale;
    }
    // Runs without aiming as well, with target 0, so that the focus glides back instead of
    // jumping.
    s_camera.m_fShoulderOffset = MoveToward(s_camera.m_fShoulderOffset, fTarget, v.ShoulderRate * fDt);
    if (s_camera.m_fShoulderOffset == 0.0)
        return;
    // A quarter turn added to the yaw gives the sideways direction: at yaw 0 the offset goes along
    // the first axis.
    vFocus[0] += float(std::sin(s_camera.m_fYaw + PI_D * 0.5) * s_camera.m_fShoulderOffset);
    vFocus[1] += float(std::cos(s_camera.m_fYaw + PI_D * 0.5) * s_camera.m_fShoulderOffset);
}

// The pad's automatic pitch (pad active, no pitch key): a target by what the hero does, corrected by
// the slope of the ground beyond the eye. Returns the new pitch before the pitch input is added.
double PadAutomaticPitch(const SHeroCameraInput& in, const float vFocus[3], double fPitchInput, double fDt)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    double fTarget;
    if (in.m_bOnMount)
        fTarget = PAD_MOUNT_PITCH;
    else if (in.m_bMoving)
        fTarget = v.PadPitchMoving;
    else if (in.m_nStateByte == 14)
        fTarget = v.PadPitchState14;
    else {
        s_camera.m_fPitch = Clamp(s_camera.m_fPitch + fPitchInput, v.HeroCamMinPitch, v.HeroCamMaxPitch);
        s_camera.m_fPadPitchTarget = float(s_camera.m_fPitch);
        return s_camera.m_fPitch;
    }
    fTarget = Clamp(fTarget, v.HeroCamMinPitch, v.HeroCamMaxPitch);

    float ex, ey, ez;
    GetCameraEyePoint(ex, ey, ez);
    double hx = ex - vFocus[0], hy = ey - vFocus[1];
    const double fLength = std::sqrt(hx * hx + hy * hy);
    const double fProbe = v.PadSlopeProbe * 0.25;
    float px = ex, py = ey;
    // With the eye exactly above the focus there is no direction to probe in, and the height under
    // the eye itself is taken.
    if (fLength > 0.0) {
        px = float(ex + hx / fLength * fProbe);
        py = float(ey + hy / fLength * fProbe);
    }
    px = float(Clamp(px, 0.0, std::max(0, in.m_nWorldWidth - 1)));
    py = float(Clamp(py, 0.0, std::max(0, in.m_nWorldHeight - 1)));
    float fSurface = 0.0f;
    GetCameraGroundHeight(px, py, 0.0f, 1, 0, fSurface);
    const float h = in.m_bOnMount ? 0.0f : vFocus[2] - 0.5f - fSurface;
    // Starting at PadSlopeLow, the edge of the neutral band, avoids a correction before any height
    // was measured. Each call then closes a tenth of the gap to the measured height.
    if (!s_camera.m_bSlopeLagSet) {
        s_camera.m_bSlopeLagSet = 1;
        s_camera.m_fSlopeLag = v.PadSlopeLow;
    }
    s_camera.m_fSlopeLag += (h - s_camera.m_fSlopeLag) * 0.1f;
    if (in.m_bMoving) {
        float& c = s_camera.m_fSlopeCorrection;
        // Between the low and high limits the target is left alone. Outside, the correction
        // approaches a value that grows with the distance from the limit, lowering the pitch
        // target below the band and raising it above.
        if (s_camera.m_fSlopeLag < v.PadSlopeLow) {
            c += ((v.PadSlopeLow - s_camera.m_fSlopeLag) * v.PadSlopeGain * 0.025f - c) * v.PadSlopeSmoothing;
            fTarget -= c;
        } else if (s_camera.m_fSlopeLag > v.PadSlopeHigh) {
            c += ((s_camera.m_fSlopeLag - v.PadSlopeHigh) * v.PadSlopeGain * 0.025f - c) * v.PadSlopeSmoothing;
            fTarget += c;
        }
    }
    s_camera.m_fPadPitchTarget = float(fTarget);
    return MoveToward(s_camera.m_fPitch, fTarget, v.PadPitchRate * fDt);
}

void ApplyFocusHeightLead(float vFocus[3], double fDt)
{
    float* p = s_camera.m_vPrevFocus;
    // A previous focus of all zeros means there is none, as after a reset, and no lead is added.
    if (p[0] != 0.0f || p[1] != 0.0f || p[2] != 0.0f) {
        const float dx = vFocus[0] - p[0], dy = vFocus[1] - p[1], dz = vFocus[2] - p[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < LEAD_MAX_MOVE)
            vFocus[2] += float(dz * Clamp(HeroCameraVars().HeroCamHeightLead * fDt * 16.66, 0.0, 1.0));
    }
    // Stores the focus with its lead, so the next frame measures its height change from there.
    std::copy(vFocus, vFocus + 3, p);
}

// Steps 3 to 26 of a frame in which the hero camera has the camera.
void UpdateFollowCamera(const SHeroCameraInput& in)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    SFrameInput f;
    f.bLook = !in.m_bPointerOnInterface && (!in.m_bModalDialog || in.m_bEditorKind);
    if (!f.bLook || !in.m_bForeground)
        s_camera.m_bLookActive = 0;

    f.fDt = s_camera.m_nLastTicks ? SecondsSince(s_camera.m_nLastTicks, in) : 0.0;
    s_camera.m_nLastTicks = in.m_nNow;
    // Uses the real frame time, before it is set to 0 below, so the aiming view keeps gliding
    // while looking around is off.
    const double af = UpdateAimFov(in, f.fDt);
    if (!s_camera.m_bLookActive)
        f.fDt = 0.0;

    ReadPointerDeltas(in, f);
    // On the first frame of looking, the cursor may have been anywhere, so its distance from the
    // centre is no movement. The delta, filters and carried zoom are dropped.
    if (!s_camera.m_bLookActive || !f.bLook) {
        s_camera.m_bLookActive = f.bLook;
        ResetAllFilters();
        s_camera.m_bAutoTurnDone = 0;
        s_camera.m_fZoomCarry = 0.0;
        s_camera.m_bVehicleInit = 0;
        f.dx = f.dy = 0;
    }
    ReadRotationAndZoom(in, af, f);
    UpdateFirstPerson(in, f);

    SCameraFilter* filters = s_camera.m_aFilters;
    const uint32_t nRate = in.m_nTicksPerMs;
    // While aiming, input acts directly; emptied filters keep earlier movement from coming back
    // afterwards.
    f.bBypass = in.m_bAiming || in.m_bInState40 || in.m_bAimingAlt;
    double fYawLevel = 0.0;
    if (f.bBypass) {
        ResetAllFilters();
    } else {
        f.fYaw = FilterCameraValue(filters[FILTER_YAW], v.YawFilter, in.m_nNow, nRate, f.fYaw, f.fDt);
        fYawLevel = filters[FILTER_YAW].m_fLevel;
    }
    FollowSteeredObject(in, f);
    AutoTurn(in, f, fYawLevel);
    PadSteering(in, f, fYawLevel);

    s_camera.m_fYaw = WrapAngle(s_camera.m_fYaw + f.fYaw);
    if (!f.bBypass) {
        f.fPitch = FilterCameraValue(filters[FILTER_PITCH], v.PitchFilter, in.m_nNow, nRate, f.fPitch, f.fDt);
        f.fZoom = FilterCameraValue(filters[FILTER_ZOOM], v.ZoomFilter, in.m_nNow, nRate, f.fZoom, f.fDt);
    }
    s_camera.m_fTargetDistance += f.fZoom;
    // At either limit the remaining zoom is thrown away; otherwise it would first have to be used
    // up before the opposite direction had an effect.
    if (s_camera.m_fTargetDistance <= v.HeroCamMinDistance || s_camera.m_fTargetDistance >= v.HeroCamMaxDistance)
        s_camera.m_fZoomCarry = 0.0;
    s_camera.m_fTargetDistance = Clamp(s_camera.m_fTargetDistance, v.HeroCamMinDistance, v.HeroCamMaxDistance);

    UpdateFirstPersonFov();
    float vFocus[3];
    ComputeFocus(in, vFocus);
    ApplyShoulderOffset(in, vFocus, f.fDt);

    double fPitch = s_camera.m_fPitch;
    if (in.m_bPadActive && !f.bPitchKey)
        fPitch = PadAutomaticPitch(in, vFocus, f.fPitch, f.fDt);
    s_camera.m_fPitch = Clamp(fPitch + f.fPitch, v.HeroCamMinPitch, v.HeroCamMaxPitch);

    // In first person the allowed length stays 0, so the distance eases down to the focus itself.
    double fFree = 0.0;
    if (!s_camera.m_bFirstPerson) {
        float fArm = 0.0f;
        CTerrainSoupManager::GetInstance().CastCameraArm(vFocus, float(s_camera.m_fTargetDistance),
                                                         float(s_camera.m_fYaw), float(s_camera.m_fPitch), fArm);
        fFree = fArm;
        // Two limits keep the hero from flickering when the show distance is the larger: with 1.0
        // and 1.2, the hero vanishes at 1.0 and comes back above 1.2.
        const double fLimit = s_camera.m_bHeroVisible ? v.HeroHideDistance : v.HeroShowDistance;
        s_camera.m_bHeroVisible = in.m_bOnMount || fFree > fLimit;
    } else {
        s_camera.m_bHeroVisible = 1;
    }
    // Comes before the height offset and near fade, which both read the eased distance.
    EaseCameraDistance(fFree, f.fDt);
    vFocus[2] += float(GetDistanceHeightOffset());
    SetCameraNearFade(s_camera.m_fDistance);
    ApplyFocusHeightLead(vFocus, f.fDt);
    SetFollowCameraPose(vFocus[0], vFocus[1], vFocus[2], float(s_camera.m_fDistance), float(s_camera.m_fYaw),
                        float(s_camera.m_fPitch), 0.0f);
}

} // namespace

// Cuts off the fraction and keeps the low byte, so whole turns drop out and negative angles wrap:
// 1.6 radians is 65, -1.6 is 191.
uint8_t CameraAngleToDirection(double fRadians)
{
    constexpr double STEPS_PER_RADIAN = 256.0 / 6.283185307179586;
    return static_cast<uint8_t>(static_cast<int64_t>(fRadians * STEPS_PER_RADIAN));
}

SHeroCamera& GetHeroCamera()
{
    return s_camera;
}

void StoreHeroCameraView(double (&adValues)[HERO_CAMERA_SAVED_VALUES])
{
    // The yaw goes into both of the first two values; RestoreHeroCameraView reads the second.
    adValues[0] = adValues[1] = s_camera.m_fYaw;
    adValues[2] = s_camera.m_fPitch;
    adValues[3] = s_camera.m_fTargetDistance;
    adValues[4] = s_camera.m_fDistance;
}

void RestoreHeroCameraView(const double (&adValues)[HERO_CAMERA_SAVED_VALUES])
{
    // Written as a negated test so that NaN is turned away along with zero and negative distances,
    // leaving the current view unchanged.
    if (!(adValues[4] > 0.0))
        return;
    // The view comes from a save or from the host: each value is held within what the camera itself
    // can reach.
    const SHeroCameraSettings& v = HeroCameraVars();
    s_camera.m_fYaw = WrapAngle(adValues[1]);
    s_camera.m_fPitch = Clamp(adValues[2], v.HeroCamMinPitch, v.HeroCamMaxPitch);
    s_camera.m_fTargetDistance = Clamp(adValues[3], v.HeroCamMinDistance, v.HeroCamMaxDistance);
    // No lower limit besides being above zero, because an obstacle may have pulled the eye closer
    // than the minimum.
    s_camera.m_fDistance = std::min(adValues[4], double(v.HeroCamMaxDistance));
}

double WrapAngle(double a)
{
    // Exactly a full turn is returned as it is. Outside the range, -0.5 becomes about 5.78, and
    // infinities and NaN become 0.
    if (a >= 0.0 && a <= TWO_PI_D)
        return a;
    if (!std::isfinite(a))
        return 0.0;
    a = std::fmod(a, TWO_PI_D);
    return a < 0.0 ? a + TWO_PI_D : a;
}

void ResetCameraFilter(SCameraFilter& filter)
{
    DropSamplesFrom(filter, 0);
    filter.m_nLastInput = 0;
    filter.m_fCoastStart = filter.m_fCoastValue = filter.m_fRate = filter.m_fLevel = filter.m_fFree = 0.0;
    std::fill(filter.m_afHistory, filter.m_afHistory + 5, 0.0);
}

// Call it each frame, also with a value of 0: the zeros let the smoothed average run out and let
// the coasting continue.
double FilterCameraValue(SCameraFilter& filter, const SCameraFilterSettings& settings, uint64_t nNow,
                         uint32_t nTicksPerMs, double fValue, double fDt)
{
    double T = 0.0, S = 0.0;
    AddCameraSample(filter, settings, fValue, fDt, T, S);
    if (settings.m_bSmoothing)
        return SmoothedResult(filter, settings, T, fDt);
    return CoastResult(filter, settings, nNow, nTicksPerMs, fValue, S);
}

void EaseCameraDistance(double fAllowed, double fDt)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    double& c = s_camera.m_fDistance;
    // Moves at a limited speed and not past the allowed length. With PullInRate 3, a distance of
    // 4, an allowed 2 and a target of 4, the rate is 7.5, so a frame of 0.02 brings it to 3.85.
    if (c - EASE_BAND > fAllowed) {
        const double fRate = fAllowed <= s_camera.m_fTargetDistance - EASE_FAR_SHORT ? v.PullInRate + EASE_FAST_PULL
                                                                                     : v.PullInRate;
        c = std::max(fAllowed, c - fRate * fDt);
    } else if (c + EASE_BAND < fAllowed) {
        c = std::min(fAllowed, c + v.LetOutRate * fDt);
    }
}

double GetDistanceHeightOffset()
{
    // The offset is lowest at the minimum distance, where it is minus HeroCamHeightByDistance.
    // Half a unit farther it is -0.2 times that value, and from one unit on about 0.
    const double c = Clamp(s_camera.m_fDistance - HeroCameraVars().HeroCamMinDistance, 0.0, 1.0);
    return (c + std::sin(PI_D * c) * 0.3 - 1.0) * HeroCameraVars().HeroCamHeightByDistance;
}

// Advances the crouch counter by a step, so each extra call in a frame speeds up the crouch;
// HeroFocusHeightNow gives the height without that. On a mount or in the lowered stance the
// counter stands still.
double GetHeroFocusHeight(const SHeroCameraInput& in)
{
    if (!in.m_bOnMount && !in.m_bLoweredStance) {
        int& n = s_camera.m_nCrouchCounter;
        n = in.m_nStateByte == 38 || in.m_nStateByte == 39 ? std::min(CROUCH_FRAMES, n + 1) : std::max(0, n - 1);
    }
    return HeroFocusHeightNow(in);
}

double HeroFocusHeightNow(const SHeroCameraInput& in)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    const bool bFirst = s_camera.m_bFirstPerson != 0;
    if (in.m_bOnMount)
        return bFirst ? v.FocusHeightRidingFirstPerson : v.FocusHeightRiding;
    if (in.m_bLoweredStance)
        return bFirst ? v.FocusHeightFirstPerson - 0.1 : v.FocusHeight;
    return bFirst ? v.FocusHeightFirstPerson - 0.01 * s_camera.m_nCrouchCounter : v.FocusHeight;
}

void ClearAimFov()
{
    if (s_camera.m_fAimFov == 0.0)
        return;
    s_camera.m_fAimFov = 0.0;
    RestoreDefaultFov();
}

int IsFirstPersonView()
{
    // The first-person flag survives while another owner holds the camera, so it is not enough by
    // itself.
    return s_camera.m_bFirstPerson && !IsCameraTaken();
}

int IsHeroShownByCamera()
{
    return s_camera.m_bHeroVisible;
}

int GetCameraModeSetting(int bPadActive)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    return bPadActive ? v.CameraAimPad : v.CameraAimMouse;
}

void SetCameraAimCorrection(uint8_t nCorrection)
{
    s_nAimCorrection = nCorrection;
}

int GetCameraAimElevation()
{
    // Pitch step 64 looks level; straight down (step 0) comes out as 192.
    const CGameCamera* pCamera = GetGameCamera();
    // Pitch step 80 gives 16 above level, and step 48 wraps to 240.
    const int nElevation = pCamera ? (pCamera->m_nPitchStep - 64) & 0xFF : 192;
    return nElevation + s_nAimCorrection;
}

void UpdateCameraInput()
{
    IPresentationWorld* pHost = GetPresentationWorld();
    SHeroCameraInput in;
    if (!pHost || !GetGameCamera() || !pHost->GetHeroCameraInput(in))
        return;
    // The order matters: another owner needs the full Suspend, which gives back field of view and
    // near fade, whereas the case below only stops looking around and keeps the pose.
    if (in.m_bSuspend || IsCameraTaken()) {
        Suspend();
        return;
    }
    const bool bChoosing = IsConversationChoosing();
    if (in.m_bWorldInputOff || bChoosing || !in.m_bHasWorld || !in.m_bHasLocalHero) {
        // The next followed frame then starts with a duration of 0 for rotation and zoom, so the
        // pause does not turn into a jump.
        s_camera.m_bLookActive = 0;
        if (bChoosing)
            s_camera.m_bHeroVisible = 1;
        return;
    }
    UpdateFollowCamera(in);
}

void ResetHeroCamera(int bTurnBehind)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    IPresentationWorld* pHost = GetPresentationWorld();
    SHeroCameraInput in;
    if (!pHost || !GetGameCamera() || !pHost->GetHeroCameraInput(in) || !in.m_bHasWorld)
        return;
    const int* p = in.m_bHasLocalHero ? in.m_vViewPosition : in.m_vWorldCentre;
    float vFocus[3] = {float(p[0]) / 256.0f, float(p[1]) / 256.0f, float(p[2]) / 256.0f};
    vFocus[2] += float(GetHeroFocusHeight(in));
    if (in.m_bHasLocalHero && bTurnBehind) {
        s_camera.m_bLookActive = 0;
        s_camera.m_fYaw = in.m_nHeading * PI_D / 128.0;
        s_camera.m_fPitch = (v.HeroCamMinPitch + v.HeroCamMaxPitch) * 0.5;
        s_camera.m_fTargetDistance = s_camera.m_fDistance = (v.HeroCamMinDistance + v.HeroCamMaxDistance) * 0.5;
    }
    // The camera is being placed anew, so the next frame must not take the distance from the old
    // focus as movement.
    std::fill(s_camera.m_vPrevFocus, s_camera.m_vPrevFocus + 3, 0.0f);
    SetCameraNearFade(s_camera.m_fDistance);
    SetFollowCameraPose(vFocus[0], vFocus[1], vFocus[2], float(s_camera.m_fDistance), float(s_camera.m_fYaw),
                        float(s_camera.m_fPitch), 0.0f);
}

void TurnHeroCamera(double fRadians)
{
    s_camera.m_fYaw = WrapAngle(s_camera.m_fYaw + fRadians);
}

// Steps through far, middle, near and first person, then far again. A free distance counts as its
// nearest stop: with limits 2 and 10, a target of 7 is nearest to the middle, 6, so the next stop
// is near, 2.
void StepCameraZoom()
{
    const SHeroCameraSettings& v = HeroCameraVars();
    const double fMin = v.HeroCamMinDistance, fMax = v.HeroCamMaxDistance;
    enum { FAR, MIDDLE, NEAR, FIRST_PERSON };
    int nStop = FIRST_PERSON;
    if (!s_camera.m_bFirstPerson) {
        const double t = s_camera.m_fTargetDistance, fMid = (fMin + fMax) * 0.5;
        const double dFar = std::fabs(t - fMax), dMid = std::fabs(t - fMid), dNear = std::fabs(t - fMin);
        // On a tie the farther stop wins.
        nStop = dFar <= dMid && dFar <= dNear ? FAR : dMid <= dNear ? MIDDLE : NEAR;
    }
    const int nNext = (nStop + 1) % 4;
    if (nNext == FIRST_PERSON) {
        SHeroCameraInput in;
        IPresentationWorld* pHost = GetPresentationWorld();
        if (pHost && pHost->GetHeroCameraInput(in) && CanUseFirstPerson(in))
            s_camera.m_bFirstPerson = 1;
        else
            s_camera.m_fTargetDistance = fMin - (fMax - fMin);
    } else {
        static constexpr double FRACTION[] = {1.0, 0.5, 0.0};
        s_camera.m_fTargetDistance = fMin + (fMax - fMin) * FRACTION[nNext];
        s_camera.m_bFirstPerson = 0;
    }
    s_camera.m_fZoomCarry = 0.0;
    ResetCameraFilter(s_camera.m_aFilters[FILTER_ZOOM]);
    // The distance in use is set along with the target, so a stop is reached at once and not by
    // easing.
    s_camera.m_fDistance = s_camera.m_fTargetDistance;
}

// The wheel's direction counts, not how far nDelta goes. The step runs between a near and a far
// size with the zoom: 0.5 and 1.5 at half the maximum distance give 1.0. ReadRotationAndZoom uses
// up the sum in the next followed frame.
void AddCameraWheelStep(int nDelta)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    const double fShare = s_camera.m_fTargetDistance / v.HeroCamMaxDistance;
    if (nDelta * v.CameraWheelDirection > 0)
        s_camera.m_fZoomInput += v.CameraWheelOutNear + (v.CameraWheelOutFar - v.CameraWheelOutNear) * fShare;
    else
        s_camera.m_fZoomInput -= v.CameraWheelInNear + (v.CameraWheelInFar - v.CameraWheelInNear) * fShare;
}

void ResetHeroCameraInput()
{
    s_camera.m_bLookActive = 0;
    s_camera.m_nLastTicks = 0;
    s_camera.m_nZoomInStart = 0;
    s_camera.m_fZoomInput = 0.0;
    std::fill(s_camera.m_vPrevFocus, s_camera.m_vPrevFocus + 3, 0.0f);
    s_camera.m_bHeroVisible = 1;
    // The default view is set only when aiming or first person had changed it. Yaw, pitch and
    // distances are kept throughout.
    if (s_camera.m_fAimFov != 0.0 || s_camera.m_nFovState == 1)
        RestoreDefaultFov();
    s_camera.m_fAimFov = 0.0;
    s_camera.m_nFovState = 0;
    RestoreCameraNearFade();
}

void SetCameraNearFade(double fDistance)
{
    float& fEngineNearFade = EngineVars().NearFade;
    // A negative m_fNearFade means the engine's own value is in force, so it is saved on the first
    // call only. Later calls would save this camera's value instead. The limit at 0 below keeps
    // the mark distinguishable.
    if (s_camera.m_fNearFade < 0.0f)
        s_camera.m_fSavedNearFade = fEngineNearFade;
    // Camera units are terrain squares, 40 engine units each.
    fEngineNearFade = std::max(0.0f, float(HeroCameraVars().NearFadeScale * fDistance * 40.0));
    s_camera.m_fNearFade = fEngineNearFade;
}

void RestoreCameraNearFade()
{
    if (s_camera.m_fNearFade < 0.0f)
        return;
    EngineVars().NearFade = s_camera.m_fSavedNearFade;
    // Marks the engine's value as in force again, so a second call changes nothing and the next
    // SetCameraNearFade saves afresh.
    s_camera.m_fSavedNearFade = s_camera.m_fNearFade = -1.0f;
}
