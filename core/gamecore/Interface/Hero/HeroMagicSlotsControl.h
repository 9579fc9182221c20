#pragma once
// The hero's three magic slots on the magic tab of the hero screen: each slot's spell card and its up to
// three boosters as twelve cells (see MagicCards.h). Cards are taken back into the magic book, moved
// between slots, dropped, or stored in (sold to) an open container or shop; while the pad places a card
// from the book, the cells that can take it are marked. Every action is a player command. Main thread
// only.
#include "gamecore/Interface/Widgets/ItemsListControl.h"

#include <cstdint>

class CStoreable;

constexpr int HERO_MAGIC_SLOTS_CONTROL_ID = 8;
constexpr int MAGIC_SLOTS_AREA_ID = 1170;
constexpr int MAGIC_SLOTS_TEMPLATE = 15634;
// Commands: take a card back, move it to another slot, drop it.
constexpr int32_t MAGIC_SLOT_COMMAND_TAKE = 77;
constexpr int32_t MAGIC_SLOT_COMMAND_MOVE = 78;
constexpr int32_t MAGIC_SLOT_COMMAND_DROP = 94;

class CHeroMagicSlotsControl : public CItemsListControl {
public:
    CHeroMagicSlotsControl();

    int GetId() const override { return HERO_MAGIC_SLOTS_CONTROL_ID; }
    // The slots' items come from their own template placed at the area item.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    // The list's refresh; a card whose count changed (a card of the slot's boosters too: a spell's text
    // names its boosters) gets its tool-tip text anew, since an in-place count change keeps the old one.
    int Refresh(int bWorldChanged) override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    bool OnPadButton(int nItemId, int nCode) override;
    // On a cell with a card: moving or dropping it; elsewhere the line is cleared.
    void ShowPadContext(int nItemId) override;
    // A slot's spell card gives the bar the spell request of that slot.
    bool DefineHotKey(int nItemId, bool bTestOnly) override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    // The card's description for its slot and booster place, and at an open shop what the shop pays.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    void OnCellRightClick(int nIndex) override;

    // Whether the pad may focus the item: while a card is placed, only the cells that can take it.
    bool CanPadFocus(int nItemId) const;
    // The framework's question about the pad focus gets the same answer.
    bool CanPadFocus(int nItemId, int) override { return CanPadFocus(nItemId); }
    // The first cell that can take the pad focus.
    bool SetDefaultPadFocus() override;
    // The pad places a card of the template from the book: the cells that take it are checked and the
    // pad focus goes to the first of them that is empty, else to the first.
    void BeginPadPlacement(uint32_t nTemplateId);
    void EndPadPlacement();
    // The slot of the pad focus item when it is one of the cells (a booster's slot for its cell), else -1.
    int GetPadFocusedSlot();
    uint32_t GetPlacingTemplate() const { return m_nPlacingTemplate; }
    int GetPendingDropCell() const { return m_nPendingDrop; }

    // The command builders; false (nothing issued) for a cell without a card.
    bool IssueTake(int nCell, bool bWholeStack) const;
    bool IssueDrop(int nCell, bool bWholeStack) const;
    bool IssueMove(int nCell, int nToSlot, bool bWholeStack) const;
    bool IssueStore(CStoreable* pContainer, int nCell, bool bWholeStack) const;

private:
    const CInventoryItem* CardOfCell(int nCell) const;
    // The one booster cell of the slot that the card being placed may go to.
    int BoosterPlaceOf(int nSlot) const;

    uint32_t m_nPlacingTemplate = 0;
    int m_nPendingDrop = -1;
};
