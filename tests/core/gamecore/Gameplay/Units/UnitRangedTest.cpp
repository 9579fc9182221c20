// Ranged fights of computer-led units: the engagement turns, tests the aim and asks for shots; a shot
// nocks a missile, releases its missiles at its marker and goes back to the engagement; a struck archer
// reacts and shoots on; a target out of the bow's range or behind another unit ends the fight.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/MeshParamsWriter.h"

namespace {

constexpr int ATTACK_SHOT = 32;
constexpr int REACTION_STAGGER = 23;

} // namespace

class UnitRangedTest : public CCombatRulesTest {
protected:
    // Duellists stand 180 high and 32 wide, so that an arrow's dry run flies above the ground and meets them.
    void SetUp() override
    {
        GetMeshParamsStore().BuildDefaults();
        GetMeshParamsStore().AddMeshParams(MakeMeshParams("Duelist.vdf", 16, 16, 180));
        CCombatRulesTest::SetUp();
    }
    void TearDown() override
    {
        CCombatRulesTest::TearDown();
        FreeMeshParams();
    }
    // A unit at (x, 2000) facing the direction with a drawn bow that fires arrows of its own.
    CUnit* Archer(int32_t x, uint8_t nYaw)
    {
        CUnit* pUnit = Place("Duelist", x, 2000, nYaw);
        Arm(pUnit, "Longbow");
        Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
        EXPECT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
        return pUnit;
    }
};

TEST_F(UnitRangedTest, ArcherReleasesItsMissilesAtTheMarkerAndGoesBackToTheEngagement)
{
    m_rules.m_shot.nType = ATTACK_SHOT;
    m_rules.m_shot.nMissiles = 2;
    CUnit* pArcher = Archer(2000, 0);
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    Act(*pArcher, ACTION_ATTACK_TARGET, pTarget, 0);
    EXPECT_EQ(pArcher->GetActionState(), ACTION_STATE_RANGED) << "a weapon whose missile flies fights from afar";

    const int64_t nLaunched = CMissile::GetLaunchedCount();
    ASSERT_TRUE(RunUntil({pArcher}, [&] { return pArcher->GetActionState() == ACTION_STATE_SHOOTING; }));
    EXPECT_EQ(pArcher->GetYaw(), 64) << "the archer turned to its target before it shot";
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched) << "nothing flies before the release marker";
    ASSERT_TRUE(RunUntil({pArcher}, [&] { return pArcher->GetActionState() == ACTION_STATE_RANGED; }));
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched + 2);
    EXPECT_EQ(pArcher->GetLastAttackType(), ATTACK_SHOT);
    EXPECT_EQ(pArcher->GetAttackType(), 0);
    EXPECT_EQ(GetCombatCounts().m_nShots, 1);
    EXPECT_EQ(pArcher->GetCombatTarget(), pTarget);
}

TEST_F(UnitRangedTest, TheNockedMissileSitsOnTheBowUntilTheShotFlies)
{
    m_rules.m_shot.nType = ATTACK_SHOT;
    CUnit* pArcher = Archer(2000, 0);
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    auto nocked = [&] {
        int nCount = 0;
        for (const CRef<CGeneric>& item : pArcher->GetItems())
            nCount += IsClassIdOf(item->GetClassId(), CLASS_ID_DYNAMIC) && (item->GetFlags() & DYNAMIC_FLAG_FROM_WEAPON);
        return nCount;
    };
    Act(*pArcher, ACTION_ATTACK_TARGET, pTarget, 0);
    const int64_t nLaunched = CMissile::GetLaunchedCount();
    ASSERT_TRUE(RunUntil({pArcher}, [&] { return nocked() == 1; }));
    EXPECT_EQ(pArcher->GetActionState(), ACTION_STATE_SHOOTING);
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched);
    ASSERT_TRUE(RunUntil({pArcher}, [&] { return CMissile::GetLaunchedCount() > nLaunched; }));
    EXPECT_EQ(nocked(), 0) << "the missile left the string";
}

TEST_F(UnitRangedTest, EngagementWaitsForAShotAndEndsOutsideTheBowsRange)
{
    // The bow shoots from 200 to 3000 units; the rules answer no shot at all. A unit standing in the line
    // of fire (at the given distance, 0 for none) stops the arrow's dry run short of the target.
    struct SCase {
        int32_t nDistance;
        int32_t nBlocker;
        int8_t nState;
    } const cases[] = {{100, 0, ACTION_STATE_IDLE},
                       {1000, 0, ACTION_STATE_RANGED},
                       {3500, 0, ACTION_STATE_IDLE},
                       {1000, 500, ACTION_STATE_IDLE}};
    for (const SCase& c : cases) {
        CUnit* pArcher = Archer(1000, 64);
        CUnit* pTarget = Place("Duelist", 1000 + c.nDistance, 2000, 192);
        CUnit* pBlocker = c.nBlocker ? Place("Duelist", 1000 + c.nBlocker, 2000, 192) : nullptr;
        m_rules.m_nShotsAsked = 0;
        Act(*pArcher, ACTION_ATTACK_TARGET, pTarget, 0);
        for (int i = 0; i < 10; ++i)
            pArcher->UpdateTurn();
        EXPECT_EQ(pArcher->GetActionState(), c.nState) << c.nDistance << " " << c.nBlocker;
        EXPECT_EQ(m_rules.m_nShotsAsked > 0, c.nState == ACTION_STATE_RANGED) << c.nDistance << " " << c.nBlocker;
        EXPECT_EQ(pArcher->GetCombatTarget() != nullptr, c.nState == ACTION_STATE_RANGED) << c.nDistance;
        pArcher->RemoveFromLevel(1);
        pTarget->RemoveFromLevel(1);
        if (pBlocker)
            pBlocker->RemoveFromLevel(1);
    }
}

TEST_F(UnitRangedTest, StruckArcherLosesItsShotReactsAndShootsOn)
{
    m_rules.m_shot.nType = ATTACK_SHOT;
    m_rules.m_shot.nHold = 1000;
    m_rules.m_nReaction = REACTION_STAGGER;
    CUnit* pArcher = Archer(2000, 64);
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    Act(*pArcher, ACTION_ATTACK_TARGET, pTarget, 0);
    ASSERT_TRUE(RunUntil({pArcher}, [&] { return pArcher->GetActionState() == ACTION_STATE_SHOOTING; }));
    const int64_t nLaunched = CMissile::GetLaunchedCount();
    for (int i = 0; i < 40; ++i)
        pArcher->UpdateTurn();
    ASSERT_EQ(pArcher->GetActionState(), ACTION_STATE_SHOOTING) << "the draw is held at the release";

    m_rules.m_shot.nType = 0;
    ASSERT_TRUE(pArcher->StartHitReaction(nullptr, pTarget, 1));
    EXPECT_EQ(pArcher->GetActionState(), ACTION_STATE_RANGED_REACTION);
    ASSERT_TRUE(RunUntil({pArcher}, [&] { return pArcher->GetActionState() == ACTION_STATE_RANGED; }));
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched) << "the held shot was lost";
    EXPECT_EQ(pArcher->GetCombatTarget(), pTarget) << "the archer keeps its target";
}
