/*
 * Checks the archive format from both sides: what CWdArchiveWriter stores must read back through
 * the probe, the directory reader and the entry reader, and what is damaged must be turned down.
 * Good archives come from the writer. Archives it would refuse are put together by AssembleArchive
 * or made by changing the bytes of a good one. Reading has a fixed order: the probe fills the
 * header, the directory reader needs that header, and entries are read through the directory's
 * records. Errors are counted by a capture object, which shows whether a failure was reported.
 */
#include "enginecore/ResourceSystem/WdArchive.h"

#include "tools/lib/StreamEncode.h"
#include "tools/lib/WdArchiveWriter.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "HostFileBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const SGuid TEST_GUID = {0x0badf00d, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// The two 32-bit halves differ, so swapping them when writing or reading would show.
constexpr uint64_t TIME_STAMP = 0x01D9C0FFEE123456ULL;

// Reads four bytes with the lowest first, independent of the host's byte order. It starts at the
// last byte and shifts up: 01 02 00 00 gives 0x0201, or 513. The cast to uint8_t keeps bytes above
// 0x7F from spreading their sign into the upper bits.
uint32_t ReadU32At(const std::string& strBytes, size_t nOffset)
{
    uint32_t nValue = 0;
    for (int i = 3; i >= 0; --i)
        nValue = nValue << 8 | uint8_t(strBytes[nOffset + i]);
    return nValue;
}

// The reverse of ReadU32At, lowest byte first: 513 becomes 01 02 00 00.
std::string U32Bytes(uint32_t nValue)
{
    return std::string{char(nValue), char(nValue >> 8), char(nValue >> 16), char(nValue >> 24)};
}

// Unpacks with zlib directly, so the stored bytes are judged without the engine's own reader. The
// buffer has one byte more than expected: a result that is one byte too long then comes back with
// its wrong size and fails the comparison. A stream that cannot be unpacked gives a text that
// matches no expected content.
std::string Inflate(const std::string& strPacked, size_t nExpected)
{
    std::string strOut(nExpected + 1, '\0');
    uLongf nSize = strOut.size();
    if (uncompress(reinterpret_cast<Bytef*>(strOut.data()), &nSize, reinterpret_cast<const Bytef*>(strPacked.data()),
                   strPacked.size()) != Z_OK)
        return "<not one zlib stream>";
    strOut.resize(nSize);
    return strOut;
}

// Text-like bytes that compress, and noise that does not.
std::string TextBytes(size_t nSize)
{
    std::string strOut;
    // A fixed seed gives the same bytes on each run. The unsigned product wraps by definition, and
    // the upper 16 bits become the number in the text. The last line is cut wherever the size
    // falls.
    for (uint32_t nSeed = 7; strOut.size() < nSize;) {
        nSeed = nSeed * 214013 + 2531011;
        strOut += "unit " + std::to_string(nSeed >> 16) + " walks\r\n";
    }
    strOut.resize(nSize);
    return strOut;
}

std::string NoiseBytes(size_t nSize)
{
    std::string strOut(nSize, '\0');
    uint32_t nSeed = 99;
    for (char& c : strOut) {
        nSeed = nSeed * 214013 + 2531011;
        // Takes bits 16 to 23 of the state, since the low bits of such a generator repeat after
        // short runs.
        c = char(nSeed >> 16);
    }
    return strOut;
}

// One entry to be written, together with what a test expects to read back. The pointers in its
// options are not owned, so they must point to constants or literals that outlive it.
struct SArchiveEntry {
    const char* szName;
    std::string strBytes;
    SWdEntryOptions options;
};

