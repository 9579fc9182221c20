#include "enginecore/Misc/MemAlloc.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemLeakCheck.h"
#include "platform/thread/CriticalSection.h"
#include "platform/x86/ArenaChecks.h"
#include "platform/x86/ArenaQuarantine.h"
#include "platform/x86/ArenaUse.h"
#include "platform/x86/GuestArena.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr int CLASS_COUNT = 8;
constexpr uint32_t CLASS_SIZES[CLASS_COUNT] = {32, 64, 96, 128, 256, 512, 768, 1024};
constexpr uint32_t MAX_POOLED_TOTAL = 1024;
constexpr uint32_t CHUNK_BYTES = 16384;
// Blocks freed by other threads come back to their owner in batches of more than this many.
constexpr int TAKE_BACK_THRESHOLD = 100;
// Pools of ended threads are looked for on every this-many-th chunk allocation.
constexpr int SWEEP_PERIOD = 100;
// Totals are stored in 32 bits.
constexpr size_t MAX_REQUEST = 0xFFFFFF00u;

// The fast paths (a pop from or a push onto this thread's free list) are inlined into the entry points;
// what they rarely need (a new chunk, a new pool, a large block, blocks of other threads) stays out of
// line, so the inlined code stays small.
#define QM_ALLOC_FAST_PATH inline __attribute__((always_inline))
#define QM_ALLOC_SLOW_PATH __attribute__((noinline, cold))

struct SThreadPool;

// Directly before every block handed out. Arena addresses fit 32 bits, which keeps it at 8 bytes.
struct SBlockHeader {
    uint32_t nTotal; // the request rounded up to 8, plus this header (not the class size); FREED_MARK
    uint32_t nChunk; // address of the owning chunk; for a large block, the group it is counted in
};
static_assert(sizeof(SBlockHeader) == 8);
// A large block's nChunk holds its group, a small number no chunk address can be.
constexpr uint32_t LARGE_GROUP_LIMIT = 0x10000;
static_assert(size_t(EArenaGroup::Count) < LARGE_GROUP_LIMIT);
// Totals are multiples of 8: the lowest bit marks a freed block, so a second free is seen.
constexpr uint32_t FREED_MARK = 1;
// A large block's memory starts this many bytes before its header: the arena's allocator keeps its free
// list in the first word of a freed block, which would otherwise overwrite the freed mark.
constexpr size_t LARGE_LEAD = 8;
// Freed pooled blocks held back in the sanitizer build before their memory is reused.
constexpr size_t QUARANTINE_BYTES = size_t(64) << 20;

// 16 KiB of blocks of one class, after this header.
struct SThreadChunk {
    SThreadChunk* pNext;
    SThreadPool* pPool;
    int nInUse;
};
// With the 8-byte block header this puts every block address on a 16-byte boundary.
static_assert(sizeof(SThreadChunk) == 24);

constexpr size_t CACHE_LINE = 64;
constexpr size_t CHUNK_TOTAL = sizeof(SThreadChunk) + CHUNK_BYTES;

// One per thread that allocates. While the thread lives only it touches the free lists and counts;
// m_lock guards the cross-thread list, its length and the retired flag. What other threads write sits
// on cache lines of its own, away from the owner's free lists and counts.
struct SThreadPool {
    void* arrFree[CLASS_COUNT] = {};       // free blocks by class, linked through their first word
    SThreadChunk* pChunks = nullptr;
    int nLive = 0;                         // blocks handed out, including those on pCrossThread
    alignas(CACHE_LINE) void* pCrossThread = nullptr; // blocks freed by other threads, linked the same way
    std::atomic<int> nPending = 0;         // length of pCrossThread
    std::atomic<bool> bRetired = false;    // set under the lock; read without it to skip the batch
    std::atomic<bool> bThreadEnded = false;
    CCriticalSection lock;
    SThreadPool* pNext = nullptr;          // the process-wide pool list
};

// Blocks this thread freed for one other thread's pool, handed over together when there are
// FOREIGN_BATCH of them, when a block of another pool comes, and when the thread ends: one lock for
// the batch instead of one per block.
constexpr int FOREIGN_BATCH = 64;
struct SForeignBatch {
    SThreadPool* pPool = nullptr;
    void* pHead = nullptr;
    void* pTail = nullptr;
    int nCount = 0;
};

