/*
 * Angles and lengths are worked out in integers from the shared lookup tables, while boxes and
 * rays are handled in floats. The angle functions reduce a direction to a ratio or tangent within
 * one eighth or quarter of a turn, look that up, and then place the result in the right part of
 * the circle by the signs. Exact lengths go through the table-seeded integer square root and
 * switch to a cheap estimate when the squares grow too large. Integer deltas are widened to 64
 * bits before subtracting or squaring, and results are clamped on the way back to int. The box
 * functions run all corners through one row-vector transform.
 */
#include "enginecore/Misc/MathUtil.h"

#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// 8388606 * 256 = 2147483136, just below 2^31 - 1, so a delta up to this limit can be multiplied
// by 256 within 32 bits.
constexpr int64_t kLargestScaledDelta = 0x7FFFFE;

// Keeps k = small * 256 / big well inside 32 bits, as the game logic's angle code always has.
void ScaleDownLarge(int64_t& a, int64_t& b)
{
    // Both are divided together, so the ratio survives: 5000000 and 10000000 become 19531 and
    // 39062, still index 128. The smaller may become 0, but the one over the limit stays at least
    // 32767, so the later division never meets a zero divisor.
    if (std::llabs(a) > kLargestScaledDelta || std::llabs(b) > kLargestScaledDelta) {
        a /= 256;
        b /= 256;
    }
}

// Arctangent table entry for the ratio small / big in 1/256 steps (big > 0, small <= big).
int ArcTanOfRatio(int64_t nSmall, int64_t nBig)
{
    // With 0 <= small <= big the index runs from 0 to 256, which is why the table has 257 entries.
    // A negative argument would read before it.
    return MathTables().arrArcTan[(nSmall * 256) / nBig];
}

int ClampToInt(int64_t n)
{
    return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}

// max + min / 2 of two magnitudes, the cheap stand-in for a 2D length.
int64_t MaxPlusHalfMin(int64_t a, int64_t b)
{
    // For example 3 and 4 give 4 + 1 = 5, and 10 and 10 give 15 where the true length is 14.14.
    return std::max(a, b) + std::min(a, b) / 2;
}

float TransformedAxis(const c_MATRIX& m, float x, float y, float z, int nAxis)
{
    // The point counts as a row vector with w = 1, so the fourth row is added whole. Axis 3 yields
    // the clip-space w.
    return x * m.m[0][nAxis] + y * m.m[1][nAxis] + z * m.m[2][nAxis] + m.m[3][nAxis];
}

// Bounds of the box's 8 corners (x negated first when bMirrorX) carried through m.
void TransformCorners(SBoundingBox& box, const c_MATRIX& m, bool bMirrorX)
{
    // The extents are copied out first because the box is overwritten in place at the end.
    const float xs[2] = {box.vMin.x, box.vMax.x};
    const float ys[2] = {box.vMin.y, box.vMax.y};
    const float zs[2] = {box.vMin.z, box.vMax.z};
    float fMin[3] = {0, 0, 0};
    float fMax[3] = {0, 0, 0};
    for (int nCorner = 0; nCorner < 8; ++nCorner) {
        // Bits 0, 1 and 2 of the corner number choose the min or max of x, y and z. Negating x
        // swaps which end is smaller, which does no harm as the bounds are gathered afresh.
        const float x = bMirrorX ? -xs[nCorner & 1] : xs[nCorner & 1];
        const float y = ys[(nCorner >> 1) & 1];
        const float z = zs[(nCorner >> 2) & 1];
        for (int nAxis = 0; nAxis < 3; ++nAxis) {
            const float v = TransformedAxis(m, x, y, z, nAxis);
            // Corner 0 seeds the bounds; starting from the zeros instead would pull the origin
            // into every box.
            fMin[nAxis] = nCorner == 0 ? v : std::min(fMin[nAxis], v);
            fMax[nAxis] = nCorner == 0 ? v : std::max(fMax[nAxis], v);
        }
    }
    box.vMin.x = fMin[0];
    box.vMin.y = fMin[1];
    box.vMin.z = fMin[2];
    box.vMax.x = fMax[0];
    box.vMax.y = fMax[1];
    box.vMax.z = fMax[2];
}

}  // namespace

