#pragma once
// The item control that shows a list of items as cells: every inventory grid, equipment or magic slot
// row, container, shop and loot page and trade offer derives from it. It owns the cell records, makes
// one item button (with an optional count label) per cell inside its cell area, keeps the cells in step
// with the game data at every world update (counts and entry ids in place; any other difference
// rebuilds the buttons), lets the user select cells and scroll a horizontally scrolling grid (buttons,
// wheel, right-button drag), and turns a drop of a cell into DropOnControl with the target control,
// its cell and the grid place under the dragged item's top-left cell. Derived classes supply the data
// (FillCells) and issue the commands; nothing here writes into game objects. Each cell with an item has
// a tool-tip with the rules script's description of the item, while the item tool-tips setting is on.
// Main thread only.
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"
#include "gamecore/Interface/Widgets/ItemsListControlToolTip.h"

class CHero;
class CItemTemplate;

// The game rules' words of the inventory grid's visible columns and rows (bytes 308 and 312).
constexpr int GAME_RULES_WORD_INVENTORY_COLUMNS = 77;
constexpr int GAME_RULES_WORD_INVENTORY_ROWS = 78;

// One cell: the item it shows and its states (enabled, marked = dimmed, and a value of the derived
// control). A cell made from an item is enabled and unmarked.
struct CInterfaceInventoryItem {
    CInventoryItem m_item;
    int m_bEnabled = 1;
    int m_bMarked = 0;
    int m_nValue = 0;

    bool HasItem() const { return m_item.m_nTemplateId != 0; }
};

// The item control kind id of list controls.
constexpr int ITEMS_LIST_CONTROL_ID = 1;
// Styles of the cell buttons and count labels.
constexpr uint32_t CELL_BUTTON_STYLE = 0x90000000;
constexpr uint32_t CELL_BUTTON_DISABLED_STYLE = 0x98000000;
constexpr uint32_t COUNT_LABEL_STYLE = 0x80800000;
// Design pixels a right-button press moves before the grid follows the pointer.
constexpr int DRAG_SCROLL_START_DISTANCE = 5;
// What OnMouseMove answers while a right-button drag scrolls.
constexpr int MOUSE_MOVE_DRAG_SCROLLING = 2;
// The right button in a mouse message's flags.
constexpr uint32_t MOUSE_FLAG_RBUTTON = 0x2;

// The rectangle of an item of cw x ch cells at (column, row) of a columns x rows grid over the area,
// shrunk by one scaled pixel on each side; false when the cell's item has no extents.
bool GridCellRect(const CInterfaceInventoryItem& cell, int nColumns, int nRows, const SInterfaceRect& area,
                  SInterfaceRect& rect);

// The text put into the key's translation as its one string argument, unless the translation is
// exactly "%s"; a result holding "<p/>" is rich text, where each newline becomes "<br>".
CSStringW TranslateRichText(const CSStringW& strText, const char* szKey);

// The console setting "Interface.ItemTooltips": item cells have tool-tips while it is not 0.
int& ItemTooltipsSetting();
// The rules script's description of a cell's item for the hero (null: no running hero, as for a stored
// character) with its statistics block and item list (arena addresses, may be null): the display name
// is the item's own name, else with nMode the name the hero gives the item (a brewed item's formula),
// else its template's; names that begin with "translate" are translated. Empty for an empty cell and
// without the script's command.
CSStringW FormatItemTooltip(const CInterfaceInventoryItem& cell, const CHero* pHero, int a, int b, const void* pStats,
                            const void* pList, int nMode);
// FormatItemTooltip for a running hero with its own statistics and its alchemy formulas as the item list.
CSStringW FormatHeroItemText(const CInterfaceInventoryItem& cell, const CHero& hero, int a, int b, int nMode);
// FormatHeroItemText for the local hero; empty without a local hero.
CSStringW FormatItemText(const CInterfaceInventoryItem& cell, int a, int b, int nMode);

class CItemsListControl : public CItemsControl, public IItemTipListener {
public:
    // How the control is laid out; set by the derived class before it is attached.
    struct SLayout {
        // The cells are the dialog template's buttons first, first + 1, ..., updated in place.
        int bTemplateCells = 0;
        int bSelectionAllowed = 0;
        int bScrollMode = 0;
        int nCellTemplateItemId = 0;
        int nCountTemplateItemId = 0;
        int nFirstCellId = 0;
        int nFirstCountId = 0;
        int nAreaItemId = 0;
        int nColumns = 0;
        int nRows = 0;
        int nTotalColumns = 0;
        int nBackButtonId = 0;
        int nForwardButtonId = 0;
    };

    explicit CItemsListControl(const SLayout& layout) : m_layout(layout) {}
    // Unhooks the tips of the shown cells, which may outlive the control on the dialog stack.
    ~CItemsListControl() override;

