/*
 * Checks that the binary parser's reader returns what the writer stored and withstands damaged
 * input. One group of tests writes a sample file through the writer and reads it back by path,
 * from an opened stream or from memory. The other builds records byte by byte, so sizes, markers
 * and ids can be wrong in ways chosen by the test. Error reports are collected by a capture object
 * that has to exist before the call expected to report. In the corruption tests that means before
 * the parser is created, since opening a file can already report.
 */
#include "enginecore/Parser/ParserReadBinary.h"

#include "enginecore/Misc/Math3D.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first by shifting, so the result does not depend on the byte order of the
// host: 0xF666999F becomes 9F 99 66 F6.
void AppendU32(Bytes& arrBytes, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        arrBytes.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

// Hand-made records, with sizes that may lie (-1: the true size).
Bytes Key(uint8_t nCode, const std::string& strName, const Bytes& arrValue, int64_t nSize = -1,
          int64_t nNameLength = -1)
{
    // Marker 1 starts a key record and marker 2 a section. The marker is not counted in the size
    // that follows it.
    Bytes arrRecord = {1};
    // The 9 covers the size field itself (4), the type code (1) and the name length (4). Key(0x12,
    // "Good", Int(5)) therefore stores 9 + 4 + 4 = 17 and takes 18 bytes with its marker. The
    // override is an int64_t so that 0xFFFFFFFF stays a valid lie, distinct from the -1 default.
    AppendU32(arrRecord, uint32_t(nSize >= 0 ? nSize : int64_t(9 + strName.size() + arrValue.size())));
    arrRecord.push_back(nCode);
    // Can be falsified apart from the record size; the name bytes appended below keep their real
    // length either way.
    AppendU32(arrRecord, uint32_t(nNameLength >= 0 ? nNameLength : int64_t(strName.size())));
    arrRecord.insert(arrRecord.end(), strName.begin(), strName.end());
    arrRecord.insert(arrRecord.end(), arrValue.begin(), arrValue.end());
    return arrRecord;
}

Bytes Section(int32_t nId, const Bytes& arrContent, int64_t nSize = -1)
{
    Bytes arrRecord = {2};
    // The 8 covers the size field itself and the id, so an empty section stores 8 and any smaller
    // value cuts into its own header.
    AppendU32(arrRecord, uint32_t(nSize >= 0 ? nSize : int64_t(8 + arrContent.size())));
    AppendU32(arrRecord, static_cast<uint32_t>(nId));
    arrRecord.insert(arrRecord.end(), arrContent.begin(), arrContent.end());
    return arrRecord;
}

// A file is the magic number followed by one section with id -1, the root, which holds everything
// else.
Bytes File(const Bytes& arrRootContent, uint32_t nMagic = 0xF666999F, int64_t nRootSize = -1)
{
    Bytes arrFile;
    AppendU32(arrFile, nMagic);
    const Bytes arrRoot = Section(-1, arrRootContent, nRootSize);
    arrFile.insert(arrFile.end(), arrRoot.begin(), arrRoot.end());
    return arrFile;
}

// Takes the left operand by value, so shared records such as a good key can be joined into many
// files without being changed.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Int(int32_t nValue)
{
    Bytes arrValue;
    AppendU32(arrValue, static_cast<uint32_t>(nValue));
    return arrValue;
}

// Each test keeps the bytes in a variable declared before the parser, so they outlive it. Keep to
// that order, because a temporary passed here would be gone by the first read.
std::unique_ptr<c_PARSER> FromMemory(const Bytes& arrFile)
{
    return std::unique_ptr<c_PARSER>(CreateBinaryReadParserFromMemory("mem.bin", arrFile.data(), arrFile.size()));
}

const uint8_t SAMPLE_DATA[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// A file with every value type, nested and named sections and two children sharing an id.
void WriteSample(const std::string& strPath)
{
    // The writer is destroyed when this function returns, before a caller opens the file.
    std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
    // The name is used twice with different types, so a reader that matched by name alone would
    // return the wrong record for one of them.
    pWriter->PutInt("Count", 3);
    pWriter->PutString("Count", "three");
    // Neither 0 nor 1, so reading it back shows whether booleans come out as exactly 1.
    pWriter->PutBool("Flag", -9);
    pWriter->PutFloat("F", 2.5f);
    pWriter->PutVector("V", c_VECTOR{1, 2, 3, 4});
    // Each element holds its row-major index, so swapped rows and columns show up: m[1][2] is 6,
    // while a transposed matrix would have 9 there.
    c_MATRIX matrix = {};
    for (int i = 0; i < 16; ++i)
        matrix.m[i / 4][i % 4] = float(i);
    pWriter->PutMatrix("M", matrix);
    pWriter->PutData("D", SAMPLE_DATA, sizeof(SAMPLE_DATA));
    pWriter->BeginSection(0);
    pWriter->PutInt("Inner", 11);
    pWriter->BeginSection(5);
    pWriter->PutInt("Deep", 7);
    pWriter->EndSection();
    pWriter->EndSection();
    pWriter->BeginSection(-2);
    pWriter->PutString("Name", "named");
    pWriter->EndSection();
    // Repeats id 0 with another value for the same key, so a test can tell which of the two
    // sections was entered.
    pWriter->BeginSection(0);
    pWriter->PutInt("Inner", 99);
    pWriter->EndSection();
}

Bytes ReadFileBytes(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Calls every read of the interface the way a loader would; the results do not matter.
void ExerciseAllReads(c_PARSER* pParser)
{
    int32_t nValue = 0;
    float fValue = 0;
    char szText[64];
    c_VECTOR vector = {};
    c_MATRIX matrix = {};
    uint8_t arrData[16];
    // The second pass starts in the same section as the first, since each successful BeginSection
    // below is paired with an EndSection. It shows that the reads can be repeated on one parser.
    for (int nPass = 0; nPass < 2; ++nPass) {
        pParser->GetInt("Count", &nValue, 1);
        pParser->GetString("Count", szText, sizeof(szText), 1);
        pParser->GetBool("Flag", &nValue, 0);
        pParser->GetFloat("F", &fValue, 0);
        pParser->GetVector("V", &vector, 0);
        pParser->GetMatrix("M", &matrix, 0);
        pParser->GetData("D", arrData, sizeof(arrData), 0);
        pParser->HasSection(5);
        // EndSection is called only after a successful BeginSection; a failed one leaves the
        // current section as it was, so closing it would leave the parent instead.
        if (pParser->BeginSection(0)) {
            pParser->GetInt("Inner", &nValue, 1);
            if (pParser->BeginSection(5)) {
                pParser->GetInt("Deep", &nValue, 0);
                pParser->EndSection();
            }
            pParser->EndSection();
        }
    }
}

} // namespace

// Gives each test its own sample file and a parser opened on it at the root. Members are destroyed
// in reverse order, so the parser goes before the directory that holds its file. SetUp runs before
// a test creates its capture, so reports from writing and opening are not counted there.
class ParserReadBinaryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strPath = m_dir.File("sample.bin");
        WriteSample(m_strPath);
        m_pParser.reset(CreateBinaryReadParser(m_strPath.c_str(), nullptr));
    }

    CTempDir m_dir;
    std::string m_strPath;
    std::unique_ptr<c_PARSER> m_pParser;
};

