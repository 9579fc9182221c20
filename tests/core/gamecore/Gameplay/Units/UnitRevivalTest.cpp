// Revival and clean-up: a revived unit takes up the equipment lying under it by reach, creature mask and
// the hands' pairing rules, gets its magic points back and loses paralysis; clearing orders drops the
// fight and the mount being mounted.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Units/CombatRules.h"

class UnitRevivalTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        const auto nArtefact = static_cast<int32_t>(GetUpdateIdIn(writer, nGroup, "SwordArtefact"));
        // A one-hand blade that may not share the hands with equipment in hand 1 (0x20000), and a blade
        // for another kind of creature (mask 2).
        AddObjectTemplate(writer, nGroup, "PairedBlade", CLASS_ID_WEAPON, "Blade.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1 | 0x2 | 0x20000}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nArtefact}});
        AddObjectTemplate(writer, nGroup, "TrollBlade", CLASS_ID_WEAPON, "Blade.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1}, {PARAMS_WORD_EQUIPMENT_MASK, 2},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nArtefact}});
        // A blade whose swings leave a trail.
        AddObjectTemplate(writer, nGroup, "TrailBlade", CLASS_ID_WEAPON, "Blade.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1},
                           {PARAMS_WORD_WEAPON_FLAGS, static_cast<int32_t>(WEAPON_FLAG_TRAIL)}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ReadTestLevel();
    }

    static uint32_t GetUpdateIdIn(CParFileWriter& writer, int nGroup, const char* szName)
    {
        const auto& arrTemplates = writer.Groups()[nGroup].m_arrTemplates;
        for (int i = 0; i < arrTemplates.GetSize(); ++i) {
            if (arrTemplates[i].GetName().CompareNoCase(szName) == 0)
                return writer.TemplateId(nGroup, i);
        }
        return 0;
    }
    // The named equipment lying as an artefact at (x, y).
    CEquipmentArtefact* Drop(const char* szEquipment, int32_t x, int32_t y)
    {
        auto* pArtefact = Make<CEquipmentArtefact>("SwordArtefact");
        pArtefact->SetFromItem(GetUpdateIdByName("SwordArtefact"), GetUpdateIdByName(szEquipment), nullptr);
        const uint8_t anDir[3] = {0, 0, 0};
        pArtefact->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        return pArtefact;
    }
    // A knight (creature mask 1) that died where it stands.
    CUnit* DeadKnight()
    {
        CUnit* pKnight = Place("Knight", 2000, 2000, 0);
        pKnight->Die(nullptr, nullptr, 0);
        EXPECT_FALSE(pKnight->HasFlag(OBJECT_FLAG_ALIVE));
        return pKnight;
    }
};

TEST_F(UnitRevivalTest, ARevivedUnitTakesUpEquipmentWithinReachThatItsKindMayUse)
{
    const struct {
        const char* szCase;
        const char* szEquipment;
        int32_t nDistance;
        bool bTaken;
    } cases[] = {
        {"a sword 20 units away", "Sword", 20, true},
        {"a sword 40 units away", "Sword", 40, false},
        {"a blade for another creature", "TrollBlade", 10, false},
    };
    for (const auto& c : cases) {
        CUnit* pKnight = DeadKnight();
        CEquipmentArtefact* pArtefact = Drop(c.szEquipment, 2000 + c.nDistance, 2000);
        pKnight->Revive();
        EXPECT_TRUE(pKnight->HasFlag(OBJECT_FLAG_ALIVE)) << c.szCase;
        CEquipment* pHand = pKnight->GetEquipmentByKey(0);
        EXPECT_EQ(pHand != nullptr, c.bTaken) << c.szCase;
        if (pHand) {
            EXPECT_EQ(pHand->GetParamsId(), GetUpdateIdByName(c.szEquipment)) << c.szCase;
        }
        EXPECT_EQ(pArtefact->GetLevel() != nullptr && pArtefact->HasFlag(OBJECT_FLAG_LINKED), !c.bTaken) << c.szCase;
        pKnight->RemoveFromLevel(1);
        if (!c.bTaken)
            pArtefact->RemoveFromLevel(1);
    }
}

TEST_F(UnitRevivalTest, ThePairingBitsKeepABladeOutOfTheHandItMayNotShare)
{
    // Hand 1 holds a shield: the paired blade may not go to hand 0 beside it, and hand 1 is taken.
    CUnit* pShieldBearer = DeadKnight();
    auto* pShield = Make<CEquipment>("Shield");
    pShield->InitFromItem(pShield->GetParamsId(), SEquipmentBlock(), pShieldBearer, 1);
    pShieldBearer->AddItem(pShield);
    CEquipmentArtefact* pLeft = Drop("PairedBlade", 2010, 2000);
    pShieldBearer->Revive();
    EXPECT_EQ(pShieldBearer->GetWeaponByKey(0), nullptr);
    EXPECT_TRUE(pLeft->HasFlag(OBJECT_FLAG_LINKED)) << "left lying";
    pShieldBearer->RemoveFromLevel(1);
    pLeft->RemoveFromLevel(1);

    // Hand 0 holds a sword: the paired blade goes to the free hand 1.
    CUnit* pSwordsman = DeadKnight();
    Arm(pSwordsman, "Sword", 0);
    Drop("PairedBlade", 2010, 2000);
    pSwordsman->Revive();
    ASSERT_NE(pSwordsman->GetWeaponByKey(1), nullptr);
    EXPECT_EQ(pSwordsman->GetWeaponByKey(1)->GetParamsId(), GetUpdateIdByName("PairedBlade"));
}

TEST_F(UnitRevivalTest, RevivalRestoresMagicPointsAndEndsParalysisAndCountsOnce)
{
    CUnit* pKnight = DeadKnight();
    pKnight->GetStats().m_anMaxima[STATS_MAX_MAGIC_POINTS] = 30;
    pKnight->SetMagicPoints(0);
    pKnight->SetParalysis(50);
    const int64_t nRevived = GetRidingCounts().m_nRevived;
    pKnight->Revive();
    pKnight->Revive();
    EXPECT_EQ(pKnight->GetMagicPoints(), 30);
    EXPECT_EQ(pKnight->GetParalysisTurns(), 0);
    EXPECT_EQ(pKnight->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(GetRidingCounts().m_nRevived, nRevived + 1) << "a living unit is not revived again";
}

TEST_F(UnitRevivalTest, ClearingOrdersDropsTheFightAndTheMountBeingMounted)
{
    CUnit* pKnight = Place("Knight", 2000, 2000, 0);
    CUnit* pFoe = Place("Knight", 2100, 2000, 0);
    CUnit* pHorse = Place("Horse", 1900, 2000, 0);
    pKnight->SetCombatTarget(pFoe);
    pKnight->SetParalysis(20);
    pHorse->SetFlags(pHorse->GetFlags() | MOUNT_FLAG_BEING_MOUNTED);
    ASSERT_EQ(pKnight->MountAtOnce(pHorse), 1);
    pKnight->DismountHere();
    pKnight->ClearOrders();
    EXPECT_EQ(pKnight->GetCombatTarget(), nullptr);
    EXPECT_EQ(pKnight->GetRememberedTarget(), nullptr);
    EXPECT_EQ(pKnight->GetParalysisTurns(), 0);
    EXPECT_FALSE(pKnight->GetUnitFlags() & UNIT_PARALYSED);
    EXPECT_EQ(pKnight->GetMountTarget(), nullptr);
}

TEST_F(UnitRevivalTest, DyingEndsEveryActiveEffectAtOnce)
{
    CUnit* pKnight = Place("Knight", 2000, 2000, 0);
    CPotionItem& first = pKnight->AddActiveEffect(nullptr);
    first.m_nTurnsLeft = 100;
    pKnight->AddActiveEffect(nullptr).m_nTurnsLeft = -1;
    ASSERT_EQ(pKnight->GetEffects().size(), 2u);
    pKnight->Die(nullptr, nullptr, 0);
    EXPECT_FALSE(pKnight->HasFlag(OBJECT_FLAG_ALIVE));
    EXPECT_TRUE(pKnight->GetEffects().empty()) << "a timed and a lasting effect alike";
}

// A revived unit's trail-leaving weapon runs its trail again (not as a swing's); clearing the orders
// stops it.
TEST_F(UnitRevivalTest, ARevivalRunsTheWeaponsTrailAndClearingTheOrdersStopsIt)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    CWeapon* pBlade = Arm(pUnit, "TrailBlade");
    pBlade->GetEntityHolder().Finish();
    c_ENTITY* pEntity = pBlade->GetEntityHolder().GetFinishedEntity();
    ASSERT_NE(pEntity, nullptr);
    ASSERT_EQ(pEntity->m_nFlags & ENTITY_TRAILS_ON, 0u);
    pUnit->Kill();
    const int nLit = GetCombatCounts().m_nTrailsLit;
    pUnit->Revive();
    EXPECT_NE(pEntity->m_nFlags & ENTITY_TRAILS_ON, 0u);
    EXPECT_EQ(GetCombatCounts().m_nTrailsLit, nLit) << "no swing lit it";
    pUnit->ClearOrders();
    EXPECT_EQ(pEntity->m_nFlags & ENTITY_TRAILS_ON, 0u);
}