// The class index for every total / 8 (0..128).
constexpr std::array<uint8_t, MAX_POOLED_TOTAL / 8 + 1> MakeClassTable()
{
    std::array<uint8_t, MAX_POOLED_TOTAL / 8 + 1> table = {};
    uint8_t nClass = 0;
    for (uint32_t i = 0; i < table.size(); ++i) {
        while (CLASS_SIZES[nClass] < i * 8)
            ++nClass;
        table[i] = nClass;
    }
    return table;
}
constexpr std::array<uint8_t, MAX_POOLED_TOTAL / 8 + 1> CLASS_OF_TOTAL = MakeClassTable();
static_assert(CLASS_OF_TOTAL[1016 / 8 + 1] == 7 && CLASS_OF_TOTAL[32 / 8] == 0 && CLASS_OF_TOTAL[40 / 8] == 1);

thread_local SThreadPool* t_pPool = nullptr;
thread_local SForeignBatch t_foreign;
// Set once the thread's pool has been given up at thread end; later requests of that thread (from
// other thread-local destructors) are served as large blocks.
thread_local bool t_bThreadEnding = false;

constinit CCriticalSection s_poolListLock;
SThreadPool* s_pPools = nullptr;
std::atomic<int> s_nChunkPace = 0;
std::atomic<long long> s_nChunkAllocs = 0;
std::atomic<int> s_nPools = 0;
std::atomic<int> s_nRetiredPools = 0;

QM_ARENA_INTERNAL void FlushForeignBatch();

// Marks the pool of its thread as ended when the thread's thread-local objects are destroyed, after
// handing over the blocks it freed for others.
struct SThreadEndWatch {
    SThreadPool* pPool = nullptr;
    ~SThreadEndWatch()
    {
        FlushForeignBatch();
        t_pPool = nullptr;
        t_bThreadEnding = true;
        if (pPool)
            pPool->bThreadEnded.store(true, std::memory_order_release);
    }
};
thread_local SThreadEndWatch t_threadEndWatch;

// Pool locks are held for a few instructions only, so a short spin nearly always gets them and
// spares the 1 ms sleep of the ordinary wait.
void EnterPoolLock(CCriticalSection& lock)
{
    for (int i = 0; i < 200; ++i) {
        if (lock.TryEnter())
            return;
        __builtin_ia32_pause();
    }
    EnterCriticalSectionSpin(lock);
}

QM_ARENA_INTERNAL SBlockHeader* HeaderOf(const void* pBlock) { return (SBlockHeader*)pBlock - 1; }
QM_ARENA_INTERNAL SThreadChunk* ChunkOf(const SBlockHeader* pHeader) { return (SThreadChunk*)(uintptr_t)pHeader->nChunk; }
QM_ARENA_INTERNAL bool IsPooled(const SBlockHeader* pHeader) { return pHeader->nChunk >= LARGE_GROUP_LIMIT; }
QM_ARENA_INTERNAL void*& NextOf(void* pBlock) { return *static_cast<void**>(pBlock); }
uint32_t TotalFor(size_t nSize) { return uint32_t((nSize + 7) & ~size_t(7)) + uint32_t(sizeof(SBlockHeader)); }

QM_ARENA_INTERNAL void PushFree(SThreadPool* pPool, void* pBlock)
{
    void*& pHead = pPool->arrFree[CLASS_OF_TOTAL[HeaderOf(pBlock)->nTotal / 8]];
    NextOf(pBlock) = pHead;
    pHead = pBlock;
}

// Counts a pooled block as no longer handed out.
QM_ARENA_INTERNAL void Release(SThreadPool* pPool, void* pBlock)
{
    --ChunkOf(HeaderOf(pBlock))->nInUse;
    --pPool->nLive;
}

// Bytes a block can hold without moving.
QM_ARENA_INTERNAL uint32_t CapacityOf(const SBlockHeader* pHeader)
{
    const uint32_t nTotal = IsPooled(pHeader) ? CLASS_SIZES[CLASS_OF_TOTAL[pHeader->nTotal / 8]] : pHeader->nTotal;
    return nTotal - uint32_t(sizeof(SBlockHeader));
}

