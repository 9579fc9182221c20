#pragma once
// A clock for runs that need not keep pace with the wall: every reading is the system clock's plus the
// time the program chose to skip instead of waiting. A main loop that would sleep until its next frame
// or turn skips that time and goes on at once, so turns come as fast as the machine plays them, in the
// order and at the game times the wall clock would have given them. Any thread may read it; one thread
// skips.
#include "platform/clock/HostClock.h"

#include <atomic>
#include <cstdint>

class CHurriedClock final : public CHostClock {
public:
    CHurriedClock();

    // Moves every reading on by nNanoseconds.
    void Skip(uint64_t nNanoseconds);
    // Nanoseconds skipped so far.
    uint64_t GetSkipped() const { return m_nSkippedNs.load(std::memory_order_relaxed); }

    uint64_t ReadCounter() override;
    bool ReadCounterFrequency(int64_t& nPerSecond) override;
    uint64_t ReadTimeStamp() override;
    uint32_t ReadTickCount() override;
    // Skips the wait instead of waiting.
    void Sleep(uint32_t nMilliseconds) override;

private:
    CSystemClock m_system;
    std::atomic<uint64_t> m_nSkippedNs{0};
    // Time-stamp ticks skipped: the skips converted at the time stamp's rate, measured against the
    // counter since this clock was made.
    std::atomic<uint64_t> m_nSkippedStamps{0};
    uint64_t m_nCounterAtStart;
    uint64_t m_nStampAtStart;
};
