// The hero's equipment operations: which slot an item takes and what it takes off, the hand-1 block and
// the promotion into hand 0, spare weapons, items going back to the grid place they came from, conjured
// weapons, equipment the hero no longer meets, the weapon ring, and the natives that move items between
// positions.
#include "gamecore/Gameplay/Hero/HeroItems.h"

#include <gtest/gtest.h>

#include <vector>

#include "EquipmentSlotBits.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// This bit goes into word 8 of a template. Of the templates below the Tabard alone carries it, and
// the Lance alone has weapon kind 5; the first test shows that the two cannot be worn together.
constexpr int32_t NOT_WITH_LANCE = 0x1000000;

// Every test gets a fresh hero built from a parameter file assembled in memory. The tests write
// straight into the hero's item arrays, choose the entry ids themselves, run one operation and
// then look for those ids, so an item can be followed from the grid to a slot, to the spare
// weapons and back.
class HeroEquipmentTest : public ::testing::Test {
protected:
    // The order matters: the templates are written, then read in as one file, and after that a
    // name can be turned into an id and the hero created.
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // A 4 x 2 grid: four items of 1 x 2 fill it.
        AddObjectTemplate(writer, nGroup, "Squire", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {HERO_WORD_USE_BITS, 1}}, {{HERO_WORD_GRID_SIZE, {4, 2}}});
        // One row for each rule under test. The slot column is a bit mask, so 1 << 3 means slot 3
        // and the ring's two bits let it go into slot 5 or slot 6. The Greatsword adds the bit
        // that blocks hand 1, and the Ring is the one row with a requirement.
        const struct {
            const char* szName;
            uint32_t nClass;
            int32_t nSlots;
            int32_t nKind;
            int32_t nFlags;
            int32_t nRequirement; // against attribute 2
        } templates[] = {
            {"Blade", CLASS_ID_WEAPON, HAND0, 0, 0, 0},
            {"Dagger", CLASS_ID_WEAPON, HAND0 | HAND1, 0, 0, 0},
            {"Greatsword", CLASS_ID_WEAPON, HAND0 | EXCLUDES_HAND1, 0, 0, 0},
            {"Lance", CLASS_ID_WEAPON, HAND0, 5, 0, 0},
            {"Buckler", CLASS_ID_EQUIPMENT, HAND1, 0, 0, 0},
            {"Tabard", CLASS_ID_EQUIPMENT, 1 << 3, 0, NOT_WITH_LANCE, 0},
            {"Ring", CLASS_ID_EQUIPMENT, (1 << 5) | (1 << 6), 0, 0, 8},
        };
        // All pieces share use mask 1, which matches the hero's use bits, so a refusal in these
        // tests comes from another rule. All are 1 x 2 cells, so a piece at (x, 0) fills column x
        // of the grid.
        for (const auto& t : templates)
            AddObjectTemplate(writer, nGroup, t.szName, t.nClass, "Sword.vdf",
                              {{EQUIPMENT_WORD_SLOTS, t.nSlots}, {EQUIPMENT_WORD_USE_MASK, 1}, {8, t.nFlags},
                               {EQUIPMENT_WORD_REQUIREMENTS, t.nRequirement}, {EQUIPMENT_WORD_WEAPON_KIND, t.nKind},
                               {PARAMS_WORD_EQUIPMENT_ARTEFACT, 1}},
                              {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_pHero = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Squire")));
        ASSERT_NE(m_pHero, nullptr);
        // Ten meets the ring's requirement of 8. Tests that need the ring refused or taken off
        // lower this value to 7 or 0.
        m_pHero->GetStats().m_anAttributes[2] = 10;
        // The high limit leaves grid room, not weight, as what runs out in these tests.
        m_pHero->GetStats().m_nCarryCapacity = 1000;
    }
    // The hero goes before the parameters are freed, because it was created from one of those
    // templates.
    void TearDown() override
    {
        m_pHero->ReleaseEntity(0);
        m_pHero->Release();
        FreeParameters();
    }

    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    // An equipment item of the template; the block's byte 0 tells the pieces apart.
    CInventoryItem Item(const char* szName, int32_t nEntryId, int16_t x, int16_t y, uint8_t nMark = 0)
    {
        uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {nMark};
        CInventoryItem item;
        // The test picks the entry id here, so it can find the same piece again with
        // FindInventoryEntry after it has moved.
        item.SetEquipment(GetUpdateIdByName(szName), block, nEntryId, x, y);
        return item;
    }
    // Puts the item into the main inventory and equips it.
    void Equip(const char* szName, int32_t nEntryId, int nPosition, int16_t x = 0, int16_t y = 0)
    {
        // The item is appended without any search for room, so several pieces may share the
        // default place (0, 0). It is the last element, hence size - 1 as the index. A piece that
        // is refused stays in the inventory, which the first test relies on.
        Items().m_aInventory.push_back(Item(szName, nEntryId, x, y));
        Items().EquipItem(false, static_cast<int>(Items().m_aInventory.size()) - 1, nPosition, false);
    }
    // Passing true also reports a piece in a blocked hand 1. An empty slot gives "-" instead of
    // null, so the string comparisons have text on both sides.
    const char* Worn(int nSlot) const
    {
        const CEquipment* pWorn = m_pHero->GetHeroItems().GetEquipmentByKey(nSlot, true);
        return pWorn ? GetUpdateInfo(pWorn->GetParamsId())->GetName().GetText() : "-";
    }
    // Natives take their arguments as unsigned words; -1 travels as 0xFFFFFFFF.
    static uint32_t Word(int32_t n) { return static_cast<uint32_t>(n); }

    CHero* m_pHero = nullptr;
};

} // namespace

