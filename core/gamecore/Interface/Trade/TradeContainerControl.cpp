/*
 * Shows one side's trade offer as pages of a cell grid and turns presses, drags and pad buttons on
 * it into trade commands. FillCells lays the offer out from the trade state, using the pages of
 * the previous fill to keep items in place, and copies the current page into the base list's
 * cells; the cell handlers index those same cells. The take-back methods work on the own side
 * alone: they select the tab for the item's kind, send the command and play the item's sound on
 * success. UpdateTexts follows each layout, finished refresh and page turn.
 */
#include "gamecore/Interface/Trade/TradeContainerControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Inventory/ContainerItemsPage.h"
#include "gamecore/Interface/Inventory/StackDrag.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <utility>

namespace {

// Magic slot controls: cells 0..2 the spell cards, 3..11 three boosters a row.
constexpr int MAGIC_SLOT_ROWS = 3;
// Three card cells plus three rows of three boosters: 3 + 3 * 3 = 12. A cell number of 12 or more
// belongs to no row.
constexpr int MAGIC_SLOT_CELLS = 12;
constexpr int MAGIC_BOOSTERS_PER_ROW = 3;
// Where an offered item's tip opens (left and above) and the item it is placed beside.
constexpr int OFFER_TIP_SIDE = 4;
constexpr int OFFER_TIP_VALUE = 1318;

// Runs as an argument of the base class constructor, before the control's members exist, so it
// works from its parameters and the constant id table alone.
CItemsListControl::SLayout OfferLayout(int nSide, int nColumns, int nRows)
{
    const STradeOfferIds& ids = TradeOfferIds(nSide);
    CItemsListControl::SLayout layout;
    layout.nCellTemplateItemId = ids.nCellModel;
    layout.nCountTemplateItemId = ids.nCountModel;
    layout.nFirstCellId = ids.nFirstCell;
    layout.nFirstCountId = ids.nFirstCount;
    layout.nAreaItemId = ids.nGrid;
    layout.nColumns = nColumns;
    layout.nRows = nRows;
    return layout;
}

} // namespace

// Any side other than the partner's gets the own row, so the index stays within the table's two
// entries.
const STradeOfferIds& TradeOfferIds(int nSide)
{
    return TRADE_OFFER_IDS[nSide == TRADE_SIDE_PARTNER ? 1 : 0];
}

bool GetItemUnitValue(const CInventoryItem& item, int32_t& nValue)
{
    // Gold counts its amount; everything else its base price.
    if (IsGoldItem(item, nValue))
        return true;
    // The lookup hands back the category together with the price; only the price is used here.
    int nCategory = 0;
    return GetItemPriceCategory(item.m_nTemplateId, nCategory, nValue, item.GetEquipmentBlock(), item.GetSlotObject());
}

// The count is widened to 64 bits before the multiplication: 100000 pieces at 50000 give
// 5000000000, which a 32-bit product could not hold. Items without a unit value add nothing, and
// an empty offer totals 0.
int64_t OfferTotalValue(const CInventoryItems& arrItems)
{
    int64_t nTotal = 0;
    for (const CInventoryItem& item : arrItems) {
        int32_t nValue = 0;
        if (GetItemUnitValue(item, nValue))
            nTotal += int64_t{item.m_nCount} * nValue;
    }
    return nTotal;
}

