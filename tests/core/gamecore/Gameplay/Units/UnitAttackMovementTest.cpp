// Where combat animations take a unit: a side step turns away from the nearest other unit, or is drawn
// from the shared generator among the allowed sides when nobody stands near; an animation without a
// position shift always ends free.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "enginecore/Misc/SessionWords.h"

using UnitAttackMovementTest = CCombatTestWorld;

TEST_F(UnitAttackMovementTest, SideStepTurnsAwayFromTheNearestUnit)
{
    // Direction 0 looks along +y, 64 along +x, 192 along -x. Sides from base 0: bit 0 is 64, bit 1 is
    // 128, bit 2 is 192. A neighbour 100 units off toward one side makes the unit step to the other.
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    struct SCase {
        int32_t dx;
        unsigned nMask;
        uint8_t nExpected;
    } const cases[] = {
        {-100, 0b101, 64}, {100, 0b101, 192},
        {-100, 0b000, 128}, // no side allowed: backwards
        {-100, 0b100, 192}, // the only side allowed, even toward the neighbour
    };
    for (const SCase& c : cases) {
        CUnit* pOther = Place("Duelist", 2000 + c.dx, 2000, 0);
        const int32_t nSeed = s_nGameRandomSeed;
        const uint8_t nSide = pUnit->ChooseSideAwayFromCrowd(0, c.nMask);
        EXPECT_EQ(s_nGameRandomSeed, nSeed) << "a neighbour decides without the shared generator";
        pOther->RemoveFromLevel(1);
        EXPECT_EQ(nSide, c.nExpected) << c.dx << " " << c.nMask;
    }
}

TEST_F(UnitAttackMovementTest, AloneTheSideIsDrawnAmongTheAllowedOnes)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    int anSeen[3] = {};
    for (int i = 0; i < 40; ++i) {
        const int32_t nSeed = s_nGameRandomSeed;
        const uint8_t nSide = pUnit->ChooseSideAwayFromCrowd(0, 0b110);
        EXPECT_NE(s_nGameRandomSeed, nSeed) << "the pick draws the shared generator";
        ASSERT_TRUE(nSide == 128 || nSide == 192) << int(nSide);
        ++anSeen[nSide / 64 - 1];
    }
    EXPECT_GT(anSeen[1], 0);
    EXPECT_GT(anSeen[2], 0);
    EXPECT_TRUE(pUnit->IsAnimPosShiftFree(118, nullptr)) << "the swing has no position shift";
}
