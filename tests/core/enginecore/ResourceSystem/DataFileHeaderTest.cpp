/*
 * Checks the optional header in front of a data file from both ends: the bytes the encoder
 * produces and what the probe makes of files on disk. The probe answers 1 for a header, 0 for a
 * plain file and -1 for a damaged one, which must also report an error. HeaderBytes supplies
 * headers to compare exactly or to damage. InflateAt and Compress call zlib directly, so the
 * engine's compressed output is judged by zlib itself.
 */
#include "enginecore/ResourceSystem/DataFileHeader.h"

#include "enginecore/Misc/MemAlloc.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/StreamEncode.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "HostFileBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace {

const SGuid TEST_GUID = {0x01234567, 0x89ab, 0xcdef, {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe}};

// Inflates one zlib stream that starts at nOffset of the bytes.
std::string InflateAt(const std::string& strBytes, size_t nOffset)
{
    z_stream zs = {};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strBytes.data() + nOffset));
    zs.avail_in = uInt(strBytes.size() - nOffset);
    // The content must fit in 65536 bytes, because Z_FINISH has to reach the end of the stream in
    // one call. Any other result, a cut stream included, returns the marker text, which equals no
    // expected content.
    std::string strOut(1 << 16, '\0');
    zs.next_out = reinterpret_cast<Bytef*>(strOut.data());
    zs.avail_out = uInt(strOut.size());
    const int nResult = inflate(&zs, Z_FINISH);
    strOut.resize(zs.total_out);
    inflateEnd(&zs);
    return nResult == Z_STREAM_END ? strOut : "<not one zlib stream>";
}

std::string Compress(const std::string& strBytes)
{
    // compressBound gives the worst-case size; compress2 then sets nSize to the bytes really used,
    // and the string is cut to that.
    uLongf nSize = compressBound(strBytes.size());
    std::string strOut(nSize, '\0');
    compress2(reinterpret_cast<Bytef*>(strOut.data()), &nSize, reinterpret_cast<const Bytef*>(strBytes.data()),
              strBytes.size(), 6);
    strOut.resize(nSize);
    return strOut;
}

// A header's bytes as the engine writes them (plain, or as a finished zlib stream).
std::string HeaderBytes(int nLevel, const char* szName, const SGuid* pGuid, int nId)
{
    CEncodedBlock block;
    EXPECT_TRUE(EncodeDataHeader(block, nLevel, szName, pGuid, nId));
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize());
}

}  // namespace

TEST(DataFileHeader, PlainHeaderLayoutIsByteExact)
{
    // After three signature bytes come the flags, 0x38 = 0x08 name + 0x10 id + 0x20 GUID, then the
    // length byte and name, the id and the GUID. Numbers are little-endian, so 0x01234567 is
    // stored as 67 45 23 01, while the last eight GUID bytes keep their order. The explicit
    // lengths keep zero bytes in the strings, and the length byte is a literal of its own because
    // a hex escape would swallow the letters a and b.
    const std::string strExpected = std::string("\xFF\xA1\xD0\x38", 4) + "\x02" "ab" + std::string("\x57\x44\x00\x02", 4) +
                                    std::string("\x67\x45\x23\x01\xab\x89\xef\xcd\x10\x32\x54\x76\x98\xba\xdc\xfe", 16);
    EXPECT_EQ(HeaderBytes(0, "ab", &TEST_GUID, WD_ARCHIVE_ID), strExpected);
    // Only the fields given are present, and the flags say so.
    EXPECT_EQ(HeaderBytes(0, "", nullptr, 7), std::string("\xFF\xA1\xD0\x10\x07\x00\x00\x00", 8));
}

// Files written by the tool through the engine's write streams come back through the probe with the
// same fields, and the content offset points exactly at the content - for compressed headers too,
// whatever level they were written at.
TEST(DataFileHeader, WrittenFilesProbeBackWithExactContentOffset)
{
    struct Case {
        int nLevel;
        const char* szName;
        const SGuid* pGuid;
        int nId;
    };
    // 255 characters is the longest name that the one-byte length can express.
    const std::string strLongName(255, 'n');
    const Case aCases[] = {
        {0, "Scripts\\Unit.zco", &TEST_GUID, 1},
        {0, "", nullptr, -5},
        {6, "Levels\\Swamp.lnd", &TEST_GUID, 0x1234},
        {1, strLongName.c_str(), &TEST_GUID, 3},
        {9, strLongName.c_str(), nullptr, 0},
        {9, "", &TEST_GUID, 0},
    };
    CTempDir dir;
    CErrorCapture errors;
    // The signature in the middle of the content must not shift the offset that the probe finds.
    const std::string strContent = "content \xFF\xA1\xD0 with bytes of a signature\n";
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.nLevel << " name length " << std::strlen(c.szName));
        const std::string strPath = dir.File("file.par");
        SDataFileOptions options;
        options.nZlibLevel = c.nLevel;
        options.szStoredName = c.szName;
        options.pGuid = c.pGuid;
        options.nId = c.nId;
        ASSERT_TRUE(WriteDataFile(strPath.c_str(), strContent.data(), int(strContent.size()), options));

        SDataFileInfo info;
        ASSERT_EQ(ProbeDataFile(strPath.c_str(), info), 1);
        EXPECT_EQ(info.nFlags & DATA_FLAG_COMPRESSED, c.nLevel ? DATA_FLAG_COMPRESSED : 0);
        EXPECT_STREQ(info.strStoredName, c.szName);
        EXPECT_EQ(info.nId, c.nId);
        EXPECT_EQ(info.bHasGuid, c.pGuid != nullptr);
        if (c.pGuid) {
            EXPECT_EQ(std::memcmp(&info.guid, c.pGuid, sizeof(SGuid)), 0);
        }
        const std::string strFile = ReadHostFile(strPath);
        // substr throws if the offset lies beyond the end, so the range is asserted first; a
        // negative offset turns into a huge size_t and fails here too.
        ASSERT_LE(size_t(info.nContentOffset), strFile.size());
        if (c.nLevel)
            EXPECT_EQ(InflateAt(strFile, info.nContentOffset), strContent);
        else
            EXPECT_EQ(strFile.substr(info.nContentOffset), strContent);
    }
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(DataFileHeader, NothingToWriteWritesNothing)
{
    CTempDir dir;
    const std::string strPath = dir.File("plain.par");
    SDataFileOptions options;
    // Options left at their defaults ask for neither header nor compression, so the file is the
    // content byte for byte.
    ASSERT_TRUE(WriteDataFile(strPath.c_str(), "abcdef", 6, options));
    EXPECT_EQ(ReadHostFile(strPath), "abcdef");
    SDataFileInfo info;
    EXPECT_EQ(ProbeDataFile(strPath.c_str(), info), 0) << "a file without header is a plain loose file";
}

