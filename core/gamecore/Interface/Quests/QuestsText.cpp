/*
 * Resolves quest texts for display: a text with the key prefix is narrowed to ASCII and looked up
 * in the language data, while a numbered key is completed first and then looked up the same way.
 */
#include "gamecore/Interface/Quests/QuestsText.h"

#include "enginecore/Misc/Translator.h"

#include <cstdio>
#include <string>

namespace {

constexpr char TRANSLATE_PREFIX[] = "translate";
// Counts the letters without the terminating zero and must change together with the literal.
constexpr int TRANSLATE_PREFIX_LENGTH = 9;

bool StartsWithTranslate(const CSStringW& strText)
{
    // Keeps the loop inside the text; an empty text ends here.
    if (strText.GetLength() < TRANSLATE_PREFIX_LENGTH)
        return false;
    for (int i = 0; i < TRANSLATE_PREFIX_LENGTH; ++i) {
        char16_t c = strText.GetText()[i];
        // Only the text is folded, as the prefix is already lower case.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(TRANSLATE_PREFIX[i]))
            return false;
    }
    return true;
}

} // namespace

CSStringW TranslateQuestText(const CSStringW& strText)
{
    if (!StartsWithTranslate(strText))
        return strText;
    // Keys are plain ASCII; a character beyond it cannot be part of one.
    std::string strKey;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t c = strText.GetText()[i];
        // A plain cast could turn a foreign character into a valid letter: U+0141 would become
        // 'A'.
        strKey.push_back(c < 0x80 ? char(c) : '?');
    }
    CSStringW strOut;
    TranslateHook(strOut, strKey.c_str());
    return strOut;
}

CSStringW TranslateWithNumber(const char* szKey, int nValue)
{
    char szNumbered[128];
    // The key is itself the format string, so it must hold one %d and no other conversion; a
    // result over 127 characters is cut.
    std::snprintf(szNumbered, sizeof(szNumbered), szKey, nValue);
    CSStringW strOut;
    TranslateHook(strOut, szNumbered);
    return strOut;
}
