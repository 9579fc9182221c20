/*
 * Decodes hand-made 4 x 4 blocks with DecodeDxt and compares single texels as 0xAARRGGBB words,
 * then checks that an uncompressed format is refused.
 */
#include "platform/gfx/DxtDecoder.h"

#include "platform/gfx/GfxTypes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Assumes tightly packed rows of 4-byte texels; memcpy avoids an unaligned read.
uint32_t Texel(const uint8_t* pPixels, int x, int y, int nWidth)
{
    uint32_t v;
    std::memcpy(&v, pPixels + (y * nWidth + x) * 4, 4);
    return v;
}

TEST(DxtDecoder, ColourBlocksWithOpaqueAndTransparentModes)
{
    // colour0 red (0xF800) > colour1 blue (0x001F): four opaque colours; indexes 0..3 along the first row.
    const uint8_t arrOpaque[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    uint8_t arrOut[64];
    // 0xE4 is 11 10 01 00 in binary, and the lowest pair belongs to the leftmost texel.
    ASSERT_TRUE(DecodeDxt(GFXFMT_DXT1, arrOpaque, 8, 4, 4, arrOut, 16));
    EXPECT_EQ(Texel(arrOut, 0, 0, 4), 0xFFFF0000u);
    EXPECT_EQ(Texel(arrOut, 1, 0, 4), 0xFF0000FFu);
    EXPECT_EQ(Texel(arrOut, 2, 0, 4), 0xFFAA0055u);  // two thirds red
    EXPECT_EQ(Texel(arrOut, 3, 0, 4), 0xFF5500AAu);

    // colour0 <= colour1: index 3 is transparent black.
    const uint8_t arrTransparent[8] = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0, 0, 0};
    ASSERT_TRUE(DecodeDxt(GFXFMT_DXT1, arrTransparent, 8, 4, 4, arrOut, 16));
    EXPECT_EQ(Texel(arrOut, 0, 0, 4), 0u);
}

TEST(DxtDecoder, InterpolatedAndExplicitAlpha)
{
    uint8_t arrDxt5[16] = {255, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    arrDxt5[2] = 0x01;  // texel 0 uses alpha index 1 (= alpha1 = 0)
    uint8_t arrOut[64];
    ASSERT_TRUE(DecodeDxt(GFXFMT_DXT5, arrDxt5, 16, 4, 4, arrOut, 16));
    EXPECT_EQ(Texel(arrOut, 0, 0, 4) >> 24, 0u);
    // Alpha indexes take 3 bits each from the low end, so texel 1 reads 0 and gets alpha0, 255.
    EXPECT_EQ(Texel(arrOut, 1, 0, 4) >> 24, 255u);

    // Four alpha bits per texel, low nibble first: texel 0 has 15, widened to 255, and texel 1 has
    // 0.
    uint8_t arrDxt3[16] = {0x0F, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    ASSERT_TRUE(DecodeDxt(GFXFMT_DXT3, arrDxt3, 16, 4, 4, arrOut, 16));
    EXPECT_EQ(Texel(arrOut, 0, 0, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(arrOut, 1, 0, 4) >> 24, 0u);
    EXPECT_FALSE(DecodeDxt(GFXFMT_A8R8G8B8, arrDxt3, 16, 4, 4, arrOut, 16));
}

} // namespace
