/*
 * Reads the host's time sources and holds the process-wide choice of clock. Callers reach a clock
 * through GetHostClock, which falls back to one shared system clock while the installed pointer is
 * null.
 */
#include "platform/clock/HostClock.h"

#include <atomic>
#include <cpuid.h>
#include <time.h>
#include <x86intrin.h>

namespace {

constexpr int64_t NANOSECONDS_PER_SECOND = 1000000000;
// Counter units of 100 ns: fine enough for frame timing, and coarse enough that the time-stamp
// calibration's rounds of 10000 units last a millisecond, long against the cost of one read.
constexpr int64_t COUNTER_FREQUENCY = 10000000;

uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * NANOSECONDS_PER_SECOND + uint64_t(now.tv_nsec);
}

std::atomic<CHostClock*> s_pInstalledClock{nullptr};

CSystemClock& SystemClock()
{
    static CSystemClock s_clock;
    return s_clock;
}

} // namespace

uint64_t CSystemClock::ReadCounter()
{
    // The divisor is 10^9 / 10^7 = 100 nanoseconds per unit.
    return MonotonicNanoseconds() / (NANOSECONDS_PER_SECOND / COUNTER_FREQUENCY);
}

bool CSystemClock::ReadCounterFrequency(int64_t& nPerSecond)
{
    nPerSecond = COUNTER_FREQUENCY;
    return true;
}

uint64_t CSystemClock::ReadTimeStamp()
{
    unsigned int nEax, nEbx, nEcx, nEdx;
    // CPUID is the serialising instruction; its results are not used.
    __cpuid(0, nEax, nEbx, nEcx, nEdx);
    return __rdtsc();
}

uint32_t CSystemClock::ReadTickCount()
{
    return uint32_t(MonotonicNanoseconds() / 1000000);
}

void CSystemClock::Sleep(uint32_t nMilliseconds)
{
    timespec wait{time_t(nMilliseconds / 1000), long(nMilliseconds % 1000) * 1000000};
    // When a signal interrupts the wait, nanosleep stores the time left in the same variable, so
    // the loop resumes with the remainder.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

CHostClock& GetHostClock()
{
    CHostClock* pClock = s_pInstalledClock.load(std::memory_order_acquire);
    return pClock ? *pClock : SystemClock();
}

CHostClock* SetHostClock(CHostClock* pClock)
{
    CHostClock* pPrevious = s_pInstalledClock.exchange(pClock, std::memory_order_acq_rel);
    // Never returns null, so the result can be passed back later to restore the previous clock.
    return pPrevious ? pPrevious : &SystemClock();
}
