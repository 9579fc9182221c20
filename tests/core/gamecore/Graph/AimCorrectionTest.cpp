#include "gamecore/Graph/AimCorrection.h"

#include "3dengineex/Renderer/DrawMatrix.h"
#include "PresentationTestHost.h"
#include "core/3dengineex/Renderer/RendererFixture.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/HeroCameraSettings.h"
#include "gamecore/Graph/PresentationConsole.h"

#include <gtest/gtest.h>

namespace {

// The null interface's 64 x 32 screen under a camera whose view puts a point's height on the screen's
// rows: a camera unit of height (40 draw units) covers nRowScale x 40 x 16 pixels, so the two points an
// eighth of a unit apart lie 80 x nRowScale pixels apart wherever the hero stands. A hero at square
// (4, 4) of a level 16 units up.
class AimCorrectionTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        CreateGameCamera(SCREEN_W, SCREEN_H);
        SetDrawScreenMapping(0, 0, SCREEN_W, SCREEN_H, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f);
        m_passes.m_pLevelCamera = m_pCamera.get();
        GetHeroCamera() = SHeroCamera();
        HeroCameraVars() = SHeroCameraSettings();
        SHeroCameraInput& in = m_host.m_heroCamera;
        in.m_bHasLocalHero = 1;
        in.m_vViewPosition[0] = in.m_vViewPosition[1] = 1024;
        in.m_vViewPosition[2] = 4096;
        SetRowScale(0.25f);
    }
    void TearDown() override
    {
        SetCameraAimCorrection(0);
        PresentationVars() = SPresentationVars();
        HeroCameraVars() = SHeroCameraSettings();
        GetHeroCamera() = SHeroCamera();
        m_passes.m_pLevelCamera = nullptr;
        DeleteGameCamera();
        CRendererTest::TearDown();
    }
    void SetRowScale(float fScale)
    {
        c_MATRIX m{};
        m.m[0][0] = 1.0f;
        m.m[2][1] = fScale;
        m.m[3][3] = 1.0f;
        m_pCamera->m_mViewProjection = m;
    }

    static constexpr int SCREEN_W = 64, SCREEN_H = 32;
    CTestPresentationHost m_host;
};

TEST_F(AimCorrectionTest, TheCrosshairOffTheMiddleTurnsTheAimByItsAngleAtTheCamerasDistance)
{
    // 20 pixels to an eighth of a unit: a crosshair 10 rows above the middle lies 1/16 unit above the
    // focus, 16 rows above 1/10.
    const struct {
        const char* szWhat;
        float fRowScale;
        int nCrosshairY;
        float fDistance;
        int nCorrection;
    } arrCases[] = {
        {"in the middle", 0.25f, 16, 0.5f, 0},
        {"above, near", 0.25f, 6, 0.5f, 251},
        {"at the top, near", 0.25f, 0, 0.5f, 248},
        {"at the top, far", 0.25f, 0, 2.0f, 254},
        {"below, near", 0.25f, 26, 0.5f, 5},
        {"below, far", 0.25f, 26, 2.0f, 1},
        {"the points less than a pixel apart", 0.01f, 0, 0.5f, 0},
    };
    for (const auto& c : arrCases) {
        SetRowScale(c.fRowScale);
        GetGameCamera()->m_fDistance = c.fDistance;
        EXPECT_EQ(ComputeAimCorrection(m_host.m_heroCamera, c.nCrosshairY), c.nCorrection) << c.szWhat;
    }
    // In first person the crosshair stands in the middle: nothing to correct.
    GetHeroCamera().m_bFirstPerson = 1;
    EXPECT_EQ(ComputeAimCorrection(m_host.m_heroCamera, 0), 0);
}

TEST_F(AimCorrectionTest, TheElevationCarriesTheCorrectionOfTheCrosshairDrawnAndNoneWithoutAHero)
{
    // The spell's crosshair at the top, the shot's below the middle (row 26 of 32).
    PresentationVars().MarkerScreenYAlt = 0.0f;
    PresentationVars().MarkerScreenY = 630.0f;
    GetGameCamera()->m_fDistance = 2.0f;
    GetGameCamera()->m_nPitchStep = 64;
    UpdateAimCorrection(1);
    EXPECT_EQ(GetCameraAimElevation(), 254);
    UpdateAimCorrection(0);
    EXPECT_EQ(GetCameraAimElevation(), 1);
    // Without a local hero there is nothing to aim.
    m_host.m_heroCamera.m_bHasLocalHero = 0;
    UpdateAimCorrection(0);
    EXPECT_EQ(GetCameraAimElevation(), 0);
}

} // namespace
