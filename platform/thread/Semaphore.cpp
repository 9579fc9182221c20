/*
 * Keeps a count under a mutex: Acquire sleeps until the count is above zero and takes one, Release
 * adds to it and wakes the waiters.
 */
#include "platform/thread/Semaphore.h"

#include <chrono>

// Out-of-range arguments are clamped: (5, 3) starts at 3, and (-1, 0) starts at 0 with a maximum
// of 1.
CSemaphore::CSemaphore(int nInitialCount, int nMaximumCount)
    : m_nCount(nInitialCount < 0 ? 0 : nInitialCount), m_nMaximum(nMaximumCount < 1 ? 1 : nMaximumCount)
{
    if (m_nCount > m_nMaximum)
        m_nCount = m_nMaximum;
}

bool CSemaphore::Acquire(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto fnReady = [this] { return m_nCount > 0; };
    if (nTimeoutMs < 0)
        m_available.wait(lock, fnReady);
    else if (!m_available.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), fnReady))
        return false;
    --m_nCount;
    return true;
}

bool CSemaphore::Release(int nCount)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Subtracting keeps the test from overflowing, as m_nCount + nCount could.
        if (nCount < 1 || nCount > m_nMaximum - m_nCount)
            return false;
        m_nCount += nCount;
    }
    m_available.notify_all();
    return true;
}

int CSemaphore::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCount;
}
