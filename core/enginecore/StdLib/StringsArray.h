#pragma once
// A wide string cut into pieces at a separator character, kept as an array of strings.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

class CSStringsArrayW : public CArray<CSStringW> {
public:
    CSStringsArrayW() = default;
    // n occurrences of cSeparator give n + 1 pieces, empty ones included; an empty text gives none.
    CSStringsArrayW(const char16_t* szText, char16_t cSeparator);
};
