#include "enginecore/StdLib/Hash.h"

#include <gtest/gtest.h>

namespace {

TEST(Hash, NarrowHashFoldsAsciiAndAddsOtherBytesSigned)
{
    struct Case {
        const char* szText;
        unsigned nExpected;
    };
    const Case arrCases[] = {
        {nullptr, 0},
        {"", 0},
        {"a", 97},
        {"A", 97},
        {"Ab", 97 * 33 + 98},
        {"aB", 97 * 33 + 98},
        // Bytes above 127 are left as they are (no locale folding) and add as signed 8-bit values, so
        // the buckets of names with accented letters are those of the stored maps.
        {"\xC9", 0xFFFFFFC9u},
        {"\xE9", 0xFFFFFFE9u},
        {"x\xFF", 120u * 33 - 1},
        {"\xC9" "a", 0xFFFFFFC9u * 33 + 97},
        // "Żółw" in UTF-8: -59, -69, -61, -77, -59, -126, then 'w'.
        {"\xC5\xBB\xC3\xB3\xC5\x82w", 0x9CE4F174u},
    };
    for (const Case& c : arrCases)
        EXPECT_EQ(HashStringNoCaseA(c.szText), c.nExpected) << (c.szText ? c.szText : "(null)");
}

TEST(Hash, NarrowHashWrapsAt32Bits)
{
    unsigned nExpected = 0;
    for (const char* p = "abcdefghijklmnop"; *p; ++p)
        nExpected = nExpected * 33u + static_cast<unsigned char>(*p);
    EXPECT_EQ(HashStringNoCaseA("ABCDEFGHIJKLMNOP"), nExpected);
}

TEST(Hash, WideHashMatchesNarrowOnAsciiAndKeepsOtherUnits)
{
    EXPECT_EQ(HashStringNoCaseW(u"Hello World"), HashStringNoCaseA("hello world"));
    EXPECT_EQ(HashStringNoCaseW(u"\u0106"), 0x106u);
    EXPECT_EQ(HashStringNoCaseW(nullptr), 0u);
}

TEST(Hash, EqualityWithoutCaseMatchesTheHash)
{
    EXPECT_TRUE(EqualsNoCaseA("Sword", "sWORD"));
    EXPECT_FALSE(EqualsNoCaseA("Sword", "Swords"));
    EXPECT_FALSE(EqualsNoCaseA("\xC9", "\xE9")); // not ASCII: compared as they are
    EXPECT_TRUE(EqualsNoCaseA(nullptr, ""));
    EXPECT_FALSE(EqualsNoCaseA(nullptr, "a"));
    EXPECT_TRUE(EqualsNoCaseW(u"Key", u"kEY"));
    EXPECT_FALSE(EqualsNoCaseW(u"Key", u"Ke"));
}

TEST(Hash, GuidKeysDifferingInTheLastByteLandInNeighbouringBuckets)
{
    SGuid a{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    SGuid b = a;
    b.abData4[7] = 9;
    EXPECT_EQ(HashGuidKey(b), HashGuidKey(a) + 1);
    EXPECT_EQ((HashGuidKey(a) % 17 + 1) % 17, HashGuidKey(b) % 17);
    EXPECT_FALSE(GuidEquals(a, b));
    EXPECT_TRUE(GuidEquals(a, a));

    // h = h * 33 + byte over the bytes in memory order.
    SGuid one{};
    one.nData1 = 1; // first byte in memory
    unsigned nExpected = 1;
    for (int i = 1; i < 16; ++i)
        nExpected *= 33;
    EXPECT_EQ(HashGuidKey(one), nExpected);
}

} // namespace
