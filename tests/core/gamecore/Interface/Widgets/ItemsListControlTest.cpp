// The items list control on a test dialog with the demo's item templates: cells laid out on their grid
// with count labels, the refresh that updates counts in place and rebuilds for anything else, the
// scrolling grid (page steps, clamping, dimmed scroll buttons, wheel and right-button drag), and a drop
// that names the target control, its cell and the grid place under the dragged item's top-left cell.
#include "gamecore/Interface/Widgets/ItemsListControl.h"

#include "../Hero/ItemScreenFixture.h"
#include "core/gamecore/Gameplay/Hero/HeroRulesUnitTest.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Interface/Hero/AlchemyFormulaRows.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"
#include "enginecore/Misc/Translator.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int AREA_ID = 50;
constexpr int TARGET_AREA_ID = 51;
constexpr int BACK_ID = 60;
constexpr int FORWARD_ID = 61;
constexpr int FIRST_CELL_ID = 100;
constexpr int FIRST_COUNT_ID = 200;
constexpr int TARGET_FIRST_CELL_ID = 300;

struct SDropCall {
    int nIndex, x, y;
    CItemsControl* pTarget;
    int nTargetCell, nColumn, nRow;
};

class CTestList : public CItemsListControl {
public:
    CTestList(const SLayout& layout, std::vector<CInterfaceInventoryItem>& arrData)
        : CItemsListControl(layout), m_arrData(arrData)
    {
    }
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override
    {
        for (const CInterfaceInventoryItem& cell : m_arrData)
            arrCells.Add(cell);
    }
    bool GetDragInfo(int nId, int, SDragInfo&) override { return nId >= GetLayout().nFirstCellId; }
    bool CanPadFocus(int nId, int) override { return nId >= GetLayout().nFirstCellId; }
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int) override
    {
        m_arrDrops.push_back({nIndex, x, y, pTarget, nTargetCell, nColumn, nRow});
        return true;
    }

    std::vector<CInterfaceInventoryItem>& m_arrData;
    std::vector<SDropCall> m_arrDrops;
};

// A control that is no list (the money display of a screen, say).
class CPlainControl : public CItemsControl {};

class ItemsListControlTest : public CItemScreenTest {
protected:
    void SetUp() override
    {
        CItemScreenTest::SetUp();
        AddStatic(AREA_ID, {100, 100, 500, 200});
        AddStatic(TARGET_AREA_ID, {100, 300, 500, 400});
        AddStatic(BACK_ID, {60, 100, 90, 130});
        AddStatic(FORWARD_ID, {510, 100, 540, 130});
    }
    // A potion whose own block gives its extents; stack key 1 lets equal blocks stack.
    static CInterfaceInventoryItem Potion(int nWidth, int x, int y, int nCount, int32_t nEntryId)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {1, nWidth, 1, 20};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInterfaceInventoryItem cell;
        cell.m_item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), 1, arrBlock.data(), nEntryId,
                                    static_cast<int16_t>(x), static_cast<int16_t>(y));
        cell.m_item.m_nCount = static_cast<int16_t>(nCount);
        return cell;
    }
    // A 4 x 2 grid over the area item; in scroll mode 4 of 10 columns show.
    static CItemsListControl::SLayout Grid(bool bScroll, int nAreaId = AREA_ID, int nFirstCell = FIRST_CELL_ID)
    {
        CItemsListControl::SLayout layout;
        layout.bSelectionAllowed = 1;
        layout.bScrollMode = bScroll ? 1 : 0;
        layout.nAreaItemId = nAreaId;
        layout.nFirstCellId = nFirstCell;
        layout.nFirstCountId = nFirstCell == FIRST_CELL_ID ? FIRST_COUNT_ID : 0;
        layout.nColumns = 4;
        layout.nRows = 2;
        layout.nTotalColumns = 10;
        layout.nBackButtonId = BACK_ID;
        layout.nForwardButtonId = FORWARD_ID;
        return layout;
    }
    CTestList* AddList(const CItemsListControl::SLayout& layout, std::vector<CInterfaceInventoryItem>& arrData,
                       const SInterfaceRect& area)
    {
        auto* pList = new CTestList(layout, arrData);
        pList->SetArea(area);
        m_pArray->Add(pList);
        return pList;
    }
    CTestList* AddSourceList(bool bScroll) { return AddList(Grid(bScroll), m_arrData, {100, 100, 500, 200}); }
    CSDialogItem* Item(int nId) { return dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId)); }
    SInterfaceRect RectOf(int nId) { return Item(nId) ? Item(nId)->GetRect() : SInterfaceRect{}; }
    bool IsDimmed(int nId) { return (Item(nId)->GetStateWord() & CTRL_MARKED) != 0; }
    void WorldUpdate()
    {
        ++GetSession().m_nWorldStepCounter;
        m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    }

    std::vector<CInterfaceInventoryItem> m_arrData;
};

