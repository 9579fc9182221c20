/*
 * Draws small scenes through an OpenGL device on a 32 x 16 window and checks the pixels, result
 * codes and upload counters that come back. The fixture makes a new window and device for each of
 * its tests, with culling and depth testing off, and skips the test where no context can be had.
 * Pixels are read by locking surfaces and compared as 0xRRGGBB, without alpha. Plain draws give
 * their vertices in pixels, while effects and GLSL programs take clip-space positions. Resources
 * are reference counted by hand, so the tests release what they create and the surfaces they ask
 * the device for, mostly after unbinding them.
 */
#include "platform/gfx/GlGfxDevice.h"

#include "platform/gfx/GfxEffect.h"
#include "platform/gfx/GfxReport.h"
#include "platform/window/AppWindow.h"
#include "platform/window/VideoSystem.h"

#include "common/GlTestSupport.h"
#include "common/PlatformReportCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Size of the window and the back buffer. Many tests treat x = 16 as the seam between a left and a
// right half and sample on both sides of it, so another size would invalidate their coordinates.
constexpr uint32_t WIDTH = 32;
constexpr uint32_t HEIGHT = 16;

// Must match GFXFVF_XYZRHW | GFXFVF_DIFFUSE byte for byte: 16 bytes of position, then the colour
// as 0xAARRGGBB, 20 in all. x and y are in pixels, and rhw stays 1 for flat drawing.
struct SColoredVertex {
    float x, y, z, rhw;
    uint32_t nColor;
};

// Must match GFXFVF_XYZRHW | GFXFVF_TEX1: 16 bytes of position and 8 of texture coordinates, 24 in
// all.
struct STexturedVertex {
    float x, y, z, rhw, u, v;
};

// GoogleTest builds a new fixture object for each test, so no device state, binding or upload
// count carries over from one test to the next.
class CGlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and keeps the test body from running, so the later
        // steps can rely on the earlier ones having worked.
        if (const char* szReason = GlTestSkipReason())
            GTEST_SKIP() << szReason;
        // Without a display, SDL is pointed at its offscreen driver. An empty DISPLAY counts as
        // none. The variable has to be set before StartVideo, because SDL reads it when its video
        // part starts; the 1 replaces a value that is already there.
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The window is tried only once video has started, as || stops at the first failure.
        if (!StartVideo() || !m_window.Create(int(WIDTH), int(HEIGHT), false))
            GTEST_SKIP() << "no video driver or window";
        SGfxPresentParams params;
        params.nWidth = WIDTH;
        params.nHeight = HEIGHT;
        std::string strReason;
        // A null device means that creation failed; strReason then goes into the skip message.
        m_pDevice.reset(CreateGlGfxDevice(m_window.GetSdlWindow(), params, strReason));
        if (!m_pDevice)
            GTEST_SKIP() << "no OpenGL 3.3 context: " << strReason;
        // With culling off, the winding of a quad doesn't matter, and with depth testing off
        // neither does its z. Tests that are about one of these switch it on themselves.
        m_pDevice->SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
        m_pDevice->SetRenderState(GFXRS_ZENABLE, 0);
    }
    // Runs after a skipped SetUp too, so the device may still be null here. The order is the
    // reverse of the set-up: the device draws through the window's context, so it goes before the
    // window, and video stops last.
    void TearDown() override
    {
        m_pDevice.reset();
        m_window.Destroy();
        StopVideo();
    }
    // The colour (0xRRGGBB) of a pixel of a surface.
    static uint32_t Pixel(CGfxSurface& surface, uint32_t x, uint32_t y)
    {
        SGfxLockedRect locked;
        // Nothing is written through this lock, hence the read-only flag. The offset below counts
        // 4 bytes per pixel, so the helper suits 32-bit surfaces only; rows are stepped by the
        // pitch, which may be wider than the pixels.
        EXPECT_EQ(surface.LockRect(locked, nullptr, GFXLOCK_READONLY), GFX_OK);
        uint32_t nPixel = 0;
        std::memcpy(&nPixel, static_cast<const uint8_t*>(locked.pBits) + y * uint32_t(locked.nPitch) + x * 4, 4);
        surface.UnlockRect();
        // Drops the top byte, so the tests compare colour alone and an alpha such as 0xC0 doesn't
        // matter.
        return nPixel & 0xFFFFFF;
    }
    // GetBackBuffer hands out a reference of its own, which has to be given back on each call. y
    // counts from the top row.
    uint32_t BackBufferPixel(uint32_t x, uint32_t y)
    {
        CGfxSurface* pBackBuffer = nullptr;
        m_pDevice->GetBackBuffer(&pBackBuffer);
        const uint32_t nPixel = Pixel(*pBackBuffer, x, y);
        pBackBuffer->Release();
        return nPixel;
    }
    // Draws a strip in the order top left, top right, bottom left, bottom right, so its first
    // triangle runs clockwise on the screen; the stencil and culling tests depend on that. A
    // rectangle from 0 to 16 covers pixels 0 to 15. The vertex format it sets stays set
    // afterwards.
    void DrawColoredRect(float x0, float y0, float x1, float y1, uint32_t nColor, float z = 0.5f)
    {
        const SColoredVertex arrQuad[4] = {{x0, y0, z, 1, nColor}, {x1, y0, z, 1, nColor},
                                           {x0, y1, z, 1, nColor}, {x1, y1, z, 1, nColor}};
        m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE);
        // The vertices live on the stack, so the device must be done reading them when the call
        // returns.
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(SColoredVertex)), GFX_OK);
    }

    // A square from the top-left corner, textured once over by stage 0.
    void DrawTexturedSquare(float fSize)
    {
        // u and v run from 0 to 1 across the square. The caller binds the texture to stage 0
        // first.
        const STexturedVertex arrQuad[4] = {{0, 0, 0.5f, 1, 0, 0}, {fSize, 0, 0.5f, 1, 1, 0}, {0, fSize, 0.5f, 1, 0, 1},
                                            {fSize, fSize, 0.5f, 1, 1, 1}};
        m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_TEX1);
        m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(STexturedVertex));
    }

    // Declared before the device, so that the device is destroyed first even if only the
    // destructors run.
    CAppWindow m_window;
    std::unique_ptr<CGfxDevice> m_pDevice;
};

TEST(GlGfxDevice, SoftwareRasterisersAreKnownByTheirRendererNames)
{
    // The Radeon name mentions LLVM just as llvmpipe's does, so LLVM in a name is not enough to
    // call a renderer software. An empty name counts as hardware.
    const struct {
        const char* szRenderer;
        bool bSoftware;
    } arrCases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& test : arrCases)
        EXPECT_EQ(IsSoftwareRendererName(test.szRenderer), test.bSoftware) << test.szRenderer;
}

// With GREATER and a reference of 0x80 (128), an alpha of 0x40 (64) fails and 0xC0 (192) passes.
// The failing quad must leave the cleared black, not merely a fainter red.
TEST_F(CGlDeviceTest, AlphaTestDiscardsAsTheStatesSay)
{
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    m_pDevice->SetRenderState(GFXRS_ALPHATESTENABLE, 1);
    m_pDevice->SetRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATER);
    m_pDevice->SetRenderState(GFXRS_ALPHAREF, 0x80);
    DrawColoredRect(0, 0, 16, 16, 0x40FF0000);   // alpha below the reference: discarded
    DrawColoredRect(16, 0, 32, 16, 0xC000FF00);  // above: drawn
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(8, 8), 0x000000u);
    EXPECT_EQ(BackBufferPixel(24, 8), 0x00FF00u);
}

