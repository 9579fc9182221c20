/*
 * Instantiates the shared string template for 8-bit characters and adds conversion from 16-bit
 * text, measured first, then written straight into the string's own body.
 */
#include "enginecore/StdLib/StringA.h"

#include "enginecore/StdLib/StringT.inl"

template class CSStringT<char, CSStringA>;

void CSStringA::AssignWide(const char16_t* szText)
{
    // Characters outside the ANSI code page become '-'.
    const int nNeeded = WideToAnsi(nullptr, 0, szText, -1, '-');
    if (nNeeded <= 0 || !MakeUnique(nNeeded, 0)) {
        Empty();
        return;
    }
    SStringBody* pBody = GetBody();
    const int nWritten = WideToAnsi(pBody->Chars<char>(), pBody->m_nCapacity + 1, szText, -1, '-');
    // The body may have more room than was asked for, so the length comes from the conversion's
    // count, capped at the capacity.
    SetLength(std::min(nWritten, pBody->m_nCapacity));
}

CSStringA CSStringA::FromWide(const char16_t* szText)
{
    CSStringA result;
    result.AssignWide(szText);
    return result;
}
