/*
 * Exercises the stream layer over memory blocks and a medium that fails its transfers, with zlib
 * itself as the independent reference for compressed data. Many read tests put a block behind a
 * very small buffer, so that refills fall inside lines, seeks and compressed input, and then check
 * both the delivered bytes and the state the stream ends in. Write tests let a CSBuffer fill a
 * block owned by the test and look at the bytes after the close. Where messages matter, a
 * CErrorCapture counts or searches them.
 */
#include "enginecore/StdLib/Stream.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A caller-owned memory block as CSBuffer expects it (allocated by the engine allocator).
struct SBlock {
    // Passed to CSBuffer by address together with nSize, so that a writing stream can put its own
    // block here and update the size. Output blocks start out null and empty.
    uint8_t* pData = nullptr;
    int nSize = 0;

    SBlock() = default;
    explicit SBlock(const std::string& strBytes)
    {
        nSize = static_cast<int>(strBytes.size());
        if (nSize) {
            pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
            std::memcpy(pData, strBytes.data(), nSize);
        }
    }
    ~SBlock() { ThreadFree(pData); }
    // A copy would free the same block a second time, so copying is disabled.
    SBlock(const SBlock&) = delete;
    SBlock& operator=(const SBlock&) = delete;
    // Goes by nSize and not by a terminator, so zero bytes in binary or compressed output are
    // kept.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(pData), nSize); }
};

// A read stream over a block with a chosen buffer size, so that refills happen where a test wants them.
class CReader : public CSBuffer {
public:
    CReader(SBlock& block, int nBufferSize, int nMode = STREAM_READ)
    {
        // Attach opens with the default buffer size; reopen with the one asked for.
        Attach(&block.pData, &block.nSize, nMode);
        // An open stream refuses another Open, so the close has to come first. The qualified names
        // select the base class versions, and the block's size is passed as the stream length.
        CSStream::Close();
        CSStream::Open(nBufferSize, nMode, 0, block.nSize);
    }
};

// A medium that accepts every open but fails its transfers.
class CFailingStream : public CSStream {
public:
    // Closes while the overrides below are still in force. In the base destructor a virtual call
    // would no longer reach them.
    ~CFailingStream() override { Close(); }
    // A count of zero goes with the error, so no byte counts as transferred.
    int ReadBlock(void*, int* pnCount, int) override { *pnCount = 0; return STREAM_ERROR; }
    int WriteBlock(const void*, int* pnCount, int) override { *pnCount = 0; return STREAM_ERROR; }
    int FlushBlock() override { return STREAM_ERROR; }
};

std::string Compress(const std::string& strData)
{
    // compressBound gives the worst case, so compress2 cannot run out of room. nSize goes in as
    // the capacity and comes back as the length really used, to which the string is then cut.
    uLongf nSize = compressBound(strData.size());
    std::string strOut(nSize, '\0');
    compress2(reinterpret_cast<Bytef*>(strOut.data()), &nSize, reinterpret_cast<const Bytef*>(strData.data()),
              strData.size(), 6);
    strOut.resize(nSize);
    return strOut;
}

std::string Inflate(const std::string& strData, size_t nExpected)
{
    std::string strOut(nExpected, '\0');
    uLongf nSize = nExpected;
    // Decodes one complete zlib stream of at most nExpected bytes. Input after the end of that
    // stream is ignored, which the ResetCompression test relies on. A failure becomes a marker
    // text that differs from the sample data, so the caller's comparison fails.
    const int nResult = uncompress(reinterpret_cast<Bytef*>(strOut.data()), &nSize,
                                   reinterpret_cast<const Bytef*>(strData.data()), strData.size());
    return nResult == Z_OK ? strOut.substr(0, nSize) : std::string("<bad zlib>");
}

// Text with repeats and noise, so it compresses but not to nothing.
std::string SampleData(size_t nSize)
{
    std::string strData;
    // The seed is fixed, so equal sizes give equal text, and a shorter sample is a prefix of a
    // longer one.
    uint32_t nSeed = 12345;
    while (strData.size() < nSize) {
        // Unsigned arithmetic wraps modulo 2^32. The top twelve bits become a number from 0 to
        // 4095, and bit 16 picks the word.
        nSeed = nSeed * 214013 + 2531011;
        strData += "line " + std::to_string(nSeed >> 20) + ((nSeed & 0x10000) ? " alpha\n" : " beta\n");
    }
    // The loop stops at the first line that reaches nSize, so the last line may overshoot and is
    // cut here.
    strData.resize(nSize);
    return strData;
}

}  // namespace

