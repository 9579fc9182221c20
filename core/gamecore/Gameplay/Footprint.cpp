#include "gamecore/Gameplay/Footprint.h"

#include <algorithm>
#include <climits>

#include "gamecore/Gameplay/DirectionGeometry.h"
#include "gamecore/Gameplay/World/World.h"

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

int Side(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py)
{
    const int64_t nCross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return nCross > 0 ? 1 : (nCross < 0 ? -1 : 0);
}

} // namespace

SFootprintRect GetBoxBounds(const SMeshParamsBox& box, uint8_t nDirection)
{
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
    if ((bx - ax) * (dy - cy) == (by - ay) * (dx - cx))
        return false;
    return Side(ax, ay, bx, by, cx, cy) * Side(ax, ay, bx, by, dx, dy) <= 0 &&
           Side(cx, cy, dx, dy, ax, ay) * Side(cx, cy, dx, dy, bx, by) <= 0;
}

bool BoxIntersectsRect(const SFootprintRect& rect, const SMeshParamsBox& box, const CSPoint3D& position,
                       uint8_t nDirection)
{
    const int32_t anCorners[4][2] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
    int32_t anTurned[4][2];
    for (int i = 0; i < 4; ++i) {
        TurnedCorner(box, anCorners[i][0], anCorners[i][1], nDirection, anTurned[i][0], anTurned[i][1]);
        if (InRect(rect, int64_t(anTurned[i][0]) + position.x, int64_t(anTurned[i][1]) + position.y))
            return true;
    }
    const int32_t anRectCorners[4][2] = {
        {rect.nLeft, rect.nTop}, {rect.nRight, rect.nTop}, {rect.nRight, rect.nBottom}, {rect.nLeft, rect.nBottom}};
    for (const auto& corner : anRectCorners) {
        if (IsPointInBox(corner[0], corner[1], position, box, nDirection))
            return true;
    }
    return SegmentsCross(int64_t(anTurned[0][0]) + position.x, int64_t(anTurned[0][1]) + position.y,
                         int64_t(anTurned[2][0]) + position.x, int64_t(anTurned[2][1]) + position.y, rect.nLeft,
                         rect.nTop, rect.nRight, rect.nBottom);
}