TEST(DataFileHeader, HeaderMustStartTheStream)
{
    CErrorCapture errors;
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        // The stream hands its buffer and size out through the two pointers; they are used only
        // after Close, and the test then frees the buffer.
        CSBuffer stream(&pData, &nSize, STREAM_WRITE);
        stream.Write("x", 1);
        EXPECT_EQ(WriteDataHeader(stream, "name", nullptr, 1), 0);
        EXPECT_EQ(errors.Count(), 1u);
        stream.Close();
    }
    EXPECT_EQ(nSize, 1) << "nothing but the byte written before";
    ThreadFree(pData);
}

// Files the file system must leave out: each is reported, none crashes the probe.
TEST(DataFileHeader, DamagedOrMismatchedFilesAreRefused)
{
    // Flags 0x11 are 0x01 compressed + 0x10 id, yet the id follows uncompressed.
    const std::string strPlainWithCompressedFlag = std::string("\xFF\xA1\xD0\x11", 4) + std::string("\x01\0\0\0", 4);
    std::string strCompressedWithoutFlag = HeaderBytes(0, "name", nullptr, 1);
    // Header and content are two separate zlib streams, as the compressed layout wants; the fault
    // is just the flags inside, 0x18 without 0x01.
    strCompressedWithoutFlag = Compress(strCompressedWithoutFlag) + Compress("content");
    // One zlib stream holding header and content: the content is not a stream of its own.
    const std::string strNoSecondStream = Compress(HeaderBytes(0, "n", nullptr, 1).replace(3, 1, "\x19") + "content");
    struct Case {
        const char* szWhat;
        std::string strBytes;
    };
    // In the broken-off cases a length of 0x32 announces 50 name characters and five follow, and
    // flag 0x20 announces a 16-byte GUID and two bytes follow.
    const Case aCases[] = {
        {"three bytes", "abc"},
        {"empty", ""},
        {"name breaks off", std::string("\xFF\xA1\xD0\x08\x32", 5) + "short"},
        {"GUID breaks off", std::string("\xFF\xA1\xD0\x20\x01\x02", 6)},
        {"plain header with the compressed flag", strPlainWithCompressedFlag},
        {"compressed header without the compressed flag", strCompressedWithoutFlag},
        {"header stream holds more than the header", strNoSecondStream},
        {"compressed header cut short", HeaderBytes(6, "Levels\\Long.lnd", &TEST_GUID, 5).substr(0, 12)},
    };
    CTempDir dir;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // A fresh capture for each case makes every damaged file report an error of its own.
        CErrorCapture errors;
        const std::string strPath = dir.File("bad.par");
        WriteHostFile(strPath, c.strBytes);
        SDataFileInfo info;
        EXPECT_EQ(ProbeDataFile(strPath.c_str(), info), -1);
        EXPECT_GE(errors.Count(), 1u);
    }
}

TEST(DataFileHeader, GuidTextForm)
{
    EXPECT_STREQ(GuidToString(TEST_GUID), "01234567-89ab-cdef-1032-547698badcfe");
    const SGuid parsed = ParseGuid("01234567-89AB-cdef-1032-547698badcfe");
    EXPECT_EQ(std::memcmp(&parsed, &TEST_GUID, sizeof(SGuid)), 0);
    const SGuid zero{};
    // Text that breaks off yields an all-zero GUID, not the part read up to there.
    for (const char* szBad : {"", "01234567-89ab-cdef-1032-547698badc", "01234567-89ab-cdef-1032", "not a guid"}) {
        const SGuid bad = ParseGuid(szBad);
        EXPECT_EQ(std::memcmp(&bad, &zero, sizeof(SGuid)), 0) << szBad;
    }
}