// bCleared asks the arena for a cleared block: it clears only memory used before, not pages that are
// still as the kernel zeroed them.
QM_ARENA_INTERNAL QM_ALLOC_SLOW_PATH void* AllocLarge(size_t nSize, uint32_t nTotal, bool bCleared)
{
    const size_t nBytes = LARGE_LEAD + nTotal, nOffset = LARGE_LEAD + sizeof(SBlockHeader);
    auto* pMemory = static_cast<char*>(bCleared ? GuestArenaZeroAlloc(nBytes, 16, nOffset)
                                                : GuestArenaAlloc(nBytes, 16, nOffset));
    if (!pMemory)
        return nullptr;
    ArenaCheckNoAccess(pMemory, LARGE_LEAD);
    auto* pHeader = reinterpret_cast<SBlockHeader*>(pMemory + LARGE_LEAD);
    pHeader->nTotal = nTotal;
    pHeader->nChunk = uint32_t(CurrentArenaGroup());
    ArenaUseAdd(CurrentArenaGroup(), nBytes);
    ArenaCheckNoAccess(pHeader, sizeof(SBlockHeader));
    ArenaCheckHandOut(pHeader + 1, nSize, CapacityOf(pHeader));
    LeakCheckRecord(pHeader + 1, nSize);
    return pHeader + 1;
}

QM_ARENA_INTERNAL void FreeChunk(SThreadChunk* pChunk)
{
    GuestArenaFree(pChunk);
    ArenaUseRemove(EArenaGroup::SmallBlocks, CHUNK_TOTAL);
}

void DestroyPool(SThreadPool* pPool)
{
    pPool->~SThreadPool();
    GuestArenaFree(pPool);
    ArenaUseRemove(EArenaGroup::SmallBlocks, sizeof(SThreadPool));
    --s_nPools;
}

// Detaches the cross-thread list under the pool's lock and returns it.
QM_ARENA_INTERNAL void* DetachCrossThread(SThreadPool* pPool)
{
    EnterPoolLock(pPool->lock);
    void* pList = pPool->pCrossThread;
    pPool->pCrossThread = nullptr;
    pPool->nPending.store(0, std::memory_order_relaxed);
    pPool->lock.Leave();
    return pList;
}

QM_ARENA_INTERNAL QM_ALLOC_SLOW_PATH void TakeBackCrossThreadFrees(SThreadPool* pPool)
{
    for (void* pBlock = DetachCrossThread(pPool); pBlock;) {
        void* pNext = NextOf(pBlock);
        Release(pPool, pBlock);
        PushFree(pPool, pBlock);
        pBlock = pNext;
    }
}

// Gives back the empty chunks of a pool whose thread has ended; the pool goes when no block of it
// is in use, otherwise it is marked retired and its remaining blocks are freed one by one.
QM_ARENA_INTERNAL void RetirePool(SThreadPool* pPool)
{
    for (;;) {
        for (void* pBlock = DetachCrossThread(pPool); pBlock;) {
            void* pNext = NextOf(pBlock);
            Release(pPool, pBlock);
            pBlock = pNext;
        }
        for (SThreadChunk** ppLink = &pPool->pChunks; *ppLink;) {
            SThreadChunk* pChunk = *ppLink;
            if (pChunk->nInUse)
                ppLink = &pChunk->pNext;
            else {
                *ppLink = pChunk->pNext;
                FreeChunk(pChunk);
            }
        }
        EnterPoolLock(pPool->lock);
        if (!pPool->nLive) {
            pPool->lock.Leave();
            DestroyPool(pPool);
            return;
        }
        if (!pPool->pCrossThread) {
            pPool->bRetired = true;
            ++s_nRetiredPools;
            pPool->lock.Leave();
            return;
        }
        pPool->lock.Leave();
    }
}

