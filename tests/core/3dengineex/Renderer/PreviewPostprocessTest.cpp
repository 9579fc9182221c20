/*
 * Tests the step that turns a rendered preview into a button picture, at two levels. The
 * PreviewHalo tests call the pixel function on plain arrays, where halo, blur and tint can be
 * worked out by hand. The fixture tests write a picture into the renderer's preview target, run
 * Postprocess and read the button's surface back, which also covers the checks of size and format
 * before a copy.
 */
#include "RendererFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Renderer/PreviewPostprocess.h"

#include <cstring>
#include <vector>

namespace {

// Pictures are square and stored row by row, so pixel (x, y) is at y * N + x. The surface helpers
// walk N rows of N four-byte pixels and need a surface at least that large.
constexpr int N = PREVIEW_SIZE;

using Picture = std::vector<uint32_t>;

// All other pixels are 0, and so have alpha 0, which counts as not covered.
Picture OneCoveredPixel(int x, int y, uint32_t nPixel = 0xFF808080)
{
    Picture arrPixels(size_t(N * N), 0);
    arrPixels[size_t(y * N + x)] = nPixel;
    return arrPixels;
}

uint32_t AlphaAt(const Picture& arrPixels, int x, int y)
{
    return arrPixels[size_t(y * N + x)] >> 24;
}

// Level 0 of a texture (managed textures keep no surface of their own).
CGfxSurface* SurfaceOf(const c_D3DTEXTURE* pTexture)
{
    return pTexture->m_pTexture->Level(0);
}

void WriteSurface(CGfxSurface* pSurface, const Picture& arrPixels)
{
    SGfxLockedRect locked;
    ASSERT_EQ(pSurface->LockRect(locked, nullptr, 0), GFX_OK);
    // Rows are copied one at a time because the surface's pitch may be larger than the N * 4 bytes
    // of a picture row.
    for (int y = 0; y < N; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch, &arrPixels[size_t(y * N)], N * 4);
    pSurface->UnlockRect();
}

Picture ReadSurface(CGfxSurface* pSurface)
{
    Picture arrPixels(size_t(N * N));
    SGfxLockedRect locked;
    // The ASSERT macros need a void function, so a failed lock is reported as an empty picture,
    // which equals no picture a test has written.
    if (pSurface->LockRect(locked, nullptr, 0) != GFX_OK)
        return {};
    for (int y = 0; y < N; ++y)
        std::memcpy(&arrPixels[size_t(y * N)], static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch, N * 4);
    pSurface->UnlockRect();
    return arrPixels;
}

class PreviewPostprocessTest : public CRendererTest {
protected:
    c_D3DTEXTURE* MakeButton(int nWidth, int nHeight, uint32_t nFormat = GFXFMT_A8R8G8B8)
    {
        c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(nWidth, nHeight, nFormat, 0, 0);
        m_arrButtons.push_back(pTexture);
        return pTexture;
    }
    void TearDown() override
    {
        // The buttons go back to the interface first, since the base class destroys the engine.
        for (c_D3DTEXTURE* pTexture : m_arrButtons)
            m_pInterface->ReleaseTexture(pTexture, 0);
        CRendererTest::TearDown();
    }
    std::vector<c_D3DTEXTURE*> m_arrButtons;
};

} // namespace

// The silhouette grows by one pixel to the left, right, top and bottom, not diagonally. Pixels
// outside it still take the halo's colour, with alpha 0, and the covered pixel keeps its value.
TEST(PreviewHalo, WithoutBlurTheGrownSilhouetteIsOpaqueHalo)
{
    Picture arrPixels = OneCoveredPixel(10, 20);
    ApplyPreviewHalo(arrPixels.data(), 0x00FF0000, 0, PREVIEW_NO_TINT);
    EXPECT_EQ(arrPixels[size_t(20 * N + 10)], 0xFF808080u);
    for (const auto& [x, y] : {std::pair{9, 20}, {11, 20}, {10, 19}, {10, 21}})
        EXPECT_EQ(arrPixels[size_t(y * N + x)], 0xFFFF0000u) << x << "," << y;
    for (const auto& [x, y] : {std::pair{9, 19}, {11, 21}, {12, 20}, {0, 0}})
        EXPECT_EQ(arrPixels[size_t(y * N + x)], 0x00FF0000u) << x << "," << y;
}

// Before the blur, the covered pixel and its four direct neighbours count as 255. Each pixel then
// takes the mean of its eight neighbours without itself: (1, 0) and (1, 1) from the centre each
// touch three of the five, 3 * 255 / 8 = 95, while (2, 0) and (2, 1) touch one, 255 / 8 = 31, and
// (2, 2) touches none. Counting the pixel itself would give (1, 0) 4 * 255 / 9 = 113.
TEST(PreviewHalo, OneBlurPassAveragesTheNeighboursOnly)
{
    Picture arrPixels = OneCoveredPixel(32, 32);
    ApplyPreviewHalo(arrPixels.data(), 0x102030, 1, PREVIEW_NO_TINT);
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            if (!dx && !dy)
                continue;
            const int nRing = std::max(std::abs(dx), std::abs(dy));
            const bool bCorner = std::abs(dx) == 2 && std::abs(dy) == 2;
            const uint32_t nExpected = nRing == 1 ? 95 : nRing == 2 && !bCorner ? 31 : 0;
            EXPECT_EQ(AlphaAt(arrPixels, 32 + dx, 32 + dy), nExpected) << dx << "," << dy;
        }
    }
    // A corner averages its three neighbours: (1, 0) is in the grown silhouette of (2, 0), the others not.
    Picture arrEdge = OneCoveredPixel(2, 0);
    ApplyPreviewHalo(arrEdge.data(), 0, 1, PREVIEW_NO_TINT);
    EXPECT_EQ(AlphaAt(arrEdge, 0, 0), 255u / 3);
}

