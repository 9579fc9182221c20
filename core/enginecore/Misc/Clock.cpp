#include "enginecore/Misc/Clock.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "platform/clock/CpuProbe.h"
#include "platform/clock/HostClock.h"
#include "platform/clock/ThreadAffinity.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <sched.h>

namespace {

struct SClockState {
    int bUsePerformanceCounter = 1;
    int bUseTimeStamp = 0;
    int bUseTickCount = 0;
    uint32_t nRtcPerMs = 0;             // 0: not calibrated yet
    int bPinned = 0;
    int bFixBadRtc = 1;
    int bCorrectionActive = 0;
    uint64_t nLastReading = 0;
    uint64_t nValueAtSwitch = 0;
    uint32_t nTickAtSwitch = 0;
};

struct SCpuInfo {
    int bTsc = 0;
    int bCmov = 0;
    int bMmx = 0;
    int bSse = 0;
    int bSse2 = 0;
    int b3DNow = 0;
    char szVendor[13] = {};
};

SClockState s_clock;
SCpuInfo s_cpu;

// Time-stamp calibration: rounds measured, results kept (the smallest), and the counter spans of a
// round. Each round starts 50 counter units after its first read and lasts 10000 units.
constexpr int CALIBRATION_ROUNDS = 101;
constexpr int CALIBRATION_KEPT = 10;
constexpr uint64_t CALIBRATION_LEAD_UNITS = 50;
constexpr uint64_t CALIBRATION_SPAN_UNITS = 10000;
// A counter that stands still for this many reads is broken; the round is abandoned.
constexpr uint64_t CALIBRATION_MAX_READS = 10000000;

void SelectSource(int nSource)
{
    s_clock.bUsePerformanceCounter = nSource == CLOCK_SOURCE_PERFORMANCE_COUNTER;
    s_clock.bUseTimeStamp = nSource == CLOCK_SOURCE_TIME_STAMP;
    s_clock.bUseTickCount = nSource == CLOCK_SOURCE_TICK_COUNT;
}

void ResetCorrection()
{
    s_clock.nLastReading = 0;
    s_clock.bCorrectionActive = 0;
    s_clock.nValueAtSwitch = 0;
    s_clock.nTickAtSwitch = 0;
}

void SwitchSource(int nSource)
{
    SelectSource(nSource);
    ResetCorrection();
    CalibrateCpuClock();
}

// The performance counter's units per millisecond; 0 when it has no usable frequency.
uint32_t CounterUnitsPerMs()
{
    int64_t nFrequency = 0;
    if (!GetHostClock().ReadCounterFrequency(nFrequency) || nFrequency < 1000)
        return 0;
    int64_t nPerMs = nFrequency / 1000;
    return nPerMs > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(nPerMs);
}

// Reads counter and time stamp together until nUnits counter units have passed since nFrom; false
// when the counter does not get there.
bool ReadPairAfter(CHostClock& clock, uint64_t nFrom, uint64_t nUnits, uint64_t& nCounter, uint64_t& nStamp)
{
    for (uint64_t nReads = 0; nReads < CALIBRATION_MAX_READS; ++nReads) {
        nCounter = clock.ReadCounter();
        nStamp = clock.ReadTimeStamp();
        if (nCounter - nFrom >= nUnits)
            return true;
    }
    return false;
}

// One round: time-stamp ticks per millisecond, rounded half up; 0 when the round failed.
uint32_t MeasureTimeStampRound(CHostClock& clock, int64_t nFrequency)
{
    uint64_t nStart = clock.ReadCounter();
    uint64_t nCounter1, nStamp1, nCounter2, nStamp2;
    if (!ReadPairAfter(clock, nStart, CALIBRATION_LEAD_UNITS, nCounter1, nStamp1) ||
        !ReadPairAfter(clock, nCounter1, CALIBRATION_SPAN_UNITS, nCounter2, nStamp2))
        return 0;

    // 128 bits: a round stretched by a long preemption would overflow the 64-bit product.
    unsigned __int128 nPerSecond =
        (unsigned __int128)(nStamp2 - nStamp1) * uint64_t(nFrequency) / (nCounter2 - nCounter1);
    unsigned __int128 nTenthsPerMs = nPerSecond / 100;
    unsigned __int128 nPerMs = nTenthsPerMs / 10 + (nTenthsPerMs % 10 >= 5 ? 1 : 0);
    return nPerMs > UINT32_MAX ? UINT32_MAX : uint32_t(nPerMs);
}

// Time-stamp ticks per millisecond: the mean of the five largest of the ten smallest round results,
// so that rounds stretched by interruptions do not count. 0 when a round failed.
uint32_t MeasureTimeStampRate(int64_t nFrequency)
{
    CHostClock& clock = GetHostClock();
    uint32_t arrSmallest[CALIBRATION_KEPT];
    for (uint32_t& nEntry : arrSmallest)
        nEntry = UINT32_MAX;

    for (int nRound = 0; nRound < CALIBRATION_ROUNDS; ++nRound) {
        uint32_t nRate = MeasureTimeStampRound(clock, nFrequency);
        if (nRate == 0)
            return 0;
        int nAt = 0;
        while (nAt < CALIBRATION_KEPT && arrSmallest[nAt] <= nRate)
            ++nAt;
        if (nAt == CALIBRATION_KEPT)
            continue;
        memmove(&arrSmallest[nAt + 1], &arrSmallest[nAt], (CALIBRATION_KEPT - 1 - nAt) * sizeof(uint32_t));
        arrSmallest[nAt] = nRate;
    }

    uint64_t nSum = 0;
    for (int i = CALIBRATION_KEPT / 2; i < CALIBRATION_KEPT; ++i)
        nSum += arrSmallest[i];
    return uint32_t(nSum / (CALIBRATION_KEPT / 2));
}

// Measures the time-stamp rate on one processor; false when there is no time stamp or counter.
bool CalibrateTimeStamp()
{
    // Time stamps of different processors need not agree, so the measurement stays on one.
    CThreadAffinity affinity;
    bool bRestoreAffinity = false;
    if (!s_clock.bPinned && affinity.Read() && !affinity.IsSingleProcessor()) {
        bRestoreAffinity = affinity.PinToLowest();
        sched_yield();
    }

    int64_t nFrequency = 0;
    uint32_t nRate = 0;
    if (s_cpu.bTsc && GetHostClock().ReadCounterFrequency(nFrequency) && nFrequency > 0)
        nRate = MeasureTimeStampRate(nFrequency);

    // Within 5 percent the two counters run at one rate, and the counter's figure is exact.
    uint32_t nCounterRate = CounterUnitsPerMs();
    if (nRate > 0 && std::fabs(double(nCounterRate) - double(nRate)) / double(nRate) < 0.05)
        nRate = nCounterRate;

    if (bRestoreAffinity) {
        affinity.Apply();
        sched_yield();
    }
    if (nRate == 0)
        return false;
    s_clock.nRtcPerMs = nRate;
    return true;
}

// The performance counter's rate; without a usable counter the tick count takes over.
void CalibrateCounter()
{
    uint32_t nRate = CounterUnitsPerMs();
    if (nRate == 0) {
        SelectSource(CLOCK_SOURCE_TICK_COUNT);
        nRate = 1;
    }
    s_clock.nRtcPerMs = nRate;
}

uint64_t ReadClock()
{
    CHostClock& clock = GetHostClock();
    if (s_clock.bCorrectionActive)
        return uint64_t(clock.ReadTickCount() - s_clock.nTickAtSwitch) * s_clock.nRtcPerMs + s_clock.nValueAtSwitch;
    if (s_clock.bUsePerformanceCounter)
        return clock.ReadCounter();
    if (s_clock.bUseTimeStamp)
        return clock.ReadTimeStamp();
    return clock.ReadTickCount();
}

const bool s_bCpuInfoReady = (InitCpuInfo(), true);

} // namespace

