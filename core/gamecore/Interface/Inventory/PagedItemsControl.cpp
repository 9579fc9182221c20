/*
 * Spreads a derived control's items over pages and shows one page as the list's cells. The derived
 * class supplies the items through BuildCells and calls LayoutPagedGrid from its own layout;
 * FillCells hands the items to m_pages, which keeps their places, and copies the current page out.
 * Buttons and wheel end in TurnPage, which refreshes the cells through the same path.
 */
#include "gamecore/Interface/Inventory/PagedItemsControl.h"

#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Inventory/InventoryGrid.h"
#include "gamecore/Interface/Inventory/StackDrag.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

CItemsListControl::SLayout PagedLayout()
{
    CItemsListControl::SLayout layout;
    layout.nCellTemplateItemId = CONTAINER_CELL_TEMPLATE_ID;
    layout.nCountTemplateItemId = CONTAINER_COUNT_TEMPLATE_ID;
    layout.nFirstCellId = CONTAINER_FIRST_CELL_ID;
    layout.nFirstCountId = CONTAINER_FIRST_COUNT_ID;
    layout.nAreaItemId = CONTAINER_GRID_AREA_ID;
    return layout;
}

} // namespace

CPagedItemsControl::CPagedItemsControl() : CItemsListControl(PagedLayout()) {}

void CPagedItemsControl::LayoutPagedGrid(int nInventoryControlId)
{
    const CUpdateInfo& rules = GetGameRulesParams();
    int nInventoryColumns = static_cast<int>(rules.GetWord(GAME_RULES_WORD_INVENTORY_COLUMNS));
    int nInventoryRows = static_cast<int>(rules.GetWord(GAME_RULES_WORD_INVENTORY_ROWS));
    SInterfaceRect rcInventory;
    CItemTemplate* pInventoryCell = nullptr;
    if (const auto* pInventory =
            GetOwner() ? dynamic_cast<const CItemsListControl*>(GetOwner()->FindById(nInventoryControlId)) : nullptr) {
        rcInventory = pInventory->GetCellArea();
        // A live control's own counts replace the rules' counts, so that they belong to the area
        // read with them.
        nInventoryColumns = pInventory->GetLayout().nColumns;
        nInventoryRows = pInventory->GetLayout().nRows;
    } else if (nInventoryControlId == HERO_INVENTORY_CONTROL_ID) {
        // The hero screen makes its page before the inventory: the squares come from the inventory's template.
        int nColumns = 0, nRows = 0;
        if (GetInventoryGridGeometry(GetOwner(), nColumns, nRows, rcInventory, pInventoryCell)) {
            nInventoryColumns = nColumns;
            nInventoryRows = nRows;
        }
    }
    const CSDialogItem* pArea = GetDialogItem(CONTAINER_GRID_AREA_ID);
    const SInterfaceRect rcArea = pArea ? pArea->GetRect() : SInterfaceRect{};
    int nColumns = 0, nRows = 0;
    CommonGridSize(rcArea.Width(), rcArea.Height(), nInventoryColumns, nInventoryRows, rcInventory.Width(),
                   rcInventory.Height(), nColumns, nRows);
    SetGridSize(nColumns, nRows);
    for (int nId : {CONTAINER_TITLE_ID, CONTAINER_NEXT_PAGE_ID, CONTAINER_PREVIOUS_PAGE_ID, CONTAINER_TAKE_ALL_ID}) {
        // The check keeps a repeated layout from adding the same item twice.
        if (!OwnsDialogItemId(nId))
            AddDialogItem(GetDialogItem(nId));
    }
    // The class is named because a derived Layout calls this method; a virtual call would enter
    // that Layout again.
    CItemsListControl::Layout();
}

// The array's identity picks the mode. The control's own cell array means a layout, which repacks
// the items; another array means a refresh, where items that stay keep their places.
void CPagedItemsControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    // One array serves all paged controls and keeps its contents between calls, so BuildCells has
    // to empty it before adding.
    static CSArray<CInterfaceInventoryItem> s_arrFresh;
    BuildCells(s_arrFresh);
    if (&arrCells == &GetCells())
        m_pages.Repack(s_arrFresh, GetLayout().nColumns, GetLayout().nRows);
    else
        m_pages.Update(s_arrFresh, GetLayout().nColumns, GetLayout().nRows, *this);
    UpdatePageButtons();
    m_pages.CopyPage(arrCells);
}

void CPagedItemsControl::UpdatePageButtons()
{
    UpdatePageButtonStates(*this, m_pages, CONTAINER_PREVIOUS_PAGE_ID, CONTAINER_NEXT_PAGE_ID);
}

bool CPagedItemsControl::TurnPage(int nPage)
{
    // The callers add or subtract 1 without a range check, so a refusal by SetPage is what ends a
    // turn past either end.
    if (!m_pages.SetPage(nPage))
        return false;
    RefreshCells(1);
    // The pad stays on the page: on the cell now under its pointer.
    OnPadSelectAtCursor(1, 1);
    return true;
}

bool CPagedItemsControl::NextPage()
{
    return TurnPage(m_pages.GetCurrentPage() + 1);
}

bool CPagedItemsControl::PreviousPage()
{
    return TurnPage(m_pages.GetCurrentPage() - 1);
}

bool CPagedItemsControl::OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags)
{
    const CSDialogItem* pArea = GetDialogItem(CONTAINER_GRID_AREA_ID);
    if (pArea && pArea->GetRect().Contains(x, y)) {
        // A delta of 0 or less goes forward, a positive one back. The wheel counts as handled over
        // the grid even when no page turned.
        if (nDelta <= 0)
            NextPage();
        else
            PreviousPage();
        return true;
    }
    return CItemsListControl::OnMouseWheel(x, y, nDelta, nFlags);
}

bool CPagedItemsControl::OnItemCommand(int nId)
{
    if (nId == CONTAINER_NEXT_PAGE_ID) {
        NextPage();
        return true;
    }
    if (nId == CONTAINER_PREVIOUS_PAGE_ID) {
        PreviousPage();
        return true;
    }
    return CItemsListControl::OnItemCommand(nId);
}

bool CPagedItemsControl::GetDragInfo(int nId, int nModifiers, SDragInfo& info)
{
    const int nIndex = nId - CONTAINER_FIRST_CELL_ID;
    if (nIndex < 0 || nIndex >= GetCells().GetSize() || !GetCells()[nIndex].HasItem())
        return false;
    const int nCount = GetCells()[nIndex].m_item.m_nCount;
    // Cell and count ids run in parallel: cell 4103 has index 3 and its count item is 4403.
    GetStackDragInfo(nCount, CONTAINER_FIRST_COUNT_ID + nIndex, IsWholeStackDrag(nModifiers, nCount), true, info);
    return true;
}
