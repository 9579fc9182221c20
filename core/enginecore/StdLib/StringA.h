#pragma once
// The program's 8-bit string (text in the ANSI code page, Windows-1250): one 32-bit word addressing a
// shared, reference-counted, copy-on-write body. The operations common to both widths are in StringT.h.
#include "enginecore/StdLib/StringT.h"

class CSStringA : public CSStringT<char, CSStringA> {
public:
    using CSStringT::CSStringT;
    using CSStringT::operator=;
    CSStringA() = default;

    // Converts 16-bit text with the ANSI code page; characters it cannot map become '-'. Null or empty
    // text gives the empty string.
    void AssignWide(const char16_t* szText);
    static CSStringA FromWide(const char16_t* szText);
};
static_assert(sizeof(CSStringA) == 4, "a string is one 32-bit word in script variables and records");
