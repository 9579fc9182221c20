#include "enginecore/StdLib/Hash.h"

#include <cstdint>
#include <cstring>

namespace {

// TValue is the type a folded unit is added as: a narrow byte adds as a signed 8-bit value (a byte
// above 0x7F lowers the sum), a wide unit as an unsigned 16-bit one.
template <class CHAR, class UCHAR, class TValue>
unsigned HashNoCase(const CHAR* szText)
{
    unsigned h = 0;
    if (!szText)
        return 0;
    for (; *szText; ++szText)
        h = h * 33 + static_cast<unsigned>(static_cast<TValue>(FoldCaseAscii(static_cast<UCHAR>(*szText))));
    return h;
}

template <class CHAR, class UCHAR>
bool EqualsNoCase(const CHAR* szA, const CHAR* szB)
{
    static const CHAR s_empty[1] = {0};
    if (!szA)
        szA = s_empty;
    if (!szB)
        szB = s_empty;
    for (;; ++szA, ++szB) {
        if (FoldCaseAscii(static_cast<UCHAR>(*szA)) != FoldCaseAscii(static_cast<UCHAR>(*szB)))
            return false;
        if (!*szA)
            return true;
    }
}

} // namespace

unsigned HashStringNoCaseA(const char* szText) { return HashNoCase<char, unsigned char, int8_t>(szText); }
unsigned HashStringNoCaseW(const char16_t* szText) { return HashNoCase<char16_t, char16_t, char16_t>(szText); }
bool EqualsNoCaseA(const char* szA, const char* szB) { return EqualsNoCase<char, unsigned char>(szA, szB); }
bool EqualsNoCaseW(const char16_t* szA, const char16_t* szB)
{
    return EqualsNoCase<char16_t, char16_t>(szA, szB);
}

unsigned HashGuidKey(const SGuid& guid)
{
    unsigned char abBytes[sizeof(SGuid)];
    std::memcpy(abBytes, &guid, sizeof(abBytes));
    unsigned h = 0;
    for (unsigned char b : abBytes)
        h = h * 33 + b;
    return h;
}

bool GuidEquals(const SGuid& a, const SGuid& b) { return std::memcmp(&a, &b, sizeof(SGuid)) == 0; }
