#include "tools/lib/OnlineServiceTexts.h"

#include "tools/lib/LanguageFileWriter.h"

namespace {

struct SOnlineServiceText {
    const char* m_szKey;
    const char16_t* m_szText;
};

constexpr SOnlineServiceText ONLINE_SERVICE_TEXTS[] = {
    // A login refused because this address failed too often (the account's name).
    {"translateZNErrorTooManyAttempts_s", u"Too many failed logins from this address (%s): wait a little and try again."},
    // The demo town's network mission, as the game setup lists it.
    {"translateNetworkMissionDemoCampaign", u"The demo campaign together"},
};

} // namespace

void AddOnlineServiceTexts(CLanguageFileWriter& writer)
{
    for (const SOnlineServiceText& text : ONLINE_SERVICE_TEXTS)
        writer.AddText(text.m_szKey, text.m_szText);
}
