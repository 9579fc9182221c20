#include "platform/x86/GuestArena.h"

#include "common/PlatformReportCapture.h"
#include "platform/x86/X86Report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace {

constexpr uintptr_t FOUR_GIB = uintptr_t(1) << 32;

constexpr size_t PAGE = 4096;

bool Below4GiB(const void* pAddress) { return reinterpret_cast<uintptr_t>(pAddress) < FOUR_GIB; }

// One-page code blocks until the code part is full, sorted by address.
std::vector<void*> FillCodePart()
{
    std::vector<void*> arrBlocks;
    while (void* pBlock = GuestArenaCodeAlloc(1))
        arrBlocks.push_back(pBlock);
    std::sort(arrBlocks.begin(), arrBlocks.end());
    return arrBlocks;
}

} // namespace

TEST(GuestArena, RangeLiesBelow4GiBAndOwnsOnlyItsBlocks)
{
    ASSERT_TRUE(GuestArenaReady());
    const uintptr_t nBase = GuestArenaBase();
    const size_t nSize = GuestArenaSize();
    EXPECT_GE(nSize, size_t(256) << 20);
    EXPECT_LE(nBase + nSize, FOUR_GIB);
    EXPECT_NE(nBase, 0u);

    EXPECT_TRUE(GuestArenaContains(reinterpret_cast<void*>(nBase)));
    EXPECT_TRUE(GuestArenaContains(reinterpret_cast<void*>(nBase + nSize - 1)));
    EXPECT_FALSE(GuestArenaContains(reinterpret_cast<void*>(nBase + nSize)));
    EXPECT_FALSE(GuestArenaContains(reinterpret_cast<void*>(nBase - 1)));
    int nOnStack = 0;
    EXPECT_FALSE(GuestArenaContains(&nOnStack));
    EXPECT_FALSE(GuestArenaContains(nullptr));
}

TEST(GuestArena, BlocksOfEveryThreadAndSizeLieInTheArenaAligned)
{
    const size_t SIZES[] = {1, 24, 1000, 70000, size_t(20) << 20}; // the last one above mimalloc's large objects
    std::vector<void*> blocks;
    auto allocate = [&blocks, &SIZES](std::vector<void*>& out) {
        for (size_t nSize : SIZES) {
            char* pBlock = static_cast<char*>(GuestArenaAlloc(nSize));
            if (pBlock)
                std::memset(pBlock, 0x5A, nSize < 65536 ? nSize : 65536);
            out.push_back(pBlock);
            out.push_back(GuestArenaAlloc(nSize, 16, 8));
            out.push_back(GuestArenaAlloc(nSize, 4096));
        }
    };
    std::vector<std::vector<void*>> perThread(4);
    std::vector<std::thread> threads;
    for (auto& out : perThread)
        threads.emplace_back(allocate, std::ref(out));
    for (auto& thread : threads)
        thread.join();
    allocate(blocks);
    for (auto& out : perThread)
        blocks.insert(blocks.end(), out.begin(), out.end());

    for (size_t i = 0; i < blocks.size(); ++i) {
        const uintptr_t nAddress = reinterpret_cast<uintptr_t>(blocks[i]);
        ASSERT_NE(blocks[i], nullptr) << i;
        EXPECT_TRUE(GuestArenaContains(blocks[i]) && Below4GiB(blocks[i])) << i;
        const uintptr_t nAlignment = i % 3 == 2 ? 4096 : 16;
        const uintptr_t nOffset = i % 3 == 1 ? 8 : 0;
        EXPECT_EQ((nAddress + nOffset) % nAlignment, 0u) << i;
    }
    // Blocks of ended threads are freed by the main thread.
    for (void* pBlock : blocks)
        GuestArenaFree(pBlock);
}

