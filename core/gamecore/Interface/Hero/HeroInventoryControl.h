#pragma once
// The inventory grid of the hero screen: every item of the local hero's main inventory but the magic
// cards, each over as many grid squares as its template is large, at the item's own grid place, in a
// grid that scrolls sideways and reopens where it was left. Items are moved within the grid, joined
// (after a question), used or equipped, put into the equipment slots and dropped on the ground; every
// change is a player command. Beside an open container or shop they are stored or sold, beside the
// alchemy pot put into it. Also the join helpers other item controls share (the grid's geometry is the
// inventory grid's, InventoryGrid.h).
// Main thread only.
#include "gamecore/Interface/Inventory/HeroJoinQuestion.h"
#include "gamecore/Interface/Inventory/InventoryGrid.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"

#include <initializer_list>

class CContainerObjectControl;
class CHeroAlchemyControl;

constexpr int HERO_INVENTORY_AREA_ID = 1167;
// The count model the grid's cells copy (the cell model is the grid's), and the buttons that scroll it
// back and forward.
constexpr int HERO_INVENTORY_COUNT_MODEL_ID = 1477;
constexpr int HERO_INVENTORY_SCROLL_BACK_ID = 1534;
constexpr int HERO_INVENTORY_SCROLL_FORWARD_ID = 1535;
constexpr int HERO_INVENTORY_FIRST_CELL_ID = 3500;
constexpr int HERO_INVENTORY_FIRST_COUNT_ID = 3800;

// Where the tool-tips of the hero's own items open, beside the cell.
constexpr int HERO_ITEM_TIP_SIDE = 2;
// The state bit of a cell that can take the item about to be dropped.
constexpr uint32_t CELL_DROP_TARGET = 0x40;

// Which item a drop highlight was last made for: a cell of a control (-1, -1: none; -2 forces a new one).
struct SDropHighlightSource {
    int nCell = -1;
    int nControl = -1;
};

// Marks with CELL_DROP_TARGET every cell of the target that can take the item about to be dropped: the
// dragged cell of one of the sources, else the cell under the point in one of them (in that order); a
// source cell is never its own target. Nothing is redone while the item's cell and control are those of
// the last highlight.
void UpdateDropHighlight(CItemsListControl& target, std::initializer_list<const CItemsListControl*> sources, int x,
                         int y, SDropHighlightSource& last);

// Whether the item can be joined into a cell of a list control: the cell holds an item, there is a local
// hero and its join rules accept the item into the cell's item.
bool CanJoinInto(const CItemsListControl& control, int nCell, const CInventoryItem& item);
// Whether the item joins into a cell of the inventory grid or the equipment among the controls, other
// than its own cell of the source control.
bool HasJoinTargets(const CItemsControlArray* pControls, const CInventoryItem& item, const CItemsListControl* pSource,
                    int nSourceCell);
// Whether the item joins into a cell of the list other than its own cell of the source control.
bool HasJoinTargetIn(const CItemsListControl& list, const CInventoryItem& item, const CItemsListControl* pSource,
                     int nSourceCell);

// An item the pad joins into another: its cell, entry id and control kind, while the player chooses the
// item it goes into (the candidates are marked); none while nControl is -1.
struct SPadJoinSource {
    int nCell = -1;
    int32_t nEntryId = -1;
    int nControl = -1;
    bool IsSet() const { return nControl >= 0; }
};
// The source's item, found again by its entry id in its control (its cell in *pCell); null when it went.
const CInventoryItem* FindPadJoinSource(const CItemsControlArray* pControls, const SPadJoinSource& source,
                                        int* pCell = nullptr);
// Whether the list's cell can take the source's item (never the source's own cell).
bool CanTakePadJoinSource(const CItemsListControl& list, int nCell, const SPadJoinSource& source);
// Every cell of the list the pad may focus now (its CanPadFocus) is checked, the others not; the pad focus
// goes to the first checked cell (with bPreferEmpty the first empty one, else the first). False for none.
bool CheckPadFocusableCells(CItemsListControl& list, bool bPreferEmpty);
// No cell of the list is checked but the selected one (which shows the selection so).
void UncheckCells(CItemsListControl& list);
// The index of the list's cell that holds the dialog's pad focus, -1 for none.
int PadFocusedCell(const CItemsListControl& list);
// A cell keeps (or loses) the hover look while the pad moves its item.
void SetCellHover(CItemsListControl& list, int nCell, bool bHover);

