/*
 * Drives the null graphics device through its public calls and checks the result codes, the
 * recorded calls and the state left behind. The tests build their own device from the same small
 * parameters, so no call record or loss state carries over between them. Failures are set up
 * through the device's own hooks (LoseDevice, ResetPossible, SetResetResult, FailNext) and then
 * met through ordinary calls. Surfaces, shaders, buffers and textures come back through out
 * pointers and are given back with Release, while effects are owned by a unique_ptr.
 */
#include "platform/gfx/NullGfxDevice.h"

#include "platform/gfx/GfxEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// An 8 by 4 target is small, yet its width and height differ, so swapping them would show. The
// read-back test relies on these exact numbers for its copy and its last pixel.
SGfxPresentParams Params()
{
    SGfxPresentParams params;
    params.nWidth = 8;
    params.nHeight = 4;
    return params;
}

TEST(NullGfxDevice, LossLastsUntilAResetSucceeds)
{
    CNullGfxDevice device(Params());
    EXPECT_EQ(device.TestCooperativeLevel(), GFX_OK);
    device.LoseDevice();
    EXPECT_EQ(device.Present(), GFXERR_DEVICELOST);
    EXPECT_EQ(device.TestCooperativeLevel(), GFXERR_DEVICELOST);
    EXPECT_EQ(device.Reset(Params()), GFXERR_DEVICELOST);
    // Until this call a reset is itself answered with GFXERR_DEVICELOST. Afterwards the
    // cooperative level changes to GFXERR_DEVICENOTRESET, which tells the caller that a reset may
    // now be tried.
    device.ResetPossible();
    EXPECT_EQ(device.TestCooperativeLevel(), GFXERR_DEVICENOTRESET);
    device.SetResetResult(GFXERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device.Reset(Params()), GFXERR_OUTOFVIDEOMEMORY);
    device.SetResetResult(GFX_OK);
    EXPECT_EQ(device.Reset(Params()), GFX_OK);
    EXPECT_EQ(device.Present(), GFX_OK);
    // Refused resets are recorded too: one while lost, one out of memory, one that succeeds.
    EXPECT_EQ(device.CountCalls(EGfxCall::Reset), 3);
}

TEST(NullGfxDevice, RecordsCallsAndInjectsFailures)
{
    CNullGfxDevice device(Params());
    device.SetRenderState(GFXRS_ZENABLE, 0);
    device.FailNext(EGfxCall::RenderState, GFXERR_INVALIDCALL);
    EXPECT_EQ(device.SetRenderState(GFXRS_ZENABLE, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(device.GetState().arrRenderStates[GFXRS_ZENABLE], 0u);  // the failed call changed nothing
    // Both the plain call and the injected failure are in the record, and the last entry holds the
    // state in a and the value in b.
    EXPECT_EQ(device.CountCalls(EGfxCall::RenderState), 2);
    const SGfxCall& call = device.GetCalls().back();
    EXPECT_EQ(call.a, GFXRS_ZENABLE);
    EXPECT_EQ(call.b, 1u);
    // Draws count only inside a scene.
    const float arrVertices[3][4] = {};
    // The vertex format is four floats, which gives the 16-byte stride passed to the draws below.
    device.SetFVF(GFXFVF_XYZRHW);
    EXPECT_EQ(device.DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16), GFXERR_INVALIDCALL);
    device.BeginScene();
    EXPECT_EQ(device.DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16), GFX_OK);
    device.EndScene();
    // The draw refused before BeginScene adds nothing to this total.
    EXPECT_EQ(device.GetPrimitivesDrawn(), 1u);
}

