/*
 * Tests the matrix functions under the row-vector convention, in which a point stands left of the
 * matrix and row 3 holds the translation. Identity and RotationZ build inputs, Transform moves
 * points through a result, and ExpectMatrixNear and Determinant3 check it. Expected values are
 * worked out by hand or follow from properties such as orthonormal rows.
 */
#include "enginecore/Misc/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

c_MATRIX Identity()
{
    c_MATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    return m;
}

// Turns +x towards +y for a positive angle. The scale applies to the three axes alike, so the rows
// stay at right angles.
c_MATRIX RotationZ(float a, float fScale = 1.0f)
{
    c_MATRIX m = Identity();
    m.m[0][0] = std::cos(a) * fScale;
    m.m[0][1] = std::sin(a) * fScale;
    m.m[1][0] = -std::sin(a) * fScale;
    m.m[1][1] = std::cos(a) * fScale;
    m.m[2][2] = fScale;
    return m;
}

// (x, y, z, w) times the matrix.
c_VECTOR Transform(const c_MATRIX& m, c_VECTOR v)
{
    c_VECTOR r;
    // Writes the result by index, which relies on x, y, z and w lying one after the other as
    // floats.
    float* pOut = &r.x;
    for (int j = 0; j < 4; ++j)
        pOut[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + v.w * m.m[3][j];
    return r;
}

void ExpectMatrixNear(const c_MATRIX& a, const c_MATRIX& b, float fTolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], fTolerance) << i << "," << j;
}

float Determinant3(const c_MATRIX& m)
{
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

}  // namespace

TEST(Matrix, MultiplyAppliesTheSecondMatrixFirst)
{
    c_MATRIX mScale = Identity();
    mScale.m[0][0] = mScale.m[1][1] = mScale.m[2][2] = 2;
    c_MATRIX mMove = Identity();
    mMove.m[3][0] = 1;

    c_MATRIX out;
    MatrixMultiply(out, mScale, mMove);  // move, then scale
    // Moving first gives (1 + 1) * 2 = 4 in x; scaling first would give 3.
    const c_VECTOR p = Transform(out, {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 2);

    c_MATRIX aliased = mMove;
    // The output is also an input here, so the function must not overwrite elements it has yet to
    // read. The tolerance of 0 demands the identical result.
    MatrixMultiply(aliased, mScale, aliased);
    ExpectMatrixNear(aliased, out, 0);
}

TEST(Matrix, FromDirUpBuildsAProperFrame)
{
    c_MATRIX m;
    MatrixFromDirUp(m, {1, 0, 0, 0}, {0, 0, 1, 0});
    c_MATRIX expected{};
    expected.m[0][1] = 1;  // up x dir
    expected.m[1][2] = 1;  // dir x first row
    expected.m[2][0] = 1;
    expected.m[3][3] = 1;
    ExpectMatrixNear(m, expected);

    MatrixFromDirUp(m, {3, 4, 5, 0}, {0, 0, 1, 0});
    // For rows at right angles the determinant is the product of their lengths: 1 * 1 * sqrt(9 +
    // 16 + 25). The positive sign also rules out a mirrored frame.
    EXPECT_NEAR(Determinant3(m), std::sqrt(50.0f), 1e-4f);  // rows 0, 1 unit, row 2 the given direction

    MatrixFromDirUp(m, {0, 0, 2, 0}, {0, 0, 1, 0});  // parallel: zero rows, no NaN
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(m.m[0][j], 0.0f);
        EXPECT_EQ(m.m[1][j], 0.0f);
    }
}

