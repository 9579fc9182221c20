#include "gamecore/Graph/HeroCamera.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HeroCameraSettings.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "PresentationTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t TICKS_PER_MS = 1000;
constexpr int SCREEN_W = 800, SCREEN_H = 600;

// A hero on a flat 8 x 8 level at square (4, 4), the pointer at the screen's centre, a clock the test
// advances by hand.
class HeroCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetHeroCamera() = SHeroCamera();
        HeroCameraVars() = SHeroCameraSettings();
        CreateGameCamera(SCREEN_W, SCREEN_H);
        SHeroCameraInput& in = m_host.m_heroCamera;
        in.m_bHasWorld = in.m_bHasLocalHero = 1;
        in.m_bMayUseFirstPerson = 1;
        in.m_nTicksPerMs = TICKS_PER_MS;
        in.m_nNow = 1000000;
        in.m_nScreenWidth = SCREEN_W;
        in.m_nScreenHeight = SCREEN_H;
        in.m_nWorldWidth = in.m_nWorldHeight = 8;
        for (int* p : {in.m_vFocusPoint, in.m_vViewPosition}) {
            p[0] = p[1] = 1024;
            p[2] = 4096;
        }
        CentrePointer();
    }
    void TearDown() override
    {
        DeleteGameCamera();
        HeroCameraVars() = SHeroCameraSettings();
    }
    void CentrePointer()
    {
        m_host.m_heroCamera.m_nCursorX = SCREEN_W / 2 * 8;
        m_host.m_heroCamera.m_nCursorY = SCREEN_H / 2 * 8;
    }
    // One frame of nMs milliseconds with the pointer moved by (dx, dy) pixels since the last.
    void Frame(int nMs, int dx = 0, int dy = 0)
    {
        m_host.m_heroCamera.m_nNow += uint64_t(nMs) * TICKS_PER_MS;
        m_host.m_heroCamera.m_nCursorX += dx * 8;
        m_host.m_heroCamera.m_nCursorY += dy * 8;
        UpdateCameraInput();
    }

    CTestPresentationHost m_host;
};

TEST_F(HeroCameraTest, MouseTurnsAfterTheLookRestartWithAxisDominanceAndStallsDropped)
{
    struct Case {
        int nMs, dx, dy;
        double fYaw, fPitch;
    };
    const Case cases[] = {
        {20, 100, 0, 0.1, 0.0},     // 100 pixels at 0.001 radians each; the filter's first sample passes whole
        {20, 50, 10, 0.05, 0.0},    // 50 > 10 x 4: the vertical move is dropped
        {20, 30, 10, 0.03, -0.007}, // neither axis dominates
        {700, 100, 0, 0.0, 0.0},    // a frame longer than 0.6 s moves nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx * 100 + c.dy);
        GetHeroCamera() = SHeroCamera();
        GetHeroCamera().m_fYaw = 1.0;
        Frame(20, c.dx, c.dy); // the look restarts: the pointer is centred and nothing turns
        EXPECT_DOUBLE_EQ(GetHeroCamera().m_fYaw, 1.0);
        EXPECT_EQ(m_host.m_heroCamera.m_nCursorX, SCREEN_W / 2 * 8);
        Frame(c.nMs, c.dx, c.dy);
        EXPECT_NEAR(GetHeroCamera().m_fYaw, 1.0 + c.fYaw, 1e-6);
        EXPECT_NEAR(GetHeroCamera().m_fPitch, 1.4 + c.fPitch, 1e-6);
    }
}

TEST_F(HeroCameraTest, SmoothingFilterAveragesOverItsWindowAndForgetsOnReversal)
{
    const SCameraFilterSettings yaw = HeroCameraVars().YawFilter; // window 0.4 s
    SCameraFilter filter;
    EXPECT_NEAR(FilterCameraValue(filter, yaw, 0, 1, 0.1, 0.02), 0.1, 1e-12);
    // The moving average of the input over the window, applied over this frame.
    EXPECT_NEAR(FilterCameraValue(filter, yaw, 0, 1, 0.0, 0.02), 0.02 * (0.1 / 0.04), 1e-12);
    for (int i = 0; i < 30; ++i)
        FilterCameraValue(filter, yaw, 0, 1, 0.1, 0.02);
    EXPECT_EQ(filter.m_Samples.GetSize(), 21); // one window, the oldest sample partly counted
    // A reversal drops every older sample of the other direction at once.
    EXPECT_NEAR(FilterCameraValue(filter, yaw, 0, 1, -0.1, 0.02), -0.1, 1e-12);
    EXPECT_EQ(filter.m_Samples.GetSize(), 1);
}

