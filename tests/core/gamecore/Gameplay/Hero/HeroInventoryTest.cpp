// The hero's item traffic with the world: picking objects up through the natives (stacking, gold, reach),
// items laid down (from the inventory and the alchemy pot) and picked up again unchanged, equipment put on by itself only where nothing excludes
// it, and items given from a description (into the inventory, into the money, or onto the ground).
#include "gamecore/Gameplay/Hero/HeroItems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EquipmentSlotBits.h"
#include "HeroRulesLevelTest.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/Session.h"

namespace {

// Written into the rules at SetUp and reused for distances: an object at 300 + 400 + 200 = 900 is
// 600 away from the hero at 300, well out of reach.
constexpr int32_t PICK_UP_REACH = 400;

// A hero of a 4 x 2 grid in the level, equipment that lies down as an artefact, and game rules that let
// the hero pick up what lies within 400.
class HeroInventoryTest : public CHeroRulesLevelTest {
protected:
    void SetUp() override
    {
        CHeroRulesLevelTest::SetUp();
        // The templates are added in the same load as the rules, so both are in place before the
        // hero is created from "Squire".
        LoadParameters({{29, PICK_UP_REACH}, {30, 50}}, [](CParFileWriter& writer, int nGroup) {
            AddObjectTemplate(writer, nGroup, "Squire", CLASS_ID_HERO, "Hero.vdf",
                              {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {HERO_WORD_USE_BITS, 1}},
                              {{HERO_WORD_GRID_SIZE, {4, 2}}});
            // Created before the gear because each piece of gear stores this id as the artefact it
            // becomes on the ground.
            const auto nLying = static_cast<int32_t>(
                AddObjectTemplate(writer, nGroup, "GearLying", CLASS_ID_EQUIPMENT_ARTEFACT, "SwordLying.vdf", {}));
            // The greatsword occupies hand 0 and also demands an empty hand 1, while the buckler
            // belongs in hand 1. The two therefore exclude each other although they use different
            // slots.
            const struct {
                const char* szName;
                uint32_t nClass;
                int32_t nSlots;
            } gear[] = {{"Blade", CLASS_ID_WEAPON, HAND0},
                        {"Greatsword", CLASS_ID_WEAPON, HAND0 | EXCLUDES_HAND1},
                        {"Buckler", CLASS_ID_EQUIPMENT, HAND1}};
            // The use mask 1 matches the hero's use bits 1, so a refusal to wear a piece comes
            // from the slots. At 1 x 2 cells, four pieces would fill the 4 x 2 grid.
            for (const auto& g : gear)
                AddObjectTemplate(writer, nGroup, g.szName, g.nClass, "Sword.vdf",
                                  {{EQUIPMENT_WORD_SLOTS, g.nSlots}, {EQUIPMENT_WORD_USE_MASK, 1},
                                   {PARAMS_WORD_EQUIPMENT_ARTEFACT, nLying}},
                                  {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}});
            AddObjectTemplate(writer, nGroup, "Waystone", CLASS_ID_TELEPORT, "Teleport.vdf",
                              {{PARAMS_WORD_MAX_HIT_POINTS, 10}, {TELEPORT_WORD_KIND, 2}, {ITEM_WORD_EXTENTS, 1},
                               {ITEM_WORD_EXTENTS + 1, 1}, {ITEM_WORD_EXTENTS + 2, 1}});
            return 0u;
        });
        m_pHero = Place<CHero>("Squire", 300, 300);
        m_pHero->GetStats().m_nCarryCapacity = 1000;
        // Brings the stored weight up to date after the limit is set directly in the stats.
        Items().RecomputeWeight();
    }
    void TearDown() override
    {
        // The session and the search results are shared beyond one test. The game kind is put back
        // for the next one, and the results are emptied before the level they were collected from
        // is torn down.
        GetSession().m_nGameKind = GAME_KIND_NONE;
        ClearSearchResults();
        CHeroRulesLevelTest::TearDown();
    }

    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    static uint32_t Word(const void* p) { return ArenaWord(p); }
    CInventoryItem Gear(const char* szName, int32_t nEntryId)
    {
        const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        CInventoryItem item;
        item.SetEquipment(Id(szName), block, nEntryId, 0, 0);
        return item;
    }
    // A potion of weight 1, 1 x 1, five to a stack, with its own block when given a stack key.
    CInventoryItem Potion(int nCount, int32_t nEntryId, int32_t nStackKey = -1, const char16_t* szName = u"")
    {
        // The head holds weight, width, height and stack limit in its first four words; the rest
        // of the block stays zero. The block is passed on for a positive stack key alone,
        // otherwise the item goes by its template.
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anHead[] = {1, 1, 1, 5, 7};
        std::memcpy(arrBlock.data(), anHead, sizeof(anHead));
        CInventoryItem item;
        item.SetFromTemplate(Id("HealingPotion"), CSStringW(szName), nStackKey, nStackKey > 0 ? arrBlock.data() : nullptr,
                             nEntryId, 0, 0);
        // SetFromTemplate takes no count, so the pieces are set afterwards.
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    // Gives 0 for an empty slot, so a comparison with a template id fails cleanly when nothing is
    // worn.
    uint32_t WornTemplate(int nSlot) const
    {
        const CEquipment* pWorn = m_pHero->GetHeroItems().GetEquipmentByKey(nSlot, true);
        return pWorn ? pWorn->GetParamsId() : 0;
    }

    CHero* m_pHero = nullptr;
};

} // namespace

