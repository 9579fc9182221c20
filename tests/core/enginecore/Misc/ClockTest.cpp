#include "enginecore/Misc/Clock.h"

#include "enginecore/Misc/Console.h"

#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

#include <cpuid.h>
#include <cstring>

namespace {

// Every test runs on a fake clock with the performance counter freshly selected; afterwards the
// real clock is selected and calibrated again for whatever runs next.
class ClockTest : public ::testing::Test {
protected:
    ClockTest() : m_scope(m_clock) {}

    void SetUp() override
    {
        m_clock.SetCounterFrequency(1000000);   // 1000 units per millisecond
        m_clock.AdvanceMs(5000);
        SetFixBadRtc(1);
        UsePerformanceCounterClock();
    }

    void TearDown() override
    {
        SetHostClock(nullptr);
        SetFixBadRtc(1);
        UsePerformanceCounterClock();
    }

    CFakeClock m_clock;
    CScopedHostClock m_scope;
};

} // namespace

TEST_F(ClockTest, CounterRateComesFromItsFrequency)
{
    struct Case {
        int64_t nFrequency;
        int nSource;
        uint32_t nPerMs;
        uint64_t nPerSecond;
    } cases[] = {
        {10000000, CLOCK_SOURCE_PERFORMANCE_COUNTER, 10000, 10000000},
        {1000000000, CLOCK_SOURCE_PERFORMANCE_COUNTER, 1000000, 1000000000},
        // Units per second above 2^32: the per-second rate must not wrap.
        {5000000000, CLOCK_SOURCE_PERFORMANCE_COUNTER, 5000000, 5000000000},
        // No usable counter: the tick count takes over rather than leaving a rate of 0.
        {0, CLOCK_SOURCE_TICK_COUNT, 1, 1000},
        {999, CLOCK_SOURCE_TICK_COUNT, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFrequency);
        m_clock.SetCounterFrequency(c.nFrequency);
        UsePerformanceCounterClock();
        EXPECT_EQ(GetClockSource(), c.nSource);
        EXPECT_EQ(GetRtcPerMs(), c.nPerMs);
        EXPECT_EQ(GetRtcPerSecond(), c.nPerSecond);
    }
}

TEST_F(ClockTest, SourcesAreReadAsSelected)
{
    EXPECT_EQ(GetCpuTicks(), m_clock.ReadCounter());
    UseTickCountClock();
    EXPECT_EQ(GetClockSource(), CLOCK_SOURCE_TICK_COUNT);
    EXPECT_EQ(GetRtcPerMs(), 1u);
    EXPECT_EQ(GetCpuTicks(), 5000u);
    m_clock.AdvanceMs(3);
    EXPECT_EQ(GetCpuTicksChecked(), 5003u);
}

TEST_F(ClockTest, TheConsoleSwitchesTheSourceAsTheCommandLineDoes)
{
    CConsole& console = GetConsole();
    EXPECT_EQ(console.Execute("Clock.UseTickCount", false, false), 1);
    EXPECT_EQ(GetClockSource(), CLOCK_SOURCE_TICK_COUNT);
    EXPECT_EQ(console.Execute("Clock.UsePerformanceCounter", false, false), 1);
    EXPECT_EQ(GetClockSource(), CLOCK_SOURCE_PERFORMANCE_COUNTER);

    // With the correction off a backward reading is returned as it is.
    EXPECT_EQ(console.Execute("Clock.FixBadRTC 0", false, false), 1);
    const uint64_t nBefore = GetCpuTicksChecked();
    m_clock.JumpCounter(-1000);
    EXPECT_LT(GetCpuTicksChecked(), nBefore);
    EXPECT_EQ(console.Execute("Clock.FixBadRTC 2", false, false), 0);
}

TEST_F(ClockTest, BackwardStepSwitchesToTickCountExtrapolation)
{
    uint64_t nBefore = GetCpuTicksChecked();
    EXPECT_EQ(GetCpuTicksChecked(), nBefore);   // equal is not lower
    EXPECT_FALSE(IsClockCorrectionActive());

    m_clock.JumpCounter(-1);
    EXPECT_EQ(GetCpuTicksChecked(), nBefore);
    EXPECT_TRUE(IsClockCorrectionActive());

    // From here on the counter is ignored: time grows with the tick count at the calibrated rate.
    m_clock.JumpCounter(-1000000);
    m_clock.AdvanceMs(7);
    EXPECT_EQ(GetCpuTicksChecked(), nBefore + 7 * 1000);
    EXPECT_EQ(GetCpuTicks(), nBefore + 7 * 1000);

    // A tick count wrapping around 2^32 keeps the extrapolation going forward.
    m_clock.JumpTickCount(int64_t(0xFFFFFFFFu) - m_clock.ReadTickCount());
    uint64_t nAtWrap = GetCpuTicksChecked();
    m_clock.AdvanceMs(2);
    EXPECT_EQ(GetCpuTicksChecked(), nAtWrap + 2 * 1000);

    // A source switch ends the correction.
    UsePerformanceCounterClock();
    EXPECT_FALSE(IsClockCorrectionActive());
    EXPECT_EQ(GetCpuTicksChecked(), m_clock.ReadCounter());
}

