// The buffered packet: the 28-byte header with its reserved word, the buffers newest first in a zlib
// stream, the closing zero byte, and the checks that refuse a damaged or hostile one before anything of
// it is used.
#include "gamecore/network/BufferedPacket.h"

#include "common/ErrorCapture.h"
#include "gamecore/network/NetworkTuning.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

// Stores the low byte first whatever the host's byte order: 5000 becomes 88 13 00 00 in hex. The
// four bytes must already exist, as nothing is grown here.
void PutU32(std::vector<uint8_t>& arr, size_t nOffset, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        arr[nOffset + size_t(i)] = uint8_t(nValue >> (8 * i));
}

// Grows the vector before writing, because PutU32 fills only bytes that are there.
void AppendU32(std::vector<uint8_t>& arr, uint32_t nValue)
{
    arr.resize(arr.size() + 4);
    PutU32(arr, arr.size() - 4, nValue);
}

// One buffer as the wire carries it: 4 + 1 + 4 + 4 bytes in front of its data, so THREE_BUFFERS
// makes 3 * 13 + 6 = 45 bytes before compression.
struct SBuffer {
    uint32_t nSender;
    uint8_t nFlags;
    uint32_t nValue;
    std::string strData;
};

// The packet as a peer written from the wire description builds it, word by word, with zlib's own
// one-shot compression at the given level.
std::vector<uint8_t> HandBuiltPacket(uint32_t nClass, int32_t nSequence, uint32_t nTurn, uint32_t nClock,
                                     const std::vector<SBuffer>& arrNewestFirst, int nLevel)
{
    std::vector<uint8_t> arrWire;
    for (const SBuffer& b : arrNewestFirst) {
        AppendU32(arrWire, b.nSender);
        arrWire.push_back(b.nFlags);
        AppendU32(arrWire, b.nValue);
        AppendU32(arrWire, uint32_t(b.strData.size()));
        arrWire.insert(arrWire.end(), b.strData.begin(), b.strData.end());
    }
    // nCompressed goes in as the room available and comes out as the bytes used, hence the resize
    // after the call.
    uLongf nCompressed = compressBound(uLong(arrWire.size()));
    std::vector<uint8_t> arrCompressed(nCompressed);
    EXPECT_EQ(compress2(arrCompressed.data(), &nCompressed, arrWire.data(), uLong(arrWire.size()), nLevel), Z_OK);
    arrCompressed.resize(nCompressed);
    std::vector<uint8_t> arrPacket;
    // Seven words make the 28 bytes. The tests below patch them by offset: sequence at 4, reserved
    // word at 16, compressed length at 20, count at 24.
    for (uint32_t nWord : {nClass, uint32_t(nSequence), nTurn, nClock, 0xFFFFFFFFu, uint32_t(arrCompressed.size()),
                           uint32_t(arrNewestFirst.size())})
        AppendU32(arrPacket, nWord);
    arrPacket.insert(arrPacket.end(), arrCompressed.begin(), arrCompressed.end());
    // This byte is not part of the length word, so a packet is 28 + length + 1 bytes long.
    arrPacket.push_back(0);
    return arrPacket;
}

std::vector<uint8_t> Built(uint32_t nClass, int32_t nSequence, uint32_t nTurn, uint32_t nClock,
                           const std::vector<SBuffer>& arrNewestFirst)
{
    // arrBuffers owns the buffers while arrPointers only points at them, so it must live until the
    // packet is built.
    std::vector<CCommandRef> arrBuffers;
    std::vector<SCommandBuffer*> arrPointers;
    for (const SBuffer& b : arrNewestFirst) {
        arrBuffers.emplace_back(new SCommandBuffer(b.nSender, b.nFlags, 0, b.strData.data(),
                                                   uint32_t(b.strData.size()), b.nValue));
        arrPointers.push_back(arrBuffers.back().Get());
    }
    // Length and count are not set here; the comparison with the hand-built packet shows that the
    // builder supplies them.
    SPacketHeader header;
    header.m_nClass = nClass;
    header.m_nSequence = nSequence;
    header.m_nTurn = nTurn;
    header.m_nClock = nClock;
    return BuildBufferedPacket(header, arrPointers);
}

const std::vector<SBuffer> THREE_BUFFERS = {{3, 0x02, 0, "ccc"}, {2, 0x01, 5, "bb"}, {1, 0x00, 0, "a"}};

