// The inventory grid: placing items with their extents, stacking on a stack's top-left cell, finding a
// free place, moving an item or one piece of a stack, and packing the whole grid.
#include "gamecore/Gameplay/Hero/InventoryGrid.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../WorldTestParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"

namespace {

constexpr int W = 10;
constexpr int H = 10;

class InventoryGridTest : public CWorldParamsTest {
protected:
    // Equipment without a size list, and with one that holds a single value.
    void AddTemplates(CParFileWriter& writer, int nGroup) override
    {
        AddObjectTemplate(writer, nGroup, "Unsized", CLASS_ID_WEAPON, "Sword.vdf", {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 1}});
        AddObjectTemplate(writer, nGroup, "HalfSized", CLASS_ID_WEAPON, "Sword.vdf", {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1}}});
    }
    // A potion with its own block giving its extents; key 1 lets equal blocks stack.
    CInventoryItem Potion(int nWidth, int nHeight, int nStack, int nCount, int32_t nEntryId, int x, int y)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {1, nWidth, nHeight, nStack};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInventoryItem item;
        item.SetFromTemplate(Id("HealingPotion"), CSStringW(), 1, arrBlock.data(), nEntryId, static_cast<int16_t>(x),
                             static_cast<int16_t>(y));
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    static std::pair<int, int> Place(const CInventoryItem& item) { return {item.m_nPosX, item.m_nPosY}; }
    static SGridItem What(const CInventoryItem& item)
    {
        return {item.m_nTemplateId, item.m_nStackKey, item.GetSlotObject()};
    }
};

} // namespace

TEST_F(InventoryGridTest, PlacesFitInsideTheGridAndStackOnlyOnAStacksOrigin)
{
    const CInventoryItems arrItems = {Potion(2, 2, 5, 3, 1, 0, 0), Potion(1, 1, 1, 1, 2, 5, 5),
                                      Potion(1, 1, 5, 5, 3, 7, 7)};
    const CInventoryItem tall = Potion(2, 3, 1, 1, 0, 0, 0);
    const CInventoryItem same = Potion(2, 2, 5, 1, 0, 0, 0);
    const CInventoryItem other = Potion(2, 2, 3, 1, 0, 0, 0);
    const CInventoryItem small = Potion(1, 1, 5, 1, 0, 0, 0);
    const struct {
        const CInventoryItem& item;
        int x, y;
        bool bPlaced;
        int nTarget;
    } cases[] = {
        {tall, 8, 0, true, -1},  // 8 + 2 = 10 fits
        {tall, 9, 0, false, -1}, // sticks out on the right
        {tall, 0, 8, false, -1}, // sticks out at the bottom
        {tall, 4, 4, false, -1}, // overlaps the 1 x 1 item at (5, 5)
        {same, 0, 0, true, 0},   // the stack's origin with room left
        {same, 1, 1, false, -1}, // a covered cell that is not the origin
        {other, 0, 0, false, -1}, // another block never stacks
        {small, 7, 7, false, -1}, // the stack there holds its limit
    };
    for (const auto& c : cases) {
        SGridPlace place;
        EXPECT_EQ(CanPlaceItemAt(arrItems, W, H, What(c.item), c.x, c.y, place), c.bPlaced) << c.x << "," << c.y;
        EXPECT_EQ(place.m_nTarget, c.nTarget) << c.x << "," << c.y;
    }
}

TEST_F(InventoryGridTest, FreePlacesPreferStacksAndScanDownEachColumnFirst)
{
    CInventoryItems arrItems = {Potion(1, 1, 1, 1, 1, 0, 0), Potion(1, 1, 5, 2, 2, 3, 3)};
    SGridPlace place;
    ASSERT_TRUE(FindFreeGridPlace(arrItems, W, H, What(Potion(1, 1, 5, 1, 0, 0, 0)), place));
    EXPECT_EQ(place.m_nTarget, 1) << "a stack with room wins over the first free cell";
    ASSERT_TRUE(FindFreeGridPlace(arrItems, W, H, What(Potion(2, 1, 1, 1, 0, 0, 0)), place));
    EXPECT_EQ(place.m_nTarget, -1);
    EXPECT_EQ(place.m_nX, 0);
    EXPECT_EQ(place.m_nY, 1) << "down the first column before the next column";
    EXPECT_FALSE(FindFreeGridPlace(arrItems, W, H, What(Potion(W + 1, 1, 1, 1, 0, 0, 0)), place));
    EXPECT_EQ(place.m_nX, 0);
    EXPECT_EQ(place.m_nY, 0);
}

