/*
 * Turns the boxes of an object's mesh parameters by a heading and tests points, rectangles and
 * distances against them. Rectangle tests bring the box into the world with PlaceBox, while point
 * tests go the other way and turn the point back into the box's frame, where plain comparisons are
 * enough. The object queries near the end mostly share ForEachSolidBox, which picks the boxes that
 * count and hands each one, with the turned point, to a callback. Nothing is kept between calls.
 */
#include "gamecore/Gameplay/Footprint.h"

#include <algorithm>
#include <climits>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/DirectionGeometry.h"

namespace {

// The box's corner (x, y) turned by the direction (box-local units).
void TurnedCorner(const SMeshParamsBox& box, int32_t x, int32_t y, uint8_t nDirection, int32_t& outX, int32_t& outY)
{
    outX = x;
    outY = y;
    RotateBoxPoint(outX, outY, box, nDirection);
}

bool InRect(const SFootprintRect& rect, int64_t x, int64_t y)
{
    return x >= rect.nLeft && x < rect.nRight && y >= rect.nTop && y < rect.nBottom;
}

// The sign of the cross product tells on which side of the line a-b the point lies, 0 being on it:
// a (0, 0), b (4, 0) and p (2, 3) give 4 * 3 - 0 * 2 = 12, so 1.
int Side(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py)
{
    const int64_t nCross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return nCross > 0 ? 1 : (nCross < 0 ? -1 : 0);
}

} // namespace

SFootprintRect GetBoxBounds(const SMeshParamsBox& box, uint8_t nDirection)
{
    // Starts inside out, so that the first corner sets all four limits.
    SFootprintRect rect = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const int32_t anCorners[4][2] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}};
    for (const auto& corner : anCorners) {
        int32_t x = 0, y = 0;
        TurnedCorner(box, corner[0], corner[1], nDirection, x, y);
        rect.nLeft = std::min(rect.nLeft, x);
        rect.nTop = std::min(rect.nTop, y);
        rect.nRight = std::max(rect.nRight, x);
        rect.nBottom = std::max(rect.nBottom, y);
    }
    return rect;
}

SFootprintRect GetFootprintRect(uint8_t nDirection, const SMeshParamsBox& box, const CSPoint3D& position,
                                const CWorld& level)
{
    SFootprintRect rect = GetBoxBounds(box, nDirection);
    // A box wholly off the level comes out with left beyond right or top beyond bottom, and such a
    // rectangle holds no point.
    rect.nLeft = std::max(rect.nLeft + position.x, 0);
    rect.nTop = std::max(rect.nTop + position.y, 0);
    rect.nRight = std::min(rect.nRight + position.x, level.GetWidth() * 256 - 1);
    rect.nBottom = std::min(rect.nBottom + position.y, level.GetHeight() * 256 - 1);
    return rect;
}

bool IsPointInBox(int32_t x, int32_t y, const CSPoint3D& position, const SMeshParamsBox& box, uint8_t nDirection)
{
    int32_t dx = x - position.x, dy = y - position.y;
    UnrotateBoxPoint(dx, dy, box, nDirection);
    return dx >= box.x0 && dx < box.x1 && dy >= box.y0 && dy < box.y1;
}

bool SegmentsCross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy)
{
    // Equal products mean parallel directions or a segment of no length. Without this return, two
    // segments on one line would give only zero sides and count as crossing even when far apart.
    if ((bx - ax) * (dy - cy) == (by - ay) * (dx - cx))
        return false;
    // A product of 0 counts as well, so segments that merely touch are crossing.
    return Side(ax, ay, bx, by, cx, cy) * Side(ax, ay, bx, by, dx, dy) <= 0 &&
           Side(cx, cy, dx, dy, ax, ay) * Side(cx, cy, dx, dy, bx, by) <= 0;
}

