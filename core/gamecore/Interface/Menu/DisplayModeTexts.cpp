/*
 * Builds two front-end texts from the language data: a multisample type picks a translation key,
 * and a resolution is filled into a translated format.
 */
#include "gamecore/Interface/Menu/DisplayModeTexts.h"

#include "enginecore/Misc/Formatter.h"
#include "gamecore/Session/TranslateFormat.h"

#include <cstdio>

namespace {

constexpr int MAX_RESOLUTION_TEXT = 64;

} // namespace

CSStringW MultisampleName(int nType)
{
    // Type 4, for example, looks up translateOptionsAA4.
    char szKey[40];
    if (nType == 0)
        std::snprintf(szKey, sizeof(szKey), "translateOptionsAANone");
    else if (nType == 1)
        std::snprintf(szKey, sizeof(szKey), "translateOptionsAANonMaskable");
    else
        std::snprintf(szKey, sizeof(szKey), "translateOptionsAA%d", nType);
    return TranslateText(szKey);
}

CSStringW ResolutionText(int nWidth, int nHeight)
{
    const CSStringW strFormat = TranslateText("translateOptionsResolutionFormat");
    // Width is the first argument and height the second; translated formats must keep to that.
    const SFormatArg args[2] = {SFormatArg::Int32(nWidth), SFormatArg::Int32(nHeight)};
    char16_t szText[MAX_RESOLUTION_TEXT];
    StrFormatChecked(szText, MAX_RESOLUTION_TEXT, strFormat.GetText(), args, 2);
    return CSStringW(szText);
}
