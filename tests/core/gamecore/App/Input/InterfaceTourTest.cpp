#include "gamecore/App/Input/InterfaceTour.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only a headless run that asked for nothing else tours the interface: a player at a display, the
// scripted demo and a network game keep their own course.
TEST(InterfaceTour, OnlyAHeadlessRunWithoutADemoOrANetworkGameTours)
{
    struct Case {
        const char* szCommandLine;
        bool bHeadless;
        bool bTours;
    } const arrCases[] = {
        {"", true, true},
        {"-enablelog", true, true},
        {"", false, false},
        {"-demo", true, false},
        {"-DEMO -enablelog", true, false},
        {"-host", true, false},
        {"-join 127.0.0.1", true, false},
        {"-login Ann -passwordfile pw.txt", true, false},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(std::string(c.szCommandLine) + (c.bHeadless ? " headless" : " at a display"));
        EXPECT_EQ(IsTourRun(c.szCommandLine, c.bHeadless), c.bTours);
    }
}

// The screens are saved in table order: a stop out of turn order would be saved late, and a name given
// twice would overwrite the first screen's picture.
TEST(InterfaceTour, TheTableNamesEachScreenOnceInTurnOrder)
{
    int nCount = 0;
    const SInterfaceTourStop* pStops = GetInterfaceTourStops(nCount);
    ASSERT_GT(nCount, 0);
    for (int i = 1; i < nCount; ++i) {
        EXPECT_LT(pStops[i - 1].m_nTurn, pStops[i].m_nTurn) << pStops[i].m_szScreen;
        for (int j = 0; j < i; ++j)
            EXPECT_STRNE(pStops[j].m_szScreen, pStops[i].m_szScreen);
    }
}

} // namespace
