/*
 * Translates the magic page's flat cell numbers into slots and boosters: the slot cells come
 * first, then the boosters in runs of MAGIC_BOOSTERS_PER_SLOT, one run per slot in slot order.
 */
#include "gamecore/Interface/Hero/MagicSlotCells.h"

#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Hero/ItemsControl.h"

int MagicSlotOfCell(int nCell)
{
    if (nCell >= 0 && nCell < MAGIC_SLOT_COUNT)
        return nCell;
    if (nCell >= MAGIC_SLOT_COUNT && nCell < MAGIC_SLOT_CELL_COUNT)
        return (nCell - MAGIC_SLOT_COUNT) / MAGIC_BOOSTERS_PER_SLOT;
    return -1;
}

int MagicBoosterOfCell(int nCell)
{
    if (nCell >= MAGIC_SLOT_COUNT && nCell < MAGIC_SLOT_CELL_COUNT)
        return (nCell - MAGIC_SLOT_COUNT) % MAGIC_BOOSTERS_PER_SLOT;
    return -1;
}

int MagicSlotRowAtY(const CItemsControl& control, int y)
{
    for (int nSlot = 0; nSlot < MAGIC_SLOT_COUNT; ++nSlot) {
        const CSDialogItem* pRow = control.GetDialogItem(MAGIC_SLOT_FIRST_CELL_ID + nSlot);
        // The first row ending below y wins, so a y between two rows counts for the lower one.
        if (pRow && pRow->GetRect().bottom > y)
            return nSlot;
    }
    return MAGIC_SLOT_COUNT - 1;
}
