// The hero's items part: buying from and selling to a shop, taking from a container, looting a dead
// unit (its lists and the pieces it wears) and a horse's bags through the hero's natives, the refusals
// for money, weight and room, money that never overflows or goes below 0, the weight the hero carries,
// and money dropped as one gold object.
#include "gamecore/Gameplay/Hero/HeroItems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "../LoadedLevelTest.h"
#include "HeroRulesLevelTest.h"
#include "common/ArchiveBytes.h"
#include "core/gamecore/Gameplay/StoreableBytes.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "tools/lib/ParWriter.h"

namespace {

// Puts a hero, a shop and a chest into a loaded level and checks how pieces, money and carried
// weight change as goods pass between them. Tests fill the item lists by hand, then act either on
// the hero's items part or through CallRoutine, which takes objects as arena words, and finally
// compare both sides. The shared fixture places the three objects and notes the weight worn at the
// start; a derived one adds a blade that can be looted. The drop and reach tests stand on a
// fixture with its own rules and place their own hero. The base set-up has to come first, because
// placing needs the level.
class HeroItemsTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        m_pHero = Place<CHero>("Hero", 300, 300);
        m_pShop = Place<CShopUnit>("Trader", 400, 300);
        m_pChest = Place<CContainer>("LootChest", 300, 400);
        // The capacity is fixed and the weight recomputed before the baseline is read, so
        // m_nWornWeight holds only what the hero wears. Tests then set limits such as
        // m_nWornWeight + 2, which leave exactly 2 units free whatever the start equipment weighs.
        m_pHero->GetStats().m_nCarryCapacity = 100;
        Items().RecomputeWeight();
        m_nWornWeight = Items().GetTotalWeight();
    }
    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    // Pieces of the template without an own block; an own block of potions gives weight and extents.
    CInventoryItem Item(const char* szTemplate, int nCount, int32_t nEntryId, std::initializer_list<int32_t> block = {})
    {
        // The block starts as zeros and the listed values overwrite its first 32-bit words, so {0,
        // 11, 1, 1} gives weight 0 and a width of 11 and leaves the rest 0. The list must not hold
        // more words than ITEM_POTION_BLOCK_SIZE has room for.
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        std::copy(block.begin(), block.end(), reinterpret_cast<int32_t*>(arrBlock.data()));
        CInventoryItem item;
        // An empty list passes -1 with a null block, so the piece takes its values from the
        // template; otherwise 1 goes with the block built above.
        item.SetFromTemplate(Id(szTemplate), CSStringW(), block.size() ? 1 : -1, block.size() ? arrBlock.data() : nullptr,
                             nEntryId, 0, 0);
        // SetFromTemplate is given no count, so the stack size has to be set after it.
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    // Natives receive objects as 32-bit words, so pointers go through this before they enter an
    // argument list.
    static uint32_t Word(const void* p) { return ArenaWord(p); }

    CHero* m_pHero = nullptr;
    // What the hero wears from its start weighs too: carrying limits are counted on top of it.
    int32_t m_nWornWeight = 0;
    CShopUnit* m_pShop = nullptr;
    CContainer* m_pChest = nullptr;
};

// A weapon of 1 x 2 squares that lies on the ground in a dropped form, so a body's one can be taken.
class HeroWornPiecesTest : public HeroItemsTest {
protected:
    void AddTemplates(CParFileWriter& writer, int nGroup) override
    {
        // Slot mask 1 is bit 0, which matches the slot key 0 under which the tests create the
        // blade on a body.
        AddObjectTemplate(writer, nGroup, "Blade", CLASS_ID_WEAPON, "Sword.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 1}, {PARAMS_WORD_EQUIPMENT_ARTEFACT, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}});
    }
};

} // namespace

