#include "gamecore/App/Network/NetworkGameLobby.h"

#include "enginecore/Misc/Translator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The language's two latency colours; every other key stays as it is.
int LatencyColours(CSStringW& strText, const char* szKey)
{
    if (std::strcmp(szKey, "translateLowLatencyColor") == 0)
        strText = CSStringW(u"<0xFF80FF80>");
    else if (std::strcmp(szKey, "translateBigLatencyColor") == 0)
        strText = CSStringW(u"<0xFFFF6060>");
    else
        strText = CSStringW::FromAnsi(szKey);
    return 1;
}

// The colour runs byte by byte from the low colour at 0 ms to the big one at 100 ms and stays there.
TEST(NetworkGameLobby, ALatencyIsShownInAColourBetweenTheLowAndTheBigLatencyColour)
{
    const TranslateFn pfnPrevious = TranslateHook;
    TranslateHook = LatencyColours;
    const struct {
        uint32_t nMs;
        const char16_t* szText;
    } cases[] = {
        {0, u"<0xFF80FF80>0"},
        {50, u"<0xFFBFAF70>50"},
        {99, u"<0xFFFD6160>99"},
        {100, u"<0xFFFF6060>100"},
        {2500, u"<0xFFFF6060>2500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSlotLatency(c.nMs), c.szText) << c.nMs;
    TranslateHook = pfnPrevious;
}

} // namespace
