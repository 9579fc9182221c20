/*
 * Works out which cells of an inventory the stored items cover, and places, moves and repacks
 * items on that basis. No cell view is kept between calls: BuildInventoryGrid derives a fresh one
 * from the item array, so the positions and counts in the array are the only lasting state.
 * CanPlaceItemAt and FindFreeGridPlace share StartPlacing for the early answers and then read that
 * view; neither changes the array. MoveItemInGrid acts on the answer of CanPlaceItemAt, while
 * ArrangeInventoryGrid ignores the present positions and packs on a mark table of its own.
 */
#include "gamecore/Gameplay/Hero/InventoryGrid.h"

#include <algorithm>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"

namespace {

bool IsCardTemplate(uint32_t nTemplateId)
{
    return IsTemplateOfClass(nTemplateId, CLASS_ID_MAGIC_CARD);
}

// Packs the position so that it compares with an excluded place as one number: x 3, y 2 gives
// 0x20003. (-1, -1) packs to GRID_NO_PLACE, but an item there lies outside the grid and is left
// out in any case.
int32_t PlaceOf(const CInventoryItem& item)
{
    return PackGridPlace(item.m_nPosX, item.m_nPosY);
}

// Tests no bounds: the caller must have made sure that the whole rectangle lies inside the grid,
// or the index runs into the next row or past the end of the vector.
bool IsRectangleFree(const SInventoryGrid& grid, int x, int y, const SItemExtents& extents)
{
    for (int dy = 0; dy < extents.m_nHeight; ++dy)
        for (int dx = 0; dx < extents.m_nWidth; ++dx)
            if (grid.m_anFill[(x + dx) + grid.m_nWidth * (y + dy)] != 0)
                return false;
    return true;
}

// A filled cell takes the item when it is the top-left cell of a stackable item with room left.
bool CanStackOnCell(const CInventoryItems& arrItems, const SInventoryGrid& grid, int nCell, const SGridItem& item,
                    int32_t nStackLimit)
{
    const int nOwner = grid.m_anOwner[nCell];
    // The owner is tested first because it indexes the items. The fill must be strictly below the
    // limit: at a limit of 10 a stack of 9 takes the item, a stack of 10 does not. Room for one
    // piece is enough here; MoveItemInGrid works out how many really fit.
    return nOwner >= 0 && grid.m_anOrigin[nCell] && grid.m_anFill[nCell] < nStackLimit &&
           ItemsStackable(item.m_nStackKey, item.m_nTemplateId, arrItems[nOwner], item.m_pBlock);
}

// A card stacks onto the first card of its template, if any.
void PlaceCard(const CInventoryItems& arrItems, const SGridItem& item, SGridPlace& place)
{
    place.m_nTarget = FindItemByTemplate(arrItems, item.m_nTemplateId);
}

// The size of one item to pack; nIndex leads back to the item in its array once sorting has
// changed the order.
struct SArrangeEntry {
    int nWidth;
    int nHeight;
    int nIndex;
    uint32_t nTemplateId;
};

bool IsMarkedFree(const std::vector<uint8_t>& anMarks, int nWidth, int x, int y, const SArrangeEntry& entry)
{
    for (int dy = 0; dy < entry.nHeight; ++dy)
        for (int dx = 0; dx < entry.nWidth; ++dx)
            if (anMarks[(x + dx) + nWidth * (y + dy)])
                return false;
    return true;
}

// From the bottom-right corner the place slides left and up while it stays free; a taken corner falls back
// to the first free place in row order.
bool FindGridPlaceFromCorner(const SArrangeEntry& entry, std::vector<uint8_t>& anMarks, int nWidth, int nHeight,
                             int& nX, int& nY)
{
    // The furthest corner at which the item still fits; a negative value means that it is larger
    // than the grid.
    int x = nWidth - entry.nWidth;
    int y = nHeight - entry.nHeight;
    if (x < 0 || y < 0)
        return false;
    bool bFound = false;
    if (IsMarkedFree(anMarks, nWidth, x, y, entry)) {
        bFound = true;
        // Sliding up can open room further left, so both directions repeat until a full round
        // moves nothing. In an empty 10 by 4 grid a 2 by 3 item starts at (8, 1), slides to (0, 1)
        // and then to (0, 0); a second one stops at (2, 0).
        for (bool bMoved = true; bMoved;) {
            bMoved = false;
            while (x > 0 && IsMarkedFree(anMarks, nWidth, x - 1, y, entry)) {
                --x;
                bMoved = true;
            }
            while (y > 0 && IsMarkedFree(anMarks, nWidth, x, y - 1, entry)) {
                --y;
                bMoved = true;
            }
        }
    }
    for (int row = 0; !bFound && row <= nHeight - entry.nHeight; ++row) {
        for (int col = 0; col <= nWidth - entry.nWidth; ++col) {
            if (IsMarkedFree(anMarks, nWidth, col, row, entry)) {
                x = col;
                y = row;
                bFound = true;
                break;
            }
        }
    }
    if (!bFound)
        return false;
    // These marks keep later items off the cells, so all items of one packing must go through the
    // same table.
    for (int dy = 0; dy < entry.nHeight; ++dy)
        for (int dx = 0; dx < entry.nWidth; ++dx)
            anMarks[(x + dx) + nWidth * (y + dy)] = 1;
    nX = x;
    nY = y;
    return true;
}

// The common start of both searches: no template or no valid extents refuse, a card needs no cells.
enum class EPlacing { Refused, Card, Grid };
// The extents are only meaningful when the result is Grid. For a card the target may be -1, which
// means that the array holds no card of that template.
EPlacing StartPlacing(const CInventoryItems& arrItems, const SGridItem& item, SGridPlace& place, SItemExtents& extents)
{
    if (item.m_nTemplateId == 0)
        return EPlacing::Refused;
    if (IsCardTemplate(item.m_nTemplateId)) {
        PlaceCard(arrItems, item, place);
        return EPlacing::Card;
    }
    return GetItemExtents(item.m_pBlock, item.m_nTemplateId, extents) ? EPlacing::Grid : EPlacing::Refused;
}

} // namespace

