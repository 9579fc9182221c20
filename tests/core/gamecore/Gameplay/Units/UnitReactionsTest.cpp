// Struck, pushed and dying units: the direction a hit turns a unit to, the reaction to a carrier's hit,
// the knock-back's facing, and bodies that settle apart from the living, stay for their keep-body count
// or leave their level.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Units/CombatRules.h"

using UnitReactionsTest = CCombatRulesTest;

TEST_F(UnitReactionsTest, KnockBackWithoutASourceFacesThePushHeading)
{
    CUnit* pUnit = Duelist(2000, 0);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_TRUE(pUnit->KnockBack(nullptr, 0, 0, 100, 96));
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_REACTION);
    EXPECT_EQ(pUnit->GetAnimIndex(), 128);
    EXPECT_EQ(pUnit->GetYaw(), 96) << "without a source the unit faces the push's heading";
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_EQ(pUnit->GetAttackType(), 0);
}

TEST_F(UnitReactionsTest, StruckUnitTurnsToWhereTheHitCameFrom)
{
    // The attacker stands east of the unit, the carrier south of it flying at direction 32: a blow, or a
    // carrier that strikes at once, turns the unit to the attacker; a flying carrier to the carrier; a
    // strong one against the carrier's flight.
    struct SCase {
        const char* szCarrier;
        bool bToAttacker;
        bool bAgainstFlight;
    } const cases[] = {{nullptr, true, false}, {"BladeStrike", true, false}, {"Bolt", false, false},
                       {"HeavyBolt", false, true}};
    for (const SCase& c : cases) {
        const char* szName = c.szCarrier ? c.szCarrier : "none";
        CUnit* pUnit = Duelist(2000, 0);
        CUnit* pAttacker = Place("Duelist", 2300, 2000, 128);
        ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
        CRef<CMissile> carrier;
        if (c.szCarrier) {
            carrier = CRef<CMissile>(new CMissile);
            carrier->BindParams(GetUpdateIdByName(c.szCarrier));
            const uint8_t anFlight[3] = {32, 0, 0};
            carrier->SetPosition({2000, 1700, 0}, anFlight);
        }
        ASSERT_TRUE(pUnit->StartHitReaction(carrier.Get(), pAttacker, 0)) << szName;
        const CSPoint3D& at = pUnit->GetPosition();
        const CSPoint3D from = c.bToAttacker ? pAttacker->GetPosition() : CSPoint3D{2000, 1700, 0};
        const uint8_t nExpected = c.bAgainstFlight ? 160 : GetAngleFromTo(from.x, from.y, at.x, at.y);
        EXPECT_EQ(pUnit->GetYaw(), nExpected) << szName;
        pUnit->RemoveFromLevel(1);
        pAttacker->RemoveFromLevel(1);
    }
}

TEST_F(UnitReactionsTest, AFlyingCarriersHitMakesTheUnitReactBeforeTheDamage)
{
    CUnit* pUnit = Duelist(2000, 0);
    CUnit* pShooter = Place("Duelist", 2600, 2000, 128);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    CRef<CMissile> carrier(new CMissile);
    carrier->BindParams(GetUpdateIdByName("Bolt"));
    EXPECT_EQ(pUnit->OnHit(carrier.Get(), pShooter, 0, 10, 0, 1, 0), 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_REACTION) << "the rules script's reaction plays";
    EXPECT_EQ(pUnit->GetHitPoints(), DUELIST_HIT_POINTS - 10);
    // Pushed while staggering, the unit takes the push's amount as a hit instead.
    EXPECT_EQ(pUnit->PushBack(pShooter, 5, 0, 100, 0), 0);
    EXPECT_EQ(pUnit->GetHitPoints(), DUELIST_HIT_POINTS - 15);
}

TEST_F(UnitReactionsTest, BodiesSettleApartStayForTheirKeepCountOrLeave)
{
    const struct {
        const char* szName;
        int16_t nKeepTurns;
        bool bStays;
    } cases[] = {{"Duelist", 0, true}, {"Ghost", 0, false}, {"Ghost", 40, true}};
    for (const auto& c : cases) {
        // The victim falls where its killer stands.
        CUnit* pKiller = Duelist(1000, 64);
        CUnit* pVictim = Place(c.szName, 1010, 2000, 192);
        pVictim->SetCorpse(c.nKeepTurns, 0);
        EXPECT_EQ(pVictim->OnHit(nullptr, pKiller, 0, DUELIST_HIT_POINTS, 0, 1, 0), 1);
        ASSERT_TRUE(pVictim->HasFlag(UNIT_FLAG_REACTION_ANIM)) << c.szName;
        while (pVictim->HasFlag(UNIT_FLAG_REACTION_ANIM) && pVictim->UpdateDying()) {}
        EXPECT_EQ(pVictim->HasFlag(OBJECT_FLAG_LINKED), c.bStays) << c.szName << " keep " << c.nKeepTurns;
        if (c.bStays) {
            EXPECT_GE(ApproxDistance2D(pVictim->GetPosition(), pKiller->GetPosition()), pVictim->GetRadius())
                << "the body comes to rest beside the living";
        }
        pKiller->RemoveFromLevel(1);
        pVictim->RemoveFromLevel(1);
    }
}

TEST_F(UnitReactionsTest, ABodyFallingWhenItsAreaSleepsLiesDownApartOrLeavesAtOnce)
{
    const struct {
        const char* szName;
        bool bStays;
    } cases[] = {{"Duelist", true}, {"Ghost", false}};
    for (const auto& c : cases) {
        CUnit* pKiller = Duelist(1000, 64);
        CUnit* pVictim = Place(c.szName, 1010, 2000, 192);
        ASSERT_EQ(pVictim->OnHit(nullptr, pKiller, 0, DUELIST_HIT_POINTS, 0, 1, 0), 1);
        ASSERT_TRUE(pVictim->HasFlag(UNIT_FLAG_REACTION_ANIM)) << c.szName;
        // No turn steps the fall: the area goes dormant at once.
        EXPECT_EQ(pVictim->OnCellDeactivated(), c.bStays ? 1 : 0) << c.szName;
        EXPECT_FALSE(pVictim->HasFlag(UNIT_FLAG_REACTION_ANIM)) << c.szName;
        EXPECT_EQ(pVictim->HasFlag(OBJECT_FLAG_LINKED), c.bStays) << c.szName;
        if (c.bStays) {
            EXPECT_GE(ApproxDistance2D(pVictim->GetPosition(), pKiller->GetPosition()), pVictim->GetRadius())
                << "the body comes to rest beside the living";
        }
        pKiller->RemoveFromLevel(1);
        pVictim->RemoveFromLevel(1);
    }
}
