#pragma once
#include <cstdint>

// The host's time sources as the game clock reads them: a monotonic high-resolution counter with its
// frequency, the processor's time-stamp counter and a millisecond tick count. Every read goes through
// the installed clock, so tests can drive time by hand (CFakeClock).
class CHostClock {
public:
    virtual ~CHostClock() = default;

    // Monotonic counter in counter units.
    virtual uint64_t ReadCounter() = 0;
    // Counter units per second; false when the host has no such counter.
    virtual bool ReadCounterFrequency(int64_t& nPerSecond) = 0;
    // The processor's time-stamp counter, read after a serialising instruction so earlier work is done.
    virtual uint64_t ReadTimeStamp() = 0;
    // Milliseconds since an arbitrary start; wraps at 2^32 as a system tick count does.
    virtual uint32_t ReadTickCount() = 0;
    // Blocks the calling thread for nMilliseconds of this clock's time.
    virtual void Sleep(uint32_t nMilliseconds) = 0;
};

// The real clock: CLOCK_MONOTONIC in units of 100 ns (frequency 10^7), RDTSC, and CLOCK_MONOTONIC in ms.
class CSystemClock final : public CHostClock {
public:
    uint64_t ReadCounter() override;
    bool ReadCounterFrequency(int64_t& nPerSecond) override;
    uint64_t ReadTimeStamp() override;
    uint32_t ReadTickCount() override;
    void Sleep(uint32_t nMilliseconds) override;
};

// The clock every reader uses: the system clock unless another one is installed.
CHostClock& GetHostClock();
// Installs pClock (null: the system clock again) and returns the one installed before.
CHostClock* SetHostClock(CHostClock* pClock);

// Installs a clock for a scope and puts the previous one back at its end.
class CScopedHostClock {
public:
    explicit CScopedHostClock(CHostClock& clock) : m_pPrevious(SetHostClock(&clock)) {}
    ~CScopedHostClock() { SetHostClock(m_pPrevious); }
    CScopedHostClock(const CScopedHostClock&) = delete;
    CScopedHostClock& operator=(const CScopedHostClock&) = delete;

private:
    CHostClock* m_pPrevious;
};
