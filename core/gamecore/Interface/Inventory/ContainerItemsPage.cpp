/*
 * Spreads a container's items over as many grid pages as they need and tracks the page being
 * shown. LayoutPages first lets known items keep their old places, then puts the rest into the
 * first free place, adding pages when none has room. Each cell carries its result itself: the page
 * index in m_nValue and the square in the item's position. CPagedCells holds the laid-out cells
 * and runs a new layout only when the list of items has changed, so items do not jump about while
 * the page is open.
 */
#include "gamecore/Interface/Inventory/ContainerItemsPage.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Interface/Controls/DialogItem.h"

#include <algorithm>

namespace {

// An empty item (template 0) and one whose size cannot be found both give false, so neither lies
// on a page.
bool ExtentsOf(const CInventoryItem& item, SItemExtents& extents)
{
    return item.m_nTemplateId != 0 && GetStoredItemExtents(item, extents) != 0;
}

bool LiesOnPage(const CInventoryItem& item, int x, int y, int nColumns, int nRows)
{
    SItemExtents extents;
    return ExtentsOf(item, extents) && x >= 0 && y >= 0 && x + extents.m_nWidth <= nColumns &&
           y + extents.m_nHeight <= nRows;
}

// Matches by entry id, not by index, because items may have been added or removed in between.
int FindPreviousCell(const CSArray<CInterfaceInventoryItem>& arrPrevious, int32_t nEntryId)
{
    for (int i = 0; i < arrPrevious.GetSize(); ++i) {
        if (arrPrevious[i].m_item.m_nEntryId == nEntryId)
            return i;
    }
    return -1;
}

void PlaceCell(CInterfaceInventoryItem& cell, int nPage, int x, int y)
{
    cell.m_nValue = nPage;
    cell.m_item.m_nPosX = static_cast<int16_t>(x);
    cell.m_item.m_nPosY = static_cast<int16_t>(y);
}

// Cells that were shown before keep their page and place, as long as that place still lies on a page of
// the grid; the others are marked unplaced (-1).
void KeepPreviousPlaces(int nColumns, int nRows, CSArray<CInterfaceInventoryItem>& arrCells,
                        const CSArray<CInterfaceInventoryItem>& arrPrevious, std::vector<CContainerItemsPage>& arrPages)
{
    for (CInterfaceInventoryItem& cell : arrCells) {
        const int nPrevious = FindPreviousCell(arrPrevious, cell.m_item.m_nEntryId);
        const CInterfaceInventoryItem* pOld = nPrevious >= 0 ? &arrPrevious[nPrevious] : nullptr;
        if (!pOld || pOld->m_nValue < 0 ||
            !LiesOnPage(cell.m_item, pOld->m_item.m_nPosX, pOld->m_item.m_nPosY, nColumns, nRows)) {
            cell.m_nValue = -1;
            continue;
        }
        // Pages are created up to the old index: an item from page 2 creates pages 0, 1 and 2 if
        // none exist yet. Those left unused are dropped later by RemoveEmptyPages.
        while (static_cast<int>(arrPages.size()) <= pOld->m_nValue) {
            arrPages.emplace_back();
            arrPages.back().Init(nColumns, nRows);
        }
        PlaceCell(cell, pOld->m_nValue, pOld->m_item.m_nPosX, pOld->m_item.m_nPosY);
        // Marking the kept squares now makes the later search for new items go round them.
        arrPages[static_cast<size_t>(cell.m_nValue)].MarkPlaced(cell.m_item, cell.m_item.m_nPosX, cell.m_item.m_nPosY);
    }
}

void PlaceOnFirstPageWithRoom(int nColumns, int nRows, CInterfaceInventoryItem& cell,
                              std::vector<CContainerItemsPage>& arrPages)
{
    int x = 0, y = 0;
    for (size_t nPage = 0; nPage < arrPages.size(); ++nPage) {
        if (arrPages[nPage].FindFreePlace(cell.m_item, x, y)) {
            PlaceCell(cell, static_cast<int>(nPage), x, y);
            arrPages[nPage].MarkPlaced(cell.m_item, x, y);
            return;
        }
    }
    arrPages.emplace_back();
    arrPages.back().Init(nColumns, nRows);
    // The search succeeds at 0, 0, because the page is empty and LayoutPages has already checked
    // that the item fits on one.
    arrPages.back().FindFreePlace(cell.m_item, x, y);
    PlaceCell(cell, static_cast<int>(arrPages.size()) - 1, x, y);
    arrPages.back().MarkPlaced(cell.m_item, x, y);
}

// Removes the pages no cell lies on; the cells of later pages move down. Returns the pages left.
int RemoveEmptyPages(CSArray<CInterfaceInventoryItem>& arrCells, size_t nPages)
{
    std::vector<int> arrUsed(nPages, 0);
    for (const CInterfaceInventoryItem& cell : arrCells) {
        if (cell.m_nValue >= 0 && static_cast<size_t>(cell.m_nValue) < nPages)
            arrUsed[static_cast<size_t>(cell.m_nValue)] = 1;
    }
    std::vector<int> arrNewIndex(nPages, 0);
    int nKept = 0;
    for (size_t nPage = 0; nPage < nPages; ++nPage) {
        // Each page's new index is the number of used pages before it: with pages 0 and 2 used and
        // 1 empty, page 2 becomes page 1 and two pages are left.
        arrNewIndex[nPage] = nKept;
        nKept += arrUsed[nPage];
    }
    for (CInterfaceInventoryItem& cell : arrCells) {
        if (cell.m_nValue >= 0 && static_cast<size_t>(cell.m_nValue) < nPages)
            cell.m_nValue = arrNewIndex[static_cast<size_t>(cell.m_nValue)];
    }
    return nKept;
}

} // namespace

