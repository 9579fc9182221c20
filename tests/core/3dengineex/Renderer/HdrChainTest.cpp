/*
 * Runs the post-processing chain on a recording device and checks which techniques it draws, into
 * which targets and with which parameters. Each run clears the device's record first, so the
 * recorded techniques and targets belong to the latest run alone. What the chain does is steered
 * by global engine variables and settings, the camera and the distortion answer, which the tests
 * set before a run. The bloom table and the exposure formula are tested on their own, without a
 * device.
 */
#include "VpostFixture.h"

#include "3dengineex/Renderer/HdrChain.h"

namespace {

// Passes whose distortion-particle answer the test sets.
class CDistortionPasses : public CRecordingPasses {
public:
    bool m_bDistortion = false;
    bool DistortionParticlesPresent() override { return m_bDistortion; }
};

// The chain's targets on top of the loaded post effect.
class HdrChainTest : public CVpostTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the camera and the interface used below are made by
        // it.
        CVpostTest::SetUp();
        m_distortion.m_pLevelCamera = m_pCamera.get();
        SetFramePasses(&m_distortion);
        m_pScene = m_pInterface->CreateRenderTarget(64, 32, GFXFMT_A16B16G16R16F, 1, 0);
        m_pHalf1 = m_pInterface->CreateRenderTarget(32, 16, GFXFMT_A8R8G8B8, 1, 0);
        m_pHalf2 = m_pInterface->CreateRenderTarget(32, 16, GFXFMT_A8R8G8B8, 1, 0);
        m_pLuminance = m_pInterface->CreateRenderTarget(16, 16, GFXFMT_R32F, 1, 0);
        // A measured frame writes its cutoff into these global values, so they are saved here and
        // put back in TearDown; otherwise one test's measurement would reach the next.
        std::copy(EngineSettings().m_arrHdrToneValues, EngineSettings().m_arrHdrToneValues + 5, m_arrSetA);
    }
    void TearDown() override
    {
        std::copy(m_arrSetA, m_arrSetA + 5, EngineSettings().m_arrHdrToneValues);
        EngineSettings().m_bDepthOfField = 0;
        CVpostTest::TearDown();
    }
    // Returns the techniques in drawing order and leaves the calls on the device, so
    // RecordedTargets can be asked about the same run afterwards. The out-of-focus target is
    // passed as null unless the test has made one, and a null there means depth of field is
    // blurred at full size within the composite.
    std::vector<int> RunChain()
    {
        m_pDevice->ClearCalls();
        SGfxViewport viewport{0, 0, 64, 32, 0.0f, 1.0f};
        RenderHDRChain(m_pCamera.get(), {m_pScene, m_pHalf1, m_pHalf2, m_pLuminance, m_pOutOfFocus}, viewport);
        return RecordedTechniques(*m_pDevice);
    }
    // The render targets the last chain bound, in order.
    std::vector<const void*> RecordedTargets() const
    {
        std::vector<const void*> arrTargets;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::RenderTarget)
                arrTargets.push_back(call.p);
        }
        return arrTargets;
    }
    const CGfxResource* TextureParameter(EVpostParameter eParameter) const
    {
        // The stored parameter number is one higher than the index the effect's texture lookup
        // takes.
        const SVpostResources& vpost = GetVpostResources();
        return vpost.pEffect->m_pEffect->GetTexture(vpost.arrParameters[eParameter] - 1);
    }

    CDistortionPasses m_distortion;
    c_D3DTEXTURE *m_pScene = nullptr, *m_pHalf1 = nullptr, *m_pHalf2 = nullptr, *m_pLuminance = nullptr;
    c_D3DTEXTURE* m_pOutOfFocus = nullptr;  // the half-size depth of field's target, when a test makes it
    float m_arrSetA[5] = {};
};

} // namespace

