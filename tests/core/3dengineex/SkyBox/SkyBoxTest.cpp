#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/RendererFixture.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "common/TempDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

// A sky effect with every parameter and technique the sky fetches; the main technique has four passes,
// so the sun pass (1) and the state-only pass (3) are exercised. The textures the sky never sets are
// numbers here: an effect binds at most eight.
std::string SkyEffectText()
{
    static const char* const s_arrParameters[] = {
        "float IN_SkyboxTexture", "texture IN_SunTexture", "texture IN_MoonTexture", "texture IN_StarsTexture",
        "texture IN_StarsMap", "texture IN_CloudsTextureFrom", "texture IN_CloudsTextureTo",
        "float IN_HorizonMapFrom", "float IN_HorizonMapFromBump", "float IN_HorizonMapTo",
        "float IN_HorizonMapToBump", "matrix IN_ObjectMatrix", "matrix IN_CameraProjectionMatrix",
        "matrix IN_InvertedCameraMatrix", "float IN_MorphFactor", "vec4 IN_WorldAmbient", "vec4 IN_WorldDiffuse",
        "vec4 IN_WorldFogColor", "vec4 IN_WorldSunDirection", "float IN_TimeFactor", "vec4 IN_WindDirection",
        "float IN_CloudsDensity", "float IN_FogHazePower", "float IN_FogHazeFactor", "float IN_CloudsPhasePower",
        "float IN_FogMorphPower", "float IN_CloudsMorphFactor", "vec4 IN_CloudsAmbient", "vec4 IN_CloudsDiffuse",
        "vec4 IN_SkyCenterColor", "float IN_StarsFactor", "vec4 IN_BoxScale", "vec4 IN_ObserverPosition",
        "vec4 IN_ViewDirection", "vec4 IN_ViewportSize", "vec4 IN_LConstA", "vec4 IN_LConstB", "vec4 IN_LConstC",
        "matrix IN_ShadowMatrix", "vec4 IN_ShadowVector", "float IN_ShadowTexture", "vec4 IN_ShadowmapSize",
        "matrix IN_ShadowLightMatrix", "matrix IN_ShadowTrapezoidalMatrix", "vec4 IN_SkyboxColorFade",
        "vec4 IN_SkyBoxColor", "float IN_SkySunMoonMorph",
    };
    const std::string strPass = "pass\nvertex\nvoid main() { gl_Position = QmDeviceClip(IN_CameraProjectionMatrix * "
                                "(IN_ObjectMatrix * vec4(aPosition.xyz, 1.0))); }\nend\nfragment\nvoid main() { "
                                "oColor = vec4(1.0); }\nend\nendpass\n";
    std::string strText;
    for (const char* szParameter : s_arrParameters)
        strText += std::string("param ") + szParameter + "\n";
    for (const char* szTechnique : {"RenderMain", "RenderMain_Restore", "RenderDebug", "RenderRain", "RenderSnow",
                                    "RenderSnowRestore"}) {
        strText += std::string("technique ") + szTechnique + "\n";
        const int nPasses = std::string(szTechnique) == "RenderMain" ? 4 : 1;
        for (int i = 0; i < nPasses; ++i)
            strText += strPass;
        strText += "endtechnique\n";
    }
    return strText;
}

// The renderer on the null device, a level manager whose camera is the test camera, and a data folder
// with the sky effect and the sky's textures.
class SkyBoxTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        for (const char* szFolder : {"efx", "textures/system", "textures/stars", "textures/Sky"})
            std::filesystem::create_directories(m_dir.Path() / szFolder);
        std::ofstream(m_dir.File("efx/sky.efx"), std::ios::binary) << SkyEffectText();
        for (const char* szName : {"system/defaulttexture.dds", "stars/stars.dds", "stars/smap.dds", "Sky/sun.dds"})
            WriteTexture(szName, MakeDds(8, 0xFFFFFFFF));
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
        SetLevelCamera(m_pCamera.get());
        m_passes.m_pLevelCamera = m_pCamera.get();
        m_pSkyBox = CreateLevelSkyBox();
        ASSERT_NE(m_pSkyBox, nullptr);
    }
    void TearDown() override
    {
        SkyVars() = SSkyVariables();
        EngineVars().SkyBoxEnabled = 1;
        DestroyLevelManager();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    void WriteTexture(const std::string& strName, const std::vector<uint8_t>& arrData)
    {
        std::ofstream file(m_dir.File("textures/" + strName), std::ios::binary);
        file.write(reinterpret_cast<const char*>(arrData.data()), std::streamsize(arrData.size()));
    }
    // Cube faces made render targets since the call log was cleared, divided by six.
    int CubeMapRenders() const
    {
        std::set<const void*> faces;
        const CGfxCubeTexture* pCube = GetSkyResources().pCubeMap->m_pCubeTexture;
        for (uint32_t f = 0; f < 6; ++f)
            faces.insert(pCube->Face(f, 0));
        int nBound = 0;
        for (const SGfxCall& call : m_pDevice->GetCalls())
            nBound += call.eCall == EGfxCall::RenderTarget && faces.count(call.p) ? 1 : 0;
        return nBound / 6;
    }
    // One frame of the level manager: the clock moves on, the sky updates.
    int UpdateFrame()
    {
        m_pDevice->ClearCalls();
        m_pInterface->m_nTimeMs += 33;
        UpdateLevelManager();
        return CubeMapRenders();
    }
    const float* EffectValues(ESkyParameter e) const
    {
        return GetSkyResources().pEffect->m_pEffect->GetFloats(GetSkyResources().arrParameters[e] - 1);
    }

    CTempDir m_dir;
    c_SKYBOX* m_pSkyBox = nullptr;
};

} // namespace

