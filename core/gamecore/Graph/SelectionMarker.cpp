/*
 * Turns an anchor point, a distance and a number into screen rectangles, and draws such rectangles
 * in a separate step. The geometry step touches neither the device nor the picture, so it gives
 * the same result before the picture is loaded. Drawing reads the shared texture pointer, which
 * the load and release functions manage.
 */
#include "gamecore/Graph/SelectionMarker.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Graph/PresentationHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float SELECTION_TEXTURE_SIDE = 256.0f;
constexpr float SELECTION_NEAREST_DISTANCE = 0.014285714f;
constexpr uint32_t SELECTION_WHITE = 0xFFFFFFFFu;
// Texels between the bar and the digits, and the digits' height; the digits are drawn at twice the
// bar's scale.
constexpr int SELECTION_DIGIT_GAP = 6;
constexpr int SELECTION_DIGIT_HEIGHT = 32;

const STexelRect SELECTION_BAR_TEXELS = {0, 175, 64, 83};
const STexelRect SELECTION_DIGIT_TEXELS[10] = {{4, 25, 0, 31},    {39, 54, 0, 31},    {69, 88, 0, 31},   {100, 120, 0, 31},
                               {131, 153, 0, 31}, {164, 184, 0, 31},  {195, 216, 0, 31}, {227, 247, 0, 31},
                               {4, 26, 32, 64},   {36, 57, 32, 64}};

c_D3DTEXTURE* s_pSelectionTexture = nullptr;

void SetSelectionTexels(SSelectionQuad& quad, const STexelRect& rect)
{
    // Half a texel is added so that the edges fall on texel centres: texel 0 gives 0.5 / 256 and
    // texel 175 gives 175.5 / 256.
    quad.u0 = (float(rect.nLeft) + 0.5f) / SELECTION_TEXTURE_SIDE;
    quad.u1 = (float(rect.nRight) + 0.5f) / SELECTION_TEXTURE_SIDE;
    quad.v0 = (float(rect.nTop) + 0.5f) / SELECTION_TEXTURE_SIDE;
    quad.v1 = (float(rect.nBottom) + 0.5f) / SELECTION_TEXTURE_SIDE;
}

} // namespace

const STexelRect& SelectionBarTexels()
{
    return SELECTION_BAR_TEXELS;
}

const STexelRect& SelectionDigitTexels(int nDigit)
{
    return SELECTION_DIGIT_TEXELS[std::clamp(nDigit, 0, 9)];
}

std::vector<SSelectionQuad> SelectionMarkerQuads(float sx, float sy, float fDistance, int nScreenWidth, int nNumber)
{
    std::vector<SSelectionQuad> arrQuads;
    // Tested before the division below, so a zero or negative distance yields an empty list as
    // well.
    if (fDistance < SELECTION_NEAREST_DISTANCE)
        return arrQuads;
    const SPresentationVars& v = PresentationVars();
    const float fWidth = float(nScreenWidth);
    // Half the bar's width in pixels: it shrinks with distance and is capped at a share of the
    // screen's width, so a near object does not get a huge marker.
    const float s = std::min(fWidth / fDistance * v.SelectionMarkerSizeFactor * 0.05f, fWidth * v.SelectionMarkerMaxSize);
    // Pixels per texel, taken over the whole 256-texel side: s = 64 gives k = 0.5, so the 20-texel
    // bar comes out 10 pixels high.
    const float k = 2.0f * s / SELECTION_TEXTURE_SIDE;
    const float fBarHeight = float(SELECTION_BAR_TEXELS.nBottom - SELECTION_BAR_TEXELS.nTop + 1) * k;
    if (fBarHeight < 0.5f)
        return arrQuads;
    const float fLeft = std::ceil(sx - s), fTop = std::ceil(sy - fBarHeight);
    const float h = std::max(2.0f, std::ceil(fBarHeight));
    SSelectionQuad bar{fLeft, fTop, std::floor(sx + s), fTop + h, 0, 0, 0, 0};
    SetSelectionTexels(bar, SELECTION_BAR_TEXELS);
    arrQuads.push_back(bar);
    if (nNumber < 0)
        return arrQuads;
    const float fDigitTop = fTop + h + std::ceil(float(SELECTION_DIGIT_GAP) * k);
    float x = fLeft;
    for (char c : std::to_string(nNumber)) {
        // The number is not negative here, so the text holds digits alone and the index stays
        // within 0 to 9.
        const STexelRect& rect = SELECTION_DIGIT_TEXELS[c - '0'];
        const float fDigitWidth = std::ceil(float(rect.nRight - rect.nLeft + 1) * 2.0f * k);
        SSelectionQuad digit{x, fDigitTop, x + fDigitWidth, fDigitTop + float(SELECTION_DIGIT_HEIGHT) * 2.0f * k, 0, 0, 0, 0};
        SetSelectionTexels(digit, rect);
        arrQuads.push_back(digit);
        x += fDigitWidth;
    }
    return arrQuads;
}

void LoadSelectionTexture()
{
    ReleaseSelectionTexture();
    s_pSelectionTexture = LoadOptionalTexture(SELECTION_TEXTURE);
}

void ReleaseSelectionTexture()
{
    ReleaseOptionalTexture(s_pSelectionTexture);
}

void DrawSelectionQuads(const std::vector<SSelectionQuad>& arrQuads)
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!pDevice || !s_pSelectionTexture)
        return;
    for (const SSelectionQuad& q : arrQuads)
        pDevice->DrawTexturedQuad(s_pSelectionTexture, q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, SELECTION_WHITE, 0,
                                  0, 0, 0);
}
