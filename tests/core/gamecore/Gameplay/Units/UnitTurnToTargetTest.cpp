// Turning toward an object (action kind 35): the direction chosen for a living object, for a dead one
// with and without the point it was asked at, and the turn at the unit's rate until it faces it.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"

class UnitTurnToTargetTest : public CCombatTestWorld {};

TEST_F(UnitTurnToTargetTest, TheUnitTurnsAtItsRateTowardTheObjectOrThePointOfADeadOne)
{
    // Direction 0 points along +y, 64 along +x; the duelist turns 16 steps a turn.
    const struct {
        int32_t nTargetX, nTargetY;
        bool bAlive;
        int32_t nPointX, nPointY;
        uint8_t nExpected;
        int nTurns;
    } cases[] = {
        {2400, 2000, true, 2000, 1600, 64, 4},  // a living object: the point is ignored
        {2400, 2000, false, 2000, 1600, 128, 8}, // a dead one: toward the point asked at
        {2000, 2400, false, 0, 0, 0, 1},         // a dead one without a point: toward the object
    };
    for (const auto& c : cases) {
        CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
        CUnit* pTarget = Place("Duelist", c.nTargetX, c.nTargetY, 0);
        if (!c.bAlive)
            pTarget->SetFlags(pTarget->GetFlags() & ~OBJECT_FLAG_ALIVE);
        EXPECT_EQ(pUnit->GetDirectionToTarget(c.nPointX, c.nPointY, pTarget), c.nExpected);
        pUnit->SetPendingTargetAction(pTarget, c.nPointX, c.nPointY);
        ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_TURN_TO_TARGET) << int(c.nExpected);
        int nTurns = 0;
        while (pUnit->GetActionState() == ACTION_STATE_TURN_TO_TARGET && nTurns < 20) {
            pUnit->UpdateAction();
            ++nTurns;
        }
        EXPECT_EQ(pUnit->GetYaw(), c.nExpected);
        EXPECT_EQ(nTurns, c.nTurns) << "the last turn finds it facing the direction";
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    }
}

TEST_F(UnitTurnToTargetTest, WithoutAnObjectNothingStarts)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    EXPECT_EQ(pUnit->GetDirectionToTarget(2400, 2000, nullptr), 0);
    pUnit->SetPendingTargetAction(nullptr, 2400, 2000);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(pUnit->GetYaw(), 0);
}
