/*
 * Runs the single game camera: it turns a focus, distance, yaw and pitch into an eye point and an
 * engine view, and adds glides, holds, scrolling, shake, screen fades and the ground point under
 * the cursor. Poses go through PlaceGameCamera, which limits them and keeps the view arm off the
 * ground, or through SetFollowCameraPose, which takes them nearly as given. TickGameCamera
 * advances what is counted in ticks, while UpdateCameraSmoothing scrolls by elapsed time. The
 * functions share one static camera, and many report an error and do nothing without it.
 */
#include "gamecore/Graph/GameCamera.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainRayQueries.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/Clock.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Stream.h"
#include "gamecore/Graph/CameraSettings.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Session/PresentationWorld.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/SettingsKey.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Camera units to engine units, and the shift of engine heights below the focus frame.
constexpr float ENGINE_SCALE = 40.0f;
// In world units this is 16 * 256 = 4096, the amount WorldToEngine takes off heights; the two must
// stay equal.
constexpr float EYE_SHIFT = 16.0f;
constexpr float WIDE_ASPECT = 1.7777778f;
// One hundredth of a degree, in radians.
constexpr float ARM_PITCH_STEP = 0.000174533f;

std::unique_ptr<CGameCamera> s_pCamera;
SCameraShakeRequest s_shake;
uint32_t s_nLastSmoothingMs = 0;
bool s_bSmoothingStarted = false;

// The argument only names the operation in the report. The result can still be null, so callers
// must test it.
CGameCamera* Camera(const char* szOperation)
{
    if (!s_pCamera)
        REPORT_ERROR("GameCamera: %s without a game camera", szOperation);
    return s_pCamera.get();
}

// The cut to 32 bits makes the clock wrap; callers subtract unsigned values, which gives the right
// interval across a wrap.
uint32_t MillisecondClock()
{
    return uint32_t(GetCpuTicks() / GetRtcPerMs());
}

// The factor is about 256 / (2 * pi), so a half turn gives 128, and the mask brings a full turn
// back to 0.
int AngleStep(float fAngle)
{
    return int(fAngle * 40.7437f) & 255;
}

// Both ends of 0 to TWO_PI are kept, so a full turn is not folded to 0. The loops take one pass
// per surplus turn.
float WrapYaw(float fYaw)
{
    while (fYaw < 0.0f)
        fYaw += TWO_PI;
    while (fYaw > TWO_PI)
        fYaw -= TWO_PI;
    return fYaw;
}

// Eye of a pose in the shifted frame.
void ComputeEye(CGameCamera& camera, float fPitch, float fDistance)
{
    // Pitch is measured from the vertical: 0 puts the eye straight above the focus, a quarter turn
    // level with it. At yaw 0 the eye stands on the -y side.
    const float s = std::sin(fPitch), c = std::cos(fPitch);
    camera.m_vEye[0] = camera.m_vFocus[0] - s * std::sin(camera.m_fYaw) * fDistance;
    camera.m_vEye[1] = camera.m_vFocus[1] - s * std::cos(camera.m_fYaw) * fDistance;
    camera.m_vEye[2] = camera.m_vFocus[2] + c * fDistance - EYE_SHIFT;
}

// While the camera is detached, PlaceGameCamera fills its omitted arguments from this copy.
void SavePose(CGameCamera& camera)
{
    std::copy(camera.m_vEye, camera.m_vEye + 3, camera.m_vSavedEye);
    std::copy(camera.m_vFocus, camera.m_vFocus + 3, camera.m_vSavedFocus);
    camera.m_fSavedDistance = camera.m_fDistance;
    camera.m_fSavedYaw = camera.m_fYaw;
    camera.m_fSavedPitch = camera.m_fPitch;
    camera.m_fSavedRoll = camera.m_fRoll;
}

c_VECTOR EyeToEngine(const CGameCamera& camera)
{
    return {camera.m_vEye[0] * ENGINE_SCALE, camera.m_vEye[1] * ENGINE_SCALE, camera.m_vEye[2] * ENGINE_SCALE, 0.0f};
}

// Size of the current level in squares; false without a world.
bool GetWorldSize(int& nWidth, int& nHeight)
{
    IPresentationWorld* pWorld = GetPresentationWorld();
    if (pWorld && pWorld->GetLevelSize(nWidth, nHeight))
        return true;
    nWidth = nHeight = 0;
    return false;
}

bool HasWorld()
{
    int nWidth, nHeight;
    return GetWorldSize(nWidth, nHeight);
}

// The camera rectangle of the current level in squares: low x, low y, high x, high y.
void GetCameraRectangle(float arrRect[4])
{
    int nWidth, nHeight;
    GetWorldSize(nWidth, nHeight);
    arrRect[0] = arrRect[1] = 0.0f;
    arrRect[2] = float(nWidth);
    arrRect[3] = float(nHeight);
}

// The top stays 0.01 short of the edge, so a level 64 squares wide allows at most 63.99 and the
// focus square stays inside. Limits that cross give their midpoint, since std::clamp needs them in
// order.
float ClampFocus(float v, float fLow, float fHigh)
{
    const float fTop = fHigh - 0.01f;
    if (fLow > fTop)
        return (fLow + fTop) * 0.5f;
    return std::clamp(v, fLow, fTop);
}

// Mean or maximum of the ground on a 64-unit grid within r of the centre (a cheap round distance),
// counting only points that a loaded level holds; never below the centre's height.
float SampledGround(IPresentationWorld& world, int cx, int cy, int r, int bUseSurface, int bTakeMaximum,
                    float fCentre)
{
    float fSum = 0.0f, fMax = 0.0f;
    int nCount = 0;
    // The grid starts at -r, so it meets the centre only when r is a multiple of 64; r = 96
    // samples -96, -32, 32 and 96.
    for (int dy = -r; dy <= r; dy += 64) {
        for (int dx = -r; dx <= r; dx += 64) {
            // The distance is the longer side plus half the shorter: offsets 128 and 64 count as
            // 160.
            const int ax = std::abs(dx), ay = std::abs(dy);
            float fHeight = 0.0f;
            if (std::max(ax, ay) + std::min(ax, ay) / 2 > r ||
                !world.GetGroundHeight(cx + dx, cy + dy, bUseSurface, fHeight))
                continue;
            fSum += fHeight;
            // The first sample sets the maximum outright, so ground below zero is not hidden by
            // the initial 0.
            fMax = nCount ? std::max(fMax, fHeight) : fHeight;
            ++nCount;
        }
    }
    if (!nCount)
        return fCentre;
    return std::max(fCentre, bTakeMaximum ? fMax : fSum / float(nCount));
}

