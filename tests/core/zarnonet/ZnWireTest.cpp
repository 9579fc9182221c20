/*
 * Checks the byte layer under the protocol: the little-endian writer and reader, the length
 * limits, and the receive buffer that cuts a stream into messages, lines and blocks. Bytes go in
 * through Append in pieces of any size, and the Next calls take whole items off the front. They
 * answer Ready with an item, Incomplete while more bytes are needed, or Refused when a limit is
 * broken. Pending tells how many bytes are still waiting.
 */
#include "zarnonet/ZnWire.h"

#include "zarnonet/ZnConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A message's length field with no payload behind it, so that a refusal can come only from the
// length itself.
ZnBytes LengthOnly(uint32_t nTotal)
{
    CZnWriter writer;
    writer.U32(nTotal);
    return writer.Bytes();
}

} // namespace

TEST(ZnWire, WriterIsLittleEndianAndTextsCarryTheirCount)
{
    CZnWriter writer;
    writer.U32(0x01020304);
    writer.Text("ab");
    writer.U8(7);
    EXPECT_EQ(writer.Bytes(), (ZnBytes{4, 3, 2, 1, 2, 0, 0, 0, 'a', 'b', 7}));

    // Values carry no type on the wire, so they must be read in the order in which they were
    // written.
    CZnReader reader(writer.Bytes());
    EXPECT_EQ(reader.U32(), 0x01020304u);
    EXPECT_EQ(reader.Text(10), "ab");
    EXPECT_EQ(reader.U8(), 7);
    EXPECT_TRUE(reader.Ok());
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ZnWire, ReaderRefusesTextsPastTheEndOrTheLimit)
{
    CZnWriter writer;
    writer.Text("abcdef");
    CZnReader tooLong(writer.Bytes());
    // The text is complete, but its 6 characters exceed the caller's limit of 5.
    tooLong.Text(5);
    EXPECT_FALSE(tooLong.Ok());

    ZnBytes cut = writer.Bytes();
    // The count still says 6 while 5 characters remain; the read gives an empty text instead of
    // the part that is there.
    cut.pop_back();
    CZnReader truncated(cut);
    EXPECT_EQ(truncated.Text(100), "");
    EXPECT_FALSE(truncated.Ok());
    // Later reads stay failed and neutral.
    EXPECT_EQ(truncated.U32(), 0u);
}

TEST(ZnWire, MessageLengthsOutsideTheLimitsAreRefused)
{
    // The total includes its own 4 bytes, so 10 means a payload of 6, 4 an empty payload, and less
    // than 4 is impossible. A refusal is -1, which keeps it apart from the valid length 0.
    struct Case {
        uint32_t nTotal;
        int64_t nPayload;
    } cases[] = {
        {0, -1},
        {3, -1},
        {4, 0},
        {10, 6},
        {kZnMaxMessageLength, kZnMaxMessageLength - 4},
        {kZnMaxMessageLength + 1, -1},
        {0x80000000u, -1}, // negative as a signed length
        {0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZnMessagePayloadLength(c.nTotal), c.nPayload) << c.nTotal;
}

TEST(ZnWire, ReceiveBufferDeliversAMessageOnlyWhenComplete)
{
    ZnBytes framed = ZnFrameMessage({1, 2, 3});
    CZnReceiveBuffer buffer;
    ZnBytes payload;
    // The frame has 7 bytes, 4 of length and 3 of payload. The first 5 give the full length but
    // just one payload byte.
    buffer.Append(framed.data(), 5);
    EXPECT_EQ(buffer.NextMessage(payload), CZnReceiveBuffer::EResult::Incomplete);
    buffer.Append(framed.data() + 5, framed.size() - 5);
    ASSERT_EQ(buffer.NextMessage(payload), CZnReceiveBuffer::EResult::Ready);
    EXPECT_EQ(payload, (ZnBytes{1, 2, 3}));
    // Taking the message also removes its length field from the buffer.
    EXPECT_EQ(buffer.Pending(), 0u);
}

TEST(ZnWire, ReceiveBufferRefusesBadMessageLengths)
{
    for (uint32_t nTotal : {0u, 3u, 0xFFFFFFF0u, kZnMaxMessageLength + 1}) {
        CZnReceiveBuffer buffer;
        ZnBytes bytes = LengthOnly(nTotal);
        buffer.Append(bytes.data(), bytes.size());
        ZnBytes payload;
        EXPECT_EQ(buffer.NextMessage(payload), CZnReceiveBuffer::EResult::Refused) << nTotal;
    }
}

TEST(ZnWire, LinesSplitOverReceivesAndSeveralInOne)
{
    CZnReceiveBuffer buffer;
    std::string line;
    const char szPart1[] = "/send \"a";
    // The literal's own zero is left out, since it would end the line too early.
    buffer.Append(reinterpret_cast<const uint8_t*>(szPart1), sizeof szPart1 - 1);
    EXPECT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Incomplete);
    // The quote and the first zero finish the line begun above, the second zero ends an empty
    // line, and the third ends /nop. The x stays behind as the one pending byte.
    const uint8_t part2[] = {'"', 0, 0, '/', 'n', 'o', 'p', 0, 'x'};
    buffer.Append(part2, sizeof part2);
    ASSERT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Ready);
    EXPECT_EQ(line, "/send \"a\"");
    ASSERT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Ready);
    EXPECT_EQ(line, "");
    ASSERT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Ready);
    EXPECT_EQ(line, "/nop");
    EXPECT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Incomplete);
    EXPECT_EQ(buffer.Pending(), 1u);
}