TEST_F(HeroCameraTest, ZoomFilterPassesInputThenCoastsByAtMostTheCap)
{
    const SCameraFilterSettings zoom = HeroCameraVars().ZoomFilter; // coast 0.15 over 0.6 s, exponent 1.3
    SCameraFilter filter;
    const uint32_t nPerMs = TICKS_PER_MS;
    uint64_t nNow = 1000000;
    for (int i = 0; i < 5; ++i, nNow += 20 * nPerMs)
        EXPECT_DOUBLE_EQ(FilterCameraValue(filter, zoom, nNow, nPerMs, -0.05, 0.02), -0.05);
    const uint64_t nStop = nNow - 20 * nPerMs;
    double fCoast = 0.0;
    for (int ms : {100, 200, 300, 400, 500, 700}) {
        const double f = FilterCameraValue(filter, zoom, nStop + ms * nPerMs, nPerMs, 0.0, 0.1);
        const double e = ms / 1000.0;
        EXPECT_LE(f, 0.0);
        fCoast += f;
        if (e < 0.6) {
            EXPECT_NEAR(fCoast, -0.15 + 0.15 * std::pow(1.0 - e / 0.6, 1.3), 1e-6) << ms;
        }
    }
    // After the coast time nothing more comes.
    EXPECT_NEAR(fCoast, -0.15 * (1.0 - std::pow(0.1 / 0.6, 1.3)), 1e-6);
}

TEST_F(HeroCameraTest, WheelZoomIsRateLimitedWithTheRestCarried)
{
    Frame(20);
    GetHeroCamera().m_fTargetDistance = GetHeroCamera().m_fDistance = 1.7;
    AddCameraWheelStep(120); // positive with direction -1: inward, 0.12 at the far distance
    EXPECT_NEAR(GetHeroCamera().m_fZoomInput, -0.12, 1e-6);
    Frame(20);
    EXPECT_NEAR(GetHeroCamera().m_fTargetDistance, 1.7 - 0.03, 1e-6);
    EXPECT_NEAR(GetHeroCamera().m_fZoomCarry, -0.09, 1e-6);

    GetHeroCamera().m_fZoomInput = 0.0;
    GetHeroCamera().m_fTargetDistance = 0.6;
    AddCameraWheelStep(120);
    EXPECT_NEAR(GetHeroCamera().m_fZoomInput, -(0.08 + 0.04 * 0.6 / 1.7), 1e-6);
}

TEST_F(HeroCameraTest, StepZoomCyclesThroughItsStopsWithoutEasing)
{
    for (int bAllowed : {1, 0}) {
        SCOPED_TRACE(bAllowed);
        GetHeroCamera() = SHeroCamera();
        m_host.m_heroCamera.m_bMayUseFirstPerson = bAllowed;
        GetHeroCamera().m_fTargetDistance = 1.7;
        StepCameraZoom();
        EXPECT_NEAR(GetHeroCamera().m_fDistance, 1.15, 1e-6);
        StepCameraZoom();
        EXPECT_NEAR(GetHeroCamera().m_fDistance, 0.6, 1e-6);
        StepCameraZoom();
        EXPECT_EQ(GetHeroCamera().m_bFirstPerson, bAllowed);
        if (bAllowed) {
            EXPECT_NEAR(GetHeroCamera().m_fTargetDistance, 0.6, 1e-6);
            StepCameraZoom();
            EXPECT_NEAR(GetHeroCamera().m_fDistance, 1.7, 1e-6);
            EXPECT_EQ(GetHeroCamera().m_bFirstPerson, 0);
        } else {
            // Below the minimum: the next frame clamps it, so the camera stays near.
            Frame(20);
            EXPECT_NEAR(GetHeroCamera().m_fTargetDistance, 0.6, 1e-6);
        }
    }
}

