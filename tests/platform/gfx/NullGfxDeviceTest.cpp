#include "platform/gfx/NullGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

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
    device.ResetPossible();
    EXPECT_EQ(device.TestCooperativeLevel(), GFXERR_DEVICENOTRESET);
    device.SetResetResult(GFXERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device.Reset(Params()), GFXERR_OUTOFVIDEOMEMORY);
    device.SetResetResult(GFX_OK);
    EXPECT_EQ(device.Reset(Params()), GFX_OK);
    EXPECT_EQ(device.Present(), GFX_OK);
    EXPECT_EQ(device.CountCalls(EGfxCall::Reset), 3);
}

TEST(NullGfxDevice, RecordsCallsAndInjectsFailures)
{
    CNullGfxDevice device(Params());
    device.SetRenderState(GFXRS_ZENABLE, 0);
    device.FailNext(EGfxCall::RenderState, GFXERR_INVALIDCALL);
    EXPECT_EQ(device.SetRenderState(GFXRS_ZENABLE, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(device.GetState().arrRenderStates[GFXRS_ZENABLE], 0u);  // the failed call changed nothing
    EXPECT_EQ(device.CountCalls(EGfxCall::RenderState), 2);
    const SGfxCall& call = device.GetCalls().back();
    EXPECT_EQ(call.a, GFXRS_ZENABLE);
    EXPECT_EQ(call.b, 1u);
    // Draws count only inside a scene.
    const float arrVertices[3][4] = {};
    device.SetFVF(GFXFVF_XYZRHW);
    EXPECT_EQ(device.DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16), GFXERR_INVALIDCALL);
    device.BeginScene();
    EXPECT_EQ(device.DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16), GFX_OK);
    device.EndScene();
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
    pShader->Release();
    EXPECT_EQ(device.CreatePixelShader("ps_2_0\nbogus\n", &pShader), GFXERR_INVALIDCALL);
    EXPECT_EQ(device.CreatePixelShader("vs_2_0\n", &pShader), GFXERR_INVALIDCALL);
}

} // namespace
