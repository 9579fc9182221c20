/*
 * Builds one native for each family and each mix of value kinds, and finds them by name. The kinds
 * are computed from an offset within the family, and that one computation decides the native's
 * name, its argument count and how it reads its argument words. A call turns the format into the
 * family's width, collects the values, checks every conversion against them and only then formats.
 * The routine table is built on first use and does not change afterwards, so callbacks handed out
 * from it stay valid.
 */
#include "gamecore/ZarnoC/ScriptFormatNatives.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
// The values index FAMILY_PREFIXES, so both lists must keep the same order.
enum EFamily { FAMILY_NARROW, FAMILY_WIDE, FAMILY_WIDE_FROM_NARROW, FAMILY_TRANSLATED, FAMILY_COUNT };
constexpr int FAMILY_SIZE = 134;
constexpr int MAX_VALUES = 10;
constexpr const char* FAMILY_PREFIXES[FAMILY_COUNT] = {"string.Format_", "stringW.Format_", "stringW.FormatNarrow_",
                                                       "stringW.FormatTranslated_"};

// The values of the native at offset o of a family: their count, and bit i set when value i is a string.
// Offsets 0-7 take ten to seven values, all strings (even) or all ints (odd); then for N = 6 down to 1
// every mix of N values, from all strings down to all ints, the first value the most significant digit.
struct SValueKinds {
    int m_nCount;
    unsigned m_nStringBits;
};

constexpr SValueKinds KindsAtOffset(int o)
{
    if (o < 8) {
        // Two offsets share each count: offset 3 gives 10 - 1 = 9 values, and being odd, all ints.
        const int n = MAX_VALUES - o / 2;
        return {n, o % 2 == 0 ? (1u << n) - 1 : 0u};
    }
    int n = 6;
    // The mixes of N values end at offset 135 - 2^N: 8 to 71 hold six values, 72 to 103 five, and
    // so on down to 132 and 133 for one.
    while (o > 135 - (1 << n))
        --n;
    // The digits of c run from all ones down to zero as the offset rises, with the first value in
    // the highest digit, while the result keeps value i in bit i. Offset 129 gives n = 2 and c =
    // 135 - 4 - 129 = 2, binary 10: the first value is a string, the second an int, and the bits
    // become 1.
    const unsigned c = static_cast<unsigned>(135 - (1 << n) - o);
    unsigned nBits = 0;
    for (int i = 0; i < n; ++i) {
        if (c & (1u << (n - 1 - i)))
            nBits |= 1u << i;
    }
    return {n, nBits};
}
static_assert(KindsAtOffset(8).m_nCount == 6 && KindsAtOffset(8).m_nStringBits == 63);
static_assert(KindsAtOffset(130).m_nCount == 2 && KindsAtOffset(130).m_nStringBits == 2, "int, then string");
static_assert(KindsAtOffset(133).m_nCount == 1 && KindsAtOffset(133).m_nStringBits == 0);

// ---- the check ----

template <typename TChar> bool IsFlag(TChar c)
{
    return c == '-' || c == '+' || c == '0' || c == ' ' || c == '#';
}

template <typename TChar> bool IsIntConversion(TChar c, int bRejectChar)
{
    return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X' || (c == 'c' && !bRejectChar);
}

