/*
 * Hands out runs of whole pages from one address range, first fit. A bitmap marks used pages, and
 * a length stored at each block's first page lets Give and BlockPages work from the address alone.
 * The public methods take the lock; Reset must set the range before pages can be had.
 */
#include "platform/x86/CodePageHeap.h"

void CCodePageHeap::Reset(uintptr_t nBase, size_t nSize)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A partial page at the end is dropped. Blocks still out are forgotten, so giving one back
    // afterwards returns 0 unless its page starts a new block.
    const size_t nPages = nSize / PAGE_BYTES;
    m_nBase = nBase;
    m_nPages = nPages < MAX_PAGES ? nPages : MAX_PAGES;
    m_nPagesInUse = 0;
    for (uint64_t& nWord : m_arrUsed)
        nWord = 0;
    for (uint16_t& nLength : m_arrBlockPages)
        nLength = 0;
}

void CCodePageHeap::Mark(size_t nFirst, size_t nCount, bool bUsed)
{
    for (size_t nPage = nFirst; nPage < nFirst + nCount; ++nPage) {
        // Page 70 is bit 6 of word 1.
        const uint64_t nBit = uint64_t(1) << (nPage % 64);
        m_arrUsed[nPage / 64] = bUsed ? m_arrUsed[nPage / 64] | nBit : m_arrUsed[nPage / 64] & ~nBit;
    }
}

uintptr_t CCodePageHeap::Take(size_t nPages)
{
    if (nPages == 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    size_t nRunStart = 0;
    // The run of free pages is nRunStart up to nPage. For 3 pages with page 0 used, the run
    // restarts at 1 and is complete when nPage reaches 4. The search ends once too few pages
    // remain after nRunStart.
    for (size_t nPage = 0; nPage < m_nPages && nPages <= m_nPages - nRunStart;) {
        // A fully used word is skipped in one step, which also ends the current run.
        if (nPage % 64 == 0 && m_arrUsed[nPage / 64] == ~uint64_t(0)) {
            nPage += 64;
            nRunStart = nPage;
            continue;
        }
        if (IsUsed(nPage)) {
            nRunStart = ++nPage;
            continue;
        }
        if (++nPage - nRunStart == nPages) {
            Mark(nRunStart, nPages, true);
            m_arrBlockPages[nRunStart] = uint16_t(nPages);
            m_nPagesInUse += nPages;
            return m_nBase + nRunStart * PAGE_BYTES;
        }
    }
    return 0;
}

size_t CCodePageHeap::Give(uintptr_t nAddress)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const uintptr_t nOffset = nAddress - m_nBase;
    if (nAddress < m_nBase || nOffset % PAGE_BYTES || nOffset / PAGE_BYTES >= m_nPages)
        return 0;
    const size_t nFirst = nOffset / PAGE_BYTES;
    const size_t nPages = m_arrBlockPages[nFirst];
    // Zero means no block starts here: an address inside a block, or one already given back.
    if (nPages == 0)
        return 0;
    m_arrBlockPages[nFirst] = 0;
    Mark(nFirst, nPages, false);
    m_nPagesInUse -= nPages;
    return nPages;
}

size_t CCodePageHeap::BlockPages(uintptr_t nAddress) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const uintptr_t nOffset = nAddress - m_nBase;
    if (nAddress < m_nBase || nOffset % PAGE_BYTES || nOffset / PAGE_BYTES >= m_nPages)
        return 0;
    return m_arrBlockPages[nOffset / PAGE_BYTES];
}

size_t CCodePageHeap::GetPagesInUse() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nPagesInUse;
}
