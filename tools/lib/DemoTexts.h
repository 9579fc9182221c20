#pragma once
// The English texts of the demo's language file, one table per area of the game. Every format takes
// the arguments its screen gives it, in order: in these wide texts "%s" is wide text, "%S" narrow text
// and "%d" a number.
#include "tools/lib/LanguageFileWriter.h"

#include <cstddef>

struct SDemoText {
    const char* m_szKey;
    const char16_t* m_szText;
};

template <size_t N>
void AddDemoTexts(CLanguageFileWriter& writer, const SDemoText (&arrTexts)[N])
{
    for (const SDemoText& text : arrTexts)
        writer.AddText(text.m_szKey, text.m_szText);
}

// The main screen, the player and campaign choices, the hero's customisation, saving and loading.
void AddFrontEndTexts(CLanguageFileWriter& writer);
// The options pages, the names of the keys and of the actions they are bound to, the benchmark and the
// update check.
void AddOptionsTexts(CLanguageFileWriter& writer);
// The game's screen: its messages, the pause and speed notices, the loading tips, trade between players,
// the team labels and the game pad's hints.
void AddGameTexts(CLanguageFileWriter& writer);
// The online service: its errors, chat, channels, players and guilds, and its ladders.
void AddOnlineTexts(CLanguageFileWriter& writer);
// Network games: the session screen, joining a running game and the waits for other players.
void AddNetworkSessionTexts(CLanguageFileWriter& writer);