TEST_F(HeroCameraTest, ZoomingInAtTheMinimumEntersFirstPersonAndZoomingOutLeavesIt)
{
    SHeroCamera& camera = GetHeroCamera();
    camera.m_fTargetDistance = camera.m_fDistance = 0.6;
    Frame(20);
    m_host.m_heroCamera.m_nCameraKeys = CAMERA_KEY_ZOOM_IN;
    Frame(20);
    EXPECT_EQ(camera.m_bFirstPerson, 1);
    EXPECT_EQ(IsFirstPersonView(), 1);
    EXPECT_FLOAT_EQ(GetGameCamera()->m_fFov, HeroCameraVars().FirstPersonFov);
    // The eye closes in on the focus at the pull-in rate plus the fast pull.
    Frame(50);
    EXPECT_NEAR(camera.m_fDistance, 0.6 - 5.3 * 0.02 - 5.3 * 0.05, 1e-6);
    // A camera hold takes the camera: no first-person view while it lasts.
    GetGameCamera()->m_nHoldTicks = 5;
    EXPECT_EQ(IsFirstPersonView(), 0);
    GetGameCamera()->m_nHoldTicks = 0;

    m_host.m_heroCamera.m_nCameraKeys = CAMERA_KEY_ZOOM_OUT;
    Frame(20);
    EXPECT_EQ(camera.m_bFirstPerson, 0);
    EXPECT_NEAR(camera.m_fTargetDistance, 0.6, 1e-6);
    EXPECT_FLOAT_EQ(GetGameCamera()->m_fFov, EngineVars().CameraFov);
}

// A wall of the physics world behind the hero (the arm points to -y at yaw 0), not a rise of the ground:
// the arm stops at it, the camera pulls in in front of it, and a wall right behind the hero hides him.
TEST_F(HeroCameraTest, AWallBehindTheHeroShortensTheArmAndHidesHimWithHysteresis)
{
    ASSERT_EQ(PhysicsInit(), 1);
    struct SPhysicsStop {
        ~SPhysicsStop() { PhysicsShutdown(); }
    } stop;
    // Its face at y = 150 physics units (squares x 40), across the whole level and far above and below.
    ASSERT_TRUE(GetMainPhysicsWorld()->CreateStaticBox("wall", {800, 20, 800, 0}, TranslationMatrix({160, 140, 0, 0})));
    SHeroCamera& camera = GetHeroCamera();
    // Stands the hero this many physics units in front of the wall's face.
    const auto standBefore = [&](double fUnits) {
        m_host.m_heroCamera.m_vFocusPoint[1] = int(std::lround((150.0 + fUnits) / 40.0 * 256.0));
    };
    struct Step {
        double fBefore;
        int bVisible;
    };
    // The sweep's spheres stop at arm lengths of 0.145 (between the two limits), 0.112 (hidden), 0.145
    // again, 0.183, then nothing stops them.
    const Step steps[] = {{6.04, 1}, {5.02, 0}, {6.04, 0}, {7.96, 1}, {400.0, 1}};
    Frame(20);
    for (const Step& s : steps) {
        standBefore(s.fBefore);
        Frame(20);
        EXPECT_EQ(IsHeroShownByCamera(), s.bVisible) << s.fBefore;
    }
    // Half a square before the wall the camera comes in to stand before it.
    standBefore(20.0);
    for (int i = 0; i < 30; ++i)
        Frame(20);
    EXPECT_LT(camera.m_fDistance, 0.55);
    EXPECT_GT(camera.m_fDistance, 0.35);
}

