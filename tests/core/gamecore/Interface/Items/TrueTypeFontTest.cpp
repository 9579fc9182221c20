/*
 * Exercises the FreeType-backed font on a real face: opening it, fetching glyph metrics and images
 * through a cache, and drawing glyphs into 16-bit bitmaps. The fixture acquires the library, loads
 * the font file into memory and opens the face over that buffer, then undoes this in reverse
 * order. A glyph request makes that glyph the current one, and the tests read its record from
 * there. Drawing is compared with a bitmap computed independently from the same record.
 */
#include "gamecore/Interface/Items/TrueTypeFont.h"

#include "3dengineex/D3DInterface/FreeTypeLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The face the demo data's fonts are made from (Debian's fonts-dejavu-core).
constexpr const char* FACE_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TrueTypeFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(AcquireFreeType(), nullptr);
        std::ifstream file(FACE_FILE, std::ios::binary);
        m_arrImage.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A file that cannot be opened also yields an empty buffer, so a missing font stops the
        // test here.
        ASSERT_FALSE(m_arrImage.empty());
        ASSERT_TRUE(m_face.OpenFace(m_arrImage.data(), m_arrImage.size(), 16));
    }
    void TearDown() override
    {
        // The face goes before the library it was made with. TearDown runs even when an assertion
        // in SetUp failed, so this can also meet a face that was not opened.
        m_face.CloseFace();
        ReleaseFreeType();
    }

    // Declared before m_face so that it is destroyed after it; FreeType reads a memory face from
    // the caller's buffer for as long as the face is open.
    std::vector<uint8_t> m_arrImage;
    CTrueTypeFont m_face;
};

TEST_F(TrueTypeFontTest, AFaceOpensWithItsVerticalMetricsAndRefusesAnEmptyImage)
{
    EXPECT_GT(m_face.GetAscent(), 10);
    EXPECT_LT(m_face.GetDescent(), 0);
    // The descent is negative, so subtracting it adds its size: an ascent of 15 and a descent of
    // -4 would give 20 rows.
    EXPECT_EQ(m_face.GetHeight(), m_face.GetAscent() - m_face.GetDescent() + 1);
    EXPECT_LT(m_face.GetUnderlinePosition(), 0);

    CTrueTypeFont other;
    EXPECT_FALSE(other.OpenFace(m_arrImage.data(), 0, 16));
    EXPECT_FALSE(other.OpenFace(nullptr, 100, 16));
    const std::vector<uint8_t> arrGarbage(4096, 0x5A);
    EXPECT_FALSE(other.OpenFace(arrGarbage.data(), arrGarbage.size(), 16));
    // After the failed attempts the object has no face, and a glyph request reports that with an
    // error code.
    EXPECT_EQ(other.GetGlyph('A', GLYPH_METRICS), GLYPH_ERROR_NO_FACE);
}

TEST_F(TrueTypeFontTest, MetricsAloneRenderNoImageAndTheImageComesLater)
{
    ASSERT_EQ(m_face.GetGlyph('A', GLYPH_METRICS), 0);
    EXPECT_EQ(m_face.CurrentGlyph().m_nReady, GLYPH_METRICS);
    EXPECT_TRUE(m_face.CurrentGlyph().m_arrImage.empty());
    EXPECT_GT(m_face.CurrentGlyph().m_nAdvance, 0);
    // The readiness value is a set of bits; asking again with GLYPH_IMAGE adds the image to a
    // record that so far held metrics.
    ASSERT_EQ(m_face.GetGlyph('A', GLYPH_METRICS | GLYPH_IMAGE), 0);
    EXPECT_EQ(m_face.CurrentGlyph().m_nReady, GLYPH_METRICS | GLYPH_IMAGE);
    EXPECT_EQ(m_face.CurrentGlyph().m_arrImage.size(),
              size_t(m_face.CurrentGlyph().m_nRows) * size_t(m_face.CurrentGlyph().m_nPitch));
}

