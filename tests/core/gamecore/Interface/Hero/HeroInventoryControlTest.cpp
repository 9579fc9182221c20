// The hero's inventory grid: the cells it shows (magic cards left out), how a stack is dragged, what a
// drop, a right click and a double click issue, the join question and its answers, and the scroll
// position that survives closing the screen.
#include "gamecore/Interface/Hero/HeroInventoryControl.h"

#include "HeroScreenFixture.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Session/TranslateFormat.h"

#include <gtest/gtest.h>

namespace {

// Drives the inventory grid the way the hero screen does and checks the commands it issues. Tests
// start from the same five entries of the local hero, add the grid, call its drop, click or pad
// methods directly, and read what reached m_path. The grid takes its items when it is added; a
// test that changes them afterwards calls WorldUpdate before looking again.
class HeroInventoryControlTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        // The scroll position is static and outlives the control, so without this reset a test
        // that scrolled would shift the columns of the next one.
        CHeroInventoryControl::s_nSavedScrollPosition = 0;
        // Entries 1 to 5 stand in columns 0 to 4 of row 0. The two stacks differ in count, five
        // and two, for the drag cases, and the two blades are the pair for the join tests.
        Items().m_aInventory = {Potions(1, 0, 0, 5), Equipment("FireCard", 2, 1, 0), Equipment("Blade", 3, 2, 0),
                                Potions(4, 3, 0, 2), Equipment("Blade", 5, 4, 0)};
    }
    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    CHeroInventoryControl* AddInventory() { return AddControl(new CHeroInventoryControl); }
    // The cell showing an entry, -1 for none.
    static int CellOf(const CItemsListControl& control, int32_t nEntryId)
    {
        // A cell's index is neither its entry id nor its place in the inventory: with entry 2 left
        // out, four cells serve five entries. Tests therefore look the cell up instead of writing
        // its number down.
        for (int i = 0; i < control.GetCells().GetSize(); ++i)
            if (control.GetCells()[i].m_item.m_nEntryId == nEntryId)
                return i;
        return -1;
    }
    // A point inside the grid's cell area, not over any control's edge.
    SInterfaceRect GridArea(const CHeroInventoryControl& grid) const { return grid.GetCellArea(); }
};

} // namespace

TEST_F(HeroInventoryControlTest, TheGridShowsTheInventoryButTheMagicCardsOnTheirPlaces)
{
    auto* pGrid = AddInventory();
    ASSERT_EQ(pGrid->GetCells().GetSize(), 4);
    EXPECT_EQ(CellOf(*pGrid, 2), -1) << "a magic card belongs to the magic page";
    EXPECT_EQ(pGrid->GetLayout().nColumns, 6);
    EXPECT_EQ(pGrid->GetLayout().nRows, 3);
    EXPECT_EQ(pGrid->GetLayout().nTotalColumns, 10) << "a hero without a grid size list has ten columns";

    const SInterfaceRect area = pGrid->GetCellArea();
    const int nBlade = CellOf(*pGrid, 3);
    const SInterfaceRect blade = Item(HERO_INVENTORY_FIRST_CELL_ID + nBlade)->GetRect();
    // Multiplying before dividing matters for rounding: with a width of 250, 250 * 2 / 6 is 83,
    // while 250 / 6 * 2 would be 82. The added 1 keeps the picture off the column's line.
    EXPECT_EQ(blade.left, area.left + area.Width() * 2 / 6 + 1) << "column 2 of six";
    // The blade starts in row 0 and covers two of the three rows in view, so it ends at two thirds
    // of the area's height, less one pixel.
    EXPECT_EQ(blade.bottom, area.top + 2 * area.Height() / 3 - 1) << "two rows high";
    EXPECT_EQ(pGrid->EntryIdAtPoint(blade.left + 2, blade.top + 2), 3);
}

