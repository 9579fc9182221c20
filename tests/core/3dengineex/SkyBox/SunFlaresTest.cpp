#include "3dengineex/SkyBox/SunFlares.h"

#include "SkyBoxFixture.h"

#include "3dengineex/D3DInterface/EngineVariables.h"

namespace {

TEST(SunFlares, PixelCountsBecomeVisibilities)
{
    // A query quad of half extents 10 x 5 covers 200 pixels; 93 % of it (plus one) counts as fully seen.
    const struct {
        uint32_t nPixels;
        float fVisibility;
    } arrCases[] = {{0, 0.0f}, {1, 0.0f}, {2, 2.0f / 186.0f}, {93, 0.5f}, {186, 1.0f}, {400, 1.0f}};
    for (const auto& c : arrCases)
        EXPECT_FLOAT_EQ(SunVisibilityFromPixels(c.nPixels, 10.0f, 5.0f), c.fVisibility) << c.nPixels;
}

// The level manager with the flare file of the test's data folder (two flares), the sun in front of the
// test camera, and the renderer inside a frame.
class SunFlaresTest : public SkyBoxTest {
protected:
    void SetUp() override
    {
        SkyBoxTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "textures/Sun_Moon");
        WriteTexture("Sun_Moon/Glow.dds", MakeDds(8, 0xFFFFFFFF));
        std::ofstream(m_dir.File("textures/Sun_Moon/flares.cfg"))
            << "{\n\"__TokenID__\" \"INT\" <\"-1\">\n"
            << "{\n\"__TokenID__\" \"INT\" <\"0\">\n\"Name\" \"STRING\" <\"Sun_Moon/Glow.dds\">\n"
            << "\"InRange\" \"FLOAT\" <\"0.1\">\n\"OutRange\" \"FLOAT\" <\"0.0\">\n}\n"
            << "{\n\"__TokenID__\" \"INT\" <\"1\">\n\"Name\" \"STRING\" <\"Sun_Moon/Glow.dds\">\n"
            << "\"InRange\" \"FLOAT\" <\"0.05\">\n\"OutRange\" \"FLOAT\" <\"0.5\">\n}\n}\n";
        LoadSunFlares();
        // The test camera looks along (1, 1, -1); a sun behind it in that direction and a little up.
        SetSunDirection({1, 1, 0.2f, 0});
        m_pCamera->m_fFar = 1000.0f;
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pInterface->BeginFrame(0);
        m_pDevice->ClearCalls();
    }
    void TearDown() override
    {
        m_pInterface->EndFrame();
        EngineVars().SunFlaresEnabled = 1;
        EngineVars().AsyncOcclusionQuery = 1;
        SkyBoxTest::TearDown();
    }
    void SetSunDirection(const c_VECTOR& v) { GetLevelManager()->m_vSunDirection = v; }
    int FlareDraws() const { return m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP); }
};

TEST_F(SunFlaresTest, TheFlareFileFillsTheList)
{
    const std::vector<SSunFlare>& arrFlares = GetLevelManager()->m_arrSunFlares;
    ASSERT_EQ(arrFlares.size(), 2u);
    EXPECT_EQ(arrFlares[1].strName, "Sun_Moon/Glow.dds");
    EXPECT_FLOAT_EQ(arrFlares[1].fSize, 0.05f);
    EXPECT_FLOAT_EQ(arrFlares[1].fPosition, 0.5f);
    EXPECT_NE(arrFlares[0].pTexture, nullptr);
    ReleaseSunFlares();
    EXPECT_TRUE(GetLevelManager()->m_arrSunFlares.empty());
}

TEST_F(SunFlaresTest, AVisibleSunIsMeasuredEveryFrameAndItsFlaresFadeIn)
{
    m_pDevice->SetQueryResult(100000);
    m_pInterface->m_nTimeMs = 1000;
    RenderSunFlares(m_pSkyBox);
    // The first frame only measures: the query quad, no flares yet (the visibility starts at 0).
    EXPECT_EQ(FlareDraws(), 1);
    EXPECT_EQ(m_pSkyBox->m_fSunVisibility, 0.0f);
    m_pInterface->m_nTimeMs = 1250;
    RenderSunFlares(m_pSkyBox);
    EXPECT_FLOAT_EQ(m_pSkyBox->m_fSunVisibility, 0.5f);
    m_pDevice->ClearCalls();
    m_pInterface->m_nTimeMs = 1500;
    RenderSunFlares(m_pSkyBox);
    EXPECT_EQ(FlareDraws(), 1 + 2);
    EXPECT_FLOAT_EQ(m_pSkyBox->m_fSunVisibility, 0.75f);
}

TEST_F(SunFlaresTest, NightASunBehindTheCameraOrAFadedLevelDrawNoFlares)
{
    m_pDevice->SetQueryResult(100000);
    m_pSkyBox->m_fSunVisibility = 1.0f;
    m_pSkyBox->m_nSunVisibilityTime = 1000;
    m_pInterface->m_nTimeMs = 1100;
    m_pSkyBox->m_fDayFlag = 0.0f;
    RenderSunFlares(m_pSkyBox);
    EXPECT_EQ(FlareDraws(), 0);
    EXPECT_FLOAT_EQ(m_pSkyBox->m_fSunVisibility, 0.8f);  // a fifth of the way to 0 in 100 ms

    m_pSkyBox->m_fDayFlag = 1.0f;
    SetSunDirection({-1, -1, 0.2f, 0});
    RenderSunFlares(m_pSkyBox);
    EXPECT_EQ(FlareDraws(), 0);

    SetSunDirection({1, 1, 0.2f, 0});
    m_pSkyBox->m_vColorFade.w = 1.0f;
    RenderSunFlares(m_pSkyBox);
    EXPECT_EQ(FlareDraws(), 1);  // only the query quad
    EngineVars().SunFlaresEnabled = 0;
    RenderSunFlares(m_pSkyBox);
    EXPECT_EQ(FlareDraws(), 1);
}

} // namespace