SPlacedBox PlaceBox(const SMeshParamsBox& box, const CSPoint3D& position, uint8_t nDirection)
{
    // Only a pointer to the box is kept, so the box has to outlive the placed one.
    SPlacedBox placed = {&box, position, nDirection, {}, INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    // The corners run around the box, unlike in GetBoxBounds, so that 0 and 2 are the ends of a
    // diagonal, as PlacedBoxIntersectsRect needs.
    const int32_t anCorners[4][2] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
    for (int i = 0; i < 4; ++i) {
        int32_t x = 0, y = 0;
        TurnedCorner(box, anCorners[i][0], anCorners[i][1], nDirection, x, y);
        // Widened before the addition, so that a sum beyond 32 bits does not wrap.
        placed.anCorners[i][0] = int64_t(x) + position.x;
        placed.anCorners[i][1] = int64_t(y) + position.y;
        placed.nMinX = std::min(placed.nMinX, placed.anCorners[i][0]);
        placed.nMinY = std::min(placed.nMinY, placed.anCorners[i][1]);
        placed.nMaxX = std::max(placed.nMaxX, placed.anCorners[i][0]);
        placed.nMaxY = std::max(placed.nMaxY, placed.anCorners[i][1]);
    }
    return placed;
}

bool PlacedBoxIntersectsRect(const SFootprintRect& rect, const SPlacedBox& placed)
{
    // Every way of meeting below shares a point of both closed shapes: apart bounds never meet.
    if (rect.nRight < placed.nMinX || rect.nLeft > placed.nMaxX || rect.nBottom < placed.nMinY ||
        rect.nTop > placed.nMaxY)
        return false;
    for (const auto& corner : placed.anCorners) {
        if (InRect(rect, corner[0], corner[1]))
            return true;
    }
    const int32_t anRectCorners[4][2] = {
        {rect.nLeft, rect.nTop}, {rect.nRight, rect.nTop}, {rect.nRight, rect.nBottom}, {rect.nLeft, rect.nBottom}};
    for (const auto& corner : anRectCorners) {
        if (IsPointInBox(corner[0], corner[1], placed.position, *placed.pBox, placed.nDirection))
            return true;
    }
    // Catches shapes that pass through each other with no corner inside: an unturned box at the
    // origin with x -100 to 100 and y -10 to 10 against the rectangle (-20, -50, 20, 50) is found
    // only here. One diagonal of each shape is compared.
    return SegmentsCross(placed.anCorners[0][0], placed.anCorners[0][1], placed.anCorners[2][0], placed.anCorners[2][1],
                         rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
}

bool BoxIntersectsRect(const SFootprintRect& rect, const SMeshParamsBox& box, const CSPoint3D& position,
                       uint8_t nDirection)
{
    return PlacedBoxIntersectsRect(rect, PlaceBox(box, position, nDirection));
}

bool GetPointToBoxDistance(int32_t x, int32_t y, const SMeshParamsBox& box, int32_t r, int& nDistance, int& nSide)
{
    // The gap is 0 between the edges and also at x == x1, although that point is already outside
    // the box.
    const int64_t nGapX = x < box.x0 ? int64_t{box.x0} - x : (x >= box.x1 ? int64_t{x} - box.x1 : 0);
    // Used at a corner only: gaps of 30 and 40 give 40 + 15 = 55, where the exact length would be
    // 50.
    auto planar = [nGapX](int64_t nGapY) {
        return static_cast<int>(std::min<int64_t>(std::max(nGapX, nGapY) + std::min(nGapX, nGapY) / 2, INT32_MAX));
    };
    // The y edges are tried first, so a point off a corner reports side 2 or 0, never 3 or 1.
    if (y < box.y0) {
        const int64_t g = int64_t{box.y0} - y;
        nSide = 2;
        nDistance = nGapX == 0 ? static_cast<int>(std::min<int64_t>(g, INT32_MAX)) : planar(g);
        return g <= r && nDistance <= r;
    }
    if (y >= box.y1) {
        const int64_t g = int64_t{y} - box.y1;
        nSide = 0;
        nDistance = nGapX == 0 ? static_cast<int>(std::min<int64_t>(g, INT32_MAX)) : planar(g);
        // A point at y == y1 has a gap of 0 but is outside, so the strict comparison makes range 0
        // miss it, in line with the half-open box.
        return g < r && nDistance <= r;
    }
    if (x < box.x0) {
        nSide = 3;
        nDistance = static_cast<int>(nGapX);
        return nDistance <= r;
    }
    if (x >= box.x1) {
        nSide = 1;
        nDistance = static_cast<int>(nGapX);
        return nDistance < r;
    }
    nSide = 0;
    // All four terms are 0 or less and the largest belongs to the nearest edge: x 10, y 50 in a
    // box of 0 to 100 both ways gives -10.
    nDistance = std::min({box.x0 - x, x - box.x1, box.y0 - y, y - box.y1});
    return true;
}

namespace {

// The boxes of the object that count (those sharing a bit with a nonzero mask, else those that block),
// with the point's offset brought into each one's frame.
template <class F>
bool ForEachSolidBox(const CSPoint3D& point, const CStoreable& object, bool bUseHeight, uint32_t nBoxMask, const F& fnBox)
{
    // The result tells whether a callback ended the walk by returning true; an object without
    // parameters gives false with no callback made.
    const CGameMeshParams* pParams = object.GetFootprintParams();
    if (!pParams)
        return false;
    const CSPoint3D& position = object.GetPosition();
    const int32_t dz = point.z - position.z;
    int nIndex = 0;
    for (const SMeshParamsBox& box : pParams->boxes) {
        // Counted before the skip, so the index is the box's place in the mesh parameters and not
        // its place among the boxes that count.
        const int nThis = nIndex++;
        // Without a mask the object itself decides, so the outcome can change with its state: the
        // leaf of an open gate drops out.
        const bool bCounts = nBoxMask ? (GetBoxKindBits(box) & nBoxMask) != 0 : object.AcceptsHitKind(GetBoxKindBits(box), 0, nullptr);
        if (!bCounts || (bUseHeight && (dz < box.bottom || dz >= box.top)))
            continue;
        int32_t x = point.x - position.x, y = point.y - position.y;
        UnrotateBoxPoint(x, y, box, object.GetYaw());
        if (fnBox(x, y, box, nThis))
            return true;
    }
    return false;
}

} // namespace

bool IsPointInFootprint(const CSPoint3D& point, const CStoreable& object, bool bUseHeight)
{
    return ForEachSolidBox(point, object, bUseHeight, 0, [](int32_t x, int32_t y, const SMeshParamsBox& box, int) {
        return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
    });
}

bool FindFootprintBoxAtPoint(const CSPoint3D& point, const CStoreable& object, int nRange, bool bCollectAll,
                             bool bUseHeight, int& nDistance, int& nTop, int& nIndex, int& nSide, uint32_t nBoxMask)
{
    // With these extremes the first box in range wins both the min and the max, and index -1 marks
    // that none was found yet.
    nDistance = INT32_MAX;
    nTop = INT32_MIN;
    nIndex = -1;
    nSide = -1;
    const int32_t z = object.GetPosition().z;
    const bool bStopped =
        ForEachSolidBox(point, object, bUseHeight, nBoxMask, [&](int32_t x, int32_t y, const SMeshParamsBox& box, int nBox) {
            int nBoxDistance = 0, nBoxSide = 0;
            if (!GetPointToBoxDistance(x, y, box, nRange, nBoxDistance, nBoxSide))
                return false;
            // When all boxes are collected, index and side stay those of the first box in range,
            // while distance and top may come from others.
            if (nIndex < 0) {
                nIndex = nBox;
                nSide = nBoxSide;
            }
            nDistance = std::min(nDistance, nBoxDistance);
            nTop = std::max(nTop, box.top + z);
            return !bCollectAll;
        });
    if (bStopped || nIndex >= 0)
        return true;
    // Index and side stay -1 on a miss.
    nDistance = 0;
    nTop = 0;
    return false;
}

int GetFootprintDistance(const CStoreable& object, const CSPoint3D& point)
{
    int64_t nNearest = INT64_MAX;
    const bool bInside = ForEachSolidBox(point, object, false, 0, [&](int32_t x, int32_t y, const SMeshParamsBox& box, int) {
        const int64_t nGapX = x < box.x0 ? int64_t{box.x0} - x : (x >= box.x1 ? int64_t{x} - box.x1 : 0);
        const int64_t nGapY = y < box.y0 ? int64_t{box.y0} - y : (y >= box.y1 ? int64_t{y} - box.y1 : 0);
        // With one gap at 0 the sum is simply the other gap, so the length is worked out only off
        // a corner.
        if (nGapX == 0 || nGapY == 0)
            nNearest = std::min(nNearest, nGapX + nGapY);
        else
            nNearest = std::min<int64_t>(nNearest, GetLength2D(static_cast<int32_t>(std::min<int64_t>(nGapX, INT32_MAX)),
                                                               static_cast<int32_t>(std::min<int64_t>(nGapY, INT32_MAX))));
        // A point exactly on x1 or y1 has a gap of 0 and counts as inside here, unlike in
        // IsPointInFootprint.
        return nGapX == 0 && nGapY == 0;
    });
    if (bInside)
        return 0;
    // The start value survives only if no box counted, which leads to the distance between the
    // positions below.
    if (nNearest != INT64_MAX)
        return static_cast<int>(std::min<int64_t>(nNearest, INT32_MAX));
    const CSPoint3D& position = object.GetPosition();
    return GetLength2D(point.x - position.x, point.y - position.y);
}

bool IsPointInHouseFootprint(const CSPoint3D& point, const CStoreable& object)
{
    const CGameMeshParams* pParams = object.GetFootprintParams();
    if (!pParams)
        return false;
    for (const SMeshParamsBox& box : pParams->boxes) {
        // The box kind alone decides: AcceptsHitKind is not asked, so these boxes count whether or
        // not they block, and at any height.
        if ((GetBoxKindBits(box) & FOOTPRINT_BOX_HOUSE_AREA) &&
            IsPointInBox(point.x, point.y, object.GetPosition(), box, object.GetYaw()))
            return true;
    }
    return false;
}
