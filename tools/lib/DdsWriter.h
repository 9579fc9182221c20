#pragma once
// Builders of DDS texture files for fixtures: the 128-byte header, and whole files of one colour.
#include <cstdint>
#include <functional>
#include <vector>

struct SDdsLayout {
    uint32_t nWidth = 1;
    uint32_t nHeight = 1;
    uint32_t nLevels = 1;   // written as the mip count (no check against the size)
    bool bCube = false;     // six faces
    uint32_t nFourCC = 0;   // 0: 32-bit A8R8G8B8 texels; else a compressed format's code ("DXT1" ...)
};

// The header alone; the caller appends the texel data (faces, then levels largest first).
std::vector<uint8_t> BuildDdsHeader(const SDdsLayout& layout);
// A 32-bit file whose every face and level is filled with nColor (0xAARRGGBB).
std::vector<uint8_t> BuildSolidDds(const SDdsLayout& layout, uint32_t nColor);
// A 32-bit file of one level whose texel (x, y), top row first, is pfnTexel's 0xAARRGGBB.
std::vector<uint8_t> BuildTexelDds(int nWidth, int nHeight, const std::function<uint32_t(int, int)>& pfnTexel);
