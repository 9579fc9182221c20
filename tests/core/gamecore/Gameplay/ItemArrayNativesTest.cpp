// Item-array natives through a compiled unit: a shop's buy and sell factors kept per price category in 16
// bits, the names of its stock, whether it trades, and its stock counted, searched and emptied by name; the
// one family of operations over a container's contents and a unit's two loot lists.
#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/NativeTestWorld.h"
#include "core/gamecore/ZarnoC/ScriptStringTestUtil.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"

#include <string>

using namespace zctest;

namespace {
// Calls script natives by number through Native and checks both their answers and what they did to
// the shop, chest or unit in C++. Objects and names travel as 32-bit words: W gives an object's
// word and the arena texts give a name's. The tests fill an owner, question it, then remove and
// clear. They repeat calls with no object, an object of the wrong kind and a forged word, where
// the answer must be neutral and nothing may change.
class ItemArrayNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {1515, 1516, 1517, 1518, 1522, 1519, 1520, 1457, 1456, 1455, 1454, 1453, 1452, 1448, 1447,
                1446, 1445, 1444, 1443, 1441, 1440, 1439, 1438, 1437, 1436,
                1529, 1528, 1527, 1526, 1525, 1524, 1523, 1521, 1514};
    }
    // Two stackable items: a salve (a potion) and a root (a custom artefact).
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        AddObjectTemplate(writer, nGroup, "Salve", CLASS_ID_POTION_ARTEFACT, "Potion.vdf", {});
        AddObjectTemplate(writer, nGroup, "Root", CLASS_ID_CUSTOM_ARTEFACT, "Herb.vdf", {});
    }
    // The answer is the address of a text as a signed word. U comes before the widening, because a
    // negative value widened directly would set the upper half of a 64-bit pointer.
    static std::string Text(int32_t nWord) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(U(nWord))); }

    sstest::CArenaTexts m_texts;
};
}  // namespace

TEST_F(ItemArrayNatives, AShopKeepsItsFactorsPerCategoryAndNamesItsStock)
{
    CShopUnit* pShop = Place<CShopUnit>("Trader", 1000, 1000);
    ASSERT_NE(pShop, nullptr);
    const uint32_t nShop = W(pShop);
    EXPECT_EQ(Native(1517, {nShop, 3}), 100) << "a new shop sells at 100 percent";
    // 70000 - 65536 = 4464 is what 16 bits keep.
    Native(1518, {nShop, 3, 70000});
    EXPECT_EQ(Native(1517, {nShop, 3}), 4464) << "cut to 16 bits";
    Native(1516, {nShop, 3, 80});
    EXPECT_EQ(Native(1515, {nShop, 3}), 80);
    EXPECT_EQ(Native(1517, {nShop, 3}), 4464) << "the other table keeps its value";
    // Writing to a category that does not exist is ignored, and reading it gives the default of
    // 100.
    Native(1518, {nShop, 15, 50});
    EXPECT_EQ(Native(1517, {nShop, 15}), 100) << "no category 15";

    EXPECT_EQ(Text(Native(1522, {nShop, 0})), "") << "an empty stock";
    CInventoryItem sword;
    // Only the template id is set, so the name that 1522 returns has to be found through it.
    sword.m_nTemplateId = GetUpdateIdByName("Sword");
    pShop->GetStock().push_back(sword);
    EXPECT_EQ(Text(Native(1522, {nShop, 0})), "Sword");
    EXPECT_EQ(Text(Native(1522, {nShop, 1})), "");
    const CStoreable* pCrate = Place("Crate", 1500, 1000);
    EXPECT_EQ(Native(1517, {W(pCrate), 3}), 0) << "a crate is no shop";
}

TEST_F(ItemArrayNatives, AShopTradesFromItsMakingUntilAScriptStopsIt)
{
    CShopUnit* pShop = Place<CShopUnit>("Trader", 1000, 1000);
    ASSERT_NE(pShop, nullptr);
    const uint32_t nShop = W(pShop);
    EXPECT_EQ(Native(1519, {nShop}), 1);
    Native(1520, {nShop, 0});
    EXPECT_EQ(Native(1519, {nShop}), 0);
    EXPECT_FALSE(pShop->Trades());
    // Any value but zero switches trading on, and it reads back as 1, not as 5.
    Native(1520, {nShop, 5});
    EXPECT_EQ(Native(1519, {nShop}), 1);
    CUnit* pKnight = Place<CUnit>("Knight", 1500, 1000);
    // The call must not turn the knight into a shop: its flag stays clear and 1519 still answers
    // 0.
    Native(1520, {W(pKnight), 1});
    EXPECT_FALSE(pKnight->GetUnitFlags() & UNIT_SHOP) << "a knight is no shop";
    EXPECT_EQ(Native(1519, {W(pKnight)}), 0);
}

// Natives of one owner's array: add, has, count, total, remove one, clear.
struct SItemArrayNatives {
    const char* szOwner;
    int nAdd, nHas, nCount, nTotal, nRemove, nClear;
};