// Wraps the offer and the previous pages as cells, lets LayoutPages give each offered cell a page,
// then sorts the items into one list per page. Within a page the items keep the order of the
// cells.
std::vector<SOfferPage> LayoutOfferPages(const CInventoryItems& arrOffer, int nColumns, int nRows,
                                         const std::vector<SOfferPage>& arrPrevious)
{
    // The offer is packed as every paged grid is: the cells carry their page, the items their place.
    CSArray<CInterfaceInventoryItem> arrCells, arrOld;
    for (const CInventoryItem& item : arrOffer)
        arrCells.Add(CInterfaceInventoryItem{item});
    // The page number goes along with each old item, since the same grid place exists on every
    // page.
    for (size_t nPage = 0; nPage < arrPrevious.size(); ++nPage) {
        for (const CInventoryItem& item : arrPrevious[nPage].arrItems)
            arrOld.Add(CInterfaceInventoryItem{item, 1, 0, int(nPage)});
    }
    // Without previous pages null is passed, as on the first fill or after the control cleared its
    // pages; the whole offer is then placed afresh.
    const int nPages = LayoutPages(nColumns, nRows, arrCells, arrPrevious.empty() ? nullptr : &arrOld);
    // The clamp keeps a negative count from turning into a huge size_t.
    std::vector<SOfferPage> arrPages(size_t(std::max(nPages, 0)));
    for (const CInterfaceInventoryItem& cell : arrCells) {
        const size_t nPage = size_t(std::max(cell.m_nValue, 0));
        // The cell's page number decides, not the returned count: with 2 pages made and a cell on
        // page 3, the list grows to 4 so that index 3 exists.
        if (nPage >= arrPages.size())
            arrPages.resize(nPage + 1);
        arrPages[nPage].arrItems.push_back(cell.m_item);
    }
    return arrPages;
}

// The counts are raised to 1 separately for the base and for the members, because the base is
// built first. A 0 x 0 request gives a 1 x 1 grid until Layout measures the real one.
CTradeContainerControl::CTradeContainerControl(int nSide, int nColumns, int nRows)
    : CItemsListControl(OfferLayout(nSide, std::max(nColumns, 1), std::max(nRows, 1))), m_nSide(nSide),
      m_nColumns(std::max(nColumns, 1)), m_nRows(std::max(nRows, 1))
{
}

// Both sides answer the same id, so the id alone does not tell the own offer from the partner's;
// the dialog's FindTradeContainer goes by their order.
int CTradeContainerControl::GetId() const
{
    return TRADE_OFFERS_CONTROL_ID;
}

// The state is looked up through the hosting dialog at each call and not kept. It is null when the
// host is no trade screen, so callers check it.
STradeState* CTradeContainerControl::GetTradeState() const
{
    return GetHostTradeState(*this);
}

// The own offer comes from the screen's state, the partner's from the partner hero's own trade
// data. The pointer leads into that live data, so it is used at once and not stored.
const CInventoryItems* CTradeContainerControl::GetShownOffer() const
{
    STradeState* pState = GetTradeState();
    if (!pState || m_nSide == TRADE_SIDE_OWN)
        return pState ? &pState->m_aOffer : nullptr;
    const CHero* pPartner = GetTradeSideUnit(*pState);
    return pPartner && !pPartner->m_Trade.m_bTradeEnded ? &pPartner->m_Trade.m_aOffer : nullptr;
}

// The cells hold the current page alone: cell index i is item i of that page, not of the whole
// offer.
void CTradeContainerControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    arrCells.RemoveAll();
    const CInventoryItems* pOffer = GetShownOffer();
    // m_arrPages is both the previous layout and the result. Clearing it beforehand is how
    // MeasureGrid and Refresh ask for a layout without old places.
    m_arrPages = LayoutOfferPages(pOffer ? *pOffer : CInventoryItems(), m_nColumns, m_nRows, m_arrPages);
    // The offer may have shrunk: on page 2 with 2 pages left this gives page 1. With no pages it
    // gives 0, and the check below returns before m_arrPages is indexed.
    m_nPage = std::clamp(m_nPage, 0, std::max(GetPageCount() - 1, 0));
    if (m_nPage >= GetPageCount())
        return;
    // Null is allowed here and leaves the cells unmarked.
    const CHero* pLocal = GetTradeLocalHero();
    for (const CInventoryItem& item : m_arrPages[static_cast<size_t>(m_nPage)].arrItems) {
        CInterfaceInventoryItem cell;
        cell.m_item = item;
        // Goods the local hero could not wear show dimmed.
        cell.m_bMarked = pLocal && item.m_nKind == ITEM_KIND_EQUIPMENT &&
                                 !MeetsItemRequirements(item.m_nTemplateId, *pLocal, item.GetEquipmentBlock())
                             ? 1
                             : 0;
        arrCells.Add(cell);
    }
}

