/*
 * Turns drags, clicks and pad presses on the local hero's own goods into trade or hero commands
 * while the trade screen is open. A drop handler first requires a target and a filled source cell,
 * then branches on the target. Drops on an offer go through the trade state of the hosting screen,
 * moves among the hero's own controls go to the hero base classes or to an issued command, and any
 * other target answers false. The trade state is looked up anew for each action, so without a
 * trade nothing is offered.
 */
#include "gamecore/Interface/Trade/TradeItemSourceControls.h"

#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeContainerControl.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeSide.h"

namespace {

// Answers null for an index outside the cells or an empty cell, so callers may pass an unchecked
// index. The pointer leads into the control's own cell array, so it is good only while those cells
// stay unchanged.
const CInventoryItem* ItemOfCell(const CItemsListControl& control, int nCell)
{
    const CSArray<CInterfaceInventoryItem>& cells = control.GetCells();
    return nCell >= 0 && nCell < cells.GetSize() && cells[nCell].HasItem() ? &cells[nCell].m_item : nullptr;
}

// Goes by the kind id, which both offers share, so it does not tell the sides apart; IsOwnOffer
// does.
bool IsOffer(const CItemsControl* pTarget)
{
    return pTarget && pTarget->GetId() == TRADE_OFFERS_CONTROL_ID;
}

// The cast also takes a null target or another kind of control and then yields null, which answers
// false.
bool IsOwnOffer(const CItemsControl* pTarget)
{
    const auto* pOffer = dynamic_cast<const CTradeContainerControl*>(pTarget);
    return pOffer && pOffer->GetSide() == TRADE_SIDE_OWN;
}

// The item's sound once it went into the offer: the answer of a successful offer.
bool SoundOffered(const CItemsControl& control, const CInventoryItem& item, bool bOffered)
{
    if (bOffered)
        control.PlayItemSound(item, false);
    return bOffered;
}

// Offers one piece of the cell's item or its stack; nothing on a screen without a trade.
bool OfferCellItem(const CItemsListControl& control, int nCell, bool bWholeStack)
{
    const CInventoryItem* pItem = ItemOfCell(control, nCell);
    STradeState* pState = GetHostTradeState(control);
    if (!pItem || !pState)
        return false;
    // Copied before the offer is made, because pItem points into the cells and the sound still
    // needs the item afterwards, even if the offer changes them.
    const CInventoryItem item = *pItem;
    return SoundOffered(control, item, OfferItem(*pState, item, bWholeStack));
}

// Where the tips of the hero's items open on the trade screen, and the item the magic cards' tips are
// placed beside.
constexpr int SOURCE_TIP_SIDE = 2;
constexpr int MAGIC_TIP_VALUE = 1320;

// A magic card's tip: its description for the slot and booster place (-1: none).
void MagicCardTip(const CInterfaceInventoryItem& cell, int nSlot, int nBooster, CItemsListControl::SCellTip& tip)
{
    // Cleared first, so an empty cell leaves an empty tip and not the text of an earlier one.
    tip = CItemsListControl::SCellTip();
    if (!cell.HasItem())
        return;
    tip.strText = FormatItemText(cell, nSlot, nBooster, 1);
    tip.nSide = SOURCE_TIP_SIDE;
    tip.nValue = MAGIC_TIP_VALUE;
}

} // namespace

// ---- inventory grid ----

bool CTradeInventoryControl::DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                           int nColumn, int nRow, int bWholeStack)
{
    if (!pTarget || !ItemOfCell(*this, nCell))
        return false;
    if (pTarget->GetId() == HERO_CONTROL_EQUIPMENT) {
        // Equipping by drag needs a definite slot; a drop beside the slots (-1) is refused here
        // and does not fall back to a free choice.
        if (nTargetCell < 0)
            return false;
        TradeEquip(nCell, nTargetCell, bWholeStack != 0);
        return true;
    }
    // Only the own side's offer takes inventory goods; a drop on the partner's offer falls through
    // to false.
    if (IsOwnOffer(pTarget))
        return OfferCellItem(*this, nCell, bWholeStack != 0);
    if (pTarget == this)
        return CHeroInventoryControl::DropOnControl(nCell, x, y, pTarget, nTargetCell, nColumn, nRow, bWholeStack);
    return false;
}

