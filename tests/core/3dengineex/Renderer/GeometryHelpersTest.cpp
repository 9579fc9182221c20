/*
 * Checks the matrix, box and ray helpers against hand-worked numbers, and one general matrix by
 * multiplying it with its own inverse. The tests share no state. Several cases pin what a caller
 * gets back when there is no usable answer, such as a singular matrix or a missed triangle.
 */
#include "3dengineex/Renderer/GeometryHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

c_MATRIX Multiply(const c_MATRIX& a, const c_MATRIX& b)
{
    // The empty braces zero every element, which the += below relies on.
    c_MATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

TEST(GeometryHelpers, InvertsMatricesToSinglePrecision)
{
    c_MATRIX translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, -3, 2, 1}}};
    InvertMatrix4x4(translation);
    EXPECT_FLOAT_EQ(translation.m[3][0], -5.0f);
    EXPECT_FLOAT_EQ(translation.m[3][1], 3.0f);
    EXPECT_FLOAT_EQ(translation.m[3][2], -2.0f);

    const c_MATRIX general{{{2, 1, 0, 0}, {-1, 3, 0.5f, 0}, {0.25f, 0, 1.5f, 0}, {4, -2, 7, 1}}};
    c_MATRIX inverse = general;
    EXPECT_TRUE(InvertMatrix4x4(inverse));
    const c_MATRIX product = Multiply(general, inverse);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << i << j;

    // A zero matrix has no inverse, yet the call still returns true and leaves non-finite values,
    // so the return value does not tell a caller that a matrix was singular.
    c_MATRIX singular{};
    EXPECT_TRUE(InvertMatrix4x4(singular));
    EXPECT_FALSE(std::isfinite(singular.m[0][0]));
}

TEST(GeometryHelpers, LengthAndBoxUnion)
{
    // The w component stays out of the length: 9 + 16 + 144 = 169 gives 13. The box union below,
    // in contrast, does widen w.
    EXPECT_FLOAT_EQ(VectorLength3({3, 4, 12, 99}), 13.0f);
    EXPECT_EQ(VectorLength3({0, 0, 0, 7}), 0.0f);
    SBoundingBox box{{0, 0, 0, 0}, {1, 1, 1, 1}};
    const SBoundingBox other{{-1, 0.5f, 0.5f, -2}, {0.5f, 2, 0.5f, 3}};
    MergeBoundingBox(box, other);
    EXPECT_EQ(box.vMin.x, -1.0f);
    EXPECT_EQ(box.vMin.w, -2.0f);
    EXPECT_EQ(box.vMax.y, 2.0f);
    EXPECT_EQ(box.vMax.w, 3.0f);
    EXPECT_EQ(box.vMax.z, 1.0f);
}

TEST(GeometryHelpers, RayTriangleHitsEdgesAndBothSidesAndMissesParallelRays)
{
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    struct SCase {
        // The direction comes first and the origin second. The result is in units of the
        // direction's length: from z = 4 with direction z = -2 the plane is reached at t = 2.
        SRay ray;
        float fExpected;
    };
    const SCase arrCases[] = {
        {{{0, 0, -1, 0}, {0.25f, 0.25f, 5, 0}}, 5.0f},   // from above
        {{{0, 0, 1, 0}, {0.25f, 0.25f, -2, 0}}, 2.0f},   // from below (negative determinant)
        {{{0, 0, -1, 0}, {0, 0, 1, 0}}, 1.0f},           // through a corner
        {{{0, 0, -1, 0}, {0.5f, 0.5f, 1, 0}}, 1.0f},     // on the long edge
        {{{0, 0, -2, 0}, {0.25f, 0.25f, 4, 0}}, 2.0f},   // a longer direction halves t
        {{{1, 0, 0, 0}, {-1, 0.25f, 0, 0}}, -1.0f},      // parallel to the plane
        {{{0, 0, -1, 0}, {2, 2, 1, 0}}, -1.0f},          // beside the triangle
        {{{0, 0, 1, 0}, {0.25f, 0.25f, 3, 0}}, -3.0f},   // triangle behind the origin
    };
    for (const SCase& test : arrCases) {
        EXPECT_FLOAT_EQ(IntersectRayTriangle(a, b, c, test.ray), test.fExpected);
        // Squaring loses the sign, so the triangle behind the origin at t = -3 gives 9 here; the
        // miss value -1 is passed on unsquared.
        const float fSquared = IntersectRayTriangleSquared(a, b, c, test.ray);
        EXPECT_FLOAT_EQ(fSquared, test.fExpected == -1.0f ? -1.0f : test.fExpected * test.fExpected);
    }
}

} // namespace