// The grid is measured before the base's layout runs, so that the base already works with the
// final columns and rows.
void CTradeContainerControl::Layout()
{
    const STradeOfferIds& ids = TradeOfferIds(m_nSide);
    // An id of 0 means the side has no such item, like the partner's take-all. Items the control
    // already owns are skipped, so a repeated layout does not add them twice.
    for (int nId : {ids.nPrevious, ids.nNext, ids.nTakeAll, ids.nTitle, ids.nTotal}) {
        if (CSDialogItem* pItem = nId > 0 && !OwnsDialogItemId(nId) ? GetDialogItem(nId) : nullptr)
            AddDialogItem(pItem);
    }
    // The offer's grid is the control's area: presses, drops and the pointer find it there.
    if (CSDialogItem* pGrid = GetDialogItem(ids.nGrid)) {
        SetArea(pGrid->GetRect());
        MeasureGrid(pGrid->GetRect());
    }
    CItemsListControl::Layout();
    UpdateTexts();
}

void CTradeContainerControl::MeasureGrid(const SInterfaceRect& rcGrid)
{
    int nColumns = 0, nRows = 0;
    SInterfaceRect rcInventory;
    CItemTemplate* pCellTemplate = nullptr;
    // Without an inventory grid to measure, the counts the control was made with stay.
    if (!GetInventoryGridGeometry(GetOwner(), nColumns, nRows, rcInventory, pCellTemplate) || rcInventory.Width() < 1 ||
        rcInventory.Height() < 1)
        return;
    // nColumns and nRows go in as the inventory's counts and come back as this grid's.
    CommonGridSize(rcGrid.Width(), rcGrid.Height(), nColumns, nRows, rcInventory.Width(), rcInventory.Height(), nColumns,
                   nRows);
    nColumns = std::max(nColumns, 1);
    nRows = std::max(nRows, 1);
    // Clearing the pages at every layout would move items from their kept places, so an unchanged
    // size must leave here.
    if (nColumns == m_nColumns && nRows == m_nRows)
        return;
    // Places on pages of another size mean nothing: the offer is laid out afresh.
    m_nColumns = nColumns;
    m_nRows = nRows;
    m_arrPages.clear();
    SetGridSize(nColumns, nRows);
}

// Handles a deal's swap of the offers on top of the base's refresh. Each side has its own swap
// flag, in the own state or in the partner hero's trade data, and each control clears just the
// flag of its side, so neither takes the signal from the other.
int CTradeContainerControl::Refresh(int bWorldChanged)
{
    STradeState* pState = GetTradeState();
    const CHero* pPartner = pState ? GetTradeSideUnit(*pState) : nullptr;
    STradeState* pSideState = m_nSide == TRADE_SIDE_OWN ? pState
                              : pPartner                 ? const_cast<STradeState*>(&pPartner->m_Trade)
                                                         : nullptr;
    // The offers changed places in a deal: laid out anew, not kept in their old places.
    const bool bExchanged = pSideState && pSideState->m_bOffersSwapped;
    if (bExchanged)
        m_arrPages.clear();
    const int nBusy = CItemsListControl::Refresh(bWorldChanged || bExchanged);
    // Leaving here keeps m_bOffersSwapped set, so the next call starts the fresh layout again and
    // the swap is not lost.
    if (nBusy)
        return nBusy;
    RefreshCells(bExchanged ? 1 : 0);
    if (bExchanged)
        pSideState->m_bOffersSwapped = 0;
    UpdateTexts();
    return 0;
}

// An unchanged text is not written again, which lets UpdateTexts run at every refresh. Ids of 0
// and ids without a dialog item are passed over.
void CTradeContainerControl::SetText(int nId, const CSStringW& strText)
{
    auto* pItem = nId > 0 ? dynamic_cast<CSDialogItem*>(GetDialogItem(nId)) : nullptr;
    if (pItem && !(pItem->GetControlText() == strText))
        pItem->SetControlText(strText);
}

