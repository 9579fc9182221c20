/*
 * Checks the static helpers that read and write keys by numeric token id instead of by name. The
 * fixture writes one value per table type to a binary file and reopens it with the binary reader,
 * so each read depends on the token table giving the same name and type on both sides. The
 * remaining tests cover an absent key, a token used with the wrong type and an id outside the
 * table.
 */
#include "enginecore/Parser/Parser.h"

#include "enginecore/Misc/Math3D.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Token ids used below, with their table types.
constexpr int32_t TOKEN_NAME = 0;          // STRING
constexpr int32_t TOKEN_NUM_FRAMES = 1;    // INT
constexpr int32_t TOKEN_CHILD_COUNT = 3;   // INT
constexpr int32_t TOKEN_BARREL = 6;        // BOOL
constexpr int32_t TOKEN_FACES = 10;        // DATA
constexpr int32_t TOKEN_IN_RANGE = 17;     // FLOAT
constexpr int32_t TOKEN_COLOR = 20;        // VECTOR
constexpr int32_t TOKEN_SELF_MATRIX = 55;  // MATRIX

} // namespace

class ParserTokenHelpers : public ::testing::Test {
protected:
    // The inner block destroys the writer before the reader opens the same path, because the file
    // is complete only once the writer is gone.
    void SetUp() override
    {
        const std::string strPath = m_dir.File("tokens.bin");
        {
            std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
            // One helper serves both types and the table row decides: BARREL is a BOOL, so 5 will
            // be read back as 1, while CHILD_COUNT is an INT and keeps its -4.
            EXPECT_EQ(c_PARSER::PutBoolOrIntByToken(pWriter.get(), TOKEN_BARREL, 5), 1);
            EXPECT_EQ(c_PARSER::PutBoolOrIntByToken(pWriter.get(), TOKEN_CHILD_COUNT, -4), 1);
            EXPECT_EQ(c_PARSER::PutFloatByToken(pWriter.get(), TOKEN_IN_RANGE, 0.75f), 1);
            EXPECT_EQ(c_PARSER::PutVectorByToken(pWriter.get(), TOKEN_COLOR, c_VECTOR{1, 2, 3, 4}), 1);
            EXPECT_EQ(c_PARSER::PutStringByToken(pWriter.get(), TOKEN_NAME, "mesh"), 1);
            const uint8_t arrFaces[6] = {9, 8, 7, 6, 5, 4};
            EXPECT_EQ(c_PARSER::PutDataByToken(pWriter.get(), TOKEN_FACES, arrFaces, 6), 1);
            c_MATRIX matrix = {};
            // A single cell off the diagonal is set, so swapped rows and columns would show up.
            matrix.m[2][1] = 3.5f;
            // Written by name but read back through token 55, which ties that id to the name
            // "SelfMatrix".
            EXPECT_EQ(pWriter->PutMatrix("SelfMatrix", matrix), 1);
        }
        m_pReader.reset(CreateBinaryReadParser(strPath.c_str(), nullptr));
    }

    // Declared before the reader, so it is destroyed after it and the directory outlives the
    // parser that was opened on a file in it.
    CTempDir m_dir;
    std::unique_ptr<c_PARSER> m_pReader;
};

