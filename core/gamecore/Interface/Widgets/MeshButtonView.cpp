/*
 * Does the arithmetic behind a mesh button's picture and carries its nine view values to and from
 * text. Framing, easing and rounding are pure functions without shared state. The clipboard pair
 * only wraps FormatViewText and ParseViewText, which must agree on field order, tabs and the
 * decimal comma.
 */
#include "gamecore/Interface/Widgets/MeshButtonView.h"

#include "platform/window/Clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

int RoundHalfAway(double x)
{
    return int(std::lround(x));
}

} // namespace

// A 128 x 64 rectangle shows v from 0.25 to 0.75. In a 100 x 100 client area with ratio 1 that
// band is drawn 100 x 50, at rows 25 to 75. Sides and fRatio must be above 0, since the band's
// extent and the ratio are divisors.
SMeshFraming ComputeMeshFraming(int nWidth, int nHeight, int nClientW, int nClientH, float fRatio)
{
    SMeshFraming framing;
    const float w = float(nWidth), h = float(nHeight);
    if (nWidth > nHeight) {
        framing.v0 = 0.5f - 0.5f * h / w;
        framing.v1 = 0.5f * (h / w + 1.0f);
    } else if (nWidth < nHeight) {
        framing.u0 = 0.5f - 0.5f * w / h;
        framing.u1 = 0.5f * (w / h + 1.0f);
    }
    const float du = framing.u1 - framing.u0, dv = framing.v1 - framing.v0;
    // Compares the scale the height allows with the scale the width allows; the smaller one is
    // used, so the whole band fits and is centred in the other direction.
    if (float(nClientH) / dv > float(nClientW) / (du * fRatio)) {
        const int nHigh = RoundHalfAway(double(nClientW) * dv / (du * fRatio));
        framing.dest = {0, (nClientH - nHigh) / 2, nClientW, (nClientH - nHigh) / 2 + nHigh};
    } else {
        const int nWide = RoundHalfAway(double(nClientH) * du * fRatio / dv);
        framing.dest = {(nClientW - nWide) / 2, 0, (nClientW - nWide) / 2 + nWide, nClientH};
    }
    return framing;
}

// The slope is 1 - 0.3 pi cos(2 pi t), about 0.06 at the ends and never negative. So 0.25 gives
// 0.10 and 0.75 gives 0.90. The parameter is not clamped.
float EaseZoom(float t)
{
    return t - 0.15f * std::sin(2.0f * std::numbers::pi_v<float> * t);
}

float RoundToThousandth(float x)
{
    const float y = x * 1000.0f;
    const float fWhole = std::trunc(y);
    float fResult = fWhole;
    if (y > 0.0f && y - fWhole >= 0.5f)
        fResult = fWhole + 1.0f;
    else if (y <= 0.0f && fWhole - y >= 0.5f)
        fResult = fWhole - 1.0f;
    return fResult * 0.001f;
}

std::string FormatViewText(const float (&arrView)[MESH_VIEW_VALUES])
{
    // 48 characters hold the longest finite float in this form: sign, 39 digits, point, six
    // decimals, and the tab or the terminator.
    char szText[MESH_VIEW_VALUES * 48];
    std::snprintf(szText, sizeof(szText), "%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f", double(arrView[0]), double(arrView[1]),
                  double(arrView[2]), double(arrView[3]), double(arrView[4]), double(arrView[5]), double(arrView[6]),
                  double(arrView[7]), double(arrView[8]));
    std::string strText(szText);
    std::replace(strText.begin(), strText.end(), '.', ',');
    return strText;
}

int ParseViewText(const std::string& strText, float* const (&arrTargets)[MESH_VIEW_VALUES])
{
    std::string strPlain;
    for (char c : strText)
        if (c != '\r')
            strPlain += c == ',' ? '.' : c;
    float arrRead[MESH_VIEW_VALUES];
    const int nRead = std::sscanf(strPlain.c_str(), "%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f", &arrRead[0], &arrRead[1],
                                  &arrRead[2], &arrRead[3], &arrRead[4], &arrRead[5], &arrRead[6], &arrRead[7],
                                  &arrRead[8]);
    // Only fields that were read are stored, so short text changes just the leading values. Empty
    // text makes sscanf answer a negative number: the loop is skipped and the result is 0.
    for (int i = 0; i < nRead; ++i)
        *arrTargets[i] = arrRead[i];
    return std::max(nRead, 0);
}

void CopyViewToClipboard(const float (&arrView)[MESH_VIEW_VALUES])
{
    SetClipboardText(FormatViewText(arrView));
}

void PasteViewFromClipboard(float* const (&arrTargets)[MESH_VIEW_VALUES])
{
    std::string strText;
    if (GetClipboardText(strText))
        ParseViewText(strText, arrTargets);
}