TEST_F(HeroInventoryTest, PickingUpStacksOntoATwinTakesGoldAsMoneyAndNeedsReach)
{
    // The entry is built by hand, so the next id has to be moved past its id 1.
    Items().m_aInventory = {Potion(1, 1)};
    Items().m_nNextEntryId = 2;
    auto* pPotion = Place("HealingPotion", 400, 300);
    EXPECT_EQ(CallRoutine("HeroCanPickUp", {Word(m_pHero), Word(pPotion)}), 1u);
    CallRoutine("HeroPickUp", {Word(m_pHero), Word(pPotion)});
    ASSERT_EQ(Items().m_aInventory.size(), 1u) << "the twin takes it";
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 2);
    EXPECT_FALSE(pPotion->HasFlag(OBJECT_FLAG_LINKED)) << "taken out of the level";
    // Two potions of weight 1: the total follows the pickup without a call to RecomputeWeight
    // here.
    EXPECT_EQ(Items().GetTotalWeight(), 2);

    auto* pGold = Place<CSpecialArtefact>("GoldPouch", 350, 300);
    pGold->SetGoldAmount(25);
    CallRoutine("HeroPickUp", {Word(m_pHero), Word(pGold)});
    EXPECT_EQ(Items().m_nMoney, 25);
    EXPECT_EQ(Items().m_aInventory.size(), 1u) << "gold never takes an entry";

    // A pouch that was never given an amount holds its template's.
    auto* pPouch = Place<CSpecialArtefact>("GoldPouch", 350, 300);
    // Gold is recognised before any amount is set; the template's 25 on top of the 25 already
    // taken makes the 50 below.
    EXPECT_TRUE(pPouch->IsGold());
    CallRoutine("HeroPickUp", {Word(m_pHero), Word(pPouch)});
    EXPECT_EQ(Items().m_nMoney, 50);

    auto* pFar = Place("HealingPotion", 300 + PICK_UP_REACH + 200, 300);
    CallRoutine("HeroPickUp", {Word(m_pHero), Word(pFar)});
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 2) << "out of reach";
    EXPECT_TRUE(pFar->HasFlag(OBJECT_FLAG_LINKED));
    // The potion is passed in the hero's place; the native checks the class of its first word and
    // returns 0.
    EXPECT_EQ(CallRoutine("HeroPickUp", {Word(pFar), Word(pFar)}), 0u) << "a word that is no hero";

    // The hero already carries 2, so a third potion would make 3 and pass the limit.
    // CanPickUpObject does not look at reach: the far potion is refused for its weight, and the
    // forced call accepts it from 600 away.
    m_pHero->GetStats().m_nCarryCapacity = 2;
    bool bOverLimit = false;
    EXPECT_FALSE(Items().CanPickUpObject(pFar, false, bOverLimit));
    EXPECT_TRUE(bOverLimit);
    EXPECT_TRUE(Items().CanPickUpObject(pFar, true, bOverLimit)) << "forced";
}

