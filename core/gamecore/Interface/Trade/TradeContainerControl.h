#pragma once
// One of the two trade offers on the trade screen (control kind 200): side 0 the local hero's own offer,
// side 1 the partner's. The offered items are laid out on pages of a grid (an item keeps its page and
// place while it stays offered; a new one takes the first page with room), the title names the side and
// the total value counts every page. On the own side items are taken back by a double click, by
// dragging them onto the inventory, equipment or magic controls, or all at once by the take-all button;
// the partner's side is display only. Every step goes through TradeCommands.h. Main thread only.
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Trade/TradePadContext.h"

#include <vector>

struct STradeState;

// Dialog items of each side (a take-all of 0: none); the trade screen's template places them.
struct STradeOfferIds {
    int nArea, nCellTemplate, nFirstCell, nFirstCount, nCellModel, nCountModel, nGrid, nTitle, nPrevious, nNext,
        nTakeAll, nTotal;
};
// The own offer, then the partner's.
constexpr STradeOfferIds TRADE_OFFER_IDS[2] = {
    {1180, 15660, 4100, 4400, 1514, 1513, 1179, 1510, 1512, 1511, 1527, 1280},
    {1184, 15661, 5400, 5700, 1271, 1270, 1273, 1272, 1274, 1275, 0, 1281},
};
const STradeOfferIds& TradeOfferIds(int nSide);

// The unit value an item adds to an offer's total, by its template's class; false for a kind without one.
bool GetItemUnitValue(const CInventoryItem& item, int32_t& nValue);
// The sum of count times unit value over the items.
int64_t OfferTotalValue(const CInventoryItems& arrItems);

// One page's items, each at its place on a columns x rows grid.
struct SOfferPage {
    std::vector<CInventoryItem> arrItems;
};
// Lays the offer out on pages; an item of arrPrevious (by entry id) keeps its page and place, pages left
// empty go.
std::vector<SOfferPage> LayoutOfferPages(const CInventoryItems& arrOffer, int nColumns, int nRows,
                                         const std::vector<SOfferPage>& arrPrevious);

class CTradeContainerControl : public CItemsListControl, public ITradePadContext {
public:
    // nColumns x nRows: one page of the grid until the layout measures the grid area against the hero
    // inventory's squares.
    CTradeContainerControl(int nSide, int nColumns, int nRows);

    int GetId() const override;
    int GetSide() const { return m_nSide; }
    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return static_cast<int>(m_arrPages.size()); }
    const std::vector<SOfferPage>& GetPages() const { return m_arrPages; }

    // The base's layout; the side's page, take-all, title and total items become the control's.
    void Layout() override;
    bool OnItemCommand(int nId) override;
    bool OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags) override;
    int Refresh(int bWorldChanged) override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    void OnCellDoubleClick(int nIndex) override;
    bool DropOnControl(int nCellIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int nWholeStack) override;
    // The item's description as for an item the hero does not own, opening to the left and above; an
    // equipment item's tip lights the equipment slot it would take while it is open.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    void OnCellTooltipShown(CItemsListControlToolTip& tip, int nIndex) override;
    void OnCellTooltipHidden(CItemsListControlToolTip& tip, int nIndex) override;
    // The lit equipment slot goes dark with the screen.
    void OnClose() override;
    // The equipment cell lit for the hovered item; -1 for none.
    int GetLitEquipmentCell() const { return m_nLitEquipmentCell; }

    bool NextPage();
    bool PreviousPage();
    // The d-pad turns the pages (up or left back, down or right on); the confirm button takes the cell's
    // piece back (the stack with the whole-stack modifier) or, on the take-all button, everything.
    bool OnPadButton(int nItemId, int nCode) override;

    // The cells in view and, on the own side while cells exist, the take-all button.
    bool CanPadFocus(int nItemId) const override;
    // The framework's question about the pad focus gets the same answer.
    bool CanPadFocus(int nItemId, int) override { return CanPadFocus(nItemId); }
    // A cell: take back (own side, while the offer may change); take-all: while everything may come
    // back; either: the page keys when there are pages to turn.
    bool AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const override;

private:
    // Shows the page (which must exist).
    bool TurnPage(int nPage);
    STradeState* GetTradeState() const;
    // The grid's columns and rows: as many squares of the hero inventory's size as the grid area holds.
    void MeasureGrid(const SInterfaceRect& rcGrid);
    void SelectTabOf(const CInventoryItem& item);
    // Takes the item (one piece, or the stack) back into the inventory at (nX, nY) (-1, -1: anywhere),
    // joining nJoinEntryId (-1 none), after showing the tab of its kind; a piece the hero could not carry
    // is kept and the weight blinks. The item's sound plays when the command went out.
    bool TakeBackCell(const CInventoryItem& item, int nX, int nY, int32_t nJoinEntryId, bool bWholeStack);
    // The same onto an equipment slot or magic slot row, without asking the hero's room.
    bool TakeBackCellToSlot(const CInventoryItem& item, int nSlot, bool bWholeStack);
    // The offer this side shows: empty without a partner, or when the partner left.
    const CInventoryItems* GetShownOffer() const;
    void UpdateTexts();
    void SetText(int nId, const CSStringW& strText);
    // The equipment control's cell of the slot lights (-1: the lit one goes dark).
    void LightEquipmentCell(int nCell);

    int m_nSide;
    int m_nColumns, m_nRows;
    int m_nPage = 0;
    std::vector<SOfferPage> m_arrPages;
    int64_t m_nShownTotal = -1;
    int m_nShownTakeAll = 1;
    int m_nLitEquipmentCell = -1;
};
