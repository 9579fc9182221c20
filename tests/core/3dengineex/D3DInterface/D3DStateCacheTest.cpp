/*
 * Checks the cache between the engine and the graphics device, which drops sets that would change
 * nothing and forwards the rest. Each test sets states through the interface and then counts the
 * calls recorded by the null device. Wrongly dropping a call leaves the device in an old state, so
 * the tests look mostly at the cases where a repeated or similar value still has to be sent.
 * Shader constants differ from the other states: they are gathered in groups and uploaded at the
 * next draw. Draws and presents also depend on the scene being open or closed.
 */
#include "NullInterfaceFixture.h"

#include <cmath>

namespace {

using CStateCacheTest = CNullInterfaceTest;

TEST_F(CStateCacheTest, RepeatedSetsReachTheDeviceOnce)
{
    struct SCase {
        const char* szName;
        EGfxCall eCall;
        void (*pfnSet)(c_D3DINTERFACE&);
    };
    // Static, so that the function in the table can use it without capturing anything.
    static CGfxBuffer* s_pNoBuffer = nullptr;
    const SCase arrCases[] = {
        {"render state", EGfxCall::RenderState, [](c_D3DINTERFACE& i) { i.SetRenderState(GFXRS_ZENABLE, 1); }},
        {"sampler state", EGfxCall::SamplerState, [](c_D3DINTERFACE& i) { i.SetSamplerState(3, GFXSAMP_MINFILTER, 2); }},
        {"texture", EGfxCall::Texture, [](c_D3DINTERFACE& i) { i.SetTexture(2, nullptr); }},
        {"fvf", EGfxCall::Fvf, [](c_D3DINTERFACE& i) { i.SetFVF(GFXFVF_XYZRHW | GFXFVF_TEX1); }},
        {"pixel shader", EGfxCall::PixelShader, [](c_D3DINTERFACE& i) { i.SetPixelShader(nullptr); }},
        {"stream", EGfxCall::StreamSource, [](c_D3DINTERFACE& i) { i.SetStreamSource(1, s_pNoBuffer, 16, 32); }},
    };
    for (const SCase& c : arrCases) {
        // Removes the calls of the previous case, so each count starts at zero.
        m_pDevice->ClearCalls();
        c.pfnSet(*m_pInterface);
        c.pfnSet(*m_pInterface);
        EXPECT_EQ(m_pDevice->CountCalls(c.eCall), 1) << c.szName;
        // After invalidation the cache may assume nothing about the device, so a value it sent
        // before has to be sent again.
        m_pInterface->InvalidateStateCache(0);
        c.pfnSet(*m_pInterface);
        EXPECT_EQ(m_pDevice->CountCalls(c.eCall), 2) << c.szName << " after invalidation";
    }
}

// If the cache marked unknown entries with all bits set, it would take 0xFFFFFFFF for already
// known and never send it. The third set shows that the value is then cached like any other.
TEST_F(CStateCacheTest, AllBitsSetIsARealValueAfterInvalidation)
{
    m_pInterface->InvalidateStateCache(0);
    m_pInterface->SetRenderState(GFXRS_STENCILMASK, 0xFFFFFFFF);
    m_pInterface->SetSamplerState(0, GFXSAMP_BORDERCOLOR, 0xFFFFFFFF);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::RenderState), 1);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::SamplerState), 1);
    m_pInterface->SetRenderState(GFXRS_STENCILMASK, 0xFFFFFFFF);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::RenderState), 1);
}

TEST_F(CStateCacheTest, FvfAndDeclarationReplaceEachOther)
{
    CGfxVertexDeclaration* pDeclaration = nullptr;
    const SGfxVertexElement element{0, 0, 2, 0, 0, 0};
    ASSERT_EQ(m_pDevice->CreateVertexDeclaration(&element, 1, &pDeclaration), GFX_OK);
    // Both describe the vertex layout and the later one wins. The second SetFVF repeats the first
    // value but must still be sent, because the declaration came in between.
    m_pInterface->SetFVF(GFXFVF_XYZ);
    m_pInterface->SetVertexDeclaration(pDeclaration);
    m_pInterface->SetFVF(GFXFVF_XYZ);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Fvf), 2);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Declaration), 1);
    m_pInterface->SetFVF(0);
    pDeclaration->Release();
}

// Buffer and offset stay the same here, so a comparison that left out the stride would drop the
// second call.
TEST_F(CStateCacheTest, StreamStrideAloneReachesTheDevice)
{
    m_pInterface->SetStreamSource(0, nullptr, 0, 16);
    m_pInterface->SetStreamSource(0, nullptr, 0, 24);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::StreamSource), 2);
}

TEST_F(CStateCacheTest, FailedTextureSetIsSentAgain)
{
    // A set that failed must not be remembered as done, or the retry with the same texture would
    // be dropped and the stage left wrong.
    m_pDevice->FailNext(EGfxCall::Texture, GFXERR_INVALIDCALL);
    EXPECT_EQ(m_pInterface->SetTexture(2, nullptr), GFXERR_INVALIDCALL);
    EXPECT_EQ(m_pInterface->SetTexture(2, nullptr), GFX_OK);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Texture), 2);
}