// The steps build on one another: what is worn after one is the starting point of the next.
TEST_F(HeroEquipmentTest, SlotChoiceAndTheHandRules)
{
    Equip("Dagger", 1, HERO_AUTOMATIC_POSITION);
    EXPECT_STREQ(Worn(0), "Dagger") << "an empty hand 0 is taken before an allowed hand 1";

    Items().UnequipItem(0, true, true, false);
    Equip("Blade", 2, 0);
    // The dagger's mask allows hand 1 and that hand is empty, so the refusal below comes from the
    // pairing with the blade and not from the slot.
    Items().m_aInventory.push_back(Item("Dagger", 3, 0, 0));
    Items().EquipItem(false, static_cast<int>(Items().m_aInventory.size()) - 1, 1, false);
    EXPECT_STREQ(Worn(1), "-") << "a partner for the hand-0 weapon needs rules command 39";

    // The refused dagger is still in the inventory under id 3. Hand 1 is free, yet the automatic
    // choice replaces the blade in hand 0.
    Items().EquipItem(false, Items().FindInventoryEntry(3), HERO_AUTOMATIC_POSITION, false);
    EXPECT_STREQ(Worn(0), "Dagger") << "automatic: the dagger takes hand 0";
    // FindInventoryEntry gives an index, so 0 is a hit and a negative result means the entry is
    // absent.
    ASSERT_GE(Items().FindInventoryEntry(2), 0) << "the blade went back with its entry id";
    EXPECT_EQ(m_pHero->m_nRingWeaponTemplate, 0);
    EXPECT_EQ(Items().m_aEquipped[0].m_nEntryId, 3);

    // A lance takes off a tabard that cannot be worn with it.
    Equip("Tabard", 4, 3);
    // The lance itself goes into hand 0, but the conflict is settled in slot 3: the tabard leaves
    // it and is found in the inventory as entry 4.
    Equip("Lance", 5, 0);
    EXPECT_STREQ(Worn(0), "Lance");
    EXPECT_STREQ(Worn(3), "-");
    EXPECT_GE(Items().FindInventoryEntry(4), 0);
}

