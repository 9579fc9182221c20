#pragma once
// A clock for runs that need not keep pace with the wall: every reading is the system clock's plus the
// time the program chose to skip instead of waiting. A main loop that would sleep until its next frame
// or turn skips that time and goes on at once, so turns come as fast as the machine plays them, in the
// order and at the game times the wall clock would have given them. Any thread may read it; one thread
// skips.
//
// Once the wall is held, only skips move the readings: the time the machine takes to draw a frame or
// play a turn no longer passes in the game, so a slow or loaded machine plays the same turns between
// the same frames as a fast one. A reader that polls the clock without skipping then waits for ever:
// hold the wall only once nothing polls it (the calibration of the game clock does).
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
    // From now on only skips move the readings. Called from the thread that skips.
    void HoldWall();
    bool IsWallHeld() const { return m_bWallHeld.load(std::memory_order_acquire); }

    uint64_t ReadCounter() override;
    bool ReadCounterFrequency(int64_t& nPerSecond) override;
    uint64_t ReadTimeStamp() override;
    uint32_t ReadTickCount() override;
    // Skips the wait instead of waiting.
    void Sleep(uint32_t nMilliseconds) override;

private:
    // The system's readings, or those it gave when the wall was held.
    uint64_t WallCounter();
    uint64_t WallTimeStamp();
    uint32_t WallTickCount();

    CSystemClock m_system;
    std::atomic<uint64_t> m_nSkippedNs{0};
    // Time-stamp ticks skipped: the skips converted at the time stamp's rate, measured against the
    // counter since this clock was made.
    std::atomic<uint64_t> m_nSkippedStamps{0};
    uint64_t m_nCounterAtStart;
    uint64_t m_nStampAtStart;
    std::atomic<bool> m_bWallHeld{false};
    uint64_t m_nHeldCounter = 0;
    uint64_t m_nHeldStamp = 0;
    uint32_t m_nHeldTickCount = 0;
};