TEST_F(HeroInventoryControlTest, AStackDragsOneItemUnlessTheWholeStackGoes)
{
    auto* pGrid = AddInventory();
    struct SCase {
        const char* szCase;
        int32_t nEntryId;
        int bWholeStack;
        // The second control belongs to a stack: its id is the cell's id plus 300, and its text is
        // the count that stays behind. An item without a stack has 0 here.
        int bHide, nSecondId, bShowSecond, bClearSecondText;
        CSStringW strSecondText;
    };
    const int nFive = HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, 1);
    const int nTwo = HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, 4);
    const int nBlade = HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, 3);
    // One of five leaves 5 - 1 = 4, which is written out; one of two leaves 1, which gets no text.
    // The blade hides its cell even without the whole-stack flag, because nothing stays behind.
    const SCase CASES[] = {
        {"one of five", 1, 0, 0, nFive + 300, 0, 0, TranslateFormat("translateInventoryCountFormat", SFormatArg::Int32(4))},
        {"all five", 1, 1, 1, nFive + 300, 1, 1, CSStringW()},
        {"one of two leaves no count", 4, 0, 0, nTwo + 300, 0, 0, CSStringW()},
        {"a single item", 3, 0, 1, 0, 0, 0, CSStringW()},
    };
    for (const SCase& c : CASES) {
        SDragInfo info;
        const int nId = c.nEntryId == 1 ? nFive : (c.nEntryId == 4 ? nTwo : nBlade);
        ASSERT_TRUE(pGrid->GetDragInfo(nId, c.bWholeStack, info)) << c.szCase;
        EXPECT_EQ(info.bHide, c.bHide) << c.szCase;
        EXPECT_EQ(info.nSecondId, c.nSecondId) << c.szCase;
        EXPECT_EQ(info.bShowSecond, c.bShowSecond) << c.szCase;
        EXPECT_EQ(info.bClearSecondText, c.bClearSecondText) << c.szCase;
        EXPECT_TRUE(info.strSecondText == c.strSecondText) << c.szCase;
    }
    SDragInfo info;
    // Four cells exist, with indexes 0 to 3, so the id of cell 10 is refused.
    EXPECT_FALSE(pGrid->GetDragInfo(HERO_INVENTORY_FIRST_CELL_ID + 10, 0, info)) << "no such cell";
}

TEST_F(HeroInventoryControlTest, EachDropIssuesItsCommand)
{
    auto* pEquipment = AddControl(new CHeroSubObjectsControl);
    auto* pGrid = AddInventory();
    const int nBlade = CellOf(*pGrid, 3), nPotions = CellOf(*pGrid, 1), nOther = CellOf(*pGrid, 4);
    const SInterfaceRect area = pGrid->GetCellArea();
    const int x = area.left + 5, y = area.top + 5;
    // A column and row of -1 mean the drop has no place in the grid, and a target cell of -1 means
    // it hit no item.
    struct SCase {
        const char* szCase;
        int nCell, x, y;
        CItemsControl* pTarget;
        int nTargetCell, nColumn, nRow, bWholeStack;
        int32_t nType;
        std::map<int, int32_t> params;
    };
    // A parameter whose value is 0 has no entry in the map. The drop at column 3, row 0 therefore
    // lists {2, 3} but no key 3, and the equipment drop on cell 0 lists no key 2. The whole-stack
    // flag travels under key 6.
    const SCase CASES[] = {
        {"outside the screen's controls", nPotions, 1010, 10, nullptr, -1, -1, -1, 1, 93, {{6, 1}, {7, 1}, {9, int32_t(GetUpdateIdByName("HealingPotion"))}}},
        {"on a free place", nBlade, x, y, pGrid, -1, 5, 1, 0, 74, {{1, 3}, {2, 5}, {3, 1}}},
        {"on an item it cannot join", nBlade, x, y, pGrid, nOther, 3, 0, 1, 74, {{1, 3}, {2, 3}, {6, 1}}},
        {"on an equipment slot", nBlade, x, y, pEquipment, 0, -1, -1, 0, 68, {{1, 3}, {3, 1}, {9, int32_t(GetUpdateIdByName("Blade"))}}},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        EXPECT_TRUE(pGrid->DropOnControl(c.nCell, c.x, c.y, c.pTarget, c.nTargetCell, c.nColumn, c.nRow, c.bWholeStack))
            << c.szCase;
        const SIssuedCommand issued = TakeIssued();
        EXPECT_EQ(issued.nType, c.nType) << c.szCase;
        EXPECT_EQ(issued.params, c.params) << c.szCase;
    }
    // The target is null as in the first case, but the point lies inside the screen. With no
    // target the point alone decides between dropping the item to the ground and refusing.
    EXPECT_FALSE(pGrid->DropOnControl(nBlade, x, y, nullptr, -1, -1, -1, 0)) << "inside the screen, on no control";
    // This holds because TakeIssued removed the last case's command and the refused drop added
    // none.
    EXPECT_TRUE(m_path.m_arrIssued.empty());
}

