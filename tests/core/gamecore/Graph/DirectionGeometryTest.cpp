/*
 * Pins down the integer geometry built on direction bytes, where 256 steps make a full turn and
 * sines are 16.16 fixed-point numbers. The tests go from the lookup tables and the fixed-point
 * products to the turns, box points and matrices that use them. Many expectations are exact, so a
 * change of rounding shows here.
 */
#include "gamecore/Graph/DirectionGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "enginecore/Misc/MathTables.h"
#include "gamecore/Graph/MeshHelpers.h"

TEST(DirectionGeometryTest, TablesHoldTheTellingRows)
{
    struct SRow {
        int32_t (*pfnTable)(uint8_t);
        uint8_t d;
        int32_t nValue;
    };
    // Entry 247 of the sine and entry 183 of the cosine are the same angle by geometry, yet the
    // tables differ by one. The cosine therefore cannot be replaced by a sine lookup 64 entries
    // on. The tangent has no value at 64 and 192, where the tables hold INT32_MIN.
    const SRow rows[] = {
        {SinTable256, 1, 1608},     {SinTable256, 64, 65536},   {SinTable256, 128, 0},
        {SinTable256, 192, -65536}, {SinTable256, 247, -14359}, {CosTable256, 0, 65536},
        {CosTable256, 128, -65536}, {CosTable256, 183, -14358}, {TanTable256, 1, 1608},
        {TanTable256, 2, 3219},     {TanTable256, 32, 65536},   {TanTable256, 39, 93053},
        {TanTable256, 78, -183160}, {TanTable256, 96, -65536},  {TanTable256, 128, 0},
        {TanTable256, 160, 65536},  {TanTable256, 64, INT32_MIN}, {TanTable256, 192, INT32_MIN},
        {TanTable256, 255, -1608},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(row.pfnTable(row.d), row.nValue) << "entry " << int(row.d);
}

TEST(DirectionGeometryTest, RandomByteTableComesFromTheClassicGeneratorSeededWith17)
{
    // The first state is 6169232, whose high bits give 94 and, scaled, the byte 0; the second
    // gives 26602 and the byte 207.
    uint32_t nState = 17;
    for (int i = 0; i < 256; ++i) {
        nState = nState * 214013u + 2531011u;
        const int nRand = static_cast<int>((nState >> 16) & 0x7FFF);
        ASSERT_EQ(MathTables().arrRandomByte[i], nRand * 255 / 32767) << i;
    }
}

TEST(DirectionGeometryTest, FloorAndTruncatingProductsDifferOnNegatives)
{
    EXPECT_EQ(FixedMul(-1, 1608), -1);
    EXPECT_EQ(FixedMulTrunc(-1, 1608), 0);
    EXPECT_EQ(FixedMul(-3, 32768), -2);
    EXPECT_EQ(FixedMul(256, 65536), 256);
    // The product needs 64 bits. Shifted right by 16 it is 2^32 - 2, and keeping the low 32 bits
    // leaves -2: the result wraps and is not clamped.
    EXPECT_EQ(FixedMul(2147483647, 131072), -2);
}

TEST(DirectionGeometryTest, TurnsByDirectionBytes)
{
    int32_t x = 0, y = 100;
    RotateByDirection(64, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
    x = 100, y = 0;
    RotateByDirection(64, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);

    // Direction 0 touches nothing and gives vectors along +y with no rounding.
    x = -7, y = 13;
    RotateByDirection(0, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, 13);
    DirectionToVector(0, 1000, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1000);

    CSPoint3D point{110, 200, 5};
    // Only x and y turn about the centre; z stays 5 although the centre's z is 0.
    RotatePointAround(point, {100, 200, 0}, 128);
    EXPECT_EQ(point.x, 90);
    EXPECT_EQ(point.y, 200);
    EXPECT_EQ(point.z, 5);

    CSPoint3D moved{};
    OffsetByDirection(moved, {10, 20, 30}, 64, 50);
    EXPECT_EQ(moved.x, 60);
    EXPECT_EQ(moved.y, 20);
    EXPECT_EQ(moved.z, 30);
}

TEST(DirectionGeometryTest, FineDirectionInterpolatesTowardTheNextEntryAndWraps)
{
    int32_t x = 0, y = 0, xCoarse = 0, yCoarse = 0;
    DirectionToVectorFine(1000, 17, 0, x, y);
    DirectionToVector(17, 1000, xCoarse, yCoarse);
    EXPECT_EQ(x, xCoarse);
    EXPECT_EQ(y, yCoarse);

    // Entry 255 must blend with entry 0, not with one past the table. The sine is about -1608
    // there, so halfway is about -804 and x becomes -13, against -25 without the blend.
    DirectionToVectorFine(1000, 255, 50, x, y);
    const int32_t s = SinTable256(255) + 50 * (SinTable256(0) - SinTable256(255)) / 100;
    EXPECT_EQ(x, (1000 * s) >> 16);
    EXPECT_GT(x, FixedMul(1000, SinTable256(255)));
}

TEST(DirectionGeometryTest, BoxPointsTurnAboutTheBoxCentreAndBack)
{
    SMeshParamsBox box;
    box.x0 = 0, box.x1 = 100, box.y0 = 0, box.y1 = 40, box.yaw = 64;
    int32_t x = 50, y = 40;
    RotateBoxPoint(x, y, box, 0);
    // The centre is (50, 20), so the point lies at (0, 20) from it; a quarter turn makes that (20,
    // 0).
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 20);
    UnrotateBoxPoint(x, y, box, 0);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);

    x = 50, y = 40;
    RotateBoxPoint(x, y, box, 96);
    UnrotateBoxPoint(x, y, box, 96);
    // Off the axes both turns round, so the way back may miss by a unit or two.
    EXPECT_LE(std::abs(x - 50), 2);
    EXPECT_LE(std::abs(y - 40), 2);
}

TEST(DirectionGeometryTest, DirectionMatrixMatchesTheTurnAndStaysRotational)
{
    int32_t x = 0, y = 100, z = 7;
    // The call builds the shared matrix and also turns x, y and z in place, with the same result
    // as RotateByDirection.
    BuildDirectionMatrix(0, 0, x, y, z, 64);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 7);

    // Every builder yields rows of length 1 (in 16.16) that are perpendicular, within rounding.
    const uint8_t cases[][3] = {{0, 10, 30}, {20, 0, 200}, {9, 250, 77}, {128, 64, 5}};
    for (const auto& c : cases) {
        int32_t a = 0, b = 0, d = 0;
        BuildDirectionMatrix(c[0], c[1], a, b, d, c[2]);
        const SDirectionMatrix& m = GetDirectionMatrix();
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // The square of 65536 is already 2^32, so the sum needs 64 bits.
                int64_t nDot = 0;
                for (int k = 0; k < 3; ++k)
                    nDot += static_cast<int64_t>(m.m[i][k]) * m.m[j][k];
                EXPECT_NEAR(static_cast<double>(nDot) / 65536.0, i == j ? 65536.0 : 0.0, 40.0)
                    << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
            }
        }
    }
}
