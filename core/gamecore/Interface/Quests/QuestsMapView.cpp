/*
 * Converts between world units and pixels and picks zooms and picture steps for the map page. The
 * conversions share one scale, world units per pixel at zoom 1, which zoom then multiplies. The
 * functions keep no state, so after changing the zoom or the area the caller has to clamp the
 * centre again.
 */
#include "gamecore/Interface/Quests/QuestsMapView.h"

#include <algorithm>
#include <cmath>

namespace {

// These repeat the values of EQuestsMapMarkKind in the control's header and must change together
// with them.
constexpr int MARK_KIND_QUEST = 1;
constexpr int MARK_KIND_LOCATION = 3;
constexpr int MARK_KIND_TELEPORT = 4;

int RoundAway(double dValue)
{
    return int(std::lround(dValue));
}

// World units per pixel at zoom 1: a tile across the area's shorter side.
double UnitsPerPixel(const SQuestsMapView& view)
{
    // At least 1, so an empty area does not divide by zero. An area of 800 x 600 over 32768-unit
    // tiles gives about 54.6 units per pixel.
    const int nSide = std::max(1, std::min(view.rcMap.Width(), view.rcMap.Height()));
    return double(view.nTileWidth) / nSide;
}

float FromPercent(int nPercent)
{
    return float(nPercent) * 0.01f;
}

int ClampAxis(int nCentre, int nHalf, int nGridSize)
{
    const int nLow = nHalf;
    const int nHigh = nGridSize - nHalf;
    // With the bounds crossed std::clamp would be undefined. A grid of 32768 with half 20000 gives
    // 20000 and 12768, so the centre becomes 16384.
    if (nHigh < nLow)
        return nGridSize / 2;
    return std::clamp(nCentre, nLow, nHigh);
}

} // namespace

void QuestsMapWorldToScreen(const SQuestsMapView& view, int nMapX, int nMapY, int& nScreenX, int& nScreenY)
{
    const double s = UnitsPerPixel(view);
    nScreenX = (view.rcMap.left + view.rcMap.right) / 2 + RoundAway((nMapX - view.nCentreX) / s / view.fZoom);
    nScreenY = (view.rcMap.top + view.rcMap.bottom) / 2 +
               RoundAway((nMapY - view.nCentreY) / (view.fAspect * s) / view.fZoom);
}

void QuestsMapScreenToWorldDelta(const SQuestsMapView& view, int dx, int dy, int& nWorldX, int& nWorldY)
{
    const double s = UnitsPerPixel(view);
    nWorldX = RoundAway(dx * double(view.fZoom) * s);
    nWorldY = RoundAway(dy * double(view.fZoom) * view.fAspect * s);
}

void QuestsMapClampCentre(SQuestsMapView& view)
{
    int nHalfX = 0, nHalfY = 0;
    QuestsMapScreenToWorldDelta(view, view.rcMap.Width() / 2, view.rcMap.Height() / 2, nHalfX, nHalfY);
    view.nCentreX = ClampAxis(view.nCentreX, nHalfX, view.nTileWidth * view.nColumns);
    view.nCentreY = ClampAxis(view.nCentreY, nHalfY, view.nTileHeight * view.nRows);
}

SQuestsMapZoomLimits QuestsMapZoomLimits(int nWidth, int nHeight, int nColumns, int nRows, float fAspect,
                                         float fSmallest)
{
    const float w = float(std::max(1, nWidth)), h = float(std::max(1, nHeight));
    const float c = float(std::max(1, nColumns)), r = float(std::max(1, nRows));
    SQuestsMapZoomLimits limits;
    // For 800 x 600 over 2 x 2 tiles, 400 < 300 fails, so the maximum is 2 * 600 / 800 = 1.5: the
    // 800 pixels then span exactly both columns.
    const bool bWidthBound = w / c < h / r;
    limits.fMax = bWidthBound ? w * r / h : c * h / w;
    if (fAspect != 1.0f) {
        const float fRoot = std::sqrt(fAspect);
        limits.fMax = (bWidthBound ? limits.fMax / fRoot : limits.fMax * fRoot) + 0.01f;
    }
    // A grid smaller than the smallest zoom shows whole at its largest zoom.
    limits.fMin = nColumns >= 2 || nRows >= 2 ? std::min(fSmallest, limits.fMax) : limits.fMax;
    return limits;
}

int QuestsMapZoomPercent(float fZoom)
{
    return RoundAway(double(fZoom) * 100.0);
}

float QuestsMapZoomIn(float fZoom, const SQuestsMapZoomLimits& limits)
{
    const int p = QuestsMapZoomPercent(fZoom);
    int nNext;
    // Steps are 25 up to 100% and 50 above. A maximum off the 50 grid first drops onto it: 260,
    // 250, 200, 150, 100, 75.
    if (p < 101)
        nNext = p - 25;
    else if (p == QuestsMapZoomPercent(limits.fMax) && p % 50 != 0)
        nNext = p / 50 * 50;
    else
        nNext = p - 50;
    return std::max(FromPercent(nNext), limits.fMin);
}

float QuestsMapZoomOut(float fZoom, const SQuestsMapZoomLimits& limits)
{
    if (fZoom >= limits.fMax)
        return fZoom;
    const int p = QuestsMapZoomPercent(fZoom);
    // 100% already takes the larger step, which mirrors zooming in: 75, 100, 150. The last step is
    // cut at the maximum.
    return std::min(FromPercent(p < 100 ? p + 25 : p + 50), limits.fMax);
}

float QuestsMapPadZoomIn(float fZoom, const SQuestsMapZoomLimits& limits, float fFraction, bool bWideGrid)
{
    // Only the widest view leads to the middle zoom; from any other zoom the pad goes straight to
    // the smallest. Limits 0.5 and 2.5 with fraction 0.5 give 1.5.
    if (bWideGrid && fZoom >= limits.fMax)
        return limits.fMin + (limits.fMax - limits.fMin) * fFraction;
    return limits.fMin;
}

float QuestsMapPadZoomOut(float fZoom, const SQuestsMapZoomLimits& limits, float fFraction, bool bWideGrid)
{
    if (bWideGrid && fZoom <= limits.fMin)
        return limits.fMin + (limits.fMax - limits.fMin) * fFraction;
    return limits.fMax;
}

int QuestsMapPictureStep(float fZoom, int nMaxStep)
{
    int nStep = 0;
    // Adding 0.9 tolerates a slight excess over a whole zoom: 1.05 stays at step 0, 1.2 and 2.0
    // want 2 and give step 1, 2.2 wants 3 and gives step 2.
    const int nWanted = int(fZoom + 0.9f);
    if (fZoom > 1.0f && nWanted > 1) {
        while ((1 << nStep) < nWanted)
            ++nStep;
    }
    return std::min(nStep, std::max(0, nMaxStep));
}

int QuestsMapMarkPhase(int nKind, int nId)
{
    if (nKind == MARK_KIND_QUEST || nKind == MARK_KIND_LOCATION || nKind == MARK_KIND_TELEPORT)
        return nId % 4;  // a negative id keeps its sign: that phase names no effect
    return 0;
}
