/*
 * Checks the binary writer byte by byte against files it has just produced. A file is four magic
 * bytes followed by a root section; marker 2 starts a section and marker 1 a key, and each is
 * followed by a four-byte little-endian size that counts itself but not the marker. A section's
 * size is known only once its content is written, so the tests destroy the writer before they read
 * the file. The later tests cover refused calls, sections left open and nesting that goes too
 * deep.
 */
#include "enginecore/Parser/ParserWriteBinary.h"

#include "enginecore/Misc/Math3D.h"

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

// Stream buffer iterators pass every byte through unchanged, whitespace included. A file that
// cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFileBytes(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Copies the bytes because a float inside a record may start at any offset, where reading through
// a cast pointer would be undefined.
float FloatAt(const std::vector<uint8_t>& arrBytes, size_t nOffset)
{
    float fValue;
    std::memcpy(&fValue, arrBytes.data() + nOffset, 4);
    return fValue;
}

} // namespace

TEST(ParserWriteBinary, EmptyFileIsMagicAndRoot)
{
    CTempDir dir;
    const std::string strPath = dir.File("empty.bin");
    // Creating and deleting the writer is enough to produce a whole file. The root's size is 8:
    // four bytes for the size itself and four for the id.
    delete CreateBinaryWriteParser(strPath.c_str());
    const std::vector<uint8_t> arrExpected = {0x9F, 0x99, 0x66, 0xF6, 2, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadFileBytes(strPath), arrExpected);
}

TEST(ParserWriteBinary, KeysAndSectionsAreWrittenByteExact)
{
    CTempDir dir;
    const std::string strPath = dir.File("keys.bin");
    {
        std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
        EXPECT_EQ(pWriter->PutString("S", "hi"), 1);
        EXPECT_EQ(pWriter->BeginSection(3), 1);
        EXPECT_EQ(pWriter->PutBool("B", 5), 1);
        EXPECT_EQ(pWriter->EndSection(), 1);
        EXPECT_EQ(pWriter->PutFloat("F", 1.0f), 1);
        EXPECT_EQ(pWriter->PutString("E", ""), 1);
    }
    // A key's size is 9 plus name plus value, where 9 covers size (4), type (1) and name length
    // (4); "S" = "hi" gives 9 + 1 + 2 = 12. With the marker bytes the root holds 13 + 24 + 15 + 11
    // = 63 bytes, hence 8 + 63 = 71.
    const std::vector<uint8_t> arrExpected = {
        0x9F, 0x99, 0x66, 0xF6,                                       // magic
        2, 71, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,                       // root: size 8 + 63, id -1
        1, 12, 0, 0, 0, 0x16, 1, 0, 0, 0, 'S', 'h', 'i',              // STRING "S" = "hi"
        2, 23, 0, 0, 0, 3, 0, 0, 0,                                   // section 3: size 8 + 15
        1, 14, 0, 0, 0, 0x11, 1, 0, 0, 0, 'B', 1, 0, 0, 0,            // BOOL "B": 5 stored as 1
        1, 14, 0, 0, 0, 0x13, 1, 0, 0, 0, 'F', 0, 0, 0x80, 0x3F,      // FLOAT "F" = 1.0
        1, 10, 0, 0, 0, 0x16, 1, 0, 0, 0, 'E',                        // empty STRING: size 9 + n
    };
    EXPECT_EQ(ReadFileBytes(strPath), arrExpected);
}