// Ground of the map placement (focus probe) and the arm test.
float ProbeGround(float x, float y, float fRadius, float& fHeight)
{
    return float(GetCameraGroundHeight(x, y, fRadius, 0, 0, fHeight));
}

void PlaceEngineCamera(CGameCamera& camera, float fPitch)
{
    const float s = std::sin(fPitch);
    // The reverse of the offset ComputeEye applies, so the view points from the eye back to the
    // focus.
    const c_VECTOR vDirection{s * std::sin(camera.m_fYaw), s * std::cos(camera.m_fYaw), -std::cos(fPitch), 0.0f};
    camera.SetOrientation(EyeToEngine(camera), vDirection, c_VECTOR{0, 0, 1, 0});
}

// Lowers the view pitch until the arm from the focus to the eye clears the ground.
void ApplyArmClearance(CGameCamera& camera, float fBase, bool bHold)
{
    const float fDistance = camera.m_fDistance;
    // Tests three points on the arm, at 0.69, 0.79 and 0.89 of the distance. A pitch lowered for
    // one point carries over to the next.
    for (float f = 0.69f * fDistance; f < 0.95f * fDistance; f += 0.1f * fDistance) {
        float b = fBase;
        float fGround = 0.0f;
        // Reads the view pitch and b anew on each call, so it must be called again after either
        // changes.
        auto sample = [&](float& px, float& py, float& pz) {
            const float s = std::sin(camera.m_fViewPitch);
            px = camera.m_vFocus[0] - s * std::sin(camera.m_fYaw) * f;
            py = camera.m_vFocus[1] - s * std::cos(camera.m_fYaw) * f;
            pz = std::cos(camera.m_fViewPitch) * f + b;
        };
        float px, py, pz;
        sample(px, py, pz);
        while (ProbeGround(px, py, CameraVars().CameraArmProbeRadius, fGround) == 1.0f) {
            // The lambda captures b by reference, so the added height counts from the next sample
            // on, not in the test just below.
            if (!bHold)
                b += CameraVars().CameraFocusHeight;
            // The required clearance grows along the arm: at 0.69 of the distance it is 69 percent
            // of the setting.
            if (!(fGround + CameraVars().CameraArmClearance * f / fDistance > pz))
                break;
            // A smaller pitch swings the arm toward the vertical and so raises the tested point.
            camera.m_fViewPitch -= ARM_PITCH_STEP;
            // A hold may tip the view fully vertical; otherwise the configured minimum pitch stops
            // the search.
            const float fFloor = bHold ? 0.0f : CameraVars().CameraMinPitch;
            if (camera.m_fViewPitch < fFloor || camera.m_fViewPitch < 0.0f) {
                camera.m_fViewPitch = fFloor;
                // A negative yaw tells SetCameraAngles to leave the yaw rotation as it is.
                SetCameraAngles(-1.0f, camera.m_fViewPitch);
                break;
            }
            SetCameraAngles(-1.0f, camera.m_fViewPitch);
            sample(px, py, pz);
        }
    }
}

// Linear between the pitch limits: the steepest-down view gets fFar and the flattest the minimum
// distance. With pitches 0.2 to 1.2 and distances 10 to 30, pitch 0.7 gives 20. The pitch limits
// must differ.
float DistanceFromPitch(float fPitch, float fFar)
{
    return (fFar - CameraVars().CameraMinDistance) * (CameraVars().CameraMaxPitch - fPitch) / (CameraVars().CameraMaxPitch - CameraVars().CameraMinPitch) +
           CameraVars().CameraMinDistance;
}

// Moves value toward target by step; true once it is within 1e-4 of it.
bool StepValueToward(float& fValue, float fTarget, float fStep)
{
    float fNext = fValue + fStep;
    // A step that brings the value no closer lands on the target: 9.8 toward 10 by 0.5 would reach
    // 10.3, so it becomes 10. A zero step therefore also jumps to the target.
    if (!(std::fabs(fNext - fTarget) < std::fabs(fValue - fTarget)))
        fNext = fTarget;
    fValue = fNext;
    return std::fabs(fNext - fTarget) < 1e-4f;
}

void RestoreHeldPose(CGameCamera& camera)
{
    const float* h = camera.m_afHeld;
    // Cleared before the pose is placed, because PlaceGameCamera lifts its limits while hold ticks
    // remain.
    camera.m_nHoldTicks = 0;
    if (camera.m_bFollowMode)
        SetFollowCameraPose(h[0], h[1], h[2], h[6], h[3], h[4], h[5]);
    else
        PlaceGameCamera(h[0], h[1], h[6], h[3], h[4], 1, 1);
}

void SaveHeldPose(CGameCamera& camera)
{
    // A hold that starts during another keeps the first saved pose, so a chain of holds returns to
    // the view before all of them.
    if (camera.m_nHoldTicks)
        return;
    float* h = camera.m_afHeld;
    h[0] = camera.m_vFocus[0];
    h[1] = camera.m_vFocus[1];
    h[2] = camera.m_vFocus[2];
    h[3] = camera.m_fYaw;
    h[4] = camera.m_fPitch;
    h[5] = camera.m_fRoll;
    h[6] = camera.m_fDistance;
}

void SetOverlay(CGameCamera& camera, const SScreenFade& fade, float fAmount)
{
    float* pColour = camera.m_post.m_afOverlay;
    pColour[0] = fade.m_fR;
    pColour[1] = fade.m_fG;
    pColour[2] = fade.m_fB;
    pColour[3] = fade.m_fA;
    camera.m_post.m_fOverlayAmount = fAmount;
}

// A fade out over 4 ticks shows 0.4375, 0.625 and 0.8125, and the fourth step sets exactly 1 and
// ends it. A zero duration ends at its first step.
void StepScreenFade(CGameCamera& camera, bool bOut, SScreenFade& fade)
{
    ++fade.m_nElapsed;
    if (fade.m_nDuration && fade.m_nElapsed < fade.m_nDuration) {
        SetOverlay(camera, fade, GetFadeAmount(fade.m_nDuration, bOut, fade.m_nElapsed));
        return;
    }
    SetOverlay(camera, fade, bOut ? 1.0f : 0.0f);
    fade.m_bActive = 0;
}

void ApplyScreenFade(CGameCamera& camera, const SScreenFade& fade, bool bOut)
{
    SetOverlay(camera, fade, GetFadeAmount(fade.m_nDuration, bOut, fade.m_nElapsed));
}

// TickGameCamera calls this on both sides of the track's step, so a fade flagged bAfterTrack
// writes its overlay after the track has moved.
void StepFades(CGameCamera& camera, int bAfterTrack)
{
    if (camera.m_FadeOut.m_bActive && camera.m_FadeOut.m_bAfterTrack == bAfterTrack)
        StepScreenFade(camera, true, camera.m_FadeOut);
    if (camera.m_FadeIn.m_bActive && camera.m_FadeIn.m_bAfterTrack == bAfterTrack)
        StepScreenFade(camera, false, camera.m_FadeIn);
}

