/*
 * Compares and searches text byte by byte or unit by unit. Both pointer searches reject a null
 * text, measure the lengths and let StrFind do the work, then turn its index back into a pointer
 * into the caller's text.
 */
#include "enginecore/StdLib/StrUtil.h"

#include "enginecore/Misc/TextCodec.h"
#include "enginecore/StdLib/Hash.h"

#include <cstring>
#include <type_traits>

int StrCmpNullSafe(const char* szA, const char* szB)
{
    if (!szA || !szB)
        return szA == szB ? 0 : 1;
    const auto* pA = reinterpret_cast<const unsigned char*>(szA);
    const auto* pB = reinterpret_cast<const unsigned char*>(szB);
    // Testing *pA for zero is enough, since a shorter szB ends the loop by differing: "abc"
    // against "ab" gives 99 - 0 = 99.
    for (; *pA && *pA == *pB; ++pA, ++pB) {
    }
    return static_cast<int>(*pA) - static_cast<int>(*pB);
}

int StrCmpNoCaseA(const char* szA, const char* szB)
{
    const auto* pA = reinterpret_cast<const unsigned char*>(szA ? szA : "");
    const auto* pB = reinterpret_cast<const unsigned char*>(szB ? szB : "");
    for (;; ++pA, ++pB) {
        const int nDiff = static_cast<int>(FoldCaseAscii(*pA)) - static_cast<int>(FoldCaseAscii(*pB));
        // Equal characters end the loop only at the terminator, so neither text is read past its
        // end. "Abc" against "abd" gives -1.
        if (nDiff != 0 || *pA == 0)
            return nDiff;
    }
}

template <typename TChar> int StrFind(const TChar* pText, int nText, const TChar* pNeedle, int nNeedle, bool bNoCase)
{
    using TUnsigned = std::make_unsigned_t<TChar>;
    // For 5 characters and a needle of 2 the last start is 3. A needle longer than the text never
    // enters the loop, while an empty one matches at 0 without pNeedle being read.
    for (int nAt = 0; nAt + nNeedle <= nText; ++nAt) {
        int i = 0;
        for (; i < nNeedle; ++i) {
            // Without the cast, a signed char holding 0xE9 would widen to a huge value instead of
            // 233.
            unsigned c = static_cast<TUnsigned>(pText[nAt + i]);
            unsigned n = static_cast<TUnsigned>(pNeedle[i]);
            if (bNoCase) {
                c = FoldCaseAscii(c);
                n = FoldCaseAscii(n);
            }
            if (c != n)
                break;
        }
        if (i == nNeedle)
            return nAt;
    }
    return -1;
}
// The template body is visible only here, so other files can link just these two instantiations.
template int StrFind<char>(const char*, int, const char*, int, bool);
template int StrFind<char16_t>(const char16_t*, int, const char16_t*, int, bool);

const char* StrStrNoCaseA(const char* szText, const char* szNeedle)
{
    if (!szText)
        return nullptr;
    // A null needle gets length 0 and so matches at the start of the text.
    const int nAt = StrFind(szText, static_cast<int>(std::strlen(szText)), szNeedle,
                            szNeedle ? static_cast<int>(std::strlen(szNeedle)) : 0, true);
    return nAt < 0 ? nullptr : szText + nAt;
}

const char16_t* StrStrNoCaseW(const char16_t* szText, const char16_t* szNeedle)
{
    if (!szText)
        return nullptr;
    const int nAt = StrFind(szText, WStrLen(szText), szNeedle, WStrLen(szNeedle), true);
    return nAt < 0 ? nullptr : szText + nAt;
}
