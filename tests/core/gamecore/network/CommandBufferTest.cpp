// The command buffer's wire form and its one rule on flags: pause bytes are never resent.
#include "gamecore/network/CommandBuffer.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"

#include <gtest/gtest.h>

namespace {

// Serializes a command into a plain byte vector. The stream hands its memory out through pData and
// nSize, so the bytes are copied before ThreadFree releases them.
std::vector<uint8_t> Written(const SCommandBuffer& buffer)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSBuffer stream(&pData, &nSize, STREAM_WRITE, -1, 64);
        EXPECT_TRUE(buffer.Write(stream));
        stream.Close();
    }
    std::vector<uint8_t> arr(pData, pData + nSize);
    ThreadFree(pData);
    return arr;
}

// Takes the bytes by value because the stream needs a non-const pointer. The copy dies on return,
// while the tests go on reading the command's data, so the command may not point into it.
CCommandRef ReadBack(std::vector<uint8_t> arr)
{
    uint8_t* pData = arr.data();
    int nSize = int(arr.size());
    CSBuffer stream(&pData, &nSize, STREAM_READ);
    return SCommandBuffer::Read(stream);
}

TEST(CommandBuffer, PauseBytesLoseTheReliableFlag)
{
    struct Case {
        std::vector<uint8_t> arrData;
        uint8_t nExpectedFlags;
    } cases[] = {
        {{0xFD}, 0x00}, {{0xF9}, 0x00}, {{0xFA}, 0x00}, {{0xFB}, 0x00},
        {{0xFD, 0x00}, 0x02}, {{0xFF}, 0x02}, {{0xFC}, 0x02},
    };
    for (const Case& c : cases) {
        // Every case asks for CMD_RELIABLE. A lone 0xFD comes out with flags 0, but 0xFD followed
        // by 0x00 keeps 0x02, so the length counts as well as the first byte.
        SCommandBuffer buffer(1, CMD_RELIABLE, 0, c.arrData.data(), uint32_t(c.arrData.size()), 0);
        EXPECT_EQ(buffer.m_nFlags, c.nExpectedFlags) << int(c.arrData[0]) << " of " << c.arrData.size();
    }
}

TEST(CommandBuffer, RoundTripCarriesTheWireFieldsOnly)
{
    const uint8_t arrData[] = {1, 2, 3, 4, 5};
    SCommandBuffer buffer(0x1234, CMD_RELIABLE | CMD_NEWEST_B, 77, arrData, 5, 42);
    // Nonzero, so that the 0 read back below shows the stamp did not travel.
    buffer.m_nStamp = 9;
    const std::vector<uint8_t> arrWire = Written(buffer);
    ASSERT_EQ(arrWire.size(), COMMAND_WIRE_HEADER + 5);
    CCommandRef pRead = ReadBack(arrWire);
    ASSERT_TRUE(pRead);
    EXPECT_EQ(pRead->m_nSender, 0x1234u);
    EXPECT_EQ(pRead->m_nFlags, CMD_RELIABLE | CMD_NEWEST_B);
    EXPECT_EQ(pRead->m_nValue, 42u);
    EXPECT_EQ(std::vector<uint8_t>(pRead->GetData(), pRead->GetData() + pRead->GetLength()),
              std::vector<uint8_t>(arrData, arrData + 5));
    EXPECT_EQ(pRead->m_nSequence, 0);
    EXPECT_EQ(pRead->m_nStamp, 0u);

    // Null data with length 0 is a valid command: it is written as a bare header and read back as
    // a command, not as a failure.
    SCommandBuffer empty(1, 0, 0, nullptr, 0, 0);
    const std::vector<uint8_t> arrEmpty = Written(empty);
    EXPECT_EQ(arrEmpty.size(), COMMAND_WIRE_HEADER);
    ASSERT_TRUE(ReadBack(arrEmpty));
    EXPECT_EQ(ReadBack(arrEmpty)->GetLength(), 0u);
}

TEST(CommandBuffer, ReadRefusesAbsurdAndTruncatedLengths)
{
    CErrorCapture errors;
    // The last four bytes are the length, 0x7FFFFFFF in little-endian order, with no data behind
    // them.
    std::vector<uint8_t> arrHuge = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_FALSE(ReadBack(arrHuge));
    EXPECT_EQ(errors.Count(), 1u);
    // Claims 10 data bytes but carries 2; the call after it ends inside the header.
    std::vector<uint8_t> arrShort = {1, 0, 0, 0, 2, 0, 0, 0, 0, 10, 0, 0, 0, 1, 2};
    EXPECT_FALSE(ReadBack(arrShort));
    EXPECT_FALSE(ReadBack({1, 0, 0}));
}

} // namespace
