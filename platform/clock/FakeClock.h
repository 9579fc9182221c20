#pragma once
#include "platform/clock/HostClock.h"

// A host clock that moves only when told. One time line in nanoseconds (starting at 0) drives the
// counter, the time-stamp counter and the tick count at their own rates; each source can also jump on
// its own, to play a faulty counter. An optional step per counter read lets busy-wait loops (clock
// calibration) come to an end without real time passing.
class CFakeClock final : public CHostClock {
public:
    // Counter at 10 MHz, time stamp at 3 GHz, time 0, no step per read.
    CFakeClock() = default;

    // Moves the time line forward.
    void Advance(uint64_t nNanoseconds) { m_nNowNs += nNanoseconds; }
    void AdvanceMs(uint32_t nMilliseconds) { m_nNowNs += uint64_t(nMilliseconds) * 1000000; }
    // Nanoseconds on the time line.
    uint64_t Now() const { return m_nNowNs; }

    // Counter units per second; 0 or less plays a host without a counter (the frequency query fails).
    void SetCounterFrequency(int64_t nPerSecond) { m_nCounterFrequency = nPerSecond; }
    // Time-stamp ticks per second.
    void SetTimeStampRate(uint64_t nPerSecond) { m_nTimeStampRate = nPerSecond; }
    // Moves one source alone by a signed amount of its own units (negative: backwards), from now on.
    void JumpCounter(int64_t nDelta) { m_nCounterOffset += uint64_t(nDelta); }
    void JumpTimeStamp(int64_t nDelta) { m_nTimeStampOffset += uint64_t(nDelta); }
    void JumpTickCount(int64_t nDelta) { m_nTickOffset += uint32_t(nDelta); }
    // Nanoseconds the time line moves after every counter read (0: none).
    void SetStepPerCounterRead(uint64_t nNanoseconds) { m_nStepPerReadNs = nNanoseconds; }
    // Number of counter reads so far.
    uint64_t CounterReads() const { return m_nCounterReads; }

    uint64_t ReadCounter() override;
    bool ReadCounterFrequency(int64_t& nPerSecond) override;
    uint64_t ReadTimeStamp() override;
    uint32_t ReadTickCount() override;
    // Moves the time line on by the wait, at once.
    void Sleep(uint32_t nMilliseconds) override { AdvanceMs(nMilliseconds); }

private:
    uint64_t m_nNowNs = 0;
    int64_t m_nCounterFrequency = 10000000;
    uint64_t m_nTimeStampRate = 3000000000;
    uint64_t m_nCounterOffset = 0;
    uint64_t m_nTimeStampOffset = 0;
    uint32_t m_nTickOffset = 0;
    uint64_t m_nStepPerReadNs = 0;
    uint64_t m_nCounterReads = 0;
};
