#pragma once
// The program's 16-bit string (UTF-16 code units): one 32-bit word addressing a shared,
// reference-counted, copy-on-write body. The operations common to both widths are in StringT.h.
#include "enginecore/StdLib/StringT.h"

class CSStringW : public CSStringT<char16_t, CSStringW> {
public:
    using CSStringT::CSStringT;
    using CSStringT::operator=;
    CSStringW() = default;

    // Converts 8-bit text from the ANSI code page; null or empty text gives the empty string.
    void AssignAnsi(const char* szText);
    static CSStringW FromAnsi(const char* szText);
};
static_assert(sizeof(CSStringW) == 4, "a string is one 32-bit word in script variables and records");