// The pad line of a move into the container control among the controls: szShopKey when a shop buys the
// item, none when a shop does not buy it, szContainerKey for any other container; none without one.
const char* ContainerMovePadLine(const CItemsControlArray* pControls, const CInventoryItem& item,
                                 const char* szShopKey, const char* szContainerKey);
// The grid square rectangle an item takes at its own grid place in the inventory grid among the
// controls (the grid of an inventory control when one is there, else of the inventory's template), and
// the grid's cell template; false without a local hero or a grid.
bool GetItemPictureRect(const CInventoryItem& item, const CItemsControlArray* pControls, SInterfaceRect& rect,
                        CItemTemplate*& pCellTemplate);

class CHeroInventoryControl : public CItemsListControl {
public:
    CHeroInventoryControl();
    ~CHeroInventoryControl() override;

    int GetId() const override { return HERO_INVENTORY_CONTROL_ID; }
    // Only with a local hero.
    void Attach(CItemsControlArray* pOwner) override;
    // Closes an open join question and a comparison tip, and keeps the scroll position for the next opening.
    void OnClose() override;
    // Issues a join once its question is answered yes; then the list's refresh.
    int Refresh(int bWorldChanged) override;
    // A stack drags one item and leaves the rest counted, unless the whole stack goes (Ctrl).
    bool GetDragInfo(int nCellId, int bWholeStack, SDragInfo& info) override;
    bool DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    // The item's description and, beside a shop, what the shop pays for it.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    // Drops the item on the ground.
    void OnCellRightClick(int nCell) override;
    // At a shop sells the item; otherwise uses or equips it (into the equipment's selected slot when one
    // is chosen), joining after a question when it joins that slot's item.
    void OnCellDoubleClick(int nCell) override;
    // A stores the item in an open container (sells it at a shop), else puts it into the alchemy pot (a
    // formula is learnt). X uses a potion or a teleport item and puts on equipment the hero may wear, a
    // piece for several slots after the slot is chosen (X on it, B keeps it). Y asks to drop the item and
    // a second Y drops it; for an item that joins another Y offers the drop or, with X, the choice of the
    // item it joins (X on it joins, B keeps it apart). B ends every question.
    bool OnPadButton(int nItemId, int nCode) override;
    // On a cell with an item: the move into an open container (else the use of an alchemy formula), the
    // use X offers, and the drop (or drop-or-join) Y offers; elsewhere the line is cleared.
    void ShowPadContext(int nItemId) override;
    // A cell's item goes into the bar as an inventory item.
    bool DefineHotKey(int nItemId, bool bTestOnly) override;
    // While a piece of equipment's tip is open, the tip of the worn piece it would replace opens beside it.
    void OnCellTooltipShown(CItemsListControlToolTip& tip, int nCell) override;
    void OnCellTooltipHidden(CItemsListControlToolTip& tip, int nCell) override;

    // The entry id of the item under a point of the grid, or -1.
    int32_t EntryIdAtPoint(int x, int y) const;
    // While the pointer moves: the grid's cells that can take the item about to be dropped.
    void UpdateDropHighlight(int x, int y);
    const CHeroJoinQuestion& GetJoinQuestion() const { return m_join.GetQuestion(); }
    // The cell the pad starts on: of the items in view, the topmost, then leftmost; 0 for none.
    int DefaultPadFocusItem();
    bool SetDefaultPadFocus() override { return SelectPadItemById(DefaultPadFocusItem()); }
    // A cell in view; while a join source's candidates are marked, only a cell that can take it.
    bool CanPadFocus(int nItemId, int) override;
    // The cells that can take the source are checked and the pad focus goes to the first; Clear ends it.
    void MarkJoinCandidates(const SPadJoinSource& source);
    void ClearJoinCandidates();
    // The entry whose drop waits for the pad's confirmation, -1 for none.
    int32_t GetPadDropEntry() const { return m_nPadDropEntry; }