// Covers the forms an entry can take: large and compressed with id and GUID, raw noise, empty in
// both compressed and raw form, and text with a stored name and its own level.
std::vector<SArchiveEntry> SampleEntries()
{
    std::vector<SArchiveEntry> arrEntries(5);
    arrEntries[0] = {"Levels\\Swamp\\Big.lnd", TextBytes(300000), {}};
    arrEntries[0].options.nId = 7;
    arrEntries[0].options.pGuid = &TEST_GUID;
    arrEntries[1] = {"Raw\\Noise.bin", NoiseBytes(70000), {}};
    arrEntries[1].options.bCompress = false;
    arrEntries[2] = {"Empty.txt", "", {}};
    arrEntries[3] = {"EmptyRaw.txt", "", {}};
    arrEntries[3].options.bCompress = false;
    arrEntries[4] = {"Text\\Notes.txt", "line one\r\nline two\r\n", {}};
    arrEntries[4].options.bText = true;
    arrEntries[4].options.szStoredName = "Notes";
    arrEntries[4].options.nLevel = 9;
    return arrEntries;
}

bool WriteArchive(const std::string& strPath, bool bCompressed, const std::vector<SArchiveEntry>& arrEntries)
{
    CWdArchiveWriter writer;
    if (!writer.Open(strPath.c_str(), bCompressed, "archive", &TEST_GUID))
        return false;
    for (const SArchiveEntry& entry : arrEntries) {
        if (!writer.AddEntry(entry.szName, entry.strBytes.data(), int(entry.strBytes.size()), entry.options))
            return false;
    }
    // The stamp is part of the directory, so it has to be set before Close finishes the file.
    writer.SetTimeStamp(TIME_STAMP);
    return writer.Close();
}

// An archive assembled by hand around a directory the test chooses (the writer would refuse it):
// header, data, directory block, trailer. Record offsets count from the start of strData.
std::string AssembleArchive(bool bCompressed, const std::string& strData, SWdDirectory directory)
{
    // The directory is taken by value, so moving the offsets below leaves the caller's copy
    // unchanged and one set of records can serve several archives.
    CEncodedBlock header;
    // The level given to the header and the stream mode of the directory block must agree, because
    // the reader is handed this header to tell how the directory is stored.
    EXPECT_TRUE(EncodeDataHeader(header, bCompressed ? 6 : 0, nullptr, nullptr, WD_ARCHIVE_ID));
    // Turns offsets within the data into offsets within the file: with a header of H bytes, a
    // record at 16 ends up at H + 16. A test's bad offset is moved by the same amount.
    for (SWdDirectoryRecord& record : directory.arrRecords)
        record.nOffset += header.GetSize();
    CEncodedBlock block;
    CSStream* pStream = block.Open(bCompressed ? StreamZlibLevel(6) : 0, 4096);
    EXPECT_TRUE(pStream && WriteWdDirectoryBlock(*pStream, directory));
    EXPECT_TRUE(block.Finish());
    // The trailer counts its own four bytes, so going back by its value from the end of the file
    // lands on the first byte of the block.
    return std::string(reinterpret_cast<const char*>(header.GetData()), header.GetSize()) + strData +
           std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize()) + U32Bytes(block.GetSize() + 4);
}

// A raw entry must have equal stored and unpacked sizes; setting both here makes the record valid
// until a test changes it.
SWdDirectoryRecord RawRecord(const char* szName, int nOffset, int nSize)
{
    SWdDirectoryRecord record;
    record.strName = szName;
    record.nOffset = nOffset;
    record.nSize = nSize;
    record.nUnpackedSize = nSize;
    return record;
}

// Probe and directory read as the file system does them.
bool ReadArchive(const std::string& strPath, SWdDirectory& directory)
{
    SDataFileInfo header;
    // The order counts: the probe fills the header that the id check and the directory reader then
    // use, and a failed step stops the ones after it.
    return ProbeDataFile(strPath.c_str(), header) == 1 && header.nId == WD_ARCHIVE_ID &&
           ReadWdDirectory(strPath.c_str(), header, directory);
}

// The parameter says whether the archive's header and directory are compressed; the entries choose
// for themselves.
class WdArchiveRoundTrip : public testing::TestWithParam<bool> {};

}  // namespace

