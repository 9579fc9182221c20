/*
 * Checks CSFile against real files in a temporary folder, with plain host-file helpers preparing
 * input and inspecting output independently of the stream. Reading passes through optional layers:
 * zlib inflation, a data header that is recognised and skipped, and CR LF joining for text.
 * Writing expands line ends first and compresses afterwards. Tests open either with OpenFile, or
 * with CSStream::Open for buffer size, mode and range followed by Open or AttachHandle for the
 * source, in that order.
 */
#include "enginecore/StdLib/File.h"

#include "enginecore/ResourceSystem/FileSystemUtil.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps CR and LF exactly as given, which the text tests depend on, and truncation
// lets a test reuse one path for several cases.
void WriteHostFile(const std::string& strPath, const std::string& strBytes)
{
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

std::string ReadHostFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Produces one complete zlib stream. The string starts at the worst-case size from compressBound
// and is then cut to the size that compress2 wrote back into nSize.
std::string Compress(const std::string& strData)
{
    uLongf nSize = compressBound(strData.size());
    std::string strOut(nSize, '\0');
    compress2(reinterpret_cast<Bytef*>(strOut.data()), &nSize, reinterpret_cast<const Bytef*>(strData.data()),
              strData.size(), 6);
    strOut.resize(nSize);
    return strOut;
}

// Everything a read stream delivers until its end.
std::string ReadAll(CSStream& stream)
{
    std::string strOut;
    char aChunk[100];
    int nRead;
    // A zero or negative count ends the loop, so a failed read looks like the end here; callers
    // that care check GetState afterwards.
    while ((nRead = stream.Read(aChunk, sizeof(aChunk))) > 0)
        strOut.append(aChunk, nRead);
    return strOut;
}

// Data-file header with a name, an id and a GUID.
std::string DataHeader(uint8_t nExtraFlags)
{
    std::string strHeader("\xFF\xA1\xD0", 3);
    strHeader += static_cast<char>(0x08 | 0x10 | 0x20 | nExtraFlags);
    strHeader += '\x04';
    strHeader += "name";
    // The id is stored low byte first. The explicit length 4 is needed because the string would
    // otherwise stop at the first zero byte.
    strHeader += std::string("\x57\x10\x00\x00", 4);  // id 0x1057
    strHeader += std::string(16, '\x42');
    return strHeader;
}

}  // namespace

TEST(File, TextReadJoinsCrLfAcrossBlocks)
{
    CTempDir dir;
    const std::string strPath = dir.File("text.txt");
    // Only a CR directly before an LF is dropped: c CR CR LF becomes c CR LF, while the lone CR
    // after b and the one at the end of the file stay. The file has 11 bytes, so buffer sizes 1 to
    // 12 run from one byte per block to the whole file in one.
    WriteHostFile(strPath, "a\r\nb\rc\r\r\nd\r");
    // Every buffer size puts a block boundary somewhere else, including between CR and LF.
    for (int nBufferSize = 1; nBufferSize <= 12; ++nBufferSize) {
        CSFile file;
        ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_READ | STREAM_TEXT, nBufferSize));
        EXPECT_EQ(file.GetTextEncoding(), CSFile::TEXT_ANSI);
        EXPECT_EQ(ReadAll(file), "a\nb\rc\r\nd\r") << nBufferSize;
    }
}