TEST_F(HeroInventoryTest, ItemsLaidDownComeBackUnchangedAndEquipmentIsPutOn)
{
    // Stack key, name and own block all differ from a plain healing potion, so each has to survive
    // the trip over the ground.
    Items().m_aInventory = {Potion(3, 1, 9, u"Brew"), Gear("Buckler", 2)};
    Items().m_nNextEntryId = 3;
    CallRoutine("HeroDropEntry", {Word(m_pHero), 1, 0});
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 2) << "one piece without the all flag";
    // One of the two remaining potions is moved into the pot by hand. Copying the entry carries
    // its key, name and block along, and setting both counts to 1 keeps the total at three: one on
    // the ground, one in the pot, one in the inventory.
    Items().m_aAlchemyPot[0] = Items().m_aInventory[0];
    Items().m_aAlchemyPot[0].m_nCount = 1;
    Items().m_aInventory[0].m_nCount = 1;
    CallRoutine("HeroDropPotItem", {Word(m_pHero), 0});
    EXPECT_EQ(Items().m_aAlchemyPot[0].m_nKind, ITEM_KIND_NONE) << "the pot's piece lies down too";
    // This call takes an index and the next one an entry id. Removing the potions shifts the
    // buckler to index 0, but its id is still 2.
    Items().DropInventoryEntry(0, true);
    Items().DropEntry(2, false);
    EXPECT_TRUE(Items().m_aInventory.empty());
    EXPECT_TRUE(m_pHero->GetUnitFlags() & UNIT_DROPPED_SOMETHING);
    ASSERT_EQ(CollectObjectsOfTypeInRadius(m_level, 300, 300, 4096, Id("HealingPotion")), 3);
    // The search results are one shared list that the next search refills, so the potions are held
    // by references of the test's own while they are picked up.
    std::vector<CRef<CStoreable>> arrPotions(3);
    for (int i = 0; i < 3; ++i)
        arrPotions[static_cast<size_t>(i)].Share(GetSearchResults()[i].Get());
    for (const CRef<CStoreable>& potion : arrPotions)
        CallRoutine("HeroPickUp", {Word(m_pHero), Word(potion.Get())});
    // On the ground the buckler is an artefact of the template "GearLying", so a search for its
    // own template would not find it.
    ASSERT_EQ(CollectObjectsOfTypeInRadius(m_level, 300, 300, 4096, Id("GearLying")), 1);
    CStoreable* pBuckler = GetSearchResults()[0].Get();
    CallRoutine("HeroPickUp", {Word(m_pHero), Word(pBuckler)});

    // The three potions are back in one entry, and the buckler is missing from the list because it
    // was put on.
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    const CInventoryItem& potion = Items().m_aInventory[0];
    EXPECT_EQ(potion.m_nCount, 3);
    EXPECT_EQ(potion.m_nStackKey, 9);
    EXPECT_EQ(potion.m_strName, CSStringW(u"Brew"));
    ASSERT_TRUE(potion.HasOwnParams());
    // The whole block is compared with a freshly built one, not just the words that the grid uses.
    EXPECT_EQ(std::memcmp(potion.GetSlotObject(), Potion(1, 1, 9).GetSlotObject(), ITEM_POTION_BLOCK_SIZE), 0);
    EXPECT_EQ(WornTemplate(1), Id("Buckler")) << "picked-up equipment goes on where its slot is free";
}

