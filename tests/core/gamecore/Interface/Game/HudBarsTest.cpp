#include "gamecore/Interface/Game/HudBars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A span as "from-to" in hundredths with "+" for an extended end; "-" when hidden.
std::string Shown(const SBarSpan& span)
{
    if (!span.m_bVisible)
        return "-";
    return std::to_string(static_cast<int>(span.m_fFrom * 100.0f + 0.5f)) + "-" +
           std::to_string(static_cast<int>(span.m_fTo * 100.0f + 0.5f)) + (span.m_bExtend ? "+" : "");
}

TEST(HudBarsTest, TheSecondValueIsDrawnAsTheTopEndOfTheFirst)
{
    const struct {
        int nPrimary, nSecondary, nMaximum;
        const char* szLower;
        const char* szUpper;
    } CASES[] = {
        // No second value: all of the health in the lower bar.
        {80, 0, 100, "0-80", "-"},
        {80, 30, 100, "0-50+", "50-80"},
        // A second value at or above the health: all of it in the upper bar.
        {80, 80, 100, "-", "0-80"},
        {80, 95, 100, "-", "0-80"},
        // A maximum of 0 counts as 1.
        {0, 0, 0, "0-0", "-"},
        {1, 0, 0, "0-100", "-"},
    };
    for (const auto& c : CASES) {
        const SHudBar bar = ComputeTwoLayerBar(c.nPrimary, c.nSecondary, c.nMaximum);
        EXPECT_EQ(Shown(bar.m_lower), c.szLower) << c.nPrimary << "/" << c.nSecondary << "/" << c.nMaximum;
        EXPECT_EQ(Shown(bar.m_upper), c.szUpper) << c.nPrimary << "/" << c.nSecondary << "/" << c.nMaximum;
    }
}

TEST(HudBarsTest, TheActionBarShowsTheChargeBelowItsSecondValue)
{
    const struct {
        int nMaximum, nCharge, nSecond;
        const char* szLower;
        const char* szUpper;
    } CASES[] = {
        {100, 0, 40, "-", "0-40"},
        {100, 25, 40, "0-25+", "25-40"},
        {100, 60, 40, "0-60", "-"},
        {0, 1, 0, "0-100", "-"},
    };
    for (const auto& c : CASES) {
        const SHudBar bar = ComputeActionBar(c.nMaximum, c.nCharge, c.nSecond);
        EXPECT_EQ(Shown(bar.m_lower), c.szLower) << c.nCharge << "/" << c.nSecond;
        EXPECT_EQ(Shown(bar.m_upper), c.szUpper) << c.nCharge << "/" << c.nSecond;
    }
}

TEST(HudBarsTest, SpansBecomePixelsRoundedAwayFromZeroAndExtendedByOne)
{
    int nFrom = 0, nTo = 0;
    GetSpanPixels({true, 0.0f, 0.5f, true}, 10, 101, nFrom, nTo);
    EXPECT_EQ(nFrom, 10);
    EXPECT_EQ(nTo, 10 + 51 + 1);
    GetSpanPixels({true, 0.5f, 1.0f, false}, 10, 101, nFrom, nTo);
    EXPECT_EQ(nFrom, 61);
    EXPECT_EQ(nTo, 111);
    // An empty extended span stays empty.
    GetSpanPixels({true, 0.0f, 0.0f, true}, 0, 50, nFrom, nTo);
    EXPECT_EQ(nTo, 0);
}

} // namespace
