/*
 * Checks a growable byte buffer on three points: how its capacity grows, what happens to its bytes
 * when the size changes, and what a refused size does. The growth tests set a size first and then
 * pass it by one byte, so the capacity shows the step alone.
 */
#include "gamecore/ZarnoC/ArrayVA.h"

#include "common/ErrorCapture.h"
#include "platform/x86/GuestArena.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ArrayVA, GrowthFollowsTheStepAndStaysInTheGuestArena)
{
    CSArrayVA code;
    code.SetGrowBy(4096);
    ASSERT_TRUE(code.SetSize(100));
    EXPECT_EQ(code.GetCapacity(), 100);
    EXPECT_TRUE(GuestArenaContains(code.GetData()));
    EXPECT_EQ(code.GetAddress(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code.GetData())));

    std::memset(code.GetData(), 0xab, 100);
    ASSERT_TRUE(code.SetSize(101));
    // The first SetSize allocates exactly 100 bytes; one byte more adds the whole step, so the
    // capacity is 4196.
    EXPECT_EQ(code.GetCapacity(), 100 + 4096);
    EXPECT_EQ(code.GetData()[99], 0xab) << "old bytes move with the buffer";
    EXPECT_EQ(code.GetData()[100], 0);

    // Within the capacity: no new storage, and regrown bytes are cleared again.
    uint8_t* pBefore = code.GetData();
    ASSERT_TRUE(code.SetSize(50));
    ASSERT_TRUE(code.SetSize(60));
    EXPECT_EQ(code.GetData(), pBefore);
    EXPECT_EQ(code.GetData()[49], 0xab);
    EXPECT_EQ(code.GetData()[55], 0);

    ASSERT_TRUE(code.SetSize(0));
    EXPECT_EQ(code.GetData(), nullptr);
    EXPECT_EQ(code.GetCapacity(), 0);
}

TEST(ArrayVA, AutomaticStepIsAnEighthOfTheCountClamped)
{
    struct Case {
        int nCount;
        int nExpectedCapacity;  // after growing by one byte
    } cases[] = {{8, 8 + 4}, {100, 100 + 12}, {20000, 20000 + 1024}};
    for (const Case& c : cases) {
        CSArrayVA code;
        // The step of 0 selects the automatic one: 8 / 8 = 1 is raised to 4, 100 / 8 gives 12, and
        // 20000 / 8 = 2500 is cut to 1024.
        ASSERT_TRUE(code.SetSize(c.nCount, 0));
        ASSERT_TRUE(code.SetSize(c.nCount + 1));
        EXPECT_EQ(code.GetCapacity(), c.nExpectedCapacity) << c.nCount;
    }
}

TEST(ArrayVA, RefusedSizesLeaveTheBufferAsItWas)
{
    CErrorCapture errors;
    CSArrayVA code;
    ASSERT_TRUE(code.Append("\x90\xc3", 2));
    EXPECT_FALSE(code.SetSize(-1));
    EXPECT_FALSE(code.Append("\x90", -1));
    // The negative size and the negative append count each report one error.
    EXPECT_EQ(errors.Count(), 2u);
    ASSERT_EQ(code.GetSize(), 2);
    EXPECT_EQ(code.GetData()[1], 0xc3);
}
