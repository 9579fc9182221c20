#include "3dengineex/Level/LevelManager.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineSettings().m_fViewDistance = 1400.0f;
        // The fog lock is module state that the console commands' tests may leave set.
        SetLevelFogLock(0);
        CreateLevelManager();
    }
    void TearDown() override
    {
        DestroyLevelManager();
        SetLevelFogLock(0);
        EngineSettings().m_fViewDistance = 1200.0f;
    }
};

} // namespace

TEST_F(LevelManagerTest, FogSettingsAreClampedAndGiveTheShaderFactors)
{
    struct SCase {
        float fStart, fEnd, fMaximum;
        int bEnabled;
        float fValue;
        float fStoredStart, fStoredEnd, fStoredMaximum, fBase;
    } arrCases[] = {
        {10, 5, 2, 1, 3, 4, 5, 1, 0},
        {-3, 0.5f, -1, 0, -2, 0, 1, 0, 1},
        {100, 300, 0.5f, 1, 0.25f, 100, 300, 0.5f, 0.75f},
    };
    for (const SCase& test : arrCases) {
        SetLevelFog(test.fStart, test.fEnd, test.fMaximum, test.bEnabled, test.fValue);
        const c_LEVEL_MANAGER& manager = *GetLevelManager();
        EXPECT_FLOAT_EQ(manager.m_fFogStart, test.fStoredStart);
        EXPECT_FLOAT_EQ(manager.m_fFogEnd, test.fStoredEnd);
        EXPECT_FLOAT_EQ(manager.m_fFogMaximum, test.fStoredMaximum);
        EXPECT_FLOAT_EQ(manager.m_fFogBase, test.fBase);
    }
    // View distance 1400: the stored distances are used unscaled.
    const c_VECTOR vFactors = GetLevelFogFactors();
    EXPECT_FLOAT_EQ(vFactors.x, 10000.0f);
    EXPECT_FLOAT_EQ(vFactors.y, -1.0f / 40000.0f);
    EXPECT_FLOAT_EQ(vFactors.z, 0.75f);
    EXPECT_FLOAT_EQ(GetDistantFogFactors().w, 0.00002f);
    EXPECT_EQ(IsBeyondLevelFog(301.0f), 1.0f);
    EXPECT_EQ(IsBeyondLevelFog(299.0f), 0.0f);
    SetLevelFog(100, 300, 1, 1, 0);
    EXPECT_FLOAT_EQ(GetDistantFogFactors().w, 1.0f);
    SetLevelFog(100, 300, 0, 1, 0);
    EXPECT_FLOAT_EQ(GetDistantFogFactors().w, 0.0f);
    SetLevelFog(100, 300, 0.5f, 0, 0);
    const c_VECTOR vOff = GetLevelFogFactors();
    EXPECT_TRUE(vOff.x == 0 && vOff.y == 0 && vOff.z == 1 && vOff.w == 0);

    // After a console fog command the game's fog changes are ignored.
    SetLevelFogLock(1);
    SetLevelFog(5, 50, 1, 1, 0);
    SetLevelFogColor({1, 1, 1, 1});
    EXPECT_FLOAT_EQ(GetLevelManager()->m_fFogStart, 100.0f);
    EXPECT_FLOAT_EQ(GetLevelFogColor()->x, 0.0f);
}

TEST_F(LevelManagerTest, WindTimeAdvancesWithTheClockAndSkipsLongGapsAndTheWrap)
{
    struct SStep {
        uint32_t nClock;
        float fStrength;
        float fExpectedTime;
    } arrSteps[] = {
        {1000, 0, 0.0f},        // first update: no previous frame
        {2000, 0, 5.0f},        // strength 0 runs at the rate of 5
        {2500, 40, 12.5f},      // strength 40 at the rate of 15
        {70000, 10, 12.5f},     // more than 65535 ms later: no step
        {107999, 10, 12.5f + 379.99f},
        {108000 + 100, 10, 12.5f + 379.99f},  // past the wrap: no step
        {108000 + 600, 10, 12.5f + 379.99f + 5.0f},
    };
    for (const SStep& step : arrSteps) {
        SetLevelWindStrength(step.fStrength);
        UpdateLevelManagerAt(step.nClock);
        EXPECT_NEAR(GetWindTime(), step.fExpectedTime, 1e-2f) << "clock " << step.nClock;
    }
    SetLevelWindStrength(55.0f);
    EXPECT_FLOAT_EQ(GetLevelSwayStrength(), 40.0f);
}

