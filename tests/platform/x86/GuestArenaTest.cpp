#include "platform/x86/GuestArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr uintptr_t FOUR_GIB = uintptr_t(1) << 32;

bool Below4GiB(const void* pAddress) { return reinterpret_cast<uintptr_t>(pAddress) < FOUR_GIB; }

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