uint8_t GetAngleFromTo(int x1, int y1, int x2, int y2)
{
    int64_t dx = static_cast<int64_t>(x1) - x2;
    int64_t dy = static_cast<int64_t>(y1) - y2;
    // The axes are settled before any division. Two equal points land here too and give 64.
    if (dy == 0)
        return dx >= 0 ? 64 : 192;
    if (dx == 0)
        return dy >= 0 ? 0 : 128;

    ScaleDownLarge(dx, dy);
    const int64_t ax = std::llabs(dx);
    const int64_t ay = std::llabs(dy);
    // The smaller delta over the larger gives t in 0..32, the angle from the nearest axis. For dx
    // = 200, dy = 100 the index is 128 and t = 19, so the result is 64 - 19 = 45.
    const int t = ArcTanOfRatio(std::min(ax, ay), std::max(ax, ay));
    int nAngle;
    if (dx > 0 && dy > 0)
        nAngle = ay < ax ? 64 - t : t;
    else if (dx > 0)
        nAngle = ay < ax ? 64 + t : 128 - t;
    else if (dy < 0)
        nAngle = ax > ay ? 192 - t : 128 + t;
    else
        nAngle = ay < ax ? 192 + t : 256 - t;
    // 256 - t reaches 256 when t is 0; the mask wraps that to 0.
    return static_cast<uint8_t>(nAngle & 0xFF);
}

int8_t GetAngleOfVector(int d, int h)
{
    // Level wins even when the distance is 0 as well.
    if (h == 0)
        return 0;
    if (d == 0)
        return h > 0 ? 64 : -64;

    // A negative distance would index the table backwards; the elevation only depends on its size.
    int64_t nDist = std::llabs(static_cast<int64_t>(d));
    int64_t nRise = h;
    ScaleDownLarge(nDist, nRise);
    const int64_t nAbsRise = std::llabs(nRise);
    // Up to 45 degrees the table is read directly, above that as the complement of the swapped
    // ratio: d = 200, h = 100 gives 19, and d = 100, h = 200 gives 64 - 19 = 45. A falling vector
    // mirrors this with the sign turned.
    if (nRise > 0)
        return static_cast<int8_t>(nDist > nRise ? ArcTanOfRatio(nRise, nDist) : 64 - ArcTanOfRatio(nDist, nRise));
    return static_cast<int8_t>(nDist > nAbsRise ? -ArcTanOfRatio(nAbsRise, nDist)
                                                : ArcTanOfRatio(nDist, nAbsRise) - 64);
}

uint8_t GetAngleOfSlope(int x, int y)
{
    if (x == 0)
        return y >= 0 ? 64 : 192;

    // The tangent y / x in 16.16, clamped so that a steep slope stays within the range of the
    // table's 32-bit entries.
    const int64_t t = std::clamp<int64_t>(static_cast<int64_t>(y) * 65536 / x, -0x7FFFFFFF, 0x7FFFFFFF);
    const int64_t nAbsT = std::llabs(t);
    // Largest i in 0..63 whose tangent is not above |t|; entry 0 is 0, so one always qualifies.
    const int32_t* pTan = MathTables().arrTanFixed;
    // Entries 0 to 63 rise steadily, as a binary search needs; entry 64, a quarter turn, is left
    // out. The angle is rounded down: x = 200, y = 100 gives 32768 and finds 18, where
    // GetAngleFromTo's rounded table would give 19.
    const int32_t* pEnd = std::upper_bound(pTan, pTan + 64, nAbsT, [](int64_t v, int32_t e) { return v < e; });
    const int i = static_cast<int>(std::min<ptrdiff_t>(pEnd - pTan - 1, 63));
    const int a = t < 0 ? -i : i;
    if (x > 0)
        return static_cast<uint8_t>(a & 0xFF);
    // For x < 0 the tangent describes the opposite direction, so half a turn is added; both
    // branches agree after the mask. For x = -200, y = 100 this is -18 + 128 = 110.
    return static_cast<uint8_t>((y < 0 ? a - 128 : a + 128) & 0xFF);
}

