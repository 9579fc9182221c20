/*
 * Checks conversions between Windows-1250, UTF-16 and UTF-8, and the wide string routines that go
 * with them. Small helpers wrap each conversion into a std::string or std::u16string, and most
 * tests compare their results with literals or send text there and back. The conversions return
 * the full length of the result even when the buffer is too small, so the tests check the return
 * value apart from the text written.
 */
#include "enginecore/Misc/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::u16string ToWide(const std::string& strAnsi)
{
    // One unit more than the text leaves room for the terminator. The return value excludes it, so
    // the resize trims the string to the converted text.
    std::u16string str(strAnsi.size() + 1, u'\0');
    int n = AnsiToWide(str.data(), int(str.size()), strAnsi.data(), int(strAnsi.size()));
    str.resize(size_t(n));
    return str;
}

std::string ToAnsi(const std::u16string& strWide, char cReplacement = '?')
{
    std::string str(strWide.size() + 1, '\0');
    int n = WideToAnsi(str.data(), int(str.size()), strWide.data(), int(strWide.size()), cReplacement);
    str.resize(size_t(n));
    return str;
}

std::string ToUtf8(const std::u16string& strWide)
{
    // One UTF-16 unit needs at most three bytes in UTF-8. A surrogate pair takes four bytes for
    // two units, so three per unit is always enough.
    std::string str(strWide.size() * 3 + 1, '\0');
    str.resize(size_t(WideToUtf8(str.data(), int(str.size()), strWide.data(), int(strWide.size()))));
    return str;
}

std::u16string FromUtf8(const std::string& strUtf8)
{
    // UTF-8 never yields more UTF-16 units than it has bytes, so the byte count bounds the result.
    std::u16string str(strUtf8.size() + 1, u'\0');
    str.resize(size_t(Utf8ToWide(str.data(), int(str.size()), strUtf8.data(), int(strUtf8.size()))));
    return str;
}

// The wide, Windows-1250 and UTF-8 strings hold the same characters in the same order. A letter
// added to one has to be added to the other two.
const char16_t* const s_szLettersWide = u"ěščřžýáíé ąęłńśźż ĚŠČŘŽÝÁÍÉ ĄĘŁŃŚŹŻ €";
// The same letters in Windows-1250.
const char* const s_szLettersAnsi =
    "\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9 \xB9\xEA\xB3\xF1\x9C\x9F\xBF "
    "\xCC\x8A\xC8\xD8\x8E\xDD\xC1\xCD\xC9 \xA5\xCA\xA3\xD1\x8C\x8F\xAF \x80";
const char* const s_szLettersUtf8 = "ěščřžýáíé ąęłńśźż ĚŠČŘŽÝÁÍÉ ĄĘŁŃŚŹŻ €";

} // namespace

TEST(TextCodec, CzechAndPolishLettersRoundTripThroughEveryEncoding)
{
    EXPECT_EQ(ToAnsi(s_szLettersWide), s_szLettersAnsi);
    EXPECT_EQ(ToWide(s_szLettersAnsi), s_szLettersWide);
    EXPECT_EQ(ToUtf8(s_szLettersWide), s_szLettersUtf8);
    EXPECT_EQ(FromUtf8(s_szLettersUtf8), s_szLettersWide);

    char szUtf8[256];
    char szAnsi[256];
    // Without a source length the text is read up to its terminator.
    AnsiToUtf8(szUtf8, sizeof(szUtf8), s_szLettersAnsi);
    EXPECT_STREQ(szUtf8, s_szLettersUtf8);
    Utf8ToAnsi(szAnsi, sizeof(szAnsi), s_szLettersUtf8);
    EXPECT_STREQ(szAnsi, s_szLettersAnsi);
}

TEST(TextCodec, EveryByteGivesOneUnitAndComesBack)
{
    std::string strAll;
    for (int c = 1; c < 256; ++c)
        strAll += char(c);
    std::u16string strWide = ToWide(strAll);
    ASSERT_EQ(strWide.size(), strAll.size());
    EXPECT_EQ(ToAnsi(strWide), strAll);

    // The bytes Windows-1250 leaves undefined keep their value as code points, in UTF-8 too.
    for (unsigned char c : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        // The text starts with byte 1, so byte c sits at index c - 1.
        EXPECT_EQ(strWide[c - 1], char16_t(c));
        char szUtf8[8];
        char szByte[2] = {char(c), 0};
        // For example, 0x81 becomes U+0081, which UTF-8 stores as the two bytes C2 81, and the way
        // back gives the single byte again.
        ASSERT_EQ(AnsiToUtf8(szUtf8, sizeof(szUtf8), szByte), 2);
        char szBack[4];
        ASSERT_EQ(Utf8ToAnsi(szBack, sizeof(szBack), szUtf8), 1);
        EXPECT_EQ((unsigned char)szBack[0], c);
    }
}

