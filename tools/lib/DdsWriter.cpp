/*
 * Builds DDS files as byte vectors: a header made from the layout, then 32-bit texels appended low
 * byte first. Both whole-file builders start from BuildDdsHeader, so the texels they append must
 * match the size, levels and faces it declared.
 */
#include "tools/lib/DdsWriter.h"

#include <algorithm>

namespace {

void PutDdsWord(std::vector<uint8_t>& arrFile, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        arrFile.push_back(uint8_t(nValue >> (8 * i)));
}

} // namespace

std::vector<uint8_t> BuildDdsHeader(const SDdsLayout& layout)
{
    std::vector<uint8_t> arrFile = {'D', 'D', 'S', ' '};
    PutDdsWord(arrFile, 124);
    PutDdsWord(arrFile, 0x2100F);  // caps, height, width, pitch, pixel format, mip count
    PutDdsWord(arrFile, layout.nHeight);
    PutDdsWord(arrFile, layout.nWidth);
    // Bytes in one row of 32-bit texels; 0 for a compressed format.
    PutDdsWord(arrFile, layout.nFourCC ? 0 : layout.nWidth * 4);
    PutDdsWord(arrFile, 0);
    PutDdsWord(arrFile, layout.nLevels);
    for (int i = 0; i < 11; ++i)
        PutDdsWord(arrFile, 0);
    PutDdsWord(arrFile, 32);
    if (layout.nFourCC) {
        for (uint32_t nValue : {0x4u, layout.nFourCC, 0u, 0u, 0u, 0u, 0u})
            PutDdsWord(arrFile, nValue);
    } else {
        // Flags for RGB with alpha, no code, 32 bits, then the red, green, blue and alpha masks.
        for (uint32_t nValue : {0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
            PutDdsWord(arrFile, nValue);
    }
    PutDdsWord(arrFile, 0x1000);
    PutDdsWord(arrFile, layout.bCube ? 0xFE00 : 0);
    for (int i = 0; i < 3; ++i)
        PutDdsWord(arrFile, 0);
    return arrFile;
}

std::vector<uint8_t> BuildSolidDds(const SDdsLayout& layout, uint32_t nColor)
{
    SDdsLayout plain = layout;
    // The texels below are always 32-bit, so a compressed code in the layout must not reach the
    // header.
    plain.nFourCC = 0;
    std::vector<uint8_t> arrFile = BuildDdsHeader(plain);
    for (int nFace = 0; nFace < (layout.bCube ? 6 : 1); ++nFace) {
        uint32_t w = layout.nWidth, h = layout.nHeight;
        for (uint32_t nLevel = 0; nLevel < layout.nLevels; ++nLevel) {
            for (uint32_t i = 0; i < w * h; ++i)
                PutDdsWord(arrFile, nColor);
            // Sides halve but stop at 1: 4x1 gives 2x1, then 1x1, and further levels write one
            // texel each.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    return arrFile;
}

std::vector<uint8_t> BuildTexelDds(int nWidth, int nHeight, const std::function<uint32_t(int, int)>& pfnTexel)
{
    // The defaults left here mean one level, no cube and uncompressed texels.
    SDdsLayout layout;
    layout.nWidth = uint32_t(nWidth);
    layout.nHeight = uint32_t(nHeight);
    std::vector<uint8_t> arrFile = BuildDdsHeader(layout);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            PutDdsWord(arrFile, pfnTexel(x, y));
    return arrFile;
}
