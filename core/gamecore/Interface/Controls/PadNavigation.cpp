/*
 * Rates how well a candidate rectangle suits a pad move from the current one, by angle and
 * distance or by row and column. Both ratings start from the point where the pad cursor rests on
 * the current rectangle. Directions are bytes, 256 to a full turn, clockwise from up, so
 * differences wrap and must be read as signed bytes. A rating returns 0 for a rejected candidate
 * and leaves the score unset; otherwise a nearer, better aimed candidate scores lower.
 */
#include "gamecore/Interface/Controls/PadNavigation.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Interface/Items/InterfaceItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Stick axes are divided by this and multiplied by the angle precision below.
constexpr int STICK_RANGE = 32767;
constexpr int STICK_PRECISION = 10000;

// Gives the shorter way round between two directions: 250 - 10 = 240 becomes -16.
int SignedByte(int nValue)
{
    return int(int8_t(uint8_t(nValue)));
}

// The direction from p to q with the vertical axis turned upwards.
int AngleTo(const SPadPoint& p, int qx, int qy)
{
    return GetAngleFromTo(qx, 2 * p.y - qy, p.x, p.y);
}

// The two corners of c that bound it as seen from p: first and second.
void BoundingCorners(const SPadPoint& p, const SInterfaceRect& c, SPadPoint& a, SPadPoint& b)
{
    // a is the clockwise end of the candidate as seen from p and b the other end; OutsideDeviation
    // relies on this order. Points inside the candidate never get here.
    const SPadPoint lt{c.left, c.top}, rt{c.right, c.top}, lb{c.left, c.bottom}, rb{c.right, c.bottom};
    const bool bLeft = p.x < c.left, bRight = p.x >= c.right;
    const bool bAbove = p.y < c.top, bBelow = p.y >= c.bottom;
    if (bLeft) {
        if (bAbove) { a = lb; b = rt; }
        else if (bBelow) { a = rb; b = lt; }
        else { a = lb; b = lt; }
    } else if (bRight) {
        if (bAbove) { a = lt; b = rb; }
        else if (bBelow) { a = rt; b = lb; }
        else { a = rt; b = rb; }
    } else if (bAbove) {
        a = lt; b = rt;
    } else {
        a = rb; b = lb;
    }
}

int OutsideDeviation(const SPadPoint& p, const SInterfaceRect& c, int nDirection)
{
    if (c.Contains(p.x, p.y))
        return 0;
    SPadPoint a, b;
    BoundingCorners(p, c, a, b);
    const int a1 = AngleTo(p, a.x, a.y);
    const int a2 = AngleTo(p, b.x, b.y);
    // The middle of the arc from a2 clockwise to a1. When the arc crosses up, a1 is the smaller:
    // 32 and 224 give (256 + 256) / 2 = 256, which is 0, straight up; without the added 256 it
    // would be 128, straight down.
    const int m = uint8_t((a1 + a2 + (a1 < a2 ? 256 : 0)) / 2);
    // Negative inside the arc, positive outside: with a half width of 32 around 0, direction 10
    // gives -22 and direction 40 gives 8.
    return std::abs(SignedByte(nDirection - m)) - std::abs(SignedByte(a1 - m));
}

// 0 when the rectangles meet; the gap along one axis when they overlap on the other; else the cheap
// distance between the nearest corners.
int RectDistance(const SInterfaceRect& f, const SInterfaceRect& c)
{
    const int dx = std::max(c.left - f.right, f.left - c.right);
    const int dy = std::max(c.top - f.bottom, f.top - c.bottom);
    if (dx < 0 && dy < 0)
        return 0;
    if (dx < 0)
        return dy;
    if (dy < 0)
        return dx;
    return ApproxLength2D(dx, dy);
}

} // namespace

