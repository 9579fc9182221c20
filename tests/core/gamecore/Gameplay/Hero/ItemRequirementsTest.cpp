// Whether a hero meets a piece of equipment's requirements, counting what it would displace or exclude,
// and where a template may go: the hands' rules, spare weapons and weapons on horseback.
#include "gamecore/Gameplay/Hero/ItemRequirements.h"

#include <gtest/gtest.h>

#include "EquipmentSlotBits.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"
#include "core/gamecore/Gameplay/Units/RidingRulesDouble.h"

namespace {

// The hero is a Squire with nothing worn and attribute 2 at 10. The templates differ in slots,
// requirement, use mask and weapon kind, so that a refusal can be traced to one rule.
class ItemRequirementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // Use bits of 1 match the templates with mask 1. Elven has mask 2, and 1 & 2 = 0, so this
        // hero can never use it.
        AddObjectTemplate(writer, nGroup, "Squire", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {HERO_WORD_USE_BITS, 1}});
        // The slot word carries both the slots an item may go in and the hands it excludes. Ring
        // and Charm list slots 5 and 6 and may go in either.
        const struct {
            const char* szName;
            uint32_t nClass;
            int32_t nSlots;
            int32_t nRequirement; // against attribute 2
            int32_t nUseMask;
            int32_t nKind;
        } templates[] = {
            {"Blade", CLASS_ID_WEAPON, HAND0, 0, 1, 0},
            {"Rapier", CLASS_ID_WEAPON, HAND0, 9, 1, 0},
            {"Dirk", CLASS_ID_WEAPON, HAND0, 7, 1, 0},
            {"Elven", CLASS_ID_WEAPON, HAND0, 0, 2, 0},
            {"Greatsword", CLASS_ID_WEAPON, HAND0 | EXCLUDES_HAND1, 4, 1, 0},
            {"Lance", CLASS_ID_WEAPON, HAND0 | EXCLUDES_HAND1, 0, 1, 5},
            {"Offhand", CLASS_ID_WEAPON, HAND1, 0, 1, 0},
            {"Parrier", CLASS_ID_WEAPON, HAND1 | EXCLUDES_HAND0, 0, 1, 0},
            {"Buckler", CLASS_ID_EQUIPMENT, HAND1, 0, 1, 0},
            {"Ring", CLASS_ID_EQUIPMENT, (1 << 5) | (1 << 6), 6, 1, 0},
            {"Charm", CLASS_ID_EQUIPMENT, (1 << 5) | (1 << 6), 5, 1, 0},
        };
        for (const auto& t : templates)
            AddObjectTemplate(writer, nGroup, t.szName, t.nClass, "Sword.vdf",
                              {{EQUIPMENT_WORD_SLOTS, t.nSlots}, {EQUIPMENT_WORD_USE_MASK, t.nUseMask},
                               {EQUIPMENT_WORD_REQUIREMENTS, t.nRequirement}, {EQUIPMENT_WORD_WEAPON_KIND, t.nKind}});
        // The hero below is created from these parameters, so they must be loaded first.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_pHero = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Squire")));
        ASSERT_NE(m_pHero, nullptr);
        // Set directly, and it stays 10 whatever the tests put on. The modifiers of worn equipment
        // count only as deductions for pieces that would come off.
        m_pHero->GetStats().m_anAttributes[2] = 10;
    }
    void TearDown() override
    {
        // The hero is taken down before the parameters it was created from are freed.
        m_pHero->ReleaseEntity(0);
        m_pHero->Release();
        FreeParameters();
    }

    // Wears the template in the slot with a modifier of attribute 2.
    void Wear(const char* szName, uint8_t nSlot, int16_t nModifier2)
    {
        const uint32_t nId = GetUpdateIdByName(szName);
        CRef<CGeneric> object(CreateObjectFromParams(nId, 255, -1));
        auto* pEquipment = dynamic_cast<CEquipment*>(object.Get());
        // The cast gives null for a template that is not equipment. A failed assertion leaves only
        // this helper, not the test that called it.
        ASSERT_NE(pEquipment, nullptr) << szName;
        SEquipmentBlock block;
        // Offset 24 in the block holds the modifier of attribute 2, the only value set here. The
        // piece is given its block, owner and slot before the hero receives it.
        block.SetShort(24, nModifier2);
        pEquipment->InitFromItem(nId, block, m_pHero, nSlot);
        m_pHero->AddItem(pEquipment);
    }
    bool Meets(const char* szName, int16_t nLevel = 0)
    {
        SEquipmentBlock block;
        // Offset 14 holds the level the block asks for. At 0 it never stands in the way, so only
        // the template's own demands are tested.
        block.SetShort(14, nLevel);
        return MeetsItemRequirements(GetUpdateIdByName(szName), *m_pHero, block.m_abBytes.data());
    }

    // A plain pointer that owns the reference from creation, which TearDown gives back.
    CHero* m_pHero = nullptr;
};

} // namespace