uint64_t GetCpuTicks()
{
    return ReadClock();
}

uint64_t GetCpuTicksChecked()
{
    uint64_t nReading = ReadClock();
    bool bChecked = s_clock.bUsePerformanceCounter || s_clock.bUseTimeStamp;
    if (bChecked && s_clock.bFixBadRtc && nReading < s_clock.nLastReading) {
        s_clock.bCorrectionActive = 1;
        s_clock.nValueAtSwitch = s_clock.nLastReading;
        s_clock.nTickAtSwitch = GetHostClock().ReadTickCount();
        nReading = s_clock.nLastReading;
    }
    s_clock.nLastReading = nReading;
    return nReading;
}

void CalibrateCpuClock()
{
    if (s_clock.bUsePerformanceCounter) {
        CalibrateCounter();
    } else if (s_clock.bUseTimeStamp) {
        // A time stamp that cannot be measured would leave readings and rate from different sources.
        if (!CalibrateTimeStamp()) {
            SelectSource(CLOCK_SOURCE_PERFORMANCE_COUNTER);
            CalibrateCounter();
        }
    } else {
        s_clock.nRtcPerMs = 1;
    }
}

uint32_t GetRtcPerMs()
{
    if (s_clock.nRtcPerMs == 0)
        CalibrateCpuClock();
    return s_clock.nRtcPerMs;
}

