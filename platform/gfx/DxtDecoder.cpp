/*
 * Unpacks 4x4 texel blocks one at a time: the colour half is decoded into a local 16-texel array
 * first, the alpha half of the non-DXT1 formats then replaces the alpha bytes, and the texels that
 * lie inside the image are copied out. A format that is not compressed is refused before anything
 * is read.
 */
#include "platform/gfx/DxtDecoder.h"

#include "platform/gfx/GfxTypes.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

namespace {

void Expand565(uint16_t nColor, uint8_t arrOut[4])
{
    const uint32_t r = (nColor >> 11) & 31, g = (nColor >> 5) & 63, b = nColor & 31;
    // The top bits are repeated at the bottom so that the full range is reached: 31 gives 248 | 7
    // = 255, and 16 gives 128 | 4 = 132.
    arrOut[0] = uint8_t((b << 3) | (b >> 2));
    arrOut[1] = uint8_t((g << 2) | (g >> 4));
    arrOut[2] = uint8_t((r << 3) | (r >> 2));
    arrOut[3] = 255;
}

// The colour part of a block: 16 texels of BGRA. A DXT1 block with colour0 <= colour1 has a transparent
// fourth colour.
void DecodeColorBlock(const uint8_t* pBlock, bool bDxt1, uint8_t arrTexels[16][4])
{
    const uint16_t c0 = LoadLE16(pBlock);
    const uint16_t c1 = LoadLE16(pBlock + 2);
    uint8_t arrPalette[4][4];
    Expand565(c0, arrPalette[0]);
    Expand565(c1, arrPalette[1]);
    for (int i = 0; i < 3; ++i) {
        if (c0 > c1 || !bDxt1) {
            arrPalette[2][i] = uint8_t((2 * arrPalette[0][i] + arrPalette[1][i]) / 3);
            arrPalette[3][i] = uint8_t((arrPalette[0][i] + 2 * arrPalette[1][i]) / 3);
        } else {
            arrPalette[2][i] = uint8_t((arrPalette[0][i] + arrPalette[1][i]) / 2);
            arrPalette[3][i] = 0;
        }
    }
    arrPalette[2][3] = 255;
    arrPalette[3][3] = (c0 > c1 || !bDxt1) ? 255 : 0;
    const uint32_t nIndices = LoadLE32(pBlock + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(arrTexels[i], arrPalette[(nIndices >> (2 * i)) & 3], 4);
}

void DecodeExplicitAlpha(const uint8_t* pBlock, uint8_t arrTexels[16][4])
{
    for (int i = 0; i < 16; ++i) {
        // The even texel sits in the low four bits; times 17 spreads 0..15 over 0..255, so 8
        // becomes 136.
        const uint32_t a = (pBlock[i / 2] >> ((i & 1) * 4)) & 15;
        arrTexels[i][3] = uint8_t(a * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* pBlock, uint8_t arrTexels[16][4])
{
    uint32_t arrAlpha[8] = {pBlock[0], pBlock[1]};
    // The order of the end points picks the mode: 255 and 0 give six steps between them, the first
    // (6 * 255 + 0) / 7 = 218; otherwise there are four steps plus fixed 0 and 255.
    if (arrAlpha[0] > arrAlpha[1]) {
        for (int i = 1; i < 7; ++i)
            arrAlpha[i + 1] = ((7 - i) * arrAlpha[0] + i * arrAlpha[1]) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            arrAlpha[i + 1] = ((5 - i) * arrAlpha[0] + i * arrAlpha[1]) / 5;
        arrAlpha[6] = 0;
        arrAlpha[7] = 255;
    }
    uint64_t nBits = 0;
    for (int i = 0; i < 6; ++i)
        nBits |= uint64_t(pBlock[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        arrTexels[i][3] = uint8_t(arrAlpha[(nBits >> (3 * i)) & 7]);
}

} // namespace

bool DecodeDxt(uint32_t nFormat, const uint8_t* pSource, uint32_t nSourcePitch, uint32_t nWidth, uint32_t nHeight,
               uint8_t* pDest, uint32_t nDestPitch)
{
    if (!GfxIsCompressed(nFormat))
        return false;
    const bool bDxt1 = nFormat == GFXFMT_DXT1;
    const uint32_t nBlockBytes = bDxt1 ? 8 : 16;
    for (uint32_t by = 0; by < (nHeight + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (nWidth + 3) / 4; ++bx) {
            const uint8_t* pBlock = pSource + size_t(by) * nSourcePitch + size_t(bx) * nBlockBytes;
            uint8_t arrTexels[16][4];
            // Colour goes first because it writes all four bytes of a texel, alpha included.
            DecodeColorBlock(bDxt1 ? pBlock : pBlock + 8, bDxt1, arrTexels);
            if (nFormat == GFXFMT_DXT2 || nFormat == GFXFMT_DXT3)
                DecodeExplicitAlpha(pBlock, arrTexels);
            else if (!bDxt1)
                DecodeInterpolatedAlpha(pBlock, arrTexels);
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // A width of 5 takes two blocks, and columns 5 to 7 of the second are dropped
                // here.
                if (x < nWidth && y < nHeight)
                    std::memcpy(pDest + size_t(y) * nDestPitch + size_t(x) * 4, arrTexels[i], 4);
            }
        }
    }
    return true;
}