TEST_F(HeroItemsTest, BuyingTakesExactlyThePriceAndNothingMovesWithoutIt)
{
    // Entry id 5 names the stack in the calls below; it is not an index, as the stock has just one
    // element.
    m_pShop->GetStock() = {Item("HealingPotion", 2, 5)};
    // One coin short of the price of 12, so money alone can be the ground for the refusal.
    Items().m_nMoney = 11;
    STakeOffer offer;
    EXPECT_FALSE(Items().CanTakeItemFromObject(m_pShop, 5, GRID_NO_PLACE, offer));
    EXPECT_TRUE(offer.m_Refusal.m_bNotEnoughMoney);
    // The price is filled in even when the offer is refused, so a caller can show it.
    EXPECT_EQ(offer.m_nPrice, 12);
    // The native is called without regard to the refusal above, which shows that it checks for
    // itself: neither the inventory nor the stock of 2 changes.
    CallRoutine("HeroTakeItemFromObject", {Word(m_pHero), Word(m_pShop), 5, static_cast<uint32_t>(GRID_NO_PLACE), 0, 0, 0});
    EXPECT_TRUE(Items().m_aInventory.empty());
    EXPECT_EQ(m_pShop->GetStock()[0].m_nCount, 2);

    // Exactly the price is enough: 12 - 12 leaves 0, so the comparison must let equal amounts
    // through.
    Items().m_nMoney = 12;
    // PackGridPlace puts column 3 and row 4 into one argument, where GRID_NO_PLACE would name no
    // square.
    CallRoutine("HeroTakeItemFromObject", {Word(m_pHero), Word(m_pShop), 5, static_cast<uint32_t>(PackGridPlace(3, 4)), 0, 0, 0});
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    EXPECT_EQ(Items().m_aInventory[0].m_nPosX, 3);
    EXPECT_EQ(Items().m_aInventory[0].m_nPosY, 4);
    EXPECT_EQ(Items().m_nMoney, 0);
    // The spent amount is tallied apart from the money; sales are counted in m_nMoneyTallyB.
    EXPECT_EQ(Items().m_nMoneyTallyA, 12);
    // One call buys one piece, so the stack of 2 goes down to 1 and the hero's weight rises by a
    // single potion's 1.
    EXPECT_EQ(m_pShop->GetStock()[0].m_nCount, 1);
    EXPECT_EQ(Items().GetTotalWeight(), m_nWornWeight + 1);
}

TEST_F(HeroItemsTest, SellingAStackPaysEveryPieceAndRefusesWhatTheShopWillNotTake)
{
    Items().m_aInventory = {Item("HealingPotion", 5, 1)};
    // The entry was put in by hand with id 1, so the next free id is moved past it to keep ids
    // unique.
    Items().m_nNextEntryId = 2;
    // With true as the last argument the whole stack goes: 5 potions at 12 each pay 60, and the
    // shop holds all 5 in one entry.
    Items().StoreEntryInObject(1, m_pShop, true);
    EXPECT_TRUE(Items().m_aInventory.empty());
    EXPECT_EQ(Items().m_nMoney, 60);
    EXPECT_EQ(Items().m_nMoneyTallyB, 60);
    ASSERT_EQ(m_pShop->GetStock().size(), 1u);
    EXPECT_EQ(m_pShop->GetStock()[0].m_nCount, 5);

    // Closing clears the tally but is not a refund; the pieces were already paid for when they
    // were stored.
    Items().CloseStorage(m_pShop);
    EXPECT_EQ(Items().m_nMoneyTallyB, 0) << "a closed visit starts the tallies anew";

    CInventoryItem none;
    // It starts as true so that the check below proves the function writes the flag even when it
    // refuses an empty record.
    bool bOverCapacity = true;
    EXPECT_FALSE(CanStoreItemInObject(m_pShop, none, bOverCapacity)) << "an empty record";
    EXPECT_FALSE(bOverCapacity);
    EXPECT_FALSE(CanStoreItemInObject(m_pHero, Item("HealingPotion", 1, 9), bOverCapacity)) << "a hero is no storage";
}

