// Weapons drawn and put away on the move: the change plays over the walk in its own state while the
// unit keeps walking to its goal, a change asked for while standing happens at once, and an unarmed
// unit just walks.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"

// Knights walk (the duelists of the combat world have no speeds).
class UnitReadinessOnMoveTest : public CCombatRulesTest {
protected:
    static bool Drawn(const CUnit& unit) { return (unit.GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0; }
};

TEST_F(UnitReadinessOnMoveTest, WeaponsChangeOverTheWalkWhileTheUnitGoesOn)
{
    CUnit* pUnit = Place("Knight", 1000, 2000, 64);
    Arm(pUnit, "Blade");
    ActAt(*pUnit, ACTION_MOVE_ARMED, 3500, 2000, -1);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_READINESS_ON_MOVE);
    EXPECT_TRUE(Drawn(*pUnit)) << "drawn at once, without the standing animation";

    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetAnimIndex() == ANIM_READY_WALKING; }));
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_MOVE; }))
        << "the overlay ends and the walk goes on";
    const int32_t nAtDraw = pUnit->GetPosition().x;
    EXPECT_GT(nAtDraw, 1000);

    // Put away over the running move: the walk is not stopped by it.
    ActAt(*pUnit, ACTION_READINESS_ON_MOVE, 0, 0, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_READINESS_ON_MOVE);
    EXPECT_FALSE(Drawn(*pUnit));
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetAnimIndex() == ANIM_AWAY_WALKING; }));
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_GT(pUnit->GetPosition().x, 3300) << "the unit walked on to its goal";
    EXPECT_FALSE(Drawn(*pUnit));
}

TEST_F(UnitReadinessOnMoveTest, StandingOrUnarmedUnitsChangeNothingOnTheWay)
{
    const struct {
        const char* szCase;
        bool bArmed;
        int8_t nKind;
        int32_t nWord7;
        bool bDrawnAfter;
    } cases[] = {
        {"a change asked for while standing happens at once", true, ACTION_READINESS_ON_MOVE, 1, true},
        {"an unarmed unit draws nothing and stands", false, ACTION_READINESS_ON_MOVE, 1, false},
        {"an unarmed unit's armed move is a plain move", false, ACTION_MOVE_ARMED, -1, false},
    };
    int32_t y = 1000;
    for (const auto& c : cases) {
        CUnit* pUnit = Place("Knight", 1000, y, 64);
        if (c.bArmed)
            Arm(pUnit, "Blade");
        ActAt(*pUnit, c.nKind, 1600, y, c.nWord7);
        y += 800;
        ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; })) << c.szCase;
        EXPECT_EQ(Drawn(*pUnit), c.bDrawnAfter) << c.szCase;
        const bool bMoved = c.nKind == ACTION_MOVE_ARMED;
        EXPECT_EQ(pUnit->GetPosition().x > 1500, bMoved) << c.szCase;
    }
}
