#include "platform/clock/FakeClock.h"
#include "platform/clock/HostClock.h"

#include <gtest/gtest.h>

TEST(HostClock, SystemSourcesMoveForwardTogether)
{
    CSystemClock clock;
    int64_t nFrequency = 0;
    ASSERT_TRUE(clock.ReadCounterFrequency(nFrequency));
    EXPECT_EQ(nFrequency, 10000000);

    uint64_t nCounter1 = clock.ReadCounter();
    uint32_t nTick1 = clock.ReadTickCount();
    uint64_t nStamp1 = clock.ReadTimeStamp();
    uint64_t nCounter2 = clock.ReadCounter();
    while (nCounter2 - nCounter1 < 30000)   // 3 ms, so the tick count must move
        nCounter2 = clock.ReadCounter();
    uint64_t nStamp2 = clock.ReadTimeStamp();
    uint32_t nTick2 = clock.ReadTickCount();

    EXPECT_GT(nStamp2, nStamp1);
    // Tick count and counter are one time line: milliseconds passed agree within a tick.
    int64_t nTickDelta = int64_t(uint32_t(nTick2 - nTick1));
    int64_t nCounterMs = int64_t((nCounter2 - nCounter1) / 10000);
    EXPECT_GE(nTickDelta, nCounterMs - 1);
    EXPECT_LE(nTickDelta, nCounterMs + 1 + int64_t((clock.ReadCounter() - nCounter2) / 10000));
}

TEST(HostClock, ScopedClockInstallsAndRestores)
{
    CHostClock* pSystem = &GetHostClock();
    CFakeClock fake;
    {
        CScopedHostClock scope(fake);
        EXPECT_EQ(&GetHostClock(), &fake);
        CFakeClock inner;
        {
            CScopedHostClock nested(inner);
            EXPECT_EQ(&GetHostClock(), &inner);
        }
        EXPECT_EQ(&GetHostClock(), &fake);
    }
    EXPECT_EQ(&GetHostClock(), pSystem);
}

// Later tests of the main loop drive time by hand: every source must follow the one time line,
// and a jump must move its own source only.
TEST(FakeClock, SourcesFollowTheTimeLineAtTheirRates)
{
    CFakeClock clock;
    clock.SetCounterFrequency(1000000);
    clock.SetTimeStampRate(2000000000);
    clock.AdvanceMs(1500);
    EXPECT_EQ(clock.ReadCounter(), 1500000u);
    EXPECT_EQ(clock.ReadTimeStamp(), 3000000000u);
    EXPECT_EQ(clock.ReadTickCount(), 1500u);

    clock.JumpCounter(-1);
    clock.JumpTickCount(-1600);   // wraps below 0 like a system tick count
    EXPECT_EQ(clock.ReadCounter(), 1499999u);
    EXPECT_EQ(clock.ReadTimeStamp(), 3000000000u);
    EXPECT_EQ(clock.ReadTickCount(), uint32_t(-100));

    // Long runs do not overflow the rate products.
    clock.Advance(400ull * 24 * 3600 * 1000000000);
    EXPECT_EQ(clock.ReadTimeStamp(), 3000000000u + 400ull * 24 * 3600 * 2000000000);

    int64_t nFrequency = 0;
    clock.SetCounterFrequency(0);
    EXPECT_FALSE(clock.ReadCounterFrequency(nFrequency));
}

TEST(FakeClock, StepPerCounterReadAdvancesTime)
{
    CFakeClock clock;
    clock.SetCounterFrequency(1000000);
    clock.SetStepPerCounterRead(1000);
    EXPECT_EQ(clock.ReadCounter(), 0u);
    EXPECT_EQ(clock.ReadCounter(), 1u);
    EXPECT_EQ(clock.Now(), 2000u);
    EXPECT_EQ(clock.CounterReads(), 2u);
}
