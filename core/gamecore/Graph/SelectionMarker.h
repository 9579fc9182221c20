#pragma once
// The editor's selection marker: a bar of the selection picture ("Interface\Selection.tga", 256 x 256
// texels) over the object under the pointer, its number in the picture's digits below the bar. The picture
// is loaded when the engine subsystems start and released when they stop.
#include <vector>

constexpr const char* SELECTION_TEXTURE = "Interface\\Selection.tga";

// One textured rectangle of the marker: screen pixels and texture coordinates (texel centres).
struct SSelectionQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// The texel rectangle of the bar and of each digit (left, right, top, bottom, inclusive).
struct STexelRect {
    int nLeft, nRight, nTop, nBottom;
};
const STexelRect& SelectionBarTexels();
const STexelRect& SelectionDigitTexels(int nDigit);

// The marker's rectangles for the anchor's screen point (sx, sy), an object fDistance away (in the marker's
// distance units, the camera's distance in squares / 14) on a screen nScreenWidth wide: the bar first, then
// the decimal digits of nNumber from the most significant (none for a negative number). Nothing for an
// object nearer than 0.014285714 or a bar thinner than half a pixel.
std::vector<SSelectionQuad> SelectionMarkerQuads(float sx, float sy, float fDistance, int nScreenWidth, int nNumber);

void LoadSelectionTexture();
void ReleaseSelectionTexture();
// Draws the rectangles white with the selection picture; nothing without the picture.
void DrawSelectionQuads(const std::vector<SSelectionQuad>& arrQuads);
