// The idle sound's wait: counted down each turn at rest or on the move, drawn anew from the shared
// generator when it runs out, and never drawn for a unit whose pack has no idle sound.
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

TEST_F(UnitIdleSoundTest, OnlyAUnitAtRestOrOnTheMoveCountsDownToItsSound)
{
    CUnit* pUnit = Place("Crier", 2000, 2000, 0);
    const int32_t nSavedSeed = s_nGameRandomSeed;
    constexpr int32_t SEED = 777;
    constexpr int TURNS_PAST_THE_LONGEST_WAIT = 1000;
    s_nGameRandomSeed = SEED;
    pUnit->SetActionState(ACTION_STATE_HELD_POSE);
    for (int i = 0; i < TURNS_PAST_THE_LONGEST_WAIT; ++i)
        pUnit->UpdateTurn();
    EXPECT_EQ(s_nGameRandomSeed, SEED) << "a unit busy with an action makes no idle sound";

    pUnit->SetActionState(ACTION_STATE_IDLE);
    int nTurns = 0;
    while (s_nGameRandomSeed == SEED && nTurns < TURNS_PAST_THE_LONGEST_WAIT) {
        pUnit->UpdateTurn();
        ++nTurns;
    }
    EXPECT_NE(s_nGameRandomSeed, SEED) << "at rest the sound came and its next wait was drawn";
    s_nGameRandomSeed = nSavedSeed;
}
