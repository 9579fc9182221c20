// The aimed shot of a unit the player leads: the draw strength starts at the rules' value (at most 100)
// and grows while the bow is held at the release; a release asked for early goes as soon as the
// markers pass; any other action ends the aimed shot; aim orders without a bow finish at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Missile.h"

class UnitAimedShotTest : public CCombatRulesTest {
protected:
    // Gives a duelist whose longbow is already drawn and who is idle again, the state from which
    // the tests start an aim. The wait is checked with EXPECT because gtest's ASSERT macros work
    // only in functions that return void.
    CUnit* Bowman()
    {
        CUnit* pUnit = Place("Duelist", 2000, 2000, 64);
        Arm(pUnit, "Longbow");
        Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
        EXPECT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
        return pUnit;
    }
};

TEST_F(UnitAimedShotTest, DrawStrengthStartsClampedAndGrowsToAHundredWhileHeld)
{
    // From 40 in steps of 25 the strength goes 65, 90 and then 100, not 115. An interval of 3 lets
    // three turns pass between steps, so 60 turns bring at most 15 steps of 1: above the start,
    // but far from full.
    struct SCase {
        int nStart, nInterval, nStep;
        bool bReachesFull;
    } const cases[] = {{150, 0, 10, true}, {40, 0, 25, true}, {0, 3, 1, false}};
    for (const SCase& c : cases) {
        m_rules.m_shot = SShotChoice{0, 0, 1, c.nStart, c.nInterval, c.nStep};
        CUnit* pUnit = Bowman();
        Act(*pUnit, ACTION_AIM_FREE, nullptr, 0);
        ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_AIMED_SHOT);
        // No turn has run since the order, so the starting strength is set, and cut to 100, as the
        // aim is taken.
        EXPECT_EQ(pUnit->GetActionState19Value(), std::min(c.nStart, 100)) << c.nStart;
        // The peak is kept as well as the last value, so a strength that passed 100 for a single
        // turn would also be noticed.
        int nMost = 0;
        for (int i = 0; i < 60; ++i) {
            pUnit->UpdateTurn();
            nMost = std::max(nMost, pUnit->GetActionState19Value());
        }
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_AIMED_SHOT) << "held until released";
        EXPECT_LE(nMost, 100);
        if (c.bReachesFull)
            EXPECT_EQ(pUnit->GetActionState19Value(), 100) << c.nStart;
        else
            EXPECT_GT(pUnit->GetActionState19Value(), c.nStart) << "one step every fourth turn";
        // Bowman() uses the same spot each time, so this one makes room for the next case.
        pUnit->RemoveFromLevel(1);
    }
}

TEST_F(UnitAimedShotTest, EarlyReleaseShootsOnceWithoutHoldingAndEndsTheShot)
{
    CUnit* pUnit = Bowman();
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    // The counter belongs to the missile class and not to this unit, so the test compares it with
    // its value from before the shot.
    const int64_t nLaunched = CMissile::GetLaunchedCount();
    Act(*pUnit, ACTION_AIM_AT, pTarget, 0);
    EXPECT_EQ(pUnit->GetAimLockedTarget(), pTarget);
    Act(*pUnit, ACTION_RELEASE, nullptr, 0);
    int nTurns = 0;
    // The comma operator raises nTurns each time the condition is asked and then yields the idle
    // check, so the condition also serves as the turn counter.
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return ++nTurns, pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_LE(nTurns, 35) << "the shot played straight through its 30 frames";
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched + 1);
    EXPECT_EQ(pUnit->GetCombatTarget(), nullptr);
    EXPECT_EQ(pUnit->GetActionState19Value(), 0);
}

TEST_F(UnitAimedShotTest, AnotherActionEndsTheAimAndAimOrdersNeedABow)
{
    CUnit* pUnit = Bowman();
    Act(*pUnit, ACTION_AIM_FREE, nullptr, 0);
    for (int i = 0; i < 5; ++i)
        pUnit->UpdateTurn();
    Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 0);
    EXPECT_NE(pUnit->GetActionState(), ACTION_STATE_AIMED_SHOT);
    // With the aim over, the direction falls back to the unit's own facing.
    EXPECT_EQ(pUnit->GetAimDirection(), pUnit->GetYaw());

    CUnit* pSwordsman = Place("Duelist", 1000, 1000, 0);
    Arm(pSwordsman, "Blade");
    CRef<CCommand> order(new CCommand(113));
    // The sneaking bowman below also gets 1 for an order it does carry out, so this value does not
    // tell whether an aim was taken; the idle state does.
    EXPECT_EQ(pSwordsman->ExecuteShotOrder(order.Get()), 1);
    EXPECT_EQ(pSwordsman->GetActionState(), ACTION_STATE_IDLE) << "a blade cannot aim";
}

// An aim order to a sneaking bowman makes it stand up first, then take its aim at the target.
TEST_F(UnitAimedShotTest, ASneakingBowmanStandsUpToAim)
{
    CUnit* pUnit = Bowman();
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    Act(*pUnit, ACTION_SNEAK, nullptr, 1);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    ASSERT_TRUE(pUnit->IsSneaking());
    CRef<CCommand> order(new CCommand(113));
    order->SetTarget(pTarget);
    EXPECT_EQ(pUnit->ExecuteShotOrder(order.Get()), 1);
    // The order is given only once: standing up takes turns, and the aim follows from it without a
    // second call.
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_AIMED_SHOT; }));
    EXPECT_FALSE(pUnit->IsSneaking());
    EXPECT_EQ(pUnit->GetAimLockedTarget(), pTarget);
}

TEST_F(UnitAimedShotTest, ViewValuesFollowTheDrawAndARiderAimsWithinTheRulesRange)
{
    // A step of 0 keeps the strength at its start of 50, so the values read below do not depend on
    // timing.
    m_rules.m_shot = SShotChoice{0, 0, 1, 50, 0, 0};
    CUnit* pUnit = Bowman();
    // The -1 marks show that the failing call still writes zeros and does not leave the array
    // untouched.
    int32_t anValues[3] = {-1, -1, -1};
    EXPECT_FALSE(pUnit->GetAimedShotValue(anValues)) << "not aiming";
    EXPECT_EQ(anValues[0], 0);
    EXPECT_EQ(anValues[2], 0);
    Act(*pUnit, ACTION_AIM_FREE, nullptr, 0);
    ASSERT_TRUE(pUnit->GetAimedShotValue(anValues));
    EXPECT_EQ(anValues[0], 50);
    EXPECT_EQ(anValues[1], 0);
    EXPECT_EQ(anValues[2], 100);
    // The cast wraps the sum into the 256 steps of a turn, so a yaw of 230 plus 40 becomes 14.
    pUnit->SetAimDirectionClamped(static_cast<uint8_t>(pUnit->GetYaw() + 40), 7);
    EXPECT_EQ(pUnit->GetAimDirection(), pUnit->GetYaw()) << "on foot the aim is the facing";

    // These rules give a rider no room to turn its aim from the mount's facing.
    CUnit* pHorse = Place("Horse", 2000, 2600, 0);
    CUnit* pRider = Place("Knight", 2000, 2600, 0);
    ASSERT_EQ(pRider->MountAtOnce(pHorse), 1);
    // The limit is measured from the horse's yaw, not the rider's; with no room allowed, the 40
    // steps asked for shrink to 0.
    pRider->SetAimDirectionClamped(static_cast<uint8_t>(pHorse->GetYaw() + 40), 0);
    EXPECT_EQ(pRider->GetAimDirection(), pHorse->GetYaw());
}