TEST_F(HeroInventoryTest, AutoEquipTakesTheFirstFreeSlotThatNothingExcludes)
{
    const struct {
        const char* szWorn; // worn first, in its own slot
        const char* szItem;
        bool bEquipped;
    } cases[] = {
        {nullptr, "Buckler", true},
        {"Greatsword", "Buckler", false}, // the worn sword leaves hand 1 empty
        {"Blade", "Greatsword", false},   // its only slot is taken
        {"Buckler", "Greatsword", false}, // it would leave the worn buckler's slot empty
        {"Buckler", "Blade", true},
    };
    for (const auto& c : cases) {
        // Each case starts with empty hands. The equipment list shrinks with every removal, so
        // index 0 is the right one each time.
        while (m_pHero->GetEquipmentCount() > 0)
            Items().RemoveCarriedEquipment(0, false);
        Items().m_aInventory.clear();
        if (c.szWorn) {
            // The worn piece is the sole entry at this point, which is why EquipItem can be given
            // index 0.
            Items().m_aInventory.push_back(Gear(c.szWorn, 50));
            Items().EquipItem(false, 0, HERO_AUTOMATIC_POSITION, false);
        }
        Items().m_aInventory.push_back(Gear(c.szItem, 60));
        EXPECT_EQ(Items().AutoEquipEntry(60), c.bEquipped) << c.szItem << " with " << (c.szWorn ? c.szWorn : "nothing");
        // A piece that is put on leaves the inventory and a refused one stays, so the entry must
        // be gone exactly when the call succeeded.
        EXPECT_EQ(Items().FindInventoryEntry(60) < 0, c.bEquipped);
    }
    Items().m_aInventory = {Gear("Blade", 70)};
    EXPECT_FALSE(Items().AutoEquipEntry(71)) << "no such entry";
}

TEST_F(HeroInventoryTest, GivenItemsGoIntoTheInventoryTheMoneyOrOntoTheGround)
{
    // The record is initialised before the text is parsed into it. The entry id and the dropped
    // object are outputs, and one pair is used for all the calls below, so a value left by an
    // earlier call can be told from a fresh one.
    const auto Give = [&](const char* szText, bool bDrop, int32_t& nEntryId, CRef<CStoreable>& dropped) {
        SUnitCreateParams record;
        InitUnitCreateParams(record);
        EXPECT_EQ(ParseObjectId(szText, record), 1) << szText;
        return Items().AddItemFromRecord(record, bDrop, nEntryId, dropped);
    };
    int32_t nEntryId = 0;
    CRef<CStoreable> dropped;
    EXPECT_TRUE(Give("HealingPotion", false, nEntryId, dropped));
    EXPECT_EQ(Items().FindInventoryEntry(nEntryId), 0);
    EXPECT_TRUE(m_pHero->GetUnitFlags() & 0x40000) << "the hero was given an item";
    EXPECT_TRUE(Give("GoldPouch", false, nEntryId, dropped));
    // The potion before it left an entry id here; gold sets it back to 0 because it makes no
    // entry.
    EXPECT_EQ(nEntryId, 0);
    EXPECT_EQ(Items().m_nMoney, 25);
    // The drop flag does not help: what cannot be an item is not laid on the ground either.
    EXPECT_FALSE(Give("Coin", true, nEntryId, dropped)) << "no item class";

    // Equipment through its artefact: the block is generated from the description and the item put on.
    GetSession().m_nGameKind = GAME_KIND_STILL;
    // The text names the lying artefact first and the equipment after the #. The first two numbers
    // in brackets end up in the block as 7 and 2, and the free hand 1 takes the buckler at once.
    EXPECT_TRUE(Give("GearLying#Buckler(7,2,0)", false, nEntryId, dropped));
    EXPECT_GT(nEntryId, 0);
    const CEquipment* pBuckler = Items().GetEquipmentByKey(1, true);
    ASSERT_NE(pBuckler, nullptr);
    EXPECT_EQ(pBuckler->GetBlock().GetShort(EQUIPMENT_BLOCK_VALUE_A), 7);
    EXPECT_EQ(pBuckler->GetBlock().GetShort(EQUIPMENT_BLOCK_VALUE_B), 2);

    // With a limit of 0 even a potion is too heavy, so the drop flag alone decides between a
    // refusal and a potion on the ground.
    m_pHero->GetStats().m_nCarryCapacity = 0;
    Items().RecomputeWeight();
    const size_t nBefore = Items().m_aInventory.size();
    EXPECT_FALSE(Give("HealingPotion", false, nEntryId, dropped)) << "too heavy and not to be dropped";
    EXPECT_EQ(Items().m_aInventory.size(), nBefore);
    EXPECT_TRUE(Give("HealingPotion", true, nEntryId, dropped));
    EXPECT_EQ(nEntryId, 0);
    ASSERT_NE(dropped.Get(), nullptr);
    EXPECT_TRUE(dropped->HasFlag(OBJECT_FLAG_LINKED)) << "it lies beside the hero";
}