TEST_F(SkyBoxTest, DomeStepsGiveTheirGridAndStepsBelowOneDegreeCountAsOne)
{
    struct SCase {
        float fAzimuth, fPolar;
        int nRings, nSegments;
    };
    const SCase arrCases[] = {
        {5.0f, 4.0f, 22, 72},   // the defaults: 6336 vertices
        {10.0f, 30.0f, 3, 36},  // 0, 30, 60
        {0.5f, 0.25f, 90, 360}, // would truncate to 0 and loop forever
        {0.0f, -3.0f, 90, 360},
    };
    for (const SCase& c : arrCases) {
        SkyVars().fAzimuthStep = c.fAzimuth;
        SkyVars().fPolarStep = c.fPolar;
        int nRings = 0, nSegments = 0;
        GetSkyDomeGrid(nRings, nSegments);
        EXPECT_EQ(nRings, c.nRings) << c.fAzimuth << " " << c.fPolar;
        EXPECT_EQ(nSegments, c.nSegments) << c.fAzimuth << " " << c.fPolar;
        BuildSkyDome();
        EXPECT_EQ(GetSkyResources().nDomeVertices, 4 * c.nRings * c.nSegments);
    }
}

TEST_F(SkyBoxTest, TheGroundSquareFollowsTheDomeVertices)
{
    SkyVars().fDomeRadius = 2.0f;
    BuildSkyDome();
    const SSkyResources& resources = GetSkyResources();
    ASSERT_EQ(resources.nDomeVertices, 6336);
    ASSERT_EQ(resources.pDome->GetSize(), (6336u + 6u) * 20u);
    const float* pGround = reinterpret_cast<const float*>(resources.pDome->GetData()) + 6336 * 5;
    const float arrFirst[5] = {-3.0f, 3.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(pGround[i], arrFirst[i]);
    // The first dome vertex is the zenith.
    const float* pDome = reinterpret_cast<const float*>(resources.pDome->GetData());
    EXPECT_FLOAT_EQ(pDome[2], 2.0f);
}

TEST_F(SkyBoxTest, TheCubeMapRendersOnlyWhenUsedAndPastAThreshold)
{
    // A new sky box is used and dirty: its first update renders.
    EXPECT_EQ(UpdateFrame(), 1);
    // Nothing moved: no render, even when used.
    m_pSkyBox->UseCubeMap();
    EXPECT_EQ(UpdateFrame(), 0);
    // A colour creeping by 0.04 a frame passes 0.1 every third frame.
    int nRenders = 0;
    c_VECTOR vAmbient{};
    for (int nFrame = 0; nFrame < 6; ++nFrame) {
        vAmbient.x += 0.04f;
        SetCloudsAmbient(vAmbient);
        m_pSkyBox->UseCubeMap();
        nRenders += UpdateFrame();
    }
    EXPECT_EQ(nRenders, 2);
    // A change while nobody binds the cube map waits until someone does.
    SetCloudsAmbient({0.9f, 0.9f, 0.9f, 0.0f});
    EXPECT_EQ(UpdateFrame(), 0);
    EXPECT_EQ(UpdateFrame(), 0);
    m_pSkyBox->UseCubeMap();
    EXPECT_EQ(UpdateFrame(), 1);
}

TEST_F(SkyBoxTest, SettingASkyTextureRendersTheCubeMapAtTheNextUpdate)
{
    UpdateFrame();
    m_pSkyBox->SetSunTexture("Sky/sun.dds");
    EXPECT_NE(m_pSkyBox->m_pSunTexture, nullptr);
    EXPECT_EQ(UpdateFrame(), 1);
    EXPECT_EQ(UpdateFrame(), 0);
    // A device reset asks for it again.
    MarkLevelSkyBoxDirty();
    EXPECT_EQ(UpdateFrame(), 1);
}

TEST_F(SkyBoxTest, TheFrameSkyDrawsTheDomeAndTheReflectionSendsItsBoxScale)
{
    m_pInterface->BeginScene();
    const c_MATRIX mView = m_pCamera->m_mView, mProjection = m_pCamera->m_mProjection;
    m_pDevice->ClearCalls();
    RenderSky(0, m_pSkyBox, mView, mProjection);
    // Passes 0 and 2 draw the dome strip and the ground square; pass 1 the sun quad, then the ground again.
    int nStrips = 0, nGround = 0;
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall != EGfxCall::DrawPrimitive)
            continue;
        nStrips += call.a == GFXPT_TRIANGLESTRIP && call.b == 0 && call.c == 6334 ? 1 : 0;
        nGround += call.a == GFXPT_TRIANGLELIST && call.b == 6336 && call.c == 2 ? 1 : 0;
    }
    EXPECT_EQ(nStrips, 2);
    EXPECT_EQ(nGround, 3);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP), 1);
    EXPECT_FLOAT_EQ(EffectValues(SKY_BOX_SCALE)[3], 4.0f);
    RenderSky(1, m_pSkyBox, mView, mProjection);
    EXPECT_FLOAT_EQ(EffectValues(SKY_BOX_SCALE)[3], 1.0f);
    m_pInterface->EndScene();
}