TEST(GuestArena, ReallocKeepsContentsAndStaysInTheArena)
{
    char* pBlock = static_cast<char*>(GuestArenaZeroAlloc(100, 16, 8));
    ASSERT_NE(pBlock, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(pBlock[i], 0);
    std::memcpy(pBlock, "guest arena", 12);
    for (size_t nSize : {size_t(5000), size_t(3) << 20}) {
        pBlock = static_cast<char*>(GuestArenaRealloc(pBlock, nSize, 16, 8));
        ASSERT_NE(pBlock, nullptr);
        EXPECT_TRUE(GuestArenaContains(pBlock));
        EXPECT_EQ((reinterpret_cast<uintptr_t>(pBlock) + 8) % 16, 0u);
        EXPECT_STREQ(pBlock, "guest arena");
    }
    GuestArenaFree(pBlock);
    GuestArenaFree(nullptr);
}

TEST(GuestArena, ZeroAllocClearsMemoryUsedBeforeToTheLastByte)
{
    // A small block, and large ones whose ends share pages with other blocks (the offset moves them off
    // page boundaries).
    for (size_t nSize : {size_t(100), (size_t(700) << 10) + 123, size_t(3) << 20}) {
        std::vector<void*> blocks;
        for (int i = 0; i < 4; ++i) {
            blocks.push_back(GuestArenaAlloc(nSize, 16, 8));
            ASSERT_NE(blocks.back(), nullptr);
            std::memset(blocks.back(), 0xCD, nSize);
        }
        for (void* pBlock : blocks)
            GuestArenaFree(pBlock);
        blocks.clear();
        for (int i = 0; i < 4; ++i) {
            auto* pBlock = static_cast<unsigned char*>(GuestArenaZeroAlloc(nSize, 16, 8));
            ASSERT_NE(pBlock, nullptr);
            EXPECT_TRUE(std::all_of(pBlock, pBlock + nSize, [](unsigned char c) { return c == 0; })) << nSize;
            std::memset(pBlock, 0xCD, nSize);
            blocks.push_back(pBlock);
        }
        for (void* pBlock : blocks)
            GuestArenaFree(pBlock);
    }
}

TEST(GuestArena, CodeBlocksOwnWholePagesOfTheirOwnPart)
{
    const SGuestArenaPart own = GuestArenaPart(EGuestArenaPart::Emulator);
    const SGuestArenaPart code = GuestArenaPart(EGuestArenaPart::Code);
    const SGuestArenaPart heap = GuestArenaPart(EGuestArenaPart::Heap);
    EXPECT_EQ(own.nBase, GuestArenaBase()) << "the emulator's part comes first";
    EXPECT_EQ(code.nBase, own.nBase + own.nSize);
    EXPECT_EQ(heap.nBase, code.nBase + code.nSize);
    EXPECT_EQ(heap.nBase + heap.nSize, GuestArenaBase() + GuestArenaSize());

    auto inPart = [](const void* p, const SGuestArenaPart& part) {
        return reinterpret_cast<uintptr_t>(p) - part.nBase < part.nSize;
    };
    std::vector<void*> arrBlocks;
    for (size_t nSize : {size_t(1), size_t(4096), size_t(5000), size_t(300000)}) {
        void* pCode = GuestArenaCodeAlloc(nSize);
        ASSERT_NE(pCode, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pCode) % 4096, 0u);
        EXPECT_TRUE(inPart(pCode, code));
        const size_t nPages = (nSize + 4095) & ~size_t(4095);
        EXPECT_EQ(static_cast<const uint8_t*>(pCode)[nPages - 1], 0) << "cleared to the end of its pages";
        arrBlocks.push_back(pCode);
        void* pData = GuestArenaAlloc(nSize);
        EXPECT_TRUE(inPart(pData, heap)) << "other blocks never share the code part";
        arrBlocks.push_back(pData);
    }
    for (void* pBlock : arrBlocks)
        GuestArenaFree(pBlock);
}

