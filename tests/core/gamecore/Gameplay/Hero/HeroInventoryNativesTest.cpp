// The hero's inventory natives through a compiled unit: items given, found, counted and taken by name,
// entries read across the main inventory and the spare weapons, and keys matched by their bits and level.
#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/NativeTestWorld.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"

#include <string>

using namespace zctest;

namespace {

// These index the 32-bit words of a special item's block. They serve twice: added to
// ITEM_WORD_DEFAULT_BLOCK they set a template's defaults, and alone they fill an item's own block
// in the key test, so a change here moves both.
constexpr int KEY_WORD_TYPE = 9;
constexpr int KEY_WORD_LEVEL = 15;
constexpr int KEY_WORD_BITS = 16;
// Neither null nor an object's word: a native reports it as an error, while a null hero quietly
// gives the empty result.
constexpr uint32_t FORGED = 0xdead0000;

// The arguments are raw script words; the result is signed so that a row can expect -1 for "not
// found".
struct SCase {
    int nNative;
    std::vector<uint32_t> arrArgs;
    int32_t nExpected;
};

class HeroInventoryNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        std::vector<int> arrNatives;
        // Both ends count, which makes 22 natives.
        for (int nIndex = 1566; nIndex <= 1587; ++nIndex)
            arrNatives.push_back(nIndex);
        return arrNatives;
    }
    // A hero with a grid of two cells; two keys and a special item of key bits that is no key.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        // Two cells in one row: two different 1 x 1 items fill the grid, and the next new one
        // finds no room.
        AddObjectTemplate(writer, nGroup, "Squire", CLASS_ID_HERO, "Hero.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 100}},
                          {{HERO_WORD_GRID_SIZE, {2, 1}}});
        // The amulet repeats the iron key's level 2 and bits 3 and differs in type alone, 1
        // instead of 2, so a native that skipped the type would count it as a key.
        const struct {
            const char* szName;
            int32_t nType, nLevel, nBits;
        } specials[] = {{"IronKey", 2, 2, 0x3}, {"GoldKey", 2, 5, 0x4}, {"Amulet", 1, 2, 0x3}};
        for (const auto& s : specials)
            AddObjectTemplate(writer, nGroup, s.szName, CLASS_ID_SPECIAL_ARTEFACT, "Key.vdf",
                              {{ITEM_WORD_EXTENTS, 1},
                               {ITEM_WORD_EXTENTS + 1, 1},
                               {ITEM_WORD_EXTENTS + 2, 5},
                               {ITEM_WORD_DEFAULT_BLOCK + KEY_WORD_TYPE, s.nType},
                               {ITEM_WORD_DEFAULT_BLOCK + KEY_WORD_LEVEL, s.nLevel},
                               {ITEM_WORD_DEFAULT_BLOCK + KEY_WORD_BITS, s.nBits}});
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pHero = Place<CHero>("Squire", 1000, 1000);
        ASSERT_NE(m_pHero, nullptr);
        Carry(*m_pHero);
    }

    // With a limit of 1000 the weight never decides a result here; a refusal comes from the grid
    // or from the missing level. The hero is a parameter because one made outside the level needs
    // the same limit.
    static void Carry(CHero& hero)
    {
        hero.GetStats().m_nCarryCapacity = 1000;
        hero.GetHeroItems().RecomputeWeight();
    }
    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    // nCount pieces of the template in grid column x; a special item may bring its own block.
    static CInventoryItem Item(const char* szName, int nCount, int32_t nEntryId, int16_t x,
                               const std::vector<int32_t>& arrOwnBlock = {})
    {
        CInventoryItem item;
        // Without an own block the item gets stack key -1 and relies on its template's defaults;
        // with one it gets key 1 and the given words.
        item.SetFromTemplate(GetUpdateIdByName(szName), CSStringW(), arrOwnBlock.empty() ? -1 : 1,
                             arrOwnBlock.empty() ? nullptr : reinterpret_cast<const uint8_t*>(arrOwnBlock.data()),
                             nEntryId, x, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    // Spare weapons and spell cards are both built this way; a card stack just has a higher count.
    static CInventoryItem Equipment(const char* szName, int32_t nEntryId, int nCount = 1)
    {
        const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        CInventoryItem item;
        item.SetEquipment(GetUpdateIdByName(szName), block, nEntryId, 0, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    // The rows run in order on the same hero, so a removal changes what the rows after it see;
    // moving a row can change its expected value. The reference points into the vector, so the
    // pointer difference is the row number printed on a mismatch.
    void Run(const std::vector<SCase>& arrCases)
    {
        for (const SCase& c : arrCases)
            EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected)
                << "native " << c.nNative << ", case " << (&c - arrCases.data());
    }
    // The native returns the string's address as a signed word. U makes it unsigned first, so a
    // set top bit is not spread over the upper half of a wider pointer.
    static std::string Text(int32_t nWord) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(U(nWord))); }
    static uint32_t T(const char* szText) { return ArenaText(szText); }
    uint32_t H() const { return W(m_pHero); }

    CHero* m_pHero = nullptr;
};

} // namespace

