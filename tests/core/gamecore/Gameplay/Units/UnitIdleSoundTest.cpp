// The idle sound's wait: counted down each turn, drawn anew from the shared generator when it runs out,
// and never drawn for a unit whose pack has no idle sound.
#include "gamecore/Gameplay/Units/UnitIdleSound.h"

#include <gtest/gtest.h>

#include "CombatTestWorld.h"

class UnitIdleSoundTest : public CCombatTestWorld {};

TEST_F(UnitIdleSoundTest, TheWaitRunsDownAndIsDrawnAnewFromTheSharedGenerator)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    const int32_t nSavedSeed = s_nGameRandomSeed;
    constexpr int32_t SEED = 12345;
    s_nGameRandomSeed = SEED;
    EXPECT_EQ(StartIdleSoundWait(*pUnit), -1) << "the knight's pack has no idle sound";
    EXPECT_EQ(s_nGameRandomSeed, SEED) << "nothing drawn";

    DrawIdleSoundWait();
    const int32_t nSeedAfterDraw = s_nGameRandomSeed;
    s_nGameRandomSeed = SEED;
    const int16_t nDrawn = DrawIdleSoundWait();
    EXPECT_GE(nDrawn, 300);
    EXPECT_LE(nDrawn, 900);

    // (wait before, wait after; -2: a new wait drawn)
    const std::pair<int16_t, int16_t> cases[] = {{-1, -1}, {5, 4}, {2, 1}, {1, -2}, {0, -2}};
    for (const auto& [nBefore, nAfter] : cases) {
        s_nGameRandomSeed = SEED;
        int16_t nWait = nBefore;
        UpdateIdleSound(*pUnit, nWait);
        EXPECT_EQ(nWait, nAfter == -2 ? nDrawn : nAfter) << nBefore;
        EXPECT_EQ(s_nGameRandomSeed, nAfter == -2 ? nSeedAfterDraw : SEED) << nBefore;
    }
    s_nGameRandomSeed = nSavedSeed;
}
