/*
 * Checks the storage behind narrow and wide strings: the size and address of a body, the pool that
 * lends bodies of one capacity, and the arena that cuts requests from chunks. A body's kind tells
 * which source it came from. Pool and arena outlive a single test, so the pool cycle begins with
 * InitPool and the arena fixture releases everything before and after each test.
 */
#include "enginecore/StdLib/StringBody.h"

#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StringBody, HeapBodySizes)
{
    // The size is 20 bytes plus the capacity times the unit size at both widths, so 100 wide units
    // give 20 + 200 = 220.
    EXPECT_EQ(StringBodyBytes<char>(0), 20);
    EXPECT_EQ(StringBodyBytes<char>(100), 120);
    EXPECT_EQ(StringBodyBytes<char16_t>(100), 220);
    EXPECT_EQ(StringBodyBytes<char>(STRING_POOL_CAPACITY), 2068);
    EXPECT_EQ(StringBodyBytes<char16_t>(STRING_POOL_CAPACITY), 4116);
}

TEST(StringBody, BodiesHaveThirtyTwoBitAddresses)
{
    CSStringA a("narrow");
    CSStringW w(u"wide");
    // An address has to fit the 32-bit value kept in nReturned below, so its upper half must be
    // zero, for the shared empty bodies too.
    for (const SStringBody* pBody : {a.GetBody(), w.GetBody(), StringEmptyBody<char>(), StringEmptyBody<char16_t>()})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pBody) >> 32, 0u);
    EXPECT_EQ(StringBodyFromAddress(a.GetBodyAddress()), a.GetBody());
}

template <typename TString> void CheckPoolCycle()
{
    using TChar = std::remove_cv_t<std::remove_pointer_t<decltype(TString().GetText())>>;
    TString::InitPool();
    ASSERT_EQ(StringPoolAvailable<TChar>(), STRING_POOL_SIZE);

    std::vector<TString> arrTaken;
    for (int i = 0; i < STRING_POOL_SIZE; ++i) {
        arrTaken.push_back(TString::FromPool());
        SStringBody* pBody = arrTaken.back().GetBody();
        ASSERT_EQ(pBody->m_nKind, STRING_BODY_POOLED);
        // The temporary from FromPool is gone by now, so a count of 1 means it gave up its
        // reference and the vector's element is the sole owner.
        EXPECT_EQ(pBody->m_nRefCount, 1);
        EXPECT_EQ(pBody->m_nCapacity, STRING_POOL_CAPACITY);
        EXPECT_EQ(pBody->m_nLength, 0);
    }
    EXPECT_EQ(StringPoolAvailable<TChar>(), 0);
    // A drained pool is no failure for the caller, who gets a string on the shared empty body; the
    // pool's count stays at 0.
    const TString extra = TString::FromPool();
    EXPECT_EQ(extra.GetBody(), StringEmptyBody<TChar>()) << "the 33rd request gets the shared empty string";

    // A copy keeps the pooled body out; the last release pushes it back for the next request.
    const uint32_t nReturned = arrTaken.back().GetBodyAddress();
    TString copy(arrTaken.back());
    arrTaken.pop_back();
    EXPECT_EQ(StringPoolAvailable<TChar>(), 0);
    copy.Release();
    EXPECT_EQ(StringPoolAvailable<TChar>(), 1);
    const TString again = TString::FromPool();
    EXPECT_EQ(again.GetBodyAddress(), nReturned);
    EXPECT_EQ(again.GetLength(), 0);

    // One element was popped earlier, so 31 of the 32 bodies come back here; the last one stays
    // out with again.
    arrTaken.clear();
    EXPECT_EQ(StringPoolAvailable<TChar>(), STRING_POOL_SIZE - 1);
}

TEST(StringBody, PoolCycleNarrow) { CheckPoolCycle<CSStringA>(); }
TEST(StringBody, PoolCycleWide) { CheckPoolCycle<CSStringW>(); }

TEST(StringBody, PooledBodyIsCopiedOnWriteWhenShared)
{
    CSStringA pooled = CSStringA::FromPool();
    pooled = "script text";
    EXPECT_EQ(pooled.GetBody()->m_nKind, STRING_BODY_POOLED) << "a unique pooled body is written in place";
    CSStringA copy(pooled);
    // Both strings hold one body, so the append moves the copy to a heap body, although its 12
    // characters would fit the pooled one.
    copy += "!";
    EXPECT_EQ(copy.GetBody()->m_nKind, STRING_BODY_HEAP);
    EXPECT_STREQ(pooled.GetText(), "script text");
}

class StringArenaTest : public ::testing::Test {
protected:
    void SetUp() override { StringArenaReleaseAll(); }
    void TearDown() override { StringArenaReleaseAll(); }
};

