/*
 * Keeps one flag under a mutex: Wait blocks on the condition variable until Set raises the flag,
 * and an auto-reset Wait lowers it again before returning.
 */
#include "platform/thread/Event.h"

#include <chrono>

void CEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = true;
    }
    if (m_bManualReset)
        m_signalled.notify_all();
    else
        m_signalled.notify_one();
}

void CEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = false;
}

bool CEvent::Wait(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto fnSet = [this] { return m_bSet; };
    if (nTimeoutMs < 0)
        m_signalled.wait(lock, fnSet);
    else if (!m_signalled.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), fnSet))
        return false;
    // Still under the lock, so of several woken waiters just one takes the signal.
    if (!m_bManualReset)
        m_bSet = false;
    return true;
}

bool CEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSet;
}