TEST_F(ItemsListControlTest, CellsGetButtonsAtTheirGridPlacesAndCountLabelsShowCountsAboveOne)
{
    m_arrData = {Potion(1, 0, 0, 1, 1), Potion(2, 1, 1, 2, 2), CInterfaceInventoryItem()};
    m_arrData[1].m_bEnabled = 0;
    m_arrData[1].m_bMarked = 1;
    CTestList* pList = AddSourceList(false);

    // The 400 x 100 area holds 100 x 50 cells; each button is one pixel inside its cells.
    EXPECT_EQ(RectOf(FIRST_CELL_ID), (SInterfaceRect{101, 101, 199, 149}));
    EXPECT_EQ(RectOf(FIRST_CELL_ID + 1), (SInterfaceRect{201, 151, 399, 199}));
    EXPECT_EQ(Item(FIRST_CELL_ID + 2), nullptr) << "an empty cell has no extents and gets no button";
    EXPECT_TRUE(Item(FIRST_CELL_ID + 1)->GetStateWord() & CTRL_DISABLED);
    EXPECT_TRUE(IsDimmed(FIRST_CELL_ID + 1));
    auto* pButton = dynamic_cast<CInventoryItemButton*>(Item(FIRST_CELL_ID + 1));
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetItemType(), m_arrData[1].m_item.m_nTemplateId);

    ASSERT_NE(Item(FIRST_COUNT_ID), nullptr);
    EXPECT_FALSE(Item(FIRST_COUNT_ID)->IsVisible()) << "count 1 shows no label";
    ASSERT_NE(Item(FIRST_COUNT_ID + 1), nullptr);
    EXPECT_TRUE(Item(FIRST_COUNT_ID + 1)->IsVisible());
    EXPECT_EQ(Item(FIRST_COUNT_ID + 1)->GetControlText(),
              TranslateFormat("translateInventoryCountFormat", SFormatArg::Int32(2)));
    EXPECT_EQ(RectOf(FIRST_COUNT_ID + 1).bottom, 197) << "two pixels above the cell's bottom";

    // The cell under a point, disabled ones included, with a copy of its item.
    CInventoryItem copy;
    EXPECT_EQ(pList->GetCellAtPoint(300, 170, true, false, &copy), 1);
    EXPECT_EQ(copy.m_nEntryId, 2);
    EXPECT_EQ(pList->GetCellAtPoint(300, 120, true, false, nullptr), -1) << "no cell there";
    EXPECT_EQ(pList->GetCellAtPoint(150, 120, false, true, nullptr), -1) << "no drag and the point not asked";

    // Selection checks one enabled cell; clicks on foreign ids are not the list's.
    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, FIRST_CELL_ID, 0));
    EXPECT_EQ(pList->GetSelectedCell(), 0);
    EXPECT_TRUE(Item(FIRST_CELL_ID)->GetStateWord() & CTRL_CHECKED);
    EXPECT_FALSE(pList->OnItemCommand(FIRST_CELL_ID + 3));
}

TEST_F(ItemsListControlTest, ARefreshUpdatesCountsInPlaceAndRebuildsOnlyForOtherDifferences)
{
    m_arrData = {Potion(1, 0, 0, 1, 1), Potion(1, 2, 0, 3, 2)};
    CTestList* pList = AddSourceList(false);
    CSDialogItem* pBefore = Item(FIRST_CELL_ID + 1);

    WorldUpdate();
    EXPECT_FALSE(pList->IsChanged()) << "nothing differs";

    m_arrData[1].m_item.m_nCount = 5;
    m_arrData[1].m_item.m_nEntryId = 9;
    m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    EXPECT_EQ(pList->GetCells()[1].m_item.m_nCount, 3) << "without a world update the cells stay";

    WorldUpdate();
    EXPECT_TRUE(pList->IsChanged());
    EXPECT_EQ(Item(FIRST_CELL_ID + 1), pBefore) << "only counts and entry ids changed: no rebuild";
    EXPECT_EQ(pList->GetCells()[1].m_item.m_nEntryId, 9);
    EXPECT_EQ(Item(FIRST_COUNT_ID + 1)->GetControlText(),
              TranslateFormat("translateInventoryCountFormat", SFormatArg::Int32(5)));
    m_arrData[0].m_item.m_nCount = 2;
    WorldUpdate();
    EXPECT_TRUE(Item(FIRST_COUNT_ID)->IsVisible()) << "a count that reaches 2 shows its label";

    // An item moved to another grid place rebuilds the buttons at the new place.
    m_arrData[1].m_item.m_nPosX = 3;
    m_arrData[1].m_item.m_nPosY = 1;
    WorldUpdate();
    EXPECT_TRUE(pList->IsChanged());
    EXPECT_EQ(RectOf(FIRST_CELL_ID + 1), (SInterfaceRect{401, 151, 499, 199}));
    EXPECT_EQ(pList->GetCells()[1].m_item.m_nPosX, 3);

    // One cell fewer rebuilds too, and the gone cell's button and label go with it.
    m_arrData.pop_back();
    WorldUpdate();
    EXPECT_EQ(pList->GetCells().GetSize(), 1);
    EXPECT_EQ(Item(FIRST_CELL_ID + 1), nullptr);
    EXPECT_EQ(Item(FIRST_COUNT_ID + 1), nullptr);
}