// Row 0 is the centre tap, rows 1 to 7 step to one side, rows 8 to 14 mirror them, and row 15
// stays zero. The first three columns carry the weight and the fourth the offset, so tap 3 of a
// 512 texel wide target sits at 3 / 512.
TEST(HdrChain, BloomTableIsADoubledGaussianWithOffsetsInTexels)
{
    float arrTable[BLOOM_TAPS][4];
    BuildBloomTable(arrTable, 512);
    const float arrWeights[8] = {0.26596f, 0.25159f, 0.21297f, 0.16131f, 0.10934f, 0.06632f, 0.03599f, 0.01748f};
    EXPECT_NEAR(arrTable[0][0], arrWeights[0], 1e-5f);
    EXPECT_EQ(arrTable[0][3], 0.0f);
    float fSum = arrTable[0][0];
    for (int i = 1; i <= 7; ++i) {
        EXPECT_NEAR(arrTable[i][1], arrWeights[i], 1e-5f) << i;
        EXPECT_NEAR(arrTable[i + 7][2], arrWeights[i], 1e-5f) << i;
        EXPECT_FLOAT_EQ(arrTable[i][3], float(i) / 512.0f);
        EXPECT_FLOAT_EQ(arrTable[i + 7][3], -float(i) / 512.0f);
        fSum += arrTable[i][0] + arrTable[i + 7][0];
    }
    // The weights are those of a Gaussian with a deviation of 3 texels, times two. The sum is
    // 0.26596 + 2 * 0.855 = 1.976, a little under 2 because the tails past 7 texels are left out.
    EXPECT_NEAR(fSum, 1.976f, 1e-3f);
    for (float f : arrTable[15])
        EXPECT_EQ(f, 0.0f);
}

TEST(HdrChain, MeasuredLuminanceSetsExposureGlowAndCutoff)
{
    struct SCase {
        float fTexelSum;  // including the 1 the sum starts from
        float fExposure, fGlow, fCutoff;
    } const arrCases[] = {
        {1.0f, 3.99023f, 0.49805f, 0.95039f},
        {256.0f, 1.5f, 0.0f, 1.05f},
        {1000.0f, 1.5f, 0.0f, 0.95f + 0.1f * 1000.0f / 256.0f},
    };
    for (const SCase& test : arrCases) {
        const SHdrAdaptation adaptation = AdaptExposure(test.fTexelSum);
        EXPECT_NEAR(adaptation.fExposure, test.fExposure, 1e-4f) << test.fTexelSum;
        EXPECT_NEAR(adaptation.fGlow, test.fGlow, 1e-4f) << test.fTexelSum;
        EXPECT_NEAR(adaptation.fCutoff, test.fCutoff, 1e-4f) << test.fTexelSum;
    }
}

// A fade alone is enough to start the full chain, even with post-processing off. Distortion
// particles without post-processing need just a single pass, and a fade then changes that pass to
// its fading variant and does not bring in the chain. No half-size blur target exists here, so
// depth of field shows up only in the choice of composite.
TEST_F(HdrChainTest, StagesRunInOrderWithTheCompositeTheFrameAsks)
{
    struct SCase {
        const char* szName;
        int bPost, bSwitch, bDepthOfField;
        float fFade;
        bool bDistortion;
        std::vector<int> arrExpected;
    } const arrCases[] = {
        {"plain", 1, 0, 0, 0.0f, false, {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE}},
        {"measured", 1, 1, 0, 0.0f, false, {VPOST_HDR_LDR, VPOST_LUMINANCE, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE}},
        {"fading", 0, 0, 0, 0.5f, false, {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE_DRM}},
        {"depth of field", 1, 0, 1, 0.0f, false, {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE_DOF}},
        {"fading depth of field", 1, 0, 1, 0.5f, false,
         {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE_DOF_DRM}},
        {"distortion only", 0, 0, 0, 0.0f, true, {VPOST_PRTDIS}},
        {"fading distortion only", 0, 0, 0, 0.5f, true, {VPOST_PRTDIS_DRM}},
        // Distortion particles with post-processing on: the full chain, with depth of field.
        {"distortion in the chain", 1, 0, 0, 0.0f, true, {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE_DOF}},
    };
    for (const SCase& test : arrCases) {
        EngineVars().PostEffectEnabled = test.bPost;
        EngineVars().PostSwitch = test.bSwitch;
        EngineVars().InterfaceFade = test.fFade;
        EngineSettings().m_bDepthOfField = test.bDepthOfField;
        m_distortion.m_bDistortion = test.bDistortion;
        EXPECT_EQ(RunChain(), test.arrExpected) << test.szName;
    }
    // The engine variables are global, so they go back to their defaults for the next test.
    EngineVars() = SEngineVariables();
    EXPECT_EQ(m_errors.Count(), 0u);
}

