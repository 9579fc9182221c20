// Sneaking and traps: crouching down and standing up under the rules, the height a sneaking unit shows,
// a hit that ends sneaking, laying a prepared trap ahead (standing and crouched), the refusals, and a
// unit that springs a laid trap being held by it.
#include <gtest/gtest.h>

#include "CombatTestRules.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/ParamFile.h"

// Gives units sneak and trap orders, then steps their actions turn by turn until they idle. The
// rules double can refuse one kind of action at a time, which separates a refusal by the rules
// from one caused by the unit's own state. Checks made right after an order see what changes at
// once, and those made after the run to idle see what the animation brings about. Laid traps are
// looked up by position, so the unit must not move or turn before the lookup.
class UnitSneakingTest : public CCombatRulesTest {
protected:
    // Runs the unit's action until it idles; false when it never does.
    static bool RunToIdle(CUnit& unit)
    {
        // The limit makes an action that never ends fail the test instead of hanging it; a unit
        // already idle passes without a turn.
        for (int i = 0; i < 400 && unit.GetActionState() != ACTION_STATE_IDLE; ++i)
            unit.UpdateAction();
        return unit.GetActionState() == ACTION_STATE_IDLE;
    }
    // The trap lying where the unit laid it ahead (null for none).
    CTrap* TrapAhead(const CUnit& unit)
    {
        CSPoint3D ahead;
        // The distance has to match the one used for laying: a game rule value, the unit's own
        // radius and 64 more, along its yaw.
        OffsetByDirection(ahead, unit.GetPosition(), unit.GetYaw(),
                          GetGameRulesParams().GetInt(36) + unit.GetRadius() + 64);
        return FindTrapNear(m_level, ahead);
    }
};

TEST_F(UnitSneakingTest, AUnitCrouchesIntoSneakingAndStandsUpOnlyWhenTheRulesAllow)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    const int nStandingHeight = pUnit->GetHeight();
    m_rules.m_nRefusedAction = RULES_ACTION_SNEAK;
    Act(*pUnit, ACTION_SNEAK, nullptr, 1);
    EXPECT_FALSE(pUnit->IsSneaking()) << "refused by the rules";

    // The value -1 matches no action, so nothing is refused from here on.
    m_rules.m_nRefusedAction = -1;
    Act(*pUnit, ACTION_SNEAK, nullptr, 1);
    EXPECT_TRUE(pUnit->IsSneaking());
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_CROUCH);
    EXPECT_EQ(pUnit->GetAnimIndex(), ANIM_CROUCH);
    // The height halves as soon as the crouch begins, not when its animation ends.
    EXPECT_EQ(pUnit->GetHeight(), nStandingHeight / 2);
    // The crouch has to finish first, or the idle check after the repeated order could not tell an
    // ignored order from a running animation.
    ASSERT_TRUE(RunToIdle(*pUnit));
    Act(*pUnit, ACTION_SNEAK, nullptr, 1);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "already sneaking: nothing to do";

    // The last argument picks the direction: 1 asks for sneaking, 0 for standing up.
    Act(*pUnit, ACTION_SNEAK, nullptr, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_STAND_UP);
    EXPECT_TRUE(pUnit->IsSneaking()) << "it sneaks until it has stood up";
    ASSERT_TRUE(RunToIdle(*pUnit));
    EXPECT_FALSE(pUnit->IsSneaking());
    EXPECT_EQ(pUnit->GetHeight(), nStandingHeight);
}

TEST_F(UnitSneakingTest, AHitEndsSneaking)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    CUnit* pFoe = Place("Duelist", 2100, 2000, 128);
    pUnit->SetSneaking(true);
    // The crouch is played out so that the hit meets a settled sneaking unit; the flag must then
    // drop as the reaction starts, with no turn in between.
    ASSERT_TRUE(RunToIdle(*pUnit));
    ASSERT_TRUE(pUnit->IsSneaking());
    ASSERT_TRUE(pUnit->StartHitReaction(nullptr, pFoe, 0));
    EXPECT_FALSE(pUnit->IsSneaking());
}

