// What effects do to a unit's poison and speeds: immunity keeps poison off, a curing potion is worth
// drinking only while poisoned, poison stops regeneration, and sneaking and slowing effects set the speeds
// the movement controller gets.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "PotionBlock.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Units/UnitStats.h"

using UnitEffectsTest = CCombatTestWorld;

TEST_F(UnitEffectsTest, ImmunityKeepsPoisonOffAndACuringPotionEndsIt)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    pUnit->AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_POISON_IMMUNE;
    pUnit->AddDamage(10, nullptr);
    EXPECT_FALSE(pUnit->IsPoisoned()) << "immune";
    pUnit->RemoveActiveEffect(0);
    pUnit->AddDamage(10, nullptr);
    ASSERT_TRUE(pUnit->IsPoisoned());

    pUnit->SetHitPoints(50);
    pUnit->SetRegeneration(150, 0);
    pUnit->RegenerateHitPoints();
    EXPECT_EQ(pUnit->GetHitPoints(), 50) << "no regeneration while poisoned";

    // At full health a curing potion is worth drinking only while the unit is poisoned.
    pUnit->SetHitPoints(pUnit->GetMaxHitPoints());
    const std::vector<uint8_t> cure = Potion({{POTION_WORD_FLAGS, static_cast<int32_t>(EFFECT_CURES_POISON)}});
    EXPECT_TRUE(pUnit->IsPotionUseful(cure.data(), true));
    EXPECT_EQ(pUnit->UsePotion(cure.data(), false), 1);
    EXPECT_FALSE(pUnit->IsPoisoned());
    EXPECT_FALSE(pUnit->IsPotionUseful(cure.data(), true));
    EXPECT_TRUE(pUnit->IsPotionUseful(cure.data(), false)) << "for some unit, some time";
    EXPECT_EQ(pUnit->UsePotion(cure.data(), false), 0) << "nothing to cure";
}

TEST_F(UnitEffectsTest, SneakingAndSlowingSetTheSpeedsTheControllerGets)
{
    // The knight walks at 32, sneaks at 16 and turns at 16.
    struct Case {
        const char* szWhat;
        bool bSneaking, bSlowed;
        int32_t nSpeed, nTurnRate;
    } const aCases[] = {
        {"walking", false, false, 32, 16},
        {"sneaking", true, false, 16, 16},
        {"slowed", false, true, 16, 16},
        {"sneaking and slowed", true, true, 8, 16},
    };
    for (const Case& c : aCases) {
        CUnit* pUnit = Place("Knight", 2000, 2000, 0);
        if (c.bSneaking)
            pUnit->SetUnitFlags(pUnit->GetUnitFlags() | UNIT_SNEAKING);
        if (c.bSlowed)
            pUnit->AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_HALF_SPEED;
        int32_t anSpeeds[5] = {};
        pUnit->GetSpeeds(anSpeeds);
        EXPECT_EQ(anSpeeds[0], c.nSpeed) << c.szWhat;
        EXPECT_EQ(anSpeeds[1], c.nSpeed) << c.szWhat;
        EXPECT_EQ(anSpeeds[4], c.nSpeed) << c.szWhat;
        EXPECT_EQ(anSpeeds[2], c.nTurnRate) << c.szWhat;
        pUnit->RefreshEquipmentStats(0, 0);
        ASSERT_NE(pUnit->GetMoveCtrl(), nullptr);
        EXPECT_EQ(pUnit->GetMoveCtrl()->GetSpeed(), c.nSpeed) << c.szWhat << ": handed to the controller";
    }
}

// A reflecting unit sends its share of a blow back to the attacker only when the blow pushes no way of
// its own (a weapon's instant strike); a missile that flies pushes, and the unit takes it all.
TEST_F(UnitEffectsTest, AReflectionSendsBackOnlyABlowThatPushesNoWayOfItsOwn)
{
    const struct {
        const char* szCarrier;
        bool bReflected;
    } cases[] = {{"BladeStrike", true}, {"Bolt", false}};
    for (const auto& c : cases) {
        CUnit* pUnit = Place("Knight", 2000, 2000, 0);
        CUnit* pFoe = Place("Knight", 2100, 2000, 0);
        CPotionItem& effect = pUnit->AddActiveEffect(nullptr);
        effect.m_anProtection[PROTECTION_REFLECTED] = 50;
        effect.m_anProtection[PROTECTION_SPARED] = 100;
        auto* pCarrier = Make<CStoreable>(c.szCarrier);
        const int32_t nUnitBefore = pUnit->GetHitPoints(), nFoeBefore = pFoe->GetHitPoints();
        pUnit->OnHit(pCarrier, pFoe, 0, 40, 0, 0, 0);
        EXPECT_EQ(nFoeBefore - pFoe->GetHitPoints(), c.bReflected ? 20 : 0) << c.szCarrier;
        EXPECT_EQ(nUnitBefore - pUnit->GetHitPoints(), c.bReflected ? 0 : 40) << c.szCarrier;
        pUnit->RemoveFromLevel(1);
        pFoe->RemoveFromLevel(1);
    }
}
