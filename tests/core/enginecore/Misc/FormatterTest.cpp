/*
 * Runs the printf-style formatter in its char and char16_t forms, both with real C arguments
 * (StrFormat) and with an array of typed arguments (StrFormatChecked). Number conversions come
 * from one table: RunCase formats a row, and CallVariadic turns the row's typed arguments back
 * into a real variadic call, so a row covers four paths. Text width, null text, truncation and
 * refused conversions are tested by direct calls. Where reports matter, a CErrorCapture is alive
 * during the formatting and is asked for its count afterwards.
 */
#include "enginecore/Misc/Formatter.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies element by element without decoding, so it suits ASCII text; where char is signed, a byte
// above 0x7F would turn into a wrong char16_t.
std::u16string Widen(const std::string& str)
{
    return std::u16string(str.begin(), str.end());
}

// Calls the variadic formatter with the table's typed arguments (up to three) as real C arguments.
template <class T, class... A>
int CallVariadic(T* pBuffer, int nSize, const T* szFormat, const SFormatArg* pArgs, int nLeft, A... args)
{
    // Each level of the recursion moves one table entry to the end of args, so at zero the pack is
    // the complete list: {I(4), I(7)} ends as StrFormat(pBuffer, nSize, szFormat, 4, 7).
    if (nLeft == 0)
        return StrFormat(pBuffer, nSize, szFormat, args...);
    // nLeft is a run-time value and cannot stop template instantiation; without this limit the
    // compiler would go on generating ever longer packs.
    if constexpr (sizeof...(A) < 3) {
        switch (pArgs->m_eType) {
        case EFormatArg::Int32: return CallVariadic(pBuffer, nSize, szFormat, pArgs + 1, nLeft - 1, args..., pArgs->m_nInt32);
        case EFormatArg::Int64: return CallVariadic(pBuffer, nSize, szFormat, pArgs + 1, nLeft - 1, args..., (long long)pArgs->m_nInt64);
        case EFormatArg::Double: return CallVariadic(pBuffer, nSize, szFormat, pArgs + 1, nLeft - 1, args..., pArgs->m_fDouble);
        default: break;
        }
    }
    // Reached by a fourth argument or by an argument type outside the three cases above.
    ADD_FAILURE() << "unsupported argument list";
    return -1;
}

// One row; szFormat and szExpected must be ASCII because they are widened for the char16_t run,
// and arrArgs may hold three entries at most.
struct SNumberCase {
    const char* szFormat;
    std::vector<SFormatArg> arrArgs;
    const char* szExpected;
};

// The helper must match the size the conversion reads: the checked form refuses a 32-bit argument
// for %I64d, and in a real variadic call such a mismatch is undefined behaviour.
SFormatArg I(int32_t n) { return SFormatArg::Int32(n); }
SFormatArg L(int64_t n) { return SFormatArg::Int64(n); }
SFormatArg D(double f) { return SFormatArg::Double(f); }

