/*
 * Tests the natives that format script values into a string variable, first the check of a format
 * against its values and then whole calls by native index. A format has to pass the check before
 * anything is written; a refused one is reported and leaves the variable untouched. The natives
 * form four families with the same order of signatures, so a test takes a narrow index and adds
 * the family's offset. The translated family sends its key through the global TranslateHook, which
 * SLanguage replaces for as long as it lives. Calls by index rely on the script API being
 * registered in the native table beforehand.
 */
#include "gamecore/ZarnoC/ScriptFormatNatives.h"

#include "ScriptStringTestUtil.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"

#include <gtest/gtest.h>

using namespace sstest;

namespace {
constexpr const char* I = FORMAT_KIND_INT;
constexpr const char* S = FORMAT_KIND_TEXT;
constexpr const char* SW = FORMAT_KIND_TEXT_W;

// Narrow natives by their values; the other families sit at the same offsets from 266, 400 and 534.
constexpr int N_SSI = 241, N_III = 247, N_SS = 248, N_S = 252, N_I = 253, N_SI = 249, N_IS = 250, N_II = 251, N_SSSSSS = 128, N_IIIIIIIIII = 121;
// Distances from the first narrow native, 120, to the first of each other family. N_IS + WIDE, for
// example, is 250 + 146 = 396.
constexpr int WIDE = 266 - 120, FROM_NARROW = 400 - 120, TRANSLATED = 534 - 120;

// A braced list of uint32_t does not accept a negative constant, so the conversion is spelled out:
// U(-1) is 4294967295.
uint32_t U(int32_t n)
{
    return static_cast<uint32_t>(n);
}

// Hands every key without a translation back unchanged, except the ones a test gives a text.
struct SLanguage {
    SLanguage() : m_pfnBefore(TranslateHook)
    {
        // The lambda captures nothing, which lets it convert to the plain function pointer of the
        // hook. It returns 1 when it supplied a translation and 0 when it handed the key back.
        TranslateHook = [](CSStringW& strText, const char* szKey) {
            if (std::strcmp(szKey, "translateScore") == 0) {
                strText = u"%s scored %d";
                return 1;
            }
            strText = CSStringW::FromAnsi(szKey);
            return 0;
        };
    }
    // The hook is global, so the previous one is put back to keep later tests from seeing this
    // language.
    ~SLanguage() { TranslateHook = m_pfnBefore; }
    TranslateFn m_pfnBefore;
};
}  // namespace