TEST_F(HeroItemsTest, PricesFollowTheShopsFactorsAndNeverGoNegative)
{
    // The fifth word, 50, is the value the prices below start from.
    const CInventoryItem potion = Item("HealingPotion", 1, 1, {1, 1, 1, 5, 50});
    const struct {
        int16_t nFactor;
        int32_t nPercent;
        int32_t nPrice;
    } cases[] = {{100, 100, 50}, {150, 80, 60}, {-100, 100, 0}, {32767, 2147483647, 2147483647}};
    for (const auto& c : cases) {
        // The potion is priced by category 10, so changing that buy factor is what moves the
        // result from row to row; the sell factor stays at 100.
        m_pShop->SetFactors(10, c.nFactor, 100);
        EXPECT_EQ(GetItemBuyPrice(potion, *m_pShop, c.nPercent), c.nPrice) << c.nFactor << " " << c.nPercent;
    }
    EXPECT_EQ(m_pShop->GetBuyFactor(15), 100) << "categories past the table use 100";
    EXPECT_EQ(GetItemBuyPrice(Item("Coin", 1, 2), *m_pShop, 100), 0) << "an unpriced class";
}

TEST_F(HeroItemsTest, ATemplateOfferIsPricedAsTheItemItWouldBecome)
{
    // Buy and sell factors differ, so a mix-up of the two would show: the same value of 50 gives
    // 75 one way and 25 the other.
    m_pShop->SetFactors(10, 150, 50);
    std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
    const int32_t anBlock[] = {1, 1, 1, 5, 50};
    std::memcpy(arrBlock.data(), anBlock, sizeof(anBlock));
    const uint32_t nPotion = Id("HealingPotion");
    // Without a block both sides must fall back to the same template value, so the test compares
    // them with each other and needs no fixed number.
    EXPECT_EQ(GetTemplateBuyPrice(*m_pShop, nPotion, 100, nullptr), GetItemBuyPrice(Item("HealingPotion", 1, 1), *m_pShop, 100))
        << "the template's own value";
    EXPECT_EQ(GetTemplateBuyPrice(*m_pShop, nPotion, 100, arrBlock.data()), 75) << "the offer's block: 50 at 150 %";
    // The sell factor comes first, 50 to 25, then the hero's 80 % brings it to 20.
    EXPECT_EQ(GetTemplateSellPrice(*m_pShop, nPotion, 80, arrBlock.data()), 20) << "50 at 50 % at 80 %";
    EXPECT_EQ(GetTemplateSellPrice(*m_pShop, Id("Coin"), 100, nullptr), 0) << "an unpriced class";
    // Template id 0 stands for no item and must give 0 instead of failing on the lookup.
    EXPECT_EQ(GetTemplateBuyPrice(*m_pShop, 0, 100, nullptr), 0) << "no template";
}