TEST_F(InventoryGridTest, MovingOnePieceSplitsAStackUnderANewEntryId)
{
    CInventoryItems arrItems = {Potion(1, 1, 5, 5, 7, 0, 0)};
    int32_t nNext = 8;
    ASSERT_EQ(MoveItemInGrid(7, arrItems, nNext, W, H, 4, 4, false), 1);
    ASSERT_EQ(arrItems.size(), 2u);
    EXPECT_EQ(arrItems[0].m_nCount, 4);
    EXPECT_EQ(arrItems[1].m_nCount, 1);
    EXPECT_EQ(arrItems[1].m_nEntryId, 8);
    EXPECT_EQ(arrItems[1].m_nPosX, 4);
    EXPECT_EQ(nNext, 9);

    // All of the rest joins the piece's stack; the emptied entry leaves.
    ASSERT_EQ(MoveItemInGrid(7, arrItems, nNext, W, H, 4, 4, true), 1);
    ASSERT_EQ(arrItems.size(), 1u);
    EXPECT_EQ(arrItems[0].m_nCount, 5);
    EXPECT_EQ(MoveItemInGrid(99, arrItems, nNext, W, H, 0, 0, true), 0) << "no such entry";
    EXPECT_EQ(MoveItemInGrid(8, arrItems, nNext, W, H, 9, 9, true), 1) << "a whole item may move onto its own cells";
}

TEST_F(InventoryGridTest, ArrangingPacksFromTheCornerOrChangesNothing)
{
    CInventoryItems arrItems = {Potion(1, 1, 1, 1, 1, 0, 0), Potion(3, 2, 1, 1, 2, 5, 5), Potion(2, 2, 1, 1, 3, 0, 5)};
    ASSERT_EQ(ArrangeInventoryGrid(arrItems, 4, 4), 1);
    // The tallest and widest first, each sliding from the bottom-right corner to the top-left.
    EXPECT_EQ(Place(arrItems[1]), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(Place(arrItems[2]), (std::pair<int, int>(0, 2)));
    EXPECT_EQ(Place(arrItems[0]), (std::pair<int, int>(2, 2)));

    CInventoryItems arrCrowded = {Potion(3, 3, 1, 1, 1, 0, 0), Potion(2, 2, 1, 1, 2, 1, 1)};
    EXPECT_EQ(ArrangeInventoryGrid(arrCrowded, 4, 4), 0);
    EXPECT_EQ(arrCrowded[1].m_nPosX, 1) << "positions stay as they were";
}

TEST_F(InventoryGridTest, ItemsMeasureByTheirOwnBlockOrTheirTemplate)
{
    SItemExtents extents;
    EXPECT_EQ(GetItemExtents(nullptr, Id("HealingPotion"), extents), 1);
    EXPECT_EQ(extents.m_nStackLimit, 5);
    EXPECT_EQ(GetItemExtents(nullptr, Id("Unsized"), extents), 0) << "equipment without a size list has no extents";
    EXPECT_EQ(GetItemExtents(nullptr, Id("HalfSized"), extents), 0) << "a size list of one value gives no extents";
    EXPECT_EQ(GetItemExtents(nullptr, 0, extents), 0);

    CInventoryItem own = Potion(1, 1, 5, 4, 1, 0, 0);
    std::memcpy(own.m_arrParams.data(), "\x03\0\0\0", 4);
    const CInventoryItem plain = [&] {
        CInventoryItem item;
        item.SetFromTemplate(Id("HealingPotion"), CSStringW(), -1, nullptr, 2, 0, 0);
        item.m_nCount = 2;
        return item;
    }();
    const CInventoryItems arrItems = {own, plain};
    EXPECT_EQ(GetItemsWeight(arrItems), 4 * 3 + 2 * 1) << "an own block's weight wins over the template's";
    EXPECT_EQ(GetItemWeight(Id("GoldPouch"), nullptr), 0);
}
