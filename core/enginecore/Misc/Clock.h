#pragma once
#include <cstdint>

// The game clock: a 64-bit counter in the units of one of three sources (the performance counter by
// default, the processor's time-stamp counter, or the millisecond tick count) with its rate in units
// per millisecond. Some machines' counters step backwards; the checked reader notices that and from
// then on extrapolates the clock from the tick count. The processor features found at start are kept
// here too. State is written on the main thread only (start-up and command line).

enum EClockSource {
    CLOCK_SOURCE_PERFORMANCE_COUNTER = 0,
    CLOCK_SOURCE_TIME_STAMP = 1,
    CLOCK_SOURCE_TICK_COUNT = 2,
};

// The raw clock; with the correction active, the tick-count extrapolation from the switch point.
uint64_t GetCpuTicks();
// The clock with the backwards check: a reading lower than the last one starts the correction and
// the last reading is returned instead. The main loop reads time through this one alone.
uint64_t GetCpuTicksChecked();
// Measures clock units per millisecond for the current source. Never leaves the rate at 0: a source
// that cannot be measured gives way to the performance counter, and that to the tick count.
void CalibrateCpuClock();
// Clock units per millisecond, calibrating first when not yet done; never 0.
uint32_t GetRtcPerMs();
// Clock units per second (the per-millisecond rate times 1000, in 64 bits so fast counters fit).
uint64_t GetRtcPerSecond();
// Pins the calling (main) thread to the lowest processor it may use, then calibrates.
void UseOneProcessor();
// Select a source, reset the correction and calibrate.
void UsePerformanceCounterClock();
void UseRdtscClock();
void UseTickCountClock();
// Enables (non-zero) or disables the backwards-step correction; disabling also resets it.
void SetFixBadRtc(int bEnabled);
// EClockSource of the clock.
int GetClockSource();
// Non-zero once a backwards step was seen and readings are extrapolated.
int IsClockCorrectionActive();

// Reads the processor features, selects the performance counter and calibrates; run once at start
// (a static initialiser of this module does it).
void InitCpuInfo();
// Processor features: present by CPUID, usable when one instruction of the set ran without a fault.
int HasTsc();
int HasCmov();
int HasMmx();
int HasSse();
int HasSse2();
int Has3DNow();
// Vendor text of CPUID leaf 0 (12 characters), empty when the processor reports no features.
const char* GetCpuVendor();