TEST_F(HeroItemsTest, GoldNeedsNoRoomWhileWeightAndRoomStopTakingAll)
{
    // Two units stay free above what is worn, enough for two of the pieces that weigh 1.
    m_pHero->GetStats().m_nCarryCapacity = m_nWornWeight + 2;
    // The order matters, since taking goes through the list: the pouch uses no capacity, the
    // potion takes the first unit, one mandrake the second, and the last potion is tried when the
    // hero is already full.
    m_pChest->GetItems() = {Item("GoldPouch", 1, 1), Item("HealingPotion", 1, 2), Item("Mandrake", 3, 3),
                            Item("HealingPotion", 1, 4, {0, 11, 1, 1})};
    // Only 10 more fit below the 32-bit limit, so the pouch's gold has to be cut off there and
    // must not wrap to a negative amount.
    Items().m_nMoney = std::numeric_limits<int32_t>::max() - 10;
    CallRoutine("HeroTakeAllFromObject", {Word(m_pHero), Word(m_pChest)});

    EXPECT_EQ(Items().m_nMoney, std::numeric_limits<int32_t>::max()) << "money saturates";
    // The potion and one mandrake reach the capacity of 2; the rest of the mandrakes are too heavy and the
    // weightless potion eleven cells wide finds no room.
    ASSERT_EQ(Items().m_aInventory.size(), 2u);
    EXPECT_EQ(Items().GetTotalWeight(), m_nWornWeight + 2);
    // The chest keeps 2 of its 3 mandrakes and the wide potion, which shows that a stack can be
    // split when only part of it fits.
    ASSERT_EQ(m_pChest->GetItems().size(), 2u);
    EXPECT_EQ(m_pChest->GetItems()[0].m_nCount, 2);
    // Asking for entry 4 alone tells the two grounds apart: it weighs 0, so a full load cannot
    // stop it, and only the missing room is reported.
    STakeOffer offer;
    EXPECT_FALSE(Items().CanTakeItemFromObject(m_pChest, 4, GRID_NO_PLACE, offer));
    EXPECT_TRUE(offer.m_Refusal.m_bNoRoom);
    EXPECT_FALSE(offer.m_Refusal.m_bOverWeight);

    // The amount is -2^62, whose low 32 bits are all 0. Cutting it to 32 bits would change nothing
    // and leave the money at its maximum, so the result 0 shows that the sum is made in 64 bits
    // and then limited.
    Items().AddMoney(std::numeric_limits<int64_t>::min() / 2);
    EXPECT_EQ(Items().m_nMoney, 0);
}

TEST_F(HeroItemsTest, ADeadUnitIsLootedAndOnlyAHeroWordActs)
{
    CUnit* pKnight = Place<CUnit>("Knight", 500, 500);
    // List 0 is the unit's own loot; a horse's bags lie in list 1.
    pKnight->GetLoot(0) = {Item("Mandrake", 2, 1)};
    CallRoutine("HeroTakeAllFromObject", {Word(m_pHero), Word(pKnight)});
    EXPECT_TRUE(Items().m_aInventory.empty()) << "a living unit keeps its loot";

    // Clearing the alive flag is all it takes to make the unit a body here; no damage or death has
    // to be played out.
    pKnight->SetFlags(pKnight->GetFlags() & ~OBJECT_FLAG_ALIVE);
    // The first word names the taker. A knight in that place is a valid unit but not a hero, so
    // the call must leave the loot alone.
    CallRoutine("HeroTakeAllFromObject", {Word(pKnight), Word(pKnight)});
    EXPECT_EQ(pKnight->GetLoot(0).size(), 1u) << "a unit that is no hero takes nothing";
    CallRoutine("HeroTakeAllFromObject", {Word(m_pHero), Word(pKnight)});
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 2);
    EXPECT_TRUE(pKnight->GetLoot(0).empty());

    // Arranged and moved on the grid through the natives, the pieces keep their weight.
    CallRoutine("HeroMoveEntryOnGrid", {Word(m_pHero), static_cast<uint32_t>(Items().m_aInventory[0].m_nEntryId), 6, 6});
    EXPECT_EQ(Items().m_aInventory.size(), 2u) << "one piece moved";
    CallRoutine("HeroArrangeInventory", {Word(m_pHero)});
    // Two mandrakes of weight 1 still count 2, however arranging has laid them out.
    EXPECT_EQ(Items().GetTotalWeight(), m_nWornWeight + 2);
}

