#pragma once
// The equipment panel of the hero screen: the local hero's thirteen equipment slots and, without the
// pad, the two weapon shortcuts (the weapons the weapon-change keys switch to), as the buttons of its
// template. Equipment is taken off into the inventory grid, dropped on the ground, moved between slots
// and joined (after a question), stored in an open container or sold to an open shop; every change is a player command. Main thread only.
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Inventory/HeroJoinQuestion.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"

constexpr int HERO_EQUIPMENT_CONTROL_ID = 5;
constexpr int HERO_EQUIPMENT_AREA_ID = 1166;
constexpr int HERO_EQUIPMENT_TEMPLATE = 15628;
constexpr int HERO_EQUIPMENT_FIRST_CELL_ID = 2100;
// Cells 0..12 are the slots, 13 and 14 the weapon shortcuts.
constexpr int HERO_EQUIPMENT_SLOT_CELLS = 13;
constexpr int HERO_EQUIPMENT_SHORTCUTS = 2;
// The text under the shortcut cells that names them; it goes with them.
constexpr int HERO_EQUIPMENT_SHORTCUTS_LABEL_ID = 2120;

class CHeroSubObjectsControl : public CItemsListControl {
public:
    CHeroSubObjectsControl();
    ~CHeroSubObjectsControl() override;

    int GetId() const override { return HERO_EQUIPMENT_CONTROL_ID; }
    // Only with a local hero; the pad shows no shortcut cells.
    void Attach(CItemsControlArray* pOwner) override;
    // Without shortcut cells their buttons and the text naming them go.
    void Layout() override;
    // Closes an open join question without joining.
    void OnClose() override;
    // Issues a join once its question is answered yes; then the list's refresh.
    int Refresh(int bWorldChanged) override;
    // Only cells holding an item; the image takes the item's grid size.
    bool GetDragInfo(int nCellId, int bWholeStack, SDragInfo& info) override;
    bool DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    // The item's description for its slot and, beside a shop, what the shop pays for it; a weapon
    // shortcut, empty or not, also names the weapon-change keys (not with the pad).
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    // Takes the item off into any free place of the inventory; with Alt held drops it on the ground.
    void OnCellRightClick(int nCell) override;
    // X takes the focused item off; Y asks to drop it and a second Y drops it, B keeps it. For an item
    // that joins another Y offers the drop or, with X, the choice of the item it joins (X on it joins,
    // B keeps it apart).
    bool OnPadButton(int nItemId, int nCode) override;
    // On a cell with an item: taking it off, and its drop (or drop-or-join); elsewhere the line is cleared.
    void ShowPadContext(int nItemId) override;
    // Only the item of the first slot (the weapon in hand) goes into the bar, as an inventory item.
    bool DefineHotKey(int nItemId, bool bTestOnly) override;

    int GetShortcutCount() const { return m_nShortcuts; }
    // Cells holding an item take the pad's focus; while a slot is chosen for an item, the slots it may
    // take; while a join source's candidates are marked, the cells that can take it.
    bool CanPadFocus(int nItemId) const;
    // The framework's question about the pad focus gets the same answer.
    bool CanPadFocus(int nItemId, int) override { return CanPadFocus(nItemId); }
    // The first cell that can take the pad's focus, 0 for none.
    int DefaultPadFocusItem() const;
    bool SetDefaultPadFocus() override { return SelectPadItemById(DefaultPadFocusItem()); }
    // The cell whose drop waits for the pad's confirmation, -1 for none.
    int GetPadDropCell() const { return m_nPadDropCell; }
    // While the pointer moves: the cells that can take the item about to be dropped.
    void UpdateDropHighlight(int x, int y);
    // The pad chooses a slot for an item of the template: the slots it may take are checked and the pad
    // focus goes to the first empty one (else the first); End clears it.
    void StartSlotSelection(uint32_t nTemplateId);
    void EndSlotSelection();
    // The cells that can take the source are checked and the pad focus goes to the first; Clear ends it.
    void MarkJoinCandidates(const SPadJoinSource& source);
    void ClearJoinCandidates();
    // The cell whose worn item an item would be compared with: the first slot (then shortcut) the item
    // may take whose worn piece is equipment of the same group of objects; -1 for none or no equipment.
    int ComparisonCell(const CInventoryItem& item) const;
    // The cell's tip shown and kept open clear of the rectangle (the tip it is compared with), or hidden.
    void ShowCellTooltipBeside(int nCell, const SInterfaceRect& rAvoid);
    void HideCellTooltip(int nCell);
    int ShowComparisonTipFor(const CInventoryItem& item, const SInterfaceRect& rAvoid) override;
    void HideComparisonTipCell(int nCell) override { HideCellTooltip(nCell); }
    const CHeroJoinQuestion& GetJoinQuestion() const { return m_join.GetQuestion(); }

protected:
    bool HoldsItem(int nCell) const;
    // The commands with their sounds: the piece put down, or the join sound and effect over the item it
    // joins. A take-off lands on the inventory's cell nOntoCell (-1: on no item).
    void TakeOff(int nCell, int nColumn, int nRow, const CItemsListControl* pInventory, int nOntoCell);

private:
    // The waiting join: into an inventory item (target cell -1) or another equipment cell.
    struct SPendingJoin {
        int nSourceCell = -1;
        int nTargetCell = -1;
        int nColumn = -1;
        int nRow = -1;
        int nInventoryCell = -1;
    };
    // Issues the answered join; false when its cells no longer hold items.
    bool IssuePendingJoin(const SPendingJoin& join);
    // A drop on the inventory grid: a join (after a question) with the item it lands on, else a take-off.
    bool DropOnInventory(int nCell, const CItemsListControl& inventory, int nTargetCell, int nColumn, int nRow);
    void MoveToSlot(int nCell, int nTargetCell);
    void DropOnGround(int nCell);

    int m_nShortcuts = 0;
    CHeroPendingJoin<SPendingJoin> m_join;
    SDropHighlightSource m_highlight;
    int m_nPadDropCell = -1;
    // The pad's drop-or-join question and join choice (see OnPadButton).
    bool OnPadDropOrJoin(int nItemId, int nCode);
    bool OnPadJoinChoice(int nItemId, int nCode);
    void StartPadJoinChoice(int nCell);
    void EndPadQuestion();
    CItemsListControl* InventoryList() const;
    // The cell whose drop-or-join waits, -1 for none.
    int m_nPadDropJoinCell = -1;
    // The template a slot is chosen for (0: none), this control's item the pad joins into another, and a
    // source whose candidates this control marks.
    uint32_t m_nSlotSelectionTemplate = 0;
    SPadJoinSource m_padJoin;
    SPadJoinSource m_joinCandidates;
};

// The equipment's and the inventory's drop marks for the pointer, on every screen that shows them.
void UpdateEquipmentAndInventoryDropMarks(CItemsControlArray& controls, int x, int y);