// Deliberately does nothing, so the base class's handling of a right click does not run on this
// screen.
void CTradeInventoryControl::OnCellRightClick(int)
{
}

void CTradeInventoryControl::OnCellDoubleClick(int nCell)
{
    // The slot selected in the equipment control is the goal. Without an owner or that control it
    // is -1, which TradeEquip passes on as no chosen slot.
    const auto* pEquipment = dynamic_cast<const CItemsListControl*>(GetOwner() ? GetOwner()->FindById(HERO_CONTROL_EQUIPMENT) : nullptr);
    TradeEquip(nCell, pEquipment ? pEquipment->GetSelectedCell() : -1, IsCtrlKeyHeldNow() != 0);
}

bool CTradeInventoryControl::OnPadButton(int nItemId, int nCode)
{
    const int nCell = nItemId - HERO_INVENTORY_FIRST_CELL_ID;
    // The press becomes an offer only while no pad drop entry is active and the cell is filled;
    // otherwise the base class gets it. An id below the first cell's gives a negative index, which
    // ItemOfCell rejects.
    if (nCode == TRADE_PAD_OFFER && GetPadDropEntry() < 0 && ItemOfCell(*this, nCell)) {
        OfferCellItem(*this, nCell, IsCtrlKeyHeld(0) != 0);
        // The press counts as handled even when the offer is refused, so the base class does not
        // act on it too.
        return true;
    }
    return CHeroInventoryControl::OnPadButton(nItemId, nCode);
}

void CTradeInventoryControl::TradeEquip(int nCell, int nSlot, bool bWholeStack)
{
    const CInventoryItem* pItem = ItemOfCell(*this, nCell);
    if (!pItem || pItem->m_nKind != ITEM_KIND_EQUIPMENT || !GetHostTradeState(*this))
        return;
    const CInventoryItem item = *pItem;
    // The third argument says whether the slot was chosen: slot 2 gives true, slot -1 gives false.
    IssueUse({item.m_nEntryId, int32_t(item.m_nTemplateId)}, nSlot, nSlot >= 0, bWholeStack);
    PlayItemSound(item, false);
}

// ---- equipment slots ----

void CTradeSubObjectsControl::OnCellRightClick(int nCell)
{
    if (HoldsItem(nCell))
        TakeOff(nCell, HERO_GRID_ANY_PLACE, HERO_GRID_ANY_PLACE, nullptr, -1);
}

bool CTradeSubObjectsControl::DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                            int nColumn, int nRow, int bWholeStack)
{
    const CInventoryItem* pItem = ItemOfCell(*this, nCell);
    if (!pTarget || !pItem)
        return false;
    if (IsOffer(pTarget)) {
        STradeState* pState = GetHostTradeState(*this);
        const CInventoryItem item = *pItem;
        // An equipped item is offered together with its cell index, which names the slot it
        // leaves; bWholeStack plays no part.
        return pState && SoundOffered(*this, item, OfferEquippedItem(*pState, item, nCell));
    }
    if (pTarget == this) {
        // Dropping an item back on its own slot, or between slots, issues no move.
        if (nTargetCell < 0 || nTargetCell == nCell)
            return false;
        IssueEquipmentMove(nCell, nTargetCell, false);
        return true;
    }
    if (pTarget->GetId() == HERO_CONTROL_INVENTORY)
        return CHeroSubObjectsControl::DropOnControl(nCell, x, y, pTarget, nTargetCell, nColumn, nRow, bWholeStack);
    return false;
}

void CTradeSubObjectsControl::GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    CHeroSubObjectsControl::GetCellText(nIndex, cell, tip);
    // Must follow the base call, which fills the tip; this replaces only its placement value.
    tip.nValue = -1;
}

// ---- magic book ----

void CTradeMagicInventoryControl::GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    MagicCardTip(cell, -1, -1, tip);
}

