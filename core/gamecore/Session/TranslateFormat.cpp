#include "gamecore/Session/TranslateFormat.h"

#include "enginecore/Misc/Translator.h"

namespace {

// Longest formatted text, in characters with its terminator: names and labels are short.
constexpr int MAX_FORMATTED = 512;

} // namespace

CSStringW TranslateFormat(const char* szKey, const SFormatArg& arg)
{
    return TranslateFormat(szKey, {arg});
}

CSStringW TranslateFormat(const char* szKey, std::initializer_list<SFormatArg> args)
{
    CSStringW strFormat;
    TranslateHook(strFormat, szKey);
    char16_t szText[MAX_FORMATTED];
    StrFormatChecked(szText, MAX_FORMATTED, strFormat.GetText(), args.begin(), static_cast<int>(args.size()));
    return CSStringW(szText);
}
