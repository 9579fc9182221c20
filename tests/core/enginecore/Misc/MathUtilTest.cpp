/*
 * Tests the integer angle, root and distance functions and the box, clip and ray helpers. Angles
 * are byte angles with 256 steps to a turn, and results are compared with hand-worked cases or
 * with the exact value from the standard maths functions. AngleGap and ExactSteps serve the angle
 * sweep, while Box and Identity build inputs for the geometry tests.
 */
#include "enginecore/Misc/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Distance of two byte angles around the circle.
int AngleGap(int a, int b)
{
    // The remainder keeps the sign of the difference, so 256 is added before the second one: for 0
    // and 255 it goes from -255 to 1. Gaps above 128 are shorter the other way round.
    const int d = ((a - b) % 256 + 256) % 256;
    return d > 128 ? 256 - d : d;
}

int ExactSteps(double fRadians)
{
    // Pi is 128 steps; the mask brings negative angles into 0..255, so -pi/2 gives -64 and then
    // 192.
    return static_cast<int>(std::lround(fRadians * 128.0 / kPi)) & 0xFF;
}

SBoundingBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return {{x0, y0, z0, 0}, {x1, y1, z1, 0}};
}

c_MATRIX Identity()
{
    c_MATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    return m;
}

}  // namespace

TEST(MathUtil, GetAngleFromToPointsTheGameWay)
{
    // The direction runs from the second point to the first, with 0 along +y and 64 along +x.
    // Opposite int limits differ by 4294967295, which a 32-bit subtraction cannot hold.
    struct Case {
        int x1, y1, x2, y2, nAngle;
    } cases[] = {
        {0, 0, 0, 0, 64},           // same point: the dy = 0 rule comes first
        {5, 7, 5, 7, 64},
        {0, 10, 0, 0, 0},           // +y
        {10, 0, 0, 0, 64},          // +x
        {0, -10, 0, 0, 128},        // -y
        {-10, 0, 0, 0, 192},        // -x
        {10, 10, 0, 0, 32},
        {10, -10, 0, 0, 96},
        {-10, -10, 0, 0, 160},
        {-10, 10, 0, 0, 224},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, 32},  // differences beyond 32 bits
        {INT_MIN, 0, INT_MAX, 1, 192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAngleFromTo(c.x1, c.y1, c.x2, c.y2), c.nAngle) << c.x1 << "," << c.y1;
}

TEST(MathUtil, AnglesStayWithinOneStepOfTheExactDirection)
{
    for (int nStep = 0; nStep < 360; ++nStep) {
        const double a = nStep * kPi / 180.0;
        for (double r : {3.0, 1000.0, 5.0e6, 1.0e9}) {
            const int x = static_cast<int>(std::lround(r * std::cos(a)));
            const int y = static_cast<int>(std::lround(r * std::sin(a)));
            if (x == 0 && y == 0)
                continue;
            // The exact angle is taken from the rounded integer point, so rounding at radius 3
            // does not count as an error. The arguments of atan2 are swapped because this function
            // measures from +y, while GetAngleOfSlope below measures from +x.
            EXPECT_LE(AngleGap(GetAngleFromTo(x, y, 0, 0), ExactSteps(std::atan2(x, y))), 1) << x << "," << y;
            EXPECT_LE(AngleGap(GetAngleOfSlope(x, y), ExactSteps(std::atan2(y, x))), 1) << x << "," << y;
        }
    }
}

TEST(MathUtil, GetAngleOfSlopeAxes)
{
    // Zero lies along +x here and 64 along +y. The steep slopes at the end give 63 and 191, one
    // step short of the axis.
    struct Case {
        int x, y, nAngle;
    } cases[] = {{1, 0, 0}, {0, 1, 64}, {-1, 0, 128}, {0, -1, 192}, {0, 0, 64}, {1, 1, 32},
                 {-1, 1, 96}, {-1, -1, 160}, {1, -1, 224}, {1, INT_MAX, 63}, {-1, INT_MIN, 191}};
    for (const Case& c : cases)
        EXPECT_EQ(GetAngleOfSlope(c.x, c.y), c.nAngle) << c.x << "," << c.y;
}

