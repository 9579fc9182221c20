#include "enginecore/Misc/MemAlloc.h"

#include "common/ErrorCapture.h"
#include "common/ImmediateReuse.h"
#include "enginecore/Misc/MemLeakCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

int PendingFrees() { return GetThreadAllocStats().nPendingFrees; }

// Frees blocks[nFrom, nTo) on a thread of its own.
void FreeOnOtherThread(const std::vector<void*>& blocks, size_t nFrom, size_t nTo)
{
    std::thread([&] {
        for (size_t i = nFrom; i < nTo; ++i)
            ThreadFree(blocks[i]);
    }).join();
}

// Takes 100 new chunks, which runs at least one sweep for pools of ended threads.
void ForceSweep()
{
    std::vector<void*> held;
    const long long nStart = GetThreadAllocStats().nChunkAllocs;
    while (GetThreadAllocStats().nChunkAllocs < nStart + 100)
        held.push_back(ThreadAlloc(1016));
    for (void* pBlock : held)
        ThreadFree(pBlock);
}

} // namespace

TEST(MemAlloc, NonPositiveSizeIsReportedAndYieldsNull)
{
    CErrorCapture errors;
    EXPECT_EQ(MEM_ALLOC(0), nullptr);
    EXPECT_EQ(MEM_ALLOC(-4), nullptr);
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(MemAlloc, ClearsAReusedBlockThatThreadAllocLeavesAsIs)
{
    CImmediateReuse reuse;
    // A pooled block, and large blocks that the arena clears only where its memory was used before.
    for (int nSize : {200, 300000, 5 << 20}) {
        auto* pDirty = static_cast<unsigned char*>(ThreadAlloc(size_t(nSize)));
        std::memset(pDirty, 0xAB, size_t(nSize));
        ThreadFree(pDirty);
        auto* pBlock = static_cast<unsigned char*>(MEM_ALLOC(nSize));
        if (nSize == 200) {
            ASSERT_EQ(pBlock, pDirty);
        }
        EXPECT_TRUE(std::all_of(pBlock, pBlock + nSize, [](unsigned char c) { return c == 0; })) << nSize;
        ThreadFree(pBlock);
    }
}

TEST(MemAlloc, NullReallocIsReportedAndAllocatesNothing)
{
    CErrorCapture errors;
    const long long nChunks = GetThreadAllocStats().nChunkAllocs;
    EXPECT_EQ(MEM_REALLOC(nullptr, 16), nullptr);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_NE(errors.Reports()[0].find("NULL realloc ! ["), std::string::npos);
    EXPECT_EQ(GetThreadAllocStats().nChunkAllocs, nChunks);
}

// Consecutive blocks of a fresh pool are carved one after the other, so their distance is the class size.
TEST(ThreadAlloc, RequestsGoToTheSmallestClassThatHoldsThemUpTo1016Bytes)
{
    struct Case {
        size_t nRequest;
        uintptr_t nClassSize; // 0: a large block
    };
    const Case CASES[] = {{0, 32},    {24, 32},    {25, 64},    {56, 64},     {57, 96},  {88, 96},
                          {120, 128}, {121, 256},  {504, 512},  {505, 768},   {760, 768}, {761, 1024},
                          {1016, 1024}, {1017, 0}, {100000, 0}};
    std::thread([&] {
        // Nothing is freed or allocated in between, so every pair comes fresh from a chunk.
        void* held[2 * std::size(CASES)];
        size_t nHeld = 0;
        for (const Case& c : CASES) {
            void* pFirst = ThreadAlloc(c.nRequest);
            void* pSecond = ThreadAlloc(c.nRequest);
            ASSERT_TRUE(pFirst && pSecond);
            EXPECT_EQ(ThreadIsPooledBlock(pFirst), c.nClassSize != 0) << c.nRequest;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(pFirst) % 16, 0u) << c.nRequest;
            if (c.nClassSize) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(pSecond) - reinterpret_cast<uintptr_t>(pFirst), c.nClassSize)
                    << c.nRequest;
            }
            std::memset(pFirst, 0x11, c.nRequest);
            std::memset(pSecond, 0x22, c.nRequest);
            held[nHeld++] = pFirst;
            held[nHeld++] = pSecond;
        }
        for (size_t i = 0; i < nHeld; ++i)
            ThreadFree(held[i]);
    }).join();
}

