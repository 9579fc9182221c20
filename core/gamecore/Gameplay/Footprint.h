#pragma once
// Footprint geometry: the boxes of an object's mesh parameters turned by its heading, as rectangles
// and point and rectangle tests in world units. Rectangles are (left, top, right, bottom); a point is
// inside when left <= x < right and top <= y < bottom. Integer-only, as every peer must agree.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "gamecore/Graph/GameMeshParamsBox.h"

class CStoreable;
class CWorld;


struct SFootprintRect {
    int32_t nLeft, nTop, nRight, nBottom;
};

// The rectangle enclosing the box's four corners turned by the direction (box-local units).
SFootprintRect GetBoxBounds(const SMeshParamsBox& box, uint8_t nDirection);
// GetBoxBounds moved to the position and clipped to the level (0 .. size - 1).
SFootprintRect GetFootprintRect(uint8_t nDirection, const SMeshParamsBox& box, const CSPoint3D& position,
                                const CWorld& level);
// The point, less the position and brought into the box's frame, lies in the box.
bool IsPointInBox(int32_t x, int32_t y, const CSPoint3D& position, const SMeshParamsBox& box, uint8_t nDirection);
// The turned box at the position meets the rectangle: a corner of either inside the other, or their
// diagonals cross.
bool BoxIntersectsRect(const SFootprintRect& rect, const SMeshParamsBox& box, const CSPoint3D& position,
                       uint8_t nDirection);
// A box turned and placed once for many rectangle tests (a footprint against every square it covers).
struct SPlacedBox {
    const SMeshParamsBox* pBox;
    CSPoint3D position;
    uint8_t nDirection;
    int64_t anCorners[4][2]; // (x0, y0), (x1, y0), (x1, y1), (x0, y1) turned and placed
    int64_t nMinX, nMinY, nMaxX, nMaxY;
};
SPlacedBox PlaceBox(const SMeshParamsBox& box, const CSPoint3D& position, uint8_t nDirection);
// BoxIntersectsRect of a placed box.
bool PlacedBoxIntersectsRect(const SFootprintRect& rect, const SPlacedBox& placed);
// Segments (a, b) and (c, d) cross: each one's ends lie on different sides of (or on) the other's line;
// parallel segments never cross.
bool SegmentsCross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy);
// The box-distance rule of a point in the box's own frame against range r: the gap to the box (the
// planar max + min / 2 of both gaps at a corner, 0 or less inside) and the side it lies on (0 beyond
// y1 or inside, 1 beyond x1, 2 before y0, 3 before x0). True when within range; beside the x1 edge and
// beyond y1 the range is exclusive.
bool GetPointToBoxDistance(int32_t x, int32_t y, const SMeshParamsBox& box, int32_t r, int& nDistance, int& nSide);
// The point lies in one of the object's solid boxes (with bUseHeight also bottom <= dz < top).
bool IsPointInFootprint(const CSPoint3D& point, const CStoreable& object, bool bUseHeight);
// Measures the point against the object's solid boxes with the box-distance rule and range nRange: the
// first box in range gives its index; without bCollectAll its distance and top (box top + the object's
// z) are answered at once, with it the smallest distance and the highest top over every box in range.
// False (distance and top 0) when no box is in range. A nonzero nBoxMask measures the boxes whose kind
// bits share a bit with it instead of the solid ones.
bool FindFootprintBoxAtPoint(const CSPoint3D& point, const CStoreable& object, int nRange, bool bCollectAll,
                             bool bUseHeight, int& nDistance, int& nTop, int& nIndex, int& nSide,
                             uint32_t nBoxMask = 0);
// The planar distance from the point to the nearest of the object's solid boxes at its heading: 0 inside
// one, the gap beside an edge, the exact length at a corner; position to position without solid boxes.
int GetFootprintDistance(const CStoreable& object, const CSPoint3D& point);
// The point lies in one of the object's house-area boxes, placed at its position and heading.
bool IsPointInHouseFootprint(const CSPoint3D& point, const CStoreable& object);