void StartFade(SScreenFade& fade, SScreenFade& other, int nTicks, int r, int g, int b, int bAfterTrack)
{
    // Both fades write the same overlay, so starting one stops the other.
    other.m_bActive = 0;
    fade.m_fR = float(r) / 256.0f;
    fade.m_fG = float(g) / 256.0f;
    fade.m_fB = float(b) / 256.0f;
    fade.m_fA = 1.0f;
    fade.m_bAfterTrack = bAfterTrack;
    fade.m_nElapsed = 0;
    fade.m_nDuration = nTicks;
    // With no ticks the fade stays inactive, and the caller must set the final overlay itself.
    fade.m_bActive = nTicks > 0;
}

} // namespace

CGameCamera* GetGameCamera()
{
    return s_pCamera.get();
}

void CreateGameCamera(int nScreenWidth, int nScreenHeight)
{
    CRegistryKeyPair key = OpenSettingsKey("Graphics");
    const uint32_t nAspectX = key.ReadDwordOrDefault("ForceCameraAspectX", 0);
    const uint32_t nAspectY = key.ReadDwordOrDefault("ForceCameraAspectY", 0);
    float fAspect = nAspectX >= 1 && nAspectY >= 1 ? float(nAspectX) / float(nAspectY)
                                                   : float(nScreenWidth) / float(std::max(1, nScreenHeight));
    // A wide screen overrides the forced aspect from the settings, which in turn overrides the
    // screen's own ratio.
    if (IsWideScreen())
        fAspect = WIDE_ASPECT;
    s_pCamera = std::make_unique<CGameCamera>();
    s_pCamera->SetOrientationAndAspect(c_VECTOR{0, 0, 0, 0}, c_VECTOR{1, 0, 0, 0}, c_VECTOR{0, 0, 1, 0}, fAspect);
    // Makes the first smoothing update after creation count no elapsed time.
    s_bSmoothingStarted = false;
    // The terrain passes and whatever projects world points outside the commit read the level's camera.
    if (GetLevelManager())
        SetLevelCamera(s_pCamera.get());
}

void DeleteGameCamera()
{
    // The level must let go of the pointer before the camera is destroyed; another camera set
    // there is left alone.
    if (GetLevelManager() && GetLevelCamera() == s_pCamera.get())
        SetLevelCamera(nullptr);
    s_pCamera.reset();
}

void ResetGameCamera()
{
    CGameCamera* pCamera = Camera("ResetGameCamera");
    if (!pCamera)
        return;
    pCamera->m_nCursorSquareX = pCamera->m_nCursorSquareY = 0;
    pCamera->m_nCursorQuarterX = pCamera->m_nCursorQuarterY = 0;
    pCamera->m_bGliding = pCamera->m_nGlideTicks = 0;
    pCamera->m_nHoldTicks = 0;
    StopCameraTrack();
    pCamera->m_bDetached = 0;
    pCamera->m_bFollowMode = 0;
    pCamera->m_FadeOut.m_bActive = pCamera->m_FadeIn.m_bActive = 0;
    pCamera->m_Track.clear();
    pCamera->m_post.m_fOverlayAmount = 0.0f;
    pCamera->m_post.m_fDistortA = pCamera->m_post.m_fDistortB = 0.0f;
    // Makes the next ride start from the mount's present heading instead of easing from an old
    // one.
    pCamera->m_bResetHeading = 1;
}

int SaveGameCamera(CSStream& stream)
{
    // Without a camera (a game without a picture) the record keeps its shape, all zero.
    const CGameCamera* pCamera = s_pCamera.get();
    // LoadGameCamera reads in this same order: the mode, three focus values, distance, yaw and
    // pitch, then the cut-scene state. The roll is not stored, so follow mode keeps the one the
    // camera has.
    stream.WriteI32(pCamera ? pCamera->m_bFollowMode : 0);
    for (int i = 0; i < 3; ++i)
        stream.WriteF32(pCamera ? pCamera->m_vFocus[i] : 0.0f);
    stream.WriteF32(pCamera ? pCamera->m_fDistance : 0.0f);
    stream.WriteF32(pCamera ? pCamera->m_fYaw : 0.0f);
    stream.WriteF32(pCamera ? pCamera->m_fPitch : 0.0f);
    StoreCutsceneState(stream);
    return stream.IsOk() ? 1 : 0;
}

int LoadGameCamera(CSStream& stream)
{
    int32_t bFollow = 0;
    float v[6] = {};
    bool bOk = stream.ReadI32(bFollow);
    // After a failed read the remaining reads are skipped, and the pose is not applied.
    for (float& f : v)
        bOk = bOk && stream.ReadF32(f);
    // The block does not hold the track: a saved game's cut-scene has nothing left to play it and ends
    // once read, giving back the screen lines it took (its models are not made only to be dropped); a
    // host's state sent to a joining peer keeps it.
    const bool bKeepCutscene = GetSession().m_bReadingHostState != 0;
    if (!bOk || !RestoreCutsceneState(stream, bKeepCutscene))
        return 0;
    // Without a camera the block has still been read in full, so the stream stays in step.
    if (CGameCamera* pCamera = s_pCamera.get()) {
        pCamera->m_bFollowMode = bFollow;
        if (bFollow)
            SetFollowCameraPose(v[0], v[1], v[2], v[3], v[4], v[5], pCamera->m_fRoll);
        else
            PlaceGameCamera(v[0], v[1], v[3], v[4], v[5], 0, 1);
    }
    if (!bKeepCutscene)
        ClearCutscene();
    return 1;
}

void SetCameraAngles(float fYaw, float fPitch)
{
    CGameCamera* pCamera = Camera("SetCameraAngles");
    if (!pCamera)
        return;
    // A negative angle leaves its rotation unchanged. At yaw 0 the first pair of the yaw rotation
    // is (-1, 0) and the second (0, -1); the scroll and detached moves take their directions from
    // these pairs.
    if (fYaw >= 0.0f) {
        const float c = std::cos(fYaw), s = std::sin(fYaw);
        pCamera->m_afYawRot[0] = -c;
        pCamera->m_afYawRot[1] = s;
        pCamera->m_afYawRot[2] = -s;
        pCamera->m_afYawRot[3] = -c;
    }
    if (fPitch >= 0.0f) {
        const float c = std::cos(fPitch), s = std::sin(fPitch);
        pCamera->m_afPitchRot[0] = c;
        pCamera->m_afPitchRot[1] = s;
        pCamera->m_afPitchRot[2] = -s;
        pCamera->m_afPitchRot[3] = c;
    }
}