// Walks the format once and takes one kind from the list for each conversion. szTextKind is the
// only string kind accepted, so a list that names the other width is refused. A null list is
// allowed as long as the format has no conversions.
template <typename TChar>
int CheckFormat(int bRejectChar, const TChar* szFormat, const char* const* ppKinds, const char* szTextKind)
{
    if (!szFormat)
        return 0;
    const char* const* ppKind = ppKinds;
    for (const TChar* p = szFormat; *p; ++p) {
        if (*p != '%')
            continue;
        // Only a directly doubled percent sign is literal text; "%5%" goes on as a conversion and
        // is refused.
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        // A leading 0 counts as a flag: in "%05d" this loop takes the 0 and the next one the 5.
        while (IsFlag(*p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (!ppKind || !*ppKind)
            return 0;
        // A format that breaks off inside a conversion, such as "%5", leaves p on the terminator.
        // That matches no conversion, so the function returns before the outer loop could step
        // past the end.
        const char* szKind = *ppKind++;
        if (std::strcmp(szKind, szTextKind) == 0) {
            if (*p != 's')
                return 0;
        } else if (std::strcmp(szKind, FORMAT_KIND_INT) != 0 || !IsIntConversion(*p, bRejectChar)) {
            return 0;
        }
    }
    // Values left over are fine: "%d" passes for an int followed by a string.
    return 1;
}

// ---- the natives ----

template <typename TChar> SFormatArg TextArg(const TChar* szText)
{
    if constexpr (sizeof(TChar) == 1)
        return SFormatArg::TextA(szText);
    else
        return SFormatArg::TextW(szText);
}

// Formats the values into the variable: into a scratch buffer first, so a format or value that is the
// variable's own text is read whole before the variable changes.
template <class TString, typename TChar>
void FormatInto(TString& strVariable, const TChar* szFormat, const SFormatArg* pArgs, int nArgs)
{
    thread_local std::vector<TChar> s_arrScratch;
    // With no buffer this call only measures the text, without its terminator.
    const int nNeeded = StrFormatChecked(static_cast<TChar*>(nullptr), 0, szFormat, pArgs, nArgs);
    if (nNeeded <= 0) {
        // An empty result and a failed measurement both leave the variable empty.
        strVariable.Assign(nullptr, 0);
        return;
    }
    // One more than the length for the terminator: five characters need room for six. The vector
    // keeps its capacity for later calls on the same thread.
    s_arrScratch.resize(static_cast<size_t>(nNeeded) + 1);
    const int nWritten = StrFormatChecked(s_arrScratch.data(), nNeeded + 1, szFormat, pArgs, nArgs);
    strVariable.Assign(s_arrScratch.data(), std::min(nWritten, nNeeded));
}

// One call of a format native: pArgs holds the receiving variable, the format (or key), then the values.
template <class TString, typename TFormatChar>
void RunFormat(const uint32_t* pArgs, const TFormatChar* szFormat, const SValueKinds& kinds)
{
    using TChar = typename SScriptStringWords<TString>::TChar;
    const int nNative = GetRunningNative();
    TString* pVariable = SScriptStringWords<TString>::Variable(pArgs[0], nNative);
    if (!pVariable || !szFormat)
        return;
    const char* szTextKind = sizeof(TChar) == 1 ? FORMAT_KIND_TEXT : FORMAT_KIND_TEXT_W;
    // The extra entry stays null, so the list is ended even with ten values.
    const char* apKinds[MAX_VALUES + 1] = {};
    SFormatArg aArgs[MAX_VALUES];
    for (int i = 0; i < kinds.m_nCount; ++i) {
        // Words 0 and 1 are the variable and the format, so value i is word i + 2.
        const uint32_t nValue = pArgs[2 + i];
        const bool bText = (kinds.m_nStringBits >> i) & 1;
        apKinds[i] = bText ? szTextKind : FORMAT_KIND_INT;
        aArgs[i] = bText ? TextArg(SScriptStringWords<TString>::Text(nValue, nNative))
                         : SFormatArg::Int32(static_cast<int32_t>(nValue));
    }
    // Must come before FormatInto, which reads each value as its conversion says. The 0 lets c
    // through for ints.
    if (!CheckFormat(0, szFormat, apKinds, szTextKind)) {
        const CSStringA strFormat = sizeof(TFormatChar) == 1 ? CSStringA(reinterpret_cast<const char*>(szFormat))
                                                             : CSStringA::FromWide(reinterpret_cast<const char16_t*>(szFormat));
        REPORT_ERROR("Script native %d refused the format \"%.80s\" for its %d values", nNative, strFormat.GetText(),
                     kinds.m_nCount);
        return;
    }
    FormatInto(*pVariable, szFormat, aArgs, kinds.m_nCount);
}

// A callback receives nothing but the argument words, so the family and the offset are template
// parameters and each native is a function of its own.
template <int F, int O> uint32_t FormatNative(const uint32_t* pArgs)
{
    constexpr SValueKinds KINDS = KindsAtOffset(O);
    const int nNative = GetRunningNative();
    if constexpr (F == FAMILY_NARROW) {
        RunFormat<CSStringA>(pArgs, GetScriptText(pArgs[1], nNative), KINDS);
    } else if constexpr (F == FAMILY_WIDE) {
        RunFormat<CSStringW>(pArgs, GetScriptTextW(pArgs[1], nNative), KINDS);
    } else {
        const char* szNarrow = GetScriptText(pArgs[1], nNative);
        if (!szNarrow)
            return 0;
        if constexpr (F == FAMILY_WIDE_FROM_NARROW) {
            // One buffer per native keeps its room between calls.
            static CSStringW s_strConverted;
            s_strConverted.AssignAnsi(szNarrow);
            RunFormat<CSStringW>(pArgs, s_strConverted.GetText(), KINDS);
        } else {
            CSStringW strTranslated;
            (TranslateHook ? TranslateHook : TranslateKeyUnchanged)(strTranslated, szNarrow);
            RunFormat<CSStringW>(pArgs, strTranslated.GetText(), KINDS);
        }
    }
    return 0;
}

struct SFormatRoutine {
    std::string m_strName;
    SNativeCallback m_callback;
};

// Appends the callbacks of one family in offset order, then fills in the names of those last
// FAMILY_SIZE entries. Offset 130 of the narrow family becomes "string.Format_IS" with four
// arguments: variable, format and two values.
template <int F, int... O> void AddFamily(std::vector<SFormatRoutine>& arrRoutines, std::integer_sequence<int, O...>)
{
    (arrRoutines.push_back({"", {&FormatNative<F, O>, KindsAtOffset(O).m_nCount + 2}}), ...);
    for (int o = 0; o < FAMILY_SIZE; ++o) {
        const SValueKinds kinds = KindsAtOffset(o);
        std::string& strName = arrRoutines[arrRoutines.size() - FAMILY_SIZE + o].m_strName;
        strName = FAMILY_PREFIXES[F];
        for (int i = 0; i < kinds.m_nCount; ++i)
            strName += (kinds.m_nStringBits >> i) & 1 ? 'S' : 'I';
    }
}

const std::vector<SFormatRoutine>& FormatRoutines()
{
    static const std::vector<SFormatRoutine> s_arrRoutines = [] {
        std::vector<SFormatRoutine> arrRoutines;
        arrRoutines.reserve(FAMILY_COUNT * FAMILY_SIZE);
        const auto offsets = std::make_integer_sequence<int, FAMILY_SIZE>();
        AddFamily<FAMILY_NARROW>(arrRoutines, offsets);
        AddFamily<FAMILY_WIDE>(arrRoutines, offsets);
        AddFamily<FAMILY_WIDE_FROM_NARROW>(arrRoutines, offsets);
        AddFamily<FAMILY_TRANSLATED>(arrRoutines, offsets);
        return arrRoutines;
    }();
    return s_arrRoutines;
}
}  // namespace

int CheckFormatArgs(int bRejectChar, const char* szFormat, const char* const* ppKinds)
{
    return CheckFormat(bRejectChar, szFormat, ppKinds, FORMAT_KIND_TEXT);
}

int CheckFormatArgs(int bRejectChar, const char16_t* szFormat, const char* const* ppKinds)
{
    return CheckFormat(bRejectChar, szFormat, ppKinds, FORMAT_KIND_TEXT_W);
}

// Compares the names one after another. The name must not be null, and the returned pointer leads
// into the static table.
const SNativeCallback* FindFormatRoutine(const char* szName)
{
    for (const SFormatRoutine& routine : FormatRoutines()) {
        if (routine.m_strName == szName)
            return &routine.m_callback;
    }
    return nullptr;
}

int GetFormatRoutineCount()
{
    return static_cast<int>(FormatRoutines().size());
}