// OpenGL counts rows from the bottom and this interface from the top. A flip missed, or made
// twice, on the way into or out of the texture would swap red and blue, so the two halves get
// different colours and both are sampled.
TEST_F(CGlDeviceTest, TextureTargetsAreSampledTheRightWayUp)
{
    CGfxTexture* pTarget = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_A8R8G8B8, GFXPOOL_DEFAULT, &pTarget),
              GFX_OK);
    // This reference keeps the back buffer at hand, so that it can be made the target again
    // further down.
    CGfxSurface* pBackBuffer = nullptr;
    m_pDevice->GetRenderTarget(0, &pBackBuffer);
    // Into the texture: red on top, blue below.
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, pTarget->Level(0)), GFX_OK);
    m_pDevice->BeginScene();
    // Clear works on the current target, so it has to come after SetRenderTarget to fill the
    // texture.
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    DrawColoredRect(0, 0, 16, 8, 0xFFFF0000);
    // Reading the texture itself first tells a mistake made while drawing into it from one made
    // while sampling it.
    EXPECT_EQ(Pixel(*pTarget->Level(0), 4, 2), 0xFF0000u);
    EXPECT_EQ(Pixel(*pTarget->Level(0), 4, 12), 0x0000FFu);
    // Then onto the back buffer, whole.
    m_pDevice->SetRenderTarget(0, pBackBuffer);
    m_pDevice->SetTexture(0, pTarget);
    const STexturedVertex arrQuad[4] = {{0, 0, 0.5f, 1, 0, 0}, {16, 0, 0.5f, 1, 1, 0}, {0, 16, 0.5f, 1, 0, 1},
                                        {16, 16, 0.5f, 1, 1, 1}};
    m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_TEX1);
    m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(STexturedVertex));
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(4, 2), 0xFF0000u);
    EXPECT_EQ(BackBufferPixel(4, 12), 0x0000FFu);
    // Stage 0 lets go of the texture before the test drops its reference.
    m_pDevice->SetTexture(0, nullptr);
    pBackBuffer->Release();
    pTarget->Release();
}

// The fixture's depth test is off, so this test turns it on and draws the near quad first. Without
// a working depth surface the later blue quad would simply cover the red one.
TEST_F(CGlDeviceTest, TextureTargetsKeepTheDepthTestOfTheirOwnDepthSurface)
{
    CGfxTexture* pTarget = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_A8R8G8B8, GFXPOOL_DEFAULT, &pTarget),
              GFX_OK);
    CGfxSurface* pDepth = nullptr;
    // As large as the texture target, 16 x 16, and not the size of the back buffer.
    ASSERT_EQ(m_pDevice->CreateDepthStencilSurface(16, 16, GFXFMT_D24X8, &pDepth), GFX_OK);
    CGfxSurface* pBackBuffer = nullptr;
    CGfxSurface* pBackDepth = nullptr;
    m_pDevice->GetRenderTarget(0, &pBackBuffer);
    m_pDevice->GetDepthStencilSurface(&pBackDepth);
    // Colour and depth surfaces are set separately, so both must be changed here and both changed
    // back at the end.
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, pTarget->Level(0)), GFX_OK);
    ASSERT_EQ(m_pDevice->SetDepthStencilSurface(pDepth), GFX_OK);
    m_pDevice->BeginScene();
    m_pDevice->SetRenderState(GFXRS_ZENABLE, 1);
    m_pDevice->SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    // Depth starts at 1.0, the far end, which lets the first quad at 0.25 pass LESSEQUAL.
    m_pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // The near red quad first; the far blue one drawn after it stays behind it.
    DrawColoredRect(0, 0, 16, 16, 0xFFFF0000, 0.25f);
    // 0.75 is not less than or equal to the stored 0.25, so this quad is rejected.
    DrawColoredRect(0, 0, 16, 16, 0xFF0000FF, 0.75f);
    m_pDevice->EndScene();
    EXPECT_EQ(Pixel(*pTarget->Level(0), 8, 8), 0xFF0000u);
    // Both back buffer surfaces are restored before the test's own are released, so the device
    // isn't left drawing into surfaces that are going away.
    m_pDevice->SetRenderTarget(0, pBackBuffer);
    m_pDevice->SetDepthStencilSurface(pBackDepth);
    pBackBuffer->Release();
    pBackDepth->Release();
    pDepth->Release();
    pTarget->Release();
}

// Looks at both ends of a compressed texture: the colour that arrives on the screen and the number
// of bytes that were sent to get it there.
TEST_F(CGlDeviceTest, CompressedTexturesAreSentAsTheirBlocksAndDrawDecoded)
{
    CGfxTexture* pTexture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, GFXFMT_DXT1, GFXPOOL_MANAGED, &pTexture), GFX_OK);
    SGfxLockedRect locked;
    ASSERT_EQ(pTexture->LockRect(0, locked, nullptr, 0), GFX_OK);
    // Both end colours are 0x07E0, low byte first, which is full green in 5:6:5. The index bytes
    // are 0, so all 16 texels take colour 0.
    const uint8_t arrBlock[8] = {0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0};  // all green
    std::memcpy(locked.pBits, arrBlock, sizeof(arrBlock));
    pTexture->UnlockRect(0);
    // Taken after the texture is filled and before it is first drawn. The upload has to fall
    // within the draw, or the difference at the end would come out as 0.
    const uint64_t nSentBefore = m_pDevice->GetUploadCounts().nTextureBytes;
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    m_pDevice->SetTexture(0, pTexture);
    const STexturedVertex arrQuad[4] = {{0, 0, 0.5f, 1, 0, 0}, {8, 0, 0.5f, 1, 1, 0}, {0, 8, 0.5f, 1, 0, 1},
                                        {8, 8, 0.5f, 1, 1, 1}};
    m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_TEX1);
    m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(STexturedVertex));
    m_pDevice->EndScene();
    // (4, 4) lies inside the 8 x 8 square and (12, 4) to the right of it, where the clear must
    // still show.
    EXPECT_EQ(BackBufferPixel(4, 4), 0x00FF00u);
    EXPECT_EQ(BackBufferPixel(12, 4), 0x000000u);
    // The driver here takes the block itself (8 bytes) instead of 16 decoded texels (64 bytes).
    EXPECT_EQ(m_pDevice->GetUploadCounts().nTextureBytes - nSentBefore, sizeof(arrBlock));
    m_pDevice->SetTexture(0, nullptr);
    pTexture->Release();
}

// A texture that is new to the device on a later unit is uploaded without taking unit 0's place.
TEST_F(CGlDeviceTest, UploadsForLaterUnitsLeaveUnitZeroBound)
{
    // Texture 0 is green and texture 1 red. The draw samples stage 0 only, so red on the screen
    // would mean that the second upload had displaced the first texture.
    CGfxTexture* arrTextures[2] = {};
    const uint32_t arrColours[2] = {0xFF00FF00, 0xFFFF0000};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &arrTextures[i]), GFX_OK);
        SGfxLockedRect locked;
        ASSERT_EQ(arrTextures[i]->LockRect(0, locked, nullptr, 0), GFX_OK);
        // Rows are placed by the pitch that the lock returned, not by an assumed 16 bytes.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * uint32_t(locked.nPitch) + x * 4, &arrColours[i], 4);
        arrTextures[i]->UnlockRect(0);
        m_pDevice->SetTexture(uint32_t(i), arrTextures[i]);
    }
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    // Both textures are still new to the device when this draw begins. OpenGL uploads into
    // whatever is bound to the active unit, so sending texture 1 with unit 0 active would leave it
    // bound there.
    DrawTexturedSquare(8);
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(4, 4), 0x00FF00u);
    // Both stages are emptied, each before its texture is released.
    for (int i = 0; i < 2; ++i) {
        m_pDevice->SetTexture(uint32_t(i), nullptr);
        arrTextures[i]->Release();
    }
}

// The shader only copies the interpolated vertex colour to the output. Red, green and blue differ
// in 0x20C040, so a swap of channels would show as well as a missing colour.
TEST_F(CGlDeviceTest, PixelShadersReceiveTheVertexColour)
{
    CGfxShader* pShader = nullptr;
    ASSERT_EQ(m_pDevice->CreatePixelShader("ps_2_0\ndcl v0\nmov oC0, v0\n", &pShader), GFX_OK);
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    m_pDevice->SetPixelShader(pShader);
    DrawColoredRect(0, 0, 32, 16, 0xFF20C040);
    // Null goes back to drawing without a pixel shader.
    m_pDevice->SetPixelShader(nullptr);
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(8, 8), 0x20C040u);
    pShader->Release();
}