void CTradeContainerControl::UpdateTexts()
{
    const STradeOfferIds& ids = TradeOfferIds(m_nSide);
    STradeState* pState = GetTradeState();
    if (!pState)
        return;
    CSStringW strTitle;
    if (m_nSide == TRADE_SIDE_OWN)
        strTitle = TranslateFormat("translateTradeYourItems", SFormatArg::Int32(0));
    else
        strTitle = TranslateFormat("translateTradeRemotePlayerItems", SFormatArg::TextW(pState->m_strPartnerName.GetText()));
    SetText(ids.nTitle, strTitle);
    const CInventoryItems* pOffer = GetShownOffer();
    const int64_t nTotal = pOffer ? OfferTotalValue(*pOffer) : 0;
    // m_nShownTotal starts at -1, so a first total of 0 is written too.
    if (nTotal != m_nShownTotal) {
        m_nShownTotal = nTotal;
        SetText(ids.nTotal, TranslateFormat("translateTradeTotalValue", SFormatArg::Int64(nTotal)));
    }
    // On the only page both buttons are off. With no pages the count less one is -1, so page 0
    // does not enable the next button either.
    for (const auto& [nId, bEnable] : {std::pair{ids.nPrevious, m_nPage > 0}, std::pair{ids.nNext, m_nPage < GetPageCount() - 1}}) {
        if (auto* pButton = nId > 0 ? dynamic_cast<CSDialogItem*>(GetDialogItem(nId)) : nullptr)
            pButton->EnableWindow(bEnable);
    }
    const int nTakeAll = m_nSide == TRADE_SIDE_OWN && CanTakeAll(*pState) ? 1 : 0;
    auto* pTakeAll = ids.nTakeAll > 0 ? dynamic_cast<CSDialogItem*>(GetDialogItem(ids.nTakeAll)) : nullptr;
    // m_nShownTakeAll starts at 1: a button that may be used from the start is left as it is, and
    // the first 0 disables it.
    if (pTakeAll && nTakeAll != m_nShownTakeAll) {
        m_nShownTakeAll = nTakeAll;
        pTakeAll->EnableWindow(nTakeAll);
    }
}

// The answer tells whether a page was turned. OnPadButton passes it on, while the wheel and the
// page buttons count as handled either way.
bool CTradeContainerControl::NextPage()
{
    return m_nPage < GetPageCount() - 1 && TurnPage(m_nPage + 1);
}

bool CTradeContainerControl::PreviousPage()
{
    return m_nPage > 0 && TurnPage(m_nPage - 1);
}

// Both callers check nPage against the page count first. The cells are refreshed before the pad
// selection is redone, so the selection meets the new page's cells.
bool CTradeContainerControl::TurnPage(int nPage)
{
    m_nPage = nPage;
    RefreshCells(1);
    UpdateTexts();
    // The pad stays on the page: on the cell now under its pointer.
    OnPadSelectAtCursor(1, 1);
    return true;
}

// A page button counts as handled even at the first or last page, and take-all even if nothing
// came back. Without a trade state the command is declined and the base is not asked.
bool CTradeContainerControl::OnItemCommand(int nId)
{
    const STradeOfferIds& ids = TradeOfferIds(m_nSide);
    STradeState* pState = GetTradeState();
    if (!pState)
        return false;
    if (nId == ids.nPrevious || nId == ids.nNext) {
        nId == ids.nNext ? NextPage() : PreviousPage();
        return true;
    }
    // The partner's take-all id is 0; the first test keeps a command with id 0 from matching it.
    if (ids.nTakeAll > 0 && nId == ids.nTakeAll) {
        TakeAllBack(*pState, false);
        return true;
    }
    return CItemsListControl::OnItemCommand(nId);
}

