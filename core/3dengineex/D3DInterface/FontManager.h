#pragma once
// The engine's list of screen fonts (font 0, the default "Fixedsys", made at start) and its text
// entry points: 2D text in the default font, colour-coded text in any font ("\AARRGGBB " sets the
// colour of what follows, "\\" is a backslash), measuring, and once per frame the 3D texts that scene
// text entities queued. One manager behind a global pointer; a font lock guards the list and the
// shared parse buffers, since the loading screen draws from its own thread. Glyph textures survive a
// device loss; the fonts' vertex buffers go with the device and are made again after the reset.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_D3DFONT;
struct SFontExtent;

constexpr int FONT_TEXT_MAX = 16384;

// A text entity's queued 3D text (24-byte vertices: position, 3 texture coordinates).
struct SFontText3D {
    int nFont = 0;
    uint32_t nColour = 0xFFFFFFFF;
    c_MATRIX mWorld{};
    float arrPosition[3] = {};
    float arrScale[4] = {1, 1, 1, 1};
    std::vector<float> arrVertices;
};

void InitFontManager();
void DestroyFontManager();
// Makes every font again through its cache file, once the data folder is known.
void RefreshFontCaches();
void FontsOnLostDevice();
void FontsOnResetDevice();
bool HasFontManager();
// The manager owns the font afterwards; its index (0 without a manager).
int AddFont(c_D3DFONT* pFont);
// The font at the index, or font 0 outside the list.
c_D3DFONT* GetFont(int nIndex);
// Default font, scale 1; a null rectangle is the whole screen.
void DrawFontText2D(const int* pRect, const char* szText, uint32_t nColour, int nExtra);
SFontExtent GetDefaultFontCharSize();
void DrawFontTextColoured(const int* pRect, const char* szText, int nFont, float fScale);
SFontExtent MeasureFontTextColoured(const char* szText, int nFont, float fScale);
// The plain text and per-character colours of a colour-coded text (caller holds the font lock).
void ParseColourCodes(const char* szText, std::vector<char>& arrText, std::vector<uint32_t>& arrColours);
// The 3D text queue: emptied by the frame commit, filled by text entities, drawn by DrawFontTexts.
void ClearFont3DTextQueue();
void QueueFont3DText(const SFontText3D* pText);
int GetFont3DTextCount();
void DrawFontTexts();
// Squared distance of a point from a box with every coordinate truncated to an integer.
int64_t BoxPointDistanceSq(const SBoundingBox& box, const c_VECTOR& point);
