/*
 * Encodes small two-colour pictures with EncodePreviewPng, decodes the PNG through libpng and
 * compares its size and pixels with worked values. Each encoded buffer passes through Decode,
 * which copies the pixels into its own vector, so ThreadFree can release the buffer before the
 * checks run. A separate test covers the call without a picture.
 */
#include "gamecore/App/Saves/SavePreview.h"

#include "enginecore/Misc/MemAlloc.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace {

struct SDecoded {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> arrRgba;
};

// Width and height are set only after the whole image has been read. Any failure therefore leaves
// them 0, and the size assertions in the tests stop before a pixel is indexed.
SDecoded Decode(const uint8_t* pPng, int nSize)
{
    SDecoded decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, pPng, size_t(nSize)))
        return decoded;
    image.format = PNG_FORMAT_RGBA;
    decoded.arrRgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.arrRgba.data(), 0, nullptr)) {
        decoded.nWidth = int(image.width);
        decoded.nHeight = int(image.height);
    }
    return decoded;
}

} // namespace

TEST(SavePreview, ThePictureIsScaledToThePreviewSizeAndAveragedOpaque)
{
    // The longer side becomes 384 and the shorter keeps the proportion, rounded down: 600 * 384 /
    // 800 = 288, and 3 * 384 / 1000 = 1.152 gives 1. The 100x100 case shows that small pictures
    // are enlarged too.
    const struct {
        int nWidth, nHeight, nPreviewWidth, nPreviewHeight;
    } cases[] = {{800, 600, 384, 288}, {600, 800, 288, 384}, {100, 100, 384, 384}, {1000, 3, 384, 1}};
    for (const auto& c : cases) {
        // Left half red, right half blue, the alpha bytes left 0.
        std::vector<uint32_t> arrPixels(size_t(c.nWidth) * c.nHeight);
        for (int y = 0; y < c.nHeight; ++y)
            for (int x = 0; x < c.nWidth; ++x)
                arrPixels[size_t(y) * c.nWidth + x] = x < c.nWidth / 2 ? 0x00FF0000u : 0x000000FFu;
        uint8_t* pPng = nullptr;
        int nSize = 0;
        ASSERT_EQ(EncodePreviewPng(arrPixels.data(), c.nWidth, c.nHeight, pPng, nSize), 1);
        const SDecoded decoded = Decode(pPng, nSize);
        ThreadFree(pPng);
        ASSERT_EQ(decoded.nWidth, c.nPreviewWidth) << c.nWidth << "x" << c.nHeight;
        ASSERT_EQ(decoded.nHeight, c.nPreviewHeight);
        const uint8_t* pFirst = &decoded.arrRgba[0];
        const uint8_t* pLast = &decoded.arrRgba[decoded.arrRgba.size() - 4];
        // The corners lie far from the red and blue border, so averaging leaves them pure. Alpha
        // must be 0xFF although the source alpha is 0.
        EXPECT_EQ(std::vector<uint8_t>(pFirst, pFirst + 4), std::vector<uint8_t>({0xFF, 0, 0, 0xFF}));
        EXPECT_EQ(std::vector<uint8_t>(pLast, pLast + 4), std::vector<uint8_t>({0, 0, 0xFF, 0xFF}));
    }
    // The 3x3 average, clamped at the border, weighs the centre five times: the left pixel's five
    // neighbours that fall on itself and the centre count red (10 of 13), the three to its right blue.
    std::vector<uint32_t> arrTwo = {0x00FF0000u, 0x000000FFu};
    uint8_t* pPng = nullptr;
    int nSize = 0;
    ASSERT_EQ(EncodePreviewPng(arrTwo.data(), 2, 1, pPng, nSize), 1);
    const SDecoded decoded = Decode(pPng, nSize);
    ThreadFree(pPng);
    ASSERT_EQ(decoded.nWidth, 384);
    // In whole numbers 255 * 10 / 13 is 196 for red and 255 * 3 / 13 is 58 for blue.
    EXPECT_EQ(decoded.arrRgba[0], 0xFF * 10 / 13);
    EXPECT_EQ(decoded.arrRgba[2], 0xFF * 3 / 13);
}

TEST(SavePreview, NoPictureGivesNoPreview)
{
    // Both outputs start with values other than null and 0, so the checks below prove that the
    // call resets them.
    uint8_t* pPng = reinterpret_cast<uint8_t*>(1);
    int nSize = 5;
    EXPECT_EQ(EncodePreviewPng(nullptr, 10, 10, pPng, nSize), 0);
    EXPECT_EQ(pPng, nullptr);
    EXPECT_EQ(nSize, 0);
}