TEST_F(HeroInventoryNatives, ItemsAreFoundCountedAndTakenByName)
{
    // Three potions and two keys fill the grid; a spare sword; two spell cards in the first magic slot.
    Items().m_aInventory = {Item("HealingPotion", 3, 1, 0), Item("IronKey", 2, 2, 1)};
    Items().m_aSecondInventory = {Equipment("Longsword", 3)};
    // The slots must exist before slot 0 is indexed.
    m_pHero->GetMagicSlots().resize(HERO_MAGIC_SLOTS);
    m_pHero->GetMagicSlots()[0].m_arrCards = {Equipment("SparkBolt", 4, 2)};
    // One above the highest id given by hand, so an entry made when a card comes back cannot
    // repeat one of them.
    Items().m_nNextEntryId = 5;
    // The local name hides the member function within its own initializer, hence this->.
    const uint32_t H = this->H();
    // 1577 counts pieces, 3 + 2 + 1 = 6, and 1576 counts entries, 2 + 1 = 3; the cards in the
    // magic slot are in neither. 1579 and 1585 do count the cards, while 1578 misses them until
    // one is back in the inventory. 1581 does not return the number taken: asked for 99 with two
    // potions left it gives 1, and with none left 0. The mandrake fits once the potions have freed
    // their cell.
    Run({
        {1579, {H, T("HealingPotion")}, 3},
        {1578, {H, T("Longsword"), 0}, 1},
        {1579, {H, T("SparkBolt")}, 2},
        {1578, {H, T("SparkBolt"), 0}, 0},
        {1585, {H, T("SparkBolt")}, 2},
        {1584, {H, T("SparkBolt"), 0}, 0},
        {1584, {H, T("Longsword"), 0}, 1},
        {1585, {H, T("Nothing")}, 0},
        {1585, {H, 0}, 0},
        {1577, {H}, 6},
        {1576, {H}, 3},
        {1575, {H, T("HealingPotion")}, 1},
        {1575, {H, T("Mandrake")}, 0},
        // Removal: one, then all that is left, then none; a spare weapon; a card back from its slot.
        {1583, {H, T("HealingPotion"), 0}, 1},
        {1579, {H, T("HealingPotion")}, 2},
        {1581, {H, T("HealingPotion"), 0, 0, 99}, 1},
        {1579, {H, T("HealingPotion")}, 0},
        {1581, {H, T("HealingPotion"), 0, 0, 99}, 0},
        {1582, {H, T("Longsword"), 0, 0}, 1},
        {1576, {H}, 1},
        {1575, {H, T("Mandrake")}, 1},
        {1581, {H, T("SparkBolt"), 0, 1, 1}, 2},
        {1578, {H, T("SparkBolt"), 0}, 1},
        {1579, {H, T("SparkBolt")}, 2},
    });

    CErrorCapture errors;
    Run({
        {1579, {0, T("IronKey")}, 0},
        {1577, {FORGED}, 0},
        {1583, {W(Place("Crate", 1500, 1000)), T("IronKey"), 0}, 0},
    });
    EXPECT_EQ(errors.Count(), 1u) << "only the forged word is a fault";
    // The failed calls named the same key, and the hero's two are still there.
    EXPECT_EQ(Native(1579, {H, T("IronKey")}), 2);
}

TEST_F(HeroInventoryNatives, AnItemThatCannotBeLaidDownEndsTheRemoval)
{
    // Made but not placed, so it belongs to no level.
    auto* pAway = Make<CHero>("Squire");
    ASSERT_NE(pAway, nullptr);
    pAway->GetHeroItems().m_aInventory = {Item("IronKey", 2, 1, 0)};
    // The 1 after the name asks for the pieces to be laid down. Far more are requested than the
    // hero has, so the removal has to stop at the first piece it cannot lay down, and that piece
    // must stay in its entry.
    EXPECT_EQ(Native(1581, {W(pAway), T("IronKey"), 1, 0, 1000}), 0) << "a hero in no level lays nothing down";
    EXPECT_EQ(pAway->GetHeroItems().m_aInventory[0].m_nCount, 2);
}