    // The scroll position the grid reopens at.
    static int s_nSavedScrollPosition;

protected:
    // The pad line's entries for the cell's item after its move: the use X offers, then the drop (or
    // drop-or-join) Y offers.
    void AddPadUseAndDropLines(int nCell, std::vector<const char*>& arrLines) const;

private:
    // The waiting join: a grid cell (target cell) or an equipment slot (target slot).
    struct SPendingJoin {
        int nSourceCell = -1;
        int nTargetSlot = -1;
        int nTargetCell = -1;
        int bWholeStack = 0;
    };
    // Issues the answered join; false when its cells no longer hold items.
    bool IssuePendingJoin(const SPendingJoin& join);
    // Into an equipment slot (-1: none): a question first when the item joins the slot's item.
    bool UseIntoSlot(int nCell, int nSlot, int bWholeStack, bool bJoin);
    // The use command with its sound: the join sound and effect over the worn piece the item joins, else
    // the item put down.
    void IssueUseWithSound(const CInventoryItem& item, int nSlot, bool bJoin, int bWholeStack);
    // The join of the item into the grid's cell, with the join sound and effect.
    void IssueJoinWithSound(const CInventoryItem& item, int nTargetCell, int bWholeStack);
    // Into the open container, or sold to the open shop.
    bool StoreInContainer(CContainerObjectControl& container, const CInventoryItem& item, int bWholeStack);
    // Into the pot cell (0..5), or a formula learnt when dropped on the formula list; false otherwise or
    // while the pot takes nothing.
    bool DropIntoPot(const CHeroAlchemyControl& alchemy, const CInventoryItem& item, int nPotCell, int x, int y,
                     int bWholeStack);

    CHeroPendingJoin<SPendingJoin> m_join;
    // The cell showing the entry, -1 for none.
    int CellOfEntry(int32_t nEntryId) const;
    // The focused cell's item may be used with X.
    bool CanUseWithPad(const CInventoryItem& item) const;

    // The pad's questions and choices (see OnPadButton).
    bool OnPadSlotChoice(int nItemId, int nCode);
    bool OnPadDropOrJoin(int nItemId, int nCode);
    bool OnPadJoinChoice(int nItemId, int nCode);
    bool OnPadDropQuestion(int nItemId, int nCode);
    // After a formula item is used or learnt: the alchemy page shows the formula it teaches.
    void ShowFormulaOf(const CInventoryItem& item) const;
    // A into the open container, else into the pot.
    void PadStoreOrPot(const CInventoryItem& item);
    // The pot slot a pad A fills: the first ingredient slot holding a stack the item joins, else the
    // first empty one; -1 for none.
    static int PotSlotFor(const CHeroAlchemyControl& alchemy, const CInventoryItem& item);
    // Whether X must let the player choose the equipment slot of the item.
    bool NeedsSlotChoice(const CInventoryItem& item) const;
    void StartPadSlotChoice(int nCell);
    void StartPadJoinChoice(int nCell);
    // The pad's question ends: the pad is free again and the question's line goes.
    void EndPadQuestion();
    void EndPadJoinChoice(int nSourceCell, bool bRefocusSource);
    CItemsListControl* EquipmentList() const;

    SDropHighlightSource m_highlight;
    int32_t m_nPadDropEntry = -1;
    // The entry waiting for its equipment slot, and the entry whose drop-or-join waits (-1: none).
    int32_t m_nPadSlotEntry = -1;
    int32_t m_nPadDropJoinEntry = -1;
    // This control's item the pad joins into another, and a source whose candidates this control marks.
    SPadJoinSource m_padJoin;
    SPadJoinSource m_joinCandidates;
    // The equipment cell whose tip is open beside a hovered item's, -1 for none.
    int m_nComparisonCell = -1;
};