TEST(NullGfxDevice, ClearFillsTheTargetAndReadsBack)
{
    CNullGfxDevice device(Params());
    device.Clear(GFXCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    CGfxSurface* pCopy = nullptr;
    ASSERT_EQ(device.CreateOffscreenPlainSurface(8, 4, GFXFMT_A8R8G8B8, GFXPOOL_SYSTEMMEM, &pCopy), GFX_OK);
    CGfxSurface* pBackBuffer = nullptr;
    device.GetBackBuffer(&pBackBuffer);
    ASSERT_EQ(device.GetRenderTargetData(pBackBuffer, pCopy), GFX_OK);
    uint32_t nPixel = 0;
    // Reads column 7 of row 3, the last pixel of the 8 by 4 surface, so a fill or copy that stops
    // short is caught. The row offset uses the pitch because a row may be longer than 8 * 4 bytes.
    std::memcpy(&nPixel, pCopy->GetBits() + 3 * pCopy->GetPitch() + 7 * 4, 4);
    EXPECT_EQ(nPixel, 0xFF336699u);
    pBackBuffer->Release();
    pCopy->Release();
}

TEST(NullGfxDevice, ShadersNeedTextTheLayerTranslates)
{
    CNullGfxDevice device(Params());
    CGfxShader* pShader = nullptr;
    EXPECT_EQ(device.CreatePixelShader("ps_2_0\nmov oC0, c0\n", &pShader), GFX_OK);
    EXPECT_EQ(device.SetVertexShader(pShader), GFXERR_INVALIDCALL);  // a pixel shader in the vertex slot
    // Released here because pShader is reused as the out pointer below, where both creations are
    // expected to fail.
    pShader->Release();
    EXPECT_EQ(device.CreatePixelShader("ps_2_0\nbogus\n", &pShader), GFXERR_INVALIDCALL);
    EXPECT_EQ(device.CreatePixelShader("vs_2_0\n", &pShader), GFXERR_INVALIDCALL);
}

// A resource the game still holds when its device goes (a screen-mode change) no longer names that
// device; the device made next takes it over, so its end is told to a device that exists.
TEST(NullGfxDevice, ResourcesThatOutliveTheirDeviceAreTakenOverByTheNext)
{
    auto pFirst = std::make_unique<CNullGfxDevice>(Params());
    CGfxBuffer* pBuffer = nullptr;
    CGfxTexture* pTexture = nullptr;
    ASSERT_EQ(pFirst->CreateVertexBuffer(64, 0, GFXFVF_XYZ, &pBuffer), GFX_OK);
    ASSERT_EQ(pFirst->CreateTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &pTexture), GFX_OK);
    // Sets values that differ from those expected after the device goes, so the checks below can't
    // pass on untouched fields.
    pBuffer->m_nBackendName = 5;
    pBuffer->m_bBackendStale = false;
    pFirst.reset();
    EXPECT_EQ(pBuffer->GetHost(), nullptr);
    EXPECT_EQ(pTexture->GetHost(), nullptr);
    EXPECT_EQ(pBuffer->m_nBackendName, 0u) << "the backend's object went with the device";
    EXPECT_TRUE(pBuffer->m_bBackendStale);
    // Constructing the device is enough to adopt the survivors. It stays alive until after the
    // releases at the end of the test.
    CNullGfxDevice next(Params());
    EXPECT_EQ(pBuffer->GetHost(), &next);
    EXPECT_EQ(pTexture->GetHost(), &next);
    CGfxSurface* pLevel = pTexture->GetSurfaceLevel(0);
    EXPECT_EQ(pLevel->GetHost(), &next) << "a texture's levels go with it";
    pLevel->Release();
    pBuffer->Release();
    pTexture->Release();
}

// An effect pass's state value is a 32-bit word; a number beyond it, or none, refuses the file.
TEST(NullGfxDevice, EffectStateValuesBeyondAWordAreRefused)
{
    CNullGfxDevice device(Params());
    const auto effect = [](const std::string& strValue) {
        return "technique T\npass\nstate CullMode " + strValue +
               "\nvertex\nvoid main() {}\nend\nfragment\nvoid main() {}\nend\nendpass\nendtechnique\n";
    };
    // 4294967296 is 2^32, one more than a 32-bit word can hold.
    for (const char* szValue : {"36666666666666666666666", "4294967296", "inf", "nan", "-1"}) {
        std::string strError;
        std::unique_ptr<CGfxEffect> pEffect(CGfxEffect::Create(device, effect(szValue), {}, strError));
        EXPECT_FALSE(pEffect) << szValue;
        EXPECT_NE(strError.find("bad state"), std::string::npos) << szValue << ": " << strError;
    }
    std::string strError;
    // 4294967040 is 0xFFFFFF00, the largest value below 2^32 that a 32-bit float holds exactly, so
    // it fits whether the number is read as a float or an integer.
    std::unique_ptr<CGfxEffect> pEffect(CGfxEffect::Create(device, effect("4294967040"), {}, strError));
    EXPECT_TRUE(pEffect) << strError;
}

} // namespace