// Rules worth knowing before adding rows: long is 32 bits wide, so %lu of -1 gives 4294967295. %hd
// keeps the low 16 bits (70000 - 65536 = 4464) and %hhd the low 8 (200 - 256 = -56). A negative *
// width aligns left, and a negative * precision counts as none. %p prints 8 digits, or 16 when the
// value needs more than 32 bits. An unknown conversion loses its percent sign, and so does a lone
// one at the end: "[%y]%" gives "[y]".
const SNumberCase s_arrNumberCases[] = {
    {"%d|%i", {I(42), I(-7)}, "42|-7"},
    {"%5d|%-5d|", {I(42), I(42)}, "   42|42   |"},
    {"%05d|%-05d|", {I(-42), I(-42)}, "-0042|-42  |"},
    {"%+d|% d|%+u", {I(5), I(5), I(5)}, "+5| 5|5"},
    {"%.3d|%.0d|%3.0d|", {I(7), I(0), I(0)}, "007||   |"},
    {"%08.3d", {I(7)}, "     007"},
    {"%x %X %#x", {I(255), I(255), I(255)}, "ff FF 0xff"},
    {"%#X %#x %#o", {I(255), I(0), I(0)}, "0XFF 0 0"},
    {"%#o %o %#.3o", {I(8), I(8), I(8)}, "010 10 010"},
    {"%#08x", {I(255)}, "0x0000ff"},
    {"%u %d", {I(-1), I(INT32_MIN)}, "4294967295 -2147483648"},
    {"%ld %lu %I32d", {I(-5), I(-1), I(-3)}, "-5 4294967295 -3"},
    {"%I64d %I64u", {L(-1234567890123LL), L(-1)}, "-1234567890123 18446744073709551615"},
    {"%I64x %I64X %lld", {L(0x123456789ABLL), L(0x123456789ABLL), L(1LL << 40)}, "123456789ab 123456789AB 1099511627776"},
    {"%I64d", {L(INT64_MIN)}, "-9223372036854775808"},
    {"%hd %hu %hhd", {I(70000), I(-1), I(200)}, "4464 65535 -56"},
    {"%*d|", {I(4), I(7)}, "   7|"},
    {"%-*d|", {I(4), I(7)}, "7   |"},
    {"%*d|", {I(-4), I(7)}, "7   |"},
    {"%.*d|", {I(3), I(7)}, "007|"},
    {"%.*d|", {I(-1), I(7)}, "7|"},
    {"%d%%", {I(50)}, "50%"},
    {"%f|%.2f|%8.3f|", {D(1.5), D(3.14159), D(-2.5)}, "1.500000|3.14|  -2.500|"},
    {"%-8.1f|%+.1f|%010.2f", {D(2.3), D(1.0), D(-3.5)}, "2.3     |+1.0|-000003.50"},
    {"%e|%E|%.0e", {D(12345.678), D(0.5), D(3.0)}, "1.234568e+04|5.000000E-01|3e+00"},
    {"%g|%G|%#g", {D(0.0001), D(1e-10), D(2.0)}, "0.0001|1E-10|2.00000"},
    {"%Lf|%lf", {D(0.25), D(0.75)}, "0.250000|0.750000"},
    {"%c%c|%3c|", {I('O'), I('k'), I('x')}, "Ok|  x|"},
    {"%-3c|", {I('y')}, "y  |"},
    {"%p|%p", {L(0x1234), L(0x123456789ABLL)}, "00001234|00000123456789AB"},
    {"%-10p|", {L(0xBEEF)}, "0000BEEF  |"},
    {"[%y]%", {}, "[y]"},
    {"%Fd %Nd", {I(1), I(2)}, "1 2"},
};

// Formats one row in the width of T and also checks the returned length against the text, which
// works because the rows fit into 256 elements and are not cut.
template <class T>
std::basic_string<T> RunCase(const SNumberCase& c, bool bChecked)
{
    std::basic_string<T> strFormat(c.szFormat, c.szFormat + strlen(c.szFormat));
    T arrBuffer[256];
    int nLength = bChecked ? StrFormatChecked(arrBuffer, 256, strFormat.c_str(), c.arrArgs.data(), int(c.arrArgs.size()))
                           : CallVariadic(arrBuffer, 256, strFormat.c_str(), c.arrArgs.data(), int(c.arrArgs.size()));
    std::basic_string<T> strResult(arrBuffer);
    EXPECT_EQ(nLength, int(strResult.size()));
    return strResult;
}

} // namespace

TEST(Formatter, NumberConversionsInBothWidthsAndBothArgumentForms)
{
    for (const SNumberCase& c : s_arrNumberCases) {
        for (bool bChecked : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.szFormat << (bChecked ? " checked" : " variadic"));
            // Created anew for each pass, so reports of one row or argument form are not counted
            // in the next.
            CErrorCapture errors;
            EXPECT_EQ(RunCase<char>(c, bChecked), c.szExpected);
            EXPECT_EQ(RunCase<char16_t>(c, bChecked), Widen(c.szExpected));
            // Only the checked form reports an unknown conversion (once for each width).
            EXPECT_EQ(errors.Count(), bChecked && strstr(c.szFormat, "%y") ? 2u : 0u);
        }
    }
}