int GetLength2D(int x, int y)
{
    const int64_t ax = std::llabs(static_cast<int64_t>(x));
    const int64_t ay = std::llabs(static_cast<int64_t>(y));
    // Each square is at most 2^62, so the unsigned 64-bit sum cannot overflow, even with the third
    // term in GetLength3D.
    const uint64_t s = static_cast<uint64_t>(ax * ax) + static_cast<uint64_t>(ay * ay);
    if (s < 0xFFFFFFFFull)
        return static_cast<int>(ISqrtTable(static_cast<uint32_t>(s)));
    return ClampToInt(MaxPlusHalfMin(ax, ay));
}

int GetLength3D(int x, int y, int z)
{
    const int64_t ax = std::llabs(static_cast<int64_t>(x));
    const int64_t ay = std::llabs(static_cast<int64_t>(y));
    const int64_t az = std::llabs(static_cast<int64_t>(z));
    const uint64_t s = static_cast<uint64_t>(ax * ax) + static_cast<uint64_t>(ay * ay) + static_cast<uint64_t>(az * az);
    if (s < 0xFFFFFFFFull)
        return static_cast<int>(ISqrtTable(static_cast<uint32_t>(s)));
    return ClampToInt(MaxPlusHalfMin(ax, ay));
}

uint32_t ISqrtTable(uint32_t n)
{
    const uint8_t* S = MathTables().arrSqrtSeed;
    // The seed is 16 times the root, so the shift alone gives the exact floor.
    if (n < 256)
        return S[n] >> 4;

    uint32_t a;
    if (n < 65536) {
        if (n < 1024)
            a = S[n / 4] >> 3;
        else if (n < 4096)
            a = S[n / 16] >> 2;
        else if (n < 16384)
            a = S[n / 64] >> 1;
        else
            a = S[n >> 8];
        // The shifted seed can be one too low, so it is raised by one and the last line takes it
        // back if needed: 961 gives 247 >> 3 = 30, then 31, which stays; 900 gives 30, then 31,
        // then 30 again.
        a += 1;
    } else if (n < (1u << 24)) {
        uint32_t nSeed;
        if (n < (1u << 18))
            nSeed = S[n >> 10] * 2u;
        else if (n < (1u << 20))
            nSeed = S[n >> 12] * 4u;
        else if (n < (1u << 22))
            nSeed = S[n >> 14] * 8u;
        else
            nSeed = S[n >> 16] * 16u;
        // One Newton step refines the seed. For 1000000 the seed is 249 * 4 = 996, and (1004 + 996
        // + 1) / 2 = 1000. The shifts keep the index at 64 or more, so the seed is never 0.
        a = (n / nSeed + nSeed + 1) / 2;
    } else {
        // 0xFFFE0001 is 65535 squared, so from here up the root is the largest 16-bit value.
        if (n >= 0xFFFE0001u)
            return 65535;
        uint32_t c;
        if (n < (1u << 26))
            c = S[n >> 18] * 32u;
        else if (n < (1u << 28))
            c = S[n >> 20] * 64u;
        else if (n < (1u << 30))
            c = S[n >> 22] * 128u;
        else
            c = S[n >> 24] * 256u;
        // An 8-bit seed is too coarse for roots of this size, hence two steps.
        c = (n / c + c + 1) / 2;
        a = (n / c + c + 1) / 2;
    }
    return static_cast<uint64_t>(a) * a > n ? a - 1 : a;
}

int ApproxDistance2D(const CSPoint3D& p, const CSPoint3D& q)
{
    return ClampToInt(MaxPlusHalfMin(std::llabs(static_cast<int64_t>(p.x) - q.x),
                                     std::llabs(static_cast<int64_t>(p.y) - q.y)));
}

int ApproxLength2D(int a, int b)
{
    // The arguments are used as they are, without taking absolute values.
    return ClampToInt(MaxPlusHalfMin(a, b));
}

int ApproxDistance3(int a, int b, int c)
{
    int64_t v[3] = {a, b, c};
    std::sort(v, v + 3);
    // After sorting, v[2] is the largest: 12, 8, 4 gives 12 + 4 + 1 = 17.
    return ClampToInt(v[2] + v[1] / 2 + v[0] / 4);
}

