#include "tools/lib/NetworkSessionTexts.h"

#include "tools/lib/LanguageFileWriter.h"

namespace {

struct SNetworkSessionText {
    const char* m_szKey;
    const char16_t* m_szText;
};

constexpr SNetworkSessionText NETWORK_SESSION_TEXTS[] = {
    // A player who joined the running game takes part from now on: the player's name.
    {"translateDynamicConnectionMessageJoinReady", u"%s joins the game"},
};

} // namespace

void AddNetworkSessionTexts(CLanguageFileWriter& writer)
{
    for (const SNetworkSessionText& text : NETWORK_SESSION_TEXTS)
        writer.AddText(text.m_szKey, text.m_szText);
}