TEST_F(ParserReadBinaryFile, ReadsEveryTypeBackThroughTheResourceReaders)
{
    CErrorCapture errors;
    int32_t nCount = 0, nFlag = 0;
    float fValue = 0;
    char szText[16];
    c_VECTOR vector = {};
    c_MATRIX matrix = {};
    uint8_t arrData[8] = {};
    EXPECT_EQ(m_pParser->GetInt("Count", &nCount, 1), 1);
    EXPECT_EQ(m_pParser->GetString("Count", szText, sizeof(szText), 1), 1) << "same name, other type";
    EXPECT_EQ(m_pParser->GetBool("Flag", &nFlag, 1), 1);
    EXPECT_EQ(m_pParser->GetFloat("F", &fValue, 1), 1);
    EXPECT_EQ(m_pParser->GetVector("V", &vector, 1), 1);
    EXPECT_EQ(m_pParser->GetMatrix("M", &matrix, 1), 1);
    EXPECT_EQ(m_pParser->GetData3("D", arrData, sizeof(arrData), 1), 1);
    EXPECT_EQ(nCount, 3);
    EXPECT_STREQ(szText, "three");
    // Stored from -9.
    EXPECT_EQ(nFlag, 1);
    EXPECT_EQ(fValue, 2.5f);
    EXPECT_EQ(vector.y, 2.0f);
    EXPECT_EQ(vector.w, 4.0f);
    EXPECT_EQ(matrix.m[1][2], 6.0f);
    EXPECT_EQ(matrix.m[3][3], 15.0f);
    EXPECT_EQ(std::memcmp(arrData, SAMPLE_DATA, 8), 0);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ParserReadBinaryFile, KeysBelongToTheirOwnSection)
{
    CErrorCapture errors;
    int32_t nValue = -1;
    EXPECT_EQ(m_pParser->GetInt("Inner", &nValue, 0), 0) << "a child's key is not seen from the root";
    EXPECT_EQ(m_pParser->HasSection(5), 0) << "a grandchild is not a child";
    EXPECT_EQ(m_pParser->BeginSection(5), 0);
    EXPECT_EQ(m_pParser->GetInt("Count", &nValue, 0), 1) << "a failed BeginSection keeps the root current";
    EXPECT_EQ(errors.Count(), 0u) << "absent keys and sections are silent unless required";

    EXPECT_EQ(m_pParser->HasSection(-2), 1);
    ASSERT_EQ(m_pParser->BeginSection(0), 1);
    EXPECT_EQ(m_pParser->GetInt("Inner", &nValue, 0), 1);
    EXPECT_EQ(nValue, 11) << "the first child with the id wins";
    EXPECT_EQ(m_pParser->GetInt("Count", &nValue, 0), 0) << "the parent's key is not seen from the child";
    ASSERT_EQ(m_pParser->BeginSection(5), 1);
    EXPECT_EQ(m_pParser->GetInt("Deep", &nValue, 0), 1);
    EXPECT_EQ(nValue, 7);
    m_pParser->EndSection();
    m_pParser->EndSection();
    // A marker value that the sample does not contain, so an unwanted write by the failed read
    // would be visible.
    nValue = 42;
    EXPECT_EQ(m_pParser->GetInt("Inner", &nValue, 1), 0);
    EXPECT_EQ(nValue, 42) << "a missing key leaves the destination";
    EXPECT_TRUE(errors.Contains(("Required key not found ! [INT][Inner] in [" + m_strPath + "]").c_str()));
}