TEST(TextCodec, BadOrUnmappableCharactersAreReplacedAndTheRestKept)
{
    // The replacement stands for a character, not a unit: a surrogate pair gives one '?', and so
    // does half a pair. U+00E6 must not slip through as byte 0xE6, which is a different letter in
    // Windows-1250.
    struct Case {
        const char* szName;
        std::u16string strWide;
        const char* szAnsi;
    } arrCases[] = {
        {"unmappable", u"a\u4E2Db\u00E6c", "a?b?c"},
        {"surrogate pair is one character", u"x\U0001F600y", "x?y"},
        {"lone low surrogate", std::u16string(u"a") + char16_t(0xDC00) + u"b", "a?b"},
        {"lone high surrogate inside", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
        {"lone high surrogate at the end", std::u16string(u"\u011Bb") + char16_t(0xD800), "\xEC" "b?"},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(ToAnsi(c.strWide), c.szAnsi);
    }
    EXPECT_EQ(ToAnsi(u"a\u4E2Db", '-'), "a-b");
    EXPECT_EQ(ToUtf8(std::u16string(u"a") + char16_t(0xDC00) + u"\u011B"), "a?ě");

    // An invalid byte gives one '?', so the overlong pair gives two and the encoded surrogate
    // three. A sequence cut off at the end is replaced as a whole: E2 82 gives a single '?'. The
    // last case is valid UTF-8, and a character is lost there only on the way to Windows-1250.
    struct Utf8Case {
        const char* szUtf8;
        const char16_t* szWide;
        const char* szAnsi;
    } arrUtf8[] = {
        {"a\xFF" "b", u"a?b", "a?b"},
        {"ab\xE2\x82", u"ab?", "ab?"},               // cut off at the end
        {"\xC0\xAF" "x", u"??x", "??x"},             // overlong form
        {"\xED\xA0\x80", u"???", "???"},             // encoded surrogate
        {"\xE4\xB8\xAD\xC4\x9B", u"\u4E2D\u011B", "?\xEC"},
    };
    for (const Utf8Case& c : arrUtf8) {
        SCOPED_TRACE(c.szUtf8);
        EXPECT_EQ(FromUtf8(c.szUtf8), c.szWide);
        char szAnsi[16];
        Utf8ToAnsi(szAnsi, sizeof(szAnsi), c.szUtf8);
        EXPECT_STREQ(szAnsi, c.szAnsi);
    }
}

TEST(TextCodec, ConversionsTruncateLikeSnprintf)
{
    // One ASCII and one non-ASCII source, since the two take different paths.
    for (const char16_t* szSource : {u"abcdef", u"ěščřžý"}) {
        SCOPED_TRACE(ToUtf8(szSource));
        char szOut[4] = {'x', 'x', 'x', 'x'};
        // All six characters are counted although only three and a terminator fit in the buffer.
        EXPECT_EQ(WideToAnsi(szOut, 4, szSource), 6);
        EXPECT_EQ(szOut[3], '\0');
        EXPECT_EQ(std::string(szOut), ToAnsi(szSource).substr(0, 3));
        // A null buffer of size 0 just measures. A size of 1, below, has room for the terminator
        // alone.
        EXPECT_EQ(WideToAnsi(nullptr, 0, szSource), 6);
        szOut[0] = 'x';
        EXPECT_EQ(WideToAnsi(szOut, 1, szSource), 6);
        EXPECT_EQ(szOut[0], '\0');
        // The UTF-8 length is in bytes: 6 for the ASCII source, 12 for the accented one, whose
        // letters take two bytes each.
        EXPECT_EQ(WideToUtf8(nullptr, 0, szSource), int(ToUtf8(szSource).size()));
    }
    char16_t szWide[3];
    // Three units hold two letters and the terminator, while the result still counts all four
    // source bytes.
    EXPECT_EQ(AnsiToWide(szWide, 3, "\xEC\x9A\xE8\xF8"), 4);
    EXPECT_EQ(std::u16string(szWide), u"ěš");
    EXPECT_EQ(AnsiToWide(szWide, 3, nullptr), 0);
    EXPECT_EQ(szWide[0], 0);
}

TEST(TextCodec, LongTextConvertsWhole)
{
    std::u16string strWide;
    // The sample has 37 characters, so the text grows to 18,500 units, far beyond the short
    // buffers used elsewhere.
    for (int i = 0; i < 500; ++i)
        strWide += s_szLettersWide;
    std::string strAnsi = ToAnsi(strWide);
    ASSERT_EQ(strAnsi.size(), strWide.size());
    EXPECT_EQ(ToWide(strAnsi), strWide);
    EXPECT_EQ(FromUtf8(ToUtf8(strWide)), strWide);
}

TEST(TextCodec, ThreadsConvertAtTheSameTime)
{
    std::vector<std::thread> arrThreads;
    // Each thread writes to its own element and the vector is never resized, so no lock is needed.
    // The result is compared after every thread has been joined.
    std::vector<int> arrFailures(4, 0);
    for (int t = 0; t < 4; ++t)
        arrThreads.emplace_back([t, &arrFailures] {
            for (int i = 0; i < 2000; ++i)
                if (ToAnsi(s_szLettersWide) != s_szLettersAnsi || ToWide(s_szLettersAnsi) != s_szLettersWide)
                    ++arrFailures[size_t(t)];
        });
    for (std::thread& thread : arrThreads)
        thread.join();
    EXPECT_EQ(arrFailures, std::vector<int>(4, 0));
}

TEST(TextCodec, WideCompareAndCopy)
{
    // nSign is the expected sign with case counting, nSignNoCase the one with ASCII letters
    // folded. The bracket rows show the difference: '[' (0x5B) is above 'A' (0x41) but below the
    // folded 'a' (0x61). Unit 0xFF00 would be negative if compared as signed 16-bit.
    struct Case {
        const char16_t* szA;
        const char16_t* szB;
        int nCount; // -1: the unbounded routines
        int nSign;
        int nSignNoCase;
    } arrCases[] = {
        {u"abc", u"abc", -1, 0, 0},
        {u"abc", u"ABC", -1, 1, 0},
        {u"abc", u"abd", -1, -1, -1},
        {u"ab", u"abc", -1, -1, -1},
        {u"\u011B", u"\u011A", -1, 1, 1},   // only ASCII letters fold
        {u"\xFF00", u"a", -1, 1, 1},        // units compare unsigned
        {u"[", u"A", -1, 1, -1},            // letters fold to lower case: '[' lies between 'Z' and 'a'
        {u"[", u"a", -1, -1, -1},
        {nullptr, u"", -1, 0, 0},
        {nullptr, u"a", -1, -1, -1},
        {u"abcX", u"ABCy", 3, 1, 0},
        {u"abcX", u"abcy", 0, 0, 0},
    };
    // The size of a comparison result carries no meaning, so it is reduced to -1, 0 or 1 before
    // the check.
    auto Sign = [](int n) { return (n > 0) - (n < 0); };
    for (const Case& c : arrCases) {
        // szA may be null, but szB may not, because a std::u16string is built from it here.
        SCOPED_TRACE(testing::Message() << (c.szA ? ToUtf8(c.szA) : "null") << " / " << ToUtf8(c.szB));
        if (c.nCount < 0) {
            EXPECT_EQ(Sign(WStrCmp(c.szA, c.szB)), c.nSign);
            EXPECT_EQ(Sign(WStrICmp(c.szA, c.szB)), c.nSignNoCase);
            // Swapping the arguments must flip the sign. This also puts the null string on the
            // right-hand side.
            EXPECT_EQ(Sign(WStrCmp(c.szB, c.szA)), -c.nSign);
        } else {
            EXPECT_EQ(Sign(WStrNCmp(c.szA, c.szB, c.nCount)), c.nSign);
            EXPECT_EQ(Sign(WStrNICmp(c.szA, c.szB, c.nCount)), c.nSignNoCase);
        }
    }

    EXPECT_EQ(WStrLen(u"ěšč"), 3);
    EXPECT_EQ(WStrLen(nullptr), 0);
    char16_t szCopy[4] = {1, 1, 1, 1};
    // Unlike the conversions, the copy returns the units it stored: 3 of 6 here, with the fourth
    // place taken by the terminator.
    EXPECT_EQ(WStrCopy(szCopy, 4, u"abcdef"), 3);
    EXPECT_EQ(std::u16string(szCopy), u"abc");
    EXPECT_EQ(WStrCopy(szCopy, 4, nullptr), 0);
    EXPECT_EQ(szCopy[0], 0);
    // With no room even for a terminator the buffer is left alone and the result is 0.
    EXPECT_EQ(WStrCopy(szCopy, 0, u"a"), 0);
}
