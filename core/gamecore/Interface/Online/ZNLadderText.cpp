#include "gamecore/Interface/Online/ZNLadderText.h"

#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/network/Online/OnlineText.h"

#include <set>

namespace {

struct SLadderColors {
    const char* szMine;
    const char* szLeader;
    const char* szFirstFive;
    const char* szRest;
};
constexpr SLadderColors PLAYER_COLORS = {"translateZNPlayersMyLadderColor", "translateZNPlayersLiderColor",
                                         "translateZNPlayersFirstFiveColor", "translateZNPlayersTheRestColor"};
constexpr SLadderColors GUILD_COLORS = {"translateZNGuildsMyLadderColor", "translateZNGuildsLiderColor",
                                        "translateZNGuildsFirstFiveColor", "translateZNGuildsTheRestColor"};

constexpr const char* GUILD_HEADERS[LADDER_TAB_STOPS] = {"translateZNGuildsLadderPos", "translateZNGuildsLadderGuild",
    "translateZNGuildsLadderPoints", "translateZNGuildsLadderGames", "translateZNGuildsLadderUsersCnt",
    "translateZNGuildsLadderUsersAvrgPoints", "translateZNGuildsLadderTotalInventoryValue",
    "translateZNGuildsLadderInventoryMaxMultipliedVal"};

// The colour of entry i; empty when the entry is the player's own a second time (it is left out).
bool LineColor(const SLadderColors& colors, int i, bool bMine, bool& bMineShown, std::u16string& color)
{
    if (bMine) {
        if (bMineShown)
            return false;
        bMineShown = true;
        color = TranslateOnline(colors.szMine);
        return true;
    }
    color = TranslateOnline(i == 0 ? colors.szLeader : i < 5 ? colors.szFirstFive : colors.szRest);
    return true;
}

// The guild in its format followed by the line's colour again; empty without a guild.
std::u16string GuildColumn(std::u16string_view guild, const std::u16string& color)
{
    return guild.empty() ? std::u16string() : FormatGuildText(guild) + color;
}

} // namespace

std::u16string FormatGuildText(std::u16string_view guild)
{
    return TranslateOnlineFormat("translateZNUserGuildFormat", {EscapeRichText(guild)});
}

std::u16string FormatPlayersLadder(const ZNPlayersLadder* pLadder, int nCount, std::u16string_view login)
{
    if (!pLadder || nCount <= 0)
        return TranslateOnline("translateZNPlayersStatsEmpty");
    std::u16string text = TranslateOnline("translateZNPlayersLadderTabulators");
    bool bMineShown = false;
    for (int i = 0; i < nCount && i < ZN_LADDER_ENTRIES; ++i) {
        const SZNLadderEntry& entry = (*pLadder)[size_t(i)];
        std::u16string color;
        if (!LineColor(PLAYER_COLORS, i, entry.strName == login, bMineShown, color))
            continue;
        const std::u16string name = EscapeRichText(entry.strName);
        const std::u16string guild = GuildColumn(entry.strGuild, color);
        const std::u16string played = EscapeRichText(entry.strLastPlayed);
        text += FormatOnlineText(u"%s%d. <t+>%s<t+>%s<t+>%d<t+>%d<t+>%s\n",
            {SFormatArg::TextW(color.c_str()), SFormatArg::Int32(entry.nPosition < 0 ? 10 : entry.nPosition),
                SFormatArg::TextW(name.c_str()), SFormatArg::TextW(guild.c_str()), SFormatArg::Int32(entry.nPoints),
                SFormatArg::Int32(entry.nGames), SFormatArg::TextW(played.c_str())});
    }
    return text;
}