uint64_t GetRtcPerSecond()
{
    return uint64_t(GetRtcPerMs()) * 1000;
}

void UseOneProcessor()
{
    CThreadAffinity affinity;
    if (affinity.Read() && affinity.PinToLowest()) {
        sched_yield();
        s_clock.bPinned = 1;
    }
    CalibrateCpuClock();
}

void UsePerformanceCounterClock()
{
    SwitchSource(CLOCK_SOURCE_PERFORMANCE_COUNTER);
}

void UseRdtscClock()
{
    SwitchSource(CLOCK_SOURCE_TIME_STAMP);
}

void UseTickCountClock()
{
    SwitchSource(CLOCK_SOURCE_TICK_COUNT);
}

void SetFixBadRtc(int bEnabled)
{
    s_clock.bFixBadRtc = bEnabled != 0;
    if (!bEnabled)
        ResetCorrection();
}

int GetClockSource()
{
    if (s_clock.bUsePerformanceCounter)
        return CLOCK_SOURCE_PERFORMANCE_COUNTER;
    return s_clock.bUseTimeStamp ? CLOCK_SOURCE_TIME_STAMP : CLOCK_SOURCE_TICK_COUNT;
}

int IsClockCorrectionActive()
{
    return s_clock.bCorrectionActive;
}

void InitCpuInfo()
{
    s_clock.bPinned = 0;
    SelectSource(CLOCK_SOURCE_PERFORMANCE_COUNTER);

    s_cpu = SCpuInfo();
    uint32_t nFeatures = 0;
    uint32_t nExtendedFeatures = 0;
    SCpuIdRegs regs;
    if (ReadCpuId(0, regs) && regs.nEax >= 1) {
        memcpy(s_cpu.szVendor + 0, &regs.nEbx, 4);
        memcpy(s_cpu.szVendor + 4, &regs.nEdx, 4);
        memcpy(s_cpu.szVendor + 8, &regs.nEcx, 4);
        ReadCpuId(1, regs);
        nFeatures = regs.nEdx;
    }
    if (ReadCpuId(0x80000000, regs) && regs.nEax >= 0x80000001 && ReadCpuId(0x80000001, regs))
        nExtendedFeatures = regs.nEdx;

    // Bits 10, 20 and 30 are reserved or vendor-specific and are not trusted.
    nFeatures &= 0xBFEFFBFF;
    s_cpu.bTsc = (nFeatures & 0x10) != 0;
    s_cpu.bCmov = (nFeatures & 0x8000) != 0;
    s_cpu.bMmx = (nFeatures & 0x800000) && ProbeInstructionSet(EInstructionSet::Mmx);
    s_cpu.bSse = (nFeatures & 0x2000000) && ProbeInstructionSet(EInstructionSet::Sse);
    s_cpu.bSse2 = (nFeatures & 0x4000000) && ProbeInstructionSet(EInstructionSet::Sse2);
    s_cpu.b3DNow = strcmp(s_cpu.szVendor, "AuthenticAMD") == 0 && (nExtendedFeatures & 0x80000000) &&
                   ProbeInstructionSet(EInstructionSet::Amd3DNow);

    CalibrateCpuClock();
}

int HasTsc() { return s_cpu.bTsc; }
int HasCmov() { return s_cpu.bCmov; }
int HasMmx() { return s_cpu.bMmx; }
int HasSse() { return s_cpu.bSse; }
int HasSse2() { return s_cpu.bSse2; }
int Has3DNow() { return s_cpu.b3DNow; }

const char* GetCpuVendor()
{
    return s_cpu.szVendor;
}

namespace {

// The console's forms of the command-line clock switches.
bool RegisterClockConsoleCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Clock.UseOneProcessor", UseOneProcessor, "keeps the clock's reads on one processor"),
        ConsoleCommand("Clock.UsePerformanceCounter", UsePerformanceCounterClock, "times with the monotonic counter"),
        ConsoleCommand("Clock.UseRDTSC", UseRdtscClock, "times with the processor's cycle counter"),
        ConsoleCommand("Clock.UseTickCount", UseTickCountClock, "times with the millisecond tick count"),
        ConsoleCommand("Clock.FixBadRTC", SetFixBadRtc, "1 corrects a clock that jumps").IntRange(0, 1),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bClockConsoleCommandsRegistered = RegisterClockConsoleCommands();

} // namespace
