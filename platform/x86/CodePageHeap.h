#pragma once
// The heap of the arena's code part: blocks of whole pages, first fit, one lock for every thread.
// Script code is made rarely (a unit loaded, a buffer grown), so one lock costs nothing, and a block
// costs exactly its pages: no header, no alignment slack. Its bookkeeping is fixed arrays inside the
// object, so it allocates nothing and can be set up inside the process's first allocation.
#include <cstddef>
#include <cstdint>
#include <mutex>

class CCodePageHeap {
public:
    static constexpr size_t PAGE_BYTES = 4096;
    static constexpr size_t MAX_PAGES = 16384; // 64 MiB of code

    constexpr CCodePageHeap() = default;

    // Serves [nBase, nBase + nSize) (page-aligned, at most MAX_PAGES pages); forgets earlier blocks.
    void Reset(uintptr_t nBase, size_t nSize);
    // Address of a free run of nPages pages, now taken, or 0 when no run is long enough.
    uintptr_t Take(size_t nPages);
    // Gives back the block at nAddress; its page count, or 0 (nothing changed) when no block starts there.
    size_t Give(uintptr_t nAddress);
    // The page count of the block that starts at nAddress, 0 when none does.
    size_t BlockPages(uintptr_t nAddress) const;
    // Pages taken now.
    size_t GetPagesInUse() const;

private:
    bool IsUsed(size_t nPage) const { return m_arrUsed[nPage / 64] >> (nPage % 64) & 1; }
    void Mark(size_t nFirst, size_t nCount, bool bUsed);

    mutable std::mutex m_lock;
    uintptr_t m_nBase = 0;
    size_t m_nPages = 0;
    size_t m_nPagesInUse = 0;
    uint64_t m_arrUsed[MAX_PAGES / 64] = {};     // one bit a page
    uint16_t m_arrBlockPages[MAX_PAGES] = {};    // at a block's first page: its length; elsewhere 0
};
