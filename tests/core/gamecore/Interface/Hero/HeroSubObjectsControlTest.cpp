// The hero's equipment panel: its cells (the thirteen slots and, without the pad, the two weapon
// shortcuts), what a drop and a right click issue, and the join question between two items.
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"

#include "../../Graph/PresentationTestHost.h"
#include "HeroScreenFixture.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"

#include <gtest/gtest.h>

namespace {

// Gives the hero a small, fixed set of items before each test. The tests name items by entry id
// (the last number for worn and spare ones) and cells by index, and these are different
// numberings.
class HeroSubObjectsControlTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        CHeroItems& items = m_pHero->GetHeroItems();
        Wear(items, SWORD_SLOT, Equipment("Blade", 11));
        Wear(items, HELMET_SLOT, Equipment("Helmet", 12));
        // This blade's entry id and the cell that shows it are both 13 by coincidence: the
        // thirteen slots take cells 0 to 12, so the first spare weapon comes next.
        items.m_aSecondInventory = {Equipment("Blade", 13)};
        // Grid cell 0 holds the potions, entry 1, and cell 1 the blade, entry 3, at column 2, row
        // 0. The drop tests rely on these numbers.
        items.m_aInventory = {Potions(1, 0, 0, 3), Equipment("Blade", 3, 2, 0)};
    }
    CHeroSubObjectsControl* AddEquipment() { return AddControl(new CHeroSubObjectsControl); }
};

} // namespace

TEST_F(HeroSubObjectsControlTest, TheCellsAreTheSlotsAndTheWeaponShortcuts)
{
    auto* pEquipment = AddEquipment();
    ASSERT_EQ(pEquipment->GetCells().GetSize(), HERO_EQUIPMENT_SLOT_CELLS + HERO_EQUIPMENT_SHORTCUTS);
    EXPECT_EQ(pEquipment->GetCells()[SWORD_SLOT].m_item.m_nEntryId, 11);
    EXPECT_FALSE(pEquipment->GetCells()[5].HasItem());
    EXPECT_EQ(pEquipment->GetCells()[13].m_item.m_nEntryId, 13) << "the first spare weapon";
    // There are two shortcut cells but only one spare weapon, so the second cell exists and stays
    // empty.
    EXPECT_FALSE(pEquipment->GetCells()[14].HasItem());
    ASSERT_NE(Item(HERO_EQUIPMENT_SHORTCUTS_LABEL_ID), nullptr);
    EXPECT_TRUE(Item(HERO_EQUIPMENT_SHORTCUTS_LABEL_ID)->IsVisible()) << "the spare weapons' cells are named";
    SDragInfo info;
    EXPECT_TRUE(pEquipment->GetDragInfo(HERO_EQUIPMENT_FIRST_CELL_ID + SWORD_SLOT, 0, info));
    EXPECT_EQ(info.bTakePicture, 1);
    EXPECT_FALSE(pEquipment->GetDragInfo(HERO_EQUIPMENT_FIRST_CELL_ID + 5, 0, info)) << "an empty slot";
}

TEST_F(HeroSubObjectsControlTest, WithThePadThereAreNoShortcutCells)
{
    // The pad is made active before the panel is added, since the cells are checked as they were
    // built, with no update in between.
    CTestPresentationHost host;
    host.m_bPadActive = true;
    auto* pEquipment = AddEquipment();
    EXPECT_EQ(pEquipment->GetShortcutCount(), 0);
    EXPECT_EQ(pEquipment->GetCells().GetSize(), HERO_EQUIPMENT_SLOT_CELLS);
    // 2112 is the last of the thirteen slot cells; 2113 and 2114 would be the two shortcuts.
    EXPECT_EQ(Item(2113), nullptr);
    EXPECT_EQ(Item(2114), nullptr);
    EXPECT_NE(Item(2112), nullptr);
    EXPECT_EQ(Item(HERO_EQUIPMENT_SHORTCUTS_LABEL_ID), nullptr) << "the text naming the spare weapons stayed";
}