TEST_F(ParserReadBinaryFile, SavedStatesReturnToTheSectionThatWasCurrent)
{
    // The sections opened here are left through PopState rather than EndSection: restoring a state
    // also drops whatever was opened after it was saved.
    CErrorCapture errors;
    ASSERT_EQ(m_pParser->BeginSection(0), 1);
    ASSERT_EQ(m_pParser->BeginSection(5), 1);
    EXPECT_EQ(m_pParser->PushStateAndRewind(), 1);
    char szName[16] = "";
    // Section -2 is a child of the root alone, so entering it from the depth of section 5 works
    // only if the rewind happened.
    ASSERT_EQ(m_pParser->BeginSection(-2), 1) << "rewound to the root";
    EXPECT_EQ(m_pParser->GetString("Name", szName, sizeof(szName), 1), 1);
    EXPECT_STREQ(szName, "named");
    EXPECT_EQ(m_pParser->PopState(), 1);
    int32_t nValue = 0;
    EXPECT_EQ(m_pParser->GetInt("Deep", &nValue, 1), 1);
    // Without a rewind the position stays in section 5. EndSection then moves up to section 0,
    // where "Deep" is not visible, and the pop has to bring it back.
    EXPECT_EQ(m_pParser->PushState(), 1);
    m_pParser->EndSection();
    EXPECT_EQ(m_pParser->PopState(), 1);
    EXPECT_EQ(m_pParser->GetInt("Deep", &nValue, 1), 1);
    EXPECT_EQ(errors.Count(), 0u);

    // One pop more than there were pushes. The count of zero errors is checked before this,
    // because this call reports.
    EXPECT_EQ(m_pParser->PopState(), 0);
    EXPECT_TRUE(errors.Contains("Error inside ["));
    EXPECT_EQ(m_pParser->GetInt("Deep", &nValue, 1), 1) << "an empty pop keeps the current state";
}