TEST_F(ItemsListControlTest, ScrollingStepsAndPagesStayInsideTheGridAndMoveTheButtons)
{
    m_arrData = {Potion(1, 6, 0, 2, 1)};
    CTestList* pList = AddSourceList(true);
    const SInterfaceRect rcAtStart = RectOf(FIRST_CELL_ID);
    const int nLabelAtStart = RectOf(FIRST_COUNT_ID).left;
    EXPECT_EQ(rcAtStart.left, 701) << "column 6 of 100-pixel columns";

    const struct {
        int nFrom;
        bool bForward, bPage;
        bool bMoved;
        int nTo;
    } cases[] = {
        {5, true, true, true, 6},  // a page forward stops at total minus visible
        {6, true, true, false, 6}, // already at the end
        {6, true, false, false, 6},
        {2, true, false, true, 3},
        {3, false, true, true, 0}, // a page back stops at 0
        {0, false, false, false, 0},
        {5, false, false, true, 4},
    };
    for (const auto& c : cases) {
        pList->ScrollTo(c.nFrom);
        const bool bMoved = c.bForward ? pList->ScrollForward(c.bPage) : pList->ScrollBack(c.bPage);
        EXPECT_EQ(bMoved, c.bMoved) << c.nFrom << (c.bForward ? " forward" : " back");
        EXPECT_EQ(pList->GetScrollPosition(), c.nTo) << c.nFrom << (c.bForward ? " forward" : " back");
    }
    pList->ScrollTo(-3);
    EXPECT_EQ(pList->GetScrollPosition(), 0);
    pList->ScrollTo(40);
    EXPECT_EQ(pList->GetScrollPosition(), 6);

    // The buttons and their labels move by whole columns.
    pList->ScrollTo(5);
    EXPECT_EQ(RectOf(FIRST_CELL_ID).left, 201);
    EXPECT_EQ(RectOf(FIRST_COUNT_ID).left, nLabelAtStart - 500);
    EXPECT_TRUE(pList->IsCellInView(FIRST_CELL_ID, 1));
    pList->ScrollTo(0);
    EXPECT_FALSE(pList->IsCellInView(FIRST_CELL_ID, 1));
    EXPECT_TRUE(pList->IsCellInView(FIRST_CELL_ID, 0));
    // Focusing the cell scrolls the least amount that shows it.
    pList->OnItemFocused(FIRST_CELL_ID);
    EXPECT_EQ(pList->GetScrollPosition(), 3);
    EXPECT_EQ(RectOf(FIRST_CELL_ID).left, rcAtStart.left - 300);
}

// A scroll button with a caption beside it (a radio-like button) dims its caption with it.
TEST_F(ItemsListControlTest, ADimmedScrollButtonDimsItsCaptionToo)
{
    constexpr int CAPTIONED_BACK_ID = 62;
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(CSStringW(u"Back"), WS_VISIBLE | WS_POPUP | BS_AUTORADIOBUTTON, 0, {20, 140, 40, 160},
                                m_pDialog.Get(), CAPTIONED_BACK_ID, nullptr));
    ASSERT_NE(pButton->GetCaptionItem(), nullptr);
    const auto CaptionDimmed = [&] { return (pButton->GetCaptionItem()->GetStateWord() & CTRL_MARKED) != 0; };
    m_arrData = {Potion(2, 5, 0, 1, 1)};
    CItemsListControl::SLayout layout = Grid(true);
    layout.nBackButtonId = CAPTIONED_BACK_ID;
    CTestList* pList = AddList(layout, m_arrData, {100, 100, 500, 200});
    pList->ScrollTo(2);
    EXPECT_TRUE(CaptionDimmed()) << "nothing lies back";
    pList->ScrollTo(6);
    EXPECT_FALSE(CaptionDimmed()) << "the item lies back";
}

TEST_F(ItemsListControlTest, ScrollButtonsAreDimmedUnlessAnItemLiesThatWay)
{
    m_arrData = {Potion(2, 5, 0, 1, 1)};
    CTestList* pList = AddSourceList(true);
    const struct {
        int nPosition;
        bool bBackDimmed, bForwardDimmed;
    } cases[] = {
        {0, true, false},  // at 0; the item at columns 5-6 lies ahead
        {2, true, false},  // columns 0-1 hold nothing
        {3, true, true},   // the item is in view (3..6)
        {6, false, true},  // the item lies behind; nothing ahead
    };
    for (const auto& c : cases) {
        pList->ScrollTo(c.nPosition);
        EXPECT_EQ(IsDimmed(BACK_ID), c.bBackDimmed) << c.nPosition;
        EXPECT_EQ(IsDimmed(FORWARD_ID), c.bForwardDimmed) << c.nPosition;
    }
    // The scroll buttons page.
    pList->ScrollTo(0);
    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, FORWARD_ID, 0));
    EXPECT_EQ(pList->GetScrollPosition(), 4);
    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, BACK_ID, 0));
    EXPECT_EQ(pList->GetScrollPosition(), 0);
}