// Each stage binds its own target and then returns to the starting one, which is why the composite
// needs no bind of its own. The second half-size target is used twice: VPOST_HDRY draws over what
// VPOST_HDR_LDR left there, after VPOST_HDRX has gone into the first.
TEST_F(HdrChainTest, StagesDrawIntoTheirTargetsAndTheCompositeIntoTheStartingOne)
{
    EngineVars().PostEffectEnabled = 1;
    CGfxSurface* pStart = nullptr;
    m_pInterface->GetRenderTarget(&pStart);
    RunChain();
    const std::vector<const void*> arrTargets = RecordedTargets();
    const std::vector<const void*> arrExpected = {m_pHalf2->m_pSurface, pStart, m_pHalf1->m_pSurface, pStart,
                                                  m_pHalf2->m_pSurface, pStart};
    EXPECT_EQ(arrTargets, arrExpected);
    CGfxSurface* pEnd = nullptr;
    m_pInterface->GetRenderTarget(&pEnd);
    EXPECT_EQ(pEnd, pStart);
    // GetRenderTarget hands out a counted reference, so both are released although they are the
    // same surface.
    pStart->Release();
    pEnd->Release();
    EngineVars() = SEngineVariables();
}

// With a half-size target present, depth of field becomes a stage of its own before the composite.
// The composite variant depends on whether that stage could bind its target, as the last part of
// the test shows.
TEST_F(HdrChainTest, HalfSizeDepthOfFieldBlursOnceIntoItsTargetWhichTheCompositeReads)
{
    m_pOutOfFocus = m_pInterface->CreateRenderTarget(32, 16, GFXFMT_A16B16G16R16F, 1, 0);
    EngineVars().PostEffectEnabled = 1;
    CGfxSurface* pStart = nullptr;
    m_pInterface->GetRenderTarget(&pStart);
    struct SCase {
        const char* szName;
        int bDepthOfField;
        float fFade;
        std::vector<int> arrExpected;
    } const arrCases[] = {
        {"depth of field", 1, 0.0f, {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_OUT_OF_FOCUS, VPOST_HDR_BASE_DOF_HALF}},
        {"fading depth of field", 1, 0.5f,
         {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_OUT_OF_FOCUS, VPOST_HDR_BASE_DOF_HALF_DRM}},
        // Without depth of field the target is left alone.
        {"plain", 0, 0.0f, {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE}},
    };
    for (const SCase& test : arrCases) {
        EngineSettings().m_bDepthOfField = test.bDepthOfField;
        EngineVars().InterfaceFade = test.fFade;
        EXPECT_EQ(RunChain(), test.arrExpected) << test.szName;
        if (!test.bDepthOfField)
            continue;
        // The blur stage goes into the half-size target and back; the composite into the starting one
        // reads the sharp scene as its first texture and the blurred one as its second.
        const std::vector<const void*> arrTargets = RecordedTargets();
        // Guards the index below, since size() - 2 would wrap around for a shorter list.
        ASSERT_GE(arrTargets.size(), 2u);
        EXPECT_EQ(arrTargets[arrTargets.size() - 2], m_pOutOfFocus->m_pSurface) << test.szName;
        EXPECT_EQ(arrTargets.back(), pStart) << test.szName;
        EXPECT_EQ(TextureParameter(VP_HDR_TEXTURE_A), m_pScene->m_pTexture) << test.szName;
        EXPECT_EQ(TextureParameter(VP_HDR_TEXTURE_AP), m_pOutOfFocus->m_pTexture) << test.szName;
    }
    // A half-size target that cannot be bound (its surface gone) leaves the composite's own full-size
    // blur, reported.
    m_pOutOfFocus->m_pSurface->Release();
    // The reference was just given up, so the pointer is cleared too and nobody can use or release
    // the surface again.
    m_pOutOfFocus->m_pSurface = nullptr;
    EngineSettings().m_bDepthOfField = 1;
    EngineVars().InterfaceFade = 0.0f;
    m_errors.Clear();
    EXPECT_EQ(RunChain(), (std::vector<int>{VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE_DOF}));
    // The composite now does the blurring itself, so its second texture is the sharp scene as
    // well.
    EXPECT_EQ(TextureParameter(VP_HDR_TEXTURE_AP), m_pScene->m_pTexture);
    EXPECT_EQ(m_errors.Count(), 1u);
    pStart->Release();
    EngineVars() = SEngineVariables();
}