TEST_F(ParserReadBinaryFile, StringAndDataLimits)
{
    CErrorCapture errors;
    char szText[8];
    // The length includes the terminator. "three" has 5 characters, so 6 holds it whole, 5 leaves
    // "thre" and 1 leaves an empty string. Cut strings still return 1, so the report is the only
    // sign of the loss. New lengths must stay below the 8 bytes of szText, as the byte at that
    // index is checked too.
    struct Case {
        int nLength;
        const char* szExpected;
        const char* szReport;
    } arrCases[] = {
        {6, "three", nullptr},                                               // L - 1 characters fit
        {5, "thre", "String buffer is too small for this string ! [5 >= 5]"}, // L characters are cut
        {1, "", "Key: [Count] -- LenLimit [1] in ["},
    };
    for (const Case& c : arrCases) {
        errors.Clear();
        std::memset(szText, 'x', sizeof(szText));
        EXPECT_EQ(m_pParser->GetString("Count", szText, c.nLength, 1), 1);
        EXPECT_STREQ(szText, c.szExpected);
        EXPECT_EQ(szText[c.nLength], 'x') << "nothing written past the given length";
        if (c.szReport)
            EXPECT_TRUE(errors.Contains(c.szReport)) << c.nLength;
        else
            EXPECT_EQ(errors.Count(), 0u);
    }

    errors.Clear();
    uint8_t arrData[12];
    std::memset(arrData, 0xAB, sizeof(arrData));
    // Asks for 12 bytes of an 8-byte value: the call succeeds, copies the 8 and reports the
    // shortage. The 0xAB fill shows that the last 4 are untouched.
    EXPECT_EQ(m_pParser->GetData("D", arrData, sizeof(arrData), 1), 1);
    EXPECT_TRUE(errors.Contains("Lack of data ! [12 > 8]"));
    EXPECT_EQ(std::memcmp(arrData, SAMPLE_DATA, 8), 0);
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(arrData[i], 0xAB) << "a short value stops at its own end, byte " << i;
    // A request for zero bytes counts as a failure even though the key exists.
    EXPECT_EQ(m_pParser->GetData("D", arrData, 0, 1), 0);
    EXPECT_EQ(m_pParser->GetData("Nope", arrData, 4, 1), 0);
    EXPECT_TRUE(errors.Contains("Required key not found ! [DATA][Nope] in ["));
}

TEST_F(ParserReadBinaryFile, CallersStreamIsReadAndLeftOpen)
{
    // Runs the same reads on a streamed and a non-streamed file, as both kinds can be handed in by
    // a caller.
    for (bool bStreaming : {false, true}) {
        c_MX_FILE* pStream = OpenResourceFile(m_strPath.c_str(), bStreaming, false);
        ASSERT_NE(pStream, nullptr);
        {
            std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser("given", pStream));
            int32_t nValue = 0;
            // Section -2 lies behind section 0 and its nested child, so the reader has to get past
            // them in the stream first.
            ASSERT_EQ(pParser->BeginSection(-2), 1);
            char szName[16];
            EXPECT_EQ(pParser->GetString("Name", szName, sizeof(szName), 1), 1);
            EXPECT_STREQ(szName, "named");
            EXPECT_EQ(pParser->GetInt("Count", &nValue, 0), 0);
        }
        // The parser is already destroyed here, and the stream still belongs to the test, which
        // gives up its own reference.
        pStream->Release();
    }
}

TEST(ParserReadBinary, MissingFileIsReportedAndLaterCallsFail)
{
    CTempDir dir;
    CErrorCapture errors;
    const std::string strPath = dir.File("none.bin");
    // Creation still returns an object for a missing file, so callers may use it without a null
    // check; its reads fail, while saving and restoring a state keep working.
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(strPath.c_str(), nullptr));
    EXPECT_TRUE(errors.Contains(("Cannot open [" + strPath + "] for parsing !").c_str()));
    ExerciseAllReads(pParser.get());
    EXPECT_EQ(pParser->PushStateAndRewind(), 1);
    EXPECT_EQ(pParser->PopState(), 1);
}

TEST(ParserReadBinary, StoredValuesAreNormalisedAndWrongMagicIsOnlyReported)
{
    CErrorCapture errors;
    // Built by hand with a stored 7, so the result of 1 must come from the reader and not from the
    // writer. The wrong magic is reported, yet the key after it remains readable.
    const Bytes arrFile = File(Key(0x11, "B", Int(7)), 0x12345678);
    std::unique_ptr<c_PARSER> pParser = FromMemory(arrFile);
    EXPECT_TRUE(errors.Contains("Bad UID [0xF666999F] != [0x12345678] in [mem.bin]"));
    int32_t nValue = 0;
    EXPECT_EQ(pParser->GetBool("B", &nValue, 1), 1);
    EXPECT_EQ(nValue, 1);
}

