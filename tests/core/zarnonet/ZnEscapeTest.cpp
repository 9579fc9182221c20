/*
 * Pins how text is escaped for a quoted argument, how received text is turned back, how a line is
 * cut into tokens and how numbers are read. Two tables fix each direction of the escaping by
 * itself, and a round trip then joins them. The token tests pass one view through successive
 * ZnNextToken calls, each of which takes its token off the front, so the order of those calls
 * matters.
 */
#include "zarnonet/ZnEscape.h"

#include <gtest/gtest.h>

TEST(ZnEscape, EscapesPercentBeforeQuoteAndNothingElse)
{
    // A percent sign replaced after the quote would also hit the new %22 and give %2522, which is
    // the right result only for text that already reads %22.
    struct Case {
        const char* szIn;
        const char* szOut;
    } cases[] = {
        {"plain text", "plain text"},
        {"100%", "100%25"},
        {"say \"hi\"", "say %22hi%22"},
        {"%\"", "%25%22"},
        {"%22", "%2522"},
        {"<b>#$&", "<b>#$&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZnEscape(c.szIn), c.szOut) << c.szIn;
}

TEST(ZnEscape, UnescapeFollowsTheReceiveRules)
{
    // A doubled percent gives one, and two hex digits of either case give a byte. Before anything
    // else the percent is dropped, so x%2 gives x2, but one that ends the text stays.
    struct Case {
        const char* szIn;
        const char* szOut;
    } cases[] = {
        {"a%20b", "a b"},
        {"%%", "%"},
        {"%4a%4A", "JJ"},
        {"x%zzy", "xzzy"},
        {"x%2", "x2"},
        {"end%", "end%"},
        {"%25%22", "%\""},
        {"%ff", "\xff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZnUnescape(c.szIn), c.szOut) << c.szIn;
}

TEST(ZnEscape, EscapedTextSurvivesTheRoundTrip)
{
    for (const char* szText : {"100% sure", "\"quoted\" %22 %%", "%", "\"", ""})
        EXPECT_EQ(ZnUnescape(ZnEscape(szText)), szText);
}

TEST(ZnEscape, TokensAreQuotedOrBare)
{
    std::string_view rest = "  send bob \"two words\" \"100%25\" \"open";
    EXPECT_EQ(ZnNextToken(rest), "send");
    EXPECT_EQ(ZnNextToken(rest), "bob");
    EXPECT_EQ(ZnNextToken(rest), "two words");
    EXPECT_EQ(ZnNextToken(rest), "100%");
    // An unterminated quote runs to the end of the line.
    EXPECT_EQ(ZnNextToken(rest), "open");
    EXPECT_EQ(ZnNextToken(rest), "");
    EXPECT_TRUE(rest.empty());
}

TEST(ZnEscape, BareTokensAreNotUnescaped)
{
    std::string_view rest = "a%20b\tc";
    EXPECT_EQ(ZnNextToken(rest), "a%20b");
    // The tab that ended the token is gone from the rest too.
    EXPECT_EQ(rest, "c");
}

TEST(ZnEscape, NumbersReadByTheirRules)
{
    EXPECT_EQ(ZnParseInt(""), 0);
    EXPECT_EQ(ZnParseInt("-12abc"), -12);
    // The prefix picks the base: 0x10 is hexadecimal 16 and 010 is octal 8.
    EXPECT_EQ(ZnParseUInt("0x10"), 16u);
    EXPECT_EQ(ZnParseUInt("010"), 8u);
    EXPECT_EQ(ZnParseUInt("42"), 42u);
    EXPECT_EQ(ZnParseInt64("9000000000"), 9000000000LL);
}
