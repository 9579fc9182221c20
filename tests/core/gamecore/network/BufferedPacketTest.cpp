// The buffered packet: header, compressed buffers newest first, and the checks that refuse a damaged or
// hostile one before anything of it is used.
#include "gamecore/network/BufferedPacket.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> ThreeBufferPacket()
{
    CCommandRef a(new SCommandBuffer(1, 0, 0, "a", 1, 0));
    CCommandRef b(new SCommandBuffer(2, 0, 0, "bb", 2, 5));
    CCommandRef c(new SCommandBuffer(3, 0, 0, "ccc", 3, 0));
    SPacketHeader header;
    header.m_nClass = 12;
    header.m_nSequence = 12;
    header.m_nTurn = 7;
    header.m_nClock = 1000;
    return BuildBufferedPacket(header, {c.Get(), b.Get(), a.Get()});
}

void PutU32(std::vector<uint8_t>& arr, size_t nOffset, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        arr[nOffset + size_t(i)] = uint8_t(nValue >> (8 * i));
}

TEST(BufferedPacket, RoundTripNumbersTheBuffersFromTheNewest)
{
    const std::vector<uint8_t> arrPacket = ThreeBufferPacket();
    EXPECT_EQ(arrPacket[16], 0xFF);
    EXPECT_EQ(arrPacket.back(), 0);
    SPacketHeader header;
    std::vector<CCommandRef> arrBuffers;
    ASSERT_TRUE(ParseBufferedPacket(arrPacket, header, arrBuffers));
    EXPECT_EQ(header.m_nClass, 12u);
    EXPECT_EQ(header.m_nTurn, 7u);
    EXPECT_EQ(header.m_nClock, 1000u);
    ASSERT_EQ(arrBuffers.size(), 3u);
    EXPECT_EQ(arrBuffers[0]->m_nSequence, 12);
    EXPECT_EQ(arrBuffers[0]->m_nSender, 3u);
    EXPECT_EQ(arrBuffers[2]->m_nSequence, 10);
    EXPECT_EQ(arrBuffers[1]->m_nValue, 5u);
}

TEST(BufferedPacket, DamagedPacketsAreRefusedWhole)
{
    struct Case {
        const char* szWhat;
        size_t nOffset;
        uint32_t nValue;
        bool bTruncate;
    } cases[] = {
        {"length beyond the payload", 20, 5000, false},
        {"more buffers than the data holds", 24, 4, false},
        {"a count past the bound", 24, MAX_PACKET_BUFFERS + 1, false},
        {"a sequence below the count", 4, 1, false},
        {"a cut payload", 0, 12, true},
    };
    for (const Case& c : cases) {
        CErrorCapture errors;
        std::vector<uint8_t> arrPacket = ThreeBufferPacket();
        PutU32(arrPacket, c.nOffset, c.nValue);
        if (c.bTruncate)
            arrPacket.resize(arrPacket.size() - 3);
        SPacketHeader header;
        std::vector<CCommandRef> arrBuffers;
        EXPECT_FALSE(ParseBufferedPacket(arrPacket, header, arrBuffers)) << c.szWhat;
        EXPECT_TRUE(arrBuffers.empty()) << c.szWhat;
        EXPECT_GE(errors.Count(), 1u) << c.szWhat;
    }
}

} // namespace