// A refused Open returns false, leaves the stream in STREAM_ERROR and makes the following Close
// return 0. Exactly one direction must be given, a start offset is refused for writing, and level
// 12 lies above zlib's highest level, 9.
TEST(Stream, OpenRejectsInvalidModes)
{
    struct Case {
        const char* szName;
        int nMode;
        int nStart;
    } const cases[] = {
        {"read and write", STREAM_READ | STREAM_WRITE, 0},
        {"neither", 0, 0},
        {"text seekable read", STREAM_READ | STREAM_TEXT | STREAM_SEEKABLE, 0},
        {"write with a start", STREAM_WRITE, 8},
        {"write at level 12", STREAM_WRITE | StreamZlibLevel(12), 0},
    };
    for (const Case& c : cases) {
        CFailingStream stream;
        EXPECT_FALSE(stream.Open(0, c.nMode, c.nStart, -1)) << c.szName;
        EXPECT_EQ(stream.GetState(), STREAM_ERROR) << c.szName;
        EXPECT_EQ(stream.Close(), 0) << c.szName;
    }
    CFailingStream stream;
    ASSERT_TRUE(stream.Open(0, STREAM_READ, 0, 10));
    EXPECT_FALSE(stream.Open(0, STREAM_READ, 0, 10)) << "already open";
}

TEST(Stream, ShortReadDeliversTheRestThenNothing)
{
    SBlock block("abcdefghij");
    // Ten bytes pass through a buffer of four. After 3 are read, a request for 20 delivers the
    // remaining 7 and sets STREAM_EOF, and a further read returns 0.
    CReader stream(block, 4);
    char aBuffer[32] = {};
    EXPECT_EQ(stream.Read(aBuffer, 3), 3);
    EXPECT_EQ(stream.Tell(), 3);
    EXPECT_EQ(stream.Read(aBuffer, 20), 7);
    EXPECT_EQ(std::string(aBuffer, 7), "defghij");
    EXPECT_EQ(stream.GetState(), STREAM_EOF);
    EXPECT_EQ(stream.Read(aBuffer, 5), 0);
}

// A call in the wrong direction moves no data and leaves STREAM_BADMODE, both for a put on a
// reader and for a read on a writer.
TEST(Stream, DirectionIsEnforced)
{
    SBlock block("abc");
    CSBuffer reader(&block.pData, &block.nSize, STREAM_READ);
    reader.PutChar('x');
    EXPECT_EQ(reader.GetState(), STREAM_BADMODE);
    EXPECT_EQ(block.Bytes(), "abc");

    SBlock out;
    CSBuffer writer(&out.pData, &out.nSize, STREAM_WRITE);
    char c;
    EXPECT_EQ(writer.Read(&c, 1), 0);
    EXPECT_EQ(writer.GetState(), STREAM_BADMODE);
}

// ReadLine drops the LF but keeps a CR. The size includes the terminator, so size 4 cuts
// "abcdefghij" into "abc", "def", "ghi" and "j", and the LF after "j" does not produce an extra
// empty line. A last line without LF still arrives in good state; the end shows on the next call,
// which delivers nothing.
TEST(Stream, ReadLineSplitsCutsAndEnds)
{
    struct Case {
        const char* szName;
        std::string strData;
        int nSize;
        std::vector<std::string> arrLines;  // lines delivered in good state
    } const cases[] = {
        {"last line without LF", "ab", 260, {"ab"}},
        {"lines with CR kept", "one\r\ntwo\n\nthree", 260, {"one\r", "two", "", "three"}},
        {"cut at size - 1", "abcdefghij\nk", 4, {"abc", "def", "ghi", "j", "k"}},
        {"line across refills", "0123456789abcdef\nxy\n", 64, {"0123456789abcdef", "xy"}},
    };
    for (const Case& c : cases) {
        SBlock block(c.strData);
        // With a buffer of three bytes, lines and their LF fall across refills.
        CReader stream(block, 3);
        std::vector<char> aLine(c.nSize);
        for (const std::string& strExpected : c.arrLines) {
            stream.ReadLine(aLine.data(), c.nSize);
            EXPECT_EQ(stream.GetState(), STREAM_OK) << c.szName;
            EXPECT_EQ(std::string(aLine.data()), strExpected) << c.szName;
        }
        // One call beyond the expected lines must find nothing, even if the data ended in LF: that
        // LF closes the last line and does not open another.
        stream.ReadLine(aLine.data(), c.nSize);
        EXPECT_EQ(stream.GetState(), STREAM_EOF) << c.szName;
        EXPECT_STREQ(aLine.data(), "") << c.szName;
    }
}