TEST_F(HeroEquipmentTest, AnOccupiedSlotSendsItsItemBackToWhereItCameFrom)
{
    // The ring's grid place (2, 0) is what the swap below has to remember while the ring is worn.
    Equip("Ring", 7, 5, 2, 0);
    Items().m_aInventory.push_back(Item("Ring", 8, 1, 0, 9));
    // Index 0 is ring 8, because ring 7 left the array when it was put on. Ring 8 in turn leaves
    // it before ring 7 comes back, so one entry remains.
    Items().EquipItem(false, 0, 5, false);
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    const CInventoryItem& back = Items().m_aInventory[0];
    EXPECT_EQ(back.m_nEntryId, 7);
    EXPECT_EQ(back.m_nPosX, 2) << "its own grid place, still free";
    // Both rings have the same template, so the name could not show which one is worn; the mark 9
    // in the block can.
    EXPECT_EQ(m_pHero->GetEquipmentByKey(5)->GetBlock().m_abBytes[0], 9);

    // Its place taken, it goes to the first free place.
    Items().m_aInventory.push_back(Item("Blade", 9, 1, 0));
    // Index 0 is now ring 7, which leaves (2, 0). Ring 8 came from (1, 0), where blade 9 now lies,
    // so it moves to column 0.
    Items().EquipItem(false, 0, 5, false);
    const int nBack = Items().FindInventoryEntry(8);
    ASSERT_GE(nBack, 0);
    EXPECT_EQ(Items().m_aInventory[static_cast<size_t>(nBack)].m_nPosX, 0);

    // With the grid full and no level to drop it in, the item is kept with the spare weapons.
    Items().m_aInventory.push_back(Item("Blade", 10, 2, 0));
    Items().m_aInventory.push_back(Item("Blade", 11, 3, 0));
    // Columns 0 to 3 now hold ring 8 and blades 9, 10 and 11, which fills the 4 x 2 grid. Ring 7
    // is no weapon, but it still goes to the spare array here and is not lost.
    Items().UnequipItem(5, true, true, false);
    EXPECT_STREQ(Worn(5), "-");
    ASSERT_EQ(Items().m_aSecondInventory.size(), 1u);
    EXPECT_EQ(Items().m_aSecondInventory[0].m_nEntryId, 7);
}

// Covers both sides of hand 1: a weapon in hand 0 may block it without emptying it, and an empty
// hand 0 may draw its piece over.
TEST_F(HeroEquipmentTest, TheHandOneBlockAndThePromotionIntoHandZero)
{
    Equip("Buckler", 1, 1);
    Equip("Greatsword", 2, 0);
    EXPECT_STREQ(Worn(1), "Buckler") << "hand 1 is blocked, never taken off";
    EXPECT_TRUE(m_pHero->GetUnitFlags() & UNIT_HAND1_BLOCKED);
    // The second argument decides whether a blocked hand is seen: false hides the buckler, true
    // still finds it. Code that must not lose the piece has to ask with true.
    EXPECT_EQ(Items().GetEquipmentByKey(1, false), nullptr);
    EXPECT_NE(Items().GetEquipmentByKey(1, true), nullptr);
    // Fights and scripts ask the unit: the blocked hand holds nothing for them.
    EXPECT_EQ(m_pHero->GetEquipmentByKey(1), nullptr);
    EXPECT_EQ(m_pHero->GetWeaponByKey(1), nullptr);

    // Taking the greatsword off clears the block. The buckler's mask has the hand-1 bit alone, so
    // it stays put although hand 0 is now empty.
    Items().UnequipItem(0, true, true, false);
    EXPECT_FALSE(m_pHero->GetUnitFlags() & UNIT_HAND1_BLOCKED);
    EXPECT_STREQ(Worn(1), "Buckler") << "a buckler may not go into hand 0";

    Items().UnequipItem(1, true, true, false);
    Equip("Blade", 3, 0);
    const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
    // The dagger is placed directly, since EquipItem refuses a partner for the blade, as the first
    // test shows. The entry id is then set by hand so that the move can be followed.
    Items().PutEquipmentIntoSlot(GetUpdateIdByName("Dagger"), block, 1, false);
    Items().m_aEquipped[1].m_nEntryId = 4;
    EXPECT_FALSE(m_pHero->GetUnitFlags() & UNIT_HAND1_BLOCKED);
    // With the blade gone, the dagger moves from slot 1 to slot 0 and takes its entry id 4 along.
    Items().RemoveEquippedItem(0, true, true);
    EXPECT_STREQ(Worn(0), "Dagger");
    EXPECT_STREQ(Worn(1), "-");
    EXPECT_EQ(Items().m_aEquipped[0].m_nEntryId, 4);
}

