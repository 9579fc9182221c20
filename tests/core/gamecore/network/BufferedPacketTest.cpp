// The buffered packet: header, buffers newest first (stored or deflated), and the checks that refuse a damaged or
// hostile one before anything of it is used.
#include "gamecore/network/BufferedPacket.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A packet of buffers from senders 1, 2, 3, ... with the given data, the oldest first (the second
// carries the value 5), sent with sequence 12.
std::vector<uint8_t> Packet(const std::vector<std::string>& arrOldestFirst)
{
    std::vector<CCommandRef> arrBuffers;
    for (size_t i = 0; i < arrOldestFirst.size(); ++i)
        arrBuffers.emplace_back(new SCommandBuffer(uint32_t(i + 1), 0, 0, arrOldestFirst[i].data(),
                                                   uint32_t(arrOldestFirst[i].size()), i == 1 ? 5 : 0));
    std::vector<SCommandBuffer*> arrNewestFirst;
    for (auto it = arrBuffers.rbegin(); it != arrBuffers.rend(); ++it)
        arrNewestFirst.push_back(it->Get());
    SPacketHeader header;
    header.m_nClass = 12;
    header.m_nSequence = 12;
    header.m_nTurn = 7;
    header.m_nClock = 1000;
    return BuildBufferedPacket(header, arrNewestFirst);
}

std::vector<uint8_t> ThreeBufferPacket()
{
    return Packet({"a", "bb", "ccc"});
}

// A keep-alive alone: deflate's own framing would make it larger, so it travels as it stands.
std::vector<uint8_t> StoredPacket()
{
    return Packet({"\xFE"});
}

void PutU32(std::vector<uint8_t>& arr, size_t nOffset, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        arr[nOffset + size_t(i)] = uint8_t(nValue >> (8 * i));
}

bool IsStored(const std::vector<uint8_t>& arrPacket)
{
    return (arrPacket[23] & 0x80) != 0;
}

// A packet holds its buffers stored or deflated, whichever is shorter: never more than the header, the
// buffers' wire forms and the closing zero byte, and a long repetitive command is deflated.
TEST(BufferedPacket, RoundTripNumbersTheBuffersFromTheNewestStoredOrDeflated)
{
    const std::vector<std::vector<std::string>> cases = {
        {"\xFE"}, {"a", "bb", "ccc"}, {std::string(2000, 'a'), "bb", "ccc"}};
    for (const std::vector<std::string>& arrData : cases) {
        const std::vector<uint8_t> arrPacket = Packet(arrData);
        size_t nWireBytes = 0;
        for (const std::string& str : arrData)
            nWireBytes += COMMAND_WIRE_HEADER + str.size();
        const bool bStored = arrPacket.size() == PACKET_HEADER_SIZE + nWireBytes + 1;
        EXPECT_LE(arrPacket.size(), PACKET_HEADER_SIZE + nWireBytes + 1) << arrData.size();
        EXPECT_EQ(IsStored(arrPacket), bStored) << arrData.size();
        EXPECT_EQ(arrPacket.back(), 0);
        SPacketHeader header;
        std::vector<CCommandRef> arrBuffers;
        ASSERT_TRUE(ParseBufferedPacket(arrPacket, header, arrBuffers)) << arrData.size();
        EXPECT_EQ(header.m_nClass, 12u);
        EXPECT_EQ(header.m_nTurn, 7u);
        EXPECT_EQ(header.m_nClock, 1000u);
        ASSERT_EQ(header.m_nCount, arrData.size());
        ASSERT_EQ(arrBuffers.size(), arrData.size());
        for (size_t i = 0; i < arrData.size(); ++i) {
            const SCommandBuffer& buffer = *arrBuffers[arrData.size() - 1 - i];
            EXPECT_EQ(buffer.m_nSequence, 12 - int32_t(arrData.size() - 1 - i));
            EXPECT_EQ(buffer.m_nSender, i + 1);
            EXPECT_EQ(std::string(buffer.GetData(), buffer.GetData() + buffer.GetLength()), arrData[i]);
            EXPECT_EQ(buffer.m_nValue, i == 1 ? 5u : 0u);
        }
    }
    EXPECT_TRUE(IsStored(StoredPacket()));
    EXPECT_FALSE(IsStored(Packet({std::string(2000, 'a'), "bb", "ccc"})));
}

TEST(BufferedPacket, DamagedPacketsAreRefusedWhole)
{
    struct Case {
        const char* szWhat;
        bool bStored;
        size_t nOffset;
        uint32_t nValue;
        bool bTruncate;
    } cases[] = {
        {"length beyond the payload", false, 16, 5000, false},
        {"more buffers than the data holds", false, 20, 4, false},
        {"a count past the bound", false, 20, MAX_PACKET_BUFFERS + 1, false},
        {"a sequence below the count", false, 4, 1, false},
        {"a cut payload", false, 0, 12, true},
        {"deflated data read as stored", false, 20, 3 | PACKET_STORED_RAW, false},
        {"more buffers than the stored data holds", true, 20, 2 | PACKET_STORED_RAW, false},
        {"fewer buffers than the stored data holds", true, 20, 0 | PACKET_STORED_RAW, false},
        {"stored data read as deflated", true, 20, 1, false},
        {"a cut stored payload", true, 0, 12, true},
    };
    for (const Case& c : cases) {
        CErrorCapture errors;
        std::vector<uint8_t> arrPacket = c.bStored ? StoredPacket() : ThreeBufferPacket();
        ASSERT_EQ(IsStored(arrPacket), c.bStored) << c.szWhat;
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