TEST(Formatter, TextWidthFollowsTheWindowsRules)
{
    char szNarrow[64];
    // The letter's case picks the width relative to the format: %s reads the format's own width,
    // %S the other one. A prefix overrides that in both formats: h means narrow, l and w mean
    // wide, so %hS takes "kl" and %lS takes u"mn".
    StrFormat(szNarrow, 64, "%s|%S|%hs|%ls|%ws|%hS|%lS", "ab", u"cd", "ef", u"gh", u"ij", "kl", u"mn");
    EXPECT_STREQ(szNarrow, "ab|cd|ef|gh|ij|kl|mn");
    char16_t szWide[64];
    StrFormat(szWide, 64, u"%s|%S|%hs|%ls|%ws|%hS|%lS", u"ab", "cd", "ef", u"gh", u"ij", "kl", u"mn");
    EXPECT_EQ(std::u16string(szWide), u"ab|cd|ef|gh|ij|kl|mn");

    // Characters swap the same way; text of the other width goes through Windows-1250.
    StrFormat(szNarrow, 64, "%c%C%hc%lc%wc", 'a', u'\u011B', 'b', u'\u0161', u'\u4E2D');
    // The literal is split after \xEC because the following b would otherwise be read as a further
    // hex digit. The last character has no place in Windows-1250 and becomes a question mark.
    EXPECT_STREQ(szNarrow, "a\xEC" "b\x9A?");
    StrFormat(szWide, 64, u"%c%C%hc%lc", u'\u011B', 0xE8, 'z', u'\u0142');
    EXPECT_EQ(std::u16string(szWide), u"\u011B\u010Dz\u0142");

    // Width and precision count converted characters: two letters under %6S get four spaces, %.2S
    // keeps two of three letters, and the surrogate pair becomes a single question mark that %-4S
    // pads with three spaces.
    StrFormat(szNarrow, 64, "%S|%6S|%-4S|%.2S|", u"\u011B\u0161\u010D\u0159", u"\u011B\u0161", u"\U0001F600",
              u"\u011B\u0161\u010D");
    EXPECT_STREQ(szNarrow, "\xEC\x9A\xE8\xF8|    \xEC\x9A|?   |\xEC\x9A|");
    // Precision applies before the padding: %-3.1S keeps one of the two letters and adds two
    // spaces.
    StrFormat(szWide, 64, u"%S|%5S|%-3.1S|", "\xEC\x9A", "\x9F", "\xB3\xB3");
    EXPECT_EQ(std::u16string(szWide), u"\u011B\u0161|    \u017A|\u0142  |");
}

TEST(Formatter, NullTextPrintsNull)
{
    char szNarrow[64];
    // The replacement text obeys precision and width like ordinary text: %.3s cuts it to "(nu" and
    // %8s puts two spaces before its six characters.
    StrFormat(szNarrow, 64, "%s|%S|%.3s|%8s", (const char*)nullptr, (const char16_t*)nullptr, (const char*)nullptr,
              (const char*)nullptr);
    EXPECT_STREQ(szNarrow, "(null)|(null)|(nu|  (null)");
    char16_t szWide[64];
    StrFormat(szWide, 64, u"%s|%S", (const char16_t*)nullptr, (const char*)nullptr);
    EXPECT_EQ(std::u16string(szWide), u"(null)|(null)");
    SFormatArg arrArgs[] = {SFormatArg::TextA(nullptr)};
    StrFormatChecked(szNarrow, 64, "<%s>", arrArgs, 1);
    EXPECT_STREQ(szNarrow, "<(null)>");
}

TEST(Formatter, LongWideTextKeepsSurrogatePairsWhole)
{
    // A pair straddling the converter's chunk boundary still gives one replacement.
    for (size_t nBefore : {254u, 255u, 256u, 600u}) {
        // With 255 letters in front, the pair occupies units 255 and 256, so a boundary at 256
        // would separate its halves; 254 and 256 place it just before and just after.
        std::u16string strText(nBefore, u'a');
        strText += u"\U0001F600b";
        std::string strExpected(nBefore, 'a');
        strExpected += "?b";
        std::vector<char> arrBuffer(strExpected.size() + 8);
        int nLength = StrFormat(arrBuffer.data(), int(arrBuffer.size()), "%S", strText.c_str());
        EXPECT_EQ(nLength, int(strExpected.size()));
        EXPECT_EQ(std::string(arrBuffer.data()), strExpected);
        // A null buffer of size 0 only measures. The longest text has 602 characters after
        // conversion, so the width of 700 decides, and the bar makes it 701.
        EXPECT_EQ(StrFormat(nullptr, 0, "%700S|", strText.c_str()), 701);
    }
}

TEST(Formatter, TruncatesToTheBufferAndReturnsTheWholeLength)
{
    const std::string strWhole = "Hello 12345";
    // The size includes the terminator: 1 leaves an empty string, 4 leaves "Hel", and 12 is the
    // smallest size that holds the 11 characters.
    for (int nSize : {0, 1, 4, 12, 100}) {
        SCOPED_TRACE(nSize);
        // With no buffer nothing is written; the buffers start as "x" to show that.
        std::string strExpected = nSize ? strWhole.substr(0, size_t(nSize - 1)) : "x";
        char szNarrow[100] = "x";
        EXPECT_EQ(StrFormat(nSize ? szNarrow : nullptr, nSize, "Hello %d", 12345), 11);
        EXPECT_EQ(std::string(szNarrow), strExpected);
        char16_t szWide[100] = u"x";
        EXPECT_EQ(StrFormat(nSize ? szWide : nullptr, nSize, u"Hello %s", u"12345"), 11);
        EXPECT_EQ(std::u16string(szWide), Widen(strExpected));
        EXPECT_EQ(StrFormat(nSize ? szWide : nullptr, nSize, u"Hello %S", "12345"), 11);
        EXPECT_EQ(std::u16string(szWide), Widen(strExpected));
    }
    char szSmall[4];
    // Five letters are counted although three bytes and the terminator fill the buffer, so a
    // caller can detect truncation by comparing the result with the size.
    EXPECT_EQ(StrFormat(szSmall, 4, "%S", u"\u011B\u0161\u010D\u0159\u017E"), 5);
    EXPECT_STREQ(szSmall, "\xEC\x9A\xE8");
    EXPECT_EQ(StrFormat(szSmall, 4, "%.3f", 3.14159), 5);
    EXPECT_STREQ(szSmall, "3.1");
    // A width from data cannot ask for gigabytes, and huge number text still comes out whole.
    EXPECT_EQ(StrFormat(nullptr, 0, "%999999999d", 1), 0x10000);
    // 1e300 has 301 digits before the decimal point, followed by the point and 400 decimals.
    EXPECT_EQ(StrFormat(nullptr, 0, "%.400f", 1e300), 301 + 1 + 400);
}