void CContainerItemsPage::Init(int nColumns, int nRows)
{
    // If either side is below 1, both become 0, so the page has no squares and no item fits.
    const bool bEmpty = nColumns < 1 || nRows < 1;
    m_nColumns = bEmpty ? 0 : nColumns;
    m_nRows = bEmpty ? 0 : nRows;
    const size_t nSquares = static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows);
    m_arrOccupancy.assign(nSquares, 0);
    m_arrAnchor.assign(nSquares, 0);
    m_arrOwner.assign(nSquares, 0);
}

// The rectangle must lie inside the page, since the squares are read without a bounds check.
bool CContainerItemsPage::IsFree(int x, int y, int nWidth, int nHeight) const
{
    for (int dy = 0; dy < nHeight; ++dy) {
        for (int dx = 0; dx < nWidth; ++dx) {
            if (m_arrOccupancy[Square(x + dx, y + dy)] != 0)
                return false;
        }
    }
    return true;
}

bool CContainerItemsPage::FindFreePlace(const CInventoryItem& item, int& x, int& y) const
{
    x = y = 0;
    SItemExtents extents;
    if (!ExtentsOf(item, extents))
        return false;
    // Searches row by row from the top left. The loop limits keep the item's whole rectangle on
    // the page, as IsFree requires; without a free place x and y stay 0.
    for (int nY = 0; nY + extents.m_nHeight <= m_nRows; ++nY) {
        for (int nX = 0; nX + extents.m_nWidth <= m_nColumns; ++nX) {
            if (IsFree(nX, nY, extents.m_nWidth, extents.m_nHeight)) {
                x = nX;
                y = nY;
                return true;
            }
        }
    }
    return false;
}

void CContainerItemsPage::MarkPlaced(const CInventoryItem& item, int x, int y)
{
    SItemExtents extents;
    // An item reaching beyond the page marks nothing, which keeps the writes below within the
    // arrays.
    if (!LiesOnPage(item, x, y, m_nColumns, m_nRows) || !ExtentsOf(item, extents))
        return;
    m_arrAnchor[Square(x, y)] = 1;
    for (int dy = 0; dy < extents.m_nHeight; ++dy) {
        for (int dx = 0; dx < extents.m_nWidth; ++dx) {
            const size_t nSquare = Square(x + dx, y + dy);
            ++m_arrOccupancy[nSquare];
            // The first item marked on a square stays its owner, while the occupancy count goes on
            // rising.
            if (m_arrOwner[nSquare] == 0)
                m_arrOwner[nSquare] = item.m_nTemplateId;
        }
    }
}

bool FitsOnPage(const CInventoryItem& item, int nColumns, int nRows)
{
    return LiesOnPage(item, 0, 0, nColumns, nRows);
}

int LayoutPages(int nColumns, int nRows, CSArray<CInterfaceInventoryItem>& arrCells,
                const CSArray<CInterfaceInventoryItem>* pPrevious)
{
    std::vector<CContainerItemsPage> arrPages;
    if (pPrevious) {
        KeepPreviousPlaces(nColumns, nRows, arrCells, *pPrevious, arrPages);
    } else {
        // Without a previous layout, every cell starts unplaced, whatever page value it came with.
        for (CInterfaceInventoryItem& cell : arrCells)
            cell.m_nValue = -1;
    }
    const bool bGrid = nColumns > 0 && nRows > 0;
    for (CInterfaceInventoryItem& cell : arrCells) {
        if (cell.m_nValue >= 0)
            continue;
        if (!FitsOnPage(cell.m_item, nColumns, nRows)) {
            // Placing it would cover squares beyond the page; it waits on page 0 without a place of its own.
            if (bGrid)
                REPORT_ERROR("Item %u (entry %d) does not fit on a page of %d x %d squares", cell.m_item.m_nTemplateId,
                             cell.m_item.m_nEntryId, nColumns, nRows);
            // No squares are marked for it, so other items can be given the same place.
            PlaceCell(cell, 0, 0, 0);
            continue;
        }
        PlaceOnFirstPageWithRoom(nColumns, nRows, cell, arrPages);
    }
    if (pPrevious)
        return RemoveEmptyPages(arrCells, arrPages.size());
    return static_cast<int>(arrPages.size());
}