void BuildInventoryGrid(const CInventoryItems& arrItems, int nWidth, int nHeight, int32_t nExcludedPlace,
                        SInventoryGrid& grid)
{
    // Negative sizes count as 0 and give empty vectors; the bounds test below then turns every
    // item away, so no cell is written.
    const size_t nCells = static_cast<size_t>(std::max(nWidth, 0)) * static_cast<size_t>(std::max(nHeight, 0));
    grid.m_nWidth = nWidth;
    grid.m_nHeight = nHeight;
    grid.m_anFill.assign(nCells, 0);
    grid.m_anOrigin.assign(nCells, 0);
    grid.m_anOwner.assign(nCells, -1);
    for (size_t i = 0; i < arrItems.size(); ++i) {
        const CInventoryItem& item = arrItems[i];
        SItemExtents extents;
        // The exclusion goes by position, not by entry id. It lets a caller test an item against
        // the grid as if that item had been lifted out.
        if (item.IsMagicCard() || !GetStoredItemExtents(item, extents) || PlaceOf(item) == nExcludedPlace)
            continue;
        const int x = item.m_nPosX;
        const int y = item.m_nPosY;
        if (x < 0 || y < 0 || x + extents.m_nWidth > nWidth || y + extents.m_nHeight > nHeight)
            continue;
        grid.m_anOrigin[x + nWidth * y] = 1;
        for (int dy = 0; dy < extents.m_nHeight; ++dy) {
            for (int dx = 0; dx < extents.m_nWidth; ++dx) {
                const int nCell = (x + dx) + nWidth * (y + dy);
                // In a grid 10 wide a 2 by 3 item at (4, 1) fills cells 14, 15, 24, 25, 34 and 35,
                // and only cell 14 is marked as its origin.
                grid.m_anFill[nCell] += item.m_nCount;
                grid.m_anOwner[nCell] = static_cast<int32_t>(i);
            }
        }
    }
}

