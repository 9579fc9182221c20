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
    const uint64_t nCounterUnits = m_system.ReadCounter() - m_nCounterAtStart;
    if (m_system.ReadCounterFrequency(nPerSecond) && nPerSecond > 0 && nCounterUnits > 0) {
        // Stamps per nanosecond = stamps / (counter units * 10^9 / frequency); 128 bits keep it exact.
        const unsigned __int128 nStamps = (unsigned __int128)(m_system.ReadTimeStamp() - m_nStampAtStart) *
                                          uint64_t(nPerSecond) * nNanoseconds / nCounterUnits / 1000000000u;
        m_nSkippedStamps.fetch_add(uint64_t(nStamps), std::memory_order_relaxed);
    }
    m_nSkippedNs.fetch_add(nNanoseconds, std::memory_order_relaxed);
}

uint64_t CHurriedClock::ReadCounter()
{
    int64_t nPerSecond = 0;
    m_system.ReadCounterFrequency(nPerSecond);
    return m_system.ReadCounter() + uint64_t((unsigned __int128)GetSkipped() * uint64_t(nPerSecond) / 1000000000u);
}

bool CHurriedClock::ReadCounterFrequency(int64_t& nPerSecond)
{
    return m_system.ReadCounterFrequency(nPerSecond);
}

uint64_t CHurriedClock::ReadTimeStamp()
{
    return m_system.ReadTimeStamp() + m_nSkippedStamps.load(std::memory_order_relaxed);
}

uint32_t CHurriedClock::ReadTickCount()
{
    return m_system.ReadTickCount() + uint32_t(GetSkipped() / NANOSECONDS_PER_MS);
}

void CHurriedClock::Sleep(uint32_t nMilliseconds)
{
    Skip(uint64_t(nMilliseconds) * NANOSECONDS_PER_MS);
}