TEST(ScriptFormatNatives, CheckAllowsOnlyTheNamedConversionsWithFlagsAndWidth)
{
    // Conversions are matched with the kinds in order. Spare values are allowed, but a conversion
    // without a value is not. Flags must come before the width, so "%-08d" passes and "%5-d" does
    // not; a precision, a star or a length prefix is refused even when the kind is right.
    const struct {
        const char* szFormat;
        std::vector<const char*> arrKinds;
        int nFits;
    } cases[] = {
        {"no conversions", {I, S, I}, 1},
        {"", {}, 1},
        {"%d %i %o %u %x %X %c", {I, I, I, I, I, I, I}, 1},
        {"%s", {I}, 0},
        {"%d", {S}, 0},
        {"%5.2d", {I}, 0},
        {"%.3s", {S}, 0},
        {"%*d", {I, I}, 0},
        {"%ld", {I}, 0},
        {"%hd", {I}, 0},
        {"%I64d", {I}, 0},
        {"%-08d % #x %+-5i", {I, I, I}, 1},
        {"%5-d", {I}, 0},
        {"100%% and %d", {I}, 1},
        {"ends in %", {I}, 0},
        {"%d %d", {I}, 0},
        {"%d", {I, I}, 1},
        {"%e", {I}, 0},
        {"%f", {I}, 0},
        {"%g", {I}, 0},
        {"%p", {I}, 0},
        {"%n", {I}, 0},
        {"%S", {S}, 0},
        {"%C", {I}, 0},
        {"%s", {SW}, 0},
        {"%s", {"string"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<const char*> arrKinds = c.arrKinds;
        // The check takes no count: a null pointer ends the list of kinds.
        arrKinds.push_back(nullptr);
        EXPECT_EQ(CheckFormatArgs(0, c.szFormat, arrKinds.data()), c.nFits) << c.szFormat;
        const std::u16string strWide(c.szFormat, c.szFormat + std::strlen(c.szFormat));
        // In a wide format "%s" stands for wide text, so the two text kinds are swapped and the
        // expected answer of each case holds for both widths.
        for (const char*& szKind : arrKinds)
            szKind = szKind == S ? SW : szKind == SW ? S : szKind;
        EXPECT_EQ(CheckFormatArgs(0, strWide.c_str(), arrKinds.data()), c.nFits) << "wide " << c.szFormat;
    }
    const char* apInt[] = {I, nullptr};
    EXPECT_EQ(CheckFormatArgs(0, static_cast<const char*>(nullptr), apInt), 0);
    EXPECT_EQ(CheckFormatArgs(1, "%c", apInt), 0) << "the reject-char flag";
    EXPECT_EQ(CheckFormatArgs(1, "%d", apInt), 1);
}

TEST(ScriptFormatNatives, EachIndexTakesItsValuesInOrder)
{
    // 134 signatures in each of four families: the narrow ones fill 120 to 253, the others start
    // at 266, 400 and 534. The loop below therefore skips 254 to 265, which lie between the first
    // two.
    EXPECT_EQ(GetFormatRoutineCount(), 4 * 134);
    for (int nIndex = 92; nIndex < 668; ++nIndex)
        EXPECT_NE(FindScriptRoutine(GetScriptApiTable().GetNative(nIndex)->m_strRoutine.c_str()), nullptr)
            << "every string native has its routine: " << nIndex;
    for (int nIndex = 120; nIndex < 668; ++nIndex) {
        if (nIndex >= 254 && nIndex < 266)
            continue;
        ASSERT_NE(FindFormatRoutine(GetScriptApiTable().GetNative(nIndex)->m_strRoutine.c_str()), nullptr) << nIndex;
        EXPECT_EQ(GetNative(nIndex)->m_pfnInvoke,
                  FindFormatRoutine(GetScriptApiTable().GetNative(nIndex)->m_strRoutine.c_str())->m_pfnInvoke);
    }
    CArenaTexts text;
    CVarA var;
    // One variable serves all cases, so each result must fully replace the one before, down to the
    // empty format at the end. A null text prints as "(null)", and the spare 10 in the "100%%"
    // case is ignored.
    const struct {
        int nNative;
        const char* szFormat;
        std::vector<uint32_t> arrValues;
        const char* szResult;
    } cases[] = {
        {N_III, "[%5d|%-4x|%c]", {42, 42, 42}, "[   42|2a  |*]"},
        {N_III, "%u %o %X", {U(-1), U(-1), U(-1)}, "4294967295 37777777777 FFFFFFFF"},
        {N_S, "<%s>", {text("text")}, "<text>"},
        {N_S, "<%s>", {0}, "<(null)>"},
        {N_SI, "%s=%d", {text("hp"), 7}, "hp=7"},
        {N_IS, "%d:%s", {3, text("three")}, "3:three"},
        {N_II, "100%% of %d", {9, 10}, "100% of 9"},
        {N_SSSSSS, "%s%s%s%s%s%s", {text("a"), text("b"), text("c"), text("d"), text("e"), text("f")}, "abcdef"},
        {N_IIIIIIIIII, "%d%d%d%d%d%d%d%d%d%d", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0123456789"},
        {N_I, "", {5}, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> arrArgs{var.Word(), text(c.szFormat)};
        arrArgs.insert(arrArgs.end(), c.arrValues.begin(), c.arrValues.end());
        CallNativeFromHost(c.nNative, arrArgs.data());
        EXPECT_EQ(var.Text(), c.szResult) << c.szFormat;
    }
    CVarW wide;
    // 0x0160 does not fit in a byte, so it survives "%c" only as a full UTF-16 character.
    Call(N_IS + WIDE, {wide.Word(), text(u"%c%s"), 0x0160, text(u"\u010d")});
    EXPECT_EQ(wide.Text(), u"\u0160\u010d") << "wide formats take wide text and characters";
}

TEST(ScriptFormatNatives, RefusedFormatsAreReportedAndLeaveTheStringShared)
{
    CArenaTexts text;
    CVarA var, other;
    Call(S_ASSIGN, {var.Word(), text("before")});
    // After the assignment both strings share one body. An unchanged body pointer later proves
    // that a refused format did not even detach the string.
    other.Get() = var.Get();
    const SStringBody* pShared = var.Body();
    CErrorCapture errors;
    const char* refused[] = {"%s", "%n", "%d %d", "%5.2d", "%I64d", "%f"};
    for (const char* szFormat : refused) {
        Call(N_I, {var.Word(), text(szFormat), 1});
        EXPECT_EQ(var.Body(), pShared) << szFormat;
    }
    EXPECT_EQ(errors.Count(), std::size(refused));
    EXPECT_TRUE(errors.Contains("Script native 253 refused the format \"%n\" for its 1 values"));
    EXPECT_EQ(var.Text(), "before");
    Call(N_I, {var.Word(), 0, 1});
    EXPECT_EQ(var.Text(), "before") << "a null format changes nothing";

    // The translated family refuses a translation that does not fit its values.
    SLanguage language;
    CVarW wide;
    Call(W_ASSIGN, {wide.Word(), text(u"kept")});
    // The key itself has no conversions. Its translation "%s scored %d" wants a text first, but
    // both values are integers, so the check must run on the translated text.
    Call(N_II + TRANSLATED, {wide.Word(), text("translateScore"), 1, 2});
    EXPECT_EQ(wide.Text(), u"kept");
    EXPECT_TRUE(errors.Contains("refused the format \"%s scored %d\""));
}

TEST(ScriptFormatNatives, AFormatOrValueThatIsTheStringsOwnTextActsAsItWas)
{
    CArenaTexts text;
    CVarA var;
    Call(S_ASSIGN, {var.Word(), text("%s+%s")});
    // Format and value are both the receiver's text; a heap body of exact size must be replaced.
    const uint32_t nOwn = Word(var.Get().GetText());
    // "%s+%s" with itself for both values gives "%s+%s+%s+%s": inserted text is not scanned for
    // conversions again. The old body has to stay readable until the result is complete.
    Call(N_SS, {var.Word(), nOwn, nOwn, nOwn});
    EXPECT_EQ(var.Text(), "%s+%s+%s+%s");

    CVarW pooled(1);
    Call(W_ASSIGN, {pooled.Word(), text(u"ab")});
    const uint32_t nOwnW = Word(pooled.Get().GetText());
    Call(N_SSI + WIDE, {pooled.Word(), text(u"%s%s%d"), nOwnW, nOwnW, 5});
    EXPECT_EQ(pooled.Text(), u"abab5") << "formatted in place, after reading the old text";
    EXPECT_EQ(pooled.Body()->m_nKind, STRING_BODY_POOLED);
}

TEST(ScriptFormatNatives, NarrowFormatsForWideStringsAreConvertedOrTranslated)
{
    CArenaTexts text;
    CVarW var;
    // Only the format is narrow in this family and needs converting; the text value is already
    // wide.
    Call(N_S + FROM_NARROW, {var.Word(), text("\x8a%s"), text(u"\u00e9")});
    EXPECT_EQ(var.Text(), u"\u0160\u00e9") << "characters above 127 through Windows-1250";
    Call(N_I + FROM_NARROW, {var.Word(), text("%d%%"), 50});
    EXPECT_EQ(var.Text(), u"50%") << "the buffer of one native serves every call";

    SLanguage language;
    Call(N_SI + TRANSLATED, {var.Word(), text("translateScore"), text(u"Ada"), 12});
    EXPECT_EQ(var.Text(), u"Ada scored 12");
    // The hook returns 0 and hands the key back. The key has no conversions, so the value 3 is
    // simply left over and the format still fits.
    Call(N_I + TRANSLATED, {var.Word(), text("translateMissingKey"), 3});
    EXPECT_EQ(var.Text(), u"translateMissingKey") << "a key without a text formats the key itself";
    Call(N_I + TRANSLATED, {var.Word(), 0, 3});
    EXPECT_EQ(var.Text(), u"translateMissingKey") << "a null key changes nothing";
}