TEST(Stream, ReadTextLineDropsComments)
{
    struct Case {
        const char* szName;
        std::string strData;
        std::vector<std::string> arrLines;
    } const cases[] = {
        {"line comment after code", "code // note\nnext", {"code ", "next"}},
        {"block comment over a line break", "/* a\n b */x", {"x"}},
        {"empty line is a lone LF", "\nabc", {"\n", "abc"}},
        {"comment-only lines vanish", "// one\n// two\nabc\n", {"abc"}},
        {"slash after block end is no comment", "a/*x*//y\n", {"a/y"}},
        {"block inside a line", "a/* b */c\n", {"ac"}},
    };
    for (const Case& c : cases) {
        SBlock block(c.strData);
        // The buffer of four bytes lets comment marks and their contents straddle refills.
        CReader stream(block, 4);
        char aLine[65];
        for (const std::string& strExpected : c.arrLines) {
            stream.ReadTextLine(aLine, 64);
            EXPECT_EQ(stream.GetState(), STREAM_OK) << c.szName;
            EXPECT_EQ(std::string(aLine), strExpected) << c.szName;
        }
    }
}

TEST(Stream, SeekRulesAndTargets)
{
    SBlock block("0123456789");
    {
        CReader stream(block, 4);
        char c = 0;
        stream.Read(&c, 1);
        // Going back to offset 0 is allowed without STREAM_SEEKABLE; the jump to 5 is not.
        stream.Seek(0, 0);
        EXPECT_EQ(stream.GetState(), STREAM_OK) << "rewind of a sequential stream";
        stream.Seek(5, 0);
        EXPECT_EQ(stream.GetState(), STREAM_BADMODE) << "random access on a sequential stream";
    }
    struct Case {
        int nOffset, nWhence;
        char cExpected;  // 0: refused
    } const cases[] = {
        {7, 0, '7'}, {-2, 2, '8'}, {2, 1, '5'}, {11, 0, 0}, {-1, 0, 0}, {1, 2, 0},
    };
    // Each digit in the block equals its own offset, and each case starts at position 3 after the
    // skip. Whence 0 counts from the start, 1 from the current position and 2 from the end: {2, 1}
    // lands on 3 + 2 = 5 and {-2, 2} on 10 - 2 = 8. {1, 2} would be 11, past the end, and is
    // refused.
    for (const Case& c : cases) {
        CReader stream(block, 4, STREAM_READ | STREAM_SEEKABLE);
        char aSkip[3];
        stream.Read(aSkip, 3);
        stream.Seek(c.nOffset, c.nWhence);
        char cGot = 0;
        stream.Read(&cGot, 1);
        if (c.cExpected) {
            EXPECT_EQ(cGot, c.cExpected) << c.nOffset << "," << c.nWhence;
        } else {
            // The read that follows a refused seek must not replace STREAM_BADMODE with another
            // state.
            EXPECT_EQ(stream.GetState(), STREAM_BADMODE) << c.nOffset << "," << c.nWhence;
        }
    }
}

TEST(Stream, SeekAndRewindClearEndOfData)
{
    SBlock block("abcdefghij");
    CReader stream(block, 4);
    char aAll[16];
    // Asking for 16 bytes when there are 10 brings about the end-of-data state that the rewind has
    // to clear.
    EXPECT_EQ(stream.Read(aAll, 16), 10);
    EXPECT_EQ(stream.GetState(), STREAM_EOF);
    stream.Rewind();
    EXPECT_EQ(stream.GetState(), STREAM_OK);
    EXPECT_EQ(stream.Read(aAll, 10), 10);
    EXPECT_EQ(std::string(aAll, 10), "abcdefghij");
}