int BoxesOverlap(const SBoundingBox& a, const SBoundingBox& b)
{
    const float aMin[3] = {a.vMin.x, a.vMin.y, a.vMin.z};
    const float aMax[3] = {a.vMax.x, a.vMax.y, a.vMax.z};
    const float bMin[3] = {b.vMin.x, b.vMin.y, b.vMin.z};
    const float bMax[3] = {b.vMax.x, b.vMax.y, b.vMax.z};
    for (int i = 0; i < 3; ++i) {
        const float fCentreDistance = std::abs((aMin[i] + aMax[i]) * 0.5f - (bMin[i] + bMax[i]) * 0.5f);
        // The comparison is strict, so touching boxes overlap: 0..2 and 2..4 have centres 2 apart
        // and half sizes summing to 2.
        if (fCentreDistance > ((aMax[i] - aMin[i]) + (bMax[i] - bMin[i])) * 0.5f)
            return 0;
    }
    return 1;
}

void TransformAABB(SBoundingBox& box, const c_MATRIX& m)
{
    TransformCorners(box, m, false);
}

void TransformAABB2(SBoundingBox& box, const c_MATRIX& m)
{
    TransformCorners(box, m, true);
}

int ClipTestBox(const SBoundingBox& box, const c_MATRIX& m)
{
    const float xs[2] = {box.vMin.x, box.vMax.x};
    const float ys[2] = {box.vMin.y, box.vMax.y};
    const float zs[2] = {box.vMin.z, box.vMax.z};
    // One bit per clip plane, kept only while every corner so far lies outside that plane. A box
    // that is out of view without being wholly behind a single plane still returns 1.
    unsigned nOutsideAll = 0x3F;
    for (int nCorner = 0; nCorner < 8 && nOutsideAll != 0; ++nCorner) {
        const float x = xs[nCorner & 1], y = ys[(nCorner >> 1) & 1], z = zs[(nCorner >> 2) & 1];
        const float cx = TransformedAxis(m, x, y, z, 0);
        const float cy = TransformedAxis(m, x, y, z, 1);
        const float cz = TransformedAxis(m, x, y, z, 2);
        const float cw = TransformedAxis(m, x, y, z, 3);
        const unsigned nOutside = (cx < -cw ? 0x01u : 0u) | (cx > cw ? 0x02u : 0u) | (cy < -cw ? 0x04u : 0u) |
                                  (cy > cw ? 0x08u : 0u) | (cz < -cw ? 0x10u : 0u) | (cz > cw ? 0x20u : 0u);
        nOutsideAll &= nOutside;
    }
    return nOutsideAll == 0 ? 1 : 0;
}

int ClipTestBoxExpanded(const c_MATRIX& mWorld, const c_MATRIX& mViewProj, const SBoundingBox& box, float fMargin)
{
    SBoundingBox grown = box;
    grown.vMin.x -= fMargin;
    grown.vMin.y -= fMargin;
    grown.vMin.z -= fMargin;
    grown.vMax.x += fMargin;
    grown.vMax.y += fMargin;
    grown.vMax.z += fMargin;
    c_MATRIX mCombined;
    // MatrixMultiply applies its last argument first, so the order here means world, then view and
    // projection. The margin was added before, so it is in the box's own units and is scaled by
    // mWorld.
    MatrixMultiply(mCombined, mViewProj, mWorld);
    return ClipTestBox(grown, mCombined);
}

float IntersectRayPlane(const SRay& ray, const SPlane& plane)
{
    const float fDenominator = plane.fNormalX * ray.vDirection.x + plane.fNormalY * ray.vDirection.y +
                               plane.fNormalZ * ray.vDirection.z;
    if (fDenominator == 0.0f)
        return -1.0f;
    const float fAtOrigin =
        plane.fNormalX * ray.vOrigin.x + plane.fNormalY * ray.vOrigin.y + plane.fNormalZ * ray.vOrigin.z;
    // Solves normal . (origin + t * direction) + fDistance = 0. With normal (0, 0, 1), distance
    // -5, origin 0 and direction (0, 0, 2), t = 2.5, counted in lengths of the direction. A plane
    // behind the origin gives a negative t.
    return -(fAtOrigin + plane.fDistance) / fDenominator;
}