void CTradeMagicInventoryControl::Layout()
{
    CHeroMagicInventoryControl::Layout();
    // Each layout ends on school 0, whichever was shown before; the base layout runs first.
    SelectSchool(0);
}

bool CTradeMagicInventoryControl::DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                                int nColumn, int nRow, int bWholeStack)
{
    if (!pTarget || !ItemOfCell(*this, nIndex))
        return false;
    if (IsOffer(pTarget))
        return OfferCellItem(*this, nIndex, bWholeStack != 0);
    if (pTarget->GetId() == HERO_CONTROL_MAGIC_SLOTS)
        return CHeroMagicInventoryControl::DropOnControl(nIndex, x, y, pTarget, nTargetCell, nColumn, nRow, bWholeStack);
    return false;
}

bool CTradeMagicInventoryControl::OnPadButton(int nItemId, int nCode)
{
    const int nCell = nItemId - MAGIC_BOOK_FIRST_CELL_ID;
    if (nCode == TRADE_PAD_OFFER && ItemOfCell(*this, nCell)) {
        OfferCellItem(*this, nCell, IsCtrlKeyHeld(0) != 0);
        return true;
    }
    return CHeroMagicInventoryControl::OnPadButton(nItemId, nCode);
}

bool CTradeMagicInventoryControl::CanPadFocus(int nItemId) const
{
    return IsPadCellInView(*this, nItemId);
}

bool CTradeMagicInventoryControl::AddPadContext(int nItemId, const STradeState& state,
                                                std::vector<const char*>& arrEntries) const
{
    const CInventoryItem* pCard = CardOfCell(nItemId - MAGIC_BOOK_FIRST_CELL_ID);
    if (!pCard || !IsPadCellInView(*this, nItemId))
        return false;
    // The offer line appears only while the offer may still change, and ahead of the use and drop
    // lines, which are added either way.
    if (CanChangeOffer(state))
        arrEntries.push_back("translateXPadContextMsgMagicInventoryMoveToContainer");
    AddPadUseAndDropLines(*pCard, arrEntries);
    return true;
}

// ---- magic slots ----

bool CTradeMagicSlotsControl::DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                            int nColumn, int nRow, int bWholeStack)
{
    const CInventoryItem* pCard = ItemOfCell(*this, nIndex);
    if (!pTarget || !pCard)
        return false;
    if (IsOffer(pTarget)) {
        STradeState* pState = GetHostTradeState(*this);
        // Booster cells follow the slot cells: index MAGIC_SLOT_COUNT - 1 is still a slot,
        // MAGIC_SLOT_COUNT the first booster.
        const bool bBooster = nIndex >= MAGIC_SLOT_COUNT;
        const CInventoryItem card = *pCard;
        return pState && SoundOffered(*this, card, OfferSlotCard(*pState, card, MagicSlotOfCell(nIndex), bBooster, bWholeStack != 0));
    }
    if (pTarget == this || pTarget->GetId() == HERO_CONTROL_MAGIC_INVENTORY)
        return CHeroMagicSlotsControl::DropOnControl(nIndex, x, y, pTarget, nTargetCell, nColumn, nRow, bWholeStack);
    return false;
}

void CTradeMagicSlotsControl::GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    MagicCardTip(cell, MagicSlotOfCell(nIndex), MagicBoosterOfCell(nIndex), tip);
}

void CTradeMagicSlotsControl::OnCellRightClick(int nIndex)
{
    IssueTake(nIndex, IsCtrlKeyHeldNow() != 0);
}

bool CTradeInventoryControl::CanPadFocus(int nItemId) const
{
    return IsPadCellInView(*this, nItemId);
}

bool CTradeInventoryControl::AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const
{
    // A cell out of view adds nothing and answers false, the same test that keeps the pad's focus
    // off it.
    if (!IsPadCellInView(*this, nItemId))
        return false;
    if (CanChangeOffer(state))
        arrEntries.push_back("translateXPadContextMsgInventoryMoveToTrade");
    AddPadUseAndDropLines(nItemId - HERO_INVENTORY_FIRST_CELL_ID, arrEntries);
    return true;
}