// Everything the writer stores reads back: fields of every record, compressed entries inflated and
// as stored, raw entries byte-exact.
TEST_P(WdArchiveRoundTrip, EntriesAndRecordsReadBackExactly)
{
    const bool bCompressed = GetParam();
    CTempDir dir;
    CErrorCapture errors;
    const std::string strPath = dir.File("data.wd");
    const std::vector<SArchiveEntry> arrEntries = SampleEntries();
    ASSERT_TRUE(WriteArchive(strPath, bCompressed, arrEntries));

    SDataFileInfo header;
    ASSERT_EQ(ProbeDataFile(strPath.c_str(), header), 1);
    EXPECT_EQ(header.nId, WD_ARCHIVE_ID);
    // The flag in the header follows the archive's setting, not that of the entries: the plain
    // archive holds compressed entries too.
    EXPECT_EQ((header.nFlags & DATA_FLAG_COMPRESSED) != 0, bCompressed);
    EXPECT_STREQ(header.strStoredName, "archive");
    EXPECT_TRUE(header.bHasGuid);

    SWdDirectory directory;
    ASSERT_TRUE(ReadWdDirectory(strPath.c_str(), header, directory));
    EXPECT_EQ(directory.nTimeStamp, TIME_STAMP);
    // An assertion, because the loop below indexes the records by the number of entries written,
    // in the order they were added.
    ASSERT_EQ(directory.arrRecords.GetSize(), int(arrEntries.size()));
    const std::string strFile = ReadHostFile(strPath);
    for (size_t i = 0; i < arrEntries.size(); ++i) {
        const SArchiveEntry& entry = arrEntries[i];
        const SWdDirectoryRecord& record = directory.arrRecords[int(i)];
        SCOPED_TRACE(entry.szName);
        EXPECT_STREQ(record.strName, entry.szName);
        EXPECT_EQ(record.IsCompressed(), entry.options.bCompress);
        EXPECT_EQ((record.nFlags & DATA_FLAG_TEXT) != 0, entry.options.bText);
        EXPECT_EQ(record.nUnpackedSize, int(entry.strBytes.size()));
        EXPECT_STREQ(record.strStoredName, entry.options.szStoredName ? entry.options.szStoredName : "");
        EXPECT_EQ(record.nId, entry.options.nId);
        EXPECT_EQ(record.bHasGuid, entry.options.pGuid != nullptr);
        // The GUID's bytes are compared only when one was given; without it the record's flag is
        // the only thing to check.
        if (entry.options.pGuid) {
            EXPECT_EQ(std::memcmp(&record.guid, entry.options.pGuid, sizeof(SGuid)), 0);
        }

        // The false asks for the unpacked content, so the buffer size and the returned count are
        // both the original length, which is 0 for the two empty entries.
        std::string strRead(GetWdEntryReadSize(record, false), '\0');
        ASSERT_EQ(ReadWdEntry(strPath.c_str(), record, false, strRead.data(), int(strRead.size())),
                  int(entry.strBytes.size()));
        EXPECT_TRUE(strRead == entry.strBytes);

        // The true asks for the bytes as stored. They must equal the slice of the file that the
        // record names, which proves offset and size without relying on the reader.
        std::string strStored(GetWdEntryReadSize(record, true), '\0');
        ASSERT_EQ(ReadWdEntry(strPath.c_str(), record, true, strStored.data(), int(strStored.size())), record.nSize);
        EXPECT_TRUE(strStored == strFile.substr(record.nOffset, record.nSize));
        if (record.IsCompressed()) {
            // Only compressed entries can be unpacked again; for raw ones the stored bytes were
            // already compared with the content above.
            EXPECT_TRUE(Inflate(strStored, entry.strBytes.size()) == entry.strBytes);
        }
    }
    EXPECT_EQ(errors.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressedDirectory, WdArchiveRoundTrip, testing::Bool());

// The stored form, checked from the bytes alone: the trailer measures the directory block from the
// end of the file; the block opens with the time stamp and the count, plain or as one zlib stream.
TEST(WdArchive, TrailerAndDirectoryLayout)
{
    CTempDir dir;
    for (const bool bCompressed : {false, true}) {
        const std::string strPath = dir.File(bCompressed ? "z.wd" : "p.wd");
        ASSERT_TRUE(WriteArchive(strPath, bCompressed, {{"A.txt", "abc", {}}}));
        const std::string strFile = ReadHostFile(strPath);
        // For the plain archive the trailer is 33: 29 bytes of directory and the 4 of the trailer
        // itself.
        const uint32_t nTrailer = ReadU32At(strFile, strFile.size() - 4);
        // Must hold before the subtraction below, which would otherwise wrap and make substr
        // throw.
        ASSERT_LE(nTrailer, strFile.size());
        std::string strBlock = strFile.substr(strFile.size() - nTrailer, nTrailer - 4);
        if (bCompressed)
            strBlock = Inflate(strBlock, 64);
        // The stamp is stored with its low half first. The literal after it is split because
        // "\x05A" would be read as a single hex escape, and its length of 9 is given because it
        // holds a zero byte.
        const std::string strExpected = U32Bytes(uint32_t(TIME_STAMP)) + U32Bytes(uint32_t(TIME_STAMP >> 32)) +
                                        std::string("\x01\x00\x05" "A.txt\x01", 9);
        EXPECT_EQ(strBlock.substr(0, strExpected.size()), strExpected) << (bCompressed ? "compressed" : "plain");
        // The whole block is 8 bytes of stamp, 9 for the count, name and the byte after it, and 12
        // for three numbers: 29 in all, so nothing else may be stored.
        EXPECT_EQ(strBlock.size(), strExpected.size() + 12) << "offset, size and unpacked size end the record";
    }
}

TEST(WdArchive, EntryNamesThatLeaveTheFolderAreRefused)
{
    const char* const aszBad[] = {"..\\escape.txt", "\\absolute.txt", "Folder\\\\Empty.txt", "C:\\drive.txt",
                                  "Folder\\.\\dot.txt", "Folder\\..\\..\\up.txt", "/slash.txt", ""};
    SWdDirectory directory;
    // All records share the same valid data range, so a refusal can only come from the name.
    directory.arrRecords.Add(RawRecord("Folder\\Good.txt", 0, 4));
    for (const char* szBad : aszBad)
        directory.arrRecords.Add(RawRecord(szBad, 0, 4));
    CTempDir dir;
    const std::string strPath = dir.File("names.wd");
    WriteHostFile(strPath, AssembleArchive(false, "data", directory));

    CErrorCapture errors;
    SWdDirectory read;
    ASSERT_TRUE(ReadArchive(strPath, read)) << "the archive's other entries stay usable";
    ASSERT_EQ(read.arrRecords.GetSize(), 1);
    EXPECT_STREQ(read.arrRecords[0].strName, "Folder\\Good.txt");
    // One report for each refused name, which makes 8 here and none for the good one.
    EXPECT_EQ(errors.Count(), std::size(aszBad));

    // The writer never produces such names, nor two names the file system would take as one.
    CWdArchiveWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("w.wd").c_str(), false));
    EXPECT_FALSE(writer.AddEntry("..\\x.txt", "x", 1));
    EXPECT_TRUE(writer.AddEntry("Data\\A.txt", "x", 1));
    // Differs from the entry before only in case. The refused calls must not spoil the archive, so
    // Close still succeeds.
    EXPECT_FALSE(writer.AddEntry("data\\a.TXT", "y", 1));
    EXPECT_TRUE(writer.Close());
}

