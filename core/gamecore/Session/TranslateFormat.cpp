#include "gamecore/Session/TranslateFormat.h"

#include "enginecore/Misc/Translator.h"

namespace {

// Longest formatted text, in characters with its terminator: names and labels are short.
constexpr int MAX_FORMATTED = 512;

} // namespace

CSStringW TranslateFormat(const char* szKey, const SFormatArg& arg)
{
    return TranslateFormat(szKey, &arg, 1);
}

CSStringW TranslateFormat(const char* szKey, const SFormatArg* pArgs, int nArgs)
{
    CSStringW strFormat;
    TranslateHook(strFormat, szKey);
    char16_t szText[MAX_FORMATTED];
    StrFormatChecked(szText, MAX_FORMATTED, strFormat.GetText(), pArgs, nArgs);
    return CSStringW(szText);
}
