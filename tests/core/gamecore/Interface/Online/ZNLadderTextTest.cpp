/*
 * Checks the texts and header clicks of the player and guild ladders as plain functions, with no
 * dialog or connection. Translated parts appear as their keys, so the expected strings are built
 * from keys, and one helper takes the leading tab stops off and splits the rest into lines.
 */
#include "gamecore/Interface/Online/ZNLadderText.h"

#include "../../network/Online/OnlineTestSide.h"

#include <gtest/gtest.h>

namespace {

// The lines of a ladder text after its tab stops.
std::vector<std::u16string> Lines(std::u16string text, std::u16string_view tabs)
{
    EXPECT_EQ(text.rfind(tabs, 0), 0u);
    text.erase(0, tabs.size());
    std::vector<std::u16string> lines;
    size_t nStart = 0;
    // A line counts when a line break ends it, so text after the last break is dropped and a text
    // without breaks gives no lines.
    for (size_t nEnd; (nEnd = text.find(u'\n', nStart)) != std::u16string::npos; nStart = nEnd + 1)
        lines.push_back(text.substr(nStart, nEnd - nStart));
    return lines;
}

TEST(ZNLadderText, ThePlayersOwnEntryShowsOnceInItsColourAndNegativePositionsShowTen)
{
    CTestTranslations translations;
    ZNPlayersLadder ladder{};
    ladder[0] = {u"Bob", u"", 3, 90, 1, u"today"};
    ladder[1] = {u"Ann", u"Owls", 2, 80, 2, u"today"};
    // The position -1 shows as 10, and the < in the name comes out as <<>, so it shows as text and
    // doesn't start a bold part.
    ladder[2] = {u"<b>Cy", u"", 1, 70, -1, u"today"};
    ladder[3] = {u"Ann", u"Owls", 2, 80, 4, u"today"};
    const std::vector<std::u16string> lines = Lines(FormatPlayersLadder(&ladder, 4, u"Ann"), u"translateZNPlayersLadderTabulators");
    ASSERT_EQ(lines.size(), 3u) << "the second entry of the player is left out";
    EXPECT_EQ(lines[0].rfind(u"translateZNPlayersLiderColor1. ", 0), 0u);
    EXPECT_EQ(lines[1].rfind(u"translateZNPlayersMyLadderColor2. ", 0), 0u);
    EXPECT_NE(lines[1].find(u"[Owls]translateZNPlayersMyLadderColor"), std::u16string::npos);
    EXPECT_EQ(lines[2].rfind(u"translateZNPlayersFirstFiveColor10. <t+><<>b>Cy", 0), 0u);
    EXPECT_EQ(FormatPlayersLadder(nullptr, 0, u"Ann"), u"translateZNPlayersStatsEmpty");
}

TEST(ZNLadderText, AGuildWithANegativePositionShowsOnlyTheDotAndTheSixthPlaceTakesTheRestColour)
{
    CTestTranslations translations;
    ZNGuildsLadder ladder{};
    for (int i = 0; i < 6; ++i)
        ladder[size_t(i)] = {u"G" + std::u16string(1, char16_t(u'0' + i)), i, 10, 2, 3, 0, 4, 5000000000LL, 6};
    // Replaces the position 1 that the loop gave. The name none passed below matches no guild
    // here, so each line keeps the colour of its place.
    ladder[1].nPosition = -1;
    const std::vector<std::u16string> lines = Lines(FormatGuildsLadder(&ladder, 6, u"none"), u"translateZNGuildsLadderTabulators");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].rfind(u"translateZNGuildsFirstFiveColor. <t+>", 0), 0u);
    EXPECT_NE(lines[2].find(u"5000000000"), std::u16string::npos) << "the total value is 64-bit";
    EXPECT_EQ(lines[5].rfind(u"translateZNGuildsTheRestColor5. ", 0), 0u);
}

TEST(ZNLadderText, HeaderClicksFindTheirColumnByTheTabStops)
{
    const auto stops = ParseLadderTabStops(u"<tab0><tab10><tab40><tab50><tab60><tab70><tab80><tab90>");
    EXPECT_EQ(stops[2], 40);
    struct SCase {
        int x, nColumn;
    };
    // The stops are percentages of the width 300, counted from the left edge 100: column 3 runs
    // from 250 to 280, so 260 hits it, and the last column has no right end.
    for (const SCase& c : {SCase{99, -1}, SCase{100, 0}, SCase{150, 1}, SCase{260, 3}, SCase{300, 4}, SCase{395, 7}, SCase{1000, 7}})
        EXPECT_EQ(HitLadderColumn(stops, 100, 300, c.x), c.nColumn) << c.x;
    // Fewer stops: the last one read reaches to the right; a text without stops has no columns.
    const auto few = ParseLadderTabStops(u"<tab0><tab50>x");
    EXPECT_EQ(few[2], LADDER_TAB_UNSET);
    EXPECT_EQ(HitLadderColumn(few, 0, 100, 80), 1);
    EXPECT_EQ(HitLadderColumn(ParseLadderTabStops(u"no stops"), 0, 100, 50), -1);
    // The first column has no sort; column 3 gives 2, the value for which the next test finds the
    // games column wrapped.
    EXPECT_EQ(GUILD_COLUMN_SORT[0], -1);
    EXPECT_EQ(GUILD_COLUMN_SORT[3], 2);
}

TEST(ZNLadderText, TheSortedColumnIsWrappedInTheSortColours)
{
    const std::u16string header = FormatGuildsLadderHeader(2);
    EXPECT_NE(header.find(u"translateZNGuildsSortColumnColortranslateZNGuildsLadderGames"
                          u"translateZNGuildsSortColumnColorEnd"),
        std::u16string::npos);
    EXPECT_EQ(header.find(u"translateZNGuildsSortColumnColortranslateZNGuildsLadderPoints"), std::u16string::npos);
}

} // namespace
