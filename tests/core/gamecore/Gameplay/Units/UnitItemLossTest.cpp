#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Missile.h"

class UnitItemLossTest : public CCombatTestWorld {
protected:
    // Every object the level holds leaves it, so the fixture can release its own.
    void TearDown() override
    {
        for (CUnit* pUnit : m_arrPlaced)
            pUnit->RemoveFromLevel(1);
        CCombatTestWorld::TearDown();
    }
    CUnit* Victim()
    {
        CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
        m_arrPlaced.push_back(pUnit);
        return pUnit;
    }
    // An equipment item (not a weapon) in the unit's hand nSlot.
    CEquipment* Wear(CUnit* pUnit, const char* szName, uint8_t nSlot)
    {
        auto* pItem = Make<CEquipment>(szName);
        pItem->InitFromItem(pItem->GetParamsId(), SEquipmentBlock(), pUnit, nSlot);
        pUnit->AddItem(pItem);
        return pItem;
    }

    std::vector<CUnit*> m_arrPlaced;
};

TEST_F(UnitItemLossTest, ABrokenWeaponBecomesItsBrokenFormOrIsLostAndTheOtherHandMayTakeOver)
{
    CUnit* pVictim = Victim();
    Arm(pVictim, "BrittleBlade");
    pVictim->BreakHandWeapon();
    ASSERT_NE(pVictim->GetWeaponByKey(0), nullptr);
    EXPECT_EQ(pVictim->GetWeaponByKey(0)->GetParamsId(), GetUpdateIdByName("BladeStub"));
    EXPECT_EQ(pVictim->GetWeaponCount(), 1);
    // The stub cannot break any further.
    pVictim->BreakHandWeapon();
    EXPECT_EQ(pVictim->GetWeaponByKey(0)->GetParamsId(), GetUpdateIdByName("BladeStub"));

    CUnit* pOther = Victim();
    Arm(pOther, "GlassBlade");
    Arm(pOther, "Dagger", 1);
    pOther->BreakHandWeapon();
    ASSERT_NE(pOther->GetWeaponByKey(0), nullptr);
    EXPECT_EQ(pOther->GetWeaponByKey(0)->GetParamsId(), GetUpdateIdByName("Dagger"));
    EXPECT_EQ(pOther->GetWeaponByKey(1), nullptr);
    EXPECT_EQ(pOther->GetWeaponCount(), 1);
}

TEST_F(UnitItemLossTest, APulledShieldFallsAtTheVictimsFeetUnlessItIsStrappedOn)
{
    CUnit* pVictim = Victim();
    const int nBefore = m_level.CountObjects();
    Wear(pVictim, "StrappedBuckler", 1);
    pVictim->PullShield();
    EXPECT_NE(pVictim->GetEquipmentByKey(1), nullptr);
    EXPECT_EQ(m_level.CountObjects(), nBefore);

    CUnit* pOther = Victim();
    Wear(pOther, "Buckler", 1);
    const int nWithTwo = m_level.CountObjects();
    pOther->PullShield();
    EXPECT_EQ(pOther->GetEquipmentByKey(1), nullptr);
    EXPECT_EQ(m_level.CountObjects(), nWithTwo + 1);
}

TEST_F(UnitItemLossTest, DisarmingNeedsDrawnWeaponsAndNeverTakesTheBuiltInOne)
{
    CUnit* pVictim = Victim();
    Arm(pVictim, "BrittleBlade");
    pVictim->Disarm();
    EXPECT_NE(pVictim->GetWeaponByKey(0), nullptr) << "sheathed weapons stay";
    pVictim->SetUnitFlags(pVictim->GetUnitFlags() | UNIT_WEAPONS_DRAWN);
    const int nBefore = m_level.CountObjects();
    pVictim->Disarm();
    EXPECT_EQ(pVictim->GetWeaponByKey(0), nullptr);
    EXPECT_EQ(m_level.CountObjects(), nBefore + 1);

    // A weapon without a dropped form stays in the hand.
    Arm(pVictim, "GlassBlade");
    pVictim->Disarm();
    EXPECT_NE(pVictim->GetWeaponByKey(0), nullptr);
    pVictim->UnequipHand(0);
    EXPECT_EQ(pVictim->GetWeaponByKey(0), nullptr);
}

// A lost weapon ends a melee stance at once; in the middle of a swing the change waits for its end.
TEST_F(UnitItemLossTest, ALostWeaponEndsAStanceAtOnceButASwingAtItsEnd)
{
    const struct {
        int8_t nState;
        int8_t nAfter;
    } cases[] = {{ACTION_STATE_MELEE, ACTION_STATE_IDLE}, {ACTION_STATE_SWING, ACTION_STATE_SWING}};
    for (const auto& c : cases) {
        CUnit* pVictim = Victim();
        Arm(pVictim, "GlassBlade");
        pVictim->SetActionState(c.nState);
        pVictim->BreakHandWeapon();
        EXPECT_EQ(pVictim->GetWeaponByKey(0), nullptr);
        EXPECT_EQ(pVictim->GetActionState(), c.nAfter) << int(c.nState);
    }
}

// A missile's strike on the unit it was aimed at makes it drop its drawn weapon when the rules asked for
// the target's reaction at the launch; without that it keeps the weapon.
TEST_F(UnitItemLossTest, AMissileStrikeOnItsTargetDisarmsItWhenTheRulesAskForTheReaction)
{
    for (const int16_t nReaction : {0, 1}) {
        CUnit* pVictim = Victim();
        Arm(pVictim, "BrittleBlade");
        pVictim->SetUnitFlags(pVictim->GetUnitFlags() | UNIT_WEAPONS_DRAWN);
        CRef<CMissile> strike(new CMissile);
        strike->GetRulesData().m_nDirectTargetAction = nReaction;
        const uint8_t anDir[3] = {0, 0, 0};
        strike->LaunchFromObject(nullptr, GetUpdateIdByName("BladeStrike"), &m_level, nullptr, 0, pVictim,
                                 pVictim->GetPosition(), pVictim->GetPosition(), anDir);
        EXPECT_EQ(pVictim->GetWeaponByKey(0) == nullptr, nReaction != 0) << nReaction;
    }
}