// The software rasteriser's set does not blur every frame, whatever "Engine.DepthOfField" says; a camera
// given a focus distance still gets its depth of field, at half size.
TEST_F(HdrChainTest, TheSoftwareRasterisersSetBlursOnlyWhereACameraFocuses)
{
    m_pOutOfFocus = m_pInterface->CreateRenderTarget(32, 16, GFXFMT_A16B16G16R16F, 1, 0);
    EngineVars().PostEffectEnabled = 1;
    EngineSettings().m_bDepthOfField = 1;
    EngineSettings().m_bSoftwareDepthOfField = 1;
    const std::vector<int> arrPlain = {VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_HDR_BASE};
    EXPECT_EQ(RunChain(), arrPlain);
    m_pCamera->m_fDepthOfFieldFocus = 300.0f;
    m_pCamera->m_fDepthOfFieldRange = 100.0f;
    EXPECT_EQ(RunChain(),
              (std::vector<int>{VPOST_HDR_LDR, VPOST_HDRX, VPOST_HDRY, VPOST_OUT_OF_FOCUS, VPOST_HDR_BASE_DOF_HALF}));
    // The focus's own scale, not the every-frame one.
    EXPECT_FLOAT_EQ(Parameter(VP_DISSORT_SCALE)[1], 300.0f);
    // With the camera's values back at zero, the software flag is the only difference from the
    // first run. The chain no longer being the plain one shows that the flag alone had held the
    // blur back.
    m_pCamera->m_fDepthOfFieldFocus = m_pCamera->m_fDepthOfFieldRange = 0.0f;
    EngineSettings().m_bSoftwareDepthOfField = 0;
    EXPECT_NE(RunChain(), arrPlain);
    EngineVars() = SEngineVariables();
}

// The sum starts from 1, so a target of zeros counts as 1 and gives the same numbers as the first
// case of the exposure test.
TEST_F(HdrChainTest, ADarkMeasurementRaisesTheExposureForTheCompositeAndTheCutoffForLaterFrames)
{
    EngineVars().PostEffectEnabled = 1;
    EngineVars().PostSwitch = 1;
    // This differs from the measured exposure, so the 3.99023 expected below cannot simply be the
    // setting passed through.
    EngineSettings().m_arrToneValues[0] = 1.3f;
    RunChain();
    // The null device draws nothing: the luminance target reads back as zeros.
    EXPECT_NEAR(Parameter(VP_EXPOSURE_LEVEL)[0], 3.99023f, 1e-4f);
    EXPECT_NEAR(Parameter(VP_GLOW_MULL)[0], 0.49805f, 1e-4f);
    // The luminance stage runs after VPOST_HDR_LDR has already drawn, so the new cutoff is kept in
    // the settings, where the next frame finds it.
    EXPECT_NEAR(EngineSettings().m_arrHdrToneValues[3], 0.95039f, 1e-4f);
    EngineVars() = SEngineVariables();
}

TEST_F(HdrChainTest, DepthOfFieldScaleComesFromTheSettingBeforeTheCamera)
{
    EngineVars().PostEffectEnabled = 1;
    m_pCamera->m_fDepthOfFieldRange = 3.0f;
    m_pCamera->m_fDepthOfFieldFocus = 4.0f;
    struct SCase {
        int bSetting;
        float fDivisor;
        float arrExpected[4];
    } const arrCases[] = {
        {1, 0.5f, {0.33f, 0.5f, 2.0f, 0.0f}},
        {0, 0.5f, {3.0f, 4.0f, 0.25f, 0.0f}},
    };
    for (const SCase& test : arrCases) {
        EngineSettings().m_bDepthOfField = test.bSetting;
        EngineVars().DepthOfFieldDivisor = test.fDivisor;
        RunChain();
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(Parameter(VP_DISSORT_SCALE)[i], test.arrExpected[i]) << test.bSetting << " " << i;
    }
    EngineVars() = SEngineVariables();
}

TEST_F(HdrChainTest, AStageWhoseTargetCannotBeBoundEndsTheChainWithAReport)
{
    EngineVars().PostEffectEnabled = 1;
    // The failure hits the first bind of the run, that of VPOST_HDR_LDR. No technique is drawn
    // after it, not even the composite, unlike the half-size blur, whose failed bind only changes
    // the composite.
    m_pDevice->FailNext(EGfxCall::RenderTarget, GFXERR_INVALIDCALL);
    EXPECT_TRUE(RunChain().empty());
    EXPECT_EQ(m_errors.Count(), 1u);
    EngineVars() = SEngineVariables();
}
