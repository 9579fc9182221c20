/*
 * Inverts and transposes matrices, measures vectors and boxes, and intersects rays with triangles,
 * keeping no state between calls. The matrix inverse works in SSE registers and writes its result
 * over its input. Both public ray functions go through RayTriangleHit and differ only in how they
 * report the hit parameter.
 */
#include "3dengineex/Renderer/GeometryHelpers.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace {

// Lanes (1, 0, 3, 2) and (2, 3, 0, 1) of a vector.
inline __m128 SwapPairs(__m128 v)
{
    return _mm_shuffle_ps(v, v, 0xB1);
}
inline __m128 SwapHalves(__m128 v)
{
    return _mm_shuffle_ps(v, v, 0x4E);
}

// The output must not overlap an input: out[0] is written before a[0] and b[0] are read for the
// other two components.
void Cross3(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Moller-Trumbore: false on a miss, else the hit's t.
bool RayTriangleHit(const float* p0, const float* p1, const float* p2, const SRay& ray, float& t)
{
    const float* pDir = &ray.vDirection.x;
    // The edges are taken in swapped order, so u below is the weight of p2 and v the weight of p1;
    // p0 has the remaining 1 - u - v.
    const float e1[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const float e2[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    float p[3];
    Cross3(pDir, e2, p);
    const float fDet = Dot3(e1, p);
    // The determinant grows with both edges and the direction, so the cutoff depends on scale:
    // with a unit direction and edges 0.005 long it is at most 0.000025, which counts as a miss.
    if (fDet > -0.0001f && fDet < 0.0001f)
        return false;
    // The determinant keeps its sign in the division, which is what makes u, v and t come out
    // right for hits on either side.
    const float fInv = 1.0f / fDet;
    const float s[3] = {ray.vOrigin.x - p0[0], ray.vOrigin.y - p0[1], ray.vOrigin.z - p0[2]};
    const float u = fInv * Dot3(s, p);
    if (u < 0.0f || u > 1.0f)
        return false;
    float q[3];
    Cross3(s, e1, q);
    const float v = fInv * Dot3(pDir, q);
    if (v < 0.0f || u + v > 1.0f)
        return false;
    // Triangle (0,0,0), (1,0,0), (0,1,0) with a ray from (0.25, 0.25, -2) along (0,0,1) gives a
    // determinant of 1, q = (2, 0, 0.25), u = v = 0.25 and t = 2. The output is written only on a
    // hit.
    t = fInv * Dot3(e2, q);
    return true;
}

} // namespace

bool InvertMatrix4x4(float* src)
{
    // Cramer's rule on four lanes: the rows are loaded transposed so that the cofactors come out in
    // adjugate order.
    __m128 tmp1 = _mm_setzero_ps(), row1 = _mm_setzero_ps(), row3 = _mm_setzero_ps();
    tmp1 = _mm_loadh_pi(_mm_loadl_pi(tmp1, reinterpret_cast<const __m64*>(src)),
                        reinterpret_cast<const __m64*>(src + 4));
    row1 = _mm_loadh_pi(_mm_loadl_pi(row1, reinterpret_cast<const __m64*>(src + 8)),
                        reinterpret_cast<const __m64*>(src + 12));
    __m128 row0 = _mm_shuffle_ps(tmp1, row1, 0x88);
    // This row and row3 come out with their halves swapped: row0 holds elements 0, 4, 8, 12, but
    // row1 holds 9, 13, 1, 5. The lane swaps in the steps below count on that layout.
    row1 = _mm_shuffle_ps(row1, tmp1, 0xDD);
    tmp1 = _mm_loadh_pi(_mm_loadl_pi(tmp1, reinterpret_cast<const __m64*>(src + 2)),
                        reinterpret_cast<const __m64*>(src + 6));
    row3 = _mm_loadh_pi(_mm_loadl_pi(row3, reinterpret_cast<const __m64*>(src + 10)),
                        reinterpret_cast<const __m64*>(src + 14));
    __m128 row2 = _mm_shuffle_ps(tmp1, row3, 0x88);
    row3 = _mm_shuffle_ps(row3, tmp1, 0xDD);

    // Each of the six blocks multiplies one pair of rows and feeds the minors of the two rows
    // outside that pair. Using the product once as it is and once with halves swapped, with
    // opposite signs, forms the 2x2 determinants.
    tmp1 = SwapPairs(_mm_mul_ps(row2, row3));
    __m128 minor0 = _mm_mul_ps(row1, tmp1);
    __m128 minor1 = _mm_mul_ps(row0, tmp1);
    tmp1 = SwapHalves(tmp1);
    minor0 = _mm_sub_ps(_mm_mul_ps(row1, tmp1), minor0);
    minor1 = SwapHalves(_mm_sub_ps(_mm_mul_ps(row0, tmp1), minor1));

    tmp1 = SwapPairs(_mm_mul_ps(row1, row2));
    minor0 = _mm_add_ps(_mm_mul_ps(row3, tmp1), minor0);
    __m128 minor3 = _mm_mul_ps(row0, tmp1);
    tmp1 = SwapHalves(tmp1);
    minor0 = _mm_sub_ps(minor0, _mm_mul_ps(row3, tmp1));
    minor3 = SwapHalves(_mm_sub_ps(_mm_mul_ps(row0, tmp1), minor3));

    tmp1 = SwapPairs(_mm_mul_ps(SwapHalves(row1), row3));
    // row2 stays swapped from here on, and the later blocks rely on it; moving one of them above
    // this line would pair the wrong lanes.
    row2 = SwapHalves(row2);
    minor0 = _mm_add_ps(_mm_mul_ps(row2, tmp1), minor0);
    __m128 minor2 = _mm_mul_ps(row0, tmp1);
    tmp1 = SwapHalves(tmp1);
    minor0 = _mm_sub_ps(minor0, _mm_mul_ps(row2, tmp1));
    minor2 = SwapHalves(_mm_sub_ps(_mm_mul_ps(row0, tmp1), minor2));

    tmp1 = SwapPairs(_mm_mul_ps(row0, row1));
    minor2 = _mm_add_ps(_mm_mul_ps(row3, tmp1), minor2);
    minor3 = _mm_sub_ps(_mm_mul_ps(row2, tmp1), minor3);
    tmp1 = SwapHalves(tmp1);
    minor2 = _mm_sub_ps(_mm_mul_ps(row3, tmp1), minor2);
    minor3 = _mm_sub_ps(minor3, _mm_mul_ps(row2, tmp1));

    tmp1 = SwapPairs(_mm_mul_ps(row0, row3));
    minor1 = _mm_sub_ps(minor1, _mm_mul_ps(row2, tmp1));
    minor2 = _mm_add_ps(_mm_mul_ps(row1, tmp1), minor2);
    tmp1 = SwapHalves(tmp1);
    minor1 = _mm_add_ps(_mm_mul_ps(row2, tmp1), minor1);
    minor2 = _mm_sub_ps(minor2, _mm_mul_ps(row1, tmp1));

    tmp1 = SwapPairs(_mm_mul_ps(row0, row2));
    minor1 = _mm_add_ps(_mm_mul_ps(row3, tmp1), minor1);
    minor3 = _mm_sub_ps(minor3, _mm_mul_ps(row1, tmp1));
    tmp1 = SwapHalves(tmp1);
    minor1 = _mm_sub_ps(minor1, _mm_mul_ps(row3, tmp1));
    minor3 = _mm_add_ps(_mm_mul_ps(row1, tmp1), minor3);

    __m128 det = _mm_mul_ps(row0, minor0);
    // Sums the four lanes into the lowest one: a, b, c, d become a + c and b + d here, and the
    // next line adds those two.
    det = _mm_add_ps(SwapHalves(det), det);
    det = _mm_add_ss(_mm_shuffle_ps(det, det, 0xB1), det);
    // Approximate reciprocal refined by one Newton-Raphson step: r' = 2r - r*r*d.
    tmp1 = _mm_rcp_ss(det);
    // A zero determinant makes the reciprocal infinite and this step multiplies zero by infinity,
    // so all sixteen results become NaN.
    det = _mm_sub_ss(_mm_add_ss(tmp1, tmp1), _mm_mul_ss(det, _mm_mul_ss(tmp1, tmp1)));
    det = _mm_shuffle_ps(det, det, 0x00);

    // The source was read completely into registers before this first store, so overwriting it
    // loses nothing.
    _mm_storeu_ps(src, _mm_mul_ps(det, minor0));
    _mm_storeu_ps(src + 4, _mm_mul_ps(det, minor1));
    _mm_storeu_ps(src + 8, _mm_mul_ps(det, minor2));
    _mm_storeu_ps(src + 12, _mm_mul_ps(det, minor3));
    return true;
}

bool InvertMatrix4x4(c_MATRIX& matrix)
{
    return InvertMatrix4x4(&matrix.m[0][0]);
}

c_MATRIX TransposeMatrix(const c_MATRIX& matrix)
{
    // A separate result is needed because writing in place would overwrite m[0][1] before it is
    // read for m[1][0].
    c_MATRIX transposed;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            transposed.m[r][c] = matrix.m[c][r];
    return transposed;
}

float VectorLength3(const c_VECTOR& v)
{
    const float fSum = v.x * v.x + v.y * v.y + v.z * v.z;
    // Components whose squares underflow, such as 1e-30, also give 0, so a caller that divides by
    // the length must test for it.
    return fSum == 0.0f ? 0.0f : std::sqrt(fSum);
}

SBoundingBox& MergeBoundingBox(SBoundingBox& box, const SBoundingBox& other)
{
    // Loads four floats from x on, so the fourth lane is merged as well. A box with a huge minimum
    // and a hugely negative maximum works as an empty start, since the first merge replaces both.
    _mm_storeu_ps(&box.vMin.x, _mm_min_ps(_mm_loadu_ps(&box.vMin.x), _mm_loadu_ps(&other.vMin.x)));
    _mm_storeu_ps(&box.vMax.x, _mm_max_ps(_mm_loadu_ps(&box.vMax.x), _mm_loadu_ps(&other.vMax.x)));
    return box;
}

float SquaredDistanceToBox(const c_VECTOR& p, const SBoundingBox& box)
{
    // Clamping needs vMin <= vMax on each axis. For a box from 0 to 2 on all axes, the point (5,
    // 1, -1) gives differences 3, 0 and -1, so the result is 10.
    const float dx = p.x - std::clamp(p.x, box.vMin.x, box.vMax.x);
    const float dy = p.y - std::clamp(p.y, box.vMin.y, box.vMax.y);
    const float dz = p.z - std::clamp(p.z, box.vMin.z, box.vMax.z);
    return dx * dx + dy * dy + dz * dz;
}

float IntersectRayTriangle(const float* pFirst, const float* pSecond, const float* pThird, const SRay& ray)
{
    float t = 0.0f;
    return RayTriangleHit(pFirst, pSecond, pThird, ray, t) ? t : -1.0f;
}

float IntersectRayTriangleSquared(const float* pFirst, const float* pSecond, const float* pThird, const SRay& ray)
{
    float t = 0.0f;
    // Squaring drops the sign, so t = 2 and t = -2 both return 4 and a negative result can only
    // mean a miss.
    return RayTriangleHit(pFirst, pSecond, pThird, ray, t) ? t * t : -1.0f;
}
