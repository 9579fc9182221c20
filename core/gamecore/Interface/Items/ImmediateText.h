#pragma once
// Text drawn at once, outside any interface item: labels over the 3D scene (names, floating numbers,
// screen display lines). The text is scaled to a line height, centred on a point with its bottom there,
// optionally on a filled background, and drawn glyph by glyph at a depth. Colour tags "<0xAARRGGBB>"
// and "<*>" apply; every other tag is skipped. Main thread only, between the frame's begin and end.
#include <cstdint>
#include <string_view>

class CInterfaceFont;

struct SImmediateText {
    int32_t x = 0;             // centre of the block
    int32_t y = 0;             // bottom of the block
    float fDepth = 0.0f;
    float fDepthFactor = 1.0f;
    int32_t nLineHeight = 0;
    uint32_t nBackground = 0;  // 0: none
    int32_t nAlpha = 255;      // scales the alpha of the text and the background
};

// Draws the text; arrOutRect (left, top, right, bottom) gets the block grown by a scaled space width at
// the sides and half of it at the top and bottom.
void DrawInterfaceText(std::u16string_view text, CInterfaceFont* pFont, const SImmediateText& place,
                       int32_t arrOutRect[4]);