void SweepEndedThreads(const SThreadPool* pCaller)
{
    CCriticalSectionLock lock(s_poolListLock);
    for (SThreadPool** ppLink = &s_pPools; *ppLink;) {
        SThreadPool* pPool = *ppLink;
        if (pPool == pCaller || !pPool->bThreadEnded.load(std::memory_order_acquire)) {
            ppLink = &pPool->pNext;
            continue;
        }
        *ppLink = pPool->pNext;
        RetirePool(pPool);
    }
}

QM_ALLOC_SLOW_PATH SThreadPool* CreatePool()
{
    void* pMemory = GuestArenaAlloc(sizeof(SThreadPool), CACHE_LINE);
    if (!pMemory)
        return nullptr;
    auto* pPool = new (pMemory) SThreadPool();
    ArenaUseAdd(EArenaGroup::SmallBlocks, sizeof(SThreadPool));
    ++s_nPools;
    t_pPool = pPool;
    t_threadEndWatch.pPool = pPool;
    CCriticalSectionLock lock(s_poolListLock);
    pPool->pNext = s_pPools;
    s_pPools = pPool;
    return pPool;
}

// Allocates a chunk for the class, hands out its first block and puts the others, in address order,
// on the class's free list (which is empty when this is called).
QM_ARENA_INTERNAL QM_ALLOC_SLOW_PATH void* CarveChunk(SThreadPool* pPool, int nClass)
{
    if (s_nChunkPace.fetch_add(1, std::memory_order_relaxed) + 1 >= SWEEP_PERIOD) {
        s_nChunkPace.store(0, std::memory_order_relaxed);
        SweepEndedThreads(pPool);
    }
    auto* pChunk = static_cast<SThreadChunk*>(GuestArenaAlloc(CHUNK_TOTAL));
    if (!pChunk)
        return nullptr;
    ArenaUseAdd(EArenaGroup::SmallBlocks, CHUNK_TOTAL);
    ++s_nChunkAllocs;
    pChunk->pNext = pPool->pChunks;
    pChunk->pPool = pPool;
    pChunk->nInUse = 0;
    pPool->pChunks = pChunk;

    const uint32_t nClassSize = CLASS_SIZES[nClass];
    const uint32_t nCount = CHUNK_BYTES / nClassSize;
    char* pFirst = reinterpret_cast<char*>(pChunk + 1);
    void* pNextFree = nullptr;
    for (uint32_t i = nCount; i-- > 0;) {
        auto* pHeader = reinterpret_cast<SBlockHeader*>(pFirst + i * nClassSize);
        pHeader->nChunk = uint32_t(reinterpret_cast<uintptr_t>(pChunk));
        if (i == 0)
            break;
        NextOf(pHeader + 1) = pNextFree;
        pNextFree = pHeader + 1;
    }
    pPool->arrFree[nClass] = pNextFree;
    ArenaCheckNoAccess(pFirst, CHUNK_BYTES);
    return pFirst + sizeof(SBlockHeader);
}

// A block of a retired pool (its thread has ended) is counted off at once; the chunk goes when it
// empties, the pool with its last block. Called with the pool's lock held; releases it.
QM_ARENA_INTERNAL void CountOffRetired(SThreadPool* pPool, void* pBlock)
{
    SThreadChunk* pChunk = ChunkOf(HeaderOf(pBlock));
    if (--pChunk->nInUse == 0)
        FreeChunk(pChunk);
    if (--pPool->nLive == 0) {
        pPool->lock.Leave();
        --s_nRetiredPools;
        DestroyPool(pPool);
        return;
    }
    pPool->lock.Leave();
}

// Hands the batch to its owner: onto the cross-thread list, or, once the owner has ended and its pool
// is retired, counted off block by block.
QM_ARENA_INTERNAL void FlushForeignBatch()
{
    SForeignBatch& batch = t_foreign;
    SThreadPool* pPool = batch.pPool;
    if (!pPool)
        return;
    void* pBlock = batch.pHead;
    void* pTail = batch.pTail;
    const int nCount = batch.nCount;
    batch = SForeignBatch();
    EnterPoolLock(pPool->lock);
    if (!pPool->bRetired) {
        NextOf(pTail) = pPool->pCrossThread;
        pPool->pCrossThread = pBlock;
        pPool->nPending.fetch_add(nCount, std::memory_order_relaxed);
        pPool->lock.Leave();
        return;
    }
    pPool->lock.Leave();
    while (pBlock) {
        void* pNext = NextOf(pBlock);
        EnterPoolLock(pPool->lock);
        CountOffRetired(pPool, pBlock);
        pBlock = pNext;
    }
}