// Negative arguments keep the present value. bForce lets the call through during a glide;
// bSnapHeight puts the focus at ground level at once instead of easing it there.
void PlaceGameCamera(float x, float y, float fDistance, float fYaw, float fPitch, int bForce, int bSnapHeight)
{
    CGameCamera* pCamera = Camera("PlaceGameCamera");
    if (!pCamera)
        return;
    CGameCamera& camera = *pCamera;
    // A forced call with a real focus ends a running glide. StepCameraGlide passes -1 for it, so
    // its own placements do not cancel the glide.
    if (bForce) {
        if (x >= 0.0f && y >= 0.0f)
            camera.m_bGliding = 0;
    } else if (camera.m_bGliding) {
        return;
    }
    // While detached, a call that brings neither a focus nor a yaw has nothing to record.
    if (camera.m_bDetached && x < 0.0f && y < 0.0f && fYaw < 0.0f)
        return;
    const bool bHold = camera.m_nHoldTicks != 0;
    // A hold lifts the pitch and distance limits, so scripted views may go outside the player's
    // range.
    const bool bLimited = !bHold && CameraVars().CameraLimitsOn;
    const float fFar = bLimited ? CameraVars().CameraMaxDistance : 100.0f;
    const bool bSaved = camera.m_bDetached != 0;
    if (x < 0.0f)
        x = bSaved ? camera.m_vSavedFocus[0] : camera.m_vFocus[0];
    if (y < 0.0f)
        y = bSaved ? camera.m_vSavedFocus[1] : camera.m_vFocus[1];
    if (fYaw < 0.0f)
        fYaw = bSaved ? camera.m_fSavedYaw : camera.m_fYaw;
    if (fPitch < 0.0f)
        fPitch = bSaved ? camera.m_fSavedPitch : camera.m_fPitch;
    if (fDistance < 0.0f)
        fDistance = bSaved ? camera.m_fSavedDistance : camera.m_fDistance;
    // Here the pitch alone decides the distance, and the requested distance is dropped.
    if (bLimited && CameraVars().CameraDistanceFollowsPitch)
        fDistance = DistanceFromPitch(fPitch, fFar);
    float arrRect[4];
    GetCameraRectangle(arrRect);
    x = ClampFocus(x, arrRect[0], arrRect[2]);
    y = ClampFocus(y, arrRect[1], arrRect[3]);
    if (bLimited) {
        fPitch = std::clamp(fPitch, CameraVars().CameraMinPitch, CameraVars().CameraMaxPitch);
        fDistance = std::clamp(fDistance, CameraVars().CameraMinDistance, fFar);
    }
    camera.m_fYaw = WrapYaw(fYaw);
    camera.m_fPitch = fPitch;
    camera.m_nYawStep = AngleStep(camera.m_fYaw);
    camera.m_nPitchStep = AngleStep(fPitch);
    camera.m_fDistance = fDistance;
    SetCameraAngles(camera.m_fYaw, fPitch);

    float h = 0.0f;
    GetCameraGroundHeight(x, y, CameraVars().CameraFocusProbeRadius, 0, 0, h);
    if (!bHold)
        h += CameraVars().CameraFocusHeight;
    if (bSnapHeight)
        camera.m_vFocus[2] = h;
    const float fMin = bLimited ? CameraVars().CameraMinDistance : 1.0f;
    // The cosine term is the eye's rise above the focus. When the eye would come closer to the
    // ground than the minimum, the focus jumps to h even without bSnapHeight.
    if (fMin + h > std::cos(fPitch) * fDistance + camera.m_vFocus[2])
        camera.m_vFocus[2] = h;
    const float d = h - camera.m_vFocus[2];
    // Within 0.3 of the ground height there is no pull, so small bumps do not move the focus.
    const float fDirection = d > 0.3f ? 1.0f : (d < -0.3f ? -1.0f : 0.0f);
    // The previous rise is subtracted, which damps the motion: step 0.2 and damping 0.5 give 0.2,
    // 0.1, 0.15 and so on toward 0.133. It advances once per call, not by time.
    camera.m_fFocusRise = CameraVars().CameraFocusRiseStep * fDirection - camera.m_fFocusRise * CameraVars().CameraFocusRiseDamping;
    if (std::fabs(camera.m_fFocusRise) < CameraVars().CameraFocusRiseDamping * 0.01f)
        camera.m_fFocusRise = 0.0f;
    // Restarts from the requested pitch on each placement, so the view recovers once the ground no
    // longer blocks the arm.
    camera.m_fViewPitch = fPitch;
    camera.m_vFocus[2] += camera.m_fFocusRise;
    camera.m_vFocus[0] = x;
    camera.m_vFocus[1] = y;

    ApplyArmClearance(camera, h, bHold);
    float fEyeDistance = camera.m_fDistance;
    // Uses the pitch after ground clearance, so a lowered pitch also lengthens the arm;
    // m_fDistance keeps the requested value.
    if (bLimited && CameraVars().CameraDistanceFollowsPitch)
        fEyeDistance = DistanceFromPitch(camera.m_fViewPitch, fFar);
    ComputeEye(camera, camera.m_fViewPitch, fEyeDistance);
    // Recorded even while detached, when only the engine view is left alone.
    SavePose(camera);
    if (!camera.m_bDetached)
        PlaceEngineCamera(camera, camera.m_fViewPitch);
}

