/*
 * Turns 8-bit ANSI text into the 16-bit string by measuring the result first, then converting into
 * a body made for that size.
 */
#include "enginecore/StdLib/StringW.h"

#include "enginecore/StdLib/StringT.inl"

// Emits the members defined in StringT.inl for this width.
template class CSStringT<char16_t, CSStringW>;

void CSStringW::AssignAnsi(const char* szText)
{
    const int nNeeded = AnsiToWide(nullptr, 0, szText, -1);
    if (nNeeded <= 0 || !MakeUnique(nNeeded, 0)) {
        Empty();
        return;
    }
    SStringBody* pBody = GetBody();
    const int nWritten = AnsiToWide(pBody->Chars<char16_t>(), pBody->m_nCapacity + 1, szText, -1);
    SetLength(std::min(nWritten, pBody->m_nCapacity));
}

CSStringW CSStringW::FromAnsi(const char* szText)
{
    CSStringW result;
    result.AssignAnsi(szText);
    return result;
}
