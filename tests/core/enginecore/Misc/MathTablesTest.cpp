/*
 * Compares the tables returned by MathTables() with values that can be worked out by hand, using
 * 256 steps for a full turn. The random bytes are checked by running the generator again beside
 * the table.
 */
#include "enginecore/Misc/MathTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(MathTables, IntegerTablesHitTheirExactPoints)
{
    const SMathTables& t = MathTables();
    EXPECT_EQ(t.arrArcTan[0], 0);
    // The index is the ratio times 256, so 256 means 1, an eighth of a turn or 32 steps.
    EXPECT_EQ(t.arrArcTan[256], 32);
    EXPECT_EQ(t.arrArcTan[128], 19);  // atan(0.5) = 18.9 steps

    EXPECT_EQ(t.arrTanFixed[0], 0);
    // Every eighth turn is exactly +-1 in 16.16, whichever way the rounding of pi leans.
    EXPECT_EQ(t.arrTanFixed[32], 65536);
    EXPECT_EQ(t.arrTanFixed[96], -65536);
    EXPECT_EQ(t.arrTanFixed[160], 65536);
    EXPECT_EQ(t.arrTanFixed[224], -65536);
    // The tangent has no finite value at a quarter and three quarters of a turn; INT_MIN stands
    // there.
    EXPECT_EQ(t.arrTanFixed[64], INT_MIN);
    EXPECT_EQ(t.arrTanFixed[192], INT_MIN);
    for (int i = 1; i < 64; ++i)
        EXPECT_GT(t.arrTanFixed[i], t.arrTanFixed[i - 1]) << i;
    for (int i = 65; i < 128; ++i)
        EXPECT_LT(t.arrTanFixed[i], 0) << i;

    EXPECT_EQ(t.arrSqrtSeed[0], 0);
    EXPECT_EQ(t.arrSqrtSeed[4], 32);
    // The entries equal 16 * sqrt(index) rounded down; for 254 that is just below 255, so rounding
    // to nearest would fail here.
    EXPECT_EQ(t.arrSqrtSeed[254], 254);
    EXPECT_EQ(t.arrSqrtSeed[255], 255);
}

TEST(MathTables, FloatTablesHaveExactZeroCrossings)
{
    const SMathTables& t = MathTables();
    EXPECT_EQ(t.arrSin[0], 0.0f);
    // Compared exactly, because the sine of a rounded pi would be a tiny non-zero number.
    EXPECT_EQ(t.arrSin[128], 0.0f);
    EXPECT_EQ(t.arrCos[64], 0.0f);
    EXPECT_EQ(t.arrCos[192], 0.0f);
    EXPECT_EQ(t.arrTan[128], 0.0f);
    EXPECT_EQ(t.arrSin[64], 1.0f);
    EXPECT_EQ(t.arrCos[128], -1.0f);
    EXPECT_NEAR(t.arrSin[32], std::sqrt(0.5f), 1e-7f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(t.mIdentity.m[i][j], i == j ? 1.0f : 0.0f);
}

TEST(MathTables, RandomBytesComeFromTheClassicGeneratorSeededWith17)
{
    uint32_t nState = 17;
    for (int i = 0; i < 256; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 as the generator requires. The first state is 17 *
        // 214013 + 2531011 = 6169232, whose upper part is 94, and 94 * 255 / 32767 gives byte 0.
        nState = nState * 214013u + 2531011u;
        const int nRand = static_cast<int>((nState >> 16) & 0x7FFF);
        ASSERT_EQ(MathTables().arrRandomByte[i], nRand * 255 / 32767) << i;
    }
}