SPadPoint GetPadCursorPoint(const SInterfaceRect& rect)
{
    // Aims a third of the cursor size in from the top right corner, but never left of or below the
    // centre: a 20 by 20 rectangle at 0,0 with a cursor of 48 gives 10,10 instead of 4,16.
    const int k = GetInterfaceCursorSize() / 3;
    SPadPoint p{rect.right - k, rect.top + k};
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    if (p.x < cx)
        p.x = cx;
    else if (p.x > std::max(rect.left, rect.right - 1))
        p.x = std::max(rect.left, rect.right - 1);
    if (p.y < rect.top)
        p.y = rect.top;
    else if (p.y > cy)
        p.y = cy;
    const SInterfaceRootState& root = InterfaceRoot();
    p.x = std::clamp(p.x, 0, std::max(0, root.nScreenWidth));
    p.y = std::clamp(p.y, 0, std::max(0, root.nScreenHeight));
    return p;
}

SInterfaceRect GetPadNavigationRect(CInterfaceItem& item)
{
    // A combo box aims with its edit part, its first child.
    if (item.IsComboBox())
        if (CInterfaceItem* pEdit = item.GetChild(0))
            return pEdit->GetRect();
    return item.GetRect();
}

int GetXPadStickAngle()
{
    int x = 0, y = 0;
    GetInterfacePadLeftStick(x, y);
    // A centred stick gives 0 just as straight up does, so the angle alone does not tell whether
    // the stick is pushed.
    if (!IsInterfacePadInUse() || (x == 0 && y == 0))
        return 0;
    // The slope angle counts from +x towards +y; pad directions count clockwise from up.
    const int nSlope = GetAngleOfSlope(x * STICK_PRECISION / STICK_RANGE, y * STICK_PRECISION / STICK_RANGE);
    return uint8_t(64 - nSlope);
}

bool IsXPadDirectionClear(int nCode)
{
    if (nCode > 3)
        return true;
    // Codes 0 to 3 are the directions; a second one held makes the press ambiguous.
    for (int nOther = 0; nOther <= 3; ++nOther)
        if (nOther != nCode && IsInterfacePadCodeHeld(nOther))
            return false;
    return true;
}

int ScorePadTargetByAngle(const SInterfaceRect& from, const SInterfaceRect& candidate, int nDirection, int& nScore)
{
    const SPadPoint p = GetPadCursorPoint(from);
    const int nOutside = OutsideDeviation(p, candidate, nDirection);
    if (nOutside > PAD_MAX_OUTSIDE_DEVIATION)
        return 0;
    const int nCentre = std::abs(SignedByte(
        AngleTo(p, (candidate.left + candidate.right) / 2, (candidate.top + candidate.bottom) / 2) - nDirection));
    const double fDistance = double(RectDistance(from, candidate)) / GetInterfaceScaleX() * 2.5;
    // A gap of 80 at scale 2 counts 100; with 2 steps outside the arc and 10 off the centre the
    // score is 100 + 60 + 50 = 210.
    nScore = int(fDistance + (nOutside < 0 ? nOutside : 30 * nOutside) + 5 * nCentre);
    return 1;
}

int ScorePadTargetByRow(const SInterfaceRect& from, const SInterfaceRect& candidate, int nDirection, int& nScore)
{
    const SPadPoint p = GetPadCursorPoint(from);
    const int cx = (candidate.left + candidate.right) / 2;
    const int cy = (candidate.top + candidate.bottom) / 2;
    const int d = uint8_t(nDirection);
    // Up is 224 to 255 and 0 to 31, right 32 to 95, down 96 to 159, left 160 to 223.
    const bool bVertical = d < 32 || d >= 224 || (d >= 96 && d < 160);
    if ((d < 32 || d >= 224) && cy > p.y)
        return 0;
    if (d >= 96 && d < 160 && cy < p.y)
        return 0;
    if (d >= 32 && d < 96 && cx < p.x)
        return 0;
    if (d >= 160 && d < 224 && cx > p.x)
        return 0;
    const int nAlong = bVertical ? std::abs(cy - p.y) : std::abs(cx - p.x);
    const int nAcross = bVertical ? std::abs(cx - p.x) : std::abs(cy - p.y);
    // The weight lets the sideways offset decide only between equal distances along the move,
    // while it stays below 10000: 40 along and 300 across (400300) beats 41 straight ahead
    // (410000).
    nScore = 10000 * nAlong + nAcross;
    return 1;
}
