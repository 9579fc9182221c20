#pragma once
// The paged item grid that containers, shops, bodies and the account's common inventory share: the
// derived control's items on pages of a grid over the area item, with the hero inventory's square size;
// the page buttons and the wheel over the grid turn the pages, and every item keeps its page and place
// while it stays. Main thread only.
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Inventory/ContainerItemsPage.h"

constexpr int CONTAINER_GRID_AREA_ID = 1179;
constexpr int CONTAINER_CELL_TEMPLATE_ID = 1514;
constexpr int CONTAINER_COUNT_TEMPLATE_ID = 1513;
constexpr int CONTAINER_FIRST_CELL_ID = 4100;
constexpr int CONTAINER_FIRST_COUNT_ID = 4400;
constexpr int CONTAINER_TITLE_ID = 1510;
constexpr int CONTAINER_NEXT_PAGE_ID = 1511;
constexpr int CONTAINER_PREVIOUS_PAGE_ID = 1512;
constexpr int CONTAINER_TAKE_ALL_ID = 1527;

class CPagedItemsControl : public CItemsListControl {
public:
    CPagedItemsControl();

    bool OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags) override;
    bool OnItemCommand(int nId) override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    // The layout packs every item afresh; a refresh keeps the places of the items that stay.
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;

    bool NextPage();
    bool PreviousPage();
    int GetPageCount() const { return m_pages.GetPageCount(); }
    int GetCurrentPage() const { return m_pages.GetCurrentPage(); }
    const CSArray<CInterfaceInventoryItem>& GetAllCells() const { return m_pages.GetCells(); }

protected:
    // Every item of the control as a cell.
    virtual void BuildCells(CSArray<CInterfaceInventoryItem>& arrCells) const = 0;
    // The page buttons follow the page shown.
    virtual void UpdatePageButtons();
    // The grid over the area with the squares of the inventory control of that id (of the hero inventory's
    // template while the hero screen has no inventory control yet; else the rules' column and row counts),
    // the title and page buttons as the control's items, then the list's layout.
    void LayoutPagedGrid(int nInventoryControlId);

private:
    bool TurnPage(int nPage);

    CPagedCells m_pages;
};