TEST_F(ClockTest, DisabledCorrectionLeavesBackwardReadings)
{
    uint64_t nBefore = GetCpuTicksChecked();
    m_clock.JumpCounter(-1);
    GetCpuTicksChecked();
    ASSERT_TRUE(IsClockCorrectionActive());

    SetFixBadRtc(0);
    EXPECT_FALSE(IsClockCorrectionActive());
    EXPECT_EQ(GetCpuTicksChecked(), nBefore - 1);
    m_clock.JumpCounter(-5);
    EXPECT_EQ(GetCpuTicksChecked(), nBefore - 6);
    EXPECT_FALSE(IsClockCorrectionActive());
}

TEST_F(ClockTest, TickCountIsNeverCorrected)
{
    UseTickCountClock();
    GetCpuTicksChecked();
    m_clock.JumpTickCount(-10);
    EXPECT_EQ(GetCpuTicksChecked(), 4990u);
    EXPECT_FALSE(IsClockCorrectionActive());
}

TEST_F(ClockTest, TimeStampCalibrationPrefersTheCounterWhenTheyAgree)
{
    if (!HasTsc())
        GTEST_SKIP() << "no time-stamp counter";
    // One counter unit per counter read, so the measuring loops finish without real time passing.
    m_clock.SetStepPerCounterRead(1000);
    struct Case {
        uint64_t nStampRate;
        uint32_t nExpectedPerMs;
    } cases[] = {
        {1030000, 1000},   // 3 % apart: the counter's exact figure
        {960000, 1000},    // 4.2 % apart
        {1053000, 1053},   // 5 % or more apart: the measured rate
        {950000, 950},
        {3000000000, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStampRate);
        m_clock.SetTimeStampRate(c.nStampRate);
        UseRdtscClock();
        EXPECT_EQ(GetClockSource(), CLOCK_SOURCE_TIME_STAMP);
        EXPECT_EQ(GetRtcPerMs(), c.nExpectedPerMs);
        EXPECT_EQ(GetCpuTicks(), m_clock.ReadTimeStamp());
    }
}

TEST_F(ClockTest, UnmeasurableTimeStampFallsBack)
{
    if (!HasTsc())
        GTEST_SKIP() << "no time-stamp counter";
    // A counter that stands still cannot time the rounds: the counter itself is used.
    m_clock.SetStepPerCounterRead(0);
    UseRdtscClock();
    EXPECT_EQ(GetClockSource(), CLOCK_SOURCE_PERFORMANCE_COUNTER);
    EXPECT_EQ(GetRtcPerMs(), 1000u);

    // No counter at all: the tick count.
    m_clock.SetCounterFrequency(0);
    UseRdtscClock();
    EXPECT_EQ(GetClockSource(), CLOCK_SOURCE_TICK_COUNT);
    EXPECT_EQ(GetRtcPerMs(), 1u);
}

TEST_F(ClockTest, BackwardTimeStampIsCorrectedToo)
{
    if (!HasTsc())
        GTEST_SKIP() << "no time-stamp counter";
    m_clock.SetStepPerCounterRead(1000);
    m_clock.SetTimeStampRate(3000000000);
    UseRdtscClock();
    m_clock.SetStepPerCounterRead(0);
    uint64_t nBefore = GetCpuTicksChecked();
    m_clock.JumpTimeStamp(-100);
    EXPECT_EQ(GetCpuTicksChecked(), nBefore);
    m_clock.AdvanceMs(1);
    EXPECT_EQ(GetCpuTicksChecked(), nBefore + 3000000);
}

TEST_F(ClockTest, ProcessorFeaturesMatchCpuId)
{
    InitCpuInfo();
    unsigned int nEax = 0, nEbx = 0, nEcx = 0, nEdx = 0;
    ASSERT_TRUE(__get_cpuid(0, &nEax, &nEbx, &nEcx, &nEdx));
    char szVendor[13] = {};
    memcpy(szVendor, &nEbx, 4);
    memcpy(szVendor + 4, &nEdx, 4);
    memcpy(szVendor + 8, &nEcx, 4);
    EXPECT_STREQ(GetCpuVendor(), szVendor);

    // Every x86-64 processor has these.
    EXPECT_TRUE(HasTsc());
    EXPECT_TRUE(HasCmov());
    EXPECT_TRUE(HasMmx());
    EXPECT_TRUE(HasSse());
    EXPECT_TRUE(HasSse2());

    unsigned int nExtended = 0;
    if (__get_cpuid(0x80000001, &nEax, &nEbx, &nEcx, &nEdx))
        nExtended = nEdx;
    bool b3DNowListed = strcmp(szVendor, "AuthenticAMD") == 0 && (nExtended & 0x80000000);
    if (!b3DNowListed) {
        EXPECT_FALSE(Has3DNow());
    }

    // Start-up leaves the counter selected and calibrated from it.
    EXPECT_EQ(GetClockSource(), CLOCK_SOURCE_PERFORMANCE_COUNTER);
    EXPECT_EQ(GetRtcPerMs(), 1000u);
}
