/*
 * Runs the sky on the null device and checks the dome mesh, the cube map, the frame and reflection
 * passes, the sun point and the cloud drift through logged calls, effect values and sky state. The
 * cube map tests go through UpdateFrame, which clears the log, moves the clock on by 33 ms and
 * returns the number of whole cube renders. A render needs both a use of the cube map and a large
 * enough change since the last one. Sky variables are global; the fixture's teardown resets them,
 * so a test may change them freely.
 */
#include "SkyBoxFixture.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "common/TempDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

TEST_F(SkyBoxTest, DomeStepsGiveTheirGridAndStepsBelowOneDegreeCountAsOne)
{
    struct SCase {
        float fAzimuth, fPolar;
        int nRings, nSegments;
    };
    // Rings are 90 degrees over the polar step and segments 360 over the azimuth step, both cut
    // down: 90 / 4 = 22.5 gives 22, and 360 / 5 gives 72.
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
        // Each grid cell has four vertices of its own, so the defaults give 4 * 22 * 72 = 6336.
        EXPECT_EQ(GetSkyResources().nDomeVertices, 4 * c.nRings * c.nSegments);
    }
}

TEST_F(SkyBoxTest, TheGroundSquareFollowsTheDomeVertices)
{
    SkyVars().fDomeRadius = 2.0f;
    BuildSkyDome();
    const SSkyResources& resources = GetSkyResources();
    ASSERT_EQ(resources.nDomeVertices, 6336);
    // The six extra vertices are the two triangles of the ground square; a vertex is five floats,
    // 20 bytes.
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
    // The change is measured from the last render, not the last frame: 0.04 and 0.08 stay under
    // the threshold, 0.12 renders and becomes the new base, and the sixth frame is 0.12 away
    // again.
    c_VECTOR vAmbient{};
    for (int nFrame = 0; nFrame < 6; ++nFrame) {
        vAmbient.x += 0.04f;
        SetCloudsAmbient(vAmbient);
        // The use has to be announced again, because a render uses it up: the updates after this
        // loop render nothing without it.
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
    // Takes the first render of a new sky box out of the way, so the next one can only come from
    // the texture.
    UpdateFrame();
    m_pSkyBox->SetSunTexture("Sky/sun.dds");
    EXPECT_NE(m_pSkyBox->m_pSunTexture, nullptr);
    // No UseCubeMap call comes before this update: unlike a colour change, a new texture is enough
    // on its own.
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
        // A strip of 6336 vertices makes 6334 triangles. The ground is told apart by its list type
        // and its start at vertex 6336, just behind the dome.
        nStrips += call.a == GFXPT_TRIANGLESTRIP && call.b == 0 && call.c == 6334 ? 1 : 0;
        nGround += call.a == GFXPT_TRIANGLELIST && call.b == 6336 && call.c == 2 ? 1 : 0;
    }
    EXPECT_EQ(nStrips, 2);
    EXPECT_EQ(nGround, 3);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP), 1);
    // The scale is read before the reflection is drawn, since the second RenderSky overwrites it:
    // w is 4 for the frame and 1 for the reflection.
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
    // The clear colour is the clouds' ambient with full alpha: 1.0 becomes FF, 0.5 * 255 = 127.5
    // is cut to 7F, and 0 stays 00. Reading back() also requires the clear to be the last call.
    EXPECT_EQ(m_pDevice->GetCalls().back().b, 0xFFFF7F00u);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitive), 0);

    EngineVars().SkyBoxEnabled = 1;
    // Only the last argument differs from a normal frame. The ambient colour is still set, yet
    // this clear uses 0.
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
    // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). The w of 7 must neither count towards the
    // length nor reach the result.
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
    // The drift is compared between two updates, so the time step is exactly the 33 ms of one
    // frame: 33 * 10 * 0.01 = 3.3 along x for wind direction 0.
    UpdateFrame();
    EXPECT_NEAR(m_pSkyBox->m_vDrift.x - fBefore, 33.0f * 10.0f * 0.01f, 1e-4f);
    EXPECT_NEAR(m_pSkyBox->m_vDrift.y, 0.0f, 1e-6f);
    m_pSkyBox->SetMorphFactor(1.7f);
    EXPECT_EQ(m_pSkyBox->m_fMorphFactor, 1.0f);
    EXPECT_EQ(GetCloudsMorphFactor(), 0.0f);
}
