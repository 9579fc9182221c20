/*
 * Turns text keys and formats into finished UTF-16 strings for the online display. Formatting with
 * arguments ends in one helper that measures first and then writes, while the translating
 * functions differ in what they do with a key the language lacks.
 */
#include "OnlineText.h"

#include "OnlineGameSide.h"

#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"

#include <vector>

namespace {

// Formats twice: the pass without a buffer only yields the length, the second writes. A result of
// 5 characters gets a buffer of 6 for the terminator and is then cut back to 5.
std::u16string FormatOnlineArgs(const char16_t* szFormat, const SFormatArg* pArgs, int nArgs)
{
    const int nLength = StrFormatChecked(static_cast<char16_t*>(nullptr), 0, szFormat, pArgs, nArgs);
    std::u16string out(static_cast<size_t>(nLength) + 1, u'\0');
    StrFormatChecked(out.data(), nLength + 1, szFormat, pArgs, nArgs);
    out.resize(static_cast<size_t>(nLength));
    return out;
}

} // namespace

// Ignores whether the key was found and escapes nothing, unlike TranslateOnlineKey; meant for keys
// that do not come from outside.
std::u16string TranslateOnline(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    return std::u16string(strText.GetText());
}

std::u16string TranslateOnlineFormat(const char* szKey, std::initializer_list<std::u16string_view> args)
{
    // A key the language does not know comes back as itself; keys from the service may hold markup.
    const std::u16string strFormat = TranslateOnlineKey(szKey);
    // A view need not end in a terminator, but the formatter gets bare pointers. The vector must
    // stay unchanged until formatting is done, because formatArgs points into its strings.
    std::vector<std::u16string> texts(args.begin(), args.end()); // terminated copies
    std::vector<SFormatArg> formatArgs;
    for (const std::u16string& text : texts)
        formatArgs.push_back(SFormatArg::TextW(text.c_str()));
    return FormatOnlineArgs(strFormat.c_str(), formatArgs.data(), static_cast<int>(formatArgs.size()));
}

std::u16string FormatOnlineText(const char16_t* szFormat, std::initializer_list<SFormatArg> args)
{
    return FormatOnlineArgs(szFormat, args.begin(), static_cast<int>(args.size()));
}

std::u16string TranslateOnlineKey(const char* szKey)
{
    CSStringW strText;
    if (TranslateHook(strText, szKey))
        return std::u16string(strText.GetText());
    return GetOnlineGameSide().EscapeRichText(strText.GetText());
}