TEST(Stream, CompressedRoundTripIsZlib)
{
    const std::string strData = SampleData(50000);
    SBlock out;
    {
        CSBuffer writer(&out.pData, &out.nSize, STREAM_WRITE | StreamZlibLevel(6));
        writer.Write(strData.data(), 20000);
        writer.Flush().Flush();  // a repeated flush has nothing to do and is no error
        // Continues the same zlib stream. If the flush above had ended it, the single uncompress
        // call below could not return all 50000 bytes.
        writer.Write(strData.data() + 20000, static_cast<int>(strData.size()) - 20000);
        // A zlib stream gets its end and checksum once no more data follows, so the output is
        // complete only after the close, which returns 1 for success.
        EXPECT_EQ(writer.Close(), 1);
    }
    EXPECT_EQ(Inflate(out.Bytes(), strData.size()), strData);

    for (int nBufferSize : {0, 7, 65536}) {
        // Inflating needs no level, so data packed at level 6 must be readable with level 1 in the
        // mode.
        CReader reader(out, nBufferSize, STREAM_READ | StreamZlibLevel(1));
        // Ten bytes more than the data make the read run into the end, so the returned count must
        // be exact and the state STREAM_EOF.
        std::string strBack(strData.size() + 10, '\0');
        EXPECT_EQ(reader.Read(strBack.data(), static_cast<int>(strBack.size())), static_cast<int>(strData.size()));
        strBack.resize(strData.size());
        EXPECT_EQ(strBack, strData) << nBufferSize;
        EXPECT_EQ(reader.GetState(), STREAM_EOF);
    }
}

// Compressed input is fetched in blocks larger than small buffers: whatever the buffer and read sizes,
// the bytes are zlib's, and input cut short anywhere ends in an error after a true prefix of the data.
TEST(Stream, CompressedReadsEqualZlibForEveryBufferAndReadSize)
{
    const std::string strData = SampleData(500000);
    const std::string strPacked = Compress(strData);
    ASSERT_GT(strPacked.size(), size_t(64 << 10)) << "the input must span several read-ahead blocks";
    // Checks the two zlib helpers against each other first, so that a mismatch further down points
    // at the stream.
    ASSERT_EQ(Inflate(strPacked, strData.size()), strData);
    const int arrBufferSizes[] = {1, 7, 0, 2048, (32 << 10) + 1, 65536};
    const int arrReadSizes[] = {1, 100, 5000, 70000};

    SBlock whole(strPacked);
    for (int nBufferSize : arrBufferSizes) {
        for (int nReadSize : arrReadSizes) {
            if (nReadSize == 1 && nBufferSize > 7)
                continue;  // byte by byte through a large buffer adds nothing but time
            // Declared before the reader, so it is in place for the reader's construction and is
            // still there when the reader is destroyed.
            CErrorCapture errors;
            CReader reader(whole, nBufferSize, STREAM_READ | StreamZlibLevel(6));
            std::string strBack;
            std::vector<char> arrChunk(static_cast<size_t>(nReadSize));
            int nRead;
            while ((nRead = reader.Read(arrChunk.data(), nReadSize)) > 0)
                strBack.append(arrChunk.data(), size_t(nRead));
            // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 500000
            // bytes.
            EXPECT_TRUE(strBack == strData) << "buffer " << nBufferSize << ", reads of " << nReadSize;
            EXPECT_EQ(reader.GetState(), STREAM_EOF);
            EXPECT_EQ(errors.Count(), 0u);
        }
    }

    // The last cut removes the four-byte Adler-32 trailer and one byte of deflate data before it.
    // The other cuts fall much earlier in the packed data.
    for (size_t nCut : {size_t(10), size_t(2047), size_t(33000), strPacked.size() - 5}) {
        SBlock cut(strPacked.substr(0, nCut));
        for (int nBufferSize : {7, 0, 65536}) {
            CErrorCapture errors;
            CReader reader(cut, nBufferSize, STREAM_READ | StreamZlibLevel(6));
            // One byte more than the data: a cut in the trailing checksum shows only after the last byte.
            std::string strBack(strData.size() + 1, '\0');
            const int nRead = reader.Read(strBack.data(), int(strBack.size()));
            // Compares only the nRead bytes that were delivered. A read that delivers nothing
            // passes here, and the state and message checks below judge it.
            EXPECT_TRUE(strBack.compare(0, size_t(nRead), strData, 0, size_t(nRead)) == 0) << "cut at " << nCut;
            EXPECT_EQ(reader.GetState(), STREAM_ERROR) << "cut at " << nCut << ", buffer " << nBufferSize;
            EXPECT_TRUE(errors.Contains("Compressed data ends before its stream end")) << "cut at " << nCut;
        }
    }
}