// Follows the spare array by entry ids through its states: [1], [2, 1], [4, 1] and finally three
// entries.
TEST_F(HeroEquipmentTest, SpareWeapons)
{
    Equip("Blade", 1, HERO_SPARE_POSITION + 1);
    ASSERT_EQ(Items().m_aSecondInventory.size(), 1u) << "position 14 of an empty array is entry 0";
    // The first spare position puts the dagger in front of the blade, so the order becomes 2, 1.
    Equip("Dagger", 2, HERO_SPARE_POSITION);
    ASSERT_EQ(Items().m_aSecondInventory.size(), 2u);
    EXPECT_EQ(Items().m_aSecondInventory[0].m_nEntryId, 2);
    Equip("Buckler", 3, HERO_SPARE_POSITION);
    EXPECT_EQ(Items().m_aSecondInventory.size(), 2u) << "no spare weapon";
    // Clears the grid so that the dagger pushed out next has to turn up at index 0.
    Items().m_aInventory.clear();

    // A full array: the new weapon goes behind entry 0, which goes back to the grid.
    Equip("Greatsword", 4, HERO_SPARE_POSITION);
    // The array held 2, 1. Weapon 4 goes in behind 2, and then 2 leaves, so 4, 1 remain and the
    // size is two again.
    ASSERT_EQ(Items().m_aSecondInventory.size(), 2u);
    EXPECT_EQ(Items().m_aSecondInventory[0].m_nEntryId, 4);
    EXPECT_EQ(Items().m_aSecondInventory[1].m_nEntryId, 1);
    EXPECT_EQ(Items().FindInventoryEntry(2), 0);

    // With the grid full and the hero in no level, the old weapon stays as a third entry.
    Items().m_aInventory = {Item("Blade", 5, 1, 0), Item("Blade", 6, 2, 0), Item("Dagger", 2, 0, 0),
                            Item("Lance", 7, 9, 9), Item("Blade", 8, 3, 0)};
    // Index 3 is the lance. Its place (9, 9) lies outside the 4 x 2 grid, so taking it away frees
    // no cell, while the other four items fill columns 0 to 3. The old front weapon therefore
    // cannot return to the grid.
    Items().EquipItem(false, 3, HERO_SPARE_POSITION, false);
    ASSERT_EQ(Items().m_aSecondInventory.size(), 3u);
    EXPECT_EQ(Items().m_aSecondInventory[1].m_nEntryId, 7);
}

