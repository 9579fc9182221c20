/*
 * Turns a request to fill a bar slot, from a key, a drop or a focused item, into a command type,
 * an index and an optional item, and hands it to the custom command rows. The key and drop paths,
 * and the non-test hot key, meet in AssignBarSlot, which selects the slot and then assigns to the
 * selection. The selected row and slot are state shared with the command bar, so a caller that
 * wants another row must select it before calling. Testing goes through CanAssignToBar instead,
 * which leaves that selection alone.
 */
#include "gamecore/Interface/Hero/HeroHotKeys.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Hero/HeroSkillsControl.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Session/InterfaceHost.h"

namespace {

// The first of the rows the player arranges (row 0 is the bar's own).
constexpr int FIRST_PLAYER_ROW = 1;

} // namespace

bool CanDefineHeroHotKeys()
{
    if (!GetCommandBar() || !GetInterfaceLocalHero())
        return false;
    // With the pad in use the selected row is not checked here, so row 0 passes too; without it
    // the row must be editable.
    return IsInterfacePadInUse() || GetCustomCommandRows().IsSelectedRowEditable();
}

int CommandBarSlotAt(int x, int y)
{
    CCommandsDialog* pBar = GetCommandBar();
    // The null test on the bar sits in the loop condition, so without a bar the loop never runs
    // and the result is -1. Slot buttons have consecutive ids: slot 3 is COMMAND_BAR_FIRST_SLOT_ID
    // + 3.
    for (int nSlot = 0; pBar && nSlot < pBar->GetSlotCount(); ++nSlot) {
        const CInterfaceItem* pButton = pBar->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + nSlot);
        if (pButton && pButton->GetRect().Contains(x, y))
            return nSlot;
    }
    return -1;
}

bool AssignBarSlot(int nSlot, int32_t nType, int32_t nIndex, const CInventoryItem* pItem)
{
    CHero* pHero = GetInterfaceLocalHero();
    if (nSlot < 0 || !pHero)
        return false;
    CCommandInfoArray arrCommands;
    pHero->CollectCommands(arrCommands);
    // Must precede the assignment, which takes no slot number and works on the selected one. The
    // slot stays selected even if the command is then refused.
    GetCustomCommandRows().SetSelectedSlot(nSlot);
    return AssignCommandToSelectedSlot(nType, nIndex, pItem, arrCommands, IsInterfacePadInUse() != 0, pHero);
}

bool CanAssignToBar(int32_t nType, int32_t nIndex, const CInventoryItem* pItem)
{
    if (!CanDefineHeroHotKeys() || nType == COMMAND_ROW_EMPTY)
        return false;
    // Any slot answers for the item: the one it goes into is chosen afterwards.
    const CCustomCommandRows& rows = GetCustomCommandRows();
    return pItem ? rows.CanSetSelectedRowItem(0, *pItem)
                 : rows.CanSetSelectedRowEntry(0, nType, nIndex, GetInterfaceLocalHero());
}

bool DefineBarHotKey(int32_t nType, int32_t nIndex, const CInventoryItem* pItem, bool bTestOnly)
{
    if (bTestOnly)
        return CanAssignToBar(nType, nIndex, pItem);
    // The slot is whichever one is selected at the time of the call, so the caller selects it
    // beforehand.
    return CanDefineHeroHotKeys() && nType != COMMAND_ROW_EMPTY &&
           AssignBarSlot(GetCustomCommandRows().GetSelectedSlot(), nType, nIndex, pItem);
}

bool AssignSkillToBarSlot(int nSlot, int nSkill, bool bKey)
{
    const bool bAlt = IsInterfaceAltKeyHeld() != 0;
    // The held Alt key is read at this moment and takes part in choosing the skill's command, on
    // the key path and the other path alike.
    const int32_t nCommand = bKey ? SkillKeyHotKeyCommand(nSkill, bAlt) : SkillBarCommand(nSkill, bAlt);
    return nCommand != COMMAND_ROW_EMPTY && AssignBarSlot(nSlot, nCommand, 0, nullptr);
}

bool AssignItemToBarSlot(int nSlot, const CInventoryItem& item)
{
    return AssignBarSlot(nSlot, COMMAND_ROW_INVENTORY_ITEM, item.m_nEntryId, &item);
}

bool DropOnCommandBar(int32_t nType, int32_t nIndex, const CInventoryItem* pItem, int x, int y)
{
    const int nSlot = CommandBarSlotAt(x, y);
    if (nSlot < 0 || !GetInterfaceLocalHero())
        return false;
    CCustomCommandRows& rows = GetCustomCommandRows();
    if (rows.IsSelectedRowEditable())
        return AssignBarSlot(nSlot, nType, nIndex, pItem);
    // The bar shows its own row, which the screens leave as it is: the command goes into the player's
    // first row instead, and the bar shows that row, so the slot the player aimed at holds it.
    const int nShown = rows.GetSelectedRow();
    rows.SetSelectedRow(FIRST_PLAYER_ROW);
    // On refusal the row shown before is selected again, so a failed drop does not leave the
    // player on another row.
    if (!AssignBarSlot(nSlot, nType, nIndex, pItem)) {
        rows.SetSelectedRow(nShown);
        return false;
    }
    GetCommandBar()->ChangeRow();
    return true;
}

bool DropItemOnCommandBar(const CInventoryItem& item, int x, int y)
{
    return DropOnCommandBar(COMMAND_ROW_INVENTORY_ITEM, item.m_nEntryId, &item, x, y);
}

bool DropMagicSlotOnCommandBar(int nMagicSlot, int x, int y)
{
    return DropOnCommandBar(COMMAND_ROW_SPELL_REQUEST, nMagicSlot, nullptr, x, y);
}

bool DefineHotKeyFromPointer(CItemsControlArray& controls, int nSlot)
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    return DefineHotKeyAtPoint(controls, nSlot, x, y);
}

bool DefineHotKeyAtPoint(CItemsControlArray& controls, int nSlot, int x, int y)
{
    // The first control found decides alone: with a skills control present, a point off every
    // skill returns false without trying the inventory or magic slots.
    if (auto* pSkills = dynamic_cast<CHeroSkillsControl*>(controls.FindById(HERO_CONTROL_SKILLS))) {
        const int nSkill = pSkills->SkillAtPoint(x, y, false);
        return nSkill >= 0 && AssignSkillToBarSlot(nSlot, nSkill, true);
    }
    if (auto* pInventory = dynamic_cast<CHeroInventoryControl*>(controls.FindById(HERO_CONTROL_INVENTORY))) {
        CInventoryItem item;
        if (pInventory->GetCellAtPoint(x, y, true, false, &item) < 0 || item.m_nTemplateId == 0)
            return false;
        return AssignItemToBarSlot(nSlot, item);
    }
    if (auto* pMagic = dynamic_cast<CHeroMagicSlotsControl*>(controls.FindById(HERO_CONTROL_MAGIC_SLOTS))) {
        // The cell id becomes a zero-based index; an id below the first cell turns negative and
        // never reaches MagicSlotOfCell.
        const int nCell = pMagic->CellAtPoint(x, y, true, true) - MAGIC_SLOT_FIRST_CELL_ID;
        const int nMagicSlot = nCell >= 0 ? MagicSlotOfCell(nCell) : -1;
        return nMagicSlot >= 0 && AssignBarSlot(nSlot, COMMAND_ROW_SPELL_REQUEST, nMagicSlot, nullptr);
    }
    return false;
}