TEST_F(ItemsListControlTest, TheWheelAndARightButtonDragScrollInsideTheCellArea)
{
    m_arrData = {Potion(1, 0, 0, 1, 1)};
    CTestList* pList = AddSourceList(true);
    EXPECT_FALSE(m_pArray->DispatchMouseWheel(50, 50, -120, 0)) << "outside the cell area";
    EXPECT_TRUE(m_pArray->DispatchMouseWheel(150, 150, -120, 0));
    EXPECT_EQ(pList->GetScrollPosition(), 1);
    EXPECT_TRUE(m_pArray->DispatchMouseWheel(150, 150, 120, 0));
    EXPECT_EQ(pList->GetScrollPosition(), 0);

    // Three column widths to the right scroll back at most half the visible columns per move.
    pList->ScrollTo(5);
    EXPECT_EQ(m_pArray->DispatchMouseMove(150, 150, MOUSE_FLAG_RBUTTON), MOUSE_MOVE_NOT_TAKEN) << "a candidate";
    EXPECT_EQ(m_pArray->DispatchMouseMove(450, 150, MOUSE_FLAG_RBUTTON), MOUSE_MOVE_DRAG_SCROLLING);
    EXPECT_EQ(pList->GetScrollPosition(), 3);
    EXPECT_FLOAT_EQ(pList->GetDragScrollDistance(), 100.0f) << "the rest waits for the next move";
    EXPECT_EQ(m_pArray->DispatchMouseMove(150, 150, MOUSE_FLAG_RBUTTON), MOUSE_MOVE_DRAG_SCROLLING)
        << "back at the press point: nothing moves";
    EXPECT_EQ(pList->GetScrollPosition(), 3);
    EXPECT_EQ(m_pArray->DispatchMouseMove(0, 150, MOUSE_FLAG_RBUTTON), MOUSE_MOVE_DRAG_SCROLLING);
    EXPECT_EQ(pList->GetScrollPosition(), 3) << "-150 + 100 is less than a column";
    EXPECT_EQ(m_pArray->DispatchMouseMove(0, 150, MOUSE_FLAG_RBUTTON), MOUSE_MOVE_DRAG_SCROLLING);
    EXPECT_EQ(pList->GetScrollPosition(), 5);
    EXPECT_TRUE(m_pArray->DispatchRightMouseUp(0, 150, 0));
    EXPECT_FALSE(m_pArray->DispatchRightMouseUp(0, 150, 0)) << "the drag ended";
}

TEST_F(ItemsListControlTest, ADropNamesTheTargetAndTheGridPlaceUnderTheDraggedItemsLeftCell)
{
    m_arrData = {Potion(2, 0, 0, 1, 1)};
    std::vector<CInterfaceInventoryItem> arrTarget = {Potion(1, 3, 0, 1, 7)};
    CTestList* pSource = AddSourceList(false);
    CTestList* pTarget = AddList(Grid(false, TARGET_AREA_ID, TARGET_FIRST_CELL_ID), arrTarget, {100, 300, 500, 400});
    auto* pPlain = new CPlainControl;
    pPlain->SetArea({600, 600, 700, 700});
    m_pArray->Add(pPlain);

    const struct {
        int x, y;
        CItemsControl* pTarget;
        int nTargetCell, nColumn, nRow;
    } cases[] = {
        // The press at (250, 120) holds the 2-wide item by its right cell; the image's left cell is
        // centred at (350, 325): column 2, while the pointer lies over column 3 (the target's cell 0).
        {450, 320, pTarget, 0, 2, 0},
        {650, 650, pPlain, -1, -1, -1},  // a control that is no list
        {900, 50, nullptr, -1, -1, -1},  // outside every control
    };
    for (const auto& c : cases) {
        m_pArray->DispatchMouseDown(250, 120, MOUSE_FLAG_LBUTTON);
        ASSERT_EQ(m_pArray->DispatchMouseMove(c.x, c.y, MOUSE_FLAG_LBUTTON), MOUSE_MOVE_DRAGGING) << c.x;
        EXPECT_TRUE(m_pArray->DispatchMouseUp(c.x, c.y, 0));
        ASSERT_FALSE(pSource->m_arrDrops.empty());
        const SDropCall& drop = pSource->m_arrDrops.back();
        EXPECT_EQ(drop.nIndex, 0) << c.x;
        EXPECT_EQ(drop.pTarget, c.pTarget) << c.x;
        EXPECT_EQ(drop.nTargetCell, c.nTargetCell) << c.x;
        EXPECT_EQ(drop.nColumn, c.nColumn) << c.x;
        EXPECT_EQ(drop.nRow, c.nRow) << c.x;
        EXPECT_TRUE(pSource->IsDropPending()) << "the taken drop waits for the world";
        WorldUpdate();
        EXPECT_FALSE(pSource->IsDropPending());
    }
    EXPECT_EQ(pSource->m_arrDrops.size(), 3u);
}
}  // namespace

