#include "3dengineex/Entity/FastContainer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/ErrorCapture.h"

namespace {

struct SElement {
    uint32_t nValue;
    uint32_t nOther;
};

using CSmallPool = CFastContainer<SElement, 3, 4>;

int SlotIndex(const CSmallPool& pool, int nBlock, const void* pSlot)
{
    return static_cast<int>((static_cast<const unsigned char*>(pSlot) -
                             static_cast<const unsigned char*>(pool.GetBlockStorage(nBlock))) /
                            sizeof(SElement));
}

} // namespace

TEST(FastContainerTest, FreshBlockHandsOutSlotsInOrderAndReturnsLastInFirstOut)
{
    CSmallPool pool;
    void* apSlots[3] = {pool.Alloc(), pool.Alloc(), pool.Alloc()};
    ASSERT_EQ(pool.GetBlockCount(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SlotIndex(pool, 0, apSlots[i]), i);

    pool.Free(apSlots[0]);
    pool.Free(apSlots[2]);
    EXPECT_EQ(pool.Alloc(), apSlots[2]);
    EXPECT_EQ(pool.Alloc(), apSlots[0]);
    EXPECT_EQ(pool.GetFreeCount(0), 1);
}

TEST(FastContainerTest, GrowsToItsMaximumAndFailsCleanlyBeyond)
{
    CSmallPool pool;
    std::vector<void*> arrSlots;
    for (int i = 0; i < 12; ++i)
        arrSlots.push_back(pool.Alloc());
    EXPECT_EQ(pool.GetBlockCount(), 3);
    for (void* pSlot : arrSlots)
        EXPECT_NE(pSlot, nullptr);

    CErrorCapture errors;
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 3);
    EXPECT_TRUE(errors.Contains("is full"));

    // A slot given back makes room again.
    pool.Free(arrSlots[5]);
    EXPECT_EQ(pool.Alloc(), arrSlots[5]);
}

TEST(FastContainerTest, SweepFreesEmptyBlocksAndMovesTheLastIntoTheGap)
{
    CSmallPool pool;
    std::vector<void*> arrSlots;
    for (int i = 0; i < 12; ++i)
        arrSlots.push_back(pool.Alloc());
    const void* pLastBlock = pool.GetBlockStorage(2);
    for (int i = 0; i < 4; ++i)
        pool.Free(arrSlots[i]);
    pool.Free(arrSlots[11]);

    pool.ReleaseFreeBlocks();
    ASSERT_EQ(pool.GetBlockCount(), 2);
    EXPECT_EQ(pool.GetBlockStorage(0), pLastBlock);
    // The moved block is scanned first: its one free slot comes out next.
    EXPECT_EQ(pool.Alloc(), arrSlots[11]);
}

// However slots come back, a slot is taken from the first block that has one free, and every slot given
// back is known as its own block's, also after the sweep has moved blocks.
TEST(FastContainerTest, SlotsComeFromTheFirstBlockWithOneFreeWhateverOrderTheyCameBackIn)
{
    using CPool = CFastContainer<SElement, 16, 2>;
    CPool pool;
    std::vector<void*> arrSlots;
    for (int i = 0; i < 32; ++i)
        arrSlots.push_back(pool.Alloc());
    ASSERT_EQ(pool.GetBlockCount(), 16);
    const auto blockOf = [&](const void* pSlot) {
        for (int b = 0; b < pool.GetBlockCount(); ++b) {
            const auto* pStart = static_cast<const unsigned char*>(pool.GetBlockStorage(b));
            if (pSlot >= pStart && pSlot < pStart + 2 * sizeof(SElement))
                return b;
        }
        return -1;
    };
    CErrorCapture errors;
    // Blocks 9 and 4 each get one slot back, then the whole of blocks 12, 13 and 1.
    for (const int i : {19, 8, 24, 25, 26, 27, 2, 3})
        pool.Free(arrSlots[size_t(i)]);
    EXPECT_EQ(blockOf(pool.Alloc()), 1);
    EXPECT_EQ(blockOf(pool.Alloc()), 1);
    EXPECT_EQ(blockOf(pool.Alloc()), 4);
    pool.ReleaseFreeBlocks();
    ASSERT_EQ(pool.GetBlockCount(), 14);
    for (int i = 0; i < 32; ++i)
        if (i != 24 && i != 25 && i != 26 && i != 27 && i != 19)
            pool.Free(arrSlots[size_t(i)]);
    EXPECT_FALSE(errors.Contains("does not hold")) << "every slot is found in its block, moved or not";
    for (int b = 0; b < pool.GetBlockCount(); ++b)
        EXPECT_EQ(pool.GetFreeCount(b), 2) << b;
}

TEST(FastContainerTest, ClearOnTakeZeroesReusedSlotsOtherwiseOldBytesStay)
{
    for (bool bClear : {false, true}) {
        CSmallPool pool(bClear);
        auto* pElement = static_cast<SElement*>(pool.Alloc());
        pElement->nValue = 0xDEADBEEF;
        pool.Free(pElement);
        auto* pAgain = static_cast<SElement*>(pool.Alloc());
        ASSERT_EQ(pAgain, pElement);
        EXPECT_EQ(pAgain->nValue, bClear ? 0u : 0xDEADBEEFu);
    }
}

TEST(FastContainerTest, ForeignSlotIsReportedAndIgnored)
{
    CSmallPool pool;
    void* pSlot = pool.Alloc();
    SElement other{};
    CErrorCapture errors;
    pool.Free(&other);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(pool.GetFreeCount(0), 3);
    pool.Free(pSlot);
}

TEST(FastContainerTest, PoolsJoinTheChainAndTheSweepReachesThem)
{
    auto* pPool = new CSmallPool;
    EXPECT_EQ(CFastContainerBase::GetFirstPool(), pPool);
    {
        void* pSlot = pPool->Alloc();
        pPool->Free(pSlot);
    }
    CFastContainerBase::ReleaseAllFreeBlocks();
    EXPECT_EQ(pPool->GetBlockCount(), 0);
    delete pPool;
    for (CFastContainerBase* p = CFastContainerBase::GetFirstPool(); p; p = p->GetNextPool())
        EXPECT_NE(p, pPool);
}

TEST(FastContainerTest, SharedPoolSurvivesAnotherThreadDuringTheSweep)
{
    CFastContainer<SElement, 64, 16> pool(false, true);
    std::thread worker([&pool] {
        for (int i = 0; i < 20000; ++i) {
            void* pSlot = pool.Alloc();
            ASSERT_NE(pSlot, nullptr);
            static_cast<SElement*>(pSlot)->nValue = static_cast<uint32_t>(i);
            pool.Free(pSlot);
        }
    });
    for (int i = 0; i < 2000; ++i)
        CFastContainerBase::ReleaseAllFreeBlocks();
    worker.join();
    pool.ReleaseFreeBlocks();
    EXPECT_EQ(pool.GetBlockCount(), 0);
}
