#include "platform/clock/HurriedClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A skip moves all three sources on by the same time, so readers that mix them (the game clock checks
// its counter against the tick count, calibrates the time stamp against the counter) stay on one time
// line; and without a skip the readings are the system clock's.
TEST(HurriedClock, ASkipMovesEverySourceOnByTheSameTime)
{
    constexpr uint64_t SKIP_NS = 5'000'000'000; // 5 s, far more than the reads between take
    CHurriedClock clock;
    CSystemClock system;
    int64_t nFrequency = 0;
    ASSERT_TRUE(clock.ReadCounterFrequency(nFrequency));

    // Some real time first, so the time stamp's rate can be measured against the counter.
    const uint64_t nWarmCounter = system.ReadCounter(), nWarmStamp = system.ReadTimeStamp();
    while (system.ReadCounter() - nWarmCounter < uint64_t(nFrequency) / 50) {
    }
    const double fStampsPerSecond = double(system.ReadTimeStamp() - nWarmStamp) * double(nFrequency) /
                                    double(system.ReadCounter() - nWarmCounter);
    const uint64_t nCounter1 = clock.ReadCounter(), nSystemCounter1 = system.ReadCounter();
    const uint32_t nTick1 = clock.ReadTickCount(), nSystemTick1 = system.ReadTickCount();
    const uint64_t nStamp1 = clock.ReadTimeStamp(), nSystemStamp1 = system.ReadTimeStamp();
    EXPECT_LT(std::llabs(int64_t(nSystemCounter1 - nCounter1)), nFrequency / 100) << "no skip yet";

    clock.Skip(SKIP_NS);
    EXPECT_EQ(clock.GetSkipped(), SKIP_NS);
    const uint64_t nCounter2 = clock.ReadCounter(), nSystemCounter2 = system.ReadCounter();
    const uint32_t nTick2 = clock.ReadTickCount(), nSystemTick2 = system.ReadTickCount();
    const uint64_t nStamp2 = clock.ReadTimeStamp(), nSystemStamp2 = system.ReadTimeStamp();

    const double fCounterSkip = double((nCounter2 - nCounter1) - (nSystemCounter2 - nSystemCounter1)) / double(nFrequency);
    const double fTickSkip = double(uint32_t(nTick2 - nTick1) - uint32_t(nSystemTick2 - nSystemTick1)) / 1000.0;
    EXPECT_NEAR(fCounterSkip, 5.0, 0.01);
    EXPECT_NEAR(fTickSkip, 5.0, 0.01);
    // The time stamp's skip at its own rate.
    const double fStampSkip = double((nStamp2 - nStamp1) - (nSystemStamp2 - nSystemStamp1)) / fStampsPerSecond;
    EXPECT_NEAR(fStampSkip, 5.0, 0.25);
}

// With the wall held, the machine's own time no longer passes: however long a frame takes to draw, the
// readings move only by what is skipped, and equal skips move every source by equal amounts.
TEST(HurriedClock, AHeldWallLetsOnlySkipsMoveTheReadings)
{
    CHurriedClock clock;
    CSystemClock system;
    int64_t nFrequency = 0;
    ASSERT_TRUE(clock.ReadCounterFrequency(nFrequency));
    const uint64_t nWarm = system.ReadCounter();
    while (system.ReadCounter() - nWarm < uint64_t(nFrequency) / 50) {
    }
    clock.HoldWall();
    const uint64_t nCounter1 = clock.ReadCounter(), nStamp1 = clock.ReadTimeStamp();
    const uint32_t nTick1 = clock.ReadTickCount();

    const uint64_t nBusy = system.ReadCounter();
    while (system.ReadCounter() - nBusy < uint64_t(nFrequency) / 50) {
    }
    EXPECT_EQ(clock.ReadCounter(), nCounter1);
    EXPECT_EQ(clock.ReadTimeStamp(), nStamp1);
    EXPECT_EQ(clock.ReadTickCount(), nTick1);

    clock.Skip(40'000'000);
    const uint64_t nStampStep = clock.ReadTimeStamp() - nStamp1;
    EXPECT_EQ(clock.ReadCounter() - nCounter1, uint64_t(nFrequency) * 40 / 1000);
    EXPECT_EQ(clock.ReadTickCount() - nTick1, 40u);
    EXPECT_GT(nStampStep, 0u);
    clock.Sleep(40);
    EXPECT_EQ(clock.ReadTimeStamp() - nStamp1, 2 * nStampStep);
    EXPECT_EQ(clock.ReadTickCount() - nTick1, 80u);
}