TEST_F(HeroWornPiecesTest, ABodysWornPiecesAreTakenByTheirSlotAndAMountsBagsAreASourceWhileItLives)
{
    CUnit* pKnight = Place<CUnit>("Knight", 500, 500);
    // The last argument is the slot key: the blade goes to 0 and the helmet to 3, and the
    // references below are built from these keys.
    ASSERT_NE(pKnight->CreateEquipmentFromBlock(Id("Blade"), nullptr, 0), nullptr);
    ASSERT_NE(pKnight->CreateEquipmentFromBlock(Id("Helmet"), nullptr, 3), nullptr);
    pKnight->GetLoot(0) = {Item("Mandrake", 1, 1)};
    STakeOffer offer;
    EXPECT_TRUE(GetTakeableWornPieces(*pKnight).empty()) << "a living unit keeps what it wears";
    // The reference is refused while the knight lives, so knowing the slot is not enough to strip
    // a living unit.
    EXPECT_FALSE(Items().CanTakeItemFromObject(pKnight, WornPieceReference(0), GRID_NO_PLACE, offer));

    // Dead, it offers the blade by its slot; the helmet has no form to lie in and stays.
    pKnight->SetFlags(pKnight->GetFlags() & ~OBJECT_FLAG_ALIVE);
    // Worn pieces are returned as item records whose entry id is WornPieceReference of their slot,
    // so they go through the same calls as loot entries.
    const CInventoryItems arrPieces = GetTakeableWornPieces(*pKnight);
    ASSERT_EQ(arrPieces.size(), 1u);
    EXPECT_EQ(arrPieces[0].m_nTemplateId, Id("Blade"));
    EXPECT_EQ(arrPieces[0].m_nEntryId, WornPieceReference(0));
    EXPECT_TRUE(Items().CanTakeItemFromObject(pKnight, WornPieceReference(0), GRID_NO_PLACE, offer));
    // The direct request for slot 3 is refused as well, so the helmet is not merely left out of
    // the list.
    EXPECT_FALSE(Items().CanTakeItemFromObject(pKnight, WornPieceReference(3), GRID_NO_PLACE, offer));
    CallRoutine("HeroTakeItemFromObject", {Word(m_pHero), Word(pKnight), static_cast<uint32_t>(WornPieceReference(0)),
                                           static_cast<uint32_t>(GRID_NO_PLACE), 0, 0, 0});
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    EXPECT_EQ(Items().m_aInventory[0].m_nTemplateId, Id("Blade"));
    EXPECT_EQ(pKnight->GetEquipmentByKey(0), nullptr) << "the blade left the body";
    EXPECT_EQ(pKnight->GetLoot(0).size(), 1u) << "a worn piece's reference names no loot entry";

    // Taking everything takes what a second body wears as well as its loot.
    CUnit* pOther = Place<CUnit>("Knight", 600, 500);
    // The same template in the same slot on another body: the hero ends up with both blades as
    // separate entries.
    ASSERT_NE(pOther->CreateEquipmentFromBlock(Id("Blade"), nullptr, 0), nullptr);
    pOther->GetLoot(0) = {Item("Mandrake", 2, 1)};
    pOther->SetFlags(pOther->GetFlags() & ~OBJECT_FLAG_ALIVE);
    CallRoutine("HeroTakeAllFromObject", {Word(m_pHero), Word(pOther)});
    EXPECT_EQ(pOther->GetEquipmentByKey(0), nullptr);
    EXPECT_TRUE(pOther->GetLoot(0).empty());
    // The first blade, the second blade and the stack of 2 mandrakes make 3 entries; the first
    // knight's mandrake was never asked for.
    EXPECT_EQ(Items().m_aInventory.size(), 3u) << "two blades and the stack";

    // A living horse's bags are taken from piece by piece; its own loot list is not offered.
    CUnit* pHorse = Place<CUnit>("Horse", 700, 500);
    // Ids 4 and 5 lie in different lists, so each request below can match only one of them.
    pHorse->GetLoot(1) = {Item("Mandrake", 2, 4)};
    pHorse->GetLoot(0) = {Item("Mandrake", 1, 5)};
    EXPECT_FALSE(Items().CanTakeItemFromObject(pHorse, 5, GRID_NO_PLACE, offer));
    // The horse keeps its alive flag, and one call takes one piece: the bag's stack goes from 2 to
    // 1.
    CallRoutine("HeroTakeItemFromObject", {Word(m_pHero), Word(pHorse), 4, static_cast<uint32_t>(GRID_NO_PLACE), 0, 0, 0});
    ASSERT_EQ(pHorse->GetLoot(1).size(), 1u);
    EXPECT_EQ(pHorse->GetLoot(1)[0].m_nCount, 1);
    EXPECT_EQ(pHorse->GetLoot(0).size(), 1u);
}

