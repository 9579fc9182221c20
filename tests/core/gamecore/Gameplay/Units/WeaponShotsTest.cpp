// What a weapon does when used: a bow launches its missile at the target from its owner (none without
// ammunition it accepts), and a strike spawns the hit effects of the struck material and of the
// weapon's enchantment where someone can see them.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Missile.h"

using WeaponShotsTest = CCombatTestWorld;

TEST_F(WeaponShotsTest, BowLaunchesItsFlyingMissileAtTheTargetOrNothingWithoutAmmunition)
{
    SetActiveRadius(0);
    m_level.UpdateTurn(); // every cell active, so that missiles stay in flight
    CUnit* pArcher = Place("Duelist", 2000, 2000, 64);
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    const uint8_t anDir[3] = {64, 0, 0};

    CWeapon* pBow = Arm(pArcher, "Bow");
    EXPECT_FALSE(pBow->LaunchMissile(pTarget, anDir, false, false, 32)) << "no quiver: nothing to shoot";
    auto* pQuiver = Make<CEquipment>("Arrows");
    pQuiver->InitFromItem(pQuiver->GetParamsId(), SEquipmentBlock(), pArcher, 7);
    pArcher->AddItem(pQuiver);
    ASSERT_EQ(pBow->GetShotParamsId(), GetUpdateIdByName("ArrowShot"));
    EXPECT_FALSE(pBow->HasDirectStrike()) << "the arrow flies: the bow is no melee weapon";

    const int64_t nLaunched = CMissile::GetLaunchedCount();
    CRef<CMissile> arrow = pBow->LaunchMissile(pTarget, anDir, false, false, 32);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched + 1);
    EXPECT_EQ(arrow->GetLevel(), &m_level);
    EXPECT_EQ(arrow->GetTarget(), pTarget);
    EXPECT_EQ(arrow->GetShooter(), pArcher);
    EXPECT_EQ(arrow->GetPosition().x, 2000) << "it leaves from its owner";
    arrow->RemoveFromLevel(1);
}

TEST_F(WeaponShotsTest, StrikeSpawnsTheMaterialAndEnchantmentEffectsOnlyInView)
{
    CUnit* pOwner = Place("Duelist", 2000, 2000, 64);
    CUnit* pTarget = Place("Duelist", 2100, 2000, 192);
    CWeapon* pBlade = Arm(pOwner, "SparkBlade");
    const CSPoint3D at = {2080, 2000, 2050};
    // Enchantment index 0 (block offset 140) picks the spark of the enchantment list; -1 none.
    struct SCase {
        uint8_t nShown;
        int16_t nEnchantment;
        int nEffects;
    } const cases[] = {{0, 0, 0}, {25, -1, 1}, {25, 0, 2}};
    for (const SCase& c : cases) {
        pOwner->SetShownCountdown(c.nShown);
        pBlade->GetBlock().SetShort(EQUIPMENT_BLOCK_ENCHANTMENT, c.nEnchantment);
        const int nBefore = CDynamic::GetLiveCount();
        pBlade->OnStrike(pTarget, 1, at, true);
        EXPECT_EQ(CDynamic::GetLiveCount() - nBefore, c.nEffects) << int(c.nShown) << " " << c.nEnchantment;
    }
}
