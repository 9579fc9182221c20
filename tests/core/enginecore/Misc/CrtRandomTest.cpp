#include "enginecore/Misc/CrtRandom.h"

#include <gtest/gtest.h>

// The classic C run-time generator's well-known first values for seed 1.
TEST(CrtRandom, MatchesTheClassicSequence)
{
    CrtSrand(1);
    const int arrExpected[] = {41, 18467, 6334, 26500, 19169};
    for (int nExpected : arrExpected)
        EXPECT_EQ(CrtRand(), nExpected);

    uint32_t nState = 1;
    EXPECT_EQ(StepRandomState(nState), 41);
    EXPECT_EQ(nState, 1u * 214013u + 2531011u);
}