// Over the grid the wheel is used up even when no page is left to turn. A delta of 0 or below goes
// forward.
bool CTradeContainerControl::OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags)
{
    const CSDialogItem* pGrid = GetDialogItem(TradeOfferIds(m_nSide).nGrid);
    if (!pGrid || !pGrid->GetRect().Contains(x, y))
        return CItemsListControl::OnMouseWheel(x, y, nDelta, nFlags);
    nDelta <= 0 ? NextPage() : PreviousPage();
    return true;
}

// nId less the first cell's id gives the index: on the own side 4103 - 4100 = 3. Ids below the
// first cell give a negative index and are refused, as are empty cells.
bool CTradeContainerControl::GetDragInfo(int nId, int nWholeStack, SDragInfo& info)
{
    // Only the own offer's goods can be taken back.
    const int nIndex = nId - GetLayout().nFirstCellId;
    if (m_nSide != TRADE_SIDE_OWN || !GetTradeState() || nIndex < 0 || nIndex >= GetCells().GetSize() ||
        !GetCells()[nIndex].HasItem())
        return false;
    info = SDragInfo{};
    GetStackDragInfo(GetCells()[nIndex].m_item.m_nCount, GetLayout().nFirstCountId + nIndex, nWholeStack != 0, true, info);
    return true;
}

// Takes one piece, or the stack while Ctrl is held, to any place: the first two -1 name no place,
// the third no item to join. Nothing happens while the screen has no inventory control.
void CTradeContainerControl::OnCellDoubleClick(int nIndex)
{
    if (m_nSide == TRADE_SIDE_OWN && nIndex >= 0 && nIndex < GetCells().GetSize() &&
        GetOwner() && GetOwner()->FindById(HERO_CONTROL_INVENTORY))
        TakeBackCell(GetCells()[nIndex].m_item, -1, -1, -1, IsCtrlKeyHeldNow() != 0);
}

void CTradeContainerControl::GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    tip = SCellTip();
    if (!cell.HasItem())
        return;
    tip.strText = FormatItemText(cell, -1, -1, 0);
    tip.nSide = OFFER_TIP_SIDE;
    tip.nValue = OFFER_TIP_VALUE;
    tip.bLive = cell.m_item.m_nKind == ITEM_KIND_EQUIPMENT;
}

// Lights the first slot, in slot order, that takes the item's template for the local hero; an item
// that fits slots 4 and 5 lights 4 alone. An item that fits none changes nothing.
void CTradeContainerControl::OnCellTooltipShown(CItemsListControlToolTip&, int nIndex)
{
    const CHero* pHero = GetTradeLocalHero();
    if (!pHero || nIndex < 0 || nIndex >= GetCells().GetSize())
        return;
    const uint32_t nTemplateId = GetCells()[nIndex].m_item.m_nTemplateId;
    for (int nSlot = 0; nSlot < HERO_EQUIPMENT_SLOT_CELLS; ++nSlot) {
        if (IsSlotAllowedForTemplate(nTemplateId, nSlot, *pHero)) {
            LightEquipmentCell(nSlot);
            return;
        }
    }
}

void CTradeContainerControl::OnCellTooltipHidden(CItemsListControlToolTip&, int)
{
    LightEquipmentCell(-1);
}

void CTradeContainerControl::OnClose()
{
    LightEquipmentCell(-1);
}

// Treats the old and the new cell in one pass. From 2 to -1, cell 2 goes dark and -1 is skipped;
// from 2 to 2 the cell is set lit twice and stays lit.
void CTradeContainerControl::LightEquipmentCell(int nCell)
{
    CItemsControl* pEquipment = GetOwner() ? GetOwner()->FindById(HERO_CONTROL_EQUIPMENT) : nullptr;
    for (const int nOld : {m_nLitEquipmentCell, nCell}) {
        CSDialogItem* pButton = pEquipment && nOld >= 0 ? pEquipment->GetDialogItem(HERO_EQUIPMENT_FIRST_CELL_ID + nOld) : nullptr;
        if (pButton)
            pButton->SetHover(nOld == nCell ? 1 : 0);
    }
    // Without an equipment control no cell was lit, so none is remembered.
    m_nLitEquipmentCell = pEquipment ? nCell : -1;
}

