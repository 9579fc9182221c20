#pragma once
// Magic cards as the item screens see them: equipment whose template has all of the card class bits,
// with a school (0-4; negative: every school) and a place (column, row) on the magic book's page; and
// the cells of the hero's three magic slots as the slots control lays them out: cell n 0-2 is the spell
// card of slot n, cells 3-11 the three boosters of each slot (slot (n - 3) / 3, booster (n - 3) mod 3);
// the spell cards' items 2820-2822 are also the control's three rows.
#include "gamecore/Gameplay/Units/Unit.h"

#include "gamecore/Gameplay/Units/InventoryItem.h"

class CItemsControl;

constexpr int MAGIC_SCHOOL_COUNT = 5;

bool IsMagicCard(const CInventoryItem& item);
// A booster card strengthens its slot's spell instead of being cast.
bool IsBoosterCard(uint32_t nTemplateId);
int MagicCardSchool(uint32_t nTemplateId);
// The card's cell on a page whose first row holds nRowCells cells; -1 for a card without a place.
int MagicCardPlace(uint32_t nTemplateId, int nRowCells);
// Whether the card shows on the page of the school.
bool IsCardOfSchool(uint32_t nTemplateId, int nSchool);

constexpr int MAGIC_BOOSTERS_PER_SLOT = 3;
constexpr int MAGIC_SLOT_CELL_COUNT = MAGIC_SLOT_COUNT * (1 + MAGIC_BOOSTERS_PER_SLOT);
constexpr int MAGIC_SLOT_FIRST_CELL_ID = 2820;
constexpr int MAGIC_SLOT_FIRST_COUNT_ID = 2840;

// The slot of a cell; -1 for an index that is none of the twelve.
int MagicSlotOfCell(int nCell);
// The booster index of a booster cell; -1 for a spell card cell or another index.
int MagicBoosterOfCell(int nCell);
// The cell of slot s's booster b.
inline int MagicBoosterCell(int nSlot, int nBooster)
{
    return MAGIC_SLOT_COUNT + MAGIC_BOOSTERS_PER_SLOT * nSlot + nBooster;
}
// The first row (of the spell card items that exist) whose bottom lies below y; the last slot when none.
int MagicSlotRowAtY(const CItemsControl& control, int y);