namespace {

// While the local hero rides, the camera leans into the mount's turn: the mount's heading is smoothed,
// and the smoothed turn toward it, times the smoothed pace, turns the yaw the pose is built with.
void FollowRiddenTurn(CGameCamera& camera)
{
    IPresentationWorld* pHost = GetPresentationWorld();
    bool bSource = false;
    float fHeading = 0.0f;
    int nMoveState = 0;
    if (!pHost || !pHost->GetLocalRide(bSource, fHeading, nMoveState))
        return;
    // A double that hides the float constant of the same name.
    constexpr double TWO_PI = 2.0 * M_PI;
    // Without a source heading the camera's own yaw is followed.
    double T = bSource ? fHeading * M_PI / 128.0 : camera.m_fYaw;
    const uint32_t nNow = pHost->GetMilliseconds();
    if (camera.m_bResetHeading) {
        camera.m_fRideSpeed = camera.m_fRideTurn = 0.0;
        camera.m_fRideHeading = T;
        camera.m_nRideClock = nNow;
        camera.m_bResetHeading = 0;
    }
    // Restarting the clock makes the elapsed time zero, so nothing turns during a pause.
    if (GetSession().m_nPauseMode != 0)
        camera.m_nRideClock = nNow;
    const double fSeconds = std::clamp(double(nNow - camera.m_nRideClock) / 1000.0, 0.0, 1.0);
    // The share of a full smoothing step: 30 ms gives about 0.5, and from about 60 ms on it is 1.
    const double k = std::clamp(fSeconds * 16.6666, 0.0, 1.0);
    camera.m_nRideClock = nNow;
    double H = camera.m_fRideHeading;
    // Brings the two angles within half a turn of each other so that smoothing takes the short
    // way. For H = 6.2 and T = 0.1, T becomes 6.383 and the heading advances by a part of 0.183
    // instead of going back 6.1.
    if (H < 0.0)
        H += TWO_PI;
    else if (H > TWO_PI)
        H -= TWO_PI;
    if (T < 0.0 || T > TWO_PI)
        H += TWO_PI;
    if (H - T > M_PI)
        T += TWO_PI;
    if (T - H > M_PI)
        H += TWO_PI;
    const double fNext = H + (T - H) * 0.15 * k;
    // The turn follows the lag that remains after this step, so it dies away once the mount holds
    // its heading.
    camera.m_fRideTurn += ((T - fNext) - camera.m_fRideTurn) * 0.1 * k;
    camera.m_fRideSpeed += (nMoveState - camera.m_fRideSpeed) * 0.15 * k;
    camera.m_fRideHeading = fNext;
    camera.m_fYaw = float(camera.m_fYaw + camera.m_fRideSpeed * 0.01 * camera.m_fRideTurn);
}

} // namespace

void SetFollowCameraPose(float x, float y, float z, float fDistance, float fYaw, float fPitch, float fRoll)
{
    CGameCamera* pCamera = Camera("SetFollowCameraPose");
    if (!pCamera)
        return;
    CGameCamera& camera = *pCamera;
    // Values are taken as they come: here a negative one does not mean keep, and neither the
    // distance nor the pitch is limited.
    camera.m_vFocus[0] = x;
    camera.m_vFocus[1] = y;
    camera.m_vFocus[2] = z;
    camera.m_fYaw = WrapYaw(fYaw);
    camera.m_fPitch = fPitch;
    camera.m_fRoll = fRoll;
    camera.m_fDistance = fDistance;
    camera.m_nYawStep = AngleStep(camera.m_fYaw);
    camera.m_nPitchStep = AngleStep(fPitch);
    SetCameraAngles(camera.m_fYaw, fPitch);
    ComputeEye(camera, fPitch, fDistance);
    if (IPresentationWorld* pWorld = GetPresentationWorld(); pWorld && HasWorld()) {
        float fGround = 0.0f;
        pWorld->GetGroundHeight(int(camera.m_vEye[0] * 256.0f), int(camera.m_vEye[1] * 256.0f), 0, fGround);
        fGround /= 256.0f;
        // The eye is stored EYE_SHIFT lower than the ground heights, so the shift is added for the
        // comparison and taken off again for the result.
        if (CameraVars().CameraEyeMinClearance > camera.m_vEye[2] + EYE_SHIFT - fGround)
            camera.m_vEye[2] = CameraVars().CameraEyeMinClearance + fGround - EYE_SHIFT;
    }
    // Scrolling left over from the free camera must not resume when follow mode ends.
    camera.m_fFocusRise = camera.m_fScrollForward = camera.m_fScrollSide = 0.0f;
    SavePose(camera);
    if (camera.m_bDetached)
        return;
    // The eye is already computed and saved, so the ride's turn changes m_fYaw and the view
    // direction but not the eye of this pose.
    FollowRiddenTurn(camera);
    c_VECTOR vDirection, vUp;
    // Pitch counts from the vertical and elevation from the level, hence the quarter turn minus
    // pitch; pitch 0 looks straight down.
    OrientationFromAngles(camera.m_fYaw, PI * 0.5f - fPitch, fRoll, vDirection, vUp);
    camera.SetOrientation(EyeToEngine(camera), vDirection, vUp);
}

c_VECTOR WorldToEngine(const int arrPosition[3])
{
    // This is 40 / 256: a square of 256 world units is 40 engine units, and height 4096 lands on
    // engine height 0.
    constexpr float WORLD_TO_ENGINE = 0.15625f;
    return c_VECTOR{float(arrPosition[0]) * WORLD_TO_ENGINE, float(arrPosition[1]) * WORLD_TO_ENGINE,
                    float(arrPosition[2] - 4096) * WORLD_TO_ENGINE, 1.0f};
}

void OrientationFromAngles(float fYaw, float fElevation, float fRoll, c_VECTOR& vDirection, c_VECTOR& vUp)
{
    // The images of (0, 1, 0) and (0, 0, 1) under the yaw-elevation-roll rotation: a positive elevation
    // tilts the view down, so a follow pitch below a quarter turn looks down at the focus.
    const float se = std::sin(fElevation), ce = std::cos(fElevation);
    const float sy = std::sin(fYaw), cy = std::cos(fYaw);
    vDirection = c_VECTOR{ce * sy, ce * cy, -se, 0.0f};
    const c_VECTOR vLevelUp{se * sy, se * cy, ce, 0.0f};
    // The roll turns the up vector toward the level side vector (-cos yaw, sin yaw, 0).
    const float sr = std::sin(fRoll), cr = std::cos(fRoll);
    vUp = c_VECTOR{vLevelUp.x * cr - cy * sr, vLevelUp.y * cr + sy * sr, vLevelUp.z * cr, 0.0f};
}

void StartCameraGlide(int nTicks, float x, float y, float fDistance, float fYaw, float fPitch, int bPositiveTurn)
{
    CGameCamera* pCamera = Camera("StartCameraGlide");
    if (!pCamera)
        return;
    CGameCamera& camera = *pCamera;
    // Nothing to spread over: the glide's end pose at once.
    if (nTicks <= 0) {
        PlaceGameCamera(x, y, fDistance, fYaw, fPitch, 1, 0);
        return;
    }
    const float arrCurrent[5] = {camera.m_vFocus[0], camera.m_vFocus[1], camera.m_fDistance, camera.m_fYaw,
                                 camera.m_fPitch};
    const float arrTarget[5] = {x, y, fDistance, fYaw, fPitch};
    // A negative target keeps the current component, whose step then comes out as zero.
    for (int i = 0; i < 5; ++i)
        camera.m_afGlideTarget[i] = arrTarget[i] < 0.0f ? arrCurrent[i] : arrTarget[i];
    camera.m_afGlideTarget[3] = WrapYaw(camera.m_afGlideTarget[3]);
    const float fTicks = float(nTicks);
    for (int i : {0, 1, 2, 4})
        camera.m_afGlideStep[i] = (camera.m_afGlideTarget[i] - arrCurrent[i]) / fTicks;
    // The flag picks the way round, not the shorter way: from yaw 6.0 to 0.5 in 10 ticks the
    // positive turn takes 0.078 per tick through the wrap, the other -0.55.
    camera.m_afGlideStep[3] = bPositiveTurn ? WrapYaw(camera.m_afGlideTarget[3] - camera.m_fYaw) / fTicks
                                            : -WrapYaw(camera.m_fYaw - camera.m_afGlideTarget[3]) / fTicks;
    camera.m_nGlideTicks = nTicks;
    camera.m_bGliding = 1;
}