TEST_F(HeroInventoryNatives, GivenItemsGoIntoTheInventoryOrOntoTheGround)
{
    // The filler shows whether the native wrote the entry id. The second variable must start at 0,
    // because the native releases whatever object it finds there.
    uint32_t* pOut = new uint32_t[2]{0xAAAAAAAA, 0};
    const uint32_t E = W(&pOut[0]), D = W(&pOut[1]);
    const uint32_t H = this->H();
    EXPECT_EQ(Native(1586, {H, T("HealingPotion"), 0, E, D}), 1);
    EXPECT_EQ(Items().FindInventoryEntry(static_cast<int32_t>(pOut[0])), 0);
    EXPECT_EQ(pOut[1], 0u);
    // The mandrake takes the second cell, which is what leaves the amulet without room in the next
    // call.
    EXPECT_EQ(Native(1587, {H, T("Mandrake"), 0}), 1);
    EXPECT_EQ(Native(1586, {H, T("Amulet"), 0, E, D}), 0) << "the grid is full";
    EXPECT_EQ(Native(1586, {H, T("Nothing"), 1, E, D}), 0);
    EXPECT_EQ(Native(1586, {H, 0, 1, E, D}), 0);

    // Laid beside the hero: the script's variable holds its own reference, and lets go of what it held.
    CStoreable* pHeld = Place("Crate", 1500, 1000);
    // The variable needs a reference of its own for the native to release; otherwise the release
    // would use up one that belongs to another holder.
    pHeld->AddRef();
    const int nHeldRefs = pHeld->GetRefCount();
    pOut[1] = W(pHeld);
    EXPECT_EQ(Native(1586, {H, T("Amulet"), 1, E, D}), 1);
    EXPECT_EQ(pOut[0], 0u) << "no entry took it";
    EXPECT_EQ(pHeld->GetRefCount(), nHeldRefs - 1);
    auto* pDropped = static_cast<CStoreable*>(GetScriptWorldObject(pOut[1], CLASS_ID_SPECIAL_ARTEFACT));
    ASSERT_NE(pDropped, nullptr);
    EXPECT_TRUE(pDropped->HasFlag(OBJECT_FLAG_LINKED));
    // Read before the script's reference is released; the level's own keeps the object alive for
    // the comparison after it.
    const int nDroppedRefs = pDropped->GetRefCount();
    ReleaseScriptObjectReference(pOut[1]);
    EXPECT_EQ(pDropped->GetRefCount(), nDroppedRefs - 1) << "the level keeps it";

    auto* pAway = Make<CHero>("Squire");
    ASSERT_NE(pAway, nullptr);
    Carry(*pAway);
    // Both cells are taken, so the amulet has neither room nor ground to fall on, while a fourth
    // iron key still fits its stack of three.
    pAway->GetHeroItems().m_aInventory = {Item("IronKey", 3, 1, 0), Item("GoldKey", 3, 2, 1)};
    EXPECT_EQ(Native(1587, {W(pAway), T("Amulet"), 1}), 0) << "a hero in no level drops nothing";
    EXPECT_EQ(Native(1587, {W(pAway), T("IronKey"), 0}), 1) << "a piece on a stack needs no room";
    delete[] pOut;
}

