#pragma once
// Builders of uncompressed Windows bitmaps for fixtures and the demo data: a 14-byte file header, a
// 40-byte information header, for 8 bits the palette (4 bytes a colour: blue, green, red, 0), then rows
// padded to four bytes, bottom row first unless top-down (negative height).
#include <cstdint>
#include <vector>

struct SBmpLayout {
    int32_t nWidth = 1;
    int32_t nHeight = 1;
    int nBits = 24;          // 8 or 24 (other values are written as given, without pixels)
    bool bTopDown = false;
    uint32_t nUsedColours = 0;  // written as the used-colour count of an 8-bit file (0: all 256)
};

// pPixels: nWidth x nHeight values, row 0 on top; 24 bits: 0x00RRGGBB each, 8 bits: palette indices.
// arrPalette: 0x00RRGGBB colours written after the header (8 bits only).
std::vector<uint8_t> BuildBmp(const SBmpLayout& layout, const uint32_t* pPixels, const std::vector<uint32_t>& arrPalette);
