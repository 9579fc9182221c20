#include "gamecore/ScriptRuntime/ArrayVA.h"

#include "common/ErrorCapture.h"
#include "platform/x86/GuestArena.h"
#include "platform/x86/X86Emulator.h"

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
    EXPECT_EQ(errors.Count(), 2u);
    ASSERT_EQ(code.GetSize(), 2);
    EXPECT_EQ(code.GetData()[1], 0xc3);
}

TEST(ArrayVA, EveryChangeTakesSealedBytesAwayFromScripts)
{
    CSArrayVA code;
    ASSERT_TRUE(code.Append("\xb8\x07\x00\x00\x00\xc3", 6));  // mov eax, 7; ret
    EXPECT_EQ(code.GetAddress() % 4096, 0u) << "code owns whole pages";
    ASSERT_TRUE(code.Seal());
    uint32_t nResult = 0;
    ASSERT_TRUE(CX86Emulator::Get().Call(code.GetAddress(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 7u);

    ASSERT_TRUE(code.SetSize(6));
    EXPECT_FALSE(code.IsSealed());
    CErrorCapture errors;
    EXPECT_FALSE(CX86Emulator::Get().Call(code.GetAddress(), nullptr, 0, nResult)) << "unsealed bytes never run";
    EXPECT_EQ(errors.Count(), 1u);

    code.GetData()[1] = 9;
    ASSERT_TRUE(code.Seal());
    ASSERT_TRUE(CX86Emulator::Get().Call(code.GetAddress(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 9u) << "resealing drops what the emulator had translated";
}
