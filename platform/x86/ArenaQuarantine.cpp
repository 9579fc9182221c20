/*
 * Keeps freed blocks in a ring, oldest first, and passes them to the release function when count
 * or bytes grow too large.
 */
#include "platform/x86/ArenaQuarantine.h"

#include <sys/mman.h>

void* CArenaQuarantine::TakeOldest()
{
    const SHeld held = m_pRing[m_nFirst];
    m_nBytes -= held.nBytes;
    m_nFirst = (m_nFirst + 1) % CAPACITY;
    --m_nCount;
    return held.pBlock;
}

void CArenaQuarantine::Hold(void* pBlock, size_t nBytes)
{
    void* arrReleased[RELEASE_BATCH];
    size_t nReleased;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Mapping is tried once; after a failure, later blocks go straight to release.
        if (!m_bRingTried) {
            m_bRingTried = true;
            void* pRing = mmap(nullptr, CAPACITY * sizeof(SHeld), PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            m_pRing = pRing == MAP_FAILED ? nullptr : static_cast<SHeld*>(pRing);
        }
        if (!m_pRing) {
            arrReleased[0] = pBlock;
            nReleased = 1;
        } else {
            nReleased = 0;
            // A full ring must give up its oldest entry first, or the new one would overwrite it.
            if (m_nCount == CAPACITY)
                arrReleased[nReleased++] = TakeOldest();
            m_pRing[(m_nFirst + m_nCount) % CAPACITY] = {pBlock, nBytes};
            ++m_nCount;
            m_nBytes += nBytes;
            // The newest block stays even if it alone exceeds the budget. With a budget of 100,
            // holding 60 and 30 and adding 50 gives 140; releasing the 60 leaves 80.
            while (nReleased < RELEASE_BATCH && m_nCount > 1 && m_nBytes > m_nByteBudget)
                arrReleased[nReleased++] = TakeOldest();
        }
    }
    for (size_t i = 0; i < nReleased; ++i)
        m_pfnRelease(arrReleased[i]);
}

size_t CArenaQuarantine::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nCount;
}
