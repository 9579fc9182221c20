#pragma once
#include <condition_variable>
#include <mutex>

// A counting semaphore with a maximum count, as the program's semaphores are: Release beyond the
// maximum is refused and changes nothing.
class CSemaphore {
public:
    CSemaphore(int nInitialCount, int nMaximumCount);
    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    // Takes one count, waiting up to nTimeoutMs (negative: no limit); false when the time ran out.
    bool Acquire(int nTimeoutMs);
    // Gives nCount back; false (and nothing given) when the count would pass the maximum.
    bool Release(int nCount = 1);
    int GetCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_available;
    int m_nCount;
    int m_nMaximum;
};