TEST(File, TextByteOrderMark)
{
    // The mark is 2 bytes long, so 6 stored bytes deliver 4, still as UTF-16 units and not
    // converted. The one-byte and empty files check that looking for a mark does not lose data
    // when fewer than 2 bytes exist.
    struct Case {
        const char* szName;
        std::string strBytes;
        int nEncoding;
        std::string strDelivered;
    } const cases[] = {
        {"UTF-16 mark skipped", std::string("\xFF\xFEh\0i\0", 6), CSFile::TEXT_UTF16LE, std::string("h\0i\0", 4)},
        {"no mark", "hi", CSFile::TEXT_ANSI, "hi"},
        {"one byte", "h", CSFile::TEXT_ANSI, "h"},
        {"empty", "", CSFile::TEXT_ANSI, ""},
    };
    CTempDir dir;
    for (const Case& c : cases) {
        const std::string strPath = dir.File("bom.txt");
        WriteHostFile(strPath, c.strBytes);
        CSFile file;
        ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_READ | STREAM_TEXT)) << c.szName;
        EXPECT_EQ(file.GetTextEncoding(), c.nEncoding) << c.szName;
        EXPECT_EQ(ReadAll(file), c.strDelivered) << c.szName;
    }
}

TEST(File, TextWriteStoresCrLf)
{
    CTempDir dir;
    const std::string strPath = dir.File("out.txt");
    CSFile file;
    // Each LF gains a CR, so 6 bytes become 9. A 3-byte buffer makes the expanded text cross block
    // boundaries.
    ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_WRITE | STREAM_TEXT, 3));
    file.Write("a\nb\n\nc", 6);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(ReadHostFile(strPath), "a\r\nb\r\n\r\nc");
}

TEST(File, RangeAtOpen)
{
    CTempDir dir;
    const std::string strPath = dir.File("range.bin");
    WriteHostFile(strPath, "0123456789");
    {
        CSFile file;
        // The base class call sets up the buffer and range before Open attaches the path with the
        // same range. Start 11 is past the end of a 10-byte file, so the second call must fail.
        ASSERT_TRUE(file.CSStream::Open(0, STREAM_READ, 11, -1));
        EXPECT_FALSE(file.Open(strPath.c_str(), STREAM_READ, 11, -1)) << "start beyond the end";
        EXPECT_EQ(file.GetState(), STREAM_ERROR);
    }
    CSFile file;
    // Start 4 leaves 10 - 4 = 6 bytes, so the requested length of 100 is reduced to 6.
    ASSERT_TRUE(file.CSStream::Open(0, STREAM_READ, 4, 100));
    ASSERT_TRUE(file.Open(strPath.c_str(), STREAM_READ, 4, 100));
    EXPECT_EQ(file.GetLength(), 6) << "length cut to what remains";
    EXPECT_EQ(ReadAll(file), "456789");
}

TEST(File, CloseReportsHowTheFileEnded)
{
    // A stream that was never opened and one whose open failed both return 0 from Close, against 1
    // after a successful write.
    CSFile never;
    EXPECT_EQ(never.Close(), 0);

    CTempDir dir;
    CSFile missing;
    EXPECT_FALSE(missing.OpenFile(dir.File("absent.bin").c_str(), STREAM_READ));
    EXPECT_EQ(missing.GetState(), STREAM_ERROR);
    EXPECT_EQ(missing.Close(), 0);
}

TEST(File, CompressedWriteReadsBack)
{
    CTempDir dir;
    const std::string strPath = dir.File("packed.bin");
    std::string strData;
    // The pattern repeats after 251 bytes, so it compresses well and the size comparison below
    // holds.
    for (int i = 0; i < 20000; ++i)
        strData += static_cast<char>((i * 7) % 251);
    {
        CSFile file;
        ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_WRITE | StreamZlibLevel(6)));
        file.Write(strData.data(), static_cast<int>(strData.size()));
        EXPECT_EQ(file.Close(), 1);
    }
    EXPECT_LT(ReadHostFile(strPath).size(), strData.size());
    CSFile file;
    ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_READ | StreamZlibLevel(6)));
    EXPECT_EQ(ReadAll(file), strData);
}