TEST(ItemsListText, TooltipTextsGoThroughTheirFormatAndRichTextGetsLineBreaks)
{
    const TranslateFn pfnBefore = TranslateHook;
    static const char16_t* s_szFormat = nullptr;
    TranslateHook = [](CSStringW& strText, const char*) {
        strText = CSStringW(s_szFormat);
        return 1;
    };
    const struct {
        const char16_t* szFormat;
        const char16_t* szText;
        const char16_t* szResult;
    } cases[] = {
        {u"%s", u"100%d\nsword", u"100%d\nsword"},  // exactly "%s": the text as it stands
        {u"<b>%s</b>", u"a\nb", u"<b>a\nb</b>"},    // no "<p/>": newlines stay
        {u"<p/>%s", u"a\nb\n", u"<p/>a<br>b<br>"},
        {u"%s<p/>\n", u"x", u"x<p/><br>"},          // the format's newlines too
    };
    for (const auto& c : cases) {
        s_szFormat = c.szFormat;
        EXPECT_EQ(TranslateRichText(CSStringW(c.szText), "translateInventoryItemTooltipFormat"), CSStringW(c.szResult))
            << std::u16string_view(c.szFormat).size();
    }
    // A long description is not cut to a fixed buffer.
    s_szFormat = u"<b>%s</b>";
    const std::u16string strLong(2000, u'x');
    EXPECT_EQ(TranslateRichText(CSStringW(strLong.c_str()), "k").GetLength(), 2007);
    TranslateHook = pfnBefore;
}

TEST_F(ItemsListControlTest, TemplateCellsBecomeItemButtonsInPlaceThatRefreshesUpdate)
{
    constexpr int TEMPLATE_CELL_ID = 400;
    // Two cells in a row and one below; a plain static after them ends the cells.
    const SInterfaceRect rects[] = {{100, 500, 140, 540}, {150, 500, 190, 540}, {100, 550, 140, 590}};
    for (int i = 0; i < 3; ++i) {
        auto* pButton = new CSButton;
        ASSERT_TRUE(pButton->Create(CSStringW(u"B"), WS_VISIBLE | WS_POPUP, 0, rects[i], m_pDialog.Get(),
                                    TEMPLATE_CELL_ID + i, nullptr));
    }
    AddStatic(TEMPLATE_CELL_ID + 3, {200, 500, 240, 540});
    CItemsListControl::SLayout layout;
    layout.bTemplateCells = 1;
    layout.nFirstCellId = TEMPLATE_CELL_ID;
    m_arrData = {Potion(1, 0, 0, 1, 1), CInterfaceInventoryItem()};
    auto* pList = new CTestList(layout, m_arrData);
    m_pArray->Add(pList);

    EXPECT_EQ(pList->GetTemplateCellCount(), 3);
    EXPECT_EQ(pList->GetFirstRowCells(), 2);
    for (int i = 0; i < 3; ++i) {
        auto* pCell = dynamic_cast<CInventoryItemButton*>(Item(TEMPLATE_CELL_ID + i));
        ASSERT_NE(pCell, nullptr) << i;
        EXPECT_EQ(pCell->GetRect(), rects[i]) << i;
    }
    EXPECT_EQ(dynamic_cast<CInventoryItemButton*>(Item(TEMPLATE_CELL_ID))->GetItemType(),
              m_arrData[0].m_item.m_nTemplateId);

    // The item leaves the first cell for the second: the same buttons show the change.
    CSDialogItem* pFirst = Item(TEMPLATE_CELL_ID);
    std::swap(m_arrData[0], m_arrData[1]);
    WorldUpdate();
    EXPECT_EQ(Item(TEMPLATE_CELL_ID), pFirst);
    EXPECT_EQ(dynamic_cast<CInventoryItemButton*>(Item(TEMPLATE_CELL_ID))->GetItemType(), 0u);
    EXPECT_EQ(dynamic_cast<CInventoryItemButton*>(Item(TEMPLATE_CELL_ID + 1))->GetItemType(),
              m_arrData[1].m_item.m_nTemplateId);
}

namespace {

// A list whose cells describe themselves by entry id; cells with even entry ids want to hear of their tips.
class CTipList : public CTestList {
public:
    using CTestList::CTestList;
    void GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip) override
    {
        tip.strText.Format(u"item %d", cell.m_item.m_nEntryId);
        tip.nSide = TIP_SIDE_RIGHT;
        tip.nValue = 7;
        tip.bLive = cell.m_item.m_nEntryId % 2 == 0;
    }
    void OnCellTooltipShown(CItemsListControlToolTip&, int nCell) override { m_arrHeard.push_back(nCell); }
    void OnCellTooltipHidden(CItemsListControlToolTip&, int nCell) override { m_arrHeard.push_back(-1 - nCell); }
    std::vector<int> m_arrHeard;
};

}  // namespace