TEST(Matrix, RotationEulerIsOrthonormal)
{
    c_MATRIX m;
    MatrixRotationEuler(m, 0, 0, 0);
    ExpectMatrixNear(m, Identity());

    // A positive first angle turns the opposite way to the RotationZ helper, which has +1 at
    // [0][1] for the same angle.
    MatrixRotationEuler(m, kPi / 2, 0, 0);
    EXPECT_NEAR(m.m[0][1], -1, 1e-6f);
    EXPECT_NEAR(m.m[1][0], 1, 1e-6f);

    MatrixRotationEuler(m, 0.3f, -1.1f, 2.0f);
    EXPECT_NEAR(Determinant3(m), 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // A row times itself must give 1 and times another row 0. Together with the
            // determinant of 1 this proves a pure rotation without scale or mirroring.
            const float fDot = m.m[i][0] * m.m[j][0] + m.m[i][1] * m.m[j][1] + m.m[i][2] * m.m[j][2];
            EXPECT_NEAR(fDot, i == j ? 1.0f : 0.0f, 1e-5f);
        }
}

TEST(Matrix, InterpolateBlendsScaleRotationAndTranslation)
{
    c_MATRIX first = RotationZ(0, 1);
    c_MATRIX last = RotationZ(kPi / 2, 3);
    last.m[3][0] = 10;
    last.m[3][2] = -4;

    c_MATRIX out;
    MatrixInterpolate(out, first, last, 0);
    ExpectMatrixNear(out, first);
    MatrixInterpolate(out, first, last, 1);
    ExpectMatrixNear(out, last);

    MatrixInterpolate(out, first, last, 0.5f);
    // Halfway means 45 degrees and scale 2, so [0][0] is about 1.414; blending the elements would
    // give (1 + 0) / 2 = 0.5. The translation is still blended linearly.
    c_MATRIX expected = RotationZ(kPi / 4, 2);  // a linear blend would shrink the rotation part
    expected.m[3][0] = 5;
    expected.m[3][2] = -2;
    ExpectMatrixNear(out, expected);
}

TEST(Matrix, InterpolateFallsBackToElementsWhenAMatrixDoesNotDecompose)
{
    // With a scale of zero no rotation can be recovered from the rows, so the expected result is
    // the plain blend of each element.
    c_MATRIX first{};  // zero scale
    first.m[3][3] = 1;
    const c_MATRIX last = RotationZ(1.0f);
    c_MATRIX out;
    MatrixInterpolate(out, first, last, 0.25f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(out.m[i][j], first.m[i][j] + (last.m[i][j] - first.m[i][j]) * 0.25f, 1e-6f);
}

TEST(Matrix, LookAtAndPerspectiveRH)
{
    c_MATRIX view;
    MatrixLookAtRH(view, {0, 0, 5, 1}, {0, 0, 0, 1}, {0, 1, 0, 0});
    const c_VECTOR eye = Transform(view, {0, 0, 5, 1});
    const c_VECTOR target = Transform(view, {0, 0, 0, 1});
    // This point lies one unit to the right of the eye and five above it, so view space must show
    // exactly those offsets.
    const c_VECTOR right = Transform(view, {1, 5, 5, 1});
    EXPECT_NEAR(eye.z, 0, 1e-6f);
    EXPECT_NEAR(target.z, -5, 1e-6f);  // right-handed: looking down -z
    EXPECT_NEAR(right.x, 1, 1e-6f);
    EXPECT_NEAR(right.y, 5, 1e-6f);

    c_MATRIX proj;
    MatrixPerspectiveFovRH(proj, 90, 2, 1, 100);
    // The field of view is given in degrees and applies vertically: 1 / tan(45) = 1. The aspect
    // ratio of 2 halves the horizontal factor to 0.5.
    EXPECT_NEAR(proj.m[1][1], 1, 1e-6f);
    EXPECT_NEAR(proj.m[0][0], 0.5f, 1e-6f);
    // The camera looks down -z, so the near plane at distance 1 is z = -1. After division by w,
    // depth runs from 0 at the near plane to 1 at the far plane.
    const c_VECTOR pNear = Transform(proj, {0, 0, -1, 1});
    const c_VECTOR pFar = Transform(proj, {0, 0, -100, 1});
    EXPECT_NEAR(pNear.z / pNear.w, 0, 1e-6f);
    EXPECT_NEAR(pFar.z / pFar.w, 1, 1e-5f);
}