TEST_F(HeroItemsTest, OpeningABodyWhoseLootNoScriptGuardsTakesItAllUnlessTheHeroRides)
{
    CUnit* pKnight = Place<CUnit>("Knight", 500, 500);
    CUnit* pLiving = Place<CUnit>("Knight", 600, 500);
    // Only the first knight is dead; the living one serves both as a refused object and as the
    // mount.
    pKnight->SetFlags(pKnight->GetFlags() & ~OBJECT_FLAG_ALIVE);
    pKnight->GetLoot(0) = {Item("Mandrake", 2, 1)};
    // Each row differs from the successful call at the end in one respect: the object, the mount
    // or the open word. A wrongly taken body therefore points to the one condition that failed.
    const struct {
        const char* szCase;
        CStoreable* pObject;
        uint32_t bOpen;
        CUnitBase* pMount;
    } refusals[] = {
        {"the rules refuse the chest", m_pChest, 1, nullptr},
        {"a living unit is no storage", pLiving, 1, nullptr},
        {"a riding hero opens no body", pKnight, 1, pLiving},
        {"an unforced open the rules refuse", pKnight, 0, nullptr},
    };
    for (const auto& r : refusals) {
        m_pHero->SetMount(r.pMount);
        // The native returns 1 for a refusal as well as for the success below, so the result says
        // nothing about the loot and both lists have to be checked.
        EXPECT_EQ(CallRoutine("HeroOpenStorage", {Word(m_pHero), Word(r.pObject), r.bOpen}), 1u) << r.szCase;
        EXPECT_TRUE(Items().m_aInventory.empty()) << r.szCase;
        EXPECT_EQ(pKnight->GetLoot(0).size(), 1u) << r.szCase;
    }
    m_pHero->SetMount(nullptr);
    // The same body and the same open word as in the riding case, now without a mount, and the
    // stack of 2 moves whole.
    EXPECT_EQ(CallRoutine("HeroOpenStorage", {Word(m_pHero), Word(pKnight), 1}), 1u);
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 2);
    EXPECT_TRUE(pKnight->GetLoot(0).empty());
}

TEST_F(HeroItemsTest, AShopKeepsStockFactorsAndVisitorsThroughItsStoredForm)
{
    // The ids 4 and 9 leave a gap on purpose of the last check: the next id must follow the
    // highest one, 9 + 1 = 10, and not the number of entries.
    m_pShop->GetStock() = {Item("HealingPotion", 3, 4), Item("Mandrake", 1, 9)};
    m_pShop->SetFactors(10, 150, 40);
    // Opening the trade sets UNIT_SHOP_TRADED, which the loaded copy must still carry.
    m_pShop->OpenTrade(m_pHero, true);
    EXPECT_FALSE(m_pShop->HasVisited(m_pHero)) << "a hero of no player slot has no visitor bit";
    CArchiveBytes bytes;
    // Writer and reader are set to the same version before the object passes through, so both
    // sides agree on its stored form.
    bytes.Write([&](CSArchive& archive) {
        archive.SetVersion(0x24015653);
        archive.WriteObjectRef(m_pShop);
    });
    CSObject* pObject = nullptr;
    bytes.Read([&](CSArchive& archive) {
        archive.SetVersion(0x24015653);
        archive.ReadObjectRef(pObject, CShopUnit::CLASS_ID);
        EXPECT_TRUE(archive.IsOk());
    });
    // The archive hands back a base pointer; the cast also proves that a shop was created and not
    // another class.
    auto* pLoaded = dynamic_cast<CShopUnit*>(pObject);
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_EQ(pLoaded->GetStock().size(), 2u);
    EXPECT_EQ(pLoaded->GetBuyFactor(10), 150);
    EXPECT_EQ(pLoaded->GetSellFactor(10), 40);
    EXPECT_NE(pLoaded->GetUnitFlags() & UNIT_SHOP_TRADED, 0u);
    EXPECT_EQ(pLoaded->GetNextEntryId(), 10) << "new stock continues after the highest entry id";
    // The copy belongs to the test. ReleaseReadLevel still uses the object, so it has to come
    // before the final Release.
    ReleaseReadLevel(*pLoaded);
    pLoaded->Release();
}