TEST_F(StringArenaTest, SmallRequestsPackIntoChunksRoundedToFourBytes)
{
    auto* p1 = static_cast<uint8_t*>(StringArenaAlloc(10));
    auto* p2 = static_cast<uint8_t*>(StringArenaAlloc(1));
    auto* p3 = static_cast<uint8_t*>(StringArenaAlloc(4));
    // 10 bytes round up to 12 and 1 byte to 4, and nothing lies between neighbouring requests.
    EXPECT_EQ(p2, p1 + 12);
    EXPECT_EQ(p3, p2 + 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p1) >> 32, 0u);
    const SStringArenaStats stats = StringArenaGetStats();
    EXPECT_EQ(stats.m_nChunks, 1);
    EXPECT_EQ(stats.m_nOpenChunks, 1);
    EXPECT_EQ(stats.m_nLarge, 0);
}

TEST_F(StringArenaTest, ChunkClosesWhenThirtyTwoBytesOrFewerAreLeft)
{
    // 0x10000 = 0x7FF0 + 0x7FE8 + 0x28: 40 bytes left stay open, then 8 left close the chunk.
    auto* pBase = static_cast<uint8_t*>(StringArenaAlloc(0x7FF0));
    StringArenaAlloc(0x7FE8);
    EXPECT_EQ(StringArenaGetStats().m_nOpenChunks, 1);
    // The request starts at 0xFFD8 and ends at 0xFFF8, which leaves the 8 bytes that close the
    // chunk. A closed chunk still counts in m_nChunks, hence the total of 2 below.
    EXPECT_EQ(StringArenaAlloc(32), pBase + 0x7FF0 + 0x7FE8);
    EXPECT_EQ(StringArenaGetStats().m_nOpenChunks, 0);

    auto* pNext = static_cast<uint8_t*>(StringArenaAlloc(4));
    const SStringArenaStats stats = StringArenaGetStats();
    EXPECT_EQ(stats.m_nChunks, 2);
    EXPECT_EQ(stats.m_nOpenChunks, 1);
    EXPECT_TRUE(pNext < pBase || pNext >= pBase + STRING_ARENA_CHUNK) << "a new chunk serves it";
}

TEST_F(StringArenaTest, MostRecentOpenChunkServesFirst)
{
    auto* pOld = static_cast<uint8_t*>(StringArenaAlloc(0x7FF0));
    StringArenaAlloc(0x7000);                                // old chunk keeps 0x1010 bytes
    auto* pNew = static_cast<uint8_t*>(StringArenaAlloc(0x7FF0)); // opens a second chunk
    EXPECT_EQ(StringArenaGetStats().m_nChunks, 2);
    EXPECT_EQ(StringArenaAlloc(0x100), pNew + 0x7FF0) << "newest chunk first";
    StringArenaAlloc(0x7F00 - 0x100 + 0x10);                // fills the new chunk (0x100 bytes stay)
    // 0x800 bytes exceed the 0x100 left in the newer chunk, so the older one continues at 0xEFF0,
    // where it has 0x1010 left.
    EXPECT_EQ(StringArenaAlloc(0x800), pOld + 0x7FF0 + 0x7000) << "older chunk when the newer lacks room";
}

TEST_F(StringArenaTest, LargeRequestsGetTheirOwnBlocks)
{
    void* pLarge = StringArenaAlloc(STRING_ARENA_LARGE);
    ASSERT_NE(pLarge, nullptr);
    EXPECT_EQ(StringArenaGetStats().m_nLarge, 1);
    EXPECT_EQ(StringArenaGetStats().m_nChunks, 0);
    StringArenaAlloc(STRING_ARENA_LARGE - 1);
    EXPECT_EQ(StringArenaGetStats().m_nChunks, 1);

    StringArenaReleaseAll();
    const SStringArenaStats stats = StringArenaGetStats();
    EXPECT_EQ(stats.m_nChunks + stats.m_nOpenChunks + stats.m_nLarge, 0);
}

TEST_F(StringArenaTest, ArenaBodies)
{
    CSStringA s;
    s.AllocEmptyArena(5);
    SStringBody* pBody = s.GetBody();
    EXPECT_EQ(pBody->m_nKind, STRING_BODY_ARENA);
    EXPECT_EQ(pBody->m_nCapacity, 5);
    // Capacity counts characters without the terminator: five fit exactly, and the sixth below
    // forces a new body on the heap.
    s = "12345";
    EXPECT_EQ(s.GetBody(), pBody) << "unique arena body written in place";
    s = "123456";
    EXPECT_EQ(s.GetBody()->m_nKind, STRING_BODY_HEAP);
}

} // namespace