TEST(ThreadAlloc, ReallocNeverShrinksAndKeepsContentsWhenItMoves)
{
    char* pBlock = static_cast<char*>(ThreadAlloc(100));
    std::strcpy(pBlock, "kept across moves");
    EXPECT_EQ(ThreadRealloc(pBlock, 10), pBlock);
    EXPECT_EQ(ThreadRealloc(pBlock, 104), pBlock); // same rounded total

    struct Step {
        size_t nSize;
        bool bPooled;
    };
    const Step STEPS[] = {{500, true}, {1016, true}, {1017, false}, {300000, false}};
    for (const Step& step : STEPS) {
        char* pGrown = static_cast<char*>(ThreadRealloc(pBlock, step.nSize));
        ASSERT_NE(pGrown, nullptr) << step.nSize;
        EXPECT_EQ(ThreadIsPooledBlock(pGrown), step.bPooled) << step.nSize;
        EXPECT_STREQ(pGrown, "kept across moves") << step.nSize;
        pBlock = pGrown;
    }
    EXPECT_EQ(ThreadRealloc(pBlock, 2000), pBlock);
    EXPECT_EQ(ThreadRealloc(pBlock, size_t(1) << 40), nullptr);
    EXPECT_STREQ(pBlock, "kept across moves");
    ThreadFree(pBlock);

    void* pFresh = ThreadRealloc(nullptr, 40);
    EXPECT_TRUE(pFresh && ThreadIsPooledBlock(pFresh));
    ThreadFree(pFresh);
    ThreadFree(nullptr);
}

TEST(ThreadAlloc, ABlockFreedTwiceIsReportedAndNeverGetsTwoOwners)
{
    CErrorCapture errors;
    for (size_t nSize : {size_t(40), size_t(5000), size_t(20) << 20}) {
        void* pBlock = ThreadAlloc(nSize);
        ASSERT_NE(pBlock, nullptr) << nSize;
        ThreadFree(pBlock);
        EXPECT_EQ(errors.Count(), 0u) << nSize;
        ThreadFree(pBlock);
        EXPECT_EQ(errors.Count(), 1u) << nSize;
        EXPECT_TRUE(errors.Contains("freed twice")) << nSize;

        void* pFirst = ThreadAlloc(nSize);
        void* pSecond = ThreadAlloc(nSize);
        EXPECT_NE(pFirst, pSecond) << nSize;
        ThreadFree(pFirst);
        ThreadFree(pSecond);
        EXPECT_EQ(errors.Count(), 1u) << nSize;
        errors.Clear();
    }
}

TEST(ThreadAllocPools, BlocksFreedByOtherThreadsComeBackOnlyWhenMoreThan100Wait)
{
    CImmediateReuse reuse;
    // A fresh owner thread, so that nothing else is pending on its pool.
    std::thread([] {
        constexpr size_t SIZE = 100; // the 128-byte class, used by nothing else here
        std::vector<void*> mine(150);
        for (void*& pBlock : mine)
            pBlock = ThreadAlloc(SIZE);
        const std::set<void*> all(mine.begin(), mine.end());

        // Each helper thread's start record, allocated here, is freed by that thread as well.
        const size_t nFirst = size_t(100 - PendingFrees() - 1);
        FreeOnOtherThread(mine, 0, nFirst);
        ASSERT_EQ(PendingFrees(), 100);
        std::vector<void*> later;
        for (int i = 0; i < 60; ++i) {
            later.push_back(ThreadAlloc(SIZE));
            EXPECT_EQ(all.count(later.back()), 0u) << i;
        }
        EXPECT_EQ(PendingFrees(), 100);

        FreeOnOtherThread(mine, nFirst, nFirst + 1);
        ASSERT_GT(PendingFrees(), 100);
        void* pReused = ThreadAlloc(SIZE);
        EXPECT_EQ(all.count(pReused), 1u);
        EXPECT_EQ(PendingFrees(), 0);

        ThreadFree(pReused);
        for (size_t i = nFirst + 1; i < mine.size(); ++i)
            ThreadFree(mine[i]);
        for (void* pBlock : later)
            ThreadFree(pBlock);
    }).join();
}

TEST(ThreadAllocPools, PoolOfAnEndedThreadIsRetiredAndGoesWithItsLastBlock)
{
    CImmediateReuse reuse;
    // On a thread of its own: the main thread may still hold a batch of blocks it freed for the pool of a
    // thread an earlier test ended, and handing that batch over would take that pool away mid-count.
    std::thread([] {
        ForceSweep(); // pools of threads ended by earlier tests
        const SThreadAllocStats before = GetThreadAllocStats();

        std::vector<void*> blocks(40);
        std::thread([&] {
            for (void*& pBlock : blocks)
                pBlock = ThreadAlloc(40);
            ThreadFree(ThreadAlloc(2000));
        }).join();
        std::thread([] { ThreadFree(ThreadAlloc(40)); }).join(); // ends with nothing in use
        EXPECT_EQ(GetThreadAllocStats().nPools, before.nPools + 2);

        // Freed before the sweep: these wait on the ended thread's cross-thread list.
        for (size_t i = 0; i < 10; ++i)
            ThreadFree(blocks[i]);
        ForceSweep();
        EXPECT_EQ(GetThreadAllocStats().nPools, before.nPools + 1);
        EXPECT_EQ(GetThreadAllocStats().nRetiredPools, before.nRetiredPools + 1);

        for (size_t i = 10; i + 1 < blocks.size(); ++i)
            ThreadFree(blocks[i]);
        EXPECT_EQ(GetThreadAllocStats().nRetiredPools, before.nRetiredPools + 1);
        ThreadFree(blocks.back());
        EXPECT_EQ(GetThreadAllocStats().nPools, before.nPools);
        EXPECT_EQ(GetThreadAllocStats().nRetiredPools, before.nRetiredPools);
    }).join();
}