TEST_F(HeroEquipmentTest, ConjuredWeaponsVanishAndUnmetEquipmentComesOffAtOnce)
{
    Equip("Blade", 1, 0);
    CEquipment* pBlade = m_pHero->GetEquipmentByKey(0);
    // Flag 0x2 marks the weapon as conjured; the other flags are kept. The pointer is not used
    // again after the drop below, which takes the weapon off the hero.
    pBlade->SetFlags(pBlade->GetFlags() | 0x2);
    Items().DropItemAtPosition(0);
    EXPECT_STREQ(Worn(0), "-") << "a conjured weapon is dropped without a level or an artefact";
    EXPECT_TRUE(Items().m_aInventory.empty());

    Equip("Ring", 2, 5);
    Equip("Ring", 3, 6);
    Equip("Dagger", 4, 0);
    // Seven is below the ring's 8, so both rings stop being usable, while the dagger asks for
    // nothing. Changing the attribute takes nothing off by itself; that happens in
    // DropUnusableEquipment.
    m_pHero->GetStats().m_anAttributes[2] = 7;
    Items().DropUnusableEquipment();
    EXPECT_STREQ(Worn(5), "Ring") << "the equipment of a hero without an online user is left alone";
    // User 0 counts as an online user, so zero must not be taken to mean that there is none.
    m_pHero->m_nOnlineUser = 0;
    Items().DropUnusableEquipment();
    EXPECT_STREQ(Worn(5), "-");
    EXPECT_STREQ(Worn(6), "-");
    EXPECT_STREQ(Worn(0), "Dagger");
    EXPECT_GE(Items().FindInventoryEntry(2), 0);
    EXPECT_GE(Items().FindInventoryEntry(3), 0);
}

// The natives go through the same arrays as the direct calls, so the test sets up and checks the
// items there.
TEST_F(HeroEquipmentTest, NativesUseUnequipAndMoveBetweenPositions)
{
    const uint32_t nHero = ArenaWord(m_pHero);
    Items().m_aInventory = {Item("Blade", 1, 0, 0)};
    // The second argument is an entry id, not an index: the call at the end of this test passes 2
    // for an item at index 1. With -1 as the position, the blade finds hand 0 by itself.
    CallRoutine("HeroUseEntry", {nHero, 1, Word(-1), 0, 0, 0});
    EXPECT_STREQ(Worn(0), "Blade");

    CallRoutine("HeroMovePosition", {nHero, 0, 0, 0});
    EXPECT_STREQ(Worn(0), "Blade") << "equal positions change nothing";
    // The arguments after the hero are the source and the target position. The blade keeps its id
    // 1 on the way to the spare weapons and back.
    CallRoutine("HeroMovePosition", {nHero, 0, Word(HERO_SPARE_POSITION), 0});
    EXPECT_STREQ(Worn(0), "-");
    ASSERT_EQ(Items().m_aSecondInventory.size(), 1u);
    EXPECT_EQ(Items().m_aSecondInventory[0].m_nEntryId, 1);
    CallRoutine("HeroMovePosition", {nHero, Word(HERO_SPARE_POSITION), 0, 0});
    EXPECT_STREQ(Worn(0), "Blade");
    EXPECT_TRUE(Items().m_aSecondInventory.empty());

    // The blade came from (0, 0), but the place given here, (2, 0), wins over the remembered one.
    CallRoutine("HeroUnequipToGrid", {nHero, 0, 2, 0, 0});
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    EXPECT_EQ(Items().m_aInventory[0].m_nEntryId, 1);
    EXPECT_EQ(Items().m_aInventory[0].m_nPosX, 2);
    EXPECT_STREQ(Worn(0), "-");

    m_pHero->GetStats().m_anAttributes[2] = 0;
    Items().m_aInventory.push_back(Item("Ring", 2, 1, 0));
    CallRoutine("HeroUseEntry", {nHero, 2, Word(-1), 0, 0, 0});
    EXPECT_STREQ(Worn(5), "-") << "requirements not met";
}