bool CanPlaceItemAt(const CInventoryItems& arrItems, int nWidth, int nHeight, const SGridItem& item, int x, int y,
                    SGridPlace& place, int32_t nExcludedPlace)
{
    place = {x, y, -1};
    SItemExtents extents;
    const EPlacing ePlacing = StartPlacing(arrItems, item, place, extents);
    if (ePlacing != EPlacing::Grid)
        return ePlacing == EPlacing::Card;
    // Has to come before any cell is read, since neither the cell index nor IsRectangleFree checks
    // the borders.
    if (x < 0 || y < 0 || x + extents.m_nWidth > nWidth || y + extents.m_nHeight > nHeight)
        return false;
    SInventoryGrid grid;
    BuildInventoryGrid(arrItems, nWidth, nHeight, nExcludedPlace, grid);
    const int nCell = x + nWidth * y;
    if (grid.m_anFill[nCell] != 0) {
        if (!CanStackOnCell(arrItems, grid, nCell, item, extents.m_nStackLimit))
            return false;
        place.m_nTarget = grid.m_anOwner[nCell];
        return true;
    }
    return IsRectangleFree(grid, x, y, extents);
}

bool FindFreeGridPlace(const CInventoryItems& arrItems, int nWidth, int nHeight, const SGridItem& item,
                       SGridPlace& place)
{
    place = {};
    SItemExtents extents;
    const EPlacing ePlacing = StartPlacing(arrItems, item, place, extents);
    if (ePlacing != EPlacing::Grid)
        return ePlacing == EPlacing::Card;
    SInventoryGrid grid;
    BuildInventoryGrid(arrItems, nWidth, nHeight, GRID_NO_PLACE, grid);
    // Stacks first, so that pieces join what is there before they open a new rectangle.
    for (int nPass = extents.m_nStackLimit > 1 ? 0 : 1; nPass < 2; ++nPass) {
        // Columns are the outer loop, so places fill downwards before they move right. The loop
        // limits keep the rectangle inside the grid and allow no step at all when the item is
        // larger than the grid.
        for (int x = 0; x <= nWidth - extents.m_nWidth; ++x) {
            for (int y = 0; y <= nHeight - extents.m_nHeight; ++y) {
                const int nCell = x + nWidth * y;
                const bool bFilled = grid.m_anFill[nCell] != 0;
                if (bFilled && CanStackOnCell(arrItems, grid, nCell, item, extents.m_nStackLimit)) {
                    place = {x, y, grid.m_anOwner[nCell]};
                    return true;
                }
                // Free rectangles wait for the second pass; when the item can stack, every cell
                // has been tried for that by then.
                if (nPass == 1 && !bFilled && IsRectangleFree(grid, x, y, extents)) {
                    place = {x, y, -1};
                    return true;
                }
            }
        }
    }
    return false;
}

