/*
 * Prepares chat text for display and for sending. Smiley codes are looked up in a table parsed
 * from a translated text, outgoing markup is cut by a single scan, and remote names are escaped
 * before they are joined with a guild. The functions keep no state between calls except the smiley
 * table, which is built on first use.
 */
#include "gamecore/Interface/Online/ChatText.h"

#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/network/Online/OnlineText.h"

namespace {

constexpr std::u16string_view PARAGRAPH_END = u"<p/>";

// Skips from nPos past the first occurrence of the end mark; the text's end when there is none.
size_t SkipPast(std::u16string_view text, size_t nPos, std::u16string_view end)
{
    const size_t nAt = text.find(end, nPos);
    return nAt == std::u16string_view::npos ? text.size() : nAt + end.size();
}

} // namespace

std::vector<SChatSmiley> ParseChatSmileys(std::u16string_view text)
{
    std::vector<SChatSmiley> table;
    while (!text.empty()) {
        const size_t nEnd = text.find(u'\n');
        const std::u16string_view line = text.substr(0, nEnd);
        // The last line counts even without a line end; text then becomes empty and ends the loop.
        text = nEnd == std::u16string_view::npos ? std::u16string_view() : text.substr(nEnd + 1);
        const size_t nTag = line.find(u'<');
        if (nTag == std::u16string_view::npos || nTag == 0)
            continue;
        table.push_back({std::u16string(line.substr(0, nTag)), std::u16string(line.substr(nTag))});
    }
    return table;
}

void ReplaceChatSmiles(std::u16string& text, const std::vector<SChatSmiley>& table)
{
    std::u16string result;
    for (size_t nPos = 0; nPos < text.size();) {
        const SChatSmiley* pMatch = nullptr;
        // The first match wins, not the longest: ":))" must stand before ":)" in the table to be
        // found. The empty-code check matters, since such a match would never advance nPos.
        for (const SChatSmiley& smiley : table)
            if (!smiley.code.empty() && std::u16string_view(text).substr(nPos).starts_with(smiley.code)) {
                pMatch = &smiley;
                break;
            }
        if (pMatch) {
            // The replacement goes straight to the result and is not scanned again, so a code
            // inside it stays as it is.
            result += pMatch->replacement;
            nPos += pMatch->code.size();
        } else {
            result += text[nPos++];
        }
    }
    text = std::move(result);
}

void ReplaceChatSmiles(std::u16string& text)
{
    // Built at the first call and then kept, so a later change of the translation has no effect on
    // it.
    static const std::vector<SChatSmiley> s_table = [] {
        CSStringW strText;
        TranslateHook(strText, "translateChatSmiles");
        return ParseChatSmileys(std::u16string_view(strText.GetText(), size_t(strText.GetLength())));
    }();
    ReplaceChatSmiles(text, s_table);
}

std::u16string StripChatMarkup(std::u16string_view text)
{
    // The interpreter reads tag names in any case, so they are matched on a folded copy of the same
    // length; the kept characters come from the text as typed.
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = WToLowerAscii(c);
    const std::u16string_view lower = folded;
    std::u16string result;
    // "a<P>b<p/>c" becomes "ac". An opening tag without its end mark drops the rest of the text,
    // as SkipPast then returns its end.
    for (size_t nPos = 0; nPos < text.size();) {
        const std::u16string_view rest = lower.substr(nPos);
        if (rest.starts_with(u"<ico"))
            nPos = SkipPast(lower, nPos, u">");
        else if (rest.starts_with(PARAGRAPH_END))
            nPos += PARAGRAPH_END.size();
        else if (rest.starts_with(u"<p") && !rest.starts_with(u"<p/"))
            nPos = SkipPast(lower, nPos, PARAGRAPH_END);
        else
            result += text[nPos++];
    }
    return result;
}

std::u16string FormatRemoteUserName(std::u16string_view name, std::u16string_view guild)
{
    // Each part is escaped before formatting, so markup in the guild format itself still works
    // while brackets in a name do not act as tags.
    std::u16string line = EscapeRichText(name);
    if (!guild.empty())
        line += u" " + TranslateOnlineFormat("translateZNUserGuildFormat", {EscapeRichText(guild)});
    return line;
}
