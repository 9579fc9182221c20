/*
 * Answers questions about magic cards and the magic slots' cells from template words and cell
 * arithmetic. The card functions read the template anew at each call and keep no state; the cell
 * functions split a flat cell index into slot and booster, and MagicSlotRowAtY finds a row by the
 * dialog items' rectangles.
 */
#include "gamecore/Interface/Widgets/MagicCards.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ParamsSimpleArray.h"

bool IsMagicCard(const CInventoryItem& item)
{
    return item.m_nKind == ITEM_KIND_EQUIPMENT && IsTemplateOfClass(item.m_nTemplateId, CLASS_ID_MAGIC_CARD);
}

bool IsBoosterCard(uint32_t nTemplateId)
{
    return GetTemplateWord(nTemplateId, PARAMS_WORD_SPELL_KIND) == SPELL_BOOSTER;
}

int MagicCardSchool(uint32_t nTemplateId)
{
    return GetTemplateWord(nTemplateId, PARAMS_WORD_SPELL_SCHOOL);
}

bool IsCardOfSchool(uint32_t nTemplateId, int nSchool)
{
    const int nCardSchool = MagicCardSchool(nTemplateId);
    return nCardSchool < 0 || nCardSchool == nSchool;
}

int MagicCardPlace(uint32_t nTemplateId, int nRowCells)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplateId);
    const auto* pPlace = pInfo ? pInfo->GetArray<int32_t>(PARAMS_WORD_SPELL_CARD_PLACE) : nullptr;
    if (!pPlace || pPlace->GetCount() < 2)
        return -1;
    // The place is (column, row): with 4 cells to a row, column 2 of row 1 is cell 1 * 4 + 2 = 6.
    return (*pPlace)[1] * nRowCells + (*pPlace)[0];
}

int MagicSlotOfCell(int nCell)
{
    if (nCell >= 0 && nCell < MAGIC_SLOT_COUNT)
        return nCell;
    // Cell 7 belongs to slot (7 - 3) / 3 = 1 and is its booster (7 - 3) % 3 = 1.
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
        // Only the bottom edge is tested, so a point above the first row or in a gap between rows
        // goes to the row below it.
        if (pRow && pRow->GetRect().bottom > y)
            return nSlot;
    }
    return MAGIC_SLOT_COUNT - 1;
}