// Ours and a peer's written from the wire description are the same bytes, at every zlib level the
// stream mode can choose: a keep-alive alone, three short commands, and a long repetitive one.
TEST(BufferedPacket, IsWrittenAndReadByteForByteAsEveryPeerBuildsIt)
{
    const std::vector<std::vector<SBuffer>> cases = {
        {{7, 0x01, 0, "\xFE"}}, THREE_BUFFERS, {{4, 0x02, 9, std::string(2000, 'a')}, {1, 0x00, 0, "bb"}}};
    SNetworkTuning& tuning = GetNetworkTuning();
    // The tuning is shared by the whole process, so it is copied here and put back at the end.
    const SNetworkTuning saved = tuning;
    for (int nLevel : {1, 6, 9}) {
        // The level sits in the bits from 12 up: level 6 gives 0x6000.
        tuning.m_nStreamMode = nLevel << 12;
        for (const std::vector<SBuffer>& arrNewestFirst : cases) {
            SCOPED_TRACE(testing::Message() << "level " << nLevel << ", " << arrNewestFirst.size() << " buffers");
            const int32_t nSequence = 40;
            const std::vector<uint8_t> arrTheirs = HandBuiltPacket(12, nSequence, 7, 123456, arrNewestFirst, nLevel);
            EXPECT_EQ(Built(12, nSequence, 7, 123456, arrNewestFirst), arrTheirs);
            // Two bytes of the length word are enough, as these payloads stay far below 65536; 29
            // is the header plus the closing zero.
            EXPECT_EQ(arrTheirs.size(), arrTheirs[20] + (arrTheirs[21] << 8) + 29u);
            SPacketHeader header;
            std::vector<CCommandRef> arrBuffers;
            ASSERT_TRUE(ParseBufferedPacket(arrTheirs, header, arrBuffers));
            EXPECT_EQ(header.m_nClass, 12u);
            EXPECT_EQ(header.m_nSequence, nSequence);
            EXPECT_EQ(header.m_nTurn, 7u);
            EXPECT_EQ(header.m_nClock, 123456u);
            ASSERT_EQ(header.m_nCount, arrNewestFirst.size());
            ASSERT_EQ(arrBuffers.size(), arrNewestFirst.size());
            for (size_t i = 0; i < arrBuffers.size(); ++i) {
                const SCommandBuffer& buffer = *arrBuffers[i];
                // The wire holds only the newest sequence number. The others are counted down from
                // it by position: 40, 39, 38 for three buffers.
                EXPECT_EQ(buffer.m_nSequence, nSequence - int32_t(i));
                EXPECT_EQ(buffer.m_nSender, arrNewestFirst[i].nSender);
                EXPECT_EQ(buffer.m_nValue, arrNewestFirst[i].nValue);
                EXPECT_EQ(std::string(buffer.GetData(), buffer.GetData() + buffer.GetLength()), arrNewestFirst[i].strData);
            }
        }
    }
    tuning = saved;
}

TEST(BufferedPacket, DamagedPacketsAreRefusedWholeAndTheReservedWordIsIgnored)
{
    // Each case overwrites one word of a good packet with sequence 12 and three buffers. A
    // sequence of 1 would give the oldest buffer the number -1. The cut payload writes the class
    // it already had, so only the truncation counts. In the last case the payload starts with 78
    // 56 in hex, and 0x7856 is no multiple of 31, as a zlib header must be.
    struct Case {
        const char* szWhat;
        size_t nOffset;
        uint32_t nValue;
        bool bTruncate;
        bool bTaken;
    } cases[] = {
        {"any reserved word", 16, 0, false, true},
        {"length beyond the payload", 20, 5000, false, false},
        {"more buffers than the data holds", 24, 4, false, false},
        {"a count past the bound", 24, MAX_PACKET_BUFFERS + 1, false, false},
        {"a sequence below the count", 4, 1, false, false},
        {"a cut payload", 0, 12, true, false},
        {"data that is no zlib stream", 28, 0x12345678, false, false},
    };
    for (const Case& c : cases) {
        CErrorCapture errors;
        std::vector<uint8_t> arrPacket = HandBuiltPacket(12, 12, 7, 1000, THREE_BUFFERS, 6);
        PutU32(arrPacket, c.nOffset, c.nValue);
        // Three bytes take away the closing zero and the last two bytes of the zlib checksum.
        if (c.bTruncate)
            arrPacket.resize(arrPacket.size() - 3);
        SPacketHeader header;
        std::vector<CCommandRef> arrBuffers;
        EXPECT_EQ(ParseBufferedPacket(arrPacket, header, arrBuffers), c.bTaken) << c.szWhat;
        // A refused packet must leave no buffers behind, not even those read before the damage was
        // met.
        EXPECT_EQ(arrBuffers.empty(), !c.bTaken) << c.szWhat;
        EXPECT_EQ(errors.Count() >= 1u, !c.bTaken) << c.szWhat;
    }
}

} // namespace