void CommonGridSize(int nAreaWidth, int nAreaHeight, int nInventoryColumns, int nInventoryRows, int nInventoryWidth,
                    int nInventoryHeight, int& nColumns, int& nRows)
{
    // Without a usable inventory size there is no square size to derive, so the inventory's own
    // counts are taken.
    if (nInventoryWidth < 1 || nInventoryHeight < 1) {
        nColumns = std::max(nInventoryColumns, 0);
        nRows = std::max(nInventoryRows, 0);
        return;
    }
    // Keeps the squares as large as the inventory's: 10 columns over 400 units and an area of 300
    // give 300 * 10 / 400 = 7, the part column being cut off. The product is made in 64 bits.
    nColumns = static_cast<int>(int64_t{std::max(nAreaWidth, 0)} * std::max(nInventoryColumns, 0) / nInventoryWidth);
    nRows = static_cast<int>(int64_t{std::max(nAreaHeight, 0)} * std::max(nInventoryRows, 0) / nInventoryHeight);
}

// Forgets the old places and packs everything anew; the layout is written into arrFresh before it
// is copied.
void CPagedCells::Repack(CSArray<CInterfaceInventoryItem>& arrFresh, int nColumns, int nRows)
{
    m_nPageCount = LayoutPages(nColumns, nRows, arrFresh, nullptr);
    m_arrCells.Copy(arrFresh);
    ClampPage();
}

void CPagedCells::Update(CSArray<CInterfaceInventoryItem>& arrFresh, int nColumns, int nRows, CItemsListControl& list)
{
    // The comparison goes index by index, so the same items in another order also count as a
    // change.
    bool bSame = arrFresh.GetSize() == m_arrCells.GetSize();
    for (int i = 0; bSame && i < arrFresh.GetSize(); ++i)
        bSame = list.IsSameItem(m_arrCells[i].m_item, arrFresh[i].m_item);
    if (!bSame) {
        // The old cells must still be in m_arrCells here, as the layout reads their places; the
        // copy may replace them only afterwards.
        m_nPageCount = LayoutPages(nColumns, nRows, arrFresh, &m_arrCells);
        m_arrCells.Copy(arrFresh);
        ClampPage();
        return;
    }
    for (int i = 0; i < arrFresh.GetSize(); ++i) {
        // For an unchanged list only these values are taken over. The fresh cells have not been
        // laid out, so copying them whole would lose the pages and positions.
        m_arrCells[i].m_item.m_nEntryId = arrFresh[i].m_item.m_nEntryId;
        m_arrCells[i].m_item.m_nCount = arrFresh[i].m_item.m_nCount;
        m_arrCells[i].m_bMarked = arrFresh[i].m_bMarked;
    }
}

void CPagedCells::CopyPage(CSArray<CInterfaceInventoryItem>& arrCells) const
{
    arrCells.RemoveAll();
    for (const CInterfaceInventoryItem& cell : m_arrCells) {
        if (cell.m_nValue == m_nCurrentPage)
            arrCells.Add(cell);
    }
}

bool CPagedCells::SetPage(int nPage)
{
    // False means that nothing changed, either because the page is already shown or because it
    // does not exist; with no pages every index is refused.
    if (nPage < 0 || nPage >= m_nPageCount || nPage == m_nCurrentPage)
        return false;
    m_nCurrentPage = nPage;
    return true;
}

void CPagedCells::ClampPage()
{
    // When the last page vanishes, the view moves to the new last one: page 2 of now two pages
    // becomes 1. With no pages it becomes 0.
    if (m_nCurrentPage >= m_nPageCount)
        m_nCurrentPage = std::max(m_nPageCount - 1, 0);
}

void UpdatePageButtonStates(const CItemsControl& control, const CPagedCells& pages, int nPreviousId, int nNextId)
{
    if (CSDialogItem* pPrevious = control.GetDialogItem(nPreviousId))
        pPrevious->EnableWindow(pages.GetCurrentPage() > 0);
    // With a page count of 0 the test is 0 < -1, so this button is disabled as well.
    if (CSDialogItem* pNext = control.GetDialogItem(nNextId))
        pNext->EnableWindow(pages.GetCurrentPage() < pages.GetPageCount() - 1);
}