TEST(Stream, BadCompressedDataIsReportedNotCrashed)
{
    const std::string strGood = Compress(SampleData(5000));
    std::string strCorrupt = strGood;
    // Offsets 20 to 59 lie behind the two-byte zlib header, so the header still passes its check
    // and the damage sits in the compressed data. XOR with a non-zero value changes every byte it
    // touches.
    for (size_t i = 20; i < 60; ++i)
        strCorrupt[i] = static_cast<char>(strCorrupt[i] ^ 0x5A);
    struct Case {
        const char* szName;
        std::string strData;
    } const cases[] = {
        {"corrupt", strCorrupt},
        {"truncated", strGood.substr(0, strGood.size() / 2)},
        {"not zlib", "plain text, not compressed at all"},
    };
    for (const Case& c : cases) {
        CErrorCapture errors;
        SBlock block(c.strData);
        CReader reader(block, 256, STREAM_READ | StreamZlibLevel(6));
        // More than the 5000 original bytes are requested, so the reader has to meet the damage or
        // the early end before it can satisfy the request.
        std::string strBack(6000, '\0');
        reader.Read(strBack.data(), 6000);
        EXPECT_EQ(reader.GetState(), STREAM_ERROR) << c.szName;
        EXPECT_GE(errors.Count(), 1u) << c.szName;
        // Close returns 0 for a read stream that has failed as well, not just for a writer.
        EXPECT_EQ(reader.Close(), 0) << c.szName;
    }
}

TEST(Stream, WholeReadBypassesTheBuffer)
{
    const std::string strData = SampleData(10000);
    SBlock plain(strData);
    SBlock packed(Compress(strData));
    struct Case {
        const char* szName;
        SBlock* pBlock;
        int nMode;
    } const cases[] = {
        {"plain", &plain, STREAM_READ},
        {"compressed", &packed, STREAM_READ | StreamZlibLevel(6)},
    };
    for (const Case& c : cases) {
        CReader reader(*c.pBlock, 64, c.nMode);
        // Announces a read of all 10000 bytes, far more than the 64-byte buffer holds. For the
        // packed block the size is that of the inflated data, not of the block.
        reader.SetWholeReadSize(static_cast<int>(strData.size()));
        std::string strBack(strData.size(), '\0');
        EXPECT_EQ(reader.Read(strBack.data(), static_cast<int>(strBack.size())), static_cast<int>(strData.size())) << c.szName;
        EXPECT_EQ(strBack, strData) << c.szName;
        // The read asked for exactly the whole size, and STREAM_EOF must be set without another
        // read past the end.
        EXPECT_EQ(reader.GetState(), STREAM_EOF) << c.szName;
    }
    // After a bypassing read the buffer holds nothing stale: a rewind reads the data again.
    CReader reader(plain, 64);
    // The announced size covers just the first 100 bytes of 10000. After the rewind the reader
    // must deliver bytes 0 to 7 again and not go on from where the direct read stopped.
    reader.SetWholeReadSize(100);
    std::string strFirst(100, '\0');
    reader.Read(strFirst.data(), 100);
    reader.Rewind();
    char aStart[8];
    EXPECT_EQ(reader.Read(aStart, 8), 8);
    EXPECT_EQ(std::string(aStart, 8), strData.substr(0, 8));
}