std::u16string FormatGuildsLadder(const ZNGuildsLadder* pLadder, int nCount, std::u16string_view ownGuild)
{
    if (!pLadder || nCount <= 0)
        return TranslateOnline("translateZNGuildsStatsEmpty");
    std::u16string text = TranslateOnline("translateZNGuildsLadderTabulators");
    bool bMineShown = false;
    for (int i = 0; i < nCount && i < ZN_LADDER_ENTRIES; ++i) {
        const SZNGuildLadderEntry& entry = (*pLadder)[size_t(i)];
        std::u16string color;
        if (!LineColor(GUILD_COLORS, i, entry.strName == ownGuild, bMineShown, color))
            continue;
        const std::u16string position = entry.nPosition < 0 ? u"" : FormatOnlineText(u"%d", {SFormatArg::Int32(entry.nPosition)});
        const std::u16string guild = GuildColumn(entry.strName, color);
        text += FormatOnlineText(u"%s%s. <t+>%s<t+>%d<t+>%d<t+>%d<t+>%d<t+>%I64d<t+>%d\n",
            {SFormatArg::TextW(color.c_str()), SFormatArg::TextW(position.c_str()), SFormatArg::TextW(guild.c_str()),
                SFormatArg::Int32(entry.nPoints), SFormatArg::Int32(entry.nGames), SFormatArg::Int32(entry.nUsers),
                SFormatArg::Int32(entry.nAveragePoints), SFormatArg::Int64(entry.nTotalInventoryValue),
                SFormatArg::Int32(entry.nInventoryValue8)});
    }
    return text;
}

std::u16string FormatPlayersLadderHeader()
{
    return TranslateOnline("translateZNPlayersLadderHeaderTabulators") + TranslateOnline("translateZNPlayersLadderPos") +
           u" <t+>" + TranslateOnline("translateZNPlayersLadderPlayer") + u"<t+>" +
           TranslateOnline("translateZNPlayersLadderGuild") + u"<t+>" + TranslateOnline("translateZNPlayersLadderPoints") +
           u"<t+>" + TranslateOnline("translateZNPlayersLadderGames") + u"<t+>" +
           TranslateOnline("translateZNPlayersLadderLastPlayed");
}

std::u16string FormatGuildsLadderHeader(int nSortIndex)
{
    std::u16string header = TranslateOnline("translateZNGuildsLadderHeaderTabulators");
    for (int i = 0; i < LADDER_TAB_STOPS; ++i) {
        std::u16string title = TranslateOnline(GUILD_HEADERS[i]);
        if (GUILD_COLUMN_SORT[size_t(i)] == nSortIndex)
            title = TranslateOnline("translateZNGuildsSortColumnColor") + title +
                    TranslateOnline("translateZNGuildsSortColumnColorEnd");
        header += (i == 0 ? u"" : i == 1 ? u" <t+>" : u"<t+>") + title;
    }
    return header;
}

std::array<int32_t, LADDER_TAB_STOPS> ParseLadderTabStops(std::u16string_view tabs)
{
    std::array<int32_t, LADDER_TAB_STOPS> stops;
    stops.fill(LADDER_TAB_UNSET);
    size_t nPos = 0;
    for (int i = 0; i < LADDER_TAB_STOPS; ++i) {
        nPos = tabs.find(u"<t", nPos);
        if (nPos == std::u16string_view::npos || nPos + 4 > tabs.size())
            break;
        nPos += 4;
        size_t nEnd = nPos;
        int64_t nValue = 0;
        while (nEnd < tabs.size() && tabs[nEnd] >= u'0' && tabs[nEnd] <= u'9' && nValue < LADDER_TAB_UNSET)
            nValue = nValue * 10 + (tabs[nEnd++] - u'0');
        if (nEnd == nPos)
            break;
        stops[size_t(i)] = int32_t(std::min<int64_t>(nValue, LADDER_TAB_UNSET - 1));
        nPos = nEnd;
    }
    return stops;
}

int HitLadderColumn(const std::array<int32_t, LADDER_TAB_STOPS>& stops, int nLeft, int nWidth, int x)
{
    auto edge = [&](int i) { return nLeft + int(int64_t(stops[size_t(i)]) * nWidth / 100); };
    for (int i = 0; i < LADDER_TAB_STOPS; ++i) {
        if (stops[size_t(i)] == LADDER_TAB_UNSET)
            return -1;
        const bool bLast = i + 1 == LADDER_TAB_STOPS || stops[size_t(i) + 1] == LADDER_TAB_UNSET;
        if (x >= edge(i) && (bLast || x < edge(i + 1)))
            return i;
    }
    return -1;
}