// Checks together that shader text is translated, that a declaration feeds its inputs and that a
// constant reaches its register. An error in any one of them would move or recolour the quad.
TEST_F(CGlDeviceTest, TranslatedVertexShadersDrawDeclaredVerticesThroughTheirConstants)
{
    // Positions in pixels and a colour; the shader maps pixels to clip space through c10 = {2/w, -2/h}.
    struct SVertex {
        float x, y, z, w;
        uint32_t nColor;
    };
    // Offsets follow SVertex: four floats from byte 0 and the packed colour from byte 16. The
    // usages pair up with the shader's dcl_position and dcl_color.
    const SGfxVertexElement arrElements[] = {{0, 0, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_POSITION, 0},
                                             {0, 16, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0}};
    CGfxVertexDeclaration* pDeclaration = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexDeclaration(arrElements, 2, &pDeclaration), GFX_OK);
    CGfxShader* pVertex = nullptr;
    // The mad computes pixel * c10 + c11. For x = 16 that is 16 * 2/32 - 1 = 0, the middle of the
    // target, and for y = 16 it is 16 * -2/16 + 1 = -1, the bottom edge. z and w come from c11 as
    // 0.5 and 1, so the vertices' own z and w go unused.
    ASSERT_EQ(m_pDevice->CreateVertexShader("vs_2_0\ndef c11, -1.0, 1.0, 0.5, 1.0\ndcl_position v0\ndcl_color v1\n"
                                            "mad r0.xy, v0.xy, c10.xy, c11.xy\nmov r0.zw, c11.zw\nmov oPos, r0\n"
                                            "mov oD0, v1\n",
                                            &pVertex),
              GFX_OK);
    const float arrScale[4] = {2.0f / float(WIDTH), -2.0f / float(HEIGHT), 0, 0};
    // One register of four floats, starting at c10; only its x and y are read. c11 is defined
    // inside the shader itself.
    m_pDevice->SetVertexShaderConstantF(10, arrScale, 1);
    // The left half only, in blue.
    const SVertex arrQuad[4] = {{0, 0, 0, 1, 0xFF0000FF}, {16, 0, 0, 1, 0xFF0000FF}, {0, 16, 0, 1, 0xFF0000FF},
                                {16, 16, 0, 1, 0xFF0000FF}};
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    m_pDevice->SetVertexDeclaration(pDeclaration);
    // Vertex layout and shader are set as a pair: the declaration stands in for the SetFVF call of
    // the plain draws.
    m_pDevice->SetVertexShader(pVertex);
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(SVertex)), GFX_OK);
    m_pDevice->SetVertexShader(nullptr);
    m_pDevice->EndScene();
    // x = 4 is left of the middle, inside the quad. x = 24 is right of it and must stay black,
    // which also shows that c10 did scale the positions.
    EXPECT_EQ(BackBufferPixel(4, 8), 0x0000FFu);
    EXPECT_EQ(BackBufferPixel(24, 8), 0x000000u);
    pVertex->Release();
    pDeclaration->Release();
}

// Two quads (left half, right half) of one colour each, in a buffer; quad n's vertices start at 4 n.
CGfxBuffer* MakeTwoQuads(CGfxDevice& device, uint32_t nUsage, uint32_t nLeft, uint32_t nRight)
{
    // The caller owns the reference that is returned and has to release it.
    CGfxBuffer* pBuffer = nullptr;
    EXPECT_EQ(device.CreateVertexBuffer(8 * sizeof(SColoredVertex), nUsage, GFXFVF_XYZRHW | GFXFVF_DIFFUSE, &pBuffer),
              GFX_OK);
    void* pData = nullptr;
    // An offset and size of 0 lock the whole buffer, 8 * 20 = 160 bytes.
    EXPECT_EQ(pBuffer->Lock(0, 0, &pData, 0), GFX_OK);
    const SColoredVertex arrQuads[8] = {{0, 0, 0.5f, 1, nLeft},   {16, 0, 0.5f, 1, nLeft},  {0, 16, 0.5f, 1, nLeft},
                                        {16, 16, 0.5f, 1, nLeft}, {16, 0, 0.5f, 1, nRight}, {32, 0, 0.5f, 1, nRight},
                                        {16, 16, 0.5f, 1, nRight}, {32, 16, 0.5f, 1, nRight}};
    std::memcpy(pData, arrQuads, sizeof(arrQuads));
    pBuffer->Unlock();
    return pBuffer;
}

// Locks one quad's bytes only: quad 1 starts at 4 * 20 = 80 and is 80 bytes long. Just the colours
// are written, so the positions must still be there after the lock, even when the flags discard.
// The ASSERT leaves this function only, not the test that called it.
void RecolourQuad(CGfxBuffer& buffer, uint32_t nQuad, uint32_t nColor, uint32_t nFlags)
{
    void* pData = nullptr;
    ASSERT_EQ(buffer.Lock(nQuad * 4 * sizeof(SColoredVertex), 4 * sizeof(SColoredVertex), &pData, nFlags), GFX_OK);
    for (uint32_t i = 0; i < 4; ++i)
        std::memcpy(static_cast<uint8_t*>(pData) + i * sizeof(SColoredVertex) + offsetof(SColoredVertex, nColor),
                    &nColor, 4);
    buffer.Unlock();
}

// A buffer lives on the device: drawn again unchanged it is not sent again, and a change sends only the
// bytes locked, into fresh storage when the lock discarded the rest.
TEST_F(CGlDeviceTest, BuffersAreSentOnceAndThenOnlyTheirChangedBytes)
{
    // Each case pairs a buffer's usage with the lock flags that suit it: a plain buffer changed in
    // place, and a dynamic one whose old contents are given up.
    struct SCase {
        uint32_t nUsage, nLockFlags;
    } const arrCases[] = {{0, 0}, {GFXUSAGE_DYNAMIC, GFXLOCK_DISCARD}};
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.nUsage);
        CGfxBuffer* pBuffer = MakeTwoQuads(*m_pDevice, c.nUsage, 0xFFFF0000, 0xFF00FF00);
        // The counters keep running over the device's life, so each case compares with its own
        // starting values.
        const CGfxDevice::SUploadCounts before = m_pDevice->GetUploadCounts();
        m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_pDevice->BeginScene();
        m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE);
        m_pDevice->SetStreamSource(0, pBuffer, 0, sizeof(SColoredVertex));
        EXPECT_EQ(m_pDevice->DrawPrimitive(GFXPT_TRIANGLESTRIP, 0, 2), GFX_OK);
        // Start vertex 4 picks the right quad out of the same buffer. No upload is due, because
        // the first draw already sent it all.
        EXPECT_EQ(m_pDevice->DrawPrimitive(GFXPT_TRIANGLESTRIP, 4, 2), GFX_OK);
        EXPECT_EQ(BackBufferPixel(8, 8), 0xFF0000u);
        EXPECT_EQ(BackBufferPixel(24, 8), 0x00FF00u);
        // One upload of 160 bytes serves both draws.
        EXPECT_EQ(m_pDevice->GetUploadCounts().nBufferUploads - before.nBufferUploads, 1u);
        EXPECT_EQ(m_pDevice->GetUploadCounts().nBufferBytes - before.nBufferBytes, 8 * sizeof(SColoredVertex));

        RecolourQuad(*pBuffer, 1, 0xFF0000FF, c.nLockFlags);
        // The stream isn't set again: the draw itself has to notice that the bound buffer has
        // changed. Only the right quad is drawn, as a discarding lock gives up the contents of the
        // left one.
        EXPECT_EQ(m_pDevice->DrawPrimitive(GFXPT_TRIANGLESTRIP, 4, 2), GFX_OK);
        EXPECT_EQ(BackBufferPixel(24, 8), 0x0000FFu);
        EXPECT_EQ(m_pDevice->GetUploadCounts().nBufferUploads - before.nBufferUploads, 2u);
        // 12 vertices are the 8 of the first upload and the 4 just recoloured: 160 + 80 = 240
        // bytes. Sending the whole buffer again would make it 320.
        EXPECT_EQ(m_pDevice->GetUploadCounts().nBufferBytes - before.nBufferBytes, 12 * sizeof(SColoredVertex));
        m_pDevice->EndScene();
        // The stream lets go of the buffer before the case releases it.
        m_pDevice->SetStreamSource(0, nullptr, 0, 0);
        pBuffer->Release();
    }
}