TEST_F(LevelManagerTest, SunAnglesAndColourClamps)
{
    SetSunAngles(0.0f, -63.75f);
    const c_VECTOR& vDown = *GetSunDirection();
    EXPECT_NEAR(vDown.x, 0.0f, 1e-6f);
    EXPECT_NEAR(vDown.y, 0.0f, 1e-6f);
    EXPECT_NEAR(vDown.z, -1.0f, 1e-6f);
    SetSunAngles(63.75f, 0.0f);
    EXPECT_NEAR(GetSunDirection()->x, 1.0f, 1e-6f);
    SetSunDiffuse({2.0f, -1.0f, 0.5f, 3.0f});
    const c_VECTOR& vDiffuse = *GetSunDiffuse();
    EXPECT_TRUE(vDiffuse.x == 1.0f && vDiffuse.y == 0.0f && vDiffuse.z == 0.5f && vDiffuse.w == 1.0f);
}

TEST_F(LevelManagerTest, RecreationKeepsOnlyTheHorizonOffsetsAndNoInstanceGivesNeutralValues)
{
    GetLevelManager()->m_iHorizonOffsetX = 7;
    GetLevelManager()->m_iHorizonOffsetZ = -3;
    SetLevelWindStrength(20.0f);
    CreateLevelManager();
    EXPECT_EQ(GetLevelManager()->m_iHorizonOffsetX, 7);
    EXPECT_EQ(GetLevelManager()->m_iHorizonOffsetZ, -3);
    EXPECT_EQ(GetLevelSwayStrength(), 0.0f);

    DestroyLevelManager();
    CErrorCapture errors;
    EXPECT_EQ(GetLevelCamera(), nullptr);
    EXPECT_EQ(GetSunDirection()->z, 0.0f);
    const c_VECTOR vDistant = GetDistantFogFactors();
    EXPECT_TRUE(vDistant.x == 0 && vDistant.y == 1 && vDistant.z == 1 && vDistant.w == 1);
    SetLevelWindStrength(3.0f);
    EXPECT_EQ(errors.Count(), 4u);
}

// The end of a game releases what the level's scene held: the sky goes (the next level makes its own)
// and no entity stays marked for the renderer.
TEST_F(LevelManagerTest, ReleasingTheTerrainsDropsTheSkyAndTheSpawnedMarks)
{
    ASSERT_NE(CreateLevelSkyBox(), nullptr);
    c_ENTITY entity(ENTITY_MODEL);
    entity.m_nFlags |= ENTITY_SPAWNED;
    CErrorCapture errors;
    ReleaseLevelManagerTerrains();
    EXPECT_EQ(GetLevelSkyBox(), nullptr);
    EXPECT_FALSE(entity.m_nFlags & ENTITY_SPAWNED);
    EXPECT_EQ(errors.Count(), 0u);
}

// The ground rectangle is the frustum box's x and y widened by the visibility margin, truncated; all
// zero without a level camera.
TEST_F(LevelManagerTest, CameraGroundRectWidensTheFrustumBoxByTheMargin)
{
    int arrRect[4] = {1, 2, 3, 4};
    EXPECT_FALSE(GetCameraGroundRect(arrRect));
    EXPECT_EQ(arrRect[0] | arrRect[1] | arrRect[2] | arrRect[3], 0);

    c_ENTITY_CAMERA camera;
    camera.SetOrientation({100.5f, -50.25f, 300.0f, 0.0f}, {0.0f, 1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    SetLevelCamera(&camera);
    const SBoundingBox box = camera.GetFrustumBox();
    const float fMargin = EngineSettings().m_fVisibilityMargin;
    ASSERT_TRUE(GetCameraGroundRect(arrRect));
    EXPECT_EQ(arrRect[0], int(box.vMin.x - fMargin));
    EXPECT_EQ(arrRect[1], int(box.vMin.y - fMargin));
    EXPECT_EQ(arrRect[2], int(box.vMax.x + fMargin));
    EXPECT_EQ(arrRect[3], int(box.vMax.y + fMargin));
    EXPECT_LT(arrRect[0], 100 - 700);
    EXPECT_GT(arrRect[3], -50 + 700);
    SetLevelCamera(nullptr);
}

// The grass's fade factors follow the player's detail distance option: from 500·u to 700·u with
// u = 0.3 + 0.7 × the option.
TEST_F(LevelManagerTest, TheDetailFadeFactorsFollowTheDetailDistanceOption)
{
    for (const auto& [fOption, fNear, fFar] : {std::tuple{1.0f, 500.0f, 700.0f}, {0.0f, 150.0f, 210.0f}}) {
        SCOPED_TRACE(fOption);
        SetDetailDistance(fOption);
        const c_VECTOR vFactors = GetDetailFadeFactors();
        EXPECT_FLOAT_EQ(vFactors.x, fNear * fNear);
        EXPECT_NEAR(vFactors.y * (fFar - fNear) * (fFar - fNear), 1.0f, 1e-5f);
    }
    SetDetailDistance(1.0f);
}
