#pragma once
// The texts of the players and guilds ladders: rich text whose columns follow tab stops from the
// language ("<t+>" moves to the next), each line in the colour of its place, the player's own entry in
// a colour of its own and shown once. Names and guilds from the service are escaped.
#include "gamecore/network/Online/ZNClient.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int LADDER_TAB_STOPS = 8;
constexpr int32_t LADDER_TAB_UNSET = 0x7FFFFFFF;
// The guilds ladder a column sorts by, -1 for the columns that sort nothing.
constexpr std::array<int, LADDER_TAB_STOPS> GUILD_COLUMN_SORT = {-1, -1, 1, 2, 0, 6, 3, 4};

// The list text of a players ladder (the first nCount entries), or the empty-ladder text.
std::u16string FormatPlayersLadder(const ZNPlayersLadder* pLadder, int nCount, std::u16string_view login);
std::u16string FormatGuildsLadder(const ZNGuildsLadder* pLadder, int nCount, std::u16string_view ownGuild);
std::u16string FormatPlayersLadderHeader();
// The guilds header with the sorted column marked.
std::u16string FormatGuildsLadderHeader(int nSortIndex);
// The tab stops (per cent of the header's width) of the guilds header; unread ones LADDER_TAB_UNSET.
std::array<int32_t, LADDER_TAB_STOPS> ParseLadderTabStops(std::u16string_view tabs);
// The column of the guilds header under x, -1 outside every column.
int HitLadderColumn(const std::array<int32_t, LADDER_TAB_STOPS>& stops, int nLeft, int nWidth, int x);
// The player's guild in the language's format, escaped.
std::u16string FormatGuildText(std::u16string_view guild);