// Line-end conversion must stay on the text side of zlib. A CR inserted before a 0x0A byte of the
// compressed data, or removed from such a pair, would corrupt the stream.
TEST(File, CompressedTextRoundTripKeepsZlibBytesIntact)
{
    CTempDir dir;
    const std::string strPath = dir.File("packed.txt");
    std::string strData;
    for (int i = 0; i < 3000; ++i)
        strData += "row " + std::to_string(i * 7919 % 1000) + "\n";
    {
        CSFile file;
        ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_WRITE | STREAM_TEXT | StreamZlibLevel(6)));
        file.Write(strData.data(), static_cast<int>(strData.size()));
        EXPECT_EQ(file.Close(), 1);
    }
    CSFile file;
    ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_READ | STREAM_TEXT | StreamZlibLevel(6)));
    EXPECT_EQ(ReadAll(file), strData);
}

// The header is skipped, and its id reported, while s_bFileSystemInitialized is 0 and
// STREAM_NO_HEADER_PROBE is not set. Otherwise its bytes arrive as content and the id stays 0. The
// compressed case holds two zlib streams back to back, so inflation has to carry on with the
// content after the header's stream ends.
TEST(File, DataHeaderIsSkippedBeforeMounting)
{
    const std::string strContent = "the content\n";
    struct Case {
        const char* szName;
        std::string strBytes;
        int nMode;
        int bMounted;
        std::string strDelivered;
        int nDataId;
    } const cases[] = {
        {"plain", DataHeader(0) + strContent, STREAM_READ, 0, strContent, 0x1057},
        {"compressed", Compress(DataHeader(0x01)) + Compress(strContent), STREAM_READ | StreamZlibLevel(6), 0,
         strContent, 0x1057},
        {"probe off", DataHeader(0) + strContent, STREAM_READ | STREAM_NO_HEADER_PROBE, 0,
         DataHeader(0) + strContent, 0},
        {"mounted", DataHeader(0) + strContent, STREAM_READ, 1, DataHeader(0) + strContent, 0},
        {"plain text", DataHeader(0x04) + "a\r\nb", STREAM_READ | STREAM_TEXT, 0, "a\nb", 0x1057},
        {"no header", strContent, STREAM_READ, 0, strContent, 0},
    };
    CTempDir dir;
    for (const Case& c : cases) {
        const std::string strPath = dir.File("data.bin");
        WriteHostFile(strPath, c.strBytes);
        s_bFileSystemInitialized = c.bMounted;
        CSFile file;
        // EXPECT instead of ASSERT keeps a failed open from leaving the test before the global
        // flag is reset below.
        EXPECT_TRUE(file.OpenFile(strPath.c_str(), c.nMode)) << c.szName;
        EXPECT_EQ(file.GetDataId(), c.nDataId) << c.szName;
        EXPECT_EQ(ReadAll(file), c.strDelivered) << c.szName;
    }
    // The flag is global and the last case need not leave it at 0, so it is cleared for tests that
    // run later in the same process.
    s_bFileSystemInitialized = 0;
}

TEST(File, TruncatedInputIsReported)
{
    CTempDir dir;
    struct Case {
        const char* szName;
        std::string strBytes;
        int nMode;
    } const cases[] = {
        {"header cut", DataHeader(0).substr(0, 10), STREAM_READ},
        {"zlib cut", Compress(std::string(5000, 'x') + "tail").substr(0, 12), STREAM_READ | StreamZlibLevel(6)},
    };
    for (const Case& c : cases) {
        const std::string strPath = dir.File("cut.bin");
        WriteHostFile(strPath, c.strBytes);
        CErrorCapture errors;
        CSFile file;
        // The result is ignored because the damage may show while opening or only while reading.
        // The state and the error count are checked after both steps.
        file.OpenFile(strPath.c_str(), c.nMode);
        ReadAll(file);
        EXPECT_EQ(file.GetState(), STREAM_ERROR) << c.szName;
        EXPECT_GE(errors.Count(), 1u) << c.szName;
    }
}

