#pragma once
// The tool-tip of an item cell: a game tool-tip that tells the list control it describes a cell of when it
// opens and closes, so that the control can show what the item would change (a comparison with the worn
// item) only while the tip is up. The control hooks itself in with the cell index and unhooks before it
// goes; a tip without a control is a plain game tool-tip. Main thread only.
#include "gamecore/Interface/Widgets/GameToolTip.h"

// Interface clock counts the pointer rests on a cell before its tip opens, and the drawing layer of item
// tips (over the item screens' own tips).
constexpr int ITEM_TIP_SHOW_DELAY = 2;
constexpr int ITEM_TIP_LAYER = 9;

class CItemsListControlToolTip;

// What a list control hears of its cells' tips.
class IItemTipListener {
public:
    virtual void OnCellTooltipShown(CItemsListControlToolTip& tip, int nCell) = 0;
    virtual void OnCellTooltipHidden(CItemsListControlToolTip& tip, int nCell) = 0;

protected:
    ~IItemTipListener() = default;
};

class CItemsListControlToolTip : public CToolTipCtrlEx {
public:
    // Hooks the listener in for the cell (null unhooks: the cell index becomes 0).
    void SetCell(IItemTipListener* pListener, int nCell);
    IItemTipListener* GetListener() const { return m_pListener; }
    int GetCell() const { return m_nCell; }

    void OnShow() override;
    void OnHide() override;

private:
    IItemTipListener* m_pListener = nullptr;
    int m_nCell = 0;
};
