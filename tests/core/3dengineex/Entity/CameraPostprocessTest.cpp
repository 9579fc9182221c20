/*
 * Renders a camera's overlays and screen effects on the null device and compares the recorded
 * calls with what the camera's settings ask for. Overlays are judged by the triangle counts of
 * their draws from memory, screen effects by the techniques run and the parameters sent. Every
 * render is preceded by clearing the calls, so what is read back belongs to that render alone. The
 * last test works on the camera itself and checks which settings a clear resets.
 */
#include "../Renderer/VpostFixture.h"

#include "3dengineex/Entity/CameraPostprocess.h"

#include <functional>

namespace {

using CameraPostprocessTest = CVpostTest;

// The triangles of each draw from memory since the calls were cleared.
std::vector<uint32_t> DrawnFromMemory(const CNullGfxDevice& device)
{
    std::vector<uint32_t> arrTriangles;
    for (const SGfxCall& call : device.GetCalls()) {
        if (call.eCall == EGfxCall::DrawPrimitiveUP)
            arrTriangles.push_back(call.b);
    }
    return arrTriangles;
}

} // namespace

TEST_F(CameraPostprocessTest, OverlaysDrawWhenTheirAmountIsAboveTheThreshold)
{
    struct SCase {
        const char* szName;
        std::function<void(c_ENTITY_CAMERA&)> setUp;
        std::vector<uint32_t> arrTriangles;
    };
    // Grain of 0.00005 is above zero and still draws nothing, so the threshold lies between it and
    // 0.5. The lists are compared in order: {2, 4} means exactly two draws, the one with two
    // triangles first.
    const SCase arrCases[] = {
        {"fresh camera", [](c_ENTITY_CAMERA&) {}, {}},
        {"faint grain", [](c_ENTITY_CAMERA& c) { c.m_fGrainAmount = 0.00005f; }, {}},
        {"grain", [](c_ENTITY_CAMERA& c) { c.m_fGrainAmount = 0.5f; }, {2}},
        // One layer's alpha is enough to draw both (the other at alpha 0.01).
        {"layers", [](c_ENTITY_CAMERA& c) { c.m_arrLayerAlpha[0] = 0.5f; }, {2, 2}},
        {"noise tint", [](c_ENTITY_CAMERA& c) { c.m_vNoiseTint = {1, 0, 0, 0.5f}; }, {2}},
        {"fade and letterbox", [](c_ENTITY_CAMERA& c) { c.m_fFadeAmount = 1.0f; c.m_bLetterbox = 1; }, {2, 4}},
    };
    for (const SCase& test : arrCases) {
        // A new camera for every case keeps the amounts set by one case out of the next.
        c_ENTITY_CAMERA camera;
        test.setUp(camera);
        m_pDevice->ClearCalls();
        RenderCameraOverlays(&camera);
        EXPECT_EQ(DrawnFromMemory(*m_pDevice), test.arrTriangles) << test.szName;
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(CameraPostprocessTest, ScreenEffectsRunTheirTechniqueWithAlphasKeptInsideZeroToOne)
{
    c_D3DTEXTURE* pVideo = m_pInterface->CreateRenderTarget(32, 32, GFXFMT_A8R8G8B8, 1, 0);
    const SGfxViewport viewport{0, 0, 64, 32, 0.0f, 1.0f};
    c_ENTITY_CAMERA camera;
    struct SCase {
        int nMode;
        float fAlpha;
        std::vector<int> arrTechniques;
        // A negative value skips the alpha check for the modes that are tested by technique alone.
        float fSentAlpha;
    } const arrCases[] = {
        {1, 0.0f, {VPOST_SIMPLE}, -1},  {2, 0.0f, {VPOST_BLUR}, -1},  {3, 0.0f, {VPOST_DISSORT}, 0.01f},
        {3, 2.0f, {VPOST_DISSORT}, 0.99f}, {3, 0.5f, {VPOST_DISSORT}, 0.5f},
    };
    for (const SCase& test : arrCases) {
        camera.m_nScreenEffectMode = test.nMode;
        camera.m_fDistortAlpha = test.fAlpha;
        // A technique run twice sets its mark again only past the state cache.
        m_pInterface->InvalidateStateCache(0);
        m_pDevice->ClearCalls();
        RenderCameraScreenEffect(viewport, &camera, pVideo);
        EXPECT_EQ(RecordedTechniques(*m_pDevice), test.arrTechniques) << test.nMode;
        if (test.fSentAlpha >= 0) {
            // The alpha sent is held to 0.01..0.99: 0 arrives as 0.01, 2 as 0.99, and 0.5 passes
            // unchanged.
            EXPECT_FLOAT_EQ(Parameter(VP_DISSORT_COLOR)[3], test.fSentAlpha) << test.fAlpha;
        }
    }
    // The video is 32 x 32 and the viewport 64 x 32, so 1/32 rules out the reciprocal of the
    // viewport's width.
    EXPECT_FLOAT_EQ(Parameter(VP_RENDERTARGET_SIZE)[2], 1.0f / 32.0f);
    camera.m_nScreenEffectMode = 7;
    m_pDevice->ClearCalls();
    // Cleared so that the single error counted below comes from the unknown mode, which runs no
    // technique.
    m_errors.Clear();
    RenderCameraScreenEffect(viewport, &camera, pVideo);
    EXPECT_TRUE(RecordedTechniques(*m_pDevice).empty());
    EXPECT_EQ(m_errors.Count(), 1u);
    m_pInterface->ReleaseTexture(pVideo, 0);
}

TEST_F(CameraPostprocessTest, ClearingLeavesTheColoursAndReleasesNothing)
{
    c_ENTITY_CAMERA camera;
    // The settings start away from zero, otherwise the zeros expected after the clear would prove
    // nothing.
    camera.m_fGrainAmount = camera.m_fFadeAmount = 0.5f;
    camera.m_bLetterbox = camera.m_nScreenEffectMode = 2;
    camera.m_vFadeColour = {1, 0.5f, 0.25f, 1};
    camera.m_fDepthOfFieldFocus = 3.0f;
    camera.ClearPostprocess();
    EXPECT_EQ(camera.m_fGrainAmount, 0.0f);
    EXPECT_EQ(camera.m_fFadeAmount, 0.0f);
    EXPECT_EQ(camera.m_bLetterbox, 0);
    EXPECT_EQ(camera.m_nScreenEffectMode, 0);
    EXPECT_EQ(camera.m_fDepthOfFieldFocus, 0.0f);
    EXPECT_EQ(camera.m_vFadeColour.y, 0.5f);
}