// Damaged archives are reported and yield no records; nothing is allocated from a stored count.
TEST(WdArchive, DamagedDirectoriesAreReportedAndSkipped)
{
    // The three records below fill these 64 bytes without gap or overlap, 16 + 16 + 32, so the
    // unchanged directory is valid.
    const std::string strData(64, 'd');
    SWdDirectory good;
    good.arrRecords.Add(RawRecord("One.txt", 0, 16));
    good.arrRecords.Add(RawRecord("Two.txt", 16, 16));
    good.arrRecords.Add(RawRecord("Three.txt", 32, 32));

    // Damages only the middle record, before the archive is assembled. The lambdas passed in
    // capture nothing, which lets them convert to a plain function pointer.
    auto withRecord = [&](void (*fnChange)(SWdDirectoryRecord&)) {
        SWdDirectory directory = good;
        fnChange(directory.arrRecords[1]);
        return AssembleArchive(false, strData, directory);
    };
    const std::string strPlain = AssembleArchive(false, strData, good);
    const std::string strPacked = AssembleArchive(true, strData, good);
    // As read from the trailer, these sizes include its own 4 bytes.
    const size_t nPlainBlock = ReadU32At(strPlain, strPlain.size() - 4);
    const size_t nPackedBlock = ReadU32At(strPacked, strPacked.size() - 4);
    // Works on its own copy, so the good archive can be used for each case.
    auto withTrailer = [](std::string strBytes, uint32_t nTrailer) {
        return strBytes.replace(strBytes.size() - 4, 4, U32Bytes(nTrailer));
    };
    // Keeps the first nKeep bytes of the directory block and mends the trailer to match.
    auto cutBlock = [](const std::string& strBytes, size_t nBlock, size_t nKeep) {
        const size_t nStart = strBytes.size() - nBlock;
        // Mending the trailer keeps it from being the fault that is found, so the reader has to
        // notice that the directory itself ends early.
        return strBytes.substr(0, nStart + nKeep) + U32Bytes(uint32_t(nKeep + 4));
    };
    std::string strHugeCount = strPlain;
    // The count follows the 8-byte stamp; it now claims 65535 records where three are stored.
    strHugeCount.replace(strPlain.size() - nPlainBlock + 8, 2, "\xFF\xFF");

    struct Case {
        const char* szWhat;
        std::string strBytes;
    };
    // Some cases in numbers: a trailer of file size + 1 starts the block one byte before the file,
    // and size - 2 starts it at byte 2. Keeping 10 + 21 bytes leaves stamp, count and the first
    // record (1 + 7 + 1 + 12), though the count still says three; keeping 9 leaves half the count.
    // An offset moved by 60 makes the second record end at 92 of 64 data bytes.
    const Case aCases[] = {
        {"trailer past the start of the file", withTrailer(strPlain, uint32_t(strPlain.size() + 1))},
        {"trailer reaching into the header", withTrailer(strPlain, uint32_t(strPlain.size() - 2))},
        {"trailer of zero", withTrailer(strPlain, 0)},
        {"trailer of 0xFFFFFFFF", withTrailer(strPlain, 0xFFFFFFFF)},
        {"count larger than the block", strHugeCount},
        {"directory cut after one record", cutBlock(strPlain, nPlainBlock, 10 + 21)},
        {"directory cut inside the count", cutBlock(strPlain, nPlainBlock, 9)},
        {"compressed directory cut short", cutBlock(strPacked, nPackedBlock, (nPackedBlock - 4) / 2)},
        {"data beyond the directory start", withRecord([](SWdDirectoryRecord& r) { r.nOffset += 60; })},
        {"data before the header's end", withRecord([](SWdDirectoryRecord& r) { r.nOffset = -100; })},
        {"negative size", withRecord([](SWdDirectoryRecord& r) { r.nSize = r.nUnpackedSize = -1; })},
        {"raw entry with another unpacked size", withRecord([](SWdDirectoryRecord& r) { r.nUnpackedSize = 1 << 30; })},
        {"unpacked size no deflate stream can give", withRecord([](SWdDirectoryRecord& r) {
             // The flag is needed so that differing sizes are allowed at all. Deflate gains at
             // most about 1032 to 1, so 16 stored bytes can give some 16 KB, never 2 GB.
             r.nFlags = DATA_FLAG_COMPRESSED;
             r.nUnpackedSize = 0x7FFFFFFF;
         })},
        {"only a header", strPlain.substr(0, 8)},
    };
    CTempDir dir;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        const std::string strPath = dir.File("bad.wd");
        WriteHostFile(strPath, c.strBytes);
        // Made anew for each case, so a report from an earlier one cannot satisfy the check.
        CErrorCapture errors;
        SWdDirectory directory;
        EXPECT_FALSE(ReadArchive(strPath, directory));
        // Records read before the damage was found must not be left in the directory: with the cut
        // after one record, that first record is intact.
        EXPECT_EQ(directory.arrRecords.GetSize(), 0);
        // At least one, because a damage may be reported by more than one step.
        EXPECT_GE(errors.Count(), 1u);
    }
}