TEST_F(HeroCameraTest, DistanceEasingAndHeightOffsetFollowTheirRates)
{
    SHeroCamera& camera = GetHeroCamera();
    camera.m_fDistance = camera.m_fTargetDistance = 1.0;
    EaseCameraDistance(0.98, 0.1); // within the band: no change
    EXPECT_DOUBLE_EQ(camera.m_fDistance, 1.0);
    EaseCameraDistance(0.5, 0.1); // far short of the target: fast pull, cut at the allowed length
    EXPECT_DOUBLE_EQ(camera.m_fDistance, 0.5);
    EaseCameraDistance(1.0, 0.1);
    EXPECT_NEAR(camera.m_fDistance, 0.57, 1e-6);

    camera.m_fDistance = 0.6;
    EXPECT_NEAR(GetDistanceHeightOffset(), -0.05, 1e-6);
    camera.m_fDistance = 1.6;
    EXPECT_NEAR(GetDistanceHeightOffset(), 0.0, 1e-6);
}

TEST_F(HeroCameraTest, AnotherOwnerOfTheCameraSuspendsItAndDropsTheAimingView)
{
    SHeroCamera& camera = GetHeroCamera();
    m_host.m_heroCamera.m_bAiming = m_host.m_heroCamera.m_bInState19 = 1;
    m_host.m_heroCamera.m_nAimPercent = 100;
    Frame(20);
    Frame(100);
    EXPECT_LT(camera.m_fAimFov, EngineVars().CameraFov);
    camera.m_bHeroVisible = 0;
    const double fYaw = camera.m_fYaw;
    m_host.m_heroCamera.m_bSuspend = 1;
    Frame(20, 200, 0);
    EXPECT_DOUBLE_EQ(camera.m_fYaw, fYaw);
    EXPECT_EQ(camera.m_fAimFov, 0.0);
    EXPECT_FLOAT_EQ(GetGameCamera()->m_fFov, EngineVars().CameraFov);
    EXPECT_EQ(camera.m_bHeroVisible, 1);
    EXPECT_EQ(camera.m_nFovState, 2);
    EXPECT_EQ(camera.m_nLastTicks, 0u);
}

TEST_F(HeroCameraTest, NearFadeFollowsTheDistanceAndTheEngineValueComesBackWhenTheCameraLetsGo)
{
    SHeroCamera& camera = GetHeroCamera();
    float& fNearFade = EngineVars().NearFade;
    const float fOld = fNearFade;
    fNearFade = 7.0f;
    HeroCameraVars().NearFadeScale = 0.5f;
    ResetHeroCamera(1);
    EXPECT_FLOAT_EQ(fNearFade, float(0.5 * camera.m_fDistance * 40.0));
    EXPECT_FLOAT_EQ(camera.m_fSavedNearFade, 7.0f);
    Frame(20);
    Frame(20);
    // The second setting keeps the first saved value, not the camera's own.
    EXPECT_FLOAT_EQ(camera.m_fSavedNearFade, 7.0f);
    EXPECT_FLOAT_EQ(fNearFade, float(0.5 * camera.m_fDistance * 40.0));

    m_host.m_heroCamera.m_bSuspend = 1;
    Frame(20);
    EXPECT_FLOAT_EQ(fNearFade, 7.0f);
    EXPECT_FLOAT_EQ(camera.m_fNearFade, -1.0f);
    // Nothing saved any more: a second restore (the game-start reset) leaves the engine value alone.
    fNearFade = 9.0f;
    ResetHeroCameraInput();
    EXPECT_FLOAT_EQ(fNearFade, 9.0f);
    fNearFade = fOld;
}