// An indexed draw reads its range of the resident index buffer; one from memory sends only the vertices
// from its lowest index on.
TEST_F(CGlDeviceTest, IndexedDrawsSendOnlyTheirRange)
{
    // The left quad is red and uses vertices 0 to 3, the right one is green and uses 4 to 7.
    CGfxBuffer* pVertices = MakeTwoQuads(*m_pDevice, 0, 0xFFFF0000, 0xFF00FF00);
    CGfxBuffer* pIndices = nullptr;
    ASSERT_EQ(m_pDevice->CreateIndexBuffer(12 * 2, 0, GFXFMT_INDEX16, &pIndices), GFX_OK);
    // The first six indexes make the left quad and the last six the right one. The second triangle
    // of each reuses two corners in the order 2, 1, 3, so it winds like the first.
    const uint16_t arrIndices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    void* pData = nullptr;
    ASSERT_EQ(pIndices->Lock(0, 0, &pData, 0), GFX_OK);
    std::memcpy(pData, arrIndices, sizeof(arrIndices));
    pIndices->Unlock();

    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE);
    m_pDevice->SetStreamSource(0, pVertices, 0, sizeof(SColoredVertex));
    m_pDevice->SetIndices(pIndices);
    // Starts at index 6 and draws two triangles, so only the right quad appears and the left half
    // keeps the cleared black.
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 0, 8, 6, 2), GFX_OK);
    EXPECT_EQ(BackBufferPixel(8, 8), 0x000000u);
    EXPECT_EQ(BackBufferPixel(24, 8), 0x00FF00u);
    // Counted after the first draw, when vertices and indexes are both on the device.
    const CGfxDevice::SUploadCounts before = m_pDevice->GetUploadCounts();
    // The base vertex of -4 is added to each index, so 4, 5, 6, 7 become 0, 1, 2, 3 and the same
    // indexes now draw the left quad in red.
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(GFXPT_TRIANGLELIST, -4, 0, 4, 6, 2), GFX_OK);
    EXPECT_EQ(BackBufferPixel(8, 8), 0xFF0000u);
    EXPECT_EQ(m_pDevice->GetUploadCounts().nBufferUploads, before.nBufferUploads);
    m_pDevice->SetIndices(nullptr);

    // The first four entries are empty and lie below the lowest index, 4, so a draw that reads
    // from index 4 on never needs them. The other four form a blue quad over the left half.
    const SColoredVertex arrMemory[8] = {{}, {}, {}, {}, {0, 0, 0.5f, 1, 0xFF0000FF}, {16, 0, 0.5f, 1, 0xFF0000FF},
                                         {0, 16, 0.5f, 1, 0xFF0000FF}, {16, 16, 0.5f, 1, 0xFF0000FF}};
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitiveUP(GFXPT_TRIANGLELIST, 4, 4, 2, arrIndices + 6, GFXFMT_INDEX16, arrMemory,
                                                sizeof(SColoredVertex)),
              GFX_OK);
    EXPECT_EQ(BackBufferPixel(8, 8), 0x0000FFu);
    // 4 vertices of 20 bytes and 6 indexes of 2 bytes make 92. The draw with the negative base
    // sent nothing, so the whole difference belongs to the draw from memory; with all 8 vertices
    // it would be 172.
    EXPECT_EQ(m_pDevice->GetUploadCounts().nBufferBytes - before.nBufferBytes, 4 * sizeof(SColoredVertex) + 6 * 2);
    m_pDevice->EndScene();
    pIndices->Release();
    pVertices->Release();
}

// Follows a query through its life: not yet issued, begun, ended, then polled until it answers.
TEST_F(CGlDeviceTest, OcclusionQueriesCountTheSamplesThatPassTheDepthTest)
{
    CGfxQuery* pQuery = nullptr;
    ASSERT_EQ(m_pDevice->CreateQuery(&pQuery), GFX_OK);
    m_pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    m_pDevice->SetRenderState(GFXRS_ZENABLE, 1);
    // The near quad must write its depth, or the far one would pass everywhere and the count would
    // double.
    m_pDevice->SetRenderState(GFXRS_ZWRITEENABLE, 1);
    m_pDevice->SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    // A near quad over the left half hides half of the far quad counted below.
    DrawColoredRect(0, 0, 16, 16, 0xFFFFFFFF, 0.1f);
    uint32_t nSamples = 0;
    // 1 is neither GFX_OK nor an error here: it says that there is no answer yet.
    EXPECT_EQ(m_pDevice->GetQueryData(pQuery, nSamples), 1);  // never issued
    // false begins the count and true ends it. The near quad was drawn before the beginning, so
    // its own samples aren't included.
    ASSERT_EQ(m_pDevice->IssueQuery(pQuery, false), GFX_OK);
    DrawColoredRect(0, 0, 32, 16, 0xFFFF0000, 0.9f);
    ASSERT_EQ(m_pDevice->IssueQuery(pQuery, true), GFX_OK);
    m_pDevice->EndScene();
    GfxResult nResult = 1;
    // The graphics driver may lag behind the calls, so the result is asked for until it is
    // something other than 1. The loop ends on an error as well, which the next check then
    // catches.
    while ((nResult = m_pDevice->GetQueryData(pQuery, nSamples)) == 1) {
    }
    EXPECT_EQ(nResult, GFX_OK);
    // The far quad covers 32 * 16 = 512 pixels. The near one hides 16 * 16 = 256 of them, which
    // leaves 256.
    EXPECT_EQ(nSamples, 16u * 16u);
    pQuery->Release();
}

// An unseen back buffer, and a target redrawn each frame, keep their pixels through clears and draws, and
// queries begun meanwhile never answer, while any other texture target is still drawn whole (a later
// frame may show it); once seen again, draws land.
TEST_F(CGlDeviceTest, AnUnseenFrameLeavesTheBackBufferAndFrameTargetsButDrawsOtherTargets)
{
    // Holds the back buffer so that it can be bound again after the two texture targets.
    CGfxSurface* pBackBuffer = nullptr;
    m_pDevice->GetRenderTarget(0, &pBackBuffer);
    CGfxTexture* pKept = nullptr;
    CGfxTexture* pScene = nullptr;
    for (CGfxTexture** ppTarget : {&pKept, &pScene})
        ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_A8R8G8B8, GFXPOOL_DEFAULT, ppTarget),
                  GFX_OK);
    // This flag is the only difference between the two textures; they are created and drawn alike.
    pScene->m_bRedrawnEachFrame = true;
    CGfxQuery* pQuery = nullptr;
    ASSERT_EQ(m_pDevice->CreateQuery(&pQuery), GFX_OK);
    m_pDevice->BeginScene();
    // Gives the two surfaces that must not change a known blue. The back buffer comes last and so
    // is the current target when the frame becomes unseen.
    for (CGfxSurface* pSurface : {pScene->Level(0), pBackBuffer}) {
        m_pDevice->SetRenderTarget(0, pSurface);
        m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    }

    m_pDevice->SetBackBufferUnseen(true);
    // Would turn the back buffer red if it weren't ignored; the checks below expect the earlier
    // blue.
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // Begun and ended while the back buffer is unseen, so this query must stay without an answer.
    ASSERT_EQ(m_pDevice->IssueQuery(pQuery, false), GFX_OK);
    DrawColoredRect(0, 0, 16, 16, 0xFF00FF00);
    ASSERT_EQ(m_pDevice->IssueQuery(pQuery, true), GFX_OK);
    // Both textures get the same calls: black all over, then yellow over the left 8 columns. Only
    // pKept may show them.
    for (CGfxTexture* pTarget : {pKept, pScene}) {
        ASSERT_EQ(m_pDevice->SetRenderTarget(0, pTarget->Level(0)), GFX_OK);
        m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawColoredRect(0, 0, 8, 16, 0xFFFFFF00);
    }
    m_pDevice->SetRenderTarget(0, pBackBuffer);
    // Lets the drawing finish before its pixels are read.
    m_pDevice->WaitForDrawing();
    EXPECT_EQ(BackBufferPixel(4, 4), 0x0000FFu);
    EXPECT_EQ(BackBufferPixel(20, 4), 0x0000FFu);
    // Yellow at x = 4 and black at x = 12 show that the clear and the draw both reached this
    // texture, although the back buffer was unseen.
    EXPECT_EQ(Pixel(*pKept->Level(0), 4, 4), 0xFFFF00u);
    EXPECT_EQ(Pixel(*pKept->Level(0), 12, 4), 0x000000u);
    EXPECT_EQ(Pixel(*pScene->Level(0), 4, 4), 0x0000FFu);
    uint32_t nSamples = 0;
    // Still 1, the code for no answer. Code that waits for a query in a loop, as the occlusion
    // test does, would never get out for this one.
    EXPECT_EQ(m_pDevice->GetQueryData(pQuery, nSamples), 1);

    m_pDevice->SetBackBufferUnseen(false);
    // The back buffer is still bound, so this draw needs no new target. It covers the left 16
    // columns; the pixel at x = 20 stays blue from before the unseen stretch, which shows that the
    // red clear wasn't merely put off.
    DrawColoredRect(0, 0, 16, 16, 0xFF00FF00);
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(4, 4), 0x00FF00u);
    EXPECT_EQ(BackBufferPixel(20, 4), 0x0000FFu);
    pQuery->Release();
    pScene->Release();
    pKept->Release();
    pBackBuffer->Release();
}

} // namespace