TEST_F(HeroEquipmentTest, APieceTakenOntoTheHeroIsWornThereOrStaysWhereItWas)
{
    m_pHero->m_Trade.m_aOffer = {Item("Blade", 7, 0, 0), Item("Ring", 8, 0, 0)};
    // The counter is set above the ids 7 and 8 in use, so a newly handed out id cannot match
    // either.
    Items().m_nNextEntryId = 20;
    bool bGold = false;
    // Position 0 is where the blade should be worn and 7 is its entry in the offer. It must end up
    // in one place alone, so the offer and the inventory are both checked.
    Items().TakeBackFromOffer(0, 7, false, bGold, {0, true});
    EXPECT_STREQ(Worn(0), "Blade");
    EXPECT_TRUE(Items().m_aInventory.empty()) << "worn, not carried";
    ASSERT_EQ(m_pHero->m_Trade.m_aOffer.size(), 1u);

    m_pHero->GetStats().m_anAttributes[2] = 0;
    // The ring needs 8 and the hero has 0. The failure has to leave neither a copy in the
    // inventory nor a gap in the offer.
    Items().TakeBackFromOffer(5, 8, false, bGold, {0, true});
    EXPECT_STREQ(Worn(5), "-") << "requirements not met";
    EXPECT_TRUE(Items().m_aInventory.empty()) << "the piece taken for it is given back";
    EXPECT_EQ(m_pHero->m_Trade.m_aOffer.size(), 1u) << "the offer keeps it";
}

TEST_F(HeroEquipmentTest, TheWeaponRingTurnsBothWays)
{
    const uint32_t nHero = ArenaWord(m_pHero);
    // With an empty spare array the call must simply change nothing.
    CallRoutine("HeroNextWeapon", {nHero});
    EXPECT_STREQ(Worn(0), "-") << "no spare weapons";
    Equip("Blade", 1, 0);
    Items().m_aSecondInventory = {Item("Dagger", 2, 0, 0), Item("Lance", 3, 0, 0)};
    // Reads the array anew at each call, so both orders below are the current ones.
    const auto spares = [&] {
        std::vector<int32_t> arrIds;
        for (const CInventoryItem& item : Items().m_aSecondInventory)
            arrIds.push_back(item.m_nEntryId);
        return arrIds;
    };
    // The first spare, 2, goes into the hand and the held weapon 1 is appended, so 2, 3 becomes 3,
    // 1.
    CallRoutine("HeroNextWeapon", {nHero});
    EXPECT_STREQ(Worn(0), "Dagger");
    EXPECT_EQ(spares(), (std::vector<int32_t>{3, 1})) << "the weapon held goes to the end";
    // The reverse step takes the last spare, 1, and puts the held weapon 2 in front, so 3, 1
    // becomes 2, 3 again.
    CallRoutine("HeroPreviousWeapon", {nHero});
    EXPECT_STREQ(Worn(0), "Blade");
    EXPECT_EQ(spares(), (std::vector<int32_t>{2, 3})) << "turning back restores the order";
}

// Free-hand mode takes a hand-1 item that is no weapon into the inventory and gives it back beside a
// hand-0 weapon that leaves hand 1 free.
TEST_F(HeroEquipmentTest, FreeHandModeTakesTheBucklerOffAndGivesItBack)
{
    Equip("Blade", 1, 0);
    Equip("Buckler", 2, 1);
    m_pHero->SetFreeHandMode(true);
    EXPECT_TRUE(m_pHero->GetUnitFlags() & UNIT_FREE_HAND);
    EXPECT_STREQ(Worn(1), "-");
    EXPECT_GE(Items().FindInventoryEntry(2), 0) << "in the inventory";
    // Leaving the mode finds the buckler in the inventory and puts it back on; the blade in hand 0
    // does not block hand 1.
    m_pHero->SetFreeHandMode(false);
    EXPECT_FALSE(m_pHero->GetUnitFlags() & UNIT_FREE_HAND);
    EXPECT_STREQ(Worn(1), "Buckler");

    m_pHero->SetFreeHandMode(true);
    Equip("Greatsword", 3, 0);
    // This stops the test if the blade is still held, because the buckler could then return beside
    // it and the last checks would say nothing about two-handed weapons.
    ASSERT_STREQ(Worn(0), "Greatsword");
    m_pHero->SetFreeHandMode(false);
    EXPECT_STREQ(Worn(1), "-") << "a two-handed weapon leaves no room";
    EXPECT_GE(Items().FindInventoryEntry(2), 0);
}
