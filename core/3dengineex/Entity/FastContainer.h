#pragma once
// Pools of fixed-size slots for the small objects the program makes and drops in great numbers
// (commands, scene entities, dynamics, missiles, quads, network buffers). A pool hands out slots of
// up to MaxBlocks blocks of BlockSize elements; each block keeps a stack of its free slot indexes, so
// a slot given back is the next one its block hands out. Storage never moves while a slot is in use.
//
// The pool neither constructs nor destroys elements: callers place-construct into a slot and destroy
// before giving it back. Every pool links itself into one process-wide chain at construction, so the
// application can give back every empty block in one sweep (ReleaseAllFreeBlocks).
//
// Threads: a pool belongs to one thread. A pool that another thread uses (network buffers) is made
// shared; its operations and the sweep then hold the pool's lock.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"

class CFastContainerBase {
public:
    CFastContainerBase(const CFastContainerBase&) = delete;
    CFastContainerBase& operator=(const CFastContainerBase&) = delete;

    // Gives back every block none of whose slots is in use; the order of the other blocks may change.
    virtual void ReleaseFreeBlocks() = 0;
    virtual ~CFastContainerBase();

    // The next pool of the chain, null at its end.
    CFastContainerBase* GetNextPool() const { return m_pNextPool; }
    // Head of the chain of every pool in existence.
    static CFastContainerBase* GetFirstPool();
    // Calls ReleaseFreeBlocks on every pool of the chain.
    static void ReleaseAllFreeBlocks();

protected:
    // Links the pool at the head of the chain.
    CFastContainerBase();

private:
    CFastContainerBase* m_pNextPool = nullptr;
};

template <class T, int MaxBlocks, int BlockSize>
class CFastContainer : public CFastContainerBase {
    static_assert(MaxBlocks > 0 && MaxBlocks <= 0xFFFF && BlockSize > 0 && BlockSize <= 0xFFFF,
                  "block counts and indexes are 16-bit");

public:
    // bClearOnTake: slots are zero-filled when handed out. bShared: used by a thread other than the
    // main one, so every operation takes the pool's lock.
    explicit CFastContainer(bool bClearOnTake = false, bool bShared = false)
        : m_bClearOnTake(bClearOnTake), m_bShared(bShared)
    {
    }
    ~CFastContainer() override;

    // A slot for one element, or null (reported) when a new block cannot be had or every block up to
    // MaxBlocks is full.
    void* Alloc();
    // Gives back a slot taken from this pool; a pointer of no block of the pool is reported and ignored.
    void Free(void* pSlot);
    void ReleaseFreeBlocks() override;

    int GetBlockCount() const { return m_nBlockCount; }
    // Free slots of block b (BlockSize when none is in use).
    int GetFreeCount(int nBlock) const { return m_anFreeCounts[nBlock]; }
    // Start of block b's storage.
    const void* GetBlockStorage(int nBlock) const { return m_apBlocks[nBlock]; }

private:
    class CLockIfShared {
    public:
        explicit CLockIfShared(CFastContainer& pool) : m_pMutex(pool.m_bShared ? &pool.m_mutex : nullptr)
        {
            if (m_pMutex)
                m_pMutex->lock();
        }
        ~CLockIfShared()
        {
            if (m_pMutex)
                m_pMutex->unlock();
        }

    private:
        std::mutex* m_pMutex;
    };

    // Allocates block nBlock with every slot free, slot 0 on top of its stack.
    bool AddBlock(int nBlock);
    void FreeBlock(int nBlock);
    // The block whose storage holds the slot, -1 when none does.
    int FindBlockOf(const unsigned char* pByte) const;
    void SortBlocksByAddress();

    unsigned char* m_apBlocks[MaxBlocks] = {};
    uint16_t* m_apFreeStacks[MaxBlocks] = {};
    uint16_t m_anFreeCounts[MaxBlocks] = {};
    // The blocks in the order of their storage's addresses, so a slot given back finds its block by
    // halving rather than by a walk of every block.
    uint16_t m_anByAddress[MaxBlocks] = {};
    // Every block below this one is full: a full pool of many blocks takes and gives back slots without
    // walking the blocks each time.
    int m_nFirstWithFree = 0;
    int m_nBlockCount = 0;
    bool m_bClearOnTake;
    bool m_bShared;
    std::mutex m_mutex;
};

// ---------------------------------------------------------------------------------------------------

template <class T, int MaxBlocks, int BlockSize>
CFastContainer<T, MaxBlocks, BlockSize>::~CFastContainer()
{
    for (int i = 0; i < m_nBlockCount; ++i)
        FreeBlock(i);
    m_nBlockCount = 0;
}