namespace {

// Sends an effect's pass states straight to the device.
class CDirectEffectStates : public IGfxEffectStateManager {
public:
    explicit CDirectEffectStates(CGfxDevice& device) : m_device(device) {}
    GfxResult SetRenderState(uint32_t nState, uint32_t nValue) override { return m_device.SetRenderState(nState, nValue); }
    GfxResult SetTexture(uint32_t nStage, CGfxResource* pTexture) override { return m_device.SetTexture(nStage, pTexture); }
    GfxResult SetProgram(CGfxProgram* pProgram) override { return m_device.SetProgram(pProgram); }

private:
    // Held by reference and not owned: the device has to outlive this object.
    CGfxDevice& m_device;
};

// Matches GFXFVF_XYZ | GFXFVF_DIFFUSE, 16 bytes. x and y are clip-space values from -1 to 1. The
// vertex stages in these tests put 0.5 in place of z, so z has no effect.
struct SClipVertex {
    float x, y, z;
    uint32_t nColor;
};

// A quad over the whole target in the effect's first technique, in the colour given.
void DrawEffectQuad(CGfxDevice& device, CGfxEffect& effect, uint32_t nColor)
{
    // Clip-space y points up, so the strip starts at the bottom left. The corners at -1 and 1
    // cover any target whatever its size.
    const SClipVertex arrQuad[4] = {{-1, -1, 0, nColor}, {1, -1, 0, nColor}, {-1, 1, 0, nColor}, {1, 1, 0, nColor}};
    uint32_t nPasses = 0;
    // The calls nest: technique, Begin, BeginPass, the draw, then EndPass and End. The draw has to
    // lie inside the pass, because that is when the pass's program and states are in force. Only
    // pass 0 is drawn, whatever nPasses says.
    effect.SetTechnique(0);
    effect.Begin(nPasses);
    effect.BeginPass(0);
    device.SetFVF(GFXFVF_XYZ | GFXFVF_DIFFUSE);
    EXPECT_EQ(device.DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(SClipVertex)), GFX_OK);
    effect.EndPass();
    effect.End();
}

} // namespace

// A depth texture drawn into as a target's depth keeps what was drawn, and a shader that samples it reads
// the depth (so a shadow map can live in one).
TEST_F(CGlDeviceTest, DepthTexturesHoldTheDepthDrawnForSampling)
{
    CGfxTexture* pColour = nullptr;
    CGfxTexture* pDepth = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_A8R8G8B8, GFXPOOL_DEFAULT, &pColour),
              GFX_OK);
    // The depth-stencil usage lets level 0 of this texture serve as a depth surface, while the
    // texture itself can later be bound to a stage.
    ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, GFXUSAGE_DEPTHSTENCIL, GFXFMT_D16, GFXPOOL_DEFAULT, &pDepth), GFX_OK);
    CGfxSurface* pBackBuffer = nullptr;
    CGfxSurface* pBackDepth = nullptr;
    m_pDevice->GetRenderTarget(0, &pBackBuffer);
    // Kept so that the back buffer gets its own depth surface back after the detour.
    m_pDevice->GetDepthStencilSurface(&pBackDepth);
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, pColour->Level(0)), GFX_OK);
    ASSERT_EQ(m_pDevice->SetDepthStencilSurface(pDepth->Level(0)), GFX_OK);
    m_pDevice->BeginScene();
    m_pDevice->SetRenderState(GFXRS_ZENABLE, 1);
    m_pDevice->SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    m_pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Depth 0.25 over the left half; the right half keeps the cleared 1.0.
    DrawColoredRect(0, 0, 8, 16, 0xFFFF0000, 0.25f);
    // The sampling quad must not depend on the back buffer's depth surface, which this test never
    // clears.
    m_pDevice->SetRenderState(GFXRS_ZENABLE, 0);
    m_pDevice->SetRenderTarget(0, pBackBuffer);
    // Takes the depth texture off the device as a depth surface before it is bound for sampling,
    // as one texture can't serve as both in a draw.
    m_pDevice->SetDepthStencilSurface(pBackDepth);
    m_pDevice->SetTexture(0, pDepth);
    const STexturedVertex arrQuad[4] = {{0, 0, 0.5f, 1, 0, 0}, {16, 0, 0.5f, 1, 1, 0}, {0, 16, 0.5f, 1, 0, 1},
                                        {16, 16, 0.5f, 1, 1, 1}};
    m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_TEX1);
    m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(STexturedVertex));
    m_pDevice->EndScene();
    // 0.25 * 255 is 63.75, so 64 is expected in the lowest byte; the margin of 2 allows for the
    // rounding of a 16-bit depth and of the output.
    EXPECT_NEAR(int(BackBufferPixel(2, 8) & 0xFF), 64, 2);
    // The cleared depth of 1.0 comes back as full white, so the depth arrives in all three colour
    // channels and not in red alone.
    EXPECT_EQ(BackBufferPixel(13, 8), 0xFFFFFFu);
    m_pDevice->SetTexture(0, nullptr);
    pBackBuffer->Release();
    pBackDepth->Release();
    pDepth->Release();
    pColour->Release();
}

// User clip planes cut what effect programs draw while their bits are on, and nothing once they are off.
TEST_F(CGlDeviceTest, ClipPlanesCutEffectDrawsWhileEnabled)
{
    std::string strError;
    // A null effect means that the text didn't build, and strError then says why. The vertex stage
    // passes its position through QmDeviceClip; the fragment stage only hands on the vertex
    // colour.
    std::unique_ptr<CGfxEffect> pEffect(CGfxEffect::Create(
        *m_pDevice,
        "technique Flat\npass\nvertex\nout vec4 vColour;\n"
        "void main() { vColour = aColor; gl_Position = QmDeviceClip(vec4(aPosition.xy, 0.5, 1.0)); }\nend\n"
        "fragment\nin vec4 vColour;\nvoid main() { oColor = vColour; }\nend\nendpass\nendtechnique\n",
        {}, strError));
    ASSERT_TRUE(pEffect) << strError;
    CDirectEffectStates states(*m_pDevice);
    // The effect hands its states to this object, so it must be in place before the first pass
    // begins.
    pEffect->SetStateManager(&states);
    const auto draw = [&](uint32_t nColor) { DrawEffectQuad(*m_pDevice, *pEffect, nColor); };
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    // Plane 2 keeps x >= 0: the right half.
    const float arrPlane[4] = {1, 0, 0, 0};
    // A plane keeps the points where a*x + b*y + c*z + d >= 0, and with 1, 0, 0, 0 that is x >= 0.
    m_pDevice->SetClipPlane(2, arrPlane);
    // One bit per plane: plane 2 is bit 2, the value 4. Setting a plane's numbers doesn't enable
    // it.
    m_pDevice->SetRenderState(GFXRS_CLIPPLANEENABLE, 1u << 2);
    draw(0xFFFF0000);
    // Pixel 4 has its centre at 4.5 / 16 - 1 = -0.72 in clip space and is cut; pixel 28 lies at
    // 0.78 and is drawn.
    EXPECT_EQ(BackBufferPixel(4, 8), 0x000000u);
    EXPECT_EQ(BackBufferPixel(28, 8), 0xFF0000u);
    // Plane 2 keeps its numbers and only its bit goes off, after which the quad covers both halves
    // again.
    m_pDevice->SetRenderState(GFXRS_CLIPPLANEENABLE, 0);
    draw(0xFF00FF00);
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(4, 8), 0x00FF00u);
    EXPECT_EQ(BackBufferPixel(28, 8), 0x00FF00u);
    // The effect is destroyed at the end of the test, before the fixture's device, so the device
    // shouldn't be left with a program set.
    m_pDevice->SetProgram(nullptr);
}