    // ---- slots of the base ----
    int GetId() const override { return ITEMS_LIST_CONTROL_ID; }
    bool IsListControl() const override { return true; }
    bool OnRightMouseUp(int x, int y, uint32_t nFlags) override;
    int OnMouseMove(int x, int y, uint32_t nFlags) override;
    bool OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags) override;
    void Layout() override;
    bool OnItemCommand(int nId) override;
    bool OnItemRightClick(int nId) override;
    bool OnItemDoubleClick(int nId) override;
    bool OnItemRightDoubleClick(int nId) override;
    int Refresh(int bWorldChanged) override;
    bool OnDrop(int nSourceId, int x, int y, int nModifiers) override;
    // The dragged cell's item makes its pick-up sound.
    void OnDragStarted(int nCellId) override;
    // Gives every shown cell its tip again.
    void UpdateTooltips() override;
    // The pad's held stick repeats column steps; the cells' scrolling state ends 20 counts after it began.
    void OnTimer() override;
    // Pad codes PAD_DECREASE and PAD_INCREASE step the grid back and forward (scroll mode only).
    bool OnPadButton(int nFocusedId, int nCode) override;

    // What a cell's tip shows: the text, the side it prefers to open to, the value it refers to (-1:
    // none) and whether the control hears when it opens and closes.
    struct SCellTip {
        CSStringW strText;
        int nSide = 0;
        int nValue = -1;
        bool bLive = false;
    };
    // The cell's tip; by default the item's description (none for an empty cell), side 0, no value, not
    // live.
    virtual void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip);
    void OnCellTooltipShown(CItemsListControlToolTip&, int) override {}
    void OnCellTooltipHidden(CItemsListControlToolTip&, int) override {}
    // The cell's tip made, given its new text, or (for a cell whose text is empty) destroyed.
    void SetCellTooltip(int nIndex, const CInterfaceInventoryItem& cell);

    // ---- what derived lists answer or replace ----
    // Issues the command of a drop of the cell; pTarget is null outside every control, and the target
    // cell, column and row are -1 when unknown. True when a command went out.
    virtual bool DropOnControl(int, int, int, CItemsControl*, int, int, int, int) { return false; }
    // Fills the array from the game data.
    virtual void FillCells(CSArray<CInterfaceInventoryItem>&) {}
    virtual void SelectCell(int nIndex);
    virtual void OnCellRightClick(int) {}
    virtual void OnCellDoubleClick(int) {}
    virtual void OnCellRightDoubleClick(int) {}
    // Whether a shown cell's item lies in the visible columns (always outside scroll mode or without bTest).
    virtual bool IsCellInView(int nCellId, int bTest);
    virtual bool IsSameItem(const CInventoryItem& a, const CInventoryItem& b);

    // ---- cells ----
    // Fills the cells anew; a difference other than counts and entry ids (or bForce) rebuilds the buttons.
    void RefreshCells(int bForce);
    void RebuildCells();
    // Count above 1: the label shows it; else the label is hidden.
    void SetCountLabel(int nLabelId, int nCount);
    // The tip of a shown cell; null without one.
    CItemsListControlToolTip* CellTip(int nIndex) const;
    // The index of the shown cell button under the point, or -1.
    int ShownCellAtPoint(int x, int y) const;
    // The dragged cell (bUseDragSource during a drag), else the cell under the point (bUsePoint) inside
    // the control's area; -1 when there is none.
    int GetCellAtPoint(int x, int y, bool bUsePoint, bool bUseDragSource, CInventoryItem* pItem) const;

    // ---- scrolling (scroll mode) ----
    // A step or a page; after a change, with the pad in use, the pad focus goes to the cell under the
    // pad pointer (bFocusAtPointer) or leaves the cells.
    bool ScrollBack(int bPage, int bFocusAtPointer = 0);
    bool ScrollForward(int bPage, int bFocusAtPointer = 0);
    void ScrollTo(int nColumn);
    // Brings the item of a shown cell into view with the least scrolling.
    void OnItemFocused(int nCellId) override;
    // Every shown cell's button shows the scrolling state (its tip stays shut) while on; with the pad in
    // use the pad focus leaves the cells while they scroll and comes back to the cell under the pad
    // pointer when they stop.
    void SetCellsScrolling(bool bOn);
    // With the pad in use, in scroll mode or with bForce: the pad focus goes to the shown cell under the
    // pad pointer (bAtPointer) where CanPadFocus agrees, else it leaves the control's items.
    void OnPadSelectAtCursor(int bAtPointer, int bForce);
    bool AreCellsScrolling() const { return m_bCellsScrolling != 0; }

    const SLayout& GetLayout() const { return m_layout; }
    // For a derived list that learns its layout only when it is attached (before the items are laid out).
    void SetLayout(const SLayout& layout) { m_layout = layout; }
    const CSArray<CInterfaceInventoryItem>& GetCells() const { return m_arrCells; }
    const SInterfaceRect& GetCellArea() const { return m_rcCellArea; }
    int GetSelectedCell() const { return m_nSelectedCell; }
    int GetTemplateCellCount() const { return m_nTemplateCells; }
    int GetFirstRowCells() const { return m_nFirstRowCells; }
    int GetScrollPosition() const { return m_nScrollPosition; }
    int IsChanged() const { return m_bChanged; }
    float GetDragScrollDistance() const { return m_fDragScrollDistance; }
    CItemTemplate* GetCellTemplate() const { return m_pCellTemplate; }

    // The grid's columns and rows, for lists that measure their grid when they are laid out.
    void SetGridSize(int nColumns, int nRows)
    {
        m_layout.nColumns = nColumns;
        m_layout.nRows = nRows;
    }
    void SetTotalColumns(int nTotalColumns) { m_layout.nTotalColumns = nTotalColumns; }

    // Sign applied to wheel deltas; factor of a right-button drag's horizontal movement.
    static int s_nWheelDirection;
    static float s_fDragScrollFactor;
    // Interface clock counts between column steps while the pad's stick is held left or right.
    static int s_nPadScrollInterval;

    // The cell index of a shown cell's dialog item id, or -1.
    int ShownCellIndex(int nId) const;
    // The join of the item into the target's cell: the join sound of the two and the join effect over
    // that cell.
    void PlayJoinInto(const CInventoryItem& item, const CItemsListControl& target, int nTargetCell) const;