// A tab switch rebuilds the dialog's controls. The callers therefore copy the item first and go on
// with the copy, as their parameter may refer into GetCells().
void CTradeContainerControl::SelectTabOf(const CInventoryItem& item)
{
    if (auto* pDialog = dynamic_cast<CTradeInventoryDialog*>(GetDialog()))
        pDialog->SelectTabForItem(item.m_nTemplateId);
}

// The tab is switched before CanChangeOffer is asked, so the item's tab shows even when the offer
// is locked. False means no command went out and no sound played.
bool CTradeContainerControl::TakeBackCell(const CInventoryItem& item, int nX, int nY, int32_t nJoinEntryId, bool bWholeStack)
{
    STradeState* pState = GetTradeState();
    const CHero* pHero = GetTradeLocalHero();
    if (m_nSide != TRADE_SIDE_OWN || !pState || !pHero)
        return false;
    // Keep the item in sight: the piece lands on the tab that shows its kind.
    CInventoryItem taken = item;
    SelectTabOf(taken);
    if (!CanChangeOffer(*pState))
        return false;
    // A piece the hero could not carry stays offered, and the weight blinks to say why; a piece that joins
    // an item it is dropped on needs no room of its own.
    STakeOffer offer;
    auto* pStrip = GetOwner() ? dynamic_cast<CHeroMoneyWeightControl*>(GetOwner()->FindById(HERO_MONEY_CONTROL_ID)) : nullptr;
    // One negative coordinate is enough to mean any place.
    const int32_t nPlace = nX < 0 || nY < 0 ? GRID_NO_PLACE : PackGridPlace(nX, nY);
    // A failed check stops the move just for weight or room; after any other refusal TakeBack is
    // still called and its answer decides. Without the money and weight control the check is
    // skipped.
    if (nJoinEntryId < 0 && pStrip && !pHero->GetHeroItems().CheckTakeBack(taken.m_nEntryId, nPlace, offer) &&
        (offer.m_Refusal.m_bOverWeight || offer.m_Refusal.m_bNoRoom)) {
        if (offer.m_Refusal.m_bOverWeight)
            pStrip->BlinkTexts(false, true);
        return false;
    }
    if (!TakeBack(*pState, taken, nX, nY, nJoinEntryId, bWholeStack))
        return false;
    PlayItemSound(taken, false);
    return true;
}

// Asks neither CanChangeOffer nor the room check that TakeBackCell makes; TakeBackToSlot's answer
// decides. nSlot is -1 when the drop names no slot.
bool CTradeContainerControl::TakeBackCellToSlot(const CInventoryItem& item, int nSlot, bool bWholeStack)
{
    STradeState* pState = GetTradeState();
    if (m_nSide != TRADE_SIDE_OWN || !pState || !GetTradeLocalHero())
        return false;
    CInventoryItem taken = item;
    SelectTabOf(taken);
    if (!TakeBackToSlot(*pState, taken, nSlot, bWholeStack))
        return false;
    PlayItemSound(taken, false);
    return true;
}

