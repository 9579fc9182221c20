/*
 * Checks shaders made from text and from files, and textured quads from the draw call down to the
 * pixels. Shader text is gathered line by line in the interface and looked up in a cache by its
 * content when it is ended, so equal texts share one shader. The null device is enough for shader
 * and blend state checks, where calls and states are compared. The pixel tests use the GL fixture,
 * because they read the back buffer and compare real colours with the texels that went in.
 */
#include "GlInterfaceFixture.h"
#include "NullInterfaceFixture.h"
#include "TextureFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "common/TempDir.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ImageReader.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using CBuiltInShaderTest = CNullInterfaceTest;
using CGlQuadTest = CGlInterfaceTest;

// The interface holds the text between Begin and End, so one shader must be ended before the next
// is begun. Returns null when the text cannot be made into a shader.
CGfxShader* BuildShader(c_D3DINTERFACE& owner, std::initializer_list<const char*> lines)
{
    owner.BeginShaderText();
    for (const char* szLine : lines)
        owner.AddShaderLine(szLine);
    return owner.EndPixelShaderText();
}

TEST_F(CBuiltInShaderTest, EqualTextsShareOneShaderAndSurviveAReset)
{
    CGfxShader* pFirst = BuildShader(*m_pInterface, {"ps_2_0", "mov r0, c0", "mov oC0, r0"});
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(BuildShader(*m_pInterface, {"ps_2_0", "mov r0, c0", "mov oC0, r0"}), pFirst);
    // The same lines in another order are a different text and get a shader of their own.
    EXPECT_NE(BuildShader(*m_pInterface, {"ps_2_0", "mov oC0, c0", "mov r0, c0"}), pFirst);
    // Three builds but two creations: the repeated text was answered from the cache.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::CreateShader), 2);

    // The caches are taken through loss and reset directly, without losing the device; asking for
    // the first text again must still give a shader.
    m_pInterface->ShaderCachesOnLostDevice();
    m_pInterface->ShaderCachesOnResetDevice();
    CGfxShader* pAgain = BuildShader(*m_pInterface, {"ps_2_0", "mov r0, c0", "mov oC0, r0"});
    EXPECT_NE(pAgain, nullptr);
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(CBuiltInShaderTest, EmptyOrUntranslatableTextIsReported)
{
    m_pInterface->BeginShaderText();
    // Ending without any line is an error, not an empty shader.
    EXPECT_EQ(m_pInterface->EndPixelShaderText(), nullptr);
    EXPECT_TRUE(m_errors.Contains("Empty code !"));
    EXPECT_EQ(BuildShader(*m_pInterface, {"ps_2_0", "frobnicate r0"}), nullptr);
    EXPECT_TRUE(m_errors.Contains("Cannot assemble pixel shader from string !"));
    // The failed text stays cached: asked again it gives null without a second attempt.
    m_errors.Clear();
    EXPECT_EQ(BuildShader(*m_pInterface, {"ps_2_0", "frobnicate r0"}), nullptr);
    // No new report means the failure was remembered, so a broken shader asked for each frame does
    // not fill the log.
    EXPECT_TRUE(m_errors.Reports().empty());
}

using CShaderFileTest = CTextureFolderTest;

TEST_F(CShaderFileTest, ShaderFilesFromTheShaderFolders)
{
    std::filesystem::create_directories(m_dir.Path() / "efx" / "ps");
    std::ofstream(m_dir.File("efx/ps/tint.psh")) << "ps_2_0\nmov oC0, c0\n";
    std::ofstream(m_dir.File("efx/ps/broken.psh")) << "ps_2_0\nnonsense\n";
    // Creates the file and writes nothing to it.
    std::ofstream(m_dir.File("efx/ps/empty.psh"));
    CGfxShader* pShader = m_pInterface->LoadPixelShader("tint.psh");
    ASSERT_NE(pShader, nullptr);
    EXPECT_TRUE(pShader->IsPixelShader());
    // The loaded shader comes with a reference that the caller gives back.
    pShader->Release();
    const std::string strFolder = m_dir.File("efx/ps/");
    // A missing file and a broken one differ in the note "(cannot open file)", and an empty file
    // gives a report without text. Each must report exactly once.
    const struct {
        const char* szName;
        std::string strReport;
    } arrCases[] = {
        {"missing.psh", "Cannot assemble pixel shader from file [" + strFolder + "missing.psh] (cannot open file) !"},
        {"broken.psh", "Cannot assemble pixel shader from file [" + strFolder + "broken.psh] !"},
        {"empty.psh", ""},
    };
    for (const auto& c : arrCases) {
        m_errors.Clear();
        EXPECT_EQ(m_pInterface->LoadPixelShader(c.szName), nullptr) << c.szName;
        ASSERT_EQ(m_errors.Count(), 1u) << c.szName;
        EXPECT_EQ(m_errors.Reports()[0], c.strReport);
    }
}

TEST_F(CBuiltInShaderTest, QuadsBlendByTextureFormatAndWaitForLoading)
{
    struct SCase {
        uint32_t nFormat;
        int bForce;
        uint32_t nBlend;
    };
    // DXT5 carries alpha and is blended; DXT1 and X8R8G8B8 are not, unless bForce asks for it, as
    // the third case does.
    const SCase arrCases[] = {{GFXFMT_DXT5, 0, 1}, {GFXFMT_DXT1, 0, 0}, {GFXFMT_DXT1, 1, 1}, {GFXFMT_X8R8G8B8, 0, 0}};
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_A8R8G8B8, 0, 0);
    m_pInterface->BeginScene();
    for (const SCase& c : arrCases) {
        // Changes just the format noted in the texture object, which is what the blend choice
        // reads; the device texture stays A8R8G8B8.
        pTexture->m_nFormat = c.nFormat;
        EXPECT_EQ(m_pInterface->DrawTexturedQuad(pTexture, 0, 0, 8, 8, 0, 0, 1, 1, ~0u, c.bForce, 2, 0, 0), 1);
        EXPECT_EQ(m_pDevice->GetState().arrRenderStates[GFXRS_ALPHABLENDENABLE], c.nBlend) << c.nFormat;
    }
    // A texture that is not ready makes the call return 0 and draw nothing, so a quad never shows
    // half loaded texels.
    pTexture->m_bReady = 0;
    m_pDevice->ClearCalls();
    EXPECT_EQ(m_pInterface->DrawTexturedQuad(pTexture, 0, 0, 8, 8, 0, 0, 1, 1, ~0u, 0, 2, 0, 0), 0);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP), 0);
    pTexture->m_bReady = 1;
    m_pInterface->EndScene();
}