TEST_F(ItemRequirementsTest, RequirementsCountWhatTheItemDisplacesOrExcludes)
{
    // Checked before anything is worn: the same Rapier fails further down only because the blade
    // it would displace takes 3 off.
    EXPECT_TRUE(Meets("Rapier")) << "10 against 9 with empty hands";
    Wear("Blade", 0, 3);
    Wear("Buckler", 1, 4);
    Wear("Ring", 5, 2);
    Wear("Ring", 6, 5);
    // The two ring cases pin down which ring is deducted. Taking off both would leave 10 - 2 - 5 =
    // 3 and refuse the Charm, while taking off only the smaller would leave 8 and let the Ring
    // pass.
    const struct {
        const char* szName;
        int16_t nLevel;
        bool bMeets;
    } cases[] = {
        {"Rapier", 0, false},     // 10 - 3 of the blade it displaces = 7 < 9
        {"Dirk", 0, true},        // 7 >= 7
        {"Greatsword", 0, false}, // the blade displaced (3) and the buckler excluded (4): 3 < 4
        {"Ring", 0, false},       // only the larger of the two rings counts: 10 - 5 = 5 < 6
        {"Charm", 0, true},       // 5 >= 5
        {"Dirk", 2, false},       // the block's level is above the hero's
        {"Elven", 0, false},      // no use bit in common
    };
    for (const auto& c : cases)
        EXPECT_EQ(Meets(c.szName, c.nLevel), c.bMeets) << c.szName << " level " << c.nLevel;
    // The Dirk passes above with a block at level 0, so the missing block alone causes this
    // refusal.
    EXPECT_FALSE(MeetsItemRequirements(GetUpdateIdByName("Dirk"), *m_pHero, nullptr)) << "no block";
}

TEST_F(ItemRequirementsTest, HandsSpareWeaponsAndMountedUse)
{
    const struct {
        const char* szName;
        bool bSpare;
        bool bMounted;
        bool bHand1;
    } cases[] = {
        {"Blade", true, true, false},     // hand 0 only
        {"Offhand", false, true, false},  // a one-handed weapon in hand 1 needs a hand-0 weapon and command 39
        {"Parrier", true, false, true},   // excludes hand 0: a spare weapon that takes hand 1 on its own
        {"Greatsword", true, false, false},
        {"Lance", true, true, false},     // kind 5 serves on horseback
        {"Buckler", false, true, true},   // not a weapon
    };
    // The hands are still empty here, which the expectations for hand 1 depend on. Position
    // HERO_EQUIPMENT_SLOTS is the first one past the worn slots and stands for the spare weapons,
    // so its answer must equal bSpare.
    for (const auto& c : cases) {
        const uint32_t nId = GetUpdateIdByName(c.szName);
        EXPECT_EQ(IsSpareWeaponTemplate(nId), c.bSpare) << c.szName;
        EXPECT_EQ(IsWeaponUsableMounted(nId), c.bMounted) << c.szName;
        EXPECT_EQ(IsSlotAllowedForTemplate(nId, 1, *m_pHero), c.bHand1) << c.szName;
        EXPECT_EQ(IsSlotAllowedForTemplate(nId, HERO_EQUIPMENT_SLOTS, *m_pHero), c.bSpare) << c.szName;
    }
    // With a weapon now in hand 0, the missing command is the one thing left that keeps the
    // Offhand out of hand 1.
    Wear("Blade", 0, 0);
    EXPECT_FALSE(IsSlotAllowedForTemplate(GetUpdateIdByName("Offhand"), 1, *m_pHero)) << "no rules command 39";
    // The Blade fits one worn slot, and the last argument decides whether its spare place counts
    // as a second. The Ring has two worn slots, so it is multi-slot even with false.
    EXPECT_TRUE(IsMultiSlotEquipment(GetUpdateIdByName("Blade"), *m_pHero, true));
    EXPECT_FALSE(IsMultiSlotEquipment(GetUpdateIdByName("Blade"), *m_pHero, false));
    EXPECT_TRUE(IsMultiSlotEquipment(GetUpdateIdByName("Ring"), *m_pHero, false));
    EXPECT_FALSE(IsSlotAllowedForTemplate(0, 0, *m_pHero));
}

