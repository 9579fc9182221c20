/*
 * Computes where things land on the round map and draws nothing itself. A world position becomes a
 * rounded map pixel, then an offset from the player's pixel around the map's centre, moved onto
 * the sign ellipse if it lies beyond; CMapOutsideSigns then keeps one such sign for each number.
 * The frame must already hold the scale and the player's pixel.
 */
#include "gamecore/Interface/Game/MapDialogGeometry.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int MASK_NUMBERS = 6;

} // namespace

bool ParseMapMaskCoordinates(const char* szText, int nTextureWidth, SMapMaskGeometry& geometry)
{
    geometry = SMapMaskGeometry();
    // Reading stops at the first number that fails: "256,256,128" returns 3, those three are
    // replaced below, and the sign radius keeps the 0 of the reset.
    const int nRead = szText ? std::sscanf(szText, "%d,%d,%d,%d,%d,%d", &geometry.nWidth, &geometry.nHeight,
                                           &geometry.nCentreX, &geometry.nCentreY, &geometry.nRadius,
                                           &geometry.nSignRadius)
                             : 0;
    if (nRead >= MASK_NUMBERS)
        return true;
    geometry.nWidth = geometry.nHeight = nTextureWidth;
    geometry.nCentreX = geometry.nCentreY = geometry.nRadius = nTextureWidth / 2;
    return false;
}

int MapZoomIn(int nZoom)
{
    return nZoom > MAP_ZOOM_MIN ? nZoom - MAP_ZOOM_STEP : nZoom;
}

int MapZoomOut(int nZoom)
{
    return nZoom < MAP_ZOOM_MAX ? nZoom + MAP_ZOOM_STEP : nZoom;
}

// Half a cell past cell 10 at 5 pixels a cell is (2560 + 128) * 5 / 256 = 52.5, rounded to 53.
void MapPixelOf(const SMapFrame& frame, int nOriginX, int nOriginY, int x, int y, int& nMapX, int& nMapY)
{
    // A level's frame runs east and south from its north-west corner, as the map's pixels and the rows of
    // its pictures and exploration masks do: no axis is turned.
    nMapX = int(std::lround((double(nOriginX) * MAP_CELL_UNITS + x) * frame.fCellPixels / MAP_CELL_UNITS));
    nMapY = int(std::lround((double(nOriginY) * MAP_CELL_UNITS + y) * frame.fCellPixels / MAP_CELL_UNITS));
}

SMapPoint MapScreenPointOf(const SMapFrame& frame, int nOriginX, int nOriginY, int x, int y)
{
    int nMapX = 0, nMapY = 0;
    MapPixelOf(frame, nOriginX, nOriginY, x, y, nMapX, nMapY);
    int dx = nMapX - frame.nPlayerX, dy = nMapY - frame.nPlayerY;
    const double sx = std::max(1, frame.nSignRadiusX), sy = std::max(1, frame.nSignRadiusY);
    SMapPoint point;
    if ((dx / sx) * (dx / sx) + (dy / sy) * (dy / sy) > 1.0) {
        // Onto the ellipse in the point's direction (direction 0 along +y, 64 along +x).
        const uint8_t nAngle = GetAngleFromTo(dx, dy, 0, 0);
        // One of 256 directions picks the edge point, and each axis is stretched by its own
        // radius.
        dx = FixedMul(int32_t(sx), SinTable256(nAngle));
        dy = FixedMul(int32_t(sy), CosTable256(nAngle));
        point.nDistance = GetLength2D(dx, dy);
    }
    point.x = frame.nCentreX + dx;
    point.y = frame.nCentreY + dy;
    return point;
}

void CMapOutsideSigns::Offer(int nSign, const SMapPoint& point, int nCopy)
{
    if (nSign < 0)
        return;
    // Grows to the highest number offered; numbers skipped on the way start at -1 and stay empty.
    if (nSign >= int(m_arrEntries.size()))
        m_arrEntries.resize(size_t(nSign) + 1);
    SEntry& entry = m_arrEntries[size_t(nSign)];
    if (entry.nDistance < 0 || point.nDistance < entry.nDistance)
        entry = {point.x, point.y, nCopy, point.nDistance};
}