TEST_F(ItemArrayNatives, AContainerAndBothLootListsShareOneFamilyOfItemOperations)
{
    auto* pChest = Place<CContainer>("Chest", 1000, 1000);
    auto* pKnight = Place<CUnit>("Knight", 1500, 1000);
    ASSERT_TRUE(pChest && pKnight);
    sstest::CArenaTexts texts;
    const uint32_t K = W(pKnight);
    const uint32_t SALVE = texts("Salve"), ROOT = texts("Root"), SWORD = texts("Sword"), NOTHING = texts("Nothing");
    // The chest and the knight serve as each other's wrong owner. A chest has one list only, so
    // its other list is null and that check is skipped.
    const struct {
        SItemArrayNatives natives;
        uint32_t nOwner, nWrongOwner;
        CInventoryItems* pItems;
        const CInventoryItems* pOtherList;
    } OWNERS[] = {
        {{"chest", 1457, 1456, 1455, 1454, 1453, 1452}, W(pChest), W(pKnight), &pChest->GetItems(), nullptr},
        {{"loot", 1448, 1447, 1446, 1445, 1444, 1443}, K, W(pChest), &pKnight->GetLoot(0), &pKnight->GetLoot(1)},
        {{"loot 2", 1441, 1440, 1439, 1438, 1437, 1436}, K, W(pChest), &pKnight->GetLoot(1), &pKnight->GetLoot(0)},
    };
    for (const auto& o : OWNERS) {
        SCOPED_TRACE(o.natives.szOwner);
        const SItemArrayNatives& n = o.natives;
        // Adding returns the index of the entry that took the item: 0 for the new salve, 0 again
        // for the stacked one, 1 for the root.
        EXPECT_EQ(Native(n.nAdd, {o.nOwner, SALVE}), 0);
        EXPECT_EQ(Native(n.nAdd, {o.nOwner, SALVE}), 0) << "a second piece joins the stack";
        EXPECT_EQ(Native(n.nAdd, {o.nOwner, ROOT}), 1);
        if (o.pOtherList) {
            // This also holds in the "loot 2" round, because the "loot" round before it ends by
            // clearing its own list.
            EXPECT_TRUE(o.pOtherList->empty()) << "the other list keeps its items";
        }
        // A salve of its own brew does not stack with plain ones: neither has, count nor remove see it.
        CInventoryItem brewed = o.pItems->front();
        // The copy differs from the plain salve in its parameter block only. It goes to the front
        // of the list, so a search by name has to pass over it to reach the plain stack.
        brewed.m_arrParams.assign(ITEM_POTION_BLOCK_SIZE, 7);
        brewed.m_nCount = 1;
        o.pItems->insert(o.pItems->begin(), brewed);

        // The salve count is 2, not 3, because of the brewed piece. Names match whatever their
        // case. An unknown name, a zero word, a wrong owner and no owner all give 0.
        const struct {
            int nNative;
            uint32_t nOwner, nArgument;
            int32_t nExpected;
        } QUESTIONS[] = {
            {n.nHas, o.nOwner, SALVE, 1},        {n.nHas, o.nOwner, texts("sALVE"), 1},
            {n.nHas, o.nOwner, SWORD, 0},        {n.nHas, o.nOwner, NOTHING, 0},
            {n.nHas, o.nOwner, 0, 0},            {n.nCount, o.nOwner, SALVE, 2},
            {n.nCount, o.nOwner, ROOT, 1},       {n.nCount, o.nOwner, NOTHING, 0},
            {n.nHas, o.nWrongOwner, SALVE, 0},   {n.nCount, o.nWrongOwner, SALVE, 0},
            {n.nHas, 0, SALVE, 0},
        };
        for (const auto& q : QUESTIONS)
            EXPECT_EQ(Native(q.nNative, {q.nOwner, q.nArgument}), q.nExpected) << q.nNative << " " << q.nArgument;
        // One brewed salve, two plain ones and one root make 4.
        EXPECT_EQ(Native(n.nTotal, {o.nOwner}), 4) << "every piece counts in the total";
        EXPECT_EQ(Native(n.nTotal, {o.nWrongOwner}), 0);

        Native(n.nRemove, {o.nOwner, SALVE});
        Native(n.nRemove, {o.nOwner, ROOT});
        Native(n.nRemove, {o.nWrongOwner, SALVE});
        // The plain stack went from 2 to 1. The removal through the wrong owner took nothing, or
        // the count would be 0.
        EXPECT_EQ(Native(n.nCount, {o.nOwner, SALVE}), 1);
        EXPECT_EQ(o.pItems->size(), 2u) << "the emptied root entry left the list, the brewed salve stays";
        Native(n.nClear, {o.nWrongOwner});
        EXPECT_EQ(o.pItems->size(), 2u);
        Native(n.nClear, {o.nOwner});
        EXPECT_EQ(Native(n.nTotal, {o.nOwner}), 0);

        CErrorCapture errors;
        EXPECT_EQ(Native(n.nTotal, {0xdead0000}), 0);
        EXPECT_EQ(errors.Count(), 1u) << "a forged word is reported";
    }
}