// Riding the hero fights with its hand-0 weapon, on foot with its hand-1 one: either must suit a rider;
// then, as for any unit, there must be a weapon in hand, and riding the rules must allow fighting.
TEST_F(ItemRequirementsTest, AHeroCanUseWhatItHoldsOnlyWhenTheWeaponItWouldUseSuitsARider)
{
    // The mount is simply a second Squire, since any unit can be ridden here.
    CRef<CGeneric> horse(CreateObjectFromParamsBound(GetUpdateIdByName("Squire")));
    auto* pHorse = static_cast<CUnit*>(horse.Get());
    CRidingRules riding;
    // The rules object is local, so the previous rules are kept and put back before the test ends.
    IMagicRules* pRulesBefore = SetMagicRules(&riding);
    // The Parrier does not suit a rider. On foot hand 1 is the hand checked, so it is refused;
    // riding, the empty hand 0 is checked and the Parrier still counts as a weapon in hand. The
    // Greatsword in hand 0 gives the opposite results.
    const struct {
        const char* szHand0;
        const char* szHand1;
        bool bRiding;
        int bMayFight;
        bool bUsable;
    } cases[] = {
        {nullptr, nullptr, false, 1, false}, {"Greatsword", nullptr, false, 1, true},
        {"Greatsword", nullptr, true, 1, false}, {"Lance", nullptr, true, 1, true},
        {"Lance", nullptr, true, 0, false},  {nullptr, "Parrier", false, 1, false},
        {nullptr, "Parrier", true, 1, true}, {"Blade", "Offhand", false, 1, true},
    };
    for (const auto& c : cases) {
        // Both hands are emptied first, so that no case inherits a weapon from the one before.
        for (uint8_t nSlot : {0, 1})
            if (CEquipment* pHeld = m_pHero->CUnit::GetEquipmentByKey(nSlot))
                m_pHero->RemoveItem(pHeld);
        if (c.szHand0)
            Wear(c.szHand0, 0, 0);
        if (c.szHand1)
            Wear(c.szHand1, 1, 0);
        m_pHero->SetMount(c.bRiding ? pHorse : nullptr);
        riding.bMayFight = c.bMayFight;
        EXPECT_EQ(m_pHero->CanUseHeldWeapon(), c.bUsable)
            << (c.szHand0 ? c.szHand0 : "-") << " / " << (c.szHand1 ? c.szHand1 : "-") << (c.bRiding ? " riding" : "")
            << (c.bMayFight ? "" : ", the rules forbid fighting");
    }
    SetMagicRules(pRulesBefore);
    // The hero dismounts before the horse is released, so it never points to a mount that is gone.
    m_pHero->SetMount(nullptr);
    pHorse->ReleaseEntity(0);
}

TEST_F(ItemRequirementsTest, UseTestsFollowTheItemsClass)
{
    SEquipmentBlock equipment;
    int32_t anTrap[46] = {};
    // Word 7 of the trap's own block is the skill needed. The hero's trap skill has not been
    // raised yet, so the SpikeTrap case below is refused.
    anTrap[7] = 3; // the trap skill it needs
    const auto* pTrap = reinterpret_cast<const uint8_t*>(anTrap);
    // pEquipment is the block for equipment and pOwn the item's own block, and CanUseItem takes
    // them as separate arguments. The Blade passes or fails on the first alone.
    const struct {
        const char* szName;
        const uint8_t* pEquipment;
        const uint8_t* pOwn;
        bool bUsable;
    } cases[] = {
        {"Blade", equipment.m_abBytes.data(), nullptr, true},
        {"Blade", nullptr, nullptr, false}, // equipment needs its block
        {"Elven", equipment.m_abBytes.data(), nullptr, false},
        {"MandrakeBrew", nullptr, nullptr, true},
        {"Mandrake", nullptr, nullptr, false},
        {"GoldPouch", nullptr, nullptr, false},
        {"Coin", nullptr, nullptr, false},
        {"SpikeTrap", nullptr, pTrap, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanUseItem(GetUpdateIdByName(c.szName), c.pEquipment, *m_pHero, c.pOwn, true, false), c.bUsable)
            << c.szName;
    EXPECT_FALSE(CanUseItem(0, nullptr, *m_pHero, nullptr, true, false));
    // Skill 39 now equals the 3 the trap needs, and equal is enough.
    m_pHero->GetStats().m_anSkills[39] = 3;
    EXPECT_TRUE(CanUseItem(GetUpdateIdByName("SpikeTrap"), nullptr, *m_pHero, pTrap, true, true)) << "within the trap skill";
}