TEST_F(ParserTokenHelpers, EveryTypeRoundTripsByToken)
{
    CErrorCapture errors;
    c_PARSER* pReader = m_pReader.get();
    int32_t nBarrel = 0, nChildren = 0, nChildrenByInt = 0;
    float fRange = 0;
    c_VECTOR color = {};
    // GetStringByToken takes no length, so the buffer has to have this agreed size.
    char szName[PARSER_TOKEN_STRING_LENGTH];
    std::string strName;
    uint8_t arrFaces[6] = {};
    c_MATRIX matrix = {};
    EXPECT_EQ(c_PARSER::GetBoolOrIntByToken(pReader, TOKEN_BARREL, &nBarrel, 1), 1);
    EXPECT_EQ(c_PARSER::GetBoolOrIntByToken(pReader, TOKEN_CHILD_COUNT, &nChildren, 1), 1);
    EXPECT_EQ(c_PARSER::GetIntByToken(pReader, TOKEN_CHILD_COUNT, &nChildrenByInt, 0), 1);
    EXPECT_EQ(c_PARSER::GetFloatByToken(pReader, TOKEN_IN_RANGE, &fRange, 1), 1);
    EXPECT_EQ(c_PARSER::GetVectorByToken(pReader, TOKEN_COLOR, &color, 1), 1);
    EXPECT_EQ(c_PARSER::GetStringByToken(pReader, TOKEN_NAME, szName, 1), 1);
    EXPECT_EQ(c_PARSER::GetCSStringByToken(pReader, TOKEN_NAME, strName, 1), 1);
    EXPECT_EQ(c_PARSER::GetDataByToken3(pReader, TOKEN_FACES, arrFaces, 6, 1), 1);
    EXPECT_EQ(c_PARSER::GetMatrixByToken(pReader, TOKEN_SELF_MATRIX, &matrix, 1), 1);
    EXPECT_EQ(nBarrel, 1);
    EXPECT_EQ(nChildren, -4);
    EXPECT_EQ(nChildrenByInt, -4);
    EXPECT_EQ(fRange, 0.75f);
    EXPECT_EQ(color.z, 3.0f);
    EXPECT_STREQ(szName, "mesh");
    EXPECT_EQ(strName, "mesh");
    EXPECT_EQ(arrFaces[5], 4);
    EXPECT_EQ(matrix.m[2][1], 3.5f);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ParserTokenHelpers, IntByTokenDefaultIsAlsoTheRequiredFlag)
{
    CErrorCapture errors;
    int32_t nFrames = -1;
    // NumFrames is not written by the fixture. The last argument is both the default to store and
    // the required flag: 0 stores 0 silently, 5 stores 5 and also reports the key as missing. The
    // return value is 0 both times, so it tells a default from a value that was read.
    EXPECT_EQ(c_PARSER::GetIntByToken(m_pReader.get(), TOKEN_NUM_FRAMES, &nFrames, 0), 0);
    EXPECT_EQ(nFrames, 0);
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(c_PARSER::GetIntByToken(m_pReader.get(), TOKEN_NUM_FRAMES, &nFrames, 5), 0);
    EXPECT_EQ(nFrames, 5);
    EXPECT_TRUE(errors.Contains("Required key not found ! [INT][NumFrames]"));
}

TEST_F(ParserTokenHelpers, WrongTokenTypeIsReportedAndReadByName)
{
    CErrorCapture errors;
    float fValue = -1;
    // ChildCount is an INT key: the FLOAT read by its name is made and finds nothing.
    EXPECT_EQ(c_PARSER::GetFloatByToken(m_pReader.get(), TOKEN_CHILD_COUNT, &fValue, 0), 0);
    // The number in the report is the type from the table row, here 2 for INT, not the type that
    // was asked for.
    EXPECT_TRUE(errors.Contains("[ChildCount][2]"));
    EXPECT_EQ(fValue, -1.0f);

    errors.Clear();
    int32_t nValue = 0;
    // The key is required, so a read that found nothing would add a second report. A count of 1
    // shows that no read was tried.
    EXPECT_EQ(c_PARSER::GetBoolOrIntByToken(m_pReader.get(), TOKEN_IN_RANGE, &nValue, 1), 0);
    EXPECT_EQ(errors.Count(), 1u) << "BOOL-or-INT helpers refuse other rows without reading";
    EXPECT_TRUE(errors.Contains("[InRange][3]"));

    errors.Clear();
    // Without a table row there is no name to fall back on, so the unknown id is the only report.
    EXPECT_EQ(c_PARSER::GetIntByToken(m_pReader.get(), 500, &nValue, 1), 0);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("Token not found (500) !"));
}
