#pragma once
// The hero's inventory grid as the screens that lay items out against it see it (the hero screen, the
// pages of containers and trade offers): its size by the rules, and its cell area and cell model, from
// the inventory control when one is there, else from the inventory's own template. Main thread only.
#include "gamecore/Interface/Items/InterfaceRect.h"

class CItemTemplate;
class CItemsControlArray;

constexpr int HERO_INVENTORY_CONTROL_ID = 6;
constexpr int HERO_INVENTORY_TEMPLATE = 15630;
constexpr int HERO_INVENTORY_GRID_ID = 1473;
// The model of the grid's cells in the inventory's template.
constexpr int HERO_INVENTORY_CELL_TEMPLATE_ID = 1474;

// The grid's visible columns and rows (the rules', at least 1 each).
void GetInventoryGridSize(int& nColumns, int& nRows);
// The inventory grid among the controls: its visible columns and rows (the rules', at least 1), its cell
// area and cell template (an inventory control's when one is there, else those of item 1473 and the cell
// model of the inventory's template). False without a local hero (all 0) or without a grid.
bool GetInventoryGridGeometry(const CItemsControlArray* pControls, int& nColumns, int& nRows, SInterfaceRect& area,
                              CItemTemplate*& pCellTemplate);
