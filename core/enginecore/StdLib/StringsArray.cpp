/*
 * Cuts text at a separator in one pass; the terminating zero closes the last piece, so "a,,b"
 * gives "a", "" and "b".
 */
#include "enginecore/StdLib/StringsArray.h"

CSStringsArrayW::CSStringsArrayW(const char16_t* szText, char16_t cSeparator)
{
    if (!szText || !*szText)
        return;
    const char16_t* pPiece = szText;
    for (const char16_t* p = szText;; ++p) {
        if (*p == cSeparator || *p == 0) {
            Add(CSStringW(pPiece, static_cast<int>(p - pPiece)));
            if (*p == 0)
                return;
            pPiece = p + 1;
        }
    }
}