void StepCameraGlide()
{
    CGameCamera* pCamera = Camera("StepCameraGlide");
    if (!pCamera || !pCamera->m_bGliding)
        return;
    CGameCamera& camera = *pCamera;
    // The tick count bounds the glide even if a component has not reached its target.
    if (camera.m_nGlideTicks <= 0) {
        camera.m_bGliding = 0;
        return;
    }
    --camera.m_nGlideTicks;
    const float* t = camera.m_afGlideTarget;
    const float* s = camera.m_afGlideStep;
    bool bDone = StepValueToward(camera.m_vFocus[0], t[0], s[0]);
    // The step stands before bDone in each expression; the other order would skip the remaining
    // components once one is unfinished.
    bDone = StepValueToward(camera.m_vFocus[1], t[1], s[1]) && bDone;
    bDone = StepValueToward(camera.m_fDistance, t[2], s[2]) && bDone;
    const float fOld = camera.m_fYaw;
    float fYaw = fOld + s[3];
    // The target lies between the old and the new value in the direction of the step.
    const float fAhead = s[3] >= 0.0f ? WrapYaw(t[3] - fOld) : WrapYaw(fOld - t[3]);
    // A target within one step ahead is taken exactly, which also ends a turn that has already
    // arrived.
    if (fAhead <= std::fabs(s[3]))
        fYaw = t[3];
    camera.m_fYaw = WrapYaw(fYaw);
    bDone = std::fabs(camera.m_fYaw - t[3]) < 1e-4f && bDone;
    // The requested pitch glides, so that the placement below shows it.
    bDone = StepValueToward(camera.m_fPitch, t[4], s[4]) && bDone;
    if (bDone)
        camera.m_bGliding = 0;
    // The negative arguments make the placement use the values just stepped, and the focus height
    // keeps easing.
    PlaceGameCamera(-1, -1, -1, -1, -1, 1, 0);
}

void HoldCameraAt(float x, float y, float fDistance, float fYaw, float fPitch, int nTicks)
{
    CGameCamera* pCamera = Camera("HoldCameraAt");
    if (!pCamera)
        return;
    // Must come before the ticks are set, since SaveHeldPose does nothing while a hold is running.
    SaveHeldPose(*pCamera);
    // Set before the placement so that the pose is built without the limits. TickGameCamera counts
    // down positive values only; a negative one lasts until ReleaseCameraHold.
    pCamera->m_nHoldTicks = nTicks;
    PlaceGameCamera(x, y, fDistance, fYaw, fPitch, 1, 1);
}

void HoldCameraGlide(int nGlideTicks, float x, float y, float fDistance, float fYaw, float fPitch, int bPositiveTurn,
                     int nHoldTicks)
{
    CGameCamera* pCamera = Camera("HoldCameraGlide");
    if (!pCamera)
        return;
    SaveHeldPose(*pCamera);
    // The hold counts from now, so its ticks include those spent gliding.
    pCamera->m_nHoldTicks = nHoldTicks;
    StartCameraGlide(nGlideTicks, x, y, fDistance, fYaw, fPitch, bPositiveTurn);
}

// The -1 passes through as the keep value of the placement functions; direction 64 gives a quarter
// turn.
float CameraAngleOfDirection(int nDirection)
{
    return nDirection == -1 ? -1.0f : float(nDirection) * PI / 128.0f;
}

void ReleaseCameraHold()
{
    CGameCamera* pCamera = Camera("ReleaseCameraHold");
    if (pCamera && pCamera->m_nHoldTicks)
        RestoreHeldPose(*pCamera);
}

void ScriptHoldCameraAt(float x, float y, float fDistance, float fYaw, float fPitch, int nTicks)
{
    // During an input replay the script's camera holds are ignored.
    if (!GetSession().m_bInputReplay)
        HoldCameraAt(x, y, fDistance, fYaw, fPitch, nTicks);
}

void ScriptHoldCameraGlide(int nGlideTicks, float x, float y, float fDistance, float fYaw, float fPitch,
                           int bPositiveTurn, int nHoldTicks)
{
    if (!GetSession().m_bInputReplay)
        HoldCameraGlide(nGlideTicks, x, y, fDistance, fYaw, fPitch, bPositiveTurn, nHoldTicks);
}

void ScrollCameraForward(float fAmount)
{
    CGameCamera* pCamera = Camera("ScrollCameraForward");
    if (!pCamera)
        return;
    if (pCamera->m_bDetached) {
        MoveDetachedCameraForward(fAmount);
        return;
    }
    // A positive amount moves the focus along (-cos yaw, sin yaw), across the view direction. A
    // coordinate that falls below zero reads as keep, so the focus stays put on that axis.
    PlaceGameCamera(pCamera->m_vFocus[0] + fAmount * pCamera->m_afYawRot[0],
                    pCamera->m_vFocus[1] + fAmount * pCamera->m_afYawRot[1], -1, -1, -1, 1, 0);
}

void ScrollCameraSideways(float fAmount)
{
    CGameCamera* pCamera = Camera("ScrollCameraSideways");
    if (!pCamera)
        return;
    if (pCamera->m_bDetached) {
        MoveDetachedCameraSideways(fAmount);
        return;
    }
    // A positive amount moves along (-sin yaw, -cos yaw), against the view direction.
    PlaceGameCamera(pCamera->m_vFocus[0] + fAmount * pCamera->m_afYawRot[2],
                    pCamera->m_vFocus[1] + fAmount * pCamera->m_afYawRot[3], -1, -1, -1, 1, 0);
}

void SetCameraDetached(int bOn)
{
    CGameCamera* pCamera = Camera("SetCameraDetached");
    if (!pCamera)
        return;
    pCamera->m_bDetached = bOn;
    // Detached flight may leave the up vector tilted, so it is levelled here.
    if (!bOn) {
        pCamera->m_vUp = c_VECTOR{0, 0, 1, 0};
        pCamera->UpdateView();
    }
}

namespace {

void MoveDetached(float fAmount, int nFirst)
{
    CGameCamera* pCamera = Camera("MoveDetachedCamera");
    if (!pCamera)
        return;
    // Moves only the engine position; m_vEye and the saved pose stay, ready for when the camera is
    // attached again.
    pCamera->m_vPosition.x += 0.25f * fAmount * pCamera->m_afYawRot[nFirst];
    pCamera->m_vPosition.y += 0.25f * fAmount * pCamera->m_afYawRot[nFirst + 1];
    pCamera->UpdateView();
}

} // namespace