// Corrupt records: each is reported, never read past its section, and never loops.
TEST(ParserReadBinary, CorruptRecordsAreReportedAndSkipped)
{
    // The good key usually follows the damage. When the damaged record's size cannot be relied on,
    // the next record cannot be located and the good key is lost with it. It is still found when
    // it comes before the damage, after stray marker bytes, or when just the root's size is too
    // large.
    const Bytes arrGood = Key(0x12, "Good", Int(5));
    struct Case {
        const char* szName;
        Bytes arrFile;
        bool bGoodFound;
        const char* szReport;
    } arrCases[] = {
        {"key size shorter than its header", File(Key(0x12, "X", Int(1), 3) + arrGood), false, "Error inside"},
        {"key size of zero", File(Key(0x12, "X", Int(1), 0) + arrGood), false, "Error inside"},
        {"key size of 4 GiB", File(Key(0x12, "X", Int(1), 0xFFFFFFFF) + arrGood), false, "Error inside"},
        {"name longer than its record", File(Key(0x12, "X", Int(1), 0, 0x7FFFFFFF) + arrGood), false,
         "Error inside"},
        {"key past the end of its section", File(Key(0x12, "X", Int(1), 1000) + arrGood), false, "Error inside"},
        {"section past the end of its parent", File(Section(3, {}, 0xFFFFFFF0) + arrGood), false, "Error inside"},
        {"section size below its header", File(Section(3, {}, 4) + arrGood), false, "Error inside"},
        {"truncated key header", File(arrGood + Bytes{1, 9, 0}), true, "Cannot read 9 bytes (2) !"},
        {"value shorter than its type", File(Key(0x12, "Good", {1, 2})), false, "Cannot read 4 bytes (2) !"},
        {"bad marker before a good key", File(Bytes{7, 7, 7} + arrGood), true, "Error inside"},
        {"root larger than the file", File(arrGood, 0xF666999F, 0x7FFFFFFF), true, "Error inside"},
    };
    for (const Case& c : arrCases) {
        CErrorCapture errors;
        std::unique_ptr<c_PARSER> pParser = FromMemory(c.arrFile);
        int32_t nValue = 0;
        EXPECT_EQ(pParser->GetInt("Good", &nValue, 0), c.bGoodFound ? 1 : 0) << c.szName;
        EXPECT_EQ(nValue, c.bGoodFound ? 5 : 0) << c.szName;
        // No row holds a usable section 3, so the answer depends on the whole root, including
        // damage that lies behind the good key.
        EXPECT_EQ(pParser->BeginSection(3), 0) << c.szName;
        EXPECT_TRUE(errors.Contains(c.szReport)) << c.szName;
    }
}

TEST(ParserReadBinary, BrokenRootsLeaveNothingToRead)
{
    // The first file has a key marker where the root section should start, the second a proper
    // section with id 5 instead of -1, and the third ends inside the magic number.
    const Bytes arrRootless = {0x9F, 0x99, 0x66, 0xF6, 1, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes arrOtherId = {0x9F, 0x99, 0x66, 0xF6, 2, 8, 0, 0, 0, 5, 0, 0, 0};
    const Bytes arrTiny = {0x9F, 0x99};
    for (const Bytes* pFile : {&arrRootless, &arrOtherId, &arrTiny}) {
        CErrorCapture errors;
        std::unique_ptr<c_PARSER> pParser = FromMemory(*pFile);
        EXPECT_GE(errors.Count(), 1u);
        ExerciseAllReads(pParser.get());
    }
}

TEST(ParserReadBinary, EveryTruncationIsSafe)
{
    CTempDir dir;
    const std::string strPath = dir.File("sample.bin");
    WriteSample(strPath);
    const Bytes arrFile = ReadFileBytes(strPath);
    // Stops one byte short of the full file, which is intact and would not have to report
    // anything. Length 0 is included, so an empty buffer is covered as well.
    for (size_t nLength = 0; nLength < arrFile.size(); ++nLength) {
        CErrorCapture errors;
        // A copy of exactly nLength bytes, so a read past it is caught by the address sanitizer.
        const Bytes arrPrefix(arrFile.begin(), arrFile.begin() + nLength);
        std::unique_ptr<c_PARSER> pParser = FromMemory(arrPrefix);
        ExerciseAllReads(pParser.get());
        EXPECT_GE(errors.Count(), 1u) << "prefix of " << nLength;
    }
}

TEST(ParserReadBinary, NestingStopsAtTheStackLimit)
{
    // Built from the inside out: each turn wraps the previous content in another section 1, with
    // the key at the bottom.
    Bytes arrContent = Key(0x12, "Bottom", Int(1));
    for (int i = 0; i < c_PARSER_READ_BINARY::PARSER_MAX_LEVELS + 2; ++i)
        arrContent = Section(1, arrContent);
    const Bytes arrFile = File(arrContent);
    CErrorCapture errors;
    std::unique_ptr<c_PARSER> pParser = FromMemory(arrFile);
    int nEntered = 0;
    while (pParser->BeginSection(1))
        ++nEntered;
    // The file is nested 4 levels deeper than this, so the loop ends because of the limit and not
    // because the sections run out. With the root counted, 126 entered sections make the 127
    // levels.
    EXPECT_EQ(nEntered, c_PARSER_READ_BINARY::PARSER_MAX_LEVELS - 2) << "127 levels with the root";
    EXPECT_TRUE(errors.Contains("Error inside"));
}