// A volume texture reaches an effect's 3D sampler: the left half samples the first slice (red), the right
// half the second (green).
TEST_F(CGlDeviceTest, VolumeTexturesAreSampledByTheirSlices)
{
    // Two slices of 2 x 2 texels, the smallest volume that can tell one slice from another.
    CGfxVolumeTexture* pVolume = nullptr;
    ASSERT_EQ(m_pDevice->CreateVolumeTexture(2, 2, 2, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &pVolume), GFX_OK);
    SGfxLockedBox locked;
    ASSERT_EQ(pVolume->LockBox(locked), GFX_OK);
    const uint32_t arrSlices[2] = {0xFFFF0000, 0xFF00FF00};
    // A texel is found by slice pitch for z, row pitch for y and 4 bytes for x. Both pitches come
    // from the lock and may include padding.
    for (uint32_t z = 0; z < 2; ++z)
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 2; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + z * uint32_t(locked.nSlicePitch) +
                                y * uint32_t(locked.nRowPitch) + x * 4,
                            &arrSlices[z], 4);
    pVolume->UnlockBox();
    std::string strError;
    // With two slices, 0.25 is the middle of the first and 0.75 the middle of the second.
    // gl_FragCoord.x is in pixels, so the switch at 16 falls on the middle of the 32-wide target.
    std::unique_ptr<CGfxEffect> pEffect(CGfxEffect::Create(
        *m_pDevice,
        "param texture3d Noise\ntechnique Slices\npass\nvertex\n"
        "void main() { gl_Position = QmDeviceClip(vec4(aPosition.xy, 0.5, 1.0)); }\nend\n"
        "fragment\nvoid main() { oColor = texture(Noise, vec3(0.5, 0.5, gl_FragCoord.x < 16.0 ? 0.25 : 0.75)); }\n"
        "end\nendpass\nendtechnique\n",
        {}, strError));
    ASSERT_TRUE(pEffect) << strError;
    CDirectEffectStates states(*m_pDevice);
    pEffect->SetStateManager(&states);
    // The sampler is found by the name that the effect text declares, and the volume has to be set
    // before the pass is drawn.
    ASSERT_EQ(pEffect->SetTexture(pEffect->FindParameter("Noise"), pVolume), GFX_OK);
    // Point sampling takes one texel as it is, so the exact colour checks don't depend on blending
    // between the slices.
    m_pDevice->SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_POINT);
    m_pDevice->SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_POINT);
    m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    // The colour is 0 because this effect's fragment stage doesn't read it.
    DrawEffectQuad(*m_pDevice, *pEffect, 0);
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(4, 8), 0xFF0000u);
    EXPECT_EQ(BackBufferPixel(28, 8), 0x00FF00u);
    // Taken apart from the user inwards: the program leaves the device, the effect goes, the stage
    // is emptied, and only then is the volume released.
    m_pDevice->SetProgram(nullptr);
    pEffect.reset();
    m_pDevice->SetTexture(0, nullptr);
    pVolume->Release();
}

// Two-sided stencil: clockwise quads (as the screen shows them) take the clockwise operations, counter-
// clockwise ones the CCW operations; a later draw passes only where the stencil test holds.
TEST_F(CGlDeviceTest, TwoSidedStencilMarksFacesByTheirWinding)
{
    // The stencil starts at 0, which the increment below counts from.
    m_pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    m_pDevice->BeginScene();
    // The marking draws must change the stencil only, so colour writes are off until both halves
    // are marked.
    m_pDevice->SetRenderState(GFXRS_COLORWRITEENABLE, 0);
    m_pDevice->SetRenderState(GFXRS_STENCILENABLE, 1);
    m_pDevice->SetRenderState(GFXRS_TWOSIDEDSTENCILMODE, 1);
    // A clockwise face that passes raises the stencil from 0 to 1; a counter-clockwise one
    // replaces it with the reference, 2. The two results differ, so the final colours show which
    // operation each face took. The fixture's disabled culling lets both kinds through.
    m_pDevice->SetRenderState(GFXRS_STENCILPASS, GFXSTENCILOP_INCR);
    m_pDevice->SetRenderState(GFXRS_CCW_STENCILPASS, GFXSTENCILOP_REPLACE);
    m_pDevice->SetRenderState(GFXRS_STENCILREF, 2);
    DrawColoredRect(0, 0, 16, 16, 0xFFFFFFFF);  // clockwise: stencil 1
    const uint32_t nWhite = 0xFFFFFFFF;
    // The corners run top left, bottom left, top right, bottom right, the opposite turn to
    // DrawColoredRect, so this quad is counter-clockwise and marks the right half with 2.
    const SColoredVertex arrCounter[4] = {{16, 0, 0.5f, 1, nWhite}, {16, 16, 0.5f, 1, nWhite},
                                          {32, 0, 0.5f, 1, nWhite}, {32, 16, 0.5f, 1, nWhite}};
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrCounter, sizeof(SColoredVertex)), GFX_OK);

    // 15 sets all four channel bits again.
    m_pDevice->SetRenderState(GFXRS_COLORWRITEENABLE, 15);
    m_pDevice->SetRenderState(GFXRS_TWOSIDEDSTENCILMODE, 0);
    // KEEP leaves the marks alone, so that the second coloured draw still finds what the first one
    // tested.
    m_pDevice->SetRenderState(GFXRS_STENCILPASS, GFXSTENCILOP_KEEP);
    m_pDevice->SetRenderState(GFXRS_STENCILFUNC, GFXCMP_EQUAL);
    m_pDevice->SetRenderState(GFXRS_STENCILREF, 1);
    // Covers the whole target, but only the left half holds a 1. The blue draw after it finds its
    // 2 on the right half, so neither overwrites the other.
    DrawColoredRect(0, 0, 32, 16, 0xFFFF0000);
    m_pDevice->SetRenderState(GFXRS_STENCILREF, 2);
    DrawColoredRect(0, 0, 32, 16, 0xFF0000FF);
    m_pDevice->SetRenderState(GFXRS_STENCILENABLE, 0);
    m_pDevice->EndScene();
    EXPECT_EQ(BackBufferPixel(8, 8), 0xFF0000u);
    EXPECT_EQ(BackBufferPixel(24, 8), 0x0000FFu);
}

// Validation compiles a program's stages; their link waits for the program's first draw, where a link
// error fails the draw, marks the program failed and is reported.
TEST_F(CGlDeviceTest, ProgramsCompileWhenValidatedAndLinkAtTheirFirstDraw)
{
    // Shared by all the cases. Its output vColour is a vec4, which the fragment stages below
    // match, ignore or contradict.
    const std::string strVertex = "#version 330 core\nlayout(location = 0) in vec4 aPosition;\n"
                                  "layout(location = 1) in vec4 aColor;\nout vec4 vColour;\n"
                                  "void main() { vColour = aColor; gl_Position = vec4(aPosition.xy, 0.5, 1.0); }\n";
    const std::string strFragmentHead = "#version 330 core\nout vec4 oColor;\n";
    // The second stage uses a name it never declares, so it fails on its own. In the third, each
    // stage compiles, but vColour is a vec4 going out and a vec3 coming in, which only the link
    // can find.
    const struct {
        const char* szName;
        const char* szFragment;
        GfxResult nValidated;
        GfxResult nDrawn;
        bool bReportedAtDraw;
    } cases[] = {
        {"sound stages", "in vec4 vColour;\nvoid main() { oColor = vColour; }\n", GFX_OK, GFX_OK, false},
        {"a stage that does not compile", "void main() { oColor = vUnknown; }\n", GFXERR_INVALIDDATA,
         GFXERR_INVALIDCALL, false},
        {"stages that do not link", "in vec3 vColour;\nvoid main() { oColor = vec4(vColour, 1.0); }\n", GFX_OK,
         GFXERR_INVALIDCALL, true},
    };
    const SClipVertex arrQuad[4] = {{-1, -1, 0, ~0u}, {1, -1, 0, ~0u}, {-1, 1, 0, ~0u}, {1, 1, 0, ~0u}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szName);
        CGfxProgram* pProgram = nullptr;
        // Creation succeeds even for the stage that can't compile; the error first shows when the
        // program is validated.
        ASSERT_EQ(m_pDevice->CreateProgram(strVertex, strFragmentHead + test.szFragment, &pProgram), GFX_OK);
        EXPECT_EQ(m_pDevice->ValidateProgram(pProgram), test.nValidated) << pProgram->m_strError;
        m_pDevice->SetProgram(pProgram);
        m_pDevice->SetFVF(GFXFVF_XYZ | GFXFVF_DIFFUSE);
        m_pDevice->BeginScene();
        // The capture starts after validation, so what it holds comes from the draw. A program
        // that failed to compile is refused at the draw without a link report.
        CPlatformReportCapture reports(GfxReportHook());
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(SClipVertex)), test.nDrawn);
        EXPECT_EQ(reports.Contains("does not link"), test.bReportedAtDraw);
        m_pDevice->EndScene();
        EXPECT_EQ(pProgram->m_bFailed, test.nDrawn != GFX_OK);
        // Validating again after the draw tells the cases apart once more: the unlinkable program,
        // which passed the first time, now gives GFXERR_INVALIDDATA because its failure is
        // remembered.
        EXPECT_EQ(m_pDevice->ValidateProgram(pProgram), test.nDrawn == GFX_OK ? GFX_OK : GFXERR_INVALIDDATA);
        // Takes the program off the device before it is released, ready for the next case.
        m_pDevice->SetProgram(nullptr);
        pProgram->Release();
    }
}

