/*
 * Checks the camera entity on the null interface: its defaults and place in the camera list, the
 * rays and shadow corners derived from its orientation, and a field of view applied to all cameras
 * at once. Cameras join the list when constructed and leave it when destroyed, so scope decides
 * what the list holds.
 */
#include "3dengineex/Entity/EntityCamera.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "../D3DInterface/NullInterfaceFixture.h"

#include <cmath>

namespace {

using CEntityCameraTest = CNullInterfaceTest;

TEST_F(CEntityCameraTest, ANewCameraLooksAlongXWithZUpAndJoinsTheList)
{
    const int nBefore = GetCameraCount();
    {
        c_ENTITY_CAMERA camera;
        EXPECT_EQ(GetCameraCount(), nBefore + 1);
        EXPECT_EQ(camera.m_vDirection.x, 1.0f);
        EXPECT_EQ(camera.m_vUp.z, 1.0f);
        EXPECT_FLOAT_EQ(camera.m_fFov, EngineVars().CameraFov);
        // The interface's 64 x 32 back buffer is wider than 16:9.
        EXPECT_FLOAT_EQ(camera.m_fAspect, 1.7777778f);
        // The aspect of 1.25 passed here does not take hold; the camera stays at 16:9.
        camera.SetOrientationAndAspect({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, 1.25f);
        EXPECT_FLOAT_EQ(camera.m_fAspect, 1.7777778f);
    }
    EXPECT_EQ(GetCameraCount(), nBefore);
}

TEST_F(CEntityCameraTest, TheScreenCentreRayIsTheForwardDirection)
{
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({5, 6, 7, 0}, {0, 2, 0, 0}, {0, 0, 1, 0});
    // Pixel (32, 16) is the middle of the 64 x 32 back buffer. The forward vector was given with
    // length 2, and the ray's direction comes back with length 1.
    const SRay ray = camera.ScreenToWorldRay(32.0f, 16.0f);
    EXPECT_NEAR(ray.vDirection.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ray.vDirection.y, 1.0f, 1e-5f);
    EXPECT_NEAR(ray.vDirection.z, 0.0f, 1e-5f);
    EXPECT_EQ(ray.vOrigin.y, 6.0f);
}

TEST_F(CEntityCameraTest, TheShadowFrustumReachesTheShadowRangeWithoutGround)
{
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 10, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    c_VECTOR arrCorners[9];
    camera.GetShadowFrustumCorners(arrCorners);
    const float fRange = EngineVars().ShadowRange + 50.0f;
    // Corners 5 to 8 are the far ones; their distance is measured from the camera at height 10.
    for (int i = 5; i < 9; ++i) {
        const c_VECTOR d{arrCorners[i].x, arrCorners[i].y, arrCorners[i].z - 10.0f, 0};
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), fRange, 1e-2f);
    }
}

TEST_F(CEntityCameraTest, ApplyCameraFovReachesEveryCamera)
{
    c_ENTITY_CAMERA first, second;
    const float fSaved = EngineVars().CameraFov;
    EngineVars().CameraFov = 60.0f;
    ApplyCameraFov();
    // The shared variable is restored before the checks, since the cameras already hold the
    // applied value.
    EngineVars().CameraFov = fSaved;
    EXPECT_EQ(first.m_fFov, 60.0f);
    EXPECT_NEAR(second.m_mProjection.m[1][1], 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), 1e-5f);
}

} // namespace
