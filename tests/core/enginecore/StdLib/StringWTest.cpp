/*
 * Exercises the wide string on UTF-16 units: conversion from ANSI, trimming, searching, formatting
 * and the stream form. The stream tests build their input with StoredString or as plain bytes,
 * read it through CStringTestStream and count reported errors with CErrorCapture. The arena
 * switches are global, so the test that sets them also clears them.
 */
#include "enginecore/StdLib/StringW.h"

#include "common/ErrorCapture.h"
#include "core/enginecore/StdLib/StringTestStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const CSStringW& str) { return std::u16string(str.GetText(), str.GetLength()); }

TEST(StringW, AssignAnsiConvertsFromTheAnsiCodePage)
{
    struct Case {
        const char* szAnsi;
        const char16_t* szExpected;
    };
    // The accented row matches Windows-1250, where 0xE8 is U+010D. Its literal is split after \xE8
    // because the following e is a hex digit and would be taken into the escape.
    const Case arrCases[] = {
        {"plain", u"plain"},
        {"\xE8" "ern\xE9 \x8A", u"\u010Dern\u00E9 \u0160"},
        {"", u""},
        {nullptr, u""},
    };
    for (const Case& c : arrCases) {
        CSStringW s(u"old text");
        CSStringW other(s);
        s.AssignAnsi(c.szAnsi);
        EXPECT_EQ(Text(s), c.szExpected);
        EXPECT_EQ(Text(CSStringW::FromAnsi(c.szAnsi)), c.szExpected);
        EXPECT_EQ(Text(other), u"old text");
    }
    CSStringW empty(u"x");
    empty.AssignAnsi("");
    EXPECT_EQ(empty.GetLength(), 0);
}

TEST(StringW, TrimTakesOnlyTabLineFeedFormFeedAndSpace)
{
    CSStringW s(u"\r \t\n\fword\v \f");
    // The leading \r is not in the trimmed set and stops this at once, so the blanks behind it
    // stay; on the right, \f and the space go and \v stops the trim.
    s.TrimLeft();
    EXPECT_EQ(Text(s), u"\r \t\n\fword\v \f");
    s.TrimRight();
    EXPECT_EQ(Text(s), u"\r \t\n\fword\v");
    CSStringW t(u" \t x \n");
    t.TrimLeft();
    t.TrimRight();
    EXPECT_EQ(Text(t), u"x");
}

TEST(StringW, DropRightAndSearches)
{
    CSStringW s(u"abcdef");
    CSStringW copy(s);
    s.DropRight(2);
    EXPECT_EQ(Text(s), u"abcd");
    EXPECT_EQ(Text(copy), u"abcdef");
    s.DropRight(99);
    EXPECT_EQ(s.GetLength(), 0);

    const CSStringW text(u"Hra \u010Cas HRA");
    EXPECT_EQ(Text(text.ReplaceNoCase(u"hra", u"x")), u"x \u010Cas x");
    EXPECT_EQ(Text(text.ReplaceNoCase(u"\u010Das", u"y")), u"Hra \u010Cas HRA") << "only ASCII folds";
    EXPECT_EQ(text.FindChar(u'\u010C'), 4);
    EXPECT_EQ(Text(text.Mid(4, 3)), u"\u010Cas");
}

TEST(StringW, FormatUsesWideRules)
{
    CSStringW s;
    // In a wide format %s takes UTF-16 text and %S takes narrow text.
    s.Format(u"%s=%d (%S)", u"k\u00E9y", 5, "narrow");
    EXPECT_EQ(Text(s), u"k\u00E9y=5 (narrow)");
    const std::u16string strLong(3000, u'w');
    s.Format(u"%s.", strLong.c_str());
    EXPECT_EQ(s.GetLength(), 3001);
}

TEST(StringW, StreamFormIsACountOfUtf16LittleEndianUnits)
{
    CStringTestStream out;
    CSStringW(u"A\u010D").Write(out);
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 'A', 0, 0x0D, 0x01};
    EXPECT_EQ(out.Written(), expected);

    CStringTestStream in(expected);
    CSStringW s;
    EXPECT_TRUE(s.Read(in));
    EXPECT_EQ(Text(s), u"A\u010D");
}

TEST(StringW, TruncatedStreamInput)
{
    {
        // Two units claimed, three bytes delivered: one whole unit is kept.
        CErrorCapture errors;
        // With its length hidden the stream offers nothing to check the count against, so the
        // shortage shows only while reading; the lone byte 'b' is half a unit and is dropped.
        CStringTestStream in(StoredString(2, {'a', 0, 'b'}), false);
        CSStringW s;
        EXPECT_FALSE(s.Read(in));
        EXPECT_EQ(Text(s), u"a");
        EXPECT_GE(errors.Count(), 1u);
    }
    {
        // 0x40000000 units would need 2 GiB: refused against the bytes left.
        CErrorCapture errors;
        CStringTestStream in(StoredString(0x40000000, {'a', 0}));
        CSStringW s(u"old");
        EXPECT_FALSE(s.Read(in));
        // A refused read does not keep the old text: the string ends on the shared empty body.
        EXPECT_EQ(s.GetBody(), StringEmptyBody<char16_t>());
        EXPECT_GE(errors.Count(), 1u);
    }
}

TEST(StringW, ArenaSwitchIsPerWidth)
{
    const std::vector<uint8_t> bytes = StoredString(1, {'z', 0});
    CSStringW wide;
    s_bStringArenaA = true; // the narrow switch does not affect wide strings
    CStringTestStream in1(bytes);
    wide.Read(in1);
    s_bStringArenaA = false;
    EXPECT_EQ(wide.GetBody()->m_nKind, STRING_BODY_HEAP);

    CSStringW other;
    s_bStringArenaW = true;
    CStringTestStream in2(bytes);
    other.Read(in2);
    // The switch matters during Read; the body keeps its arena kind after it is cleared.
    s_bStringArenaW = false;
    EXPECT_EQ(other.GetBody()->m_nKind, STRING_BODY_ARENA);
    EXPECT_EQ(Text(other), u"z");
}

} // namespace