TEST(Stream, ResetCompressionStartsTheNextZlibStream)
{
    const std::string strFirst = SampleData(300);
    const std::string strSecond = SampleData(5000);
    SBlock out;
    {
        CSBuffer writer(&out.pData, &out.nSize, STREAM_WRITE | StreamZlibLevel(6));
        writer.Write(strFirst.data(), int(strFirst.size()));
        // Ends the current zlib stream and begins a new one behind it in the same block, so the
        // output is two complete streams in a row.
        EXPECT_TRUE(writer.ResetCompression());
        writer.Write(strSecond.data(), int(strSecond.size()));
        EXPECT_EQ(writer.Close(), 1);
    }
    // uncompress stops at the end of the first stream, so room for 300 bytes is enough although
    // the second stream follows.
    EXPECT_EQ(Inflate(out.Bytes(), strFirst.size()), strFirst) << "first stream holds only the head";

    // Whatever the buffer size and however much of the first stream was read, the second stream comes
    // out whole after the reset.
    std::vector<int> arrSizes;
    for (int nSize = 1; nSize <= 64; ++nSize)
        arrSizes.push_back(nSize);
    for (int nSize : {255, 0, 65536})
        arrSizes.push_back(nSize);
    // The reset is tried with nothing read, in the middle of the first stream, and after all of
    // its 300 data bytes.
    for (int nFirstRead : {0, 5, 300}) {
        for (int nBufferSize : arrSizes) {
            CErrorCapture errors;
            CReader reader(out, nBufferSize, STREAM_READ | StreamZlibLevel(6));
            std::string strBack(strSecond.size() + 10, '\0');
            EXPECT_EQ(reader.Read(strBack.data(), nFirstRead), nFirstRead);
            EXPECT_EQ(strBack.substr(0, nFirstRead), strFirst.substr(0, nFirstRead));
            // The reader must move on to the start of the second stream. Input fetched ahead may
            // already contain bytes of it, and those must not be lost, while any unread rest of
            // the first stream must be skipped.
            EXPECT_TRUE(reader.ResetCompression()) << nBufferSize;
            // Once more ten bytes too many are requested, so that a correct count also proves that
            // nothing of the first stream was mixed in.
            EXPECT_EQ(reader.Read(strBack.data(), int(strBack.size())), int(strSecond.size())) << nBufferSize;
            EXPECT_TRUE(strBack.substr(0, strSecond.size()) == strSecond) << nBufferSize << ", first read " << nFirstRead;
            EXPECT_EQ(reader.GetState(), STREAM_EOF);
            EXPECT_EQ(errors.Count(), 0u) << nBufferSize;
        }
    }
}

TEST(Stream, CompressedRewindInflatesAgain)
{
    const std::string strData = SampleData(3000);
    SBlock packed(Compress(strData));
    CReader reader(packed, 16, STREAM_READ | StreamZlibLevel(6));
    std::string strBack(1000, '\0');
    EXPECT_EQ(reader.Read(strBack.data(), 1000), 1000);
    // Inflating cannot run backwards, so a rewind after 1000 of 3000 bytes has to start again from
    // the first compressed byte.
    reader.Rewind();
    EXPECT_TRUE(reader.IsOk());
    std::string strAll(strData.size(), '\0');
    EXPECT_EQ(reader.Read(strAll.data(), int(strAll.size())), int(strData.size()));
    EXPECT_TRUE(strAll == strData);
}

TEST(Stream, MediumFailureFailsTheClose)
{
    CFailingStream stream;
    ASSERT_TRUE(stream.Open(16, STREAM_WRITE, 0, -1));
    // Ten bytes fit into the buffer of 16, so the medium is not needed yet. The failure comes up
    // when Close writes them out, and that is why callers have to check its result.
    stream.Write("0123456789", 10);
    EXPECT_TRUE(stream.IsOk()) << "still buffered";
    EXPECT_EQ(stream.Close(), 0);

    CFailingStream reader;
    ASSERT_TRUE(reader.Open(16, STREAM_READ, 0, -1));
    char c;
    // The buffer starts out empty, so even a single byte needs a block from the medium and the
    // error shows at once.
    EXPECT_EQ(reader.Read(&c, 1), 0);
    EXPECT_EQ(reader.GetState(), STREAM_ERROR);
}