// A line that comes a byte at a time, while earlier lines are taken and the buffer drops what they used.
TEST(ZnWire, LinesArrivingAByteAtATimeAreFoundWhole)
{
    // The zeros are added as characters, because a zero inside a literal would end the text there.
    const std::string strStream = std::string("/nop") + '\0' + "/whois \"Aria\"" + '\0' + "/x";
    CZnReceiveBuffer buffer;
    std::vector<std::string> lines;
    for (char c : strStream) {
        buffer.Append(reinterpret_cast<const uint8_t*>(&c), 1);
        std::string line;
        // Finished lines are taken after each byte, so the buffer keeps switching between growing
        // and being emptied while a later line is partly there.
        while (buffer.NextLine(line) == CZnReceiveBuffer::EResult::Ready)
            lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"/nop", "/whois \"Aria\""}));
    // What remains is /x, which has no zero behind it yet.
    EXPECT_EQ(buffer.Pending(), 2u);
    // Past the limit without a line end, however it came.
    CZnReceiveBuffer endless;
    std::string line;
    const uint8_t c = 'x';
    CZnReceiveBuffer::EResult result = CZnReceiveBuffer::EResult::Incomplete;
    // The loop appends at most one byte more than the limit and stops at the first answer other
    // than Incomplete.
    for (size_t i = 0; i <= kZnMaxLineLength && result == CZnReceiveBuffer::EResult::Incomplete; ++i) {
        endless.Append(&c, 1);
        result = endless.NextLine(line);
    }
    EXPECT_EQ(result, CZnReceiveBuffer::EResult::Refused);
}

TEST(ZnWire, BlockBehindALineIsTakenBeforeTheNextLine)
{
    CZnReceiveBuffer buffer;
    // Once /x and its zero are taken, a block of 3 covers 9, 8 and the slash, which leaves y and
    // its zero as the next line.
    const uint8_t bytes[] = {'/', 'x', 0, 9, 8, '/', 'y', 0};
    buffer.Append(bytes, sizeof bytes);
    std::string line;
    ZnBytes block;
    ASSERT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Ready);
    // The block has no mark of its own: the caller must know its length and take it before the
    // next line, or its bytes would be read as text.
    EXPECT_EQ(buffer.NextBlock(3, block), CZnReceiveBuffer::EResult::Ready);
    EXPECT_EQ(block, (ZnBytes{9, 8, '/'}));
    // A zero-length block is ready at once and takes nothing.
    EXPECT_EQ(buffer.NextBlock(0, block), CZnReceiveBuffer::EResult::Ready);
    EXPECT_TRUE(block.empty());
    ASSERT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Ready);
    EXPECT_EQ(line, "y");
}

TEST(ZnWire, ALineWithoutEndBeyondTheLimitIsRefused)
{
    CZnReceiveBuffer buffer;
    // One byte over the limit and no zero: waiting for more could not make this a valid line.
    ZnBytes endless(kZnMaxLineLength + 1, 'a');
    buffer.Append(endless.data(), endless.size());
    std::string line;
    EXPECT_EQ(buffer.NextLine(line), CZnReceiveBuffer::EResult::Refused);
}

TEST(ZnWire, BlockLengthsNegativeOrHugeAreRefused)
{
    EXPECT_TRUE(ZnBlockLengthAllowed(0));
    EXPECT_TRUE(ZnBlockLengthAllowed(kZnMaxBlockLength));
    EXPECT_FALSE(ZnBlockLengthAllowed(-1));
    // The cast comes before the addition, so the sum is formed in 64 bits.
    EXPECT_FALSE(ZnBlockLengthAllowed(int64_t(kZnMaxBlockLength) + 1));
}