TEST_F(HeroInventoryControlTest, AJoinWaitsForItsQuestionAndOnlyAYesJoins)
{
    auto* pGrid = AddInventory();
    // Entry 5 may be joined onto entry 3. Without this pair the same drop would be a plain move,
    // as in the case of the item it cannot join.
    m_joins.m_setItems = {{5, 3}};
    const int nSource = CellOf(*pGrid, 5), nTarget = CellOf(*pGrid, 3);
    const SInterfaceRect area = pGrid->GetCellArea();
    // No comes before yes on the same grid, so the second round also shows that a refused question
    // is cleared and the same drop asks afresh.
    for (int nAnswer : {IDNO, IDYES}) {
        ASSERT_TRUE(pGrid->DropOnControl(nSource, area.left + 5, area.top + 5, pGrid, nTarget, 2, 0, 0));
        EXPECT_TRUE(m_path.m_arrIssued.empty()) << "the question comes first";
        CJoinItemsMessageBoxDialog* pBox = pGrid->GetJoinQuestion().GetBox();
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->GetDialogType(), JOIN_ITEMS_DIALOG_TYPE);
        pBox->WindowProc(DMSG_COMMAND, nAnswer, 0);
        // The grid gets an update after the answer and before the commands are read, so a join
        // that follows from the answer has had its turn.
        WorldUpdate();
        if (nAnswer == IDNO) {
            EXPECT_TRUE(m_path.m_arrIssued.empty()) << "no leaves both as they were";
        } else {
            const SIssuedCommand issued = TakeIssued();
            EXPECT_EQ(issued.nType, 73);
            // The dragged entry is under 1 and the one it is joined onto under 2; swapping them
            // would join the other way round.
            EXPECT_EQ(issued.params, (std::map<int, int32_t>{{1, 5}, {2, 3}}));
        }
        EXPECT_FALSE(pGrid->GetJoinQuestion().IsWaiting());
    }
}

TEST_F(HeroInventoryControlTest, AnEquipmentJoinAsksAndClosingTheScreenForgetsTheQuestion)
{
    AddControl(new CHeroSubObjectsControl);
    auto* pGrid = AddInventory();
    auto* pEquipment = static_cast<CHeroSubObjectsControl*>(m_pControls->FindById(HERO_EQUIPMENT_CONTROL_ID));
    // Entry 3 may be joined with what lies in equipment position 0, so this drop asks a question
    // where the plain equipment drop issues 68 at once.
    m_joins.m_setEntryPositions = {{3, 0}};
    m_joins.m_nPositionTemplate = GetUpdateIdByName("Blade");
    ASSERT_TRUE(pGrid->DropOnControl(CellOf(*pGrid, 3), 300, 400, pEquipment, 0, -1, -1, 0));
    EXPECT_TRUE(m_path.m_arrIssued.empty());
    // The test holds its own reference, so the box object can still be asked for its state after
    // the controls that opened it are gone.
    CRef<CJoinItemsMessageBoxDialog> pBox;
    pBox.Share(pGrid->GetJoinQuestion().GetBox());
    ASSERT_NE(pBox.Get(), nullptr);

    RemoveControls();
    EXPECT_FALSE(pBox->IsCreated()) << "the box closes with the screen";
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "and nothing is joined";
}

TEST_F(HeroInventoryControlTest, ClicksDropAndUseTheItem)
{
    auto* pGrid = AddInventory();
    pGrid->OnCellRightClick(CellOf(*pGrid, 1));
    // The right click issues the same command type as dragging the stack out of the screen.
    EXPECT_EQ(TakeIssued().nType, 93);
    pGrid->OnCellDoubleClick(CellOf(*pGrid, 1));
    const SIssuedCommand use = TakeIssued();
    EXPECT_EQ(use.nType, 68);
    // Slot 0 is a real slot, so "none" needs a value of its own. If key 2 were absent, at() would
    // throw and fail the test.
    EXPECT_EQ(use.params.at(2), -1) << "no equipment slot chosen";
}

TEST_F(HeroInventoryControlTest, TheGridReopensAtItsScrollPosition)
{
    auto* pGrid = AddInventory();
    // Ten columns in all against six in view leave room to move, so the step forward succeeds.
    EXPECT_TRUE(pGrid->ScrollForward(1));
    const int nPosition = pGrid->GetScrollPosition();
    ASSERT_GT(nPosition, 0);
    // The position is copied out first, because the next grid is a new control that can know it
    // only from the saved value.
    RemoveControls();
    EXPECT_EQ(AddInventory()->GetScrollPosition(), nPosition);
}