TEST_F(HeroSubObjectsControlTest, EachDropAndClickIssuesItsCommand)
{
    auto* pEquipment = AddEquipment();
    auto* pGrid = AddControl(new CHeroInventoryControl);
    // One drop of the sword: the point, the control under it, and either the cell hit there or the
    // free column and row, with -1 for what does not apply.
    struct SCase {
        const char* szCase;
        int x, y;
        CItemsControl* pTarget;
        int nTargetCell, nColumn, nRow;
        int32_t nType;
        std::map<int, int32_t> params;
    };
    // Type 91 drops the item, 75 moves it to the grid and 76 to another slot. Parameters that are
    // 0 do not appear in the expected maps: the drop on the grid item at column 0, row 0 lists
    // only parameter 7, the entry id of the item it landed on.
    const SCase CASES[] = {
        {"outside the screen's controls (parameter 7: cell 0)", 1010, 10, nullptr, -1, -1, -1, 91, {}},
        {"on a free grid place", 300, 400, pGrid, -1, 4, 1, 75, {{2, 4}, {3, 1}, {7, -1}}},
        {"on a grid item it cannot join", 300, 400, pGrid, 0, 0, 0, 75, {{7, 1}}},
        {"on another slot", 300, 100, pEquipment, 3, -1, -1, 76, {{2, 3}, {3, 1}}},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        EXPECT_TRUE(pEquipment->DropOnControl(SWORD_SLOT, c.x, c.y, c.pTarget, c.nTargetCell, c.nColumn, c.nRow, 0))
            << c.szCase;
        const SIssuedCommand issued = TakeIssued();
        EXPECT_EQ(issued.nType, c.nType) << c.szCase;
        EXPECT_EQ(issued.params, c.params) << c.szCase;
    }
    EXPECT_FALSE(pEquipment->DropOnControl(5, 1010, 10, nullptr, -1, -1, -1, 0)) << "an empty slot drops nothing";
    // Taking off by right click is the same command as a drop on the grid, but with -1 for column,
    // row and target entry.
    pEquipment->OnCellRightClick(HELMET_SLOT);
    const SIssuedCommand takeOff = TakeIssued();
    EXPECT_EQ(takeOff.nType, 75);
    EXPECT_EQ(takeOff.params, (std::map<int, int32_t>{{1, HELMET_SLOT}, {2, -1}, {3, -1}, {7, -1}})) << "any free place";
}

TEST_F(HeroSubObjectsControlTest, JoiningTwoItemsAsksFirstAndANoLeavesBothInPlace)
{
    auto* pEquipment = AddEquipment();
    auto* pGrid = AddControl(new CHeroInventoryControl);
    // Two separate lists, each pair with its source first: positions pairs equipment cells, here
    // shortcut 13 into the sword's slot, while items pairs entry ids, here the sword 11 into the
    // grid's blade 3.
    m_joins.m_setPositions = {{13, SWORD_SLOT}};
    m_joins.m_setItems = {{11, 3}};
    struct SCase {
        const char* szCase;
        int nSource;
        CItemsControl* pTarget;
        int nTargetCell;
        int nAnswer;
        int32_t nType;
    };
    const SCase CASES[] = {
        {"spare weapon into the sword, no", 13, pEquipment, SWORD_SLOT, IDNO, 0},
        {"spare weapon into the sword, yes", 13, pEquipment, SWORD_SLOT, IDYES, 76},
        {"sword into a grid blade, yes", SWORD_SLOT, pGrid, 1, IDYES, 75},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        ASSERT_TRUE(pEquipment->DropOnControl(c.nSource, 300, 300, c.pTarget, c.nTargetCell, 2, 0, 0)) << c.szCase;
        EXPECT_TRUE(m_path.m_arrIssued.empty()) << c.szCase << ": the question comes first";
        ASSERT_NE(pEquipment->GetJoinQuestion().GetBox(), nullptr) << c.szCase;
        // The answer goes to the box as its own button command. The timer message after it gives
        // the panel its turn to act before the issued commands are checked.
        pEquipment->GetJoinQuestion().GetBox()->WindowProc(DMSG_COMMAND, c.nAnswer, 0);
        m_pControls->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
        if (c.nType == 0) {
            EXPECT_TRUE(m_path.m_arrIssued.empty()) << c.szCase;
            // After a no there is no command to take, so the checks below are skipped.
            continue;
        }
        const SIssuedCommand issued = TakeIssued();
        EXPECT_EQ(issued.nType, c.nType) << c.szCase;
        // The two commands say "join" differently: the move to the grid names the target's entry
        // id, the move between slots sets parameter 3.
        if (c.nType == 75)
            EXPECT_EQ(issued.params.at(7), 3) << "onto the grid item's entry";
        else
            EXPECT_EQ(issued.params.at(3), 1) << "the move joins";
    }
}

