/*
 * Checks that arena bytes are counted in the group whose scope was open at allocation and leave
 * that same group when freed. Large blocks are measured as differences between two readings of the
 * live counters, because earlier code in the process may already hold memory. Small pooled blocks
 * must leave the open scope's group unchanged. The report text is tested twice, through the
 * console command on live figures and directly on a hand-filled record.
 */
#include "enginecore/Misc/ArenaUseReport.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/MemAlloc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int MIB = 1 << 20;

std::u16string s_strOutput;

std::string RunArenaCommand()
{
    CConsole& console = GetConsole();
    s_strOutput.clear();
    // The lambda captures nothing, so the text reaches the test through s_strOutput. The hook
    // appends because a report may arrive in several pieces.
    console.SetOutputHook([](const char16_t* szText) { s_strOutput += szText; });
    console.Execute("Memory.Arena", false, false);
    console.SetOutputHook(nullptr);
    // Each char16_t is narrowed to one char, which keeps ASCII text intact but nothing beyond it.
    return std::string(s_strOutput.begin(), s_strOutput.end());
}

// Bytes the group holds now.
int64_t GroupBytes(EArenaGroup eGroup) { return GetArenaUseNow().arrBytes[size_t(eGroup)]; }

} // namespace

TEST(ArenaUseReportTest, LargeBlocksCountInTheScopeThatAllocatedThemUntilFreed)
{
    const int64_t nStartUpBefore = GroupBytes(EArenaGroup::StartUp);
    const int64_t nDrawingBefore = GroupBytes(EArenaGroup::Drawing);
    void* pStartUpBlock = nullptr;
    void* pDrawingBlock = nullptr;
    {
        CArenaGroupScope startUp(EArenaGroup::StartUp);
        pStartUpBlock = MEM_ALLOC(3 * MIB);
        {
            CArenaGroupScope drawing(EArenaGroup::Drawing);
            pDrawingBlock = MEM_ALLOC(MIB);
        }
        // Closing the inner scope must bring back the enclosing group, not Other.
        EXPECT_EQ(CurrentArenaGroup(), EArenaGroup::StartUp);
    }
    EXPECT_EQ(CurrentArenaGroup(), EArenaGroup::Other);
    // Counted with the block's header and lead, not less than asked.
    EXPECT_GE(GroupBytes(EArenaGroup::StartUp) - nStartUpBefore, 3 * MIB);
    // The upper bound limits the overhead to under 64 bytes, so the block can't be counted twice
    // or rounded up to a much larger size.
    EXPECT_LT(GroupBytes(EArenaGroup::StartUp) - nStartUpBefore, 3 * MIB + 64);
    EXPECT_GE(GroupBytes(EArenaGroup::Drawing) - nDrawingBefore, MIB);

    const std::string strOutput = RunArenaCommand();
    EXPECT_NE(strOutput.find("Arena now "), std::string::npos) << strOutput;
    // Three MiB plus a few bytes prints as 3.0. The figure is the group's whole total, so this
    // also relies on start-up holding next to nothing beforehand.
    EXPECT_NE(strOutput.find("start-up 3.0"), std::string::npos) << strOutput;
    EXPECT_GE(GetArenaUseAtPeak().nTotal, GetArenaUseNow().nTotal);

    // Freed from another scope, a block still leaves the group it was counted in.
    {
        CArenaGroupScope worldTurn(EArenaGroup::WorldTurn);
        ThreadFree(pStartUpBlock);
        ThreadFree(pDrawingBlock);
    }
    EXPECT_EQ(GroupBytes(EArenaGroup::StartUp), nStartUpBefore);
    EXPECT_EQ(GroupBytes(EArenaGroup::Drawing), nDrawingBefore);
    // Absolute, not a difference: freeing inside the WorldTurn scope must not drive that group
    // below zero.
    EXPECT_EQ(GroupBytes(EArenaGroup::WorldTurn), 0);
}

TEST(ArenaUseReportTest, SmallBlocksCountAsTheirPoolsChunks)
{
    const int64_t nOtherBefore = GroupBytes(EArenaGroup::Other);
    CArenaGroupScope worldTurn(EArenaGroup::WorldTurn);
    void* pSmall = MEM_ALLOC(100);
    EXPECT_TRUE(ThreadIsPooledBlock(pSmall));
    EXPECT_EQ(GroupBytes(EArenaGroup::WorldTurn), 0);
    EXPECT_EQ(GroupBytes(EArenaGroup::Other), nOtherBefore);
    // Only a positive total is required, since the pool may already own a chunk with room for
    // these 100 bytes.
    EXPECT_GT(GroupBytes(EArenaGroup::SmallBlocks), 0);
    ThreadFree(pSmall);
}

TEST(ArenaUseReportTest, DescribesTheTotalAndTheGroupsLargestFirst)
{
    SArenaUse use = {};
    use.arrBytes[size_t(EArenaGroup::Other)] = MIB / 2;
    use.arrBytes[size_t(EArenaGroup::TextureCopies)] = 30 * MIB + MIB / 10;
    use.arrBytes[size_t(EArenaGroup::Drawing)] = 2 * MIB;
    // The total is set by hand to the sum of the three groups: 30.1 + 2.0 + 0.5 = 32.6.
    use.nTotal = 32 * MIB + MIB / 2 + MIB / 10;
    EXPECT_EQ(DescribeArenaUse(use), "32.6 MiB: texture copies 30.1, drawing 2.0, other 0.5");
    // Groups with no bytes are left out, and with none to list the colon goes too.
    EXPECT_EQ(DescribeArenaUse(SArenaUse{}), "0.0 MiB");
}