// Each cell with an item gets a tip with its text in the tip format; a live tip tells the list when it opens
// and closes, tips of rebuilt cells go with their buttons, and the list unhooks its tips when it goes.
TEST_F(ItemsListControlTest, CellsWithItemsGetTipsThatTellTheListWhenTheyOpenAndClose)
{
    const TranslateFn pfnBefore = TranslateHook;
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        strText = std::string_view(szKey) == "translateInventoryItemTooltipFormat" ? u"[%s]" : u"?";
        return 1;
    };
    m_arrData = {Potion(1, 0, 0, 1, 1), Potion(1, 1, 0, 1, 2), CInterfaceInventoryItem()};
    m_arrData[2].m_item.m_nPosX = 2;
    auto* pList = new CTipList(Grid(false), m_arrData);
    pList->SetArea({100, 100, 500, 200});
    m_pArray->Add(pList);
    auto TipOf = [this](int nId) {
        return Item(nId) ? dynamic_cast<CItemsListControlToolTip*>(Item(nId)->GetToolTip()) : nullptr;
    };
    CRef<CItemsListControlToolTip> pFirst, pSecond;
    pFirst.Share(TipOf(FIRST_CELL_ID));
    pSecond.Share(TipOf(FIRST_CELL_ID + 1));
    ASSERT_NE(pFirst.Get(), nullptr);
    ASSERT_NE(pSecond.Get(), nullptr);
    EXPECT_EQ(TipOf(FIRST_CELL_ID + 2), nullptr) << "an empty cell has no tip";
    EXPECT_NE(std::u16string(pSecond->GetText().GetText()).find(u"[item 2]"), std::u16string::npos)
        << "the text in the tip format";
    TranslateHook = pfnBefore;
    EXPECT_EQ(pFirst->GetListener(), nullptr) << "entry 1 does not listen";
    EXPECT_EQ(pSecond->GetListener(), pList);
    EXPECT_EQ(pSecond->GetCell(), 1);
    pSecond->OnShow();
    pSecond->OnHide();
    pFirst->OnShow();
    EXPECT_EQ(pList->m_arrHeard, (std::vector<int>{1, -2}));

    // The first item moves: the buttons are made again, the old tips leave the dialog stack.
    m_arrData[0].m_item.m_nPosY = 1;
    WorldUpdate();
    EXPECT_FALSE(pFirst->IsCreated());
    EXPECT_FALSE(pSecond->IsCreated());
    pSecond.Share(TipOf(FIRST_CELL_ID + 1));
    ASSERT_NE(pSecond.Get(), nullptr);
    EXPECT_EQ(pSecond->GetListener(), pList);

    m_pArray.reset();
    EXPECT_EQ(pSecond->GetListener(), nullptr) << "a tip outliving its list forgets it";
}

// With the item tool-tips setting off, cells get no tips.
TEST_F(ItemsListControlTest, TheItemTooltipsSettingOffMakesNoTips)
{
    ItemTooltipsSetting() = 0;
    m_arrData = {Potion(1, 0, 0, 1, 2)};
    auto* pList = new CTipList(Grid(false), m_arrData);
    pList->SetArea({100, 100, 500, 200});
    m_pArray->Add(pList);
    EXPECT_EQ(Item(FIRST_CELL_ID)->GetToolTip(), nullptr);
    ItemTooltipsSetting() = 1;
    pList->UpdateTooltips();
    EXPECT_NE(Item(FIRST_CELL_ID)->GetToolTip(), nullptr);
}

namespace {

// Command 71 as a rules script answers it: the names and numbers it was given, in one line.
void NativeItemText(uint8_t*, CUnit* pHero, int a, int b, int nStats, CSStringA& strTemplate, int nBlock, int nList,
                    CSStringW& strName, int nMode, CSStringW& strText)
{
    const bool bOwnStats = pHero && nStats == static_cast<int>(RulesWord(&pHero->GetStats()));
    const auto* pOwner = dynamic_cast<const CHero*>(pHero);
    const bool bOwnFormulas = pOwner && nList == static_cast<int>(RulesWord(&pOwner->GetHeroItems().m_aFormulas));
    strText.Format(u"%d %d %d %d %d %d ", a, b, nMode, bOwnStats ? 1 : 0, nBlock != 0 ? 1 : 0, bOwnFormulas ? 1 : 0);
    CSStringW strTemplateW;
    strTemplateW.AssignAnsi(strTemplate.GetText());
    strText += strTemplateW;
    strText += u" ";
    strText += strName;
    strText += u"\n";
}

class ItemsListRulesTextTest : public CHeroRulesUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        static const int s_nText = AppendNative(NativeCallback<&NativeItemText>(), 11);
        ASSERT_TRUE(WriteForwardingUnit("Scripts/ItemRules.zco", 82, {{71, s_nText, 11}}, {0x0ddeb, 1, 1, {5}}));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};

}  // namespace