TEST_F(CStateCacheTest, OutOfRangeIndexesAreReportedAndRefused)
{
    // Each of these indexes lies outside its table. They are refused before the cache is touched,
    // with one report each, and nothing reaches the device.
    EXPECT_EQ(m_pInterface->SetRenderState(256, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(m_pInterface->SetSamplerState(8, GFXSAMP_MINFILTER, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(m_pInterface->SetSamplerState(0, 14, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(m_pInterface->SetTexture(8, nullptr), GFXERR_INVALIDCALL);
    EXPECT_EQ(m_pInterface->SetStreamSource(2, nullptr, 0, 0), GFXERR_INVALIDCALL);
    const float arrValue[4] = {};
    // Two registers from 255 on would include 256, so the end of the block counts, not just its
    // start.
    EXPECT_EQ(m_pInterface->SetVertexShaderConstants(arrValue, 255, 2), GFXERR_INVALIDCALL);
    EXPECT_EQ(m_errors.Count(), 6u);
    EXPECT_TRUE(m_pDevice->GetCalls().empty());
}

TEST_F(CStateCacheTest, ChangedConstantsUploadInGroupsOfEightBeforeADraw)
{
    m_pInterface->BeginScene();
    const float arrVertices[3][4] = {};
    m_pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16);  // uploads the invalidated groups
    m_pDevice->ClearCalls();
    float arrValues[8][4];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c)
            arrValues[r][c] = float(r * 4 + c + 1);
    // Registers 5 to 12 touch the groups 0 to 7 and 8 to 15. Both are uploaded whole, which gives
    // the starts 0 and 8 with eight registers each.
    m_pInterface->SetVertexShaderConstants(&arrValues[0][0], 5, 8);
    m_pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16);
    std::vector<uint32_t> arrFirst;
    for (const SGfxCall& call : m_pDevice->GetCalls())
        if (call.eCall == EGfxCall::VsConstants) {
            arrFirst.push_back(call.a);
            EXPECT_EQ(call.b, 8u);
        }
    EXPECT_EQ(arrFirst, (std::vector<uint32_t>{0, 8}));
    // Register 12 takes the last row, r = 7, and its last component is 7 * 4 + 3 + 1 = 32.
    EXPECT_EQ(m_pDevice->GetState().arrVsConstants[12][3], 32.0f);

    // Same values again: nothing to upload. A NaN always counts as a change.
    m_pDevice->ClearCalls();
    m_pInterface->SetVertexShaderConstants(&arrValues[0][0], 5, 8);
    EXPECT_FALSE(m_pInterface->GetStateCache().IsConstantGroupDirty(0));
    // NaN is unequal even to itself, so comparing values finds a change; register 5 lies in group
    // 0.
    arrValues[0][0] = std::nanf("");
    m_pInterface->SetVertexShaderConstants(&arrValues[0][0], 5, 1);
    EXPECT_TRUE(m_pInterface->GetStateCache().IsConstantGroupDirty(0));
    m_pInterface->EndScene();
}

TEST_F(CStateCacheTest, DrawsOutsideASceneOrSwitchedOffDrawNothing)
{
    const float arrVertices[3][4] = {};
    // Outside a scene the draw is dropped but still reported as a success, so callers need not
    // check for an open scene.
    EXPECT_EQ(m_pInterface->DrawPrimitive(GFXPT_TRIANGLELIST, 0, 1), GFX_OK);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitive), 0);
    m_pInterface->BeginScene();
    // The switch refuses draws from buffers with an error, while draws from a pointer still go
    // through.
    EngineSettings().m_bNoBufferDraws = 1;
    EXPECT_EQ(m_pInterface->DrawIndexedPrimitive(0, 3, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(m_pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16), GFX_OK);
    // The settings are shared by the whole program, so the switch is put back before the test goes
    // on.
    EngineSettings().m_bNoBufferDraws = 0;
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 0);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP), 1);
    m_pInterface->EndScene();
    // One EndScene too many must leave the depth at 0; a depth of -1 would make the next
    // BeginScene look like no open scene.
    m_pInterface->EndScene();
    EXPECT_EQ(m_pInterface->GetStateCache().m_nSceneDepth.load(), 0);
}

TEST_F(CStateCacheTest, PointerDrawForgetsTheStreams)
{
    CGfxBuffer* pBuffer = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(64, 0, 0, &pBuffer), GFX_OK);
    m_pInterface->SetStreamSource(0, pBuffer, 0, 16);
    m_pInterface->BeginScene();
    const float arrVertices[3][4] = {};
    // A draw from a pointer replaces stream 0 on the device. The cache has to forget the stream,
    // or the set that follows would be dropped as a repeat and later draws would lack their
    // buffer.
    m_pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 1, arrVertices, 16);
    m_pInterface->SetStreamSource(0, pBuffer, 0, 16);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::StreamSource), 2);
    m_pInterface->EndScene();
    // Unbinds the buffer before the test gives up its reference.
    m_pInterface->SetStreamSource(0, nullptr, 0, 0);
    pBuffer->Release();
}

TEST_F(CStateCacheTest, PresentWaitsForTheSceneToClose)
{
    m_pInterface->BeginScene();
    // Presenting inside an open scene does nothing and still returns success.
    EXPECT_EQ(m_pInterface->Present(), GFX_OK);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 0);
    m_pInterface->EndScene();
    m_pInterface->Present();
    // Exactly one call in all: the request made inside the scene is not sent in addition.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 1);
}

TEST_F(CStateCacheTest, GammaRampOnlyInFullScreen)
{
    // The ramp acts on the whole screen, so in a window it is not passed to the device.
    m_pInterface->SetGamma(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Gamma), 0);
}

} // namespace