TEST_F(UnitSneakingTest, APreparedTrapIsLaidAheadArmedForItsLayer)
{
    const uint32_t nTrap = GetUpdateIdByName("SpikeTrap");
    const struct {
        bool bSneaking;
        int nAnim;
    } cases[] = {{false, ANIM_LAY_TRAP}, {true, ANIM_LAY_TRAP_SNEAKING}};
    int32_t x = 1200;
    for (const auto& c : cases) {
        CUnit* pUnit = Place("Knight", x, 1500, 64);
        // The second unit stands 1200 further on, at 2400, so that its lookup does not find the
        // first unit's trap.
        x += 1200;
        if (c.bSneaking) {
            pUnit->SetSneaking(true);
            ASSERT_TRUE(RunToIdle(*pUnit));
        }
        pUnit->PrepareTrap(nTrap, 0);
        Act(*pUnit, ACTION_LAY_TRAP_AHEAD, nullptr, 0);
        ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_LAY_TRAP) << "sneaking " << c.bSneaking;
        EXPECT_EQ(pUnit->GetAnimIndex(), c.nAnim);
        EXPECT_EQ(TrapAhead(*pUnit), nullptr) << "the trap goes down at the animation's marker";
        ASSERT_TRUE(RunToIdle(*pUnit));
        CTrap* pLaid = TrapAhead(*pUnit);
        ASSERT_NE(pLaid, nullptr);
        EXPECT_TRUE(pLaid->HasFlag(TRAP_ARMED));
        EXPECT_EQ(pLaid->GetParamsId(), nTrap);
        EXPECT_EQ(pUnit->GetPreparedTrap(), 0u) << "the prepared trap is used up";
        // Laying cleared the prepared id to 0, so repeating the same order starts nothing.
        Act(*pUnit, ACTION_LAY_TRAP_AHEAD, nullptr, 0);
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "nothing left to lay";
        // The added reference belongs to the entry in the fixture's list, apart from what keeps
        // the trap in the level.
        pLaid->AddRef();
        m_arrMade.push_back(pLaid);
    }
}

TEST_F(UnitSneakingTest, LayingATrapIsRefusedWithoutRulesLeaveOrATrapAndANonTrapTemplateIsReported)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 64);
    const uint32_t nTrap = GetUpdateIdByName("SpikeTrap");
    pUnit->PrepareTrap(nTrap, 0);
    m_rules.m_nRefusedAction = RULES_ACTION_LAY_TRAP;
    // The start is called directly here because its return value tells a refusal (0) from a
    // started animation (1).
    EXPECT_EQ(pUnit->StartLayTrapAhead(), 0) << "refused by the rules";
    EXPECT_EQ(pUnit->GetPreparedTrap(), nTrap) << "a refusal keeps the prepared trap";
    m_rules.m_nRefusedAction = -1;
    // The rules allow laying again by now, so this refusal can only come from the empty
    // preparation.
    pUnit->PrepareTrap(0, 0);
    EXPECT_EQ(pUnit->StartLayTrapAhead(), 0) << "nothing prepared";

    CErrorCapture errors;
    pUnit->PrepareTrap(GetUpdateIdByName("Knight"), 0);
    // A unit's id is not turned down at the start: the animation runs, and by its end the error is
    // reported and no trap lies ahead.
    ASSERT_EQ(pUnit->StartLayTrapAhead(), 1);
    ASSERT_TRUE(RunToIdle(*pUnit));
    EXPECT_EQ(TrapAhead(*pUnit), nullptr);
    EXPECT_TRUE(errors.Contains("no trap"));
}

TEST_F(UnitSneakingTest, AUnitThatSpringsALaidTrapIsHeldForItsHoldTime)
{
    CUnit* pLayer = Place("Knight", 1500, 1500, 64);
    pLayer->PrepareTrap(GetUpdateIdByName("SpikeTrap"), 0);
    Act(*pLayer, ACTION_LAY_TRAP_AHEAD, nullptr, 0);
    ASSERT_TRUE(RunToIdle(*pLayer));
    CTrap* pTrap = TrapAhead(*pLayer);
    ASSERT_NE(pTrap, nullptr);
    pTrap->AddRef();
    m_arrMade.push_back(pTrap);

    const CSPoint3D at = pTrap->GetPosition();
    // The victim is placed only once the trap lies there, 10 units from its centre, so that the
    // trap's own turns find it.
    CUnit* pVictim = Place("Knight", at.x + 10, at.y, 0);
    // Only the trap is stepped, for at most 6 turns and no further than its trigger. The victim's
    // turns do not run, so its hold still reads the full 20 below.
    for (int i = 0; i < 6 && !pTrap->HasFlag(TRAP_TRIGGERED); ++i)
        pTrap->UpdateTurn();
    ASSERT_TRUE(pTrap->HasFlag(TRAP_TRIGGERED));
    EXPECT_EQ(pTrap->GetVictim(), pVictim);
    EXPECT_EQ(pVictim->GetParalysisTurns(), 20) << "the trap's hold time";
    EXPECT_EQ(pVictim->GetActionState(), ACTION_STATE_REACTION);
    EXPECT_EQ(pVictim->GetAnimIndex(), ANIM_HELD_BY_TRAP);
}
