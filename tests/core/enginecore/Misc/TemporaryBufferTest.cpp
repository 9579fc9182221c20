/*
 * Checks how CTemporaryBuffer reserves, grows, empties and frees its storage. Capacity and count
 * are separate: Reserve changes the first, SetCount and Add the second.
 */
#include "enginecore/Misc/TemporaryBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/ErrorCapture.h"

namespace {

struct SItem16 {
    int32_t a, b, c, d;
};

TEST(TemporaryBuffer, ReserveGivesExactlyTheRoomAskedAndKeepsCountedElements)
{
    CTemporaryBuffer<SItem16> buffer;
    ASSERT_TRUE(buffer.Reserve(3));
    EXPECT_EQ(buffer.GetCapacity(), 3);
    EXPECT_TRUE(buffer.Reserve(2)); // enough room already: nothing changes
    EXPECT_EQ(buffer.GetCapacity(), 3);
    for (int i = 0; i < 3; ++i)
        buffer.GetData()[i] = {i, i, i, i};
    // Items written through GetData() are not counted by themselves. Setting the count marks them
    // as elements to carry over when the next Reserve moves the storage.
    buffer.SetCount(3);
    EXPECT_TRUE(buffer.Reserve(1000));
    EXPECT_EQ(buffer.GetCapacity(), 1000);
    EXPECT_EQ(buffer[2].d, 2);

    buffer.SetCount(0); // emptied, storage kept
    EXPECT_EQ(buffer.GetCapacity(), 1000);
    buffer.Free();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 0);
}

TEST(TemporaryBuffer, AppendingGrowsByTheStep)
{
    // The step is 16, so the 17th element takes the capacity from 16 to 32.
    CTemporaryBuffer<int32_t> buffer(16);
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(buffer.Add(i));
    EXPECT_EQ(buffer.GetCapacity(), 32);
    EXPECT_EQ(buffer[16], 16);
    EXPECT_EQ(buffer[0], 0);
}

TEST(TemporaryBuffer, AnImpossibleSizeIsReported)
{
    CErrorCapture capture;
    CTemporaryBuffer<SItem16> buffer;
    buffer.Add({1, 2, 3, 4});
    // At 16 bytes an item this asks for almost 32 GiB, more than a 32-bit byte count can express.
    // The refusal must leave the existing element and count intact.
    EXPECT_FALSE(buffer.Reserve(0x7FFFFFFF));
    EXPECT_TRUE(capture.Contains("Memory allocation error !"));
    EXPECT_EQ(buffer.GetCount(), 1);
    EXPECT_EQ(buffer[0].c, 3);
}

} // namespace
