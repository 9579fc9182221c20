// Pushed and dying units: the knock-back's facing, and bodies that settle apart from the living, stay
// for their keep-body count or leave their level.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "enginecore/Misc/MathUtil.h"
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