int MoveItemInGrid(int32_t nEntryId, CInventoryItems& arrItems, int32_t& nNextEntryId, int nWidth, int nHeight, int x,
                   int y, bool bAll)
{
    const int nIndex = FindItemEntry(arrItems, nEntryId);
    if (nIndex < 0 || arrItems[nIndex].IsMagicCard())
        return 0;
    CInventoryItem& item = arrItems[nIndex];
    // A single piece moves whole even without bAll, since splitting it would leave an entry with a
    // count of 0.
    const bool bWhole = bAll || item.m_nCount == 1;
    const SGridItem what{item.m_nTemplateId, item.m_nStackKey, item.GetSlotObject()};
    SGridPlace place;
    // A whole item is taken out of the grid first, so it may move to a place that overlaps its old
    // one. When one piece is split off the rest stays behind, and its cells must count as taken.
    if (!CanPlaceItemAt(arrItems, nWidth, nHeight, what, x, y, place, bWhole ? PlaceOf(item) : GRID_NO_PLACE))
        return 0;
    if (place.m_nTarget < 0) {
        if (bWhole) {
            item.m_nPosX = static_cast<int16_t>(x);
            item.m_nPosY = static_cast<int16_t>(y);
            return 1;
        }
        CInventoryItem piece = item;
        // The item must be finished with before push_back below, which may reallocate the array
        // and leave this reference dangling.
        --item.m_nCount;
        piece.m_nCount = 1;
        piece.m_nEntryId = nNextEntryId++;
        piece.m_nPosX = static_cast<int16_t>(x);
        piece.m_nPosY = static_cast<int16_t>(y);
        arrItems.push_back(std::move(piece));
        return 1;
    }
    // Happens only when splitting: the target is the very stack the piece would come from.
    if (place.m_nTarget == nIndex)
        return 0;
    SItemExtents extents;
    // The grid admits only items with valid extents, so a target taken from it yields its stack
    // limit here.
    GetStoredItemExtents(arrItems[place.m_nTarget], extents);
    int nMove = extents.m_nStackLimit - arrItems[place.m_nTarget].m_nCount;
    // With a limit of 10 and 8 pieces in the target, moving all of 5 shifts 2 and leaves 3 at the
    // old place; without bAll just 1 moves.
    nMove = std::min<int>(nMove, bAll || item.m_nCount < 2 ? item.m_nCount : 1);
    if (nMove <= 0)
        return 0;
    arrItems[place.m_nTarget].m_nCount = static_cast<int16_t>(arrItems[place.m_nTarget].m_nCount + nMove);
    item.m_nCount = static_cast<int16_t>(item.m_nCount - nMove);
    // Erasing comes last because it shifts the later indices, and the target may be one of them.
    if (item.m_nCount <= 0)
        arrItems.erase(arrItems.begin() + nIndex);
    return 1;
}

// Magic cards and items without valid extents are not packed and keep their positions. Stacks of
// the same item are packed separately, not merged.
int ArrangeInventoryGrid(CInventoryItems& arrItems, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return 0;
    std::vector<SArrangeEntry> arrEntries;
    for (size_t i = 0; i < arrItems.size(); ++i) {
        SItemExtents extents;
        if (!arrItems[i].IsMagicCard() && GetStoredItemExtents(arrItems[i], extents))
            arrEntries.push_back({extents.m_nWidth, extents.m_nHeight, static_cast<int>(i), arrItems[i].m_nTemplateId});
    }
    // Large items go first, while there is still unbroken room. Items equal in height, width and
    // template keep their array order, so the same array gives the same layout.
    std::stable_sort(arrEntries.begin(), arrEntries.end(), [](const SArrangeEntry& a, const SArrangeEntry& b) {
        if (a.nHeight != b.nHeight)
            return a.nHeight > b.nHeight;
        if (a.nWidth != b.nWidth)
            return a.nWidth > b.nWidth;
        return a.nTemplateId < b.nTemplateId;
    });
    std::vector<uint8_t> anMarks(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), 0);
    std::vector<SGridPlace> arrPlaces(arrEntries.size());
    // Places are collected apart from the items, so giving up halfway leaves the array untouched.
    for (size_t i = 0; i < arrEntries.size(); ++i)
        if (!FindGridPlaceFromCorner(arrEntries[i], anMarks, nWidth, nHeight, arrPlaces[i].m_nX, arrPlaces[i].m_nY))
            return 0;
    for (size_t i = 0; i < arrEntries.size(); ++i) {
        arrItems[arrEntries[i].nIndex].m_nPosX = static_cast<int16_t>(arrPlaces[i].m_nX);
        arrItems[arrEntries[i].nIndex].m_nPosY = static_cast<int16_t>(arrPlaces[i].m_nY);
    }
    return 1;
}