namespace {

// The level with special template 6 naming a gold purse and game rules that give a pick-up reach of 100
// and a use reach of 50.
class HeroDropAndReachTest : public CHeroRulesLevelTest {
protected:
    void SetUp() override
    {
        CHeroRulesLevelTest::SetUp();
        // Rules are given as number and value pairs, and the callback returns the id of the
        // template it adds, which is also kept so that tests can search for dropped purses.
        LoadParameters({{29, 100}, {30, 50}}, [&](CParFileWriter& writer, int nGroup) {
            m_nPurse = AddObjectTemplate(writer, nGroup, "Purse", CLASS_ID_SPECIAL_ARTEFACT, "Coin.vdf",
                                         {{ITEM_WORD_EXTENTS, 1}, {ITEM_WORD_EXTENTS + 1, 1}, {ITEM_WORD_EXTENTS + 2, 1}});
            return m_nPurse;
        });
    }

    uint32_t m_nPurse = 0;
};

} // namespace

TEST_F(HeroDropAndReachTest, DroppedMoneyIsOneGoldObjectOfAtMostTheMoneyHeld)
{
    CHero* pHero = Place<CHero>("Hero", 300, 300);
    CHeroItems& items = pHero->GetHeroItems();
    items.m_nMoney = 40;
    // The argument list holds unsigned words, so -5 travels as its bit pattern and the native has
    // to read it back as signed. Read as unsigned it would be a huge amount and drop all 40.
    CallRoutine("HeroDropMoney", {ArenaWord(pHero), static_cast<uint32_t>(-5)});
    EXPECT_EQ(items.m_nMoney, 40) << "a negative amount";
    EXPECT_EQ(CollectObjectsOfTypeInRadius(m_level, 300, 300, 4096, m_nPurse), 0);

    // Asked for 100 with 40 held, the hero drops 40: the amount is cut to the money there is, and
    // the gold object must carry the cut value.
    CallRoutine("HeroDropMoney", {ArenaWord(pHero), 100});
    EXPECT_EQ(items.m_nMoney, 0);
    ASSERT_EQ(CollectObjectsOfTypeInRadius(m_level, 300, 300, 4096, m_nPurse), 1);
    // The search leaves its hits in a shared result list, which is valid for reading only until
    // the next search or clear.
    auto* pGold = dynamic_cast<CSpecialArtefact*>(GetSearchResults()[0].Get());
    ASSERT_NE(pGold, nullptr);
    EXPECT_EQ(pGold->GetGoldAmount(), 40);
    EXPECT_TRUE(pHero->GetUnitFlags() & UNIT_DROPPED_SOMETHING);
    // The shared list is emptied so that no hit from this level stays in it after the test.
    ClearSearchResults();
}

