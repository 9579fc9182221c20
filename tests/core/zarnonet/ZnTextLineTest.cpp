/*
 * Checks both ends of a text line: building one from a keyword and its arguments, and splitting a
 * received one into mark, keyword and rest.
 */
#include "zarnonet/ZnTextLine.h"

#include "zarnonet/ZnEscape.h"

#include <gtest/gtest.h>

TEST(ZnTextLine, LinesQuoteEveryArgument)
{
    CZnLine line("/x");
    // Arg escapes and quotes, Unescaped quotes the text as it is, Num2 pads to two digits, and
    // Bare adds neither quotes nor escapes.
    line.Arg("a\"b%").Unescaped("c%d").Num(-3).Num2(5).Bare("1A#2B#3C");
    EXPECT_EQ(line.Text(), "/x \"a%22b%25\" \"c%d\" \"-3\" \"05\" 1A#2B#3C");
    EXPECT_EQ(ZnLineBytes("ab", nullptr), (ZnBytes{'a', 'b', 0}));
    // A block goes behind the zero that ends the line, so its bytes are not part of the text.
    ZnBytes block{9};
    EXPECT_EQ(ZnLineBytes("ab", &block), (ZnBytes{'a', 'b', 0, 9}));
}

TEST(ZnTextLine, LinesSplitByTheirFirstCharacter)
{
    struct Case {
        const char* szLine;
        char cMark;
        const char* szKeyword;
        const char* szRest;
    } cases[] = {
        {"$gameuser bob and more", '$', "gameuser", "bob and more"},
        {"/$gameuser bob", '$', "gameuser", "bob"},
        {"&game \"g\"", '&', "game", "\"g\""},
        {"/send \"a\" \"b\"", 0, "send", "\"a\" \"b\""},
        {"xSEND a", 0, "SEND", "a"},
        {"/@info x", 0, "info", "x"},
    };
    // One leading character is dropped whatever it is, as xSEND shows. A $ or & is reported as the
    // mark, $ also behind a slash, while the @ of /@info is dropped with mark 0.
    for (const Case& c : cases) {
        SZnLineParts parts;
        ASSERT_TRUE(ZnSplitLine(c.szLine, parts)) << c.szLine;
        EXPECT_EQ(parts.cMark, c.cMark) << c.szLine;
        EXPECT_EQ(parts.strKeyword, c.szKeyword) << c.szLine;
        EXPECT_EQ(parts.rest, c.szRest) << c.szLine;
    }
    SZnLineParts parts;
    EXPECT_FALSE(ZnSplitLine("", parts));
    EXPECT_TRUE(ZnKeywordIs("SeNd", "send"));
    EXPECT_FALSE(ZnKeywordIs("sends", "send"));
}