TEST_F(HeroCameraTest, ResetPlacesTheCameraBehindTheHeroAtMiddlePitchAndDistance)
{
    m_host.m_heroCamera.m_nHeading = 64; // facing +x
    ResetHeroCamera(1);
    const CGameCamera* pCamera = GetGameCamera();
    EXPECT_NEAR(pCamera->m_fYaw, 3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(pCamera->m_fPitch, 1.4f, 1e-6f);
    EXPECT_NEAR(pCamera->m_fDistance, 1.15f, 1e-6f);
    EXPECT_NEAR(pCamera->m_vFocus[2], 16.5f, 1e-6f);
    EXPECT_LT(pCamera->m_vEye[0], pCamera->m_vFocus[0]); // behind the hero
}

// A saved view comes back as it was stored and places the camera with the world view that keeps the
// heading; a save that carries no view (no distance) leaves the camera as it is.
TEST_F(HeroCameraTest, ASavedViewComesBackAndASaveWithoutOneLeavesTheCamera)
{
    SHeroCamera& camera = GetHeroCamera();
    camera.m_fYaw = 2.5;
    camera.m_fPitch = 1.1;
    camera.m_fTargetDistance = camera.m_fDistance = 0.9;
    double adSaved[HERO_CAMERA_SAVED_VALUES] = {};
    StoreHeroCameraView(adSaved);
    camera = SHeroCamera();
    RestoreHeroCameraView(adSaved);
    ResetHeroCamera(0);
    EXPECT_NEAR(GetGameCamera()->m_fYaw, 2.5f, 1e-5f);
    EXPECT_NEAR(GetGameCamera()->m_fPitch, 1.1f, 1e-5f);
    EXPECT_NEAR(GetGameCamera()->m_fDistance, 0.9f, 1e-5f);
    const double adNone[HERO_CAMERA_SAVED_VALUES] = {};
    RestoreHeroCameraView(adNone);
    EXPECT_EQ(camera.m_fYaw, 2.5);
    EXPECT_EQ(camera.m_fDistance, 0.9);
}

// A view read from a damaged save or a hostile host is held within the camera's own reach.
TEST_F(HeroCameraTest, ASavedViewOutsideTheCamerasReachIsHeldWithinIt)
{
    const SHeroCameraSettings& v = HeroCameraVars();
    const struct {
        double fYaw, fPitch, fTarget, fDistance;
    } arrViews[] = {
        {-7.0, 100.0, 1e9, 1e9}, {1e9, -100.0, -5.0, 1e-9}, {1e300, 1.0, 1.0, 1.0},
        {-1e300, 1.0, 1.0, 1.0}, {INFINITY, 1.0, 1.0, 1.0},
    };
    for (const auto& view : arrViews) {
        SCOPED_TRACE(view.fYaw);
        const double adSaved[HERO_CAMERA_SAVED_VALUES] = {view.fYaw, view.fYaw, view.fPitch, view.fTarget, view.fDistance};
        RestoreHeroCameraView(adSaved);
        const SHeroCamera& camera = GetHeroCamera();
        EXPECT_GE(camera.m_fYaw, 0.0);
        EXPECT_LE(camera.m_fYaw, 2 * M_PI);
        EXPECT_GE(camera.m_fPitch, v.HeroCamMinPitch);
        EXPECT_LE(camera.m_fPitch, v.HeroCamMaxPitch);
        EXPECT_GE(camera.m_fTargetDistance, v.HeroCamMinDistance);
        EXPECT_LE(camera.m_fTargetDistance, v.HeroCamMaxDistance);
        EXPECT_GT(camera.m_fDistance, 0.0);
        EXPECT_LE(camera.m_fDistance, v.HeroCamMaxDistance);
    }
    EXPECT_NEAR(WrapAngle(-7.0), 4 * M_PI - 7.0, 1e-12);
    EXPECT_NEAR(WrapAngle(1e9), std::fmod(1e9, 2 * M_PI), 1e-6);
}

TEST_F(HeroCameraTest, TheAimElevationCountsFromLevelAndTheModeFollowsTheDevice)
{
    const struct {
        int nPitchStep;
        uint8_t nCorrection;
        int nElevation;
    } arrCases[] = {{64, 0, 0}, {0, 0, 192}, {128, 0, 64}, {63, 255, 510}};
    for (const auto& c : arrCases) {
        GetGameCamera()->m_nPitchStep = c.nPitchStep;
        SetCameraAimCorrection(c.nCorrection);
        EXPECT_EQ(GetCameraAimElevation(), c.nElevation) << c.nPitchStep;
    }
    DeleteGameCamera();
    SetCameraAimCorrection(3);
    EXPECT_EQ(GetCameraAimElevation(), 195);
    SetCameraAimCorrection(0);
    CreateGameCamera(SCREEN_W, SCREEN_H);

    HeroCameraVars().CameraAimMouse = 1;
    HeroCameraVars().CameraAimPad = 0;
    EXPECT_EQ(GetCameraModeSetting(0), 1);
    EXPECT_EQ(GetCameraModeSetting(1), 0);
}

} // namespace