// Equipment without a size in the grid can never be carried: given, bought or picked up, it finds no room.
TEST_F(HeroInventoryTest, EveryPieceOfTheDemosEquipmentHasASizeInTheGrid)
{
    for (const char* szName : {"Sword", "Helmet", "Longsword", "Axe", "Shield", "Bow", "Arrows", "Longbow"}) {
        SItemExtents extents;
        // With no own block the size comes from the template. The result 1 means that a size was
        // found, and a stack limit of 1 keeps each piece in cells of its own.
        EXPECT_EQ(GetItemExtents(nullptr, GetUpdateIdByName(szName), extents), 1) << szName;
        EXPECT_EQ(extents.m_nStackLimit, 1) << szName;
    }
}

TEST_F(HeroInventoryTest, ACarriedTeleportIsSetUpBesideTheHeroAndTakenBackUp)
{
    CInventoryItem stone;
    stone.SetFromTemplate(Id("Waystone"), CSStringW(), -1, nullptr, 4, 0, 0);
    // The kind is derived from the template's class. Without the teleport kind the rest of the
    // test would not exercise the placing, so it stops here.
    ASSERT_EQ(stone.m_nKind, ITEM_KIND_TELEPORT);
    Items().m_aInventory = {stone};
    Items().m_nNextEntryId = 5;
    // The entry is named by its id 4, not by its index 0.
    CallRoutine("HeroUseEntry", {Word(m_pHero), 4, static_cast<uint32_t>(-1), 0, 0, 0});
    EXPECT_TRUE(Items().m_aInventory.empty()) << "the entry is used up";
    ASSERT_EQ(CollectObjectsOfTypeInRadius(m_level, 300, 300, 4096, Id("Waystone")), 1);
    auto* pStone = dynamic_cast<CTeleport*>(GetSearchResults()[0].Get());
    ASSERT_NE(pStone, nullptr);
    EXPECT_EQ(pStone->GetOwnerPlayer(), 255) << "a hero of no player";
    CallRoutine("HeroPickUp", {Word(m_pHero), Word(pStone)});
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    EXPECT_EQ(Items().m_aInventory[0].m_nTemplateId, Id("Waystone"));

    // Index 0 of an empty inventory must be refused rather than read.
    Items().m_aInventory.clear();
    EXPECT_FALSE(Items().PlaceTeleportItem(0)) << "no such entry";
}

TEST_F(HeroInventoryTest, AHeroUsingAnObjectTakesWhatItMayPickUpAtAnyDistanceAndRefusesTheRest)
{
    // 600 away, beyond the reach of 400 that stops HeroPickUp; UseObject takes the potion all the
    // same, so reach has to be checked before it is called.
    auto* pPotion = Place("HealingPotion", 300 + PICK_UP_REACH + 200, 300);
    const size_t nBefore = Items().m_aInventory.size();
    EXPECT_TRUE(m_pHero->UseObject(pPotion));
    EXPECT_FALSE(pPotion->HasFlag(OBJECT_FLAG_LINKED)) << "taken from the level";
    EXPECT_EQ(Items().m_aInventory.size(), nBefore + 1);
    // A living unit is neither taken nor opened.
    EXPECT_FALSE(m_pHero->UseObject(m_pHero));
    EXPECT_FALSE(m_pHero->UseObject(nullptr));
    // Neither the hero himself nor null may have added an entry: the count is still the one after
    // the potion.
    EXPECT_EQ(Items().m_aInventory.size(), nBefore + 1);
}
