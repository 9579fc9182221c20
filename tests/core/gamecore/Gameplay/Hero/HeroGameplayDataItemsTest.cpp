// The items of a character not in play: pieces join its grid within its carrying limit, the test that
// tells an exchange screen why an item cannot come, and items given to and taken from other arrays.
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../WorldTestParams.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"

namespace {

// The data here is a plain value without a hero object in play. The tests call its methods
// directly and check weights, counts and grid places, with potions whose numbers are chosen to
// make each limit easy to work out.
class HeroGameplayDataItemsTest : public CWorldParamsTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since looking up a template id needs its templates to be
        // loaded.
        CWorldParamsTest::SetUp();
        m_data.m_nTemplateId = Id("Hero");
        m_data.m_Stats.m_nCarryCapacity = 10;
    }
    // A potion whose own block gives its weight and extents; key 1 lets equal blocks stack.
    CInventoryItem Potion(int nWeight, int nSize, int nStack, int nCount)
    {
        // The first four 32-bit words are weight, width, height and stack limit, and the rest
        // stays zero. One size is used for both extents, so Potion(2, 2, 3, 7) is seven pieces of
        // weight 2, each stack 2 x 2 cells with a limit of 3.
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {nWeight, nSize, nSize, nStack};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInventoryItem item;
        item.SetFromTemplate(Id("HealingPotion"), CSStringW(), 1, arrBlock.data(), 0, 0, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }

    CHeroGameplayData m_data;
};

} // namespace

TEST_F(HeroGameplayDataItemsTest, PiecesJoinTheGridWithinTheCarryingLimit)
{
    int x = 0, y = 0, nAdded = 0;
    // Seven pieces are offered, but 10 / 2 = 5 can be carried. The call still succeeds, so a
    // caller has to read nAdded to learn how many really went.
    EXPECT_TRUE(m_data.AddItem(Potion(2, 2, 3, 7), true, x, y, nAdded, true));
    EXPECT_EQ(nAdded, 5) << "ten units of limit carry five pieces of two";
    ASSERT_EQ(m_data.m_aInventory.size(), 1u);
    EXPECT_EQ(m_data.m_aInventory[0].m_nCount, 5) << "a new entry takes the whole amount, past its stack limit";
    EXPECT_EQ(m_data.m_aInventory[0].m_nEntryId, 1);
    EXPECT_EQ(m_data.GetTotalWeight(), 10);
    EXPECT_FALSE(m_data.AddItem(Potion(2, 2, 3, 1), true, x, y, nAdded, true)) << "the limit is reached";
    EXPECT_EQ(nAdded, 0);

    // The weight is already 10, yet this identical potion goes in: with the last argument false
    // the carrying limit does not hold it back. The place found comes back in x and y.
    EXPECT_TRUE(m_data.AddItem(Potion(2, 2, 3, 4), false, x, y, nAdded, false));
    EXPECT_EQ(nAdded, 1) << "one piece without the all flag";
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 2)) << "the full stack at (0, 0) takes no more";
    EXPECT_EQ(m_data.m_nNextEntryId, 3);

    // The character now carries 12 against a limit of 0. The piece of weight 1 fails, and the
    // weightless one still passes although the load is over the limit.
    m_data.m_Stats.m_nCarryCapacity = 0;
    EXPECT_FALSE(m_data.AddItem(Potion(1, 1, 1, 1), true, x, y, nAdded, true)) << "no limit carries nothing weighed";
    EXPECT_TRUE(m_data.AddItem(Potion(0, 1, 1, 1), true, x, y, nAdded, true)) << "a weightless piece always goes";
}

