#include "gamecore/Graph/PresentationConsole.h"

#include "enginecore/Misc/Console.h"
#include "PresentationTestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The console's screen lines: the text as written (a "translate" key through the translator), "null"
// clears, and the display time and option come from the two variables.
TEST(PresentationConsole, ScreenLineCommandsShowTextWithTheSetTimeAndClearOnNull)
{
    CTestPresentationHost host;
    const struct {
        const char* szLine;
        int nLine;
        const char* szShown;
        int nTime;
    } arrCases[] = {
        {"Presentation.ShowScreenLine2 The gate opens", 2, "The gate opens", -1},
        {"Presentation.ShowScreenLine3 translateUnknownKey", 3, "translateUnknownKey", 40},
        {"Presentation.ShowScreenLine2 null", 2, "", 40},
        // The notice goes to the notice line; a script's "xxx" placeholders go and a written \n breaks the line.
        {"Presentation.ShowScreenNotice The xxxgate\\nopens", 0, "The gate\nopens", 40},
        {"Presentation.ShowScreenLine3 Axxxxxxb", 3, "Ab", 40},
    };
    for (const auto& c : arrCases) {
        if (c.nTime != -1)
            GetConsole().Execute("Presentation.ScreenTextTime 40", false, false);
        GetConsole().Execute(c.szLine, false, false);
        int nTime = 0;
        EXPECT_TRUE(host.GetScreenDisplayLine(c.nLine, nTime) == CSStringW::FromAnsi(c.szShown)) << c.szLine;
        EXPECT_EQ(nTime, c.nTime) << c.szLine;
    }
    PresentationVars().ScreenTextTime = -1;
}

// The screen display's limit, layout value and mode are kept for the display; a new mode shows every
// line again with the time it has left.
TEST(PresentationConsole, ScreenDisplayCommandsKeepTheirValuesAndAModeShowsTheLinesAgain)
{
    CTestPresentationHost host;
    GetConsole().Execute("Presentation.ShowScreenLine3 Night falls", false, false);
    host.SetScreenDisplayLine(2, CSStringW::FromAnsi("A hint"), 25, {});
    GetConsole().Execute("Presentation.SetScreenDisplayLineLimit 4", false, false);
    GetConsole().Execute("Presentation.SetScreenDisplayLayoutValue 600", false, false);
    GetConsole().Execute("Presentation.SetScreenDisplayMode 2", false, false);
    EXPECT_EQ(PresentationVars().ScreenDisplayLineLimit, 4);
    EXPECT_EQ(PresentationVars().ScreenDisplayLayoutValue, 600);
    EXPECT_EQ(PresentationVars().ScreenDisplayMode, 2);
    int nTime = 0;
    EXPECT_TRUE(host.GetScreenDisplayLine(3, nTime) == CSStringW::FromAnsi("Night falls"));
    EXPECT_EQ(nTime, -1);
    EXPECT_TRUE(host.GetScreenDisplayLine(2, nTime) == CSStringW::FromAnsi("A hint"));
    EXPECT_EQ(nTime, 25);
    PresentationVars() = SPresentationVars();
}

// With the accumulate switch a console text joins what the line shows and a text shown before moves to the
// end instead of showing twice; a new mode shows the lines again without doubling them. The lines fade.
TEST(PresentationConsole, WithTheAccumulateSwitchATextJoinsTheLineOnceAndANewModeDoublesNothing)
{
    CTestPresentationHost host;
    GetConsole().Execute("Presentation.ScreenTextMarkup 1", false, false);
    for (const char* szLine : {"Night falls", "The gate opens", "Night falls"})
        GetConsole().Execute((std::string("Presentation.ShowScreenLine3 ") + szLine).c_str(), false, false);
    int nTime = 0;
    const CSStringW strJoined = CSStringW::FromAnsi("The gate opens\nNight falls");
    EXPECT_TRUE(host.GetScreenDisplayLine(3, nTime) == strJoined);
    EXPECT_TRUE(host.m_abFades[3]);
    GetConsole().Execute("Presentation.SetScreenDisplayMode 1", false, false);
    EXPECT_TRUE(host.GetScreenDisplayLine(3, nTime) == strJoined);
    PresentationVars() = SPresentationVars();
}

} // namespace