TEST_F(SkyBoxTest, ADungeonOrASwitchedOffSkyOnlyClears)
{
    m_pInterface->BeginScene();
    const c_MATRIX mView = m_pCamera->m_mView, mProjection = m_pCamera->m_mProjection;
    SetCloudsAmbient({1.0f, 0.5f, 0.0f, 0.0f});
    EngineVars().SkyBoxEnabled = 0;
    m_pDevice->ClearCalls();
    RenderSky(0, m_pSkyBox, mView, mProjection);
    ASSERT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 1);
    EXPECT_EQ(m_pDevice->GetCalls().back().b, 0xFFFF7F00u);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitive), 0);

    EngineVars().SkyBoxEnabled = 1;
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 1);
    m_pDevice->ClearCalls();
    RenderSky(0, m_pSkyBox, mView, mProjection);
    ASSERT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 1);
    EXPECT_EQ(m_pDevice->GetCalls().back().b, 0u);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitive), 0);
    m_pInterface->EndScene();
}

TEST_F(SkyBoxTest, TheSunPointLiesOnTheUnitSphereTowardsTheSun)
{
    struct SCase {
        c_VECTOR vDirection, vExpected;
    };
    const SCase arrCases[] = {
        {{0, 0, -1, 0}, {0, 0, -1, 0}},
        {{3, 0, 4, 7}, {0.6f, 0, 0.8f, 0}},
    };
    for (const SCase& c : arrCases) {
        GetLevelManager()->m_vSunDirection = c.vDirection;
        const c_VECTOR v = GetSunSkyPoint();
        EXPECT_NEAR(v.x, c.vExpected.x, 1e-5f);
        EXPECT_NEAR(v.y, c.vExpected.y, 1e-5f);
        EXPECT_NEAR(v.z, c.vExpected.z, 1e-5f);
        EXPECT_EQ(v.w, 0.0f);
    }
}

TEST_F(SkyBoxTest, TheCloudsDriftWithTheWindAndTheMorphFactorIsClamped)
{
    SetLevelWindDirection(0.0f);
    SetLevelWindStrength(10.0f);
    UpdateFrame();
    const float fBefore = m_pSkyBox->m_vDrift.x;
    UpdateFrame();
    EXPECT_NEAR(m_pSkyBox->m_vDrift.x - fBefore, 33.0f * 10.0f * 0.01f, 1e-4f);
    EXPECT_NEAR(m_pSkyBox->m_vDrift.y, 0.0f, 1e-6f);
    m_pSkyBox->SetMorphFactor(1.7f);
    EXPECT_EQ(m_pSkyBox->m_fMorphFactor, 1.0f);
    EXPECT_EQ(GetCloudsMorphFactor(), 0.0f);
}
