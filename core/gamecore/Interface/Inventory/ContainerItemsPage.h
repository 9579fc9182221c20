#pragma once
// The paged item grids of containers, shops, the account's common inventory and trade offers: every item
// gets a page and a place on a columns x rows grid of squares, the first free place row by row, left to
// right, on the first page with room; pages are added as needed. A packing that is given the previous
// cells keeps every item that is still there on its page and place, and removes the pages left empty.
// A cell's page is its m_nValue, its place the item's grid position. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"

#include <cstdint>
#include <vector>

// One page: for each square (y x columns + x) how many placed items cover it, whether a placed item has
// its top-left corner there, and the template id of the first item placed over it (0 for none).
class CContainerItemsPage {
public:
    // Every square empty; a size without squares empties the page.
    void Init(int nColumns, int nRows);
    // The first place, row by row and left to right, where the item's squares are all free. False for an
    // item without a template or extents, or that fits nowhere (x and y are then 0).
    bool FindFreePlace(const CInventoryItem& item, int& x, int& y) const;
    // Covers the item's squares at (x, y); nothing for an item without extents or a place that does not
    // lie wholly on the page.
    void MarkPlaced(const CInventoryItem& item, int x, int y);

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    int GetOccupancy(int x, int y) const { return m_arrOccupancy[Square(x, y)]; }
    int IsAnchor(int x, int y) const { return m_arrAnchor[Square(x, y)]; }
    uint32_t GetOwner(int x, int y) const { return m_arrOwner[Square(x, y)]; }

private:
    size_t Square(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(x); }
    bool IsFree(int x, int y, int nWidth, int nHeight) const;

    int m_nColumns = 0;
    int m_nRows = 0;
    std::vector<int> m_arrOccupancy;
    std::vector<int> m_arrAnchor;
    std::vector<uint32_t> m_arrOwner;
};

// Whether the item fits on an empty page of the grid at all.
bool FitsOnPage(const CInventoryItem& item, int nColumns, int nRows);

// Packs the cells into pages and returns the page count. With pPrevious every cell whose entry id is
// found there keeps that cell's page and place; the other cells go to the first page with room, or to a
// new page. An item too large for an empty page is refused: it is reported, stays on page 0 at (0, 0)
// and adds no page. Pages left without a cell are removed when previous cells were given.
int LayoutPages(int nColumns, int nRows, CSArray<CInterfaceInventoryItem>& arrCells,
                const CSArray<CInterfaceInventoryItem>* pPrevious);

// The common inventory's grid over an area of the given size, with the square size of the inventory
// grid (nInventoryColumns x nInventoryRows squares over nInventoryWidth x nInventoryHeight pixels).
// Without an inventory grid to measure (a size or count below 1) the area takes the inventory's column
// and row counts themselves, so that the squares never shrink to single pixels.
void CommonGridSize(int nAreaWidth, int nAreaHeight, int nInventoryColumns, int nInventoryRows, int nInventoryWidth,
                    int nInventoryHeight, int& nColumns, int& nRows);

// The cells of a paged grid control: every item's cell with its page and place, the page count and the
// page shown. A repacking places every item afresh (the layout); an update compares the fresh cells with
// the shown ones, copies entry ids, counts and marks in place while the items are the same, and otherwise
// packs them keeping the places of the items that stayed and keeps the page shown in range.
class CPagedCells {
public:
    void Repack(CSArray<CInterfaceInventoryItem>& arrFresh, int nColumns, int nRows);
    void Update(CSArray<CInterfaceInventoryItem>& arrFresh, int nColumns, int nRows, CItemsListControl& list);
    // The cells of the page shown.
    void CopyPage(CSArray<CInterfaceInventoryItem>& arrCells) const;
    // False for a page outside the pages or the page shown.
    bool SetPage(int nPage);

    const CSArray<CInterfaceInventoryItem>& GetCells() const { return m_arrCells; }
    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }

private:
    void ClampPage();

    CSArray<CInterfaceInventoryItem> m_arrCells;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
};

// The previous-page button is enabled above the first page, the next-page button below the last; missing
// buttons are skipped.
void UpdatePageButtonStates(const CItemsControl& control, const CPagedCells& pages, int nPreviousId, int nNextId);