private:
    // Reads the interface template of a template item and destroys the item.
    CItemTemplate* TakeTemplateOfItem(int nId);
    // Replaces the template's cell buttons by item buttons of the same id, place and look.
    void AdoptTemplateCells();
    // The left edge of the cell's button, 0 when none was made.
    int CreateCellItem(int nId, int nLabelId, int nIndex, const CInterfaceInventoryItem& cell, bool bSelected);
    void CreateCountLabel(int nLabelId, const SInterfaceRect& rcCell, const SInterfaceRect& rcClip);
    void SetCellItem(int nId, int nLabelId, const CInterfaceInventoryItem& cell, bool bSelected);
    void DestroyShownCells();
    void DestroyCellTip(int nIndex);
    bool CellsMatch(const CSArray<CInterfaceInventoryItem>& arrNew);
    void UpdateInPlace(const CSArray<CInterfaceInventoryItem>& arrNew);
    void UpdateCheckedMarks();
    int LabelIdOf(int nIndex) const { return m_layout.nFirstCountId > 0 ? m_layout.nFirstCountId + nIndex : 0; }
    // Dropping.
    CItemsControl* DropTarget(int x, int y, const SInterfaceRect* pImage) const;
    void DropGridPlace(const CItemsListControl& target, const CInterfaceInventoryItem& dragged,
                       const SInterfaceRect& rcImage, int& nColumn, int& nRow) const;
    // Scrolling.
    void RepositionCells();
    void UpdateScrollButtons();
    bool ItemCoversColumns(int nFirst, int nLast) const;
    void SetScrollPosition(int nPosition);
    int OnDragScrollMove(int x, int y);
    void EndDragScroll();
    // A wheel or pad step: the scrolling state begins (bRenew: or starts its time again).
    void NoteScrollStep(bool bRenew);
    void RepeatPadScroll(uint32_t nNow);
    // The pad focus to the shown cell under the pad pointer inside the cell area; false when there is
    // none or CanPadFocus refuses it.
    bool FocusCellAtPadPointer();
    // The entry id of the item in the cell that holds the pad focus; 0 when the focus is elsewhere.
    int32_t PadFocusEntryId() const;
    // Gives the pad focus back to the first cell holding the entry, when the rebuild took it away.
    void RestorePadFocus(int32_t nEntryId);

    SLayout m_layout;
    CItemTemplate* m_pCellTemplate = nullptr;
    CItemTemplate* m_pCountTemplate = nullptr;
    int m_nCountAlignment = 0;
    int m_nTemplateCells = 0;
    int m_nFirstRowCells = 0;
    SInterfaceRect m_rcCellArea;
    int m_nShownCells = 0;
    int m_nSelectedCell = -1;
    CSArray<CInterfaceInventoryItem> m_arrCells;
    int m_bChanged = 0;
    int m_nScrollPosition = 0;
    CSArray<int> m_arrCellX;
    int m_bDragScrollCandidate = 0;
    int m_bDragScrolling = 0;
    int m_nDragScrollPressX = 0, m_nDragScrollPressY = 0;
    float m_fDragScrollDistance = 0.0f;
    int m_nColumnWidth = 0;
    int m_bCellsScrolling = 0;
    // Interface clock at which the scrolling state began or a pad step renewed it; 0: no end by time
    // (a drag-scroll ends it itself).
    uint32_t m_nScrollingSince = 0;
    // Interface clock of the last pad step; 0: none.
    uint32_t m_nPadScrollTime = 0;
};

// The list control of a kind among the controls; null when there is none or that control is no list.
CItemsListControl* FindListControl(const CItemsControlArray* pControls, int nKind);

// Beside the open tip of an item not worn, the tip of the worn piece it would replace (the equipment
// control's comparison cell): the cell shown, -1 for none. HideComparisonTip closes it and sets -1.
int ShowComparisonTip(const CItemsControlArray* pControls, const CInventoryItem& item,
                      const CItemsListControlToolTip& hovered);
void HideComparisonTip(const CItemsControlArray* pControls, int& nCell);
