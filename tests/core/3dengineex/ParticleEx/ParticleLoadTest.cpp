/*
 * Sends particle load settings through the console and checks what arrives in the state that
 * ParticleLoad() hands out.
 */
#include "3dengineex/ParticleEx/ParticleLoad.h"

#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

namespace {

class ParticleLoadTest : public ::testing::Test {
protected:
    // The state is shared by the whole process, so defaults are assigned over it; otherwise a
    // budget or forced level would carry into the next test.
    void TearDown() override { ParticleLoad() = SParticleLoadState(); }
};

TEST_F(ParticleLoadTest, TheConsoleCommandsStoreBudgetsOfAtLeastTenAndLevelsUpToNine)
{
    // The rows point into that state and are read after the command ran: 5 is raised to 10 and 40
    // lowered to 9, while level -5 is stored as it is.
    const struct {
        const char* szLine;
        const int* pValue;
        int nExpected;
    } arrCases[] = {
        {"Particles.BudgetHigh 5", &ParticleLoad().anPresetBudgets[2], 10},
        {"Particles.Budget 10", &ParticleLoad().nBudget, 10},
        {"Particles.Budget 9", &ParticleLoad().nBudget, 10},
        {"Particles.Budget 11", &ParticleLoad().nBudget, 11},
        {"Particles.BudgetLow 700", &ParticleLoad().anPresetBudgets[0], 700},
        {"Particles.BudgetMedium 900", &ParticleLoad().anPresetBudgets[1], 900},
        {"Particles.LoadLevel -5", &ParticleLoad().nForcedLevel, -5},
        {"Particles.LoadLevel 3", &ParticleLoad().nForcedLevel, 3},
        {"Particles.LoadLevel 40", &ParticleLoad().nForcedLevel, 9},
    };
    for (const auto& c : arrCases) {
        GetConsole().Execute(c.szLine, false, false);
        EXPECT_EQ(*c.pValue, c.nExpected) << c.szLine;
    }
}

TEST_F(ParticleLoadTest, SwitchingAdaptiveLoadOffDropsTheLevelAtOnce)
{
    // Set by hand: switching on must keep it, switching off must clear it.
    ParticleLoad().nLevel = 4;
    GetConsole().Execute("Particles.LoadAdaptive 1", false, false);
    EXPECT_EQ(ParticleLoad().nLevel, 4);
    GetConsole().Execute("Particles.LoadAdaptive 0", false, false);
    EXPECT_EQ(ParticleLoad().nLevel, 0);
    EXPECT_EQ(ParticleLoad().bAutoLevel, 0);
}

} // namespace