TEST_F(HeroSubObjectsControlTest, TheCellsThatCanTakeTheItemUnderThePointerLightUp)
{
    auto* pEquipment = AddEquipment();
    auto* pGrid = AddControl(new CHeroInventoryControl);
    // The grid's blade (entry 3) joins the sword; the spare blade (13) joins nothing.
    m_joins.m_setItems = {{3, 11}};
    const auto lit = [&](int nCell) {
        return (Item(HERO_EQUIPMENT_FIRST_CELL_ID + nCell)->GetStateWord() & CELL_DROP_TARGET) != 0;
    };
    // A point two pixels inside the grid blade's cell. The panel has to find the item there
    // itself, although it belongs to another control.
    const SInterfaceRect blade = Item(HERO_INVENTORY_FIRST_CELL_ID + 1)->GetRect();
    ASSERT_EQ(pGrid->GetCells()[1].m_item.m_nEntryId, 3);
    pEquipment->UpdateDropHighlight(blade.left + 2, blade.top + 2);
    EXPECT_TRUE(lit(SWORD_SLOT));
    EXPECT_FALSE(lit(HELMET_SLOT));
    EXPECT_FALSE(lit(13));

    // Over nothing the light goes out.
    pEquipment->UpdateDropHighlight(1010, 10);
    EXPECT_FALSE(lit(SWORD_SLOT));
}

TEST_F(HeroSubObjectsControlTest, ThePadTakesOffAndDropsOnlyAfterASecondY)
{
    auto* pEquipment = AddEquipment();
    const int nSword = HERO_EQUIPMENT_FIRST_CELL_ID + SWORD_SLOT;
    struct SCase {
        const char* szStep;
        int nItem, nCode;
        int32_t nType;  // 0: nothing issued
        int nPendingAfter;
    };
    // The steps form one sequence, and each starts from the pending cell the step before left.
    // Commands are only recorded, not carried out, so the sword is still in its slot after X and Y
    // can ask about it.
    const SCase CASES[] = {
        {"X takes off", nSword, HERO_PAD_USE, 75, -1},
        {"Y asks", nSword, HERO_PAD_DROP, 0, SWORD_SLOT},
        {"B keeps it", nSword, HERO_PAD_CANCEL, 0, -1},
        {"Y asks again", nSword, HERO_PAD_DROP, 0, SWORD_SLOT},
        {"a move keeps the question", nSword, 1, 0, SWORD_SLOT},
        {"the second Y drops", nSword, HERO_PAD_DROP, 91, -1},
        {"an empty slot takes nothing", HERO_EQUIPMENT_FIRST_CELL_ID + 5, HERO_PAD_DROP, 0, -1},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        pEquipment->OnPadButton(c.nItem, c.nCode);
        EXPECT_EQ(m_path.m_arrIssued.empty() ? 0 : m_path.m_arrIssued.back().nType, c.nType) << c.szStep;
        // The pending cell is the question's whole visible state: the slot's index while a second
        // Y is awaited, -1 otherwise. Both B and the drop itself must clear it, or a later single
        // Y would drop at once.
        EXPECT_EQ(pEquipment->GetPadDropCell(), c.nPendingAfter) << c.szStep;
    }
}

TEST_F(HeroSubObjectsControlTest, ThePadStartsOnTheFirstSlotWithAnItem)
{
    // The sword's slot is emptied before the panel is built, so the first slot in order has
    // nothing to focus and the start moves on to the helmet.
    m_pHero->GetHeroItems().RemoveEquippedItem(SWORD_SLOT, false, false);
    m_pHero->GetHeroItems().m_aEquipped[SWORD_SLOT] = CInventoryItem();
    auto* pEquipment = AddEquipment();
    EXPECT_FALSE(pEquipment->CanPadFocus(HERO_EQUIPMENT_FIRST_CELL_ID + SWORD_SLOT));
    EXPECT_EQ(pEquipment->DefaultPadFocusItem(), HERO_EQUIPMENT_FIRST_CELL_ID + HELMET_SLOT);
}
