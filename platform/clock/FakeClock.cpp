/*
 * Derives three simulated time sources from one nanosecond time line, each scaled by its own rate
 * and shifted by its own offset.
 */
#include "platform/clock/FakeClock.h"

namespace {

// Units of a source running at nPerSecond after nNanoseconds, without overflow on long runs.
uint64_t UnitsAt(uint64_t nNanoseconds, uint64_t nPerSecond)
{
    // At 3 GHz a 64-bit product would overflow after about 6 seconds of time line.
    return uint64_t((unsigned __int128)nNanoseconds * nPerSecond / 1000000000u);
}

} // namespace

uint64_t CFakeClock::ReadCounter()
{
    uint64_t nFrequency = m_nCounterFrequency > 0 ? uint64_t(m_nCounterFrequency) : 0;
    // Offsets are unsigned, so a negative jump works by wrapping around. The step is applied after
    // this value is taken.
    uint64_t nValue = UnitsAt(m_nNowNs, nFrequency) + m_nCounterOffset;
    m_nNowNs += m_nStepPerReadNs;
    ++m_nCounterReads;
    return nValue;
}

bool CFakeClock::ReadCounterFrequency(int64_t& nPerSecond)
{
    nPerSecond = m_nCounterFrequency > 0 ? m_nCounterFrequency : 0;
    return m_nCounterFrequency > 0;
}

uint64_t CFakeClock::ReadTimeStamp()
{
    return UnitsAt(m_nNowNs, m_nTimeStampRate) + m_nTimeStampOffset;
}

uint32_t CFakeClock::ReadTickCount()
{
    return uint32_t(m_nNowNs / 1000000) + m_nTickOffset;
}