#if QM_ARENA_ASAN
// Only the sanitizer build sees engine memory this way: the bytes a caller asked for are addressable
// and nothing else, and a block that nothing points to at exit is a leak.
namespace {

void TouchByte(void* pBlock, int nOffset) { static_cast<volatile char*>(pBlock)[nOffset] = 1; }

struct SEngineObject {
    int nValue = 0;
    SEngineObject* pNext = nullptr;
};
SEngineObject* s_pKept = nullptr;

// The children of the leak test end through exit() inside the test framework, which leaves malloc
// blocks of the framework behind: the sanitizer's own leak check is turned off there, so that the exit
// code is the engine check's alone.
bool s_bMallocLeakCheckOff = false;

// Leaks a hundred objects; the pointers are overwritten, so no register or frame keeps them all.
__attribute__((noinline)) void LeakObjects()
{
    for (int i = 0; i < 100; ++i) {
        SEngineObject* volatile pObject = new SEngineObject;
        pObject->nValue = i;
    }
}

} // namespace

extern "C" int __lsan_is_turned_off() { return s_bMallocLeakCheckOff; }

TEST(MemAllocSanitizerDeathTest, OverflowByOneByteIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int nSize : {13, 16, 1016, 5000}) {
        EXPECT_DEATH(TouchByte(MEM_ALLOC(nSize), nSize), "AddressSanitizer") << nSize;
        EXPECT_DEATH(TouchByte(new char[nSize], nSize), "AddressSanitizer") << nSize;
        EXPECT_DEATH(TouchByte(MEM_REALLOC(MEM_ALLOC(8), nSize), nSize), "AddressSanitizer") << nSize;
        EXPECT_DEATH(TouchByte(static_cast<char*>(MEM_ALLOC(nSize)) + 8, -9), "AddressSanitizer") << "header";
        char* pBlock = static_cast<char*>(MEM_ALLOC(nSize));
        TouchByte(pBlock, nSize - 1);
        ThreadFree(pBlock);
    }
}

TEST(MemAllocSanitizerDeathTest, UseAfterFreeIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* pObject = new SEngineObject;
            delete pObject;
            pObject->nValue = 1;
        },
        "AddressSanitizer");
    // 20 MiB: a block of its own mimalloc segment.
    for (int nSize : {40, 5000, 20 << 20}) {
        EXPECT_DEATH(
            {
                void* pBlock = MEM_ALLOC(nSize);
                ThreadFree(pBlock);
                TouchByte(pBlock, 0);
            },
            "AddressSanitizer")
            << nSize;
        EXPECT_DEATH(
            {
                void* pBlock = MEM_ALLOC(nSize);
                MEM_REALLOC(pBlock, 3 * nSize);
                TouchByte(pBlock, 0);
            },
            "AddressSanitizer")
            << "the old place of a moved block " << nSize;
    }
}

TEST(MemAllocSanitizerDeathTest, AFreedBlockIsHeldBackAndItsUseIsReportedAfterLaterAllocations)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (size_t nSize : {size_t(40), size_t(5000), size_t(20) << 20}) {
        char* pFreed = static_cast<char*>(ThreadAlloc(nSize));
        ThreadFree(pFreed);
        std::vector<char*> later;
        for (int i = 0; i < (nSize > 100000 ? 4 : 200); ++i) {
            later.push_back(static_cast<char*>(ThreadAlloc(nSize)));
            EXPECT_FALSE(later.back() < pFreed + nSize && pFreed < later.back() + nSize)
                << nSize << ": the freed block's memory was handed out again at once";
        }
        EXPECT_DEATH(TouchByte(pFreed, 0), "AddressSanitizer") << nSize;
        for (char* pBlock : later)
            ThreadFree(pBlock);
    }
}

TEST(MemAllocSanitizerDeathTest, LeakedEngineObjectsAreReportedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            s_bMallocLeakCheckOff = true;
            LeakObjects();
            std::exit(0);
        },
        testing::ExitedWithCode(23), "Engine memory leak: [0-9]+ bytes at 0x[0-9a-f]+, allocated at.*LeakObjects");
    // Objects a global still points to, directly or through another object, are no leak.
    EXPECT_EXIT(
        {
            s_bMallocLeakCheckOff = true;
            s_pKept = new SEngineObject;
            s_pKept->pNext = new SEngineObject;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
#endif