void MoveDetachedCameraForward(float fAmount)
{
    MoveDetached(fAmount, 0);
}

void MoveDetachedCameraSideways(float fAmount)
{
    MoveDetached(fAmount, 2);
}

void SetCameraFov(float fDegrees)
{
    CGameCamera* pCamera = Camera("SetCameraFov");
    // A playing track keeps its own field of view.
    if (!pCamera || pCamera->m_bTrackPlaying)
        return;
    pCamera->m_fFov = fDegrees;
    pCamera->UpdateProjection();
}

void GetCameraEyePoint(float& x, float& y, float& fHeight)
{
    x = y = fHeight = 0.0f;
    CGameCamera* pCamera = Camera("GetCameraEyePoint");
    if (!pCamera)
        return;
    x = pCamera->m_vEye[0];
    y = pCamera->m_vEye[1];
    // Undoes the shift, giving a height in the same frame as the ground.
    fHeight = pCamera->m_vEye[2] + EYE_SHIFT;
}

int GetCameraGroundHeight(float x, float y, float fRadius, int bUseSurface, int bTakeMaximum, float& fHeight)
{
    fHeight = 0.0f;
    IPresentationWorld* pWorld = GetPresentationWorld();
    // Without a world the height is 0 and the result still counts as found.
    if (!HasWorld())
        return 1;
    const int cx = int(x * 256.0f), cy = int(y * 256.0f), r = int(fRadius * 256.0f);
    float fCentre = 0.0f;
    const bool bFound = pWorld->GetGroundHeight(cx, cy, bUseSurface, fCentre);
    if (r > 0)
        fCentre = SampledGround(*pWorld, cx, cy, r, bUseSurface, bTakeMaximum, fCentre);
    fHeight = fCentre / 256.0f;
    // Reports on the centre point alone, even when the sampled surroundings had ground.
    return bFound ? 1 : 0;
}

void SetCursorGroundPoint(const int arrPoint[3])
{
    CGameCamera* pCamera = Camera("SetCursorGroundPoint");
    if (!pCamera)
        return;
    for (int i = 0; i < 3; ++i)
        pCamera->m_vCursorPoint[i] = pCamera->m_vCursorHit[i] = arrPoint[i];
    // A square is 256 units and a quarter 64: x = 700 lies in square 2, and 700 >> 6 = 10 gives
    // quarter 2.
    pCamera->m_nCursorSquareX = arrPoint[0] >> 8;
    pCamera->m_nCursorSquareY = arrPoint[1] >> 8;
    pCamera->m_nCursorQuarterX = (arrPoint[0] >> 6) % 4;
    pCamera->m_nCursorQuarterY = (arrPoint[1] >> 6) % 4;
}

namespace {

// Nearest non-negative hit of the ray with the terrain's ground, or with its water unless bTerrainOnly;
// -1 without one.
float PickTerrain(const c_LEVEL_TERRAIN& terrain, const SRay& ray, int bTerrainOnly)
{
    const float fGround = IntersectRayTerrain(&terrain, ray);
    const float fWater = bTerrainOnly ? -1.0f : terrain.IntersectRayWater(ray, -1.0f);
    // Water wins when it is nearer or when the ground is missed; if both miss, the water's
    // negative value is returned.
    if (fGround < 0.0f || (fWater >= 0.0f && fWater < fGround))
        return fWater;
    return fGround;
}

} // namespace

void UpdateCursorGroundPoint(int nMouseX, int nMouseY, int bTerrainOnly)
{
    CGameCamera* pCamera = GetGameCamera();
    IPresentationWorld* pHost = GetPresentationWorld();
    int nWidth = 0, nHeight = 0;
    if (!pCamera || !pHost || !GetWorldSize(nWidth, nHeight))
        return;
    std::vector<c_LEVEL_TERRAIN*> arrTerrains;
    pHost->CollectTerrains(arrTerrains);
    const SRay ray = pCamera->ScreenToWorldRay(float(nMouseX), float(nMouseY));
    for (size_t i = 0; i < arrTerrains.size(); ++i) {
        const float t = arrTerrains[i] ? PickTerrain(*arrTerrains[i], ray, bTerrainOnly) : -1.0f;
        // The first terrain with a hit ends the search, so the collected order decides between
        // overlapping hits, not their distance.
        if (t < 0.0f)
            continue;
        // Neighbours lie in the current level's engine space, so their hit converts like its own; only
        // a neighbour's hit keeps its height.
        constexpr float ENGINE_TO_WORLD = 256.0f * 0.025f;
        const float arrEngine[3] = {ray.vOrigin.x + ray.vDirection.x * t, ray.vOrigin.y + ray.vDirection.y * t,
                                    ray.vOrigin.z + ray.vDirection.z * t};
        const int arrHit[3] = {int(arrEngine[0] * ENGINE_TO_WORLD), int(arrEngine[1] * ENGINE_TO_WORLD),
                               i == 0 ? 0 : int(arrEngine[2] * ENGINE_TO_WORLD) + 4096};
        // m_vCursorHit keeps the raw hit, while the cursor point and its squares are held inside
        // the level: 64 squares allow at most 16383.
        const int arrClamped[2] = {std::clamp(arrHit[0], 0, nWidth * 256 - 1),
                                   std::clamp(arrHit[1], 0, nHeight * 256 - 1)};
        for (int k = 0; k < 3; ++k)
            pCamera->m_vCursorHit[k] = arrHit[k];
        pCamera->m_vCursorPoint[0] = arrClamped[0];
        pCamera->m_vCursorPoint[1] = arrClamped[1];
        pCamera->m_vCursorPoint[2] = arrHit[2];
        pCamera->m_nCursorSquareX = arrClamped[0] >> 8;
        pCamera->m_nCursorSquareY = arrClamped[1] >> 8;
        pCamera->m_nCursorQuarterX = (arrClamped[0] >> 6) % 4;
        pCamera->m_nCursorQuarterY = (arrClamped[1] >> 6) % 4;
        return;
    }
}