// The rules script describes a cell's item from the hero, the two numbers, the mode, the template's
// name, the item's block and the name it is shown by; the text loses its line feed.
TEST_F(ItemsListRulesTextTest, TheRulesDescribeAnItemByItsNamesAndBlock)
{
    StartHero("Scripts\\ItemRules.zco", "Hero");
    CInterfaceInventoryItem cell;
    const std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
    cell.m_item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), 1, arrBlock.data(), 1, 0, 0);
    const CSStringW strPlain = FormatItemTooltip(cell, m_pHero, -1, 3, &m_pHero->GetStats(), nullptr, 1);
    CSStringW strName;
    GetTemplateDisplayName(cell.m_item.m_nTemplateId, strName);
    EXPECT_EQ(strPlain, CSStringW(u"-1 3 1 1 1 0 HealingPotion ") + strName);
    cell.m_item.m_strName = u"Grandma's tonic";
    EXPECT_EQ(FormatItemTooltip(cell, m_pHero, 0, 0, nullptr, nullptr, 0),
              CSStringW(u"0 0 0 0 1 0 HealingPotion Grandma's tonic"))
        << "its own name first; no statistics given";
    EXPECT_TRUE(FormatItemTooltip(CInterfaceInventoryItem(), m_pHero, 0, 0, nullptr, nullptr, 0).IsEmpty())
        << "an empty cell";
    UnloadRulesScript();
    EXPECT_TRUE(FormatItemTooltip(cell, m_pHero, 0, 0, nullptr, nullptr, 0).IsEmpty()) << "no rules script";
}

// A hero's item text carries its statistics and its formulas as the item list; a formula's result is
// described so too, and named without the rules.
TEST_F(ItemsListRulesTextTest, AHerosItemTextAndAFormulasResultComeFromTheRulesWithTheHerosLists)
{
    StartHero("Scripts\\ItemRules.zco", "Hero");
    CAlchemyFormula formula;
    const std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
    formula.m_Result.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), 1, arrBlock.data(), 1, 0, 0);
    CSStringW strName;
    GetTemplateDisplayName(formula.m_Result.m_nTemplateId, strName);
    EXPECT_EQ(AlchemyResultText(formula, *m_pHero), CSStringW(u"-1 -1 1 1 1 1 HealingPotion ") + strName);
    UnloadRulesScript();
    EXPECT_EQ(AlchemyResultText(formula, *m_pHero), GetTemplateNameOrOwn(formula.m_Result.m_nTemplateId));
}

namespace {

// The interface clock and a pad whose held codes the test sets.
class CPadClockHost final : public IInterfaceHost {
public:
    CPadClockHost() : m_pPrevious(SetInterfaceHost(this)) {}
    ~CPadClockHost() override { SetInterfaceHost(m_pPrevious); }
    uint32_t GetInterfaceTime() override { return m_nTime; }
    uint32_t GetFrameCount() override { return 0; }
    void GetCursorPosition(int& nX8, int& nY8) override
    {
        nX8 = m_nCursorX * 8;
        nY8 = m_nCursorY * 8;
    }
    bool IsPadInUse() override { return m_bPadInUse; }
    bool IsPadCodeHeld(int nCode) override { return nCode == m_nHeld; }

    uint32_t m_nTime = 100;
    int m_nHeld = -1;
    int m_bPadInUse = 1;
    int m_nCursorX = 0, m_nCursorY = 0;

private:
    IInterfaceHost* m_pPrevious;
};

}  // namespace

