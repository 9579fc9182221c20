/*
 * Serialises a bitmap front to back into a byte vector: file header, information header, palette,
 * rows. The sizes are worked out before the first byte, because the file header already holds the
 * total size and the pixel offset. Multi-byte fields go out low byte first.
 */
#include "tools/lib/BmpWriter.h"

#include <cstddef>

namespace {

void Put32(std::vector<uint8_t>& arrOut, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        arrOut.push_back(uint8_t(n >> (8 * i)));
}

void Put16(std::vector<uint8_t>& arrOut, uint16_t n)
{
    arrOut.push_back(uint8_t(n));
    arrOut.push_back(uint8_t(n >> 8));
}

} // namespace

std::vector<uint8_t> BuildBmp(const SBmpLayout& layout, const uint32_t* pPixels, const std::vector<uint32_t>& arrPalette)
{
    const bool bPixels = layout.nBits == 8 || layout.nBits == 24;
    const uint32_t nPixelBytes = uint32_t(layout.nBits / 8);
    // Rounds the row up to four bytes: 3 pixels of 24 bits take 9 bytes and give a stride of 12.
    const uint32_t nStride = (uint32_t(layout.nWidth) * nPixelBytes + 3) & ~3u;
    // The size comes from arrPalette, not from nUsedColours; 256 colours put the pixels at 14 + 40
    // + 1024 = 1078.
    const uint32_t nPalette = layout.nBits == 8 ? uint32_t(arrPalette.size()) * 4 : 0;
    const uint32_t nOffset = 14 + 40 + nPalette;
    std::vector<uint8_t> arrOut;
    Put16(arrOut, 0x4D42);
    Put32(arrOut, nOffset + (bPixels ? nStride * uint32_t(layout.nHeight) : 0));
    Put32(arrOut, 0);
    Put32(arrOut, nOffset);
    Put32(arrOut, 40);
    Put32(arrOut, uint32_t(layout.nWidth));
    Put32(arrOut, uint32_t(layout.bTopDown ? -layout.nHeight : layout.nHeight));
    Put16(arrOut, 1);
    Put16(arrOut, uint16_t(layout.nBits));
    for (uint32_t n : {0u, 0u, 2835u, 2835u, layout.nUsedColours, 0u})
        Put32(arrOut, n);
    if (layout.nBits == 8) {
        for (uint32_t nColour : arrPalette)
            Put32(arrOut, nColour & 0xFFFFFF);
    }
    if (!bPixels)
        return arrOut;
    for (int32_t r = 0; r < layout.nHeight; ++r) {
        // Bottom-up files begin with the last source row: with height 2, r = 0 reads y = 1.
        const int32_t y = layout.bTopDown ? r : layout.nHeight - 1 - r;
        const size_t nRowStart = arrOut.size();
        for (int32_t x = 0; x < layout.nWidth; ++x) {
            const uint32_t n = pPixels[size_t(y) * size_t(layout.nWidth) + size_t(x)];
            if (layout.nBits == 8) {
                arrOut.push_back(uint8_t(n));
            } else {
                arrOut.push_back(uint8_t(n));
                arrOut.push_back(uint8_t(n >> 8));
                arrOut.push_back(uint8_t(n >> 16));
            }
        }
        // Zero-fills the row up to the stride counted in the header's file size.
        arrOut.resize(nRowStart + nStride, 0);
    }
    return arrOut;
}