// Every single-byte change and every truncation of a small archive: the reader either refuses it with
// a report, or delivers records whose data lie inside the file and read without harm.
TEST(WdArchive, CorruptedBytesNeverEscapeTheFile)
{
    CTempDir dir;
    const std::string strPath = dir.File("fuzz.wd");
    for (const bool bCompressed : {false, true}) {
        std::vector<SArchiveEntry> arrEntries(3);
        arrEntries[0] = {"A\\One.txt", TextBytes(300), {}};
        arrEntries[1] = {"B.bin", NoiseBytes(40), {}};
        arrEntries[1].options.bCompress = false;
        arrEntries[2] = {"C.txt", "c", {}};
        arrEntries[2].options.pGuid = &TEST_GUID;
        ASSERT_TRUE(WriteArchive(strPath, bCompressed, arrEntries));
        const std::string strGood = ReadHostFile(strPath);

        std::vector<std::string> arrVariants;
        for (size_t i = 0; i < strGood.size(); ++i) {
            // The masks flip the lowest bit, the highest bit and all bits, which gives small
            // steps, sign changes and large jumps in sizes, offsets and counts.
            for (const uint8_t nMask : {0x01, 0x80, 0xFF}) {
                std::string strBytes = strGood;
                strBytes[i] = char(strBytes[i] ^ nMask);
                arrVariants.push_back(strBytes);
            }
            // Cuts the file to its first i bytes, starting with an empty file. Each position thus
            // adds four variants.
            arrVariants.push_back(strGood.substr(0, i));
        }
        CErrorCapture errors;
        for (const std::string& strBytes : arrVariants) {
            WriteHostFile(strPath, strBytes);
            // Reports from earlier variants are dropped, so that the count used below belongs to
            // this one.
            errors.Clear();
            SWdDirectory directory;
            if (!ReadArchive(strPath, directory))
                continue;
            for (const SWdDirectoryRecord& record : directory.arrRecords) {
                // Added in 64 bits, as two large 32-bit values would overflow and might seem to
                // fit. An assertion, so that no entry is read after a record points past the end.
                ASSERT_LE(int64_t(record.nOffset) + record.nSize, int64_t(strBytes.size()));
                // One byte more than needed, so that an empty entry still has a real buffer.
                std::vector<char> arrOut(size_t(GetWdEntryReadSize(record, false)) + 1);
                const int nRead = ReadWdEntry(strPath.c_str(), record, false, arrOut.data(), int(arrOut.size()));
                // Content is not compared: a changed byte inside a raw entry still reads at full
                // size. What counts is a full read, or -1 together with a report.
                EXPECT_TRUE(nRead == GetWdEntryReadSize(record, false) || (nRead == -1 && errors.Count() > 0));
            }
        }
    }
}
