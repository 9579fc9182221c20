#pragma once
// The chat's text helpers shared by the chat windows, the HUD's chat display and the online chat input:
// smiley codes replaced by pieces of rich text, and the markup a player may not send to a channel.
#include <string>
#include <string_view>
#include <vector>

struct SChatSmiley {
    std::u16string code;
    std::u16string replacement; // rich text, from the first '<' of its line
};

// The smileys of a table text: one per line, the code before the line's first '<' and the replacement
// from it. Lines without '<' and lines with an empty code (which would match everywhere) are skipped.
std::vector<SChatSmiley> ParseChatSmileys(std::u16string_view text);
// Replaces, scanning from the start, the first code of the table that matches at each position (an
// empty code never matches).
void ReplaceChatSmiles(std::u16string& text, const std::vector<SChatSmiley>& table);
// The same with the run's table, made once from the translated "translateChatSmiles".
void ReplaceChatSmiles(std::u16string& text);

// An outgoing chat text without icon tags ("<ico" to the next '>'), paragraphs ("<p" but not "<p/",
// up to and including the next "<p/>") and stray paragraph ends.
std::u16string StripChatMarkup(std::u16string_view text);

// A remote user's name for display, with the guild in the language's format when there is one; both
// parts escaped for the rich-text interpreter.
std::u16string FormatRemoteUserName(std::u16string_view name, std::u16string_view guild);