TEST(MathUtil, GetAngleOfVectorElevation)
{
    // The result is signed, from -64 straight down to 64 straight up. Unlike the functions above,
    // two zeros give 0, and a steep 1 to 1000 does reach 64.
    struct Case {
        int d, h, nAngle;
    } cases[] = {{100, -100, -32}, {0, 0, 0}, {0, 5, 64}, {0, -5, -64}, {100, 0, 0}, {100, 100, 32},
                 {1000, 1, 0}, {1, 1000, 64}, {1, -1000, -64}, {INT_MAX, INT_MIN, -32},
                 {-100, 100, 32}};  // a negative distance counts by its size
    for (const Case& c : cases)
        EXPECT_EQ(GetAngleOfVector(c.d, c.h), c.nAngle) << c.d << "," << c.h;
}

TEST(MathUtil, ISqrtTableIsTheExactIntegerRoot)
{
    // 0xFFFE0001 is 65535 squared, the largest square in 32 bits, so the value just below it must
    // still give 65534.
    struct Case {
        uint32_t n, r;
    } cases[] = {{0, 0}, {255, 15}, {256, 16}, {65535, 255}, {65536, 256}, {1u << 24, 4096},
                 {0xFFFE0000u, 65534}, {0xFFFE0001u, 65535}, {0xFFFFFFFFu, 65535}};
    for (const Case& c : cases)
        EXPECT_EQ(ISqrtTable(c.n), c.r) << c.n;

    // Every band of the table-seeded estimate, exhaustively below 2^22 and sampled above.
    for (uint64_t n = 0; n <= 0xFFFFFFFFull; n += n < (1u << 22) ? 1 : 7919) {
        // Kept in 64 bits because (r + 1) * (r + 1) reaches 2^32 when r is 65535, which would wrap
        // to 0 in 32 bits.
        const uint64_t r = ISqrtTable(static_cast<uint32_t>(n));
        ASSERT_TRUE(r * r <= n && (r + 1) * (r + 1) > n) << n;
    }
}

TEST(MathUtil, LengthsAreExactUntilTheSquareOverflows)
{
    EXPECT_EQ(GetLength2D(3, 4), 5);
    EXPECT_EQ(GetLength2D(-3, -4), 5);
    EXPECT_EQ(GetLength3D(2, 3, 6), 7);
    EXPECT_EQ(GetLength2D(70000, 70000), 105000);  // max + min / 2
    EXPECT_EQ(GetLength2D(INT_MIN, INT_MIN), INT_MAX);  // clamped, no overflow
    // The sum of squares is 3600000500, too large for a signed int but still within 32 unsigned
    // bits, so the exact root is used.
    EXPECT_EQ(GetLength3D(10, 20, 60000), 60000);  // exact while the sum fits
    // Here the sum exceeds 32 bits, and the first two values give 70000 + 10 / 2.
    EXPECT_EQ(GetLength3D(70000, 10, 70000), 70005);  // the approximation ignores the height
}

TEST(MathUtil, Approximations)
{
    // The differences are 15 and 25, so the result is 25 + 7 = 32; the third coordinate plays no
    // part.
    EXPECT_EQ(ApproxDistance2D({10, -20, 0}, {-5, 5, 99}), 25 + 15 / 2);
    EXPECT_EQ(ApproxLength2D(3, 10), 11);
    // The arguments may come in any order: the largest counts in full, 10 by half and 4 by a
    // quarter.
    EXPECT_EQ(ApproxDistance3(4, 100, 10), 100 + 5 + 1);
    EXPECT_EQ(ApproxLength2D(INT_MAX, INT_MAX), INT_MAX);
}

TEST(MathUtil, BoxesOverlapPerAxis)
{
    const SBoundingBox a = Box(0, 0, 0, 10, 10, 10);
    EXPECT_EQ(BoxesOverlap(a, Box(5, 5, 5, 15, 15, 15)), 1);
    EXPECT_EQ(BoxesOverlap(a, Box(10, 0, 0, 20, 10, 10)), 1);  // touching counts
    EXPECT_EQ(BoxesOverlap(a, Box(2, 2, 2, 3, 3, 3)), 1);      // contained
    EXPECT_EQ(BoxesOverlap(a, Box(0, 0, 11, 10, 10, 20)), 0);  // apart in z only
    // The boxes share a range in x and z, but a gap in y alone is enough to separate them.
    EXPECT_EQ(BoxesOverlap(a, Box(-5, 20, 0, 5, 30, 10)), 0);
}