TEST_F(HeroGameplayDataItemsTest, TheWeightCountsEverythingCarriedAndTellsWhyAnItemCannotCome)
{
    // Weight counts per piece: 3 x 1 in the inventory, 1 x 2 among the spares and 2 x 1 in the
    // pot, plus the worn sword.
    m_data.m_aInventory = {Potion(1, 2, 5, 3)};
    m_data.m_aSecondInventory = {Potion(2, 1, 1, 1)};
    m_data.m_aAlchemyPot[5] = Potion(1, 1, 1, 2);
    const std::vector<uint8_t> arrBlock(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
    m_data.m_aEquipped[0].SetEquipment(Id("Longsword"), arrBlock.data(), 4, 0, 0);
    const int32_t nSword = GetItemWeight(Id("Longsword"), nullptr);
    EXPECT_EQ(m_data.GetTotalWeight(), 3 + 2 + 2 + nSword);

    // Back to a single stack of weight 3, which covers the cells (0, 0) to (1, 1). The cases below
    // are worked out against it.
    m_data.m_aInventory = {Potion(1, 2, 5, 3)};
    m_data.m_aSecondInventory.clear();
    m_data.m_aAlchemyPot[5] = CInventoryItem();
    m_data.m_aEquipped[0] = CInventoryItem();
    // The last potion is 3 x 3. On a 4 x 4 grid it can start only at 0 or 1 in either direction,
    // so it would always cover cell (1, 1), which the carried stack occupies.
    const CInventoryItems arrOffer = {Potion(7, 2, 5, 1), Potion(8, 1, 1, 1), Potion(1, 3, 1, 1)};
    const struct {
        int nIndex, nWidth, nHeight;
        int32_t nPlace, nPlaceAfter;
        bool bAccepted, bOverWeight, bNoRoom;
    } cases[] = {
        {0, 10, 10, PackGridPlace(5, 5), PackGridPlace(5, 5), true, false, false}, // fits where asked
        {0, 10, 10, GRID_NO_PLACE, PackGridPlace(0, 2), true, false, false},       // 3 + 7 is the limit; below the potion
        {1, 10, 10, GRID_NO_PLACE, PackGridPlace(0, 2), false, true, false},       // 3 + 8 is over 10
        {2, 4, 4, PackGridPlace(1, 1), PackGridPlace(1, 1), false, false, true},   // 3 x 3 finds no room on 4 x 4
    };
    for (const auto& c : cases) {
        // The place is passed in as a wish and may come back changed, so each case works on its
        // own copy.
        int32_t nPlace = c.nPlace;
        bool bOverWeight = false, bNoRoom = false;
        EXPECT_EQ(m_data.CanAcceptItem(c.nWidth, c.nHeight, arrOffer, c.nIndex, nPlace, bOverWeight, bNoRoom),
                  c.bAccepted)
            << c.nIndex;
        EXPECT_EQ(bOverWeight, c.bOverWeight) << c.nIndex;
        EXPECT_EQ(bNoRoom, c.bNoRoom) << c.nIndex;
        // An item that is too heavy still gets a place reported, as the third case shows. The
        // place is left unchecked only when there is no room.
        if (!c.bNoRoom) {
            EXPECT_EQ(nPlace, c.nPlaceAfter) << c.nIndex;
        }
    }
}

TEST_F(HeroGameplayDataItemsTest, ItemsMoveToAndFromOtherArraysWithinTheirLimits)
{
    CInventoryItems arrChest = {Potion(1, 1, 5, 4)};
    // Without the all flag one piece moves, so the chest goes from 4 to 3. The second call moves
    // those 3 onto it, and 1 + 3 = 4 fits the stack limit of 5 in one entry.
    EXPECT_TRUE(m_data.TakeItemFrom(arrChest, 0, false, 0, 0));
    ASSERT_EQ(arrChest.size(), 1u);
    EXPECT_EQ(arrChest[0].m_nCount, 3);
    EXPECT_TRUE(m_data.TakeItemFrom(arrChest, 0, true, 0, 0));
    EXPECT_TRUE(arrChest.empty()) << "the chest's entry goes once all is taken";
    ASSERT_EQ(m_data.m_aInventory.size(), 1u);
    EXPECT_EQ(m_data.m_aInventory[0].m_nCount, 4);
    EXPECT_FALSE(m_data.TakeItemFrom(arrChest, 0, true, 0, 0)) << "no such index";

    CInventoryItems arrPack = {Potion(1, 1, 5, 1)};
    arrPack[0].m_nEntryId = 40;
    // Each piece weighs 1 and the pack already holds one, so two of the four go over: the pack
    // ends at 3 and 2 stay here. The result is 1 although not everything moved, and 0 when nothing
    // can.
    EXPECT_EQ(m_data.GiveItemTo(arrPack, 3, 41, 0, true), 1);
    EXPECT_EQ(arrPack.size(), 1u);
    EXPECT_EQ(arrPack[0].m_nCount, 3) << "stacked onto the pack's potion up to its capacity of 3";
    EXPECT_EQ(m_data.m_aInventory[0].m_nCount, 2);
    EXPECT_EQ(m_data.GiveItemTo(arrPack, 3, 41, 0, true), 0) << "the pack is full";

    // Without the all flag one of the two pieces is split off to (6, 6). The new stack needs an id
    // of its own, which is the last one handed out.
    EXPECT_EQ(m_data.MoveItem(m_data.m_aInventory[0].m_nEntryId, 6, 6, false), 1);
    ASSERT_EQ(m_data.m_aInventory.size(), 2u);
    EXPECT_EQ(m_data.m_aInventory[1].m_nCount, 1);
    EXPECT_EQ(m_data.m_aInventory[1].m_nPosX, 6);
    EXPECT_EQ(m_data.m_aInventory[1].m_nEntryId, m_data.m_nNextEntryId - 1) << "a fresh entry id";
}
