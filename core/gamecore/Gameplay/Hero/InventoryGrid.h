#pragma once
// The inventory grid: every item of a main inventory covers a rectangle of cells (its extents) with its
// top-left cell at its position, and pieces of one item share that rectangle up to its stack limit.
// Magic cards take no cells. These helpers build the grid view of an item array, test and find places,
// move an item within the grid and pack a whole inventory anew; the hero and its snapshots call them with
// their own arrays and grid sizes. Main thread only.
#include <cstdint>
#include <vector>

#include "gamecore/Gameplay/Units/InventoryItem.h"

// A grid place packed as x in the low 16 bits and y in the high 16 bits; -1 names no place.
constexpr int32_t GRID_NO_PLACE = -1;
constexpr int32_t PackGridPlace(int x, int y)
{
    return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}

// The grid view: per cell (x + W * y) the summed count of the items covering it, 1 at each item's
// top-left cell, and the index of the item covering it (-1 for none; a later item wins).
struct SInventoryGrid {
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<int32_t> m_anFill;
    std::vector<uint8_t> m_anOrigin;
    std::vector<int32_t> m_anOwner;
};

// What an item to be placed is: template, stack key and own block (null for none).
struct SGridItem {
    uint32_t m_nTemplateId = 0;
    int32_t m_nStackKey = -1;
    const uint8_t* m_pBlock = nullptr;
};

// A placement: the cell and the index of the item it stacks onto (-1: a free rectangle).
struct SGridPlace {
    int m_nX = 0;
    int m_nY = 0;
    int m_nTarget = -1;
};

// Leaves out magic cards, items without valid extents, items at the excluded place and items that
// stick out of the grid.
void BuildInventoryGrid(const CInventoryItems& arrItems, int nWidth, int nHeight, int32_t nExcludedPlace,
                        SInventoryGrid& grid);
// Whether the item may go to (x, y): onto a stackable item's top-left cell with room in its stack, or
// into a free rectangle. Magic cards always may (target: the first card of the template).
bool CanPlaceItemAt(const CInventoryItems& arrItems, int nWidth, int nHeight, const SGridItem& item, int x, int y,
                    SGridPlace& place, int32_t nExcludedPlace = GRID_NO_PLACE);
// The first stack with room (scanning columns, then rows within a column), else the first free rectangle.
bool FindFreeGridPlace(const CInventoryItems& arrItems, int nWidth, int nHeight, const SGridItem& item,
                       SGridPlace& place);
// Moves all of an item, or one piece of a stack, to (x, y): onto a stack there or to a free rectangle
// (one piece split off gets a new entry id from the counter). 1 when anything moved.
int MoveItemInGrid(int32_t nEntryId, CInventoryItems& arrItems, int32_t& nNextEntryId, int nWidth, int nHeight, int x,
                   int y, bool bAll);
// Packs every item anew, tallest and widest first from the bottom-right corner; 1 with the positions
// written, 0 with every position unchanged when the items do not fit.
int ArrangeInventoryGrid(CInventoryItems& arrItems, int nWidth, int nHeight);