TEST(Formatter, RefusesPercentN)
{
    CErrorCapture errors;
    int nWritten = -1;
    char szNarrow[32];
    // The refused %n still consumes its pointer argument; otherwise %d would read that pointer
    // instead of the 5.
    EXPECT_EQ(StrFormat(szNarrow, 32, "a%nb%d", &nWritten, 5), 3);
    EXPECT_STREQ(szNarrow, "ab5");
    char16_t szWide[32];
    EXPECT_EQ(StrFormat(szWide, 32, u"a%nb%s", &nWritten, u"w"), 3);
    EXPECT_EQ(std::u16string(szWide), u"abw");
    // The starting value is unchanged, which shows that neither call wrote through the pointer.
    EXPECT_EQ(nWritten, -1);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_TRUE(errors.Contains("%n"));
}

TEST(Formatter, CheckedFormatRefusesMismatchedArguments)
{
    // A refused conversion prints nothing but uses up its argument, so later ones stay in step:
    // {I(3), I(4)} for "<%f|%d>" gives "<|4>". A refused * also drops the number it belongs to,
    // hence "<|6>". Several mismatches in one call give one report, and surplus arguments give
    // none.
    struct Case {
        const char* szFormat;
        std::vector<SFormatArg> arrArgs;
        const char* szExpected;
        size_t nReports;
    } arrCases[] = {
        {"<%d>", {D(1.5)}, "<>", 1},
        {"<%s>", {I(5)}, "<>", 1},
        {"<%s|%S>", {SFormatArg::TextW(u"w"), SFormatArg::TextW(u"v")}, "<|v>", 1},
        {"<%d %d>", {I(1)}, "<1 >", 1},
        {"<%I64d|%d>", {I(1), L(2)}, "<|>", 1},
        {"<%f|%d>", {I(3), I(4)}, "<|4>", 1},
        {"<%*d|%d>", {D(2.0), I(5), I(6)}, "<|6>", 1},
        {"<%n%d>", {I(1), I(2)}, "<2>", 1},
        {"<%d>", {I(1), I(2)}, "<1>", 0},
        {"<%p>", {I(16)}, "<00000010>", 0},
        {"<%f %f %f>", {I(1), I(2), I(3)}, "<  >", 1},
        {"<%s>", {}, "<>", 1},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szFormat);
        CErrorCapture errors;
        char szOut[64];
        int nLength = StrFormatChecked(szOut, 64, c.szFormat, c.arrArgs.data(), int(c.arrArgs.size()));
        EXPECT_STREQ(szOut, c.szExpected);
        EXPECT_EQ(nLength, int(strlen(c.szExpected)));
        EXPECT_EQ(errors.Count(), c.nReports);
    }

    // In a wide format the lower-case conversion wants wide text.
    CErrorCapture errors;
    char16_t szWide[32];
    SFormatArg arrArgs[] = {SFormatArg::TextA("a"), SFormatArg::TextA("b"), SFormatArg::TextW(u"c")};
    // The first narrow text is refused by the wide %s, while %S accepts the second one, so a
    // single report is expected.
    StrFormatChecked(szWide, 32, u"%s|%S|%s", arrArgs, 3);
    EXPECT_EQ(std::u16string(szWide), u"|b|c");
    EXPECT_EQ(errors.Count(), 1u);
}

TEST(Formatter, NullFormatGivesEmptyText)
{
    CErrorCapture errors;
    // The buffer starts as "x" so that an empty result proves the terminator was written.
    char szOut[8] = "x";
    EXPECT_EQ(StrFormat(szOut, 8, static_cast<const char*>(nullptr)), 0);
    EXPECT_STREQ(szOut, "");
    EXPECT_EQ(errors.Count(), 1u);
}
