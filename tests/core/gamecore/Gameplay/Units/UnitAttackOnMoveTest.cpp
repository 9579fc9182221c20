// The attack on the move: a running rider's free attack swings while the ride goes on, a new move under
// the swing keeps the swing, and a target that leaves mid-swing leaves nothing behind.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"

class UnitAttackOnMoveTest : public CCombatRulesTest {
protected:
    // An armed duelist riding a horse at (1000, 2000) toward the east, already on its way.
    void RideEast()
    {
        m_pRider = Duelist(1000, 64);
        ASSERT_TRUE(RunUntil({m_pRider}, [&] { return m_pRider->GetActionState() == ACTION_STATE_IDLE; }));
        m_pHorse = Place("Horse", 1000, 2000, 64);
        ASSERT_EQ(m_pRider->MountAtOnce(m_pHorse), 1);
        ActAt(*m_pRider, ACTION_MOVE_TO, 5000, 2000, -1);
        ASSERT_TRUE(RunUntil({m_pRider, m_pHorse}, [&] { return m_pRider->GetPosition().x > 1200; }));
        ASSERT_EQ(m_pRider->GetActionState(), ACTION_STATE_MOVE);
    }
    bool RunRide(int8_t nUntilNot)
    {
        return RunUntil({m_pRider, m_pHorse}, [&] { return m_pRider->GetActionState() != nUntilNot; });
    }

    CUnit* m_pRider = nullptr;
    CUnit* m_pHorse = nullptr;
};

TEST_F(UnitAttackOnMoveTest, ARunningRidersFreeAttackSwingsWhileTheRideGoesOn)
{
    RideEast();
    Act(*m_pRider, ACTION_FREE_ATTACK, nullptr, 64 + 64);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_ATTACK_ON_MOVE);
    EXPECT_EQ(m_pRider->GetAttackType(), 1);
    const int32_t nAtSwing = m_pRider->GetPosition().x;

    // A new goal under the swing: the ride turns to it and the swing goes on.
    ActAt(*m_pRider, ACTION_MOVE_TO, 5000, 2400, -1);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_ATTACK_ON_MOVE);
    EXPECT_EQ(m_pRider->GetAttackType(), 1);

    ASSERT_TRUE(RunRide(ACTION_STATE_ATTACK_ON_MOVE));
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_MOVE) << "the swing ends and the ride goes on";
    EXPECT_GT(m_pRider->GetPosition().x, nAtSwing) << "the rider moved while it swung";
    EXPECT_EQ(m_pRider->GetAttackType(), 0);
    EXPECT_EQ(m_rules.m_arrEnded.size(), 1u) << "the rules heard of the attack's end";
    EXPECT_EQ(GetCombatCounts().m_nSwings, 1);
}

TEST_F(UnitAttackOnMoveTest, ATargetThatLeftMidSwingIsForgottenAndTheRideComesToRest)
{
    RideEast();
    CUnit* pFoe = Duelist(1600, 192);
    // The ride stops a little way on, before the swing is over.
    ActAt(*m_pRider, ACTION_MOVE_TO, m_pRider->GetPosition().x + 40, 2000, -1);
    Act(*m_pRider, ACTION_ATTACK_ON_MOVE, pFoe, 64);
    ASSERT_EQ(m_pRider->GetActionState(), ACTION_STATE_ATTACK_ON_MOVE);
    EXPECT_EQ(m_pRider->GetCombatTarget(), pFoe);
    pFoe->RemoveFromLevel(1);
    ASSERT_TRUE(RunRide(ACTION_STATE_ATTACK_ON_MOVE));
    EXPECT_EQ(m_pRider->GetCombatTarget(), nullptr);
    EXPECT_EQ(m_pRider->GetAttackType(), 0);
    EXPECT_EQ(m_rules.m_arrEnded.size(), 1u);
    ASSERT_TRUE(RunUntil({m_pRider, m_pHorse}, [&] { return m_pRider->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_IDLE) << "the ride stopped";
    EXPECT_EQ(m_pHorse->GetActionState(), ACTION_STATE_IDLE);
}