// Effect programs of the same stage sources share one GL program: each draw still gets its own program's
// uniforms, the GL program outlives any one of its users, and a link failure fails every user with one
// report.
TEST_F(CGlDeviceTest, ProgramsOfTheSameStagesShareOneGlProgram)
{
    const std::string strVertex = "#version 330 core\nlayout(location = 0) in vec4 aPosition;\nout vec4 vColour;\n"
                                  "void main() { vColour = vec4(1.0); gl_Position = vec4(aPosition.xy, 0.5, 1.0); }\n";
    const std::string strFragment = "#version 330 core\nuniform vec4 uColour;\nout vec4 oColor;\n"
                                    "void main() { oColor = uColour; }\n";
    const std::string strOther = "#version 330 core\nout vec4 oColor;\nvoid main() { oColor = vec4(1.0); }\n";
    // Compiles the given fragment stage with the common vertex stage and returns a reference that
    // the caller must release. Validation has to succeed even for stages that can't link, since
    // the link comes later.
    const auto make = [&](const std::string& strStage) {
        CGfxProgram* pProgram = nullptr;
        EXPECT_EQ(m_pDevice->CreateProgram(strVertex, strStage, &pProgram), GFX_OK);
        EXPECT_EQ(m_pDevice->ValidateProgram(pProgram), GFX_OK) << pProgram->m_strError;
        return pProgram;
    };
    const SClipVertex arrQuad[4] = {{-1, -1, 0, ~0u}, {1, -1, 0, ~0u}, {-1, 1, 0, ~0u}, {1, 1, 0, ~0u}};
    // Sets the program for one draw and removes it again, so each call binds from scratch and a
    // program may be released between calls. The result is returned unchecked because some draws
    // are meant to fail.
    const auto draw = [&](CGfxProgram* pProgram) {
        m_pDevice->SetProgram(pProgram);
        m_pDevice->SetFVF(GFXFVF_XYZ | GFXFVF_DIFFUSE);
        m_pDevice->BeginScene();
        const GfxResult nResult = m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(SClipVertex));
        m_pDevice->EndScene();
        m_pDevice->SetProgram(nullptr);
        return nResult;
    };
    CGfxProgram* pRed = make(strFragment);
    CGfxProgram* pGreen = make(strFragment);
    CGfxProgram* pWhite = make(strOther);
    // The same two sources give the same GL program; a different fragment stage gives another one.
    EXPECT_EQ(pRed->m_nBackendName, pGreen->m_nBackendName);
    EXPECT_NE(pRed->m_nBackendName, pWhite->m_nBackendName);
    const float afRed[4] = {1, 0, 0, 1}, afGreen[4] = {0, 1, 0, 1};
    // Both colours are set before either program draws. If SetUniform wrote straight into the
    // shared GL program, green would overwrite red and the first draw would come out wrong.
    pRed->SetUniform("uColour", afRed, 4);
    pGreen->SetUniform("uColour", afGreen, 4);
    EXPECT_EQ(draw(pRed), GFX_OK);
    EXPECT_EQ(BackBufferPixel(8, 8), 0xFF0000u);
    EXPECT_EQ(draw(pGreen), GFX_OK);
    EXPECT_EQ(BackBufferPixel(8, 8), 0x00FF00u);
    // One user of the shared GL program goes while the other still needs it, and the next draw
    // must work as before.
    pRed->Release();
    EXPECT_EQ(draw(pGreen), GFX_OK);
    EXPECT_EQ(BackBufferPixel(8, 8), 0x00FF00u);
    EXPECT_EQ(draw(pWhite), GFX_OK);
    EXPECT_EQ(BackBufferPixel(8, 8), 0xFFFFFFu);
    pGreen->Release();
    pWhite->Release();

    const std::string strUnlinkable = "#version 330 core\nin vec3 vColour;\nout vec4 oColor;\n"
                                      "void main() { oColor = vec4(vColour, 1.0); }\n";
    // Two programs with the same unlinkable stages; making them reports no error, as neither has
    // been linked yet.
    CGfxProgram* pFirst = make(strUnlinkable);
    CGfxProgram* pSecond = make(strUnlinkable);
    CPlatformReportCapture reports(GfxReportHook());
    EXPECT_EQ(draw(pFirst), GFXERR_INVALIDCALL);
    // The second draw fails as well, but the shared link has already been tried and reported, so
    // the count stays at 1.
    EXPECT_EQ(draw(pSecond), GFXERR_INVALIDCALL);
    EXPECT_EQ(reports.Count(), 1u);
    EXPECT_TRUE(reports.Contains("does not link"));
    EXPECT_TRUE(pFirst->m_bFailed && pSecond->m_bFailed);
    pFirst->Release();
    pSecond->Release();
}

// Programs sharing one GL program that set their uniforms in different orders (and one the stages lack)
// each draw their own values, also after a value changes.
TEST_F(CGlDeviceTest, ProgramsSharingAGlProgramDrawTheirOwnUniformsInAnyOrder)
{
    const std::string strVertex = "#version 330 core\nlayout(location = 0) in vec4 aPosition;\n"
                                  "void main() { gl_Position = vec4(aPosition.xy, 0.5, 1.0); }\n";
    // Adds the two uniforms, so a value landing in the wrong one wouldn't show by itself; what
    // shows is a value left over from the other program, which would mix the colours.
    const std::string strFragment = "#version 330 core\nuniform vec4 uA;\nuniform vec4 uB;\nout vec4 oColor;\n"
                                    "void main() { oColor = uA + uB; }\n";
    CGfxProgram* arrPrograms[2] = {};
    for (CGfxProgram*& pProgram : arrPrograms) {
        ASSERT_EQ(m_pDevice->CreateProgram(strVertex, strFragment, &pProgram), GFX_OK);
        ASSERT_EQ(m_pDevice->ValidateProgram(pProgram), GFX_OK) << pProgram->m_strError;
    }
    const float afRed[4] = {1, 0, 0, 1}, afGreen[4] = {0, 1, 0, 1}, afBlue[4] = {0, 0, 1, 1}, afNone[4] = {};
    // The programs name their uniforms in opposite orders, and the second also sets one that the
    // shader doesn't have. Matching values by their position in the list would therefore go wrong.
    // The zeros are set explicitly, so that each program replaces what the other left behind.
    arrPrograms[0]->SetUniform("uA", afRed, 4);
    arrPrograms[0]->SetUniform("uB", afNone, 4);
    arrPrograms[1]->SetUniform("uMissing", afBlue, 4);
    arrPrograms[1]->SetUniform("uB", afGreen, 4);
    arrPrograms[1]->SetUniform("uA", afNone, 4);
    const SClipVertex arrQuad[4] = {{-1, -1, 0, ~0u}, {1, -1, 0, ~0u}, {-1, 1, 0, ~0u}, {1, 1, 0, ~0u}};
    // Draws over the whole target and returns one pixel, so no clear is needed between calls.
    const auto drawn = [&](CGfxProgram* pProgram) {
        m_pDevice->SetProgram(pProgram);
        m_pDevice->SetFVF(GFXFVF_XYZ | GFXFVF_DIFFUSE);
        m_pDevice->BeginScene();
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, arrQuad, sizeof(SClipVertex)), GFX_OK);
        m_pDevice->EndScene();
        m_pDevice->SetProgram(nullptr);
        return BackBufferPixel(8, 8);
    };
    EXPECT_EQ(drawn(arrPrograms[0]), 0xFF0000u);
    EXPECT_EQ(drawn(arrPrograms[1]), 0x00FF00u);
    // Changes one value after both programs have drawn: the first must turn blue, and the second,
    // which didn't change, must still be green.
    arrPrograms[0]->SetUniform("uA", afBlue, 4);
    EXPECT_EQ(drawn(arrPrograms[0]), 0x0000FFu);
    EXPECT_EQ(drawn(arrPrograms[1]), 0x00FF00u);
    for (CGfxProgram* pProgram : arrPrograms)
        pProgram->Release();
}