// The pixel's brightness scales the tint, and its own alpha is replaced by FF. White comes out one
// step below the tint, so FF gives FE and 80 gives 7F.
TEST(PreviewHalo, TintTurnsCoveredPixelsIntoOpaqueTintedGrey)
{
    struct SCase {
        uint32_t nPixel, nTint, nExpected;
    } const arrCases[] = {
        {0xFFFFFFFF, 0x00FFFFFF, 0xFFFEFEFE},  // u reaches the limit 255 first
        {0x80000000, 0x00FFFFFF, 0xFF000000},
        {0x40FFFFFF, 0xAA800000, 0xFF7F0000},  // the tint's alpha does not count
    };
    for (const SCase& test : arrCases) {
        Picture arrPixels = OneCoveredPixel(5, 5, test.nPixel);
        ApplyPreviewHalo(arrPixels.data(), 0, 0, test.nTint);
        EXPECT_EQ(arrPixels[size_t(5 * N + 5)], test.nExpected) << std::hex << test.nPixel;
    }
}

TEST(PreviewHalo, TheHaloColoursAlphaByteHasNoEffect)
{
    Picture a = OneCoveredPixel(7, 7), b = a;
    ApplyPreviewHalo(a.data(), 0xFF336699, 2, PREVIEW_NO_TINT);
    ApplyPreviewHalo(b.data(), 0x00336699, 2, PREVIEW_NO_TINT);
    EXPECT_EQ(a, b);
}

TEST_F(PreviewPostprocessTest, ThePictureReachesTheButtonUnchangedWithoutHaloAndTint)
{
    c_D3DTEXTURE* pButton = MakeButton(64, 64);
    Picture arrPicture = OneCoveredPixel(3, 4, 0xFF123456);
    arrPicture[100] = 0x7F00FF00;
    WriteSurface(SurfaceOf(m_pRenderer->GetPreviewTarget()), arrPicture);
    // A halo colour of 0 means no halo, even with three blur passes asked for.
    m_pRenderer->Postprocess(pButton, 0, 3, PREVIEW_NO_TINT);
    EXPECT_EQ(ReadSurface(SurfaceOf(pButton)), arrPicture);

    // The preview target is not written again, so this call also needs the first one to have left
    // it as it was. Pixel (4, 4) is the right-hand neighbour of the covered pixel (3, 4).
    m_pRenderer->Postprocess(pButton, 0x00FF00, 0, PREVIEW_NO_TINT);
    const Picture arrHalo = ReadSurface(SurfaceOf(pButton));
    EXPECT_EQ(arrHalo[size_t(4 * N + 4)], 0xFF00FF00u);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(PreviewPostprocessTest, AButtonOfAnotherSizeIsRefusedAndKeepsItsPicture)
{
    WriteSurface(SurfaceOf(m_pRenderer->GetPreviewTarget()), OneCoveredPixel(1, 1));
    // Each button is wrong in one dimension only, so both width and height have to be compared.
    for (const auto& [nWidth, nHeight] : {std::pair{64, 32}, {32, 64}}) {
        c_D3DTEXTURE* pButton = MakeButton(nWidth, nHeight);
        m_errors.Clear();
        m_pRenderer->Postprocess(pButton, 0xFFFFFF, 1, PREVIEW_NO_TINT);
        ASSERT_EQ(m_errors.Count(), 1u);
        EXPECT_NE(m_errors.Reports()[0].find("Size is unequal !"), std::string::npos);
        SGfxLockedRect locked;
        ASSERT_EQ(SurfaceOf(pButton)->LockRect(locked, nullptr, 0), GFX_OK);
        // The white halo colours even uncovered pixels, so a single copied row would make this
        // first pixel nonzero.
        EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), 0u);
        SurfaceOf(pButton)->UnlockRect();
    }
}

TEST_F(PreviewPostprocessTest, RowsAreNotCopiedIntoASurfaceOfAnotherFormat)
{
    c_D3DTEXTURE* pSource = MakeButton(64, 64);
    WriteSurface(SurfaceOf(pSource), OneCoveredPixel(0, 0, 0xFFFFFFFF));
    // The first format has two bytes a pixel, so rows of the source would be too long for it. The
    // second has four, like the source, so there the refusal must come from the format and not
    // from the row size.
    for (const uint32_t nFormat : {uint32_t(GFXFMT_A4R4G4B4), uint32_t(GFXFMT_R32F)}) {
        c_D3DTEXTURE* pNarrow = MakeButton(64, 64, nFormat);
        m_errors.Clear();
        EXPECT_FALSE(CopySurfacePixels(SurfaceOf(pNarrow), SurfaceOf(pSource)));
        EXPECT_EQ(m_errors.Count(), 1u);
        SGfxLockedRect locked;
        ASSERT_EQ(SurfaceOf(pNarrow)->LockRect(locked, nullptr, 0), GFX_OK);
        EXPECT_EQ(*static_cast<uint8_t*>(locked.pBits), 0u);
        SurfaceOf(pNarrow)->UnlockRect();
    }
}