// A block of another thread's pool joins this thread's batch for that pool.
QM_ARENA_INTERNAL QM_ALLOC_SLOW_PATH void FreeForeign(SThreadPool* pPool, void* pBlock)
{
    if (t_bThreadEnding) {
        // This thread's batch has been handed over for good: the block goes on its own.
        t_foreign = SForeignBatch{pPool, pBlock, pBlock, 1};
        NextOf(pBlock) = nullptr;
        FlushForeignBatch();
        return;
    }
    SForeignBatch& batch = t_foreign;
    if (pPool->bRetired.load(std::memory_order_acquire)) {
        // Nobody will take blocks back into a retired pool: they are counted off now, so that it goes
        // with its last block.
        if (batch.pPool == pPool)
            FlushForeignBatch();
        EnterPoolLock(pPool->lock);
        CountOffRetired(pPool, pBlock);
        return;
    }
    if (batch.pPool != pPool) {
        FlushForeignBatch();
        // A thread that frees before it ever allocates still hands its batch over when it ends.
        static_cast<void>(&t_threadEndWatch);
        batch.pPool = pPool;
        batch.pTail = pBlock;
        NextOf(pBlock) = nullptr;
    } else {
        NextOf(pBlock) = batch.pHead;
    }
    batch.pHead = pBlock;
    if (++batch.nCount >= FOREIGN_BATCH)
        FlushForeignBatch();
}

// True for the header of a block handed out and not freed since.
QM_ARENA_INTERNAL bool IsHandedOut(const SBlockHeader* pHeader)
{
    return !(pHeader->nTotal & FREED_MARK) && pHeader->nTotal >= sizeof(SBlockHeader);
}

// Gives a freed block's memory back: a large block to the arena, a pooled block to its pool.
QM_ARENA_INTERNAL QM_ALLOC_FAST_PATH void ReleaseBlock(void* pBlock)
{
    SBlockHeader* pHeader = HeaderOf(pBlock);
    if (!IsPooled(pHeader)) {
        ArenaUseRemove(EArenaGroup(pHeader->nChunk), LARGE_LEAD + (pHeader->nTotal & ~FREED_MARK));
        GuestArenaFree(reinterpret_cast<char*>(pHeader) - LARGE_LEAD);
        return;
    }
    SThreadPool* pPool = ChunkOf(pHeader)->pPool;
    if (pPool != t_pPool) {
        FreeForeign(pPool, pBlock);
        return;
    }
    Release(pPool, pBlock);
    PushFree(pPool, pBlock);
}

constinit CArenaQuarantine s_quarantine(QUARANTINE_BYTES, ReleaseBlock);
std::atomic<bool> s_bQuarantineOn = QM_ARENA_ASAN != 0;

// A block of nSize bytes from the calling thread's pool, or a large block; cleared when bCleared.
// Inlined into its callers: a pooled block is a free-list pop and a few counts, and a call around that
// cost a quarter of the allocator's time.
QM_ARENA_INTERNAL QM_ALLOC_FAST_PATH void* AllocBlock(size_t nSize, bool bCleared)
{
    if (nSize > MAX_REQUEST)
        return nullptr;
    const uint32_t nTotal = TotalFor(nSize);
    if (nTotal > MAX_POOLED_TOTAL)
        return AllocLarge(nSize, nTotal, bCleared);

    SThreadPool* pPool = t_pPool;
    if (!pPool) {
        if (t_bThreadEnding)
            return AllocLarge(nSize, nTotal, bCleared);
        pPool = CreatePool();
        if (!pPool)
            return nullptr;
    } else if (pPool->nPending.load(std::memory_order_relaxed) > TAKE_BACK_THRESHOLD) {
        TakeBackCrossThreadFrees(pPool);
    }

    const int nClass = CLASS_OF_TOTAL[nTotal / 8];
    void* pBlock = pPool->arrFree[nClass];
    if (pBlock)
        pPool->arrFree[nClass] = NextOf(pBlock);
    else if (!(pBlock = CarveChunk(pPool, nClass)))
        return nullptr;

    SBlockHeader* pHeader = HeaderOf(pBlock);
    ++ChunkOf(pHeader)->nInUse;
    ++pPool->nLive;
    pHeader->nTotal = nTotal;
    ArenaCheckHandOut(pBlock, nSize, CLASS_SIZES[nClass] - sizeof(SBlockHeader));
    LeakCheckRecord(pBlock, nSize);
    if (bCleared)
        std::memset(pBlock, 0, nSize);
    return pBlock;
}

} // namespace

