/*
 * Runs the renderer's shadow map pass for frames set up from the test camera, then checks the
 * matrices it leaves in the renderer and the calls the device recorded. A test changes the engine
 * settings, variables or camera first and calls RunPass afterwards, because the pass reads them
 * while it runs. Results come back through the renderer's getters and the device's call log, so
 * both describe the latest run. Settings outlive a single test, which is why changed values are
 * put back at the end.
 */
#include "RendererFixture.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Renderer/ShadowMapPass.h"
#include "enginecore/Misc/Matrix.h"

#include <cmath>

namespace {

// The renderer on the null device: each test prepares a frame from the test camera and runs the shadow
// map pass inside a scene.
class ShadowMapPassTest : public CRendererTest {
protected:
    void TearDown() override
    {
        // The variables are reset as a whole, but the settings only field by field. A test that
        // changes a setting not listed here has to restore it itself.
        EngineVars() = SEngineVariables();
        EngineSettings().m_bDynamicShadows = 1;
        EngineSettings().m_arrTiltAngles[0] = 35.0f;
        EngineSettings().m_arrTiltAngles[1] = 20.0f;
        CRendererTest::TearDown();
    }
    void RunPass(c_ENTITY_CAMERA* pCamera)
    {
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(pCamera);
        m_pInterface->BeginScene();
        // Emptied after BeginScene, so that calls made while preparing the frame or opening the
        // scene don't count towards the pass.
        m_pDevice->ClearCalls();
        m_pRenderer->GenerateShadowMap();
        m_pInterface->EndScene();
    }
    // Compares element by element. Only a difference above the tolerance fails, so a tolerance of
    // 0 asks for equal values.
    static bool SameMatrix(const c_MATRIX& a, const c_MATRIX& b, float fTolerance = 1e-5f)
    {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (std::fabs(a.m[r][c] - b.m[r][c]) > fTolerance)
                    return false;
            }
        }
        return true;
    }
    static c_MATRIX Identity()
    {
        c_MATRIX m{};
        for (int i = 0; i < 4; ++i)
            m.m[i][i] = 1.0f;
        return m;
    }
};

} // namespace

TEST_F(ShadowMapPassTest, TheWarpPutsTheFrustumBetweenItsNearAndFarEdges)
{
    struct SCase {
        c_VECTOR vPosition, vDirection;
        float fTilt1, fTilt2;
    };
    // The rows vary camera height, view direction and light tilt; the last two tilt less, down to
    // a light with no tilt at all.
    const SCase arrCases[] = {
        {{-10, -10, 10, 0}, {1, 1, -1, 0}, 35, 20},
        {{0, 0, 50, 0}, {1, 0, -0.3f, 0}, 35, 20},
        {{100, 40, 20, 0}, {0, -1, -0.6f, 0}, 10, 0},
        {{5, 5, 200, 0}, {0.2f, 0.3f, -1, 0}, 0, 0},
    };
    for (const SCase& c : arrCases) {
        EngineSettings().m_arrTiltAngles[0] = c.fTilt1;
        EngineSettings().m_arrTiltAngles[1] = c.fTilt2;
        m_pCamera->SetOrientation(c.vPosition, c.vDirection, {0, 0, 1, 0});
        RunPass(m_pCamera.get());
        c_MATRIX mFinal;
        // Matrix products don't commute, so the argument order is part of what is checked: the
        // warp goes in first, the light's view projection second.
        MatrixMultiply(mFinal, m_pRenderer->GetShadowTrapezoidMatrix(), m_pRenderer->GetShadowLightViewProj());
        EXPECT_TRUE(SameMatrix(mFinal, m_pRenderer->GetShadowMatrix()));

        c_VECTOR arrPoints[9];
        m_pCamera->GetShadowFrustumCorners(arrPoints);
        float fMinX = 1e8f, fMaxX = -1e8f;
        // Entry 0 of the nine is left out; the extremes are taken over entries 1 to 8.
        for (int i = 1; i < 9; ++i) {
            const c_VECTOR p = TransformCoord(arrPoints[i], m_pRenderer->GetShadowMatrix());
            fMinX = std::min(fMinX, p.x);
            fMaxX = std::max(fMaxX, p.x);
        }
        // The far side lands on -1 and the near side on +1 of the warped map.
        EXPECT_NEAR(fMinX, -1.0f, 1e-3f) << c.vPosition.x;
        EXPECT_NEAR(fMaxX, 1.0f, 1e-3f) << c.vPosition.x;
    }
}

TEST_F(ShadowMapPassTest, WithoutTheWarpTheShadowMatrixIsTheLightViewProjection)
{
    // With this at 0 the warp must be exactly the identity, hence the zero tolerance below, and
    // the product collapses to the light's own matrix.
    EngineVars().ShadowMatrixKeep = 0;
    RunPass(m_pCamera.get());
    EXPECT_TRUE(SameMatrix(m_pRenderer->GetShadowTrapezoidMatrix(), Identity(), 0.0f));
    EXPECT_TRUE(SameMatrix(m_pRenderer->GetShadowMatrix(), m_pRenderer->GetShadowLightViewProj()));
}