TEST_F(CGlQuadTest, ClearedAndTexturedQuadsReachTheScreenshot)
{
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(2, 2, GFXFMT_A8R8G8B8, 0, 1);
    // Top row red and green, bottom row white and black. Drawn 32 pixels wide, each texel covers a
    // square of 16 pixels.
    const uint32_t arrTexels[4] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF000000};
    pTexture->CopyPixels(arrTexels, nullptr);

    ASSERT_EQ(m_pInterface->FrameUpdate(0), 1);
    m_pInterface->BeginFrame(0);
    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF0000FF);
    m_pInterface->DrawTexturedQuad(pTexture, 0, 0, 32, 32, 0, 0, 1, 1, 0xFFFFFFFF, 0, 1, 0, 0);
    // Without a texture the quad is filled with the plain colour, here yellow.
    m_pInterface->DrawTexturedQuad(nullptr, 40, 8, 56, 24, 0, 0, 1, 1, 0xFFFFFF00, 0, 1, 0, 0);
    m_pInterface->EndFrame();
    m_pInterface->PresentFrame();

    CGfxSurface* pBackBuffer = nullptr;
    ASSERT_EQ(m_pInterface->GetDevice()->GetBackBuffer(&pBackBuffer), GFX_OK);
    const std::string strPath = m_dir.File("SCREEN_0000.BMP");
    ASSERT_TRUE(SaveSurfaceToFile(strPath.c_str(), IMAGE_FILE_BMP, *pBackBuffer));
    // GetBackBuffer hands out a reference, which is given back once the surface is saved.
    pBackBuffer->Release();

    std::ifstream file(strPath, std::ios::binary);
    // The picture goes through the file and the reader, so writing and reading of BMP files are
    // tested along with the drawing.
    const std::string strData((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    uint32_t* pPixels = nullptr;
    int nWidth = 0, nHeight = 0;
    ASSERT_TRUE(LoadBmpImage(strData.data(), int(strData.size()), pPixels, nWidth, nHeight));
    ASSERT_EQ(nWidth, 64);
    ASSERT_EQ(nHeight, 32);
    // Four probes lie in the middles of the texel squares, one in the yellow quad and two on the
    // blue ground. Pixel (24, 8) falls in the right half and upper half of the textured quad, so
    // it must be green.
    const struct {
        int x, y;
        uint32_t nColor;
    } arrProbes[] = {{8, 8, 0xFF0000}, {24, 8, 0x00FF00}, {8, 24, 0xFFFFFF}, {24, 24, 0x000000},
                     {48, 16, 0xFFFF00}, {60, 4, 0x0000FF}, {36, 28, 0x0000FF}};
    for (const auto& probe : arrProbes) {
        const uint32_t nPixel = pPixels[probe.y * nWidth + probe.x];
        // Compares blue, green and red one by one and leaves the top byte out; a difference of 3
        // allows for rounding in the renderer.
        for (int nShift : {0, 8, 16}) {
            const int nGot = int((nPixel >> nShift) & 255), nWant = int((probe.nColor >> nShift) & 255);
            EXPECT_NEAR(nGot, nWant, 3) << "pixel " << probe.x << "," << probe.y;
        }
    }
    // The reader allocated the pixels with the engine's allocator, so they go back the same way.
    ThreadFree(pPixels);
    EXPECT_TRUE(m_errors.Reports().empty());
}

// The offsets the engine starts with, and those the calibration finds when asked, both copy texels to
// pixels one to one.
TEST_F(CGlQuadTest, StartingAndCalibratedQuadsCopyTexelsExactly)
{
    // The offsets are found for a texture of 32 texels drawn 32 pixels wide; the window shows 28 rows of it.
    c_D3DINTERFACE::InitEngine();
    EXPECT_TRUE(m_errors.Reports().empty());
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(32, 32, GFXFMT_X8R8G8B8, 0, 1);
    std::vector<uint32_t> arrTexels(32 * 32);
    // Scatters the colours so that neighbours differ clearly and a shift by one texel shows. Texel
    // 0 is 0xFF000000, texel 1 is 0xFF9E3779.
    for (size_t i = 0; i < arrTexels.size(); ++i)
        arrTexels[i] = 0xFF000000 | uint32_t(i * 0x9E3779B9u >> 8);
    pTexture->CopyPixels(arrTexels.data(), nullptr);
    // The starting offsets must be tried first, because the calibration overwrites the shared
    // table.
    for (bool bCalibrated : {false, true}) {
        if (bCalibrated)
            m_pInterface->CalibrateScreenQuads();
        for (int nColumn = 0; nColumn < 2; ++nColumn) {
            // Column 0 holds the offsets for point filtering and column 1 those for linear. The
            // rows are added to the left and top edge, the right and bottom edge, the first and
            // the last texture coordinate.
            const float(&c)[4][2] = g_fQuadCalibration;
            m_pInterface->Clear(GFXCLEAR_TARGET, 0);
            m_pInterface->BeginScene();
            m_pInterface->DrawTexturedQuad(pTexture, 4 + c[0][nColumn], 4 + c[0][nColumn], 36 + c[1][nColumn],
                                           36 + c[1][nColumn], c[2][nColumn], c[2][nColumn], 1 + c[3][nColumn],
                                           1 + c[3][nColumn], 0xFFFFFFFF, 0, nColumn + 1, 0, 0);
            m_pInterface->EndScene();
            const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
            int nWrong = 0;
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 32; ++x)
                    for (int nShift : {0, 8, 16}) {
                        // The quad starts at pixel (4, 4) of a window 64 wide, so texel (x, y) is
                        // expected at row y + 4 and column x + 4. Rows beyond 28 would pass the
                        // window's height of 32.
                        const int nGot = int(arrPixels[size_t(y + 4) * 64 + x + 4] >> nShift & 255);
                        nWrong += std::abs(nGot - int(arrTexels[size_t(y) * 32 + x] >> nShift & 255)) > 3;
                    }
            // The message gives the offsets used; the texture coordinates are multiplied by 65536
            // because they are tiny fractions.
            EXPECT_EQ(nWrong, 0) << (bCalibrated ? "calibrated " : "starting ") << (nColumn ? "linear " : "point ")
                                 << c[0][nColumn] << " " << c[1][nColumn] << " " << c[2][nColumn] * 65536 << " "
                                 << c[3][nColumn] * 65536;
        }
    }
}

} // namespace