TEST_F(HeroInventoryControlTest, WithoutALocalHeroTheGridIsEmptyAndHasNoGeometry)
{
    m_players.m_pHero = nullptr;
    auto* pGrid = AddInventory();
    EXPECT_EQ(pGrid->GetItems().GetSize(), 0);
    SInterfaceRect rect;
    CItemTemplate* pTemplate = nullptr;
    // The blade itself is valid; the missing hero alone makes the call fail.
    EXPECT_FALSE(GetItemPictureRect(Equipment("Blade", 9), m_pControls, rect, pTemplate));
}

TEST_F(HeroInventoryControlTest, AnItemsPictureTakesItsGridSizeWithOrWithoutTheGrid)
{
    SInterfaceRect withoutGrid, withGrid;
    CItemTemplate* pTemplate = nullptr;
    // Entry 9 is not in the inventory, so the place comes from the item passed in, not from a cell
    // that shows it.
    ASSERT_TRUE(GetItemPictureRect(Equipment("Blade", 9, 1, 0), m_pControls, withoutGrid, pTemplate))
        << "the grid's template is read when no grid is shown";
    auto* pGrid = AddInventory();
    ASSERT_TRUE(GetItemPictureRect(Equipment("Blade", 9, 1, 0), m_pControls, withGrid, pTemplate));
    EXPECT_EQ(withGrid.Height(), withoutGrid.Height());
    // Column 1 begins one sixth into the area, plus the one-pixel inset. This holds at scroll
    // position 0, which SetUp restores.
    EXPECT_EQ(withGrid.left, pGrid->GetCellArea().left + pGrid->GetCellArea().Width() / 6 + 1);
    EXPECT_EQ(pTemplate, pGrid->GetCellTemplate());
}

TEST_F(HeroInventoryControlTest, ThePadUsesPotionsAndDropsOnlyAfterASecondY)
{
    auto* pGrid = AddInventory();
    const int nPotions = HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, 1);
    const int nBlade = HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, 3);
    struct SCase {
        const char* szStep;
        int nItem, nCode;
        int32_t nType;  // 0: nothing issued
        int32_t nPendingAfter;
    };
    // The steps run in order on one grid and build on the pending entry the step before left. Y on
    // the blade stores 3 and B resets it to -1; Y on the potions stores 1, and the next Y drops
    // entry 1 although the blade has the focus.
    const SCase CASES[] = {
        {"X drinks a potion", nPotions, HERO_PAD_USE, 68, -1},
        {"X on equipment without an equipment panel", nBlade, HERO_PAD_USE, 0, -1},
        {"Y asks", nBlade, HERO_PAD_DROP, 0, 3},
        {"B keeps it", nBlade, HERO_PAD_CANCEL, 0, -1},
        {"Y asks again", nPotions, HERO_PAD_DROP, 0, 1},
        {"the second Y drops the asked item", nBlade, HERO_PAD_DROP, 93, -1},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        // The button counts as handled even where no command follows.
        EXPECT_TRUE(pGrid->OnPadButton(c.nItem, c.nCode)) << c.szStep;
        EXPECT_EQ(m_path.m_arrIssued.empty() ? 0 : m_path.m_arrIssued.back().nType, c.nType) << c.szStep;
        EXPECT_EQ(pGrid->GetPadDropEntry(), c.nPendingAfter) << c.szStep;
    }
    EXPECT_EQ(m_path.m_arrIssued.back().params.at(7), 1) << "the potions were asked about, not the focused blade";
}

TEST_F(HeroInventoryControlTest, ThePadStartsOnTheTopmostLeftmostItemInView)
{
    // Rows are compared before columns: entry 5 stands further left, in column 2, but in row 1, so
    // entry 6 in row 0, column 4 wins.
    Items().m_aInventory = {Potions(1, 3, 1, 2), Potions(4, 8, 0, 1), Potions(5, 2, 1, 1), Potions(6, 4, 0, 1)};
    auto* pGrid = AddInventory();
    EXPECT_EQ(pGrid->DefaultPadFocusItem(), HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, 6))
        << "row 0 first; column 8 lies outside the six columns in view";
    Items().m_aInventory.clear();
    WorldUpdate();
    // With no item left there is nothing to focus, and 0 says so, since item ids start at
    // HERO_INVENTORY_FIRST_CELL_ID.
    EXPECT_EQ(pGrid->DefaultPadFocusItem(), 0);
}
