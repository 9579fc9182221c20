/*
 * Guards the token table that maps numeric ids to key names and types. One test walks every row
 * and the end marker, one pins selected rows by value, and one checks that FindToken returns null
 * and reports ids outside the table.
 */
#include "enginecore/Parser/Parser.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ParserTokens, TableRowsMatchTheirPositions)
{
    std::set<std::string> setNames;
    for (int i = 0; i < PARSER_TOKEN_COUNT; ++i) {
        // A row's id must equal its index, so a row inserted in the middle would shift the rows
        // behind it and fail here.
        EXPECT_EQ(g_arrParserTokens[i].nId, i);
        EXPECT_GE(g_arrParserTokens[i].nType, PARSER_TYPE_BOOL);
        EXPECT_LE(g_arrParserTokens[i].nType, PARSER_TYPE_DATA);
        setNames.insert(g_arrParserTokens[i].szName);
    }
    EXPECT_EQ(setNames.size(), size_t(PARSER_TOKEN_COUNT)) << "names are unique";
    // The array holds one more row than PARSER_TOKEN_COUNT, and this index reads that end marker.
    const SParserToken& end = g_arrParserTokens[PARSER_TOKEN_COUNT];
    EXPECT_EQ(end.nId, 141);
    EXPECT_EQ(end.nType, 0);
    EXPECT_STREQ(end.szName, "$$$");
}

TEST(ParserTokens, RowsWhoseNamesMisleadKeepTheirTypes)
{
    struct Case {
        int32_t nId;
        const char* szName;
        int32_t nType;
    } arrCases[] = {
        {0, "Name", PARSER_TYPE_STRING},       {2, "FrameData", PARSER_TYPE_DATA},
        {10, "Faces", PARSER_TYPE_DATA},        {20, "Color", PARSER_TYPE_VECTOR},
        {54, "BindMatrix", PARSER_TYPE_DATA},   {55, "SelfMatrix", PARSER_TYPE_MATRIX},
        {69, "FontItalic", PARSER_TYPE_BOOL},   {88, "EAX_POSITIONLEFTMATRIX", PARSER_TYPE_FLOAT},
        {105, "EAX_WET2DRYMIX", PARSER_TYPE_FLOAT}, {113, "SRATE", PARSER_TYPE_INT},
        {133, "ImageMask", PARSER_TYPE_STRING}, {140, "TipsNum", PARSER_TYPE_INT},
    };
    for (const Case& c : arrCases) {
        const SParserToken* pRow = c_PARSER::FindToken(c.nId);
        // Has to be an ASSERT, since the row is dereferenced next.
        ASSERT_NE(pRow, nullptr) << c.nId;
        EXPECT_STREQ(pRow->szName, c.szName);
        EXPECT_EQ(pRow->nType, c.nType) << c.szName;
    }
}

TEST(ParserTokens, UnknownIdsAreReportedNotRead)
{
    // 141 is the id stored in the end marker, which must not be found as a token.
    for (int32_t nId : {141, -1, 100000}) {
        CErrorCapture errors;
        EXPECT_EQ(c_PARSER::FindToken(nId), nullptr);
        EXPECT_TRUE(errors.Contains(("Token not found (" + std::to_string(nId) + ") !").c_str()));
    }
}
