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

} // namespace