TEST_F(HeroInventoryNatives, EntriesAreReadAcrossTheInventoryAndTheSpareWeapons)
{
    Items().m_aInventory = {Item("HealingPotion", 3, 11, 0), Item("IronKey", 2, 12, 1)};
    Items().m_aSecondInventory = {Equipment("Longsword", 13), Equipment("Bow", 14)};
    // An id is enough for the lookup in the worn slots; no equipment has to be created.
    Items().m_aEquipped[4].m_nEntryId = 20;
    const uint32_t H = this->H();
    // Taken while the sword is still at index 2; a later row removes it.
    const uint32_t nSwordBlock = W(Items().m_aSecondInventory[0].GetEquipmentBlock());
    // Indices run through the inventory first and then the spare weapons: potion 0, key 1, sword
    // 2, bow 3. 1574 turns an entry id into such an index and 1573 into a worn slot, both giving
    // -1 for no match. Once index 2 is removed, the bow moves down to it and three entries remain.
    Run({
        {1571, {H, 0}, 3},
        {1571, {H, 2}, 1},
        {1571, {H, 4}, 0},
        {1571, {H, U(-1)}, 0},
        {1570, {H, 2}, static_cast<int32_t>(nSwordBlock)},
        {1570, {H, 0}, 0},
        {1574, {H, 12}, 1},
        {1574, {H, 14}, 3},
        {1574, {H, 99}, -1},
        {1574, {0, 12}, -1},
        {1573, {H, 20}, 4},
        {1573, {H, 0}, -1},
        {1573, {H, 12}, -1},
        {1573, {0, 20}, -1},
        {1580, {H, 4, 1, 0}, 0},
        {1580, {H, 0, 2, 0}, 1},
        {1571, {H, 0}, 1},
        // The main inventory's length names the first spare weapon.
        {1580, {H, 2, 1, 0}, 1},
        {1574, {H, 13}, -1},
        {1576, {H}, 3},
    });
    EXPECT_EQ(Text(Native(1572, {H, 1})), "IronKey");
    EXPECT_EQ(Text(Native(1572, {H, 2})), "Bow");
    EXPECT_EQ(Text(Native(1572, {H, 3})), "");
    EXPECT_EQ(Text(Native(1572, {0, 0})), "");
}

TEST_F(HeroInventoryNatives, KeysMatchByTheirBitsAndLevel)
{
    // Keys of bits 3 level 2 (twice), of bits 4 level 5, a key with its own block of bits 8 level 9, and
    // an amulet of key bits that is no key.
    std::vector<int32_t> arrOwn(17, 0);
    // The own block turns an iron key into one of bits 8 and level 9. Its 17 words reach just far
    // enough for index 16, the bits.
    arrOwn[KEY_WORD_TYPE] = 2;
    arrOwn[KEY_WORD_LEVEL] = 9;
    arrOwn[KEY_WORD_BITS] = 8;
    Items().m_aInventory = {Item("Amulet", 1, 1, 0), Item("IronKey", 2, 2, 0), Item("GoldKey", 1, 3, 0),
                            Item("IronKey", 1, 4, 0, arrOwn)};
    const uint32_t H = this->H();
    // Counts are of pieces, so the stack of two iron keys gives 2. With the last argument of 1569
    // at 1, one shared bit is enough: mask 0xC finds bits 4 and bits 8. At 0, mask 1 does not find
    // bits 3. For 1568 the levels are 2, 2, 5 and 9, so at least 3 gives 2 and at most 5 gives 3.
    Run({
        {1569, {H, 3, 0}, 2},
        {1569, {H, 1, 0}, 0},
        {1569, {H, 1, 1}, 2},
        {1569, {H, 0xC, 1}, 2},
        {1569, {H, 8, 0}, 1},
        {1569, {H, 0, 1}, 0},
        // compare, exact: equal (0, 0), at least (0, 1), equal (1, 1), at most (1, 0)
        {1568, {H, 0xF, 1, 5, 0, 0}, 1},
        {1568, {H, 0xF, 1, 3, 0, 1}, 2},
        {1568, {H, 0xF, 1, 2, 1, 1}, 2},
        {1568, {H, 0xF, 1, 5, 1, 0}, 3},
        {1568, {0, 0xF, 1, 5, 1, 0}, 0},
    });

    int32_t* pOut = new int32_t[3]{-7, -7, -7};
    const uint32_t I = W(&pOut[0]), B = W(&pOut[1]), L = W(&pOut[2]);
    // Mask 4 with any bit, level at least 4: the gold key at index 2 matches, and its bits and
    // level come back with the index.
    EXPECT_EQ(Native(1566, {H, 4, 1, 4, 0, 1, I, B, L}), 1);
    EXPECT_EQ(pOut[0], 2);
    EXPECT_EQ(pOut[1], 4);
    EXPECT_EQ(pOut[2], 5);
    EXPECT_EQ(Native(1567, {H, 8, 0, I, B, L}), 1);
    EXPECT_EQ(pOut[0], 3);
    EXPECT_EQ(pOut[2], 9);
    // Mask 3 would match the iron key at index 1, yet the index output still holds 3 afterwards:
    // nothing is written before the missing output is noticed.
    EXPECT_EQ(Native(1567, {H, 3, 0, I, 0, L}), 0) << "an output is missing";
    EXPECT_EQ(Native(1567, {H, 0x10, 0, I, B, L}), 0);
    EXPECT_EQ(pOut[0], 3) << "no key leaves the outputs";
    delete[] pOut;
}