TEST(Stream, SeekOfAWriteStreamKeepsBufferedBytes)
{
    SBlock out;
    CSBuffer writer(&out.pData, &out.nSize, STREAM_WRITE | STREAM_SEEKABLE);
    for (char c : std::string("abcdef"))
        writer.PutChar(c);
    // Seeks on "abcdef" while its bytes may still sit in the buffer: X replaces the 'c' at offset
    // 2. The seek to the end must count those six bytes, so '!' goes to offset 6 and not behind
    // the X.
    writer.Seek(2, 0).PutChar('X');
    writer.Seek(0, 2).PutChar('!');
    EXPECT_EQ(writer.Close(), 1);
    EXPECT_EQ(out.Bytes(), "abXdef!");
}

TEST(Stream, AsyncReadMisuseIsReported)
{
    SBlock block("abc");
    CSBuffer plain(&block.pData, &block.nSize, STREAM_READ);
    SBlock packed(Compress("abc"));
    CSBuffer compressed(&packed.pData, &packed.nSize, STREAM_READ | StreamZlibLevel(6));
    char aBuffer[4];
    // The start values differ from the expected results, 0 bytes and a set flag, so the checks at
    // the end show that both were written.
    int nRead = -1;
    int bDone = 0;
    CErrorCapture errors;
    plain.ReadAsync(aBuffer, 3, &nRead, nullptr);
    EXPECT_TRUE(errors.Contains("ReadCompleted is NULL !"));
    compressed.ReadAsync(aBuffer, 3, &nRead, &bDone);
    EXPECT_TRUE(errors.Contains("Operation not supported on compressed files !"));
    // The arguments are valid here, but this stream has no asynchronous read. It still sets the
    // completion flag, with a count of 0, so a caller waiting for the flag does not hang.
    plain.ReadAsync(aBuffer, 3, &nRead, &bDone);
    EXPECT_TRUE(errors.Contains("Unsupported !"));
    EXPECT_EQ(nRead, 0);
    EXPECT_EQ(bDone, 1);
}

TEST(Stream, LittleEndianFields)
{
    SBlock out;
    {
        CSBuffer writer(&out.pData, &out.nSize, STREAM_WRITE);
        writer.WriteU8(0x12);
        writer.WriteU16(0x3456);
        writer.WriteU32(0x789ABCDEu);
        writer.WriteI32(-2);
        writer.WriteU64(0x0102030405060708ull);
        writer.WriteF32(1.5f);
        writer.Close();
    }
    // Low bytes come first: 0x3456 is stored as 56 34, -2 as FE FF FF FF, and 1.5f, which is
    // 0x3FC00000, as 00 00 C0 3F. The length 1 + 2 + 4 + 4 + 8 + 4 = 23 is given explicitly
    // because the text contains zero bytes.
    const std::string strExpected("\x12\x56\x34\xDE\xBC\x9A\x78\xFE\xFF\xFF\xFF\x08\x07\x06\x05\x04\x03\x02\x01"
                                  "\x00\x00\xC0\x3F",
                                  23);
    EXPECT_EQ(out.Bytes(), strExpected);

    CSBuffer reader(&out.pData, &out.nSize, STREAM_READ);
    uint8_t n8;
    uint16_t n16;
    uint32_t n32;
    int32_t nI32;
    uint64_t n64;
    float f;
    // The && chain evaluates from left to right, so the fields are read in the order they were
    // written.
    EXPECT_TRUE(reader.ReadU8(n8) && reader.ReadU16(n16) && reader.ReadU32(n32) && reader.ReadI32(nI32) &&
                reader.ReadU64(n64) && reader.ReadF32(f));
    EXPECT_EQ(n8, 0x12);
    EXPECT_EQ(n16, 0x3456);
    EXPECT_EQ(n32, 0x789ABCDEu);
    EXPECT_EQ(nI32, -2);
    EXPECT_EQ(n64, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.5f);

    CErrorCapture errors;
    // All 23 bytes are used up by now. A failed read returns false and sets the value to 0, so no
    // old content is mistaken for data.
    EXPECT_FALSE(reader.ReadU32(n32));
    EXPECT_EQ(n32, 0u);
    EXPECT_FALSE(reader.ReadU32(n32));
    EXPECT_EQ(errors.Count(), 1u) << "a truncated record is reported once";
}
