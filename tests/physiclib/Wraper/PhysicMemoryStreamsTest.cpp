/*
 * Checks the allocator's handling of zero sizes and null blocks, and the pair of memory streams
 * that store values into a growing buffer and read them back in the same order.
 */
#include "physiclib/Wraper/PhysicMemoryStreams.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

TEST(PhysicMemoryStreams, TheAllocatorTreatsZeroBytesAsNoBlock)
{
    c_PHYSX_ALLOCATOR allocator("UserAllocator");
    CErrorCapture errors;
    EXPECT_EQ(allocator.Malloc(0), nullptr);
    void* pBlock = allocator.Malloc(16);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(allocator.Realloc(pBlock, 0), nullptr);
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(allocator.Realloc(nullptr, 8), nullptr);
    EXPECT_TRUE(errors.Contains("NULL realloc ! [UserAllocator:57]"));
}

TEST(PhysicMemoryStreams, AWriteBufferGrowsByWhatItNeedsPlus4096)
{
    MemoryWriteBuffer buffer;
    buffer.StoreByte(7);
    // Growth is the need plus 4096: 0 used + 1 + 4096 = 4097.
    EXPECT_EQ(buffer.GetCapacity(), 4097);
    const uint8_t block[4096] = {};
    buffer.StoreBuffer(block, 4096);
    // 1 + 4096 bytes fill the buffer exactly, so it must not grow yet. The next byte makes it 4097
    // + 1 + 4096 = 8194.
    EXPECT_EQ(buffer.GetCapacity(), 4097);
    buffer.StoreByte(8);
    EXPECT_EQ(buffer.GetCapacity(), 8194);
    EXPECT_EQ(buffer.GetSize(), 4098);
    EXPECT_EQ(buffer.GetData()[0], 7);
    EXPECT_EQ(buffer.GetData()[4097], 8);
}

TEST(PhysicMemoryStreams, ReadersReadWhatWasStoredAndNeverPastTheEnd)
{
    MemoryWriteBuffer buffer;
    buffer.StoreWord(0x1234).StoreDword(0xCAFEBABE).StoreFloat(2.5f).StoreDouble(-1.25);
    MemoryReadBufferPersist reader(buffer.GetSize(), buffer.GetData());
    EXPECT_EQ(reader.ReadWord(), 0x1234);
    EXPECT_EQ(reader.ReadDword(), 0xCAFEBABEu);
    EXPECT_EQ(reader.ReadFloat(), 2.5f);
    EXPECT_EQ(reader.ReadDouble(), -1.25);
    EXPECT_FALSE(reader.HasFailed());
    // The stored 18 bytes (2 + 4 + 4 + 8) are used up, so this read gives 0 and sets the failure
    // flag.
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_TRUE(reader.HasFailed());
    reader.Rewind();
    uint8_t bytes[32];
    // One byte more than the 18 stored; the request is refused although the target array has room.
    EXPECT_FALSE(reader.ReadBuffer(bytes, 19));
}
