/*
 * Pins the null-tolerant and ASCII case-folding string helpers to exact results. The null-safe
 * compare is checked for the returned number itself, and each table case of the narrow search
 * turns the found pointer into an offset, with -1 for null.
 */
#include "enginecore/StdLib/StrUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(StrUtil, StrCmpNullSafe)
{
    EXPECT_EQ(StrCmpNullSafe(nullptr, nullptr), 0);
    EXPECT_EQ(StrCmpNullSafe("a", nullptr), 1);
    EXPECT_EQ(StrCmpNullSafe(nullptr, ""), 1);
    EXPECT_EQ(StrCmpNullSafe("abc", "abc"), 0);
    EXPECT_EQ(StrCmpNullSafe("abd", "abc"), 1);
    // The end of the shorter string takes part as byte 0, so the result is 0 - 'c', the plain
    // difference at the first unequal position.
    EXPECT_EQ(StrCmpNullSafe("ab", "abc"), -'c');
    EXPECT_EQ(StrCmpNullSafe("\xE8", "a"), 0xE8 - 'a') << "bytes compare unsigned";
    EXPECT_NE(StrCmpNullSafe("A", "a"), 0);
}

TEST(StrUtil, StrStrNoCase)
{
    struct Case {
        const char* szText;
        const char* szNeedle;
        int nExpected; // offset, -1 for null
    };
    const Case arrCases[] = {
        {"-Window -NOSOUND", "-nosound", 8},
        {"missile.PRT", ".prt", 7},
        {"abc", "", 0},
        {"abc", "abcd", -1},
        {"", "a", -1},
        {"aab", "ab", 1},
        {"\xC8\x41", "\xE8" "a", -1}, // bytes above 127 do not fold
        {"x\xFFy", "\xFFY", 1},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szText);
        const char* pFound = StrStrNoCaseA(c.szText, c.szNeedle);
        EXPECT_EQ(pFound ? pFound - c.szText : -1, c.nExpected);
    }
    EXPECT_EQ(StrStrNoCaseA(nullptr, "a"), nullptr);

    const char16_t* szWide = u"Hello \u010CESKO world";
    EXPECT_EQ(StrStrNoCaseW(szWide, u"WORLD"), szWide + 12);
    // Folding is limited to ASCII in the wide search too: U+010D does not match the U+010C in the
    // text.
    EXPECT_EQ(StrStrNoCaseW(szWide, u"\u010Desko"), nullptr);
    EXPECT_EQ(StrStrNoCaseW(szWide, u""), szWide);
}

TEST(StrUtil, StrCmpNoCaseA)
{
    EXPECT_EQ(StrCmpNoCaseA("Data\\Levels", "DATA\\levels"), 0);
    EXPECT_LT(StrCmpNoCaseA("abc", "ABD"), 0);
    EXPECT_GT(StrCmpNoCaseA("abc", nullptr), 0);
    EXPECT_NE(StrCmpNoCaseA("\xC8", "\xE8"), 0);
}

} // namespace
