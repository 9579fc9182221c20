/*
 * Adds skipped time to the system clock's readings. Skip keeps two running totals, nanoseconds for
 * the counter and tick count, and converted ticks for the time stamp; the Wall methods supply the
 * base, live or frozen by HoldWall.
 */
#include "platform/clock/HurriedClock.h"

namespace {

constexpr uint64_t NANOSECONDS_PER_MS = 1000000;

} // namespace

CHurriedClock::CHurriedClock()
    : m_nCounterAtStart(m_system.ReadCounter()), m_nStampAtStart(m_system.ReadTimeStamp())
{
}

void CHurriedClock::Skip(uint64_t nNanoseconds)
{
    int64_t nPerSecond = 0;
    // Once the wall is held the rate stays the one measured until then, so equal skips give equal stamps.
    const uint64_t nCounterUnits = WallCounter() - m_nCounterAtStart;
    // Example: after one second at 10 MHz and 3 GHz, 10^7 units and 3 * 10^9 stamps have passed,
    // so a skip of 1 ms adds 3 * 10^6 stamps. With no units elapsed there is no rate to divide by,
    // and the stamps stay put.
    if (m_system.ReadCounterFrequency(nPerSecond) && nPerSecond > 0 && nCounterUnits > 0) {
        // Stamps per nanosecond = stamps / (counter units * 10^9 / frequency); 128 bits keep it exact.
        const unsigned __int128 nStamps = (unsigned __int128)(WallTimeStamp() - m_nStampAtStart) *
                                          uint64_t(nPerSecond) * nNanoseconds / nCounterUnits / 1000000000u;
        m_nSkippedStamps.fetch_add(uint64_t(nStamps), std::memory_order_relaxed);
    }
    m_nSkippedNs.fetch_add(nNanoseconds, std::memory_order_relaxed);
}

void CHurriedClock::HoldWall()
{
    if (IsWallHeld())
        return;
    m_nHeldCounter = m_system.ReadCounter();
    m_nHeldStamp = m_system.ReadTimeStamp();
    m_nHeldTickCount = m_system.ReadTickCount();
    // Stored last with release order, so a thread that sees the flag also sees the three held
    // readings.
    m_bWallHeld.store(true, std::memory_order_release);
}

uint64_t CHurriedClock::WallCounter()
{
    return IsWallHeld() ? m_nHeldCounter : m_system.ReadCounter();
}

uint64_t CHurriedClock::WallTimeStamp()
{
    return IsWallHeld() ? m_nHeldStamp : m_system.ReadTimeStamp();
}

uint32_t CHurriedClock::WallTickCount()
{
    return IsWallHeld() ? m_nHeldTickCount : m_system.ReadTickCount();
}

uint64_t CHurriedClock::ReadCounter()
{
    int64_t nPerSecond = 0;
    m_system.ReadCounterFrequency(nPerSecond);
    // Converts skipped nanoseconds to counter units: 1 ms at 10 MHz adds 10000.
    return WallCounter() + uint64_t((unsigned __int128)GetSkipped() * uint64_t(nPerSecond) / 1000000000u);
}

bool CHurriedClock::ReadCounterFrequency(int64_t& nPerSecond)
{
    return m_system.ReadCounterFrequency(nPerSecond);
}

uint64_t CHurriedClock::ReadTimeStamp()
{
    return WallTimeStamp() + m_nSkippedStamps.load(std::memory_order_relaxed);
}

uint32_t CHurriedClock::ReadTickCount()
{
    return WallTickCount() + uint32_t(GetSkipped() / NANOSECONDS_PER_MS);
}

void CHurriedClock::Sleep(uint32_t nMilliseconds)
{
    Skip(uint64_t(nMilliseconds) * NANOSECONDS_PER_MS);
}