TEST_F(ItemArrayNatives, AShopsStockIsCountedSearchedAndEmptiedByName)
{
    CShopUnit* pShop = Place<CShopUnit>("Trader", 1000, 1000);
    ASSERT_NE(pShop, nullptr);
    const uint32_t nShop = W(pShop);
    // Five additions give three entries: the potions stack at index 0, the trap is at 1 and the
    // sword at 2. The numbers after the sword's name give it a block of its own.
    for (const char* szItem : {"HealingPotion", "HealingPotion", "SpikeTrap", "Sword(3,2)", "HealingPotion"})
        ASSERT_GE(Native(1529, {nShop, m_texts(szItem)}), 0) << szItem;
    // A reference to the shop's own list, so the later checks see what the natives change.
    const CInventoryItems& arrStock = pShop->GetStock();
    ASSERT_EQ(arrStock.size(), 3u) << "the potions stack";
    EXPECT_EQ(Native(1523, {nShop}), 5);
    EXPECT_EQ(Native(1524, {nShop, m_texts("HealingPotion")}), 3);
    EXPECT_EQ(Native(1528, {nShop, m_texts("SpikeTrap")}), 1);
    EXPECT_EQ(Native(1528, {nShop, m_texts("Sword")}), 0) << "equipment with its own block is no plain item";
    EXPECT_EQ(U(Native(1521, {nShop, 2})), W(arrStock[2].GetEquipmentBlock())) << "the sword's own block";
    // Index 0 holds a potion, which has no equipment block; 3 is just past the end and -1 before
    // the start.
    for (const int32_t nIndex : {0, 3, -1})
        EXPECT_EQ(Native(1521, {nShop, U(nIndex)}), 0) << "no equipment at " << nIndex;
    for (const uint32_t nName : {m_texts("Unknown"), m_texts(""), 0u}) {
        EXPECT_EQ(Native(1524, {nShop, nName}), 0);
        EXPECT_EQ(Native(1528, {nShop, nName}), 0);
        Native(1527, {nShop, nName});
    }
    EXPECT_EQ(Native(1523, {nShop}), 5) << "unknown names remove nothing";

    Native(1527, {nShop, m_texts("HealingPotion")});
    EXPECT_EQ(Native(1524, {nShop, m_texts("HealingPotion")}), 2);
    // This native removes by index, not by name. The trap was a single piece, so its entry goes
    // and the sword moves up to index 1.
    Native(1526, {nShop, 1});
    EXPECT_EQ(Native(1528, {nShop, m_texts("SpikeTrap")}), 0) << "the trap's entry went with its last item";
    // An index past the end removes nothing: two potions and the sword still make 3.
    Native(1526, {nShop, 7});
    EXPECT_EQ(Native(1523, {nShop}), 3);
    EXPECT_EQ(pShop->GetTradeScript(), -1);
    Native(1514, {nShop, 77});
    EXPECT_EQ(pShop->GetTradeScript(), 77);
    Native(1525, {nShop});
    EXPECT_TRUE(arrStock.empty());
}

TEST_F(ItemArrayNatives, StockNativesOnAnythingButALiveShopAnswerNeutrally)
{
    CShopUnit* pShop = Place<CShopUnit>("Trader", 1000, 1000);
    ASSERT_NE(pShop, nullptr);
    ASSERT_GE(Native(1529, {W(pShop), m_texts("SpikeTrap")}), 0);
    CUnit* pKnight = Place<CUnit>("Knight", 1500, 1000);
    ASSERT_NE(pKnight, nullptr);
    // The knight gets a trap in its loot, so a native that took loot for stock would find one and
    // give itself away.
    pKnight->GetLoot(0).push_back(pShop->GetStock()[0]);
    CErrorCapture errors;
    for (const uint32_t nObject : {0u, W(pKnight), m_texts("forged")}) {
        const uint32_t nTrap = m_texts("SpikeTrap");
        EXPECT_EQ(Native(1523, {nObject}), 0);
        EXPECT_EQ(Native(1524, {nObject, nTrap}), 0);
        EXPECT_EQ(Native(1528, {nObject, nTrap}), 0);
        EXPECT_EQ(Native(1521, {nObject, 0}), 0);
        Native(1527, {nObject, nTrap});
        Native(1526, {nObject, 0});
        Native(1525, {nObject});
        Native(1514, {nObject, 5});
    }
    EXPECT_EQ(pKnight->GetLoot(0).size(), 1u) << "a knight's loot is no stock";
    EXPECT_EQ(pShop->GetStock().size(), 1u);
    // Eight natives ran on each of the three words. Only the forged one is reported, so no object
    // and a knight must both pass in silence.
    EXPECT_EQ(errors.Count(), 8u) << "each native reports the forged word";
}
