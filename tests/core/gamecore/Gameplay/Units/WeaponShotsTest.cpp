// What a weapon does when used: a bow launches its missile at the target from its owner (none without
// ammunition it accepts), and a strike spawns the hit effects of the struck material and of the
// weapon's enchantment where someone can see them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "core/gamecore/Gameplay/Units/RulesScriptHost.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"

namespace {

constexpr int RULES_WEAPON_MISSILE = 11;

// What the test's rules command 11 saw: the shooter, the weapon's block and the target; it marks the
// rules data it was handed so the test can tell the block it filled is the missile's own.
struct SShotRules {
    uint32_t nShooter = 0;
    uint32_t nTarget = 0;
    int32_t nBlockCharge = 0;
    int32_t nLaunchMode = -1;
};
SShotRules& ShotRules()
{
    static SShotRules s_rules;
    return s_rules;
}
int NativeWeaponMissile(uint8_t*, uint32_t nShooter, uint32_t nRulesData, uint32_t nMissileBlock,
                        uint32_t nEquipmentBlock, uint32_t, uint32_t nTarget)
{
    ShotRules().nShooter = nShooter;
    ShotRules().nTarget = nTarget;
    if (nEquipmentBlock)
        std::memcpy(&ShotRules().nBlockCharge,
                    reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(nEquipmentBlock)) + EQUIPMENT_BLOCK_CHARGE, 4);
    if (nMissileBlock)
        ShotRules().nLaunchMode = reinterpret_cast<const SMissileParams*>(static_cast<uintptr_t>(nMissileBlock))->m_nLaunchMode;
    reinterpret_cast<SMissileRulesData*>(static_cast<uintptr_t>(nRulesData))->m_nScriptWord = 0x5107;
    return 0;
}

// A target that notes, when the strike asks whether it can be struck, whether a weapon's strike at once
// was published and with which body slot.
class CStrikeProbe : public CStoreable {
public:
    bool IsDestructible() const override
    {
        m_bSeen = IsInstantWeaponStrike();
        m_nSlot = GetInstantStrikeSlot();
        return false;
    }
    mutable bool m_bSeen = false;
    mutable int m_nSlot = -2;
};

} // namespace

class WeaponShotsTest : public CCombatTestWorld {
protected:
    void TearDown() override
    {
        m_rules.Stop();
        CCombatTestWorld::TearDown();
    }
    CRulesScriptHost m_rules;
};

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

TEST_F(WeaponShotsTest, TheRulesScriptFillsAShotsRulesDataSeeingTheWeaponsOwnBlock)
{
    static const int s_nNative = AppendNative(NativeCallback<&NativeWeaponMissile>(), 7);
    m_rules.Start(RULES_WEAPON_MISSILE + 1, {{RULES_WEAPON_MISSILE, s_nNative, 7}}, {0x5e9, 1, 1, {11}});
    ShotRules() = SShotRules();
    SetActiveRadius(0);
    m_level.UpdateTurn();
    CUnit* pArcher = Place("Duelist", 2000, 2000, 64);
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    CWeapon* pBow = Arm(pArcher, "Bow");
    pBow->GetBlock().SetInt(EQUIPMENT_BLOCK_CHARGE, 0x600D);
    auto* pQuiver = Make<CEquipment>("Arrows");
    pQuiver->InitFromItem(pQuiver->GetParamsId(), SEquipmentBlock(), pArcher, 7);
    pArcher->AddItem(pQuiver);
    const uint8_t anDir[3] = {64, 0, 0};

    CRef<CMissile> arrow = pBow->LaunchMissile(pTarget, anDir, false, false, 32);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(ShotRules().nShooter, RulesWord(pArcher));
    EXPECT_EQ(ShotRules().nTarget, RulesWord(pTarget));
    EXPECT_EQ(ShotRules().nBlockCharge, 0x600D) << "the weapon's own 154-byte block";
    EXPECT_EQ(ShotRules().nLaunchMode, arrow->GetMissileParams().m_nLaunchMode) << "the missile's block";
    EXPECT_EQ(arrow->GetRulesData().m_nScriptWord, 0x5107) << "the rules data it filled is the missile's";
    arrow->RemoveFromLevel(1);
}

// The archer's animation frame holds the hand's point (selector 1 for the bow in hand 0): the arrow
// leaves there, turned with the archer; without a point, from half the archer's height.
TEST_F(WeaponShotsTest, AShotLeavesFromTheHandPointOfTheShootersAnimationFrame)
{
    SetActiveRadius(0);
    m_level.UpdateTurn();
    CUnit* pArcher = Place("Duelist", 2000, 2000, 64);
    CUnit* pTarget = Place("Duelist", 2800, 2000, 192);
    CWeapon* pBow = Arm(pArcher, "Bow");
    auto* pQuiver = Make<CEquipment>("Arrows");
    pQuiver->InitFromItem(pQuiver->GetParamsId(), SEquipmentBlock(), pArcher, 7);
    pArcher->AddItem(pQuiver);
    const uint8_t anDir[3] = {64, 0, 0};
    pArcher->SetAnimIndex(ANIM_SHOT_LEVEL);

    CRef<CMissile> plain = pBow->LaunchMissile(pTarget, anDir, true, false, 32);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetPosition().z, pArcher->GetPosition().z + pArcher->GetMeshHeight() / 2) << "no hand point";
    plain->RemoveFromLevel(1);

    CMeshParamsStore& store = GetMeshParamsStore();
    store.SlotAnimMap().Set(pArcher->GetAnimationSet(), pArcher->GetModelName(), 0, 0);
    store.SlotPositions().SetSize(1);
    CAnimSlotPos point;
    point.key0 = 1, point.key1 = static_cast<uint8_t>(ANIM_SHOT_LEVEL), point.frame = static_cast<int16_t>(pArcher->GetAnimFrame());
    point.x = 30, point.y = 0, point.z = 150;
    store.SlotPositions()[0].records.Add(point);
    CRef<CMissile> arrow = pBow->LaunchMissile(pTarget, anDir, true, false, 32);
    FreeMeshParams();
    ASSERT_TRUE(arrow);
    int32_t x = 30, y = 0;
    RotateByDirection(64, x, y);
    EXPECT_EQ(arrow->GetPosition().x, 2000 + x);
    EXPECT_EQ(arrow->GetPosition().y, 2000 + y);
    EXPECT_EQ(arrow->GetPosition().z, pArcher->GetPosition().z + 150);
    arrow->RemoveFromLevel(1);
}

TEST_F(WeaponShotsTest, AStrikeAtOncePublishesTheWeaponsBodySlotWhileItLasts)
{
    CUnit* pDuelist = Place("Duelist", 2000, 2000, 64);
    CWeapon* pBlade = Arm(pDuelist, "Blade");
    CRef<CStrikeProbe> probe(new CStrikeProbe);
    probe->SetFlags(OBJECT_FLAG_ALIVE);
    const uint8_t anDir[3] = {64, 0, 0};
    EXPECT_FALSE(pBlade->LaunchMissile(probe.Get(), anDir, true, false, 0)) << "a strike at once stays out of the level";
    EXPECT_TRUE(probe->m_bSeen);
    EXPECT_EQ(probe->m_nSlot, pBlade->GetSlot());
    EXPECT_FALSE(IsInstantWeaponStrike());
}