// nCellIndex counts in this control, nTargetCell in the one dropped on. The target's kind picks
// the slot or the inventory way back, and other kinds refuse the drop.
bool CTradeContainerControl::DropOnControl(int nCellIndex, int, int, CItemsControl* pTarget, int nTargetCell,
                                           int nColumn, int nRow, int nWholeStack)
{
    STradeState* pState = GetTradeState();
    if (m_nSide != TRADE_SIDE_OWN || !pState || !pTarget || nCellIndex < 0 || nCellIndex >= GetCells().GetSize())
        return false;
    const CInventoryItem& item = GetCells()[nCellIndex].m_item;
    const bool bWhole = nWholeStack != 0;
    switch (pTarget->GetId()) {
    case HERO_CONTROL_EQUIPMENT:
        return TakeBackCellToSlot(item, nTargetCell, bWhole);
    case HERO_CONTROL_MAGIC_SLOTS: {
        // Cell 1 is the card of row 1. Cell 7 is a booster, (7 - 3) / 3 = 1, so row 1 as well.
        // Cells -1 and 12 give -1.
        const int nRowOfCell = nTargetCell < 0 ? -1
                               : nTargetCell < MAGIC_SLOT_ROWS ? nTargetCell
                               : nTargetCell < MAGIC_SLOT_CELLS ? (nTargetCell - MAGIC_SLOT_ROWS) / MAGIC_BOOSTERS_PER_ROW
                                                                : -1;
        return TakeBackCellToSlot(item, item.IsMagicCard() ? nRowOfCell : -1, bWhole);
    }
    case HERO_CONTROL_INVENTORY: {
        const auto* pList = pTarget->IsListControl() ? static_cast<CItemsListControl*>(pTarget) : nullptr;
        // An entry id of 0 or more also turns off TakeBackCell's room check, which runs only for a
        // negative join id.
        const int32_t nJoin = pList && nTargetCell >= 0 && nTargetCell < pList->GetCells().GetSize()
                                  ? pList->GetCells()[nTargetCell].m_item.m_nEntryId
                                  : -1;
        return TakeBackCell(item, nColumn, nRow, nJoin, bWhole);
    }
    case HERO_CONTROL_MAGIC_INVENTORY:
        return TakeBackCell(item, nColumn, nRow, -1, bWhole);
    default:
        return false;
    }
}

// Confirming on a filled own cell counts as handled even when the take-back is refused, while
// take-all hands on the command's own answer. Presses on partner cells or empty cells go to the
// base.
bool CTradeContainerControl::OnPadButton(int nItemId, int nCode)
{
    STradeState* pState = GetTradeState();
    switch (nCode) {
    case PAD_BUTTON_DPAD_UP:
    case PAD_BUTTON_DPAD_LEFT:
        return PreviousPage();
    case PAD_BUTTON_DPAD_DOWN:
    case PAD_BUTTON_DPAD_RIGHT:
        return NextPage();
    case PAD_BUTTON_A: {
        const STradeOfferIds& ids = TradeOfferIds(m_nSide);
        if (ids.nTakeAll > 0 && nItemId == ids.nTakeAll)
            return pState && TakeAllBack(*pState, false);
        const int nIndex = nItemId - GetLayout().nFirstCellId;
        if (m_nSide == TRADE_SIDE_OWN && nIndex >= 0 && nIndex < GetCells().GetSize() && GetCells()[nIndex].HasItem()) {
            TakeBackCell(GetCells()[nIndex].m_item, -1, -1, -1, IsCtrlKeyHeld(0) != 0);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return CItemsListControl::OnPadButton(nItemId, nCode);
}

// The partner's take-all id is 0, so item 0 ends in the first branch and is refused there. The
// cells cover one page, but FillCells keeps the page within range, so they are empty just when the
// offer is.
bool CTradeContainerControl::CanPadFocus(int nItemId) const
{
    const int nTakeAll = TradeOfferIds(m_nSide).nTakeAll;
    if (nItemId == nTakeAll)
        return m_nSide == TRADE_SIDE_OWN && nTakeAll > 0 && GetCells().GetSize() > 0;
    return IsPadCellInView(*this, nItemId);
}

// The answer tells whether the item is one of this control's, not whether a line was added: a
// partner cell gives true with at most the page line.
bool CTradeContainerControl::AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const
{
    if (nItemId == TradeOfferIds(m_nSide).nTakeAll && nItemId > 0) {
        if (CanTakeAll(state))
            arrEntries.push_back("translateXPadContextMsgTradeTakeAll");
    } else if (IsPadCellInView(*this, nItemId)) {
        if (m_nSide == TRADE_SIDE_OWN && CanChangeOffer(state))
            arrEntries.push_back("translateXPadContextMsgTradeTake");
    } else {
        return false;
    }
    if (GetPageCount() >= 2)
        arrEntries.push_back("translateXPadContextMsgContainerScrollPage");
    return true;
}