TEST(MathUtil, TransformAABBBoundsTheMovedCorners)
{
    // Points are row vectors with the translation in row 3. The new x is 100 - y, so y from 2 to 6
    // gives 94 to 98, with minimum and maximum changing places; the new z is z + 5.
    c_MATRIX m = Identity();
    m.m[0][0] = 0; m.m[0][1] = 1;   // x -> y
    m.m[1][0] = -1; m.m[1][1] = 0;  // y -> -x
    m.m[3][0] = 100; m.m[3][2] = 5;
    SBoundingBox box = Box(1, 2, 3, 4, 6, 8);
    TransformAABB(box, m);
    EXPECT_FLOAT_EQ(box.vMin.x, 94);
    EXPECT_FLOAT_EQ(box.vMax.x, 98);
    EXPECT_FLOAT_EQ(box.vMin.y, 1);
    EXPECT_FLOAT_EQ(box.vMax.y, 4);
    EXPECT_FLOAT_EQ(box.vMin.z, 8);
    EXPECT_FLOAT_EQ(box.vMax.z, 13);

    SBoundingBox mirrored = Box(1, 2, 3, 4, 6, 8);
    // Even with the identity this variant negates x: 1..4 becomes -4..-1, again ordered from
    // minimum to maximum.
    TransformAABB2(mirrored, Identity());
    EXPECT_FLOAT_EQ(mirrored.vMin.x, -4);
    EXPECT_FLOAT_EQ(mirrored.vMax.x, -1);
    EXPECT_FLOAT_EQ(mirrored.vMax.y, 6);
}

TEST(MathUtil, ClipTestBoxRejectsOnlyBoxesOutsideOnePlane)
{
    const c_MATRIX m = Identity();  // clip space = box space, w = 1
    EXPECT_EQ(ClipTestBox(Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), m), 1);
    EXPECT_EQ(ClipTestBox(Box(0.5f, 0.5f, 0.5f, 3, 3, 3), m), 1);  // straddles
    EXPECT_EQ(ClipTestBox(Box(2, -0.5f, -0.5f, 3, 0.5f, 0.5f), m), 0);
    EXPECT_EQ(ClipTestBox(Box(-0.5f, -0.5f, -3, 0.5f, 0.5f, -2), m), 0);
    EXPECT_EQ(ClipTestBox(Box(2, -3, -0.5f, 3, -2, 0.5f), m), 0);  // beyond two planes at once
    // No corner lies inside the view here, so looking for a visible corner would reject the box
    // wrongly; it is out only if its corners are all beyond the same plane.
    EXPECT_EQ(ClipTestBox(Box(-3, -3, -0.5f, 3, 3, 0.5f), m), 1);  // encloses the view
}

TEST(MathUtil, ClipTestBoxExpandedMovesByTheWorldFirst)
{
    c_MATRIX mWorld = Identity();
    mWorld.m[3][0] = 10;  // moves the box out of view along +x
    c_MATRIX mScale = Identity();
    mScale.m[0][0] = 0.1f;  // ... which only the later scale brings back
    const SBoundingBox box = Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    // The world matrix moves x to 9.5..10.5 and the scale then makes it 0.95..1.05, which crosses
    // the plane at 1. In the swapped order below, the box shrinks first and ends near 10, out of
    // view.
    EXPECT_EQ(ClipTestBoxExpanded(mWorld, mScale, box, 0), 1);
    EXPECT_EQ(ClipTestBoxExpanded(mScale, mWorld, box, 0), 0);
    // The margin grows the box back into view.
    EXPECT_EQ(ClipTestBoxExpanded(mWorld, Identity(), box, 9.0f), 1);
}

TEST(MathUtil, IntersectRayPlane)
{
    // The direction comes first and the origin second. The plane stores its distance before the
    // normal, so the ray falling from z = 10 reaches z = 2 after 8 units.
    const SRay ray = {{0, 0, -1, 0}, {0, 0, 10, 1}};
    const SPlane ground = {-2, 0, 0, 1};  // z = 2
    EXPECT_FLOAT_EQ(IntersectRayPlane(ray, ground), 8);
    // This direction is at right angles to the plane's normal, so there is no crossing, and -1
    // reports that.
    const SRay parallel = {{1, 0, 0, 0}, {0, 0, 10, 1}};
    EXPECT_EQ(IntersectRayPlane(parallel, ground), -1.0f);
}