// Wheel, pad and drag steps put the cells into their scrolling state: a wheel burst ends 20 counts after its
// first step, a pad step starts the count again, a drag-scroll lasts until the drag ends; a held stick
// repeats steps every pad scroll interval while the list's dialog is the active one.
TEST_F(ItemsListControlTest, ScrollStepsHoldTheCellsScrollingStateForAWhile)
{
    CPadClockHost host;
    m_arrData = {Potion(1, 0, 0, 1, 1)};
    CTestList* pList = AddSourceList(true);
    auto Timer = [&](uint32_t nTime) {
        host.m_nTime = nTime;
        m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    };
    auto ButtonScrolling = [&] { return dynamic_cast<CInventoryItemButton*>(Item(FIRST_CELL_ID))->IsScrolling(); };

    m_pArray->DispatchMouseWheel(150, 150, -120, 0);
    EXPECT_TRUE(pList->AreCellsScrolling());
    EXPECT_EQ(ButtonScrolling(), 1);
    host.m_nTime = 110;
    m_pArray->DispatchMouseWheel(150, 150, -120, 0);
    Timer(115);
    EXPECT_TRUE(pList->AreCellsScrolling());
    Timer(121);
    EXPECT_FALSE(pList->AreCellsScrolling()) << "21 counts after the burst's first step";
    EXPECT_EQ(ButtonScrolling(), 0);

    host.m_nTime = 200;
    EXPECT_TRUE(pList->OnPadButton(0, PAD_INCREASE));
    EXPECT_EQ(pList->GetScrollPosition(), 3);
    host.m_nTime = 215;
    EXPECT_TRUE(pList->OnPadButton(0, PAD_DECREASE));
    EXPECT_EQ(pList->GetScrollPosition(), 2);
    Timer(225);
    EXPECT_TRUE(pList->AreCellsScrolling()) << "the pad step renewed the count";
    Timer(236);
    EXPECT_FALSE(pList->AreCellsScrolling());
    EXPECT_FALSE(pList->OnPadButton(0, PAD_ACCEPT));

    // The right stick held right: a step every 5 counts from the first tick that sees it, only for the active dialog.
    host.m_nHeld = PAD_INCREASE;
    Timer(300);
    EXPECT_EQ(pList->GetScrollPosition(), 2) << "not the active dialog";
    SetActiveDialog(m_pDialog.Get(), 0);
    Timer(301);
    Timer(306);
    EXPECT_EQ(pList->GetScrollPosition(), 3);
    Timer(317);
    EXPECT_EQ(pList->GetScrollPosition(), 5);
    host.m_nHeld = -1;
    Timer(340);
    EXPECT_EQ(pList->GetScrollPosition(), 5);
    SetActiveDialog(nullptr, 0);

    // A drag-scroll holds the state until it ends, however long it takes.
    Timer(400);
    m_pArray->DispatchMouseMove(150, 150, MOUSE_FLAG_RBUTTON);
    m_pArray->DispatchMouseMove(300, 150, MOUSE_FLAG_RBUTTON);
    EXPECT_TRUE(pList->AreCellsScrolling());
    Timer(500);
    EXPECT_TRUE(pList->AreCellsScrolling());
    m_pArray->DispatchRightMouseUp(300, 150, 0);
    EXPECT_FALSE(pList->AreCellsScrolling());

    // Outside scroll mode the pad's steps are not the list's.
    std::vector<CInterfaceInventoryItem> arrOther;
    CTestList* pPlain = AddList(Grid(false, TARGET_AREA_ID, TARGET_FIRST_CELL_ID), arrOther, {100, 300, 500, 400});
    EXPECT_FALSE(pPlain->OnPadButton(0, PAD_INCREASE));
}

// With the pad in use the pad focus stays with the item it rests on: a rebuild gives it back to the cell of
// the same entry, a scroll step takes it from the cells until they stop and the cell under the pad pointer
// takes it, a page button gives it to the cell under the pointer or takes it away outside the cells.
TEST_F(ItemsListControlTest, ThePadFocusFollowsItsItemThroughRebuildsAndScrolling)
{
    CPadClockHost host;
    m_arrData = {Potion(1, 0, 0, 1, 7), Potion(1, 5, 0, 1, 8)};
    CTestList* pList = AddSourceList(true);
    const auto Focus = [&] { return m_pDialog->GetPadItem(); };
    const auto Cell = [&](int nIndex) -> CInterfaceItem* { return Item(FIRST_CELL_ID + nIndex); };
    m_pDialog->SelectItem(Cell(0), 0);

    // The potion of entry 7 moves to column 1 and becomes the second cell: the buttons are rebuilt.
    m_arrData = {Potion(1, 5, 0, 1, 8), Potion(1, 1, 0, 1, 7)};
    WorldUpdate();
    EXPECT_EQ(Focus(), Cell(1));

    host.m_nCursorX = 150;
    host.m_nCursorY = 120;
    host.m_nTime = 200;
    ASSERT_TRUE(pList->OnPadButton(0, PAD_INCREASE));
    EXPECT_EQ(Focus(), nullptr) << "the cells slide away under the pad focus";
    host.m_nTime = 225;
    m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    ASSERT_FALSE(pList->AreCellsScrolling());
    EXPECT_EQ(Focus(), Cell(1)) << "column 1, now the first shown, lies under the pointer";

    ASSERT_TRUE(pList->OnItemCommand(FORWARD_ID));
    EXPECT_EQ(pList->GetScrollPosition(), 5);
    EXPECT_EQ(Focus(), Cell(0)) << "the page brought column 5 under the pointer";
    host.m_nCursorX = 50;
    ASSERT_TRUE(pList->OnItemCommand(BACK_ID));
    EXPECT_EQ(Focus(), nullptr) << "no cell under the pointer";

    // Without the pad the focus is the mouse's business.
    host.m_bPadInUse = 0;
    m_pDialog->SelectItem(Cell(1), 0);
    ASSERT_TRUE(pList->OnPadButton(0, PAD_INCREASE));
    EXPECT_EQ(Focus(), Cell(1));
}