TEST(GuestArena, CodeBlocksOfEightThreadsAtOnceAllGetStorage)
{
    constexpr int THREADS = 8;
    constexpr int BUFFERS_PER_THREAD = 3000;
    constexpr size_t KEPT = 40;
    std::atomic<int> nRefused = 0;
    std::atomic<int> nOverwritten = 0;
    auto makeAndFree = [&](int nThread) {
        std::deque<std::pair<uint8_t*, size_t>> kept;
        auto release = [&] {
            const auto [pBlock, nSize] = kept.front();
            kept.pop_front();
            if (std::any_of(pBlock, pBlock + nSize, [&](uint8_t n) { return n != uint8_t(nThread + 1); }))
                ++nOverwritten;
            GuestArenaFree(pBlock);
        };
        for (int i = 0; i < BUFFERS_PER_THREAD; ++i) {
            const size_t nSize = PAGE * size_t(1 + i % 3) - size_t(i % 7);
            auto* pBlock = static_cast<uint8_t*>(GuestArenaCodeAlloc(nSize));
            if (!pBlock) {
                ++nRefused;
                continue;
            }
            std::memset(pBlock, nThread + 1, nSize);
            kept.emplace_back(pBlock, nSize);
            if (kept.size() > KEPT)
                release();
        }
        while (!kept.empty())
            release();
    };
    const size_t nInUseBefore = GuestArenaCodeBytesInUse();
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < THREADS; ++nThread)
        threads.emplace_back(makeAndFree, nThread);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(nRefused, 0);
    EXPECT_EQ(nOverwritten, 0) << "two threads were handed the same pages";
    EXPECT_EQ(GuestArenaCodeBytesInUse(), nInUseBefore);
}

TEST(GuestArena, APageOfCodeCostsOnePageAndFreedPagesJoin)
{
    const SGuestArenaPart code = GuestArenaPart(EGuestArenaPart::Code);
    const size_t nInUseBefore = GuestArenaCodeBytesInUse();
    std::vector<void*> arrBlocks = FillCodePart();
    EXPECT_EQ(arrBlocks.size() * PAGE + nInUseBefore, code.nSize);
    EXPECT_EQ(GuestArenaCodeBytesInUse(), code.nSize);

    // Every second block by address freed: no two free pages touch.
    for (size_t i = 0; i < arrBlocks.size(); i += 2)
        GuestArenaFree(arrBlocks[i]);
    EXPECT_EQ(GuestArenaCodeAlloc(PAGE + 1), nullptr);
    void* pOnePage = GuestArenaCodeAlloc(PAGE);
    EXPECT_NE(pOnePage, nullptr);
    GuestArenaFree(pOnePage);

    for (size_t i = 1; i < arrBlocks.size(); i += 2)
        GuestArenaFree(arrBlocks[i]);
    EXPECT_EQ(GuestArenaCodeBytesInUse(), nInUseBefore);
    void* pTwoPages = GuestArenaCodeAlloc(2 * PAGE);
    EXPECT_NE(pTwoPages, nullptr);
    GuestArenaFree(pTwoPages);
}

TEST(GuestArena, ACodeBlockFreedTwiceIsReportedAndNeverGetsTwoOwners)
{
    CPlatformReportCapture reports(X86ReportHook());
    void* pBlock = GuestArenaCodeAlloc(3 * PAGE);
    ASSERT_NE(pBlock, nullptr);
    const size_t nInUse = GuestArenaCodeBytesInUse();
    GuestArenaFree(pBlock);
    EXPECT_EQ(reports.Count(), 0u);
    GuestArenaFree(pBlock);
    GuestArenaFree(static_cast<char*>(pBlock) + PAGE);
    EXPECT_EQ(reports.Count(), 2u);
    EXPECT_TRUE(reports.Contains("no code block in use"));
    EXPECT_EQ(GuestArenaCodeBytesInUse(), nInUse - 3 * PAGE);

    void* pFirst = GuestArenaCodeAlloc(3 * PAGE);
    void* pSecond = GuestArenaCodeAlloc(3 * PAGE);
    EXPECT_NE(pFirst, pSecond);
    GuestArenaFree(pFirst);
    GuestArenaFree(pSecond);
}