TEST(File, WriteModes)
{
    CTempDir dir;
    const std::string strPath = dir.File("deep/er/file.bin");
    {
        CSFile file;
        ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_WRITE)) << "missing folders are created";
        file.Write("0123456789", 10);
        EXPECT_EQ(file.Close(), 1);
    }
    {
        CSFile file;
        // STREAM_OPEN_ALWAYS keeps the existing 10 bytes, and writing starts at offset 0, so two
        // new bytes replace 01 and leave the rest.
        ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_WRITE | STREAM_OPEN_ALWAYS));
        EXPECT_EQ(file.GetLength(), 10);
        file.Write("ab", 2);
        EXPECT_EQ(file.Close(), 1);
    }
    EXPECT_EQ(ReadHostFile(strPath), "ab23456789") << "open-always overwrites from the start";
    {
        CSFile file;
        ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_WRITE));
        file.Write("x", 1);
        EXPECT_EQ(file.Close(), 1);
    }
    EXPECT_EQ(ReadHostFile(strPath), "x") << "a plain write truncates";
}

TEST(File, SeekableReadJumps)
{
    CTempDir dir;
    const std::string strPath = dir.File("seek.bin");
    std::string strData;
    for (int i = 0; i < 5000; ++i)
        strData += static_cast<char>('a' + i % 26);
    WriteHostFile(strPath, strData);
    CSFile file;
    ASSERT_TRUE(file.OpenFile(strPath.c_str(), STREAM_READ | STREAM_SEEKABLE, 64));
    // The targets jump far beyond the 64-byte buffer in both directions, and 4999 is the last
    // byte, so the final seek to 0 also proves that the stream can come back from its end.
    for (int nTarget : {4000, 10, 2047, 4999, 0}) {
        file.Seek(nTarget, 0);
        char c = 0;
        EXPECT_EQ(file.Read(&c, 1), 1);
        EXPECT_EQ(c, strData[nTarget]) << nTarget;
        EXPECT_EQ(file.Tell(), nTarget + 1);
    }
}

TEST(File, AttachedHandleStaysInsideItsRangeAndIsGivenBack)
{
    CTempDir dir;
    const std::string strPath = dir.File("archive.bin");
    WriteHostFile(strPath, "HEADERentry-oneentry-two");
    const int hFile = ::open(strPath.c_str(), O_RDONLY);
    ASSERT_GE(hFile, 0);
    std::atomic<int> nBusy{1};
    for (int nMode : {STREAM_READ, STREAM_READ | STREAM_TEXT}) {
        // Close sets the marker to 0 when it gives the handle back, so each pass has to mark it
        // busy again.
        nBusy = 1;
        CSFile file;
        ASSERT_TRUE(file.CSStream::Open(4, nMode, 6, 9));
        // The file holds 24 bytes: a 6-byte header and two 9-byte entries. Start 6 and length 9
        // select the first entry, and reads must not run on into the second.
        ASSERT_TRUE(file.AttachHandle(hFile, &nBusy, 24, 6, 9));
        int nRead = 0;
        int bDone = 0;
        char aAsync[16] = {};
        // 16 bytes are requested but 9 arrive, the length of the entry, and the read is already
        // complete when the call returns.
        file.ReadAsync(aAsync, 16, &nRead, &bDone);
        EXPECT_EQ(bDone, 1);
        EXPECT_EQ(std::string(aAsync, nRead), "entry-one");
        EXPECT_EQ(ReadAll(file), "entry-one") << "the asynchronous read did not move the stream";
        file.Seek(0, 0);
        EXPECT_EQ(ReadAll(file), "entry-one") << "a rewind goes back to the entry's start";
        file.Close();
        EXPECT_EQ(nBusy.load(), 0);
    }
    char c;
    // A successful one-byte read shows that closing the stream did not close the descriptor, which
    // the test closes itself.
    EXPECT_EQ(pread(hFile, &c, 1, 0), 1) << "the lent handle stays open";
    ::close(hFile);
}