TEST(ParserWriteBinary, VectorMatrixAndDataValuesInMemoryOrder)
{
    CTempDir dir;
    const std::string strPath = dir.File("values.bin");
    c_MATRIX matrix = {};
    // Gives each cell its own number in row order, for example m[1][2] = 7, so a transposed matrix
    // could not pass.
    for (int i = 0; i < 16; ++i)
        matrix.m[i / 4][i % 4] = float(i + 1);
    const uint8_t arrData[3] = {0xAA, 0xBB, 0xCC};
    {
        std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
        pWriter->PutVector("V", c_VECTOR{1.5f, -2.0f, 3.0f, 4.0f});
        pWriter->PutMatrix("M", matrix);
        pWriter->PutData("D", arrData, 3);
        pWriter->PutInt("I", -2);
    }
    const std::vector<uint8_t> arrBytes = ReadFileBytes(strPath);
    // Records start after the 13-byte root header; each value follows marker, 9-byte header and a 1-char name.
    const size_t nVector = 13;
    // The 11 is one marker byte, the 9-byte header and a one-character name. The records therefore
    // start at 13, 40, 115 and 129, and the file ends at 144.
    const size_t nMatrix = nVector + 11 + 16;
    const size_t nData = nMatrix + 11 + 64;
    const size_t nInt = nData + 11 + 3;
    ASSERT_EQ(arrBytes.size(), nInt + 11 + 4);
    EXPECT_EQ(arrBytes[nVector + 5], 0x14);
    // Components are four bytes apart, so + 4 is y and + 12 is w.
    EXPECT_EQ(FloatAt(arrBytes, nVector + 11 + 4), -2.0f);
    EXPECT_EQ(FloatAt(arrBytes, nVector + 11 + 12), 4.0f);
    EXPECT_EQ(arrBytes[nMatrix + 5], 0x15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(FloatAt(arrBytes, nMatrix + 11 + 4 * i), float(i + 1)) << "row by row, float " << i;
    // The total is 13, so looking at the lowest byte of the size is enough.
    EXPECT_EQ(arrBytes[nData + 1], 9 + 1 + 3);
    EXPECT_EQ(arrBytes[nData + 5], 0x17);
    EXPECT_EQ(std::vector<uint8_t>(arrBytes.begin() + nData + 11, arrBytes.begin() + nData + 14),
              std::vector<uint8_t>(arrData, arrData + 3));
    // -2 in two's complement, lowest byte first.
    EXPECT_EQ(std::vector<uint8_t>(arrBytes.begin() + nInt + 11, arrBytes.end()),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(ParserWriteBinary, RefusesWhatItCannotWrite)
{
    CTempDir dir;
    const std::string strPath = dir.File("refused.bin");
    CErrorCapture errors;
    {
        std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
        const uint8_t nByte = 1;
        // Data needs a positive length; zero and negative ones are refused before anything reaches
        // the file.
        EXPECT_EQ(pWriter->PutData("D", &nByte, 0), 0);
        EXPECT_EQ(pWriter->PutData("D", &nByte, -4), 0);
        int32_t nValue = 0;
        EXPECT_EQ(pWriter->GetInt("I", &nValue, 1), 0);
        EXPECT_EQ(pWriter->HasSection(1), 0);
        EXPECT_EQ(pWriter->GetData2("D", &nValue, 4, 1), 0);
        EXPECT_EQ(pWriter->PushState(), 0);
    }
    // Two puts, three queries and one PushState, with one report each.
    EXPECT_EQ(errors.Count(), 6u);
    EXPECT_TRUE(errors.Contains("Not supported !"));
    EXPECT_TRUE(errors.Contains("Unsupported !"));
    // 13 bytes is the size of an empty file: magic and root header.
    EXPECT_EQ(ReadFileBytes(strPath).size(), 13u) << "nothing written for refused data";
}

TEST(ParserWriteBinary, UncreatableFileIsReportedAndHarmless)
{
    CTempDir dir;
    // The folder does not exist and the writer is not expected to create it. The object must still
    // accept calls and answer them with 0.
    const std::string strPath = dir.File("missing-folder/x.bin");
    CErrorCapture errors;
    std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
    EXPECT_TRUE(errors.Contains("Cannot open ["));
    EXPECT_EQ(pWriter->PutInt("I", 1), 0);
    EXPECT_EQ(pWriter->BeginSection(1), 0);
    EXPECT_EQ(pWriter->EndSection(), 0);
}

TEST(ParserWriteBinary, SectionsLeftOpenAreClosedAtTheEnd)
{
    CTempDir dir;
    const std::string strPath = dir.File("open.bin");
    CErrorCapture errors;
    {
        std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
        pWriter->BeginSection(1);
        pWriter->BeginSection(2);
    }
    // Two sections are left open, but they are expected to share one report.
    EXPECT_EQ(errors.Count(), 1u);
    // Sizes add up from the inside: the innermost section is 8, the one around it 8 + 9 = 17, and
    // the root 8 + 18 = 26.
    const std::vector<uint8_t> arrExpected = {0x9F, 0x99, 0x66, 0xF6, 2, 26, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                              2, 17, 0, 0, 0, 1, 0, 0, 0, 2, 8, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(ReadFileBytes(strPath), arrExpected) << "no size placeholder left behind";
}

TEST(ParserWriteBinary, NestingBeyondTheStackIsRefusedAndStaysBalanced)
{
    CTempDir dir;
    const std::string strPath = dir.File("deep.bin");
    CErrorCapture errors;
    // The root takes one place on the stack, so of these MAX + 3 calls MAX - 1 succeed and four
    // are refused.
    const int nLevels = c_PARSER_WRITE_BINARY::PARSER_MAX_OPEN_SECTIONS + 3;
    {
        std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
        int nOpened = 0;
        for (int i = 0; i < nLevels; ++i)
            nOpened += pWriter->BeginSection(i);
        EXPECT_EQ(nOpened, c_PARSER_WRITE_BINARY::PARSER_MAX_OPEN_SECTIONS - 1) << "the root is one of them";
        // Ends the refused sections too. Those four calls must neither close a section that is
        // really open nor add reports, or the counts below would not hold.
        for (int i = 0; i < nLevels; ++i)
            pWriter->EndSection();
    }
    EXPECT_EQ(errors.Count(), 4u) << "one report per refused section";
    const std::vector<uint8_t> arrBytes = ReadFileBytes(strPath);
    // Four magic bytes plus nine for each section that was opened, the root included.
    ASSERT_EQ(arrBytes.size(), 4u + 9u * c_PARSER_WRITE_BINARY::PARSER_MAX_OPEN_SECTIONS);
    // The root's size field starts at offset 5, behind the magic and the marker.
    const int nRootSize = arrBytes[5] | arrBytes[6] << 8 | arrBytes[7] << 16 | arrBytes[8] << 24;
    EXPECT_EQ(nRootSize, 9 * (c_PARSER_WRITE_BINARY::PARSER_MAX_OPEN_SECTIONS - 1) + 8);
}