TEST_F(ShadowMapPassTest, UntiltedLightLooksStraightDownAndItsWindowIsClampedAroundTheCamera)
{
    EngineSettings().m_arrTiltAngles[0] = EngineSettings().m_arrTiltAngles[1] = 0.0f;
    EngineVars().ShadowRange = 100.0f;
    RunPass(m_pCamera.get());
    const c_VECTOR P = m_pCamera->m_vPosition;
    // Without tilt no rotation is left in the view. The offset sits in the fourth row, so a point
    // at the camera's position P maps to P - P, the origin.
    c_MATRIX mTranslation = Identity();
    mTranslation.m[3][0] = -P.x;
    mTranslation.m[3][1] = -P.y;
    mTranslation.m[3][2] = -P.z;
    EXPECT_TRUE(SameMatrix(m_pRenderer->GetShadowLightView(), mTranslation));
    // The frustum reaches farther than 100: the window is [-100, 100] around the camera.
    const c_VECTOR vCorner = TransformCoord({P.x + 100, P.y - 100, P.z, 0}, m_pRenderer->GetShadowLightViewProj());
    // The corner is 100 units from the camera along both axes, so it lands on the window's edge:
    // 100 / 100 = 1 in x and -100 / 100 = -1 in y.
    EXPECT_NEAR(vCorner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(vCorner.y, -1.0f, 1e-5f);
    // The expected z is 1100 + 2000 = 3100; x is the share of the map's width that one texel
    // covers.
    EXPECT_FLOAT_EQ(m_pRenderer->GetShadowMapParams().z, 1100.0f - -2000.0f);
    EXPECT_FLOAT_EQ(m_pRenderer->GetShadowMapParams().x, 1.0f / float(EngineSettings().m_nShadowMapSize));
}

TEST_F(ShadowMapPassTest, SwitchedOffNothingIsDrawnAndWithoutACameraTheMapIsOnlyCleared)
{
    // A first run with shadows on leaves a real matrix to compare with.
    RunPass(m_pCamera.get());
    const c_MATRIX mBefore = m_pRenderer->GetShadowMatrix();
    struct SCase {
        const char* szName;
        int bDynamicShadows, bMapMode, bInterior;
        int nTargets, nClears;
    };
    const SCase arrCases[] = {
        {"dynamic shadows off", 0, 0, 0, 0, 0},
        {"map render mode", 1, 1, 0, 0, 0},
        {"interior", 1, 0, 1, 1, 1},
    };
    for (const SCase& c : arrCases) {
        EngineSettings().m_bDynamicShadows = c.bDynamicShadows;
        EngineVars().MapRenderMode = c.bMapMode;
        m_pRenderer->m_bInterior = c.bInterior;
        // The camera moves away from where the reference run had it, so a pass that recomputed the
        // matrix would be caught by the comparison below.
        m_pCamera->SetOrientation({300, 0, 40, 0}, {0, 1, -1, 0}, {0, 0, 1, 0});
        RunPass(m_pCamera.get());
        EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::RenderTarget), c.nTargets) << c.szName;
        EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), c.nClears) << c.szName;
        if (c.nClears) {
            for (const SGfxCall& call : m_pDevice->GetCalls()) {
                if (call.eCall == EGfxCall::Clear) {
                    // The clear colour is white with zero alpha.
                    EXPECT_EQ(call.b, 0x00FFFFFFu) << c.szName;
                }
            }
        }
        EXPECT_TRUE(SameMatrix(m_pRenderer->GetShadowMatrix(), mBefore, 0.0f)) << c.szName;
        // The pass flag has to be down again after every run, including those that stop early.
        EXPECT_EQ(m_pRenderer->IsShadowMapPass(), 0);
    }
    m_pRenderer->m_bInterior = 0;
}

TEST_F(ShadowMapPassTest, AHardwareDepthMapClearsOnlyItsDepth)
{
    struct SCase {
        int bHardwareDepth;
        uint32_t nClearFlags;
    };
    // Kept for the end of the test, since TearDown leaves this setting alone.
    const int bBefore = EngineSettings().m_bHardwareDepthTexture;
    for (const SCase& c : {SCase{1, GFXCLEAR_ZBUFFER}, SCase{0, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER}}) {
        EngineSettings().m_bHardwareDepthTexture = c.bHardwareDepth;
        m_pCamera->SetOrientation({300, 0, 40, 0}, {0, 1, -1, 0}, {0, 0, 1, 0});
        RunPass(m_pCamera.get());
        // Exactly one clear is required first; with none, the loop below would check nothing and
        // still pass.
        ASSERT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 1) << c.bHardwareDepth;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::Clear) {
                EXPECT_EQ(call.a, c.nClearFlags) << c.bHardwareDepth;
            }
        }
    }
    EngineSettings().m_bHardwareDepthTexture = bBefore;
}