// Unchecked by the sanitizer as the allocator's own code is: the pooled path is inlined here.
QM_ARENA_INTERNAL void* MemAlloc(int nSize, int nLine, const char* szFile)
{
    if (nSize <= 0) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    void* pBlock = AllocBlock(size_t(nSize), true);
    if (!pBlock)
        REPORT_ERROR("Cannot allocate %i memory [%s:%i]", nSize, szFile, nLine);
    return pBlock;
}

void* MemRealloc(void* pBlock, int nSize, int nLine, const char* szFile)
{
    if (!pBlock) {
        REPORT_ERROR("NULL realloc ! [%s:%i]", szFile, nLine);
        return nullptr;
    }
    return ThreadRealloc(pBlock, size_t(nSize));
}

QM_ARENA_INTERNAL void* ThreadAlloc(size_t nSize)
{
    return AllocBlock(nSize, false);
}


QM_ARENA_INTERNAL void ThreadFree(void* pBlock)
{
    if (!pBlock)
        return;
    SBlockHeader* pHeader = HeaderOf(pBlock);
    if (!IsHandedOut(pHeader)) {
        // Freeing it again would put it on a free list twice and hand it to two owners.
        REPORT_ERROR("Engine block %p freed twice or never allocated", pBlock);
        return;
    }
    LeakCheckForget(pBlock);
    ArenaCheckNoAccess(pBlock, CapacityOf(pHeader));
    pHeader->nTotal |= FREED_MARK;
    // Large blocks are held back by the arena itself; only the sanitizer build holds pooled ones.
    if (QM_ARENA_ASAN && IsPooled(pHeader) && s_bQuarantineOn.load(std::memory_order_relaxed))
        s_quarantine.Hold(pBlock, CapacityOf(pHeader));
    else
        ReleaseBlock(pBlock);
}

bool ThreadAllocHoldFreedBlocks(bool bOn)
{
    return QM_ARENA_ASAN && s_bQuarantineOn.exchange(bOn);
}

QM_ARENA_INTERNAL void* ThreadRealloc(void* pBlock, size_t nSize)
{
    if (!pBlock)
        return ThreadAlloc(nSize);
    if (nSize > MAX_REQUEST)
        return nullptr;
    const uint32_t nTotal = TotalFor(nSize);
    SBlockHeader* pHeader = HeaderOf(pBlock);
    if (pHeader->nTotal >= nTotal) {
        ArenaCheckHandOut(pBlock, nSize, CapacityOf(pHeader));
        LeakCheckRecord(pBlock, nSize);
        return pBlock;
    }
    void* pMoved = ThreadAlloc(nSize);
    if (!pMoved)
        return nullptr;
    std::memcpy(pMoved, pBlock, ArenaCheckReadableSize(pBlock, pHeader->nTotal - sizeof(SBlockHeader)));
    ThreadFree(pBlock);
    return pMoved;
}

QM_ARENA_INTERNAL bool ThreadIsPooledBlock(const void* pBlock) { return IsPooled(HeaderOf(pBlock)); }

SThreadAllocStats GetThreadAllocStats()
{
    SThreadAllocStats stats;
    stats.nPools = s_nPools.load();
    stats.nRetiredPools = s_nRetiredPools.load();
    stats.nChunkAllocs = s_nChunkAllocs.load();
    stats.nPendingFrees = t_pPool ? t_pPool->nPending.load() : 0;
    return stats;
}