void UpdateCameraSmoothing()
{
    CGameCamera* pCamera = GetGameCamera();
    if (!pCamera || !HasWorld())
        return;
    const uint32_t nNow = MillisecondClock();
    // At 0.02 per millisecond a 20 ms frame scrolls 0.4 units; the cap of 20 stops a long stall
    // from throwing the camera across the map.
    const float fUnits = s_bSmoothingStarted ? std::clamp(float(nNow - s_nLastSmoothingMs) * 0.02f, 0.0f, 20.0f) : 0.0f;
    s_bSmoothingStarted = true;
    s_nLastSmoothingMs = nNow;
    const bool bGlide = pCamera->m_bGliding && pCamera->m_nGlideTicks > 0;
    // Scrolling waits while a glide, a track or follow mode controls the pose.
    if (!bGlide && !pCamera->m_bTrackPlaying && !pCamera->m_bFollowMode) {
        if (pCamera->m_fScrollForward != 0.0f)
            ScrollCameraForward(pCamera->m_fScrollForward * fUnits);
        if (pCamera->m_fScrollSide != 0.0f)
            ScrollCameraSideways(pCamera->m_fScrollSide * fUnits);
    }
    // Placing the unchanged pose again on each update lets the focus height and the arm clearance
    // keep settling.
    if (!pCamera->m_bFollowMode)
        PlaceGameCamera(-1, -1, -1, -1, -1, 1, 0);
}

SCameraShakeRequest& GetCameraShakeRequest()
{
    return s_shake;
}

void ApplyCameraShake()
{
    CGameCamera* pCamera = GetGameCamera();
    if (!pCamera || s_shake.m_fStrength <= 0.0f || s_shake.m_nLength <= 0)
        return;
    // The strength falls linearly: strength 2 and length 10 leave 1.2 after 4 elapsed.
    const float f = float(s_shake.m_nLength - s_shake.m_nElapsed) * s_shake.m_fStrength / float(s_shake.m_nLength);
    if (f <= 0.0f)
        return;
    const uint32_t nNow = MillisecondClock();
    // The rate is per second, so 25 draws a new seed after 40 ms; the maximum guards against a
    // rate of zero.
    if (nNow - pCamera->m_nShakeTime >= uint32_t(1000 / std::max(1, CameraVars().CameraShakeRate))) {
        pCamera->m_nShakeTime = nNow;
        pCamera->m_nShakeSeed = uint32_t(StepRandomState(pCamera->m_nRandomState));
    }
    // Each axis gets an offset between about -1 and 1 times scale and strength. m_vEye is
    // untouched, so the shake does not enter the saved pose.
    for (float* pValue : {&pCamera->m_vPosition.x, &pCamera->m_vPosition.y, &pCamera->m_vPosition.z}) {
        const int r = StepRandomState(pCamera->m_nShakeSeed);
        *pValue += CameraVars().CameraShakeScale * (float(r - 16383) * 2.0f / 32767.0f) * f;
    }
    pCamera->UpdateView();
}

void TickGameCamera()
{
    CGameCamera* pCamera = GetGameCamera();
    if (!pCamera)
        return;
    // The pose returns on the tick that brings the count to zero, before glides and fades are
    // stepped.
    if (pCamera->m_nHoldTicks > 0 && --pCamera->m_nHoldTicks == 0)
        RestoreHeldPose(*pCamera);
    StepCameraGlide();
    StepFades(*pCamera, 0);
    AdvanceCameraTrack();
    StepFades(*pCamera, 1);
}

void StartScreenFadeOut(int nTicks, int r, int g, int b, int bAfterTrack)
{
    CGameCamera* pCamera = Camera("StartScreenFadeOut");
    if (!pCamera)
        return;
    StartFade(pCamera->m_FadeOut, pCamera->m_FadeIn, nTicks, r, g, b, bAfterTrack);
    // Shows the fade's first amount at once instead of waiting for the next tick.
    if (nTicks != 0)
        RefreshCameraFrame(1);
    else
        SetOverlay(*pCamera, pCamera->m_FadeOut, 1.0f);
}

void StartScreenFadeIn(int nTicks, int r, int g, int b)
{
    CGameCamera* pCamera = Camera("StartScreenFadeIn");
    if (!pCamera)
        return;
    StartFade(pCamera->m_FadeIn, pCamera->m_FadeOut, nTicks, r, g, b, 1);
    if (nTicks != 0)
        RefreshCameraFrame(1);
    else
        SetOverlay(*pCamera, pCamera->m_FadeIn, 0.0f);
}

// A finished fade out leaves its overlay at 1, which tells it apart from one still running.
bool IsScreenFadedOut()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera && !pCamera->m_FadeOut.m_bActive && !pCamera->m_FadeIn.m_bActive &&
           pCamera->m_post.m_fOverlayAmount >= 1.0f;
}

void ClearScreenFades()
{
    CGameCamera* pCamera = Camera("ClearScreenFades");
    if (!pCamera)
        return;
    pCamera->m_FadeOut = SScreenFade();
    pCamera->m_FadeIn = SScreenFade();
    SetOverlay(*pCamera, pCamera->m_FadeOut, 0.0f);
}

float GetFadeAmount(int nDuration, bool bOut, int nElapsed)
{
    if (nDuration <= 0)
        return bOut ? 1.0f : 0.0f;
    // A fade out runs from 0.25 and a fade in ends near 0.25; StepScreenFade sets the final 1 or
    // 0. Halfway, both give 0.625.
    const float fShare = 0.75f * float(nElapsed) / float(nDuration);
    return bOut ? 0.25f + fShare : 1.0f - fShare;
}

void RefreshCameraFrame(int bOverlayOnly)
{
    CGameCamera* pCamera = Camera("RefreshCameraFrame");
    if (!pCamera)
        return;
    // Repeats the order of TickGameCamera without advancing the fades, so a redraw between ticks
    // does not speed them up.
    for (int bAfterTrack : {0, 1}) {
        if (bAfterTrack && pCamera->m_bTrackPlaying)
            ApplyCameraTrackFrame(1, bOverlayOnly);
        if (pCamera->m_FadeOut.m_bActive && pCamera->m_FadeOut.m_bAfterTrack == bAfterTrack)
            ApplyScreenFade(*pCamera, pCamera->m_FadeOut, true);
        if (pCamera->m_FadeIn.m_bActive && pCamera->m_FadeIn.m_bAfterTrack == bAfterTrack)
            ApplyScreenFade(*pCamera, pCamera->m_FadeIn, false);
    }
}

void SetGameCameraScreenMapping(int nLeft, int nTop, int nRight, int nBottom)
{
    const CGameCamera* pCamera = GetGameCamera();
    const float fYaw = pCamera ? pCamera->m_fYaw : 0.0f;
    const float fPitch = pCamera ? pCamera->m_fPitch : 0.0f;
    const float* pEye = pCamera ? pCamera->m_vEye : nullptr;
    SetDrawScreenMapping(nLeft, nTop, nRight, nBottom, fYaw, fPitch, 0, pEye ? pEye[0] : 0.0f,
                         pEye ? pEye[1] : 0.0f, pEye ? pEye[2] : 0.0f);
}