template <class T, int MaxBlocks, int BlockSize>
bool CFastContainer<T, MaxBlocks, BlockSize>::AddBlock(int nBlock)
{
    auto* pStorage = static_cast<unsigned char*>(MEM_ALLOC(static_cast<int>(sizeof(T)) * BlockSize));
    auto* pStack = static_cast<uint16_t*>(MEM_ALLOC(static_cast<int>(sizeof(uint16_t)) * BlockSize));
    if (!pStorage || !pStack) {
        ThreadFree(pStorage);
        ThreadFree(pStack);
        return false;
    }
    for (int i = 0; i < BlockSize; ++i)
        pStack[i] = static_cast<uint16_t>(BlockSize - 1 - i);
    m_apBlocks[nBlock] = pStorage;
    m_apFreeStacks[nBlock] = pStack;
    m_anFreeCounts[nBlock] = static_cast<uint16_t>(BlockSize);
    const std::less<const unsigned char*> before;
    uint16_t* pEnd = m_anByAddress + m_nBlockCount;
    uint16_t* pAt = std::upper_bound(m_anByAddress, pEnd, pStorage,
                                     [&](const unsigned char* p, uint16_t n) { return before(p, m_apBlocks[n]); });
    std::move_backward(pAt, pEnd, pEnd + 1);
    *pAt = static_cast<uint16_t>(nBlock);
    return true;
}

template <class T, int MaxBlocks, int BlockSize>
int CFastContainer<T, MaxBlocks, BlockSize>::FindBlockOf(const unsigned char* pByte) const
{
    const std::less<const unsigned char*> before;
    const uint16_t* pEnd = m_anByAddress + m_nBlockCount;
    const uint16_t* pAfter = std::upper_bound(m_anByAddress, pEnd, pByte,
                                              [&](const unsigned char* p, uint16_t n) { return before(p, m_apBlocks[n]); });
    if (pAfter == m_anByAddress)
        return -1;
    const int nBlock = pAfter[-1];
    const unsigned char* pStart = m_apBlocks[nBlock];
    return before(pStart + (BlockSize - 1) * sizeof(T), pByte) ? -1 : nBlock;
}

template <class T, int MaxBlocks, int BlockSize>
void CFastContainer<T, MaxBlocks, BlockSize>::SortBlocksByAddress()
{
    const std::less<const unsigned char*> before;
    for (int i = 0; i < m_nBlockCount; ++i)
        m_anByAddress[i] = static_cast<uint16_t>(i);
    std::sort(m_anByAddress, m_anByAddress + m_nBlockCount,
              [&](uint16_t a, uint16_t b) { return before(m_apBlocks[a], m_apBlocks[b]); });
}

template <class T, int MaxBlocks, int BlockSize>
void CFastContainer<T, MaxBlocks, BlockSize>::FreeBlock(int nBlock)
{
    ThreadFree(m_apBlocks[nBlock]);
    ThreadFree(m_apFreeStacks[nBlock]);
    m_apBlocks[nBlock] = nullptr;
    m_apFreeStacks[nBlock] = nullptr;
    m_anFreeCounts[nBlock] = 0;
}

template <class T, int MaxBlocks, int BlockSize>
void* CFastContainer<T, MaxBlocks, BlockSize>::Alloc()
{
    CLockIfShared lock(*this);
    int nBlock = m_nFirstWithFree;
    while (nBlock < m_nBlockCount && m_anFreeCounts[nBlock] == 0)
        ++nBlock;
    m_nFirstWithFree = nBlock;
    if (nBlock == m_nBlockCount) {
        if (m_nBlockCount == MaxBlocks) {
            REPORT_ERROR("Pool of %d-byte elements is full (%d blocks of %d)", static_cast<int>(sizeof(T)),
                         MaxBlocks, BlockSize);
            return nullptr;
        }
        if (!AddBlock(nBlock))
            return nullptr;
        ++m_nBlockCount;
    }
    const uint16_t nIndex = m_apFreeStacks[nBlock][--m_anFreeCounts[nBlock]];
    unsigned char* pSlot = m_apBlocks[nBlock] + static_cast<size_t>(nIndex) * sizeof(T);
    if (m_bClearOnTake)
        std::memset(pSlot, 0, sizeof(T));
    return pSlot;
}

template <class T, int MaxBlocks, int BlockSize>
void CFastContainer<T, MaxBlocks, BlockSize>::Free(void* pSlot)
{
    if (!pSlot)
        return;
    CLockIfShared lock(*this);
    const auto* pByte = static_cast<const unsigned char*>(pSlot);
    const int nBlock = FindBlockOf(pByte);
    if (nBlock < 0) {
        REPORT_ERROR("Slot %p given back to a pool that does not hold it", pSlot);
        return;
    }
    m_apFreeStacks[nBlock][m_anFreeCounts[nBlock]++] = static_cast<uint16_t>((pByte - m_apBlocks[nBlock]) / sizeof(T));
    m_nFirstWithFree = std::min(m_nFirstWithFree, nBlock);
}

template <class T, int MaxBlocks, int BlockSize>
void CFastContainer<T, MaxBlocks, BlockSize>::ReleaseFreeBlocks()
{
    CLockIfShared lock(*this);
    for (int i = m_nBlockCount - 1; i >= 0; --i) {
        if (m_anFreeCounts[i] < BlockSize)
            continue;
        FreeBlock(i);
        const int nLast = m_nBlockCount - 1;
        if (i != nLast) {
            m_apBlocks[i] = m_apBlocks[nLast];
            m_apFreeStacks[i] = m_apFreeStacks[nLast];
            m_anFreeCounts[i] = m_anFreeCounts[nLast];
            m_apBlocks[nLast] = nullptr;
            m_apFreeStacks[nLast] = nullptr;
            m_anFreeCounts[nLast] = 0;
        }
        --m_nBlockCount;
    }
    SortBlocksByAddress();
    m_nFirstWithFree = 0;
}