TEST_F(TrueTypeFontTest, HighCodesShareOneRecordAndLowCodesStayCached)
{
    ASSERT_EQ(m_face.GetGlyph(300, GLYPH_METRICS | GLYPH_IMAGE), 0);
    ASSERT_EQ(m_face.GetGlyph(301, GLYPH_METRICS), 0);
    EXPECT_EQ(m_face.CurrentGlyph().m_nChar, 301);
    ASSERT_EQ(m_face.GetGlyph(300, GLYPH_METRICS), 0);
    EXPECT_FALSE(m_face.CurrentGlyph().m_nReady & GLYPH_IMAGE) << "300's image went when 301 took the record";

    // A low code keeps its image even though 400 is fetched in between, and the later metrics
    // request does not drop it. Clearing the cache does.
    ASSERT_EQ(m_face.GetGlyph('B', GLYPH_METRICS | GLYPH_IMAGE), 0);
    ASSERT_EQ(m_face.GetGlyph(400, GLYPH_METRICS), 0);
    ASSERT_EQ(m_face.GetGlyph('B', GLYPH_METRICS), 0);
    EXPECT_TRUE(m_face.CurrentGlyph().m_nReady & GLYPH_IMAGE);
    m_face.ClearGlyphCache();
    ASSERT_EQ(m_face.GetGlyph('B', GLYPH_METRICS), 0);
    EXPECT_FALSE(m_face.CurrentGlyph().m_nReady & GLYPH_IMAGE);
}

// The bitmap DrawGlyph should make: the coverage's top nibble at the glyph's rows, columns cut at the
// bitmap's right edge, the whole turned upside down.
std::vector<uint16_t> ExpectedBitmap(const CTrueTypeGlyph& glyph, int nWidth, int nHeight)
{
    std::vector<uint16_t> arrPixels(size_t(nWidth) * size_t(nHeight));
    // The copied columns are limited by both the stored image width and the glyph's horizontal
    // extent.
    const int nCount = std::min(glyph.m_nWidth, glyph.m_nRight - glyph.m_nLeft);
    // A negative left bearing moves the glyph to column 0 instead of cutting it, since the source
    // index still starts at 0.
    const int nColumn = std::max(glyph.m_nLeft, 0);
    for (int r = 0; r < glyph.m_nRows; ++r) {
        const int nRow = glyph.m_nOffsetY + r;
        if (nRow < 0 || nRow >= nHeight)
            continue;
        // Row 0 lands in the bitmap's last row. A coverage of 0xAB keeps 0xA0 and is stored as
        // 0xA000.
        for (int i = 0; i < nCount && nColumn + i < nWidth; ++i)
            arrPixels[size_t(nHeight - 1 - nRow) * size_t(nWidth) + size_t(nColumn + i)] =
                uint16_t((glyph.m_arrImage[size_t(r * glyph.m_nPitch + i)] & 0xF0) << 8);
    }
    return arrPixels;
}

TEST_F(TrueTypeFontTest, DrawnGlyphsKeepTheCoverageNibbleUpsideDownAndStayInTheirRows)
{
    // The narrow width makes the right edge cut through the 'W'.
    for (const int nWidth : {24, 3}) {
        SGlyphBitmap bitmap;
        ASSERT_TRUE(CreateGlyphBitmap(nWidth, m_face.GetHeight(), bitmap));
        ASSERT_TRUE(m_face.DrawGlyph(bitmap, 'W'));
        EXPECT_EQ(bitmap.arrPixels, ExpectedBitmap(m_face.CurrentGlyph(), nWidth, m_face.GetHeight())) << nWidth;
        // Without this check two blank bitmaps would also compare equal.
        bool bAny = false;
        for (const uint16_t nPixel : bitmap.arrPixels)
            bAny |= nPixel != 0;
        EXPECT_TRUE(bAny);
        ClearGlyphBitmap(bitmap);
        EXPECT_EQ(bitmap.arrPixels, std::vector<uint16_t>(bitmap.arrPixels.size(), 0));
    }
}

} // namespace