// A draw that repeats the previous draw's state sends no state again: only its vertices and the draw.
// Into the back buffer and into a texture target, whose attachments stay as they are.
TEST_F(CGlDeviceTest, RepeatedDrawsSendNoStateAgain)
{
    CGfxTexture* pTarget = nullptr;
    // As large as the back buffer, so that both passes of the loop can use the same rectangles and
    // sample points.
    ASSERT_EQ(m_pDevice->CreateTexture(WIDTH, HEIGHT, 1, GFXUSAGE_RENDERTARGET, GFXFMT_A8R8G8B8, GFXPOOL_DEFAULT,
                                       &pTarget),
              GFX_OK);
    CGfxSurface* pBackBuffer = nullptr;
    m_pDevice->GetRenderTarget(0, &pBackBuffer);
    for (CGfxSurface* pSurface : {pBackBuffer, pTarget->Level(0)}) {
        SCOPED_TRACE(pSurface == pBackBuffer ? "back buffer" : "texture target");
        ASSERT_EQ(m_pDevice->SetRenderTarget(0, pSurface), GFX_OK);
        m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_pDevice->BeginScene();
        // The first draw may send whatever state is needed. Counting begins after it.
        DrawColoredRect(0, 0, 16, 16, 0xFFFF0000);
        const CGfxDevice::SUploadCounts before = m_pDevice->GetUploadCounts();
        // Position and colour differ from the first draw, but they are vertex data. Target, format
        // and render states are the same, so the state counter must not move and one buffer upload
        // is all that is due.
        DrawColoredRect(16, 0, 32, 16, 0xFF00FF00);
        EXPECT_EQ(m_pDevice->GetUploadCounts().nStateCalls, before.nStateCalls);
        EXPECT_EQ(m_pDevice->GetUploadCounts().nBufferUploads - before.nBufferUploads, 1u);
        m_pDevice->EndScene();
        // Pixels are read only after the counters have been compared, so that reading can't
        // disturb the count.
        EXPECT_EQ(Pixel(*pSurface, 8, 8), 0xFF0000u);
        EXPECT_EQ(Pixel(*pSurface, 24, 8), 0x00FF00u);
    }
    // Puts the back buffer back before the texture target is released.
    m_pDevice->SetRenderTarget(0, pBackBuffer);
    pBackBuffer->Release();
    pTarget->Release();
}

// What a draw turned off is on again for the next draw that asks for it, and back.
TEST_F(CGlDeviceTest, StatesSwitchedBetweenDrawsTakeEffect)
{
    // nOff is a value that keeps the quad from showing and nOn one that lets it through.
    // GFXCULL_CW hides it because DrawColoredRect winds clockwise.
    struct SCase {
        const char* szName;
        uint32_t nState, nOff, nOn;
    } const arrCases[] = {
        {"colour writes", GFXRS_COLORWRITEENABLE, 0, 15},
        {"depth test", GFXRS_ZFUNC, GFXCMP_NEVER, GFXCMP_ALWAYS},
        {"culling", GFXRS_CULLMODE, GFXCULL_CW, GFXCULL_NONE},
    };
    // The depth function counts only while depth testing is on, and the fixture switched that off.
    m_pDevice->SetRenderState(GFXRS_ZENABLE, 1);
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.szName);
        m_pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_pDevice->BeginScene();
        for (const uint32_t nColour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
            // Only the green draw, the middle one, uses nOff. Blue after it proves that the state
            // came back on, and red showing through proves that it went off.
            m_pDevice->SetRenderState(c.nState, nColour == 0xFF00FF00u ? c.nOff : c.nOn);
            DrawColoredRect(0, 0, 16, 16, nColour);
            // The green draw is held back; red and blue are drawn.
            EXPECT_EQ(BackBufferPixel(8, 8), nColour == 0xFF00FF00u ? 0xFF0000u : nColour & 0xFFFFFFu);
        }
        m_pDevice->EndScene();
        // Leaves the state on, so that one case can't hide the quads of the next.
        m_pDevice->SetRenderState(c.nState, c.nOn);
    }
}

namespace {

// A texture of one colour.
CGfxTexture* MakeFilledTexture(CGfxDevice& device, uint32_t nColour)
{
    // The caller owns the reference that is returned.
    CGfxTexture* pTexture = nullptr;
    EXPECT_EQ(device.CreateTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &pTexture), GFX_OK);
    SGfxLockedRect locked;
    EXPECT_EQ(pTexture->LockRect(0, locked, nullptr, 0), GFX_OK);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * uint32_t(locked.nPitch) + x * 4, &nColour, 4);
    pTexture->UnlockRect(0);
    return pTexture;
}

} // namespace

// A screen-mode change replaces the device while the game keeps what it made on it (a level's terrain
// buffers, its textures): the next device draws them as they were and hears of their end, and the
// device that went is never called again.
TEST_F(CGlDeviceTest, ResourcesThatOutliveTheirDeviceDrawOnTheNextAndEndThere)
{
    CGfxBuffer* pBuffer = MakeTwoQuads(*m_pDevice, 0, 0xFFFF0000, 0xFF00FF00);
    CGfxTexture* pTexture = MakeFilledTexture(*m_pDevice, 0xFF0000FF);
    // Reads m_pDevice at each call, so the same lambda draws first on the old device and later on
    // its successor. It unbinds the buffer and the texture afterwards, which leaves neither in use
    // when the device is destroyed.
    const auto draw = [&] {
        m_pDevice->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_pDevice->BeginScene();
        m_pDevice->SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE);
        m_pDevice->SetStreamSource(0, pBuffer, 0, sizeof(SColoredVertex));
        // Start vertex 4 draws the right, green quad only, clear of the 8 x 8 textured square in
        // the corner.
        EXPECT_EQ(m_pDevice->DrawPrimitive(GFXPT_TRIANGLESTRIP, 4, 2), GFX_OK);
        m_pDevice->SetStreamSource(0, nullptr, 0, 0);
        m_pDevice->SetTexture(0, pTexture);
        DrawTexturedSquare(8);
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->EndScene();
        EXPECT_EQ(BackBufferPixel(4, 4), 0x0000FFu);
        EXPECT_EQ(BackBufferPixel(24, 8), 0x00FF00u);
    };
    draw();
    SGfxPresentParams params;
    params.nWidth = WIDTH;
    params.nHeight = HEIGHT;
    std::string strReason;
    // The old device goes before the new one is made on the same window. The assignment below
    // would do it the other way round and create the new one first.
    m_pDevice.reset();
    EXPECT_EQ(pBuffer->GetHost(), nullptr) << "the device that went is forgotten";
    m_pDevice.reset(CreateGlGfxDevice(m_window.GetSdlWindow(), params, strReason));
    ASSERT_TRUE(m_pDevice) << strReason;
    // A new device doesn't take over render states, so the fixture's two settings are repeated.
    m_pDevice->SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    m_pDevice->SetRenderState(GFXRS_ZENABLE, 0);
    // Both resources already belong to the new device before anything is drawn with them, so the
    // change of host doesn't wait for a draw.
    EXPECT_EQ(pBuffer->GetHost(), m_pDevice.get());
    EXPECT_EQ(pTexture->GetHost(), m_pDevice.get());
    // Nothing is written to the buffer or the texture in between, so their contents must have
    // outlived the first device to give the same pixels again.
    draw();
    // Released while the second device is alive, so it is the one that hears of their end.
    pBuffer->Release();
    pTexture->Release();
}