TEST_F(HeroDropAndReachTest, ReachIsMeasuredToTheObjectAndEndsExactlyAtTheRulesValue)
{
    CHero* pHero = Place<CHero>("Hero", 300, 300);
    const struct {
        const char* szObject;
        int x;
        uint32_t nPickUp;
        // Hero and objects share y = 300, so the distance is x - 300: 400 gives 100 and is still
        // in reach, 401 gives 101 and is not, and 350 gives 50, exactly the use reach.
        uint32_t nUse;
    } cases[] = {
        {"SwordArtefact", 400, 1, 0}, // exactly at the pick-up reach
        {"SwordArtefact", 401, 0, 0}, // one unit farther
        {"SwordArtefact", 350, 1, 1},
        {"Signpost", 350, 0, 1},      // no item: used, never picked up
    };
    for (const auto& c : cases) {
        CStoreable* pObject = Place(c.szObject, c.x, 300);
        EXPECT_EQ(CallRoutine("HeroIsInPickUpReach", {ArenaWord(pHero), ArenaWord(pObject)}), c.nPickUp) << c.szObject << c.x;
        EXPECT_EQ(CallRoutine("HeroIsInUseReach", {ArenaWord(pHero), ArenaWord(pObject)}), c.nUse) << c.szObject << c.x;
    }
    // A zero word stands for no object and must answer 0 instead of being followed.
    EXPECT_EQ(CallRoutine("HeroIsInPickUpReach", {ArenaWord(pHero), 0}), 0u);
}

TEST_F(HeroItemsTest, WornItemsAndSpareWeaponsAreStoredFromTheirPositions)
{
    const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
    CInventoryItem helmet;
    helmet.SetEquipment(Id("Helmet"), block, 7, 0, 0);
    CInventoryItem sword;
    sword.SetEquipment(Id("Blade"), block, 8, 0, 0);
    Items().m_aInventory = {helmet};
    // The helmet is the piece at inventory index 0, and the automatic position lets the hero
    // choose the slot, which the next check shows to be key 1.
    Items().EquipItem(false, 0, HERO_AUTOMATIC_POSITION, false);
    ASSERT_NE(Items().GetEquipmentByKey(1, true), nullptr);
    // The spare weapon lies in a list of its own, reached through HERO_SPARE_POSITION and not
    // through a slot key.
    Items().m_aSecondInventory = {sword};

    // The fifth word is the position to store from, here slot 1 with the helmet.
    CallRoutine("HeroStoreInObject", {Word(m_pHero), Word(m_pChest), 0, 0, 1, 0, 0});
    EXPECT_EQ(Items().GetEquipmentByKey(1, true), nullptr) << "the worn helmet left its slot";
    Items().StoreInObject(m_pChest, 0, HERO_SPARE_POSITION, 0, false);
    EXPECT_TRUE(Items().m_aSecondInventory.empty());
    ASSERT_EQ(m_pChest->GetItems().size(), 2u);
    EXPECT_EQ(m_pChest->GetItems()[0].m_nTemplateId, Id("Helmet"));
    EXPECT_EQ(m_pChest->GetItems()[1].m_nTemplateId, Id("Blade"));
    EXPECT_TRUE(m_pHero->GetUnitFlags() & UNIT_DROPPED_SOMETHING);

    // Slot 1 was emptied by the first store, so the same position now has nothing to give and the
    // chest stays at 2.
    Items().StoreInObject(m_pChest, 0, 1, 0, false);
    EXPECT_EQ(m_pChest->GetItems().size(), 2u) << "an empty slot stores nothing";
}

TEST_F(HeroItemsTest, AnOfferThatFindsNoRoomLiesDownBesideTheHeroWhenTheTradeEnds)
{
    // Potions weigh 1: one fits.
    m_pHero->GetStats().m_nCarryCapacity = m_nWornWeight + 1;
    // Three potions wait in the offer, which is not part of the inventory, while only one unit of
    // weight is free.
    m_pHero->m_Trade.m_aOffer = {Item("HealingPotion", 3, 4)};
    Items().m_nNextEntryId = 5;
    Items().ReturnTradeOffer();
    EXPECT_TRUE(m_pHero->m_Trade.m_aOffer.empty());
    ASSERT_EQ(Items().m_aInventory.size(), 1u);
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 1);
    // Of the 3 pieces one went back to the inventory, so 2 must lie in the level; nothing may be
    // lost when the offer is emptied.
    EXPECT_EQ(CollectObjectsOfTypeInRadius(m_level, 300, 300, 4096, Id("HealingPotion")), 2) << "one object per piece";
}
