#pragma once
// The local hero's items on the trade screen: the hero screen's inventory grid, equipment slots, magic
// book and magic slots, whose way out leads into the own offer instead of a shop, a container, an
// alchemy pot or the ground. An item is offered by a drop on an offer control or by the pad's confirm
// button (one piece: the whole-stack modifier never counts while the pad drives); a right click gives
// nothing away. What the bases do within the hero's own controls (moving, equipping, taking off, placing
// cards) stays, without join questions where a trade gives no time for them. Every offer goes through
// TradeCommands.h, which checks the trade state, the local hero, CanChangeOffer and the offer's weight.
// Main thread only.
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Trade/TradePadContext.h"

// The pad button that offers the focused item.
constexpr int TRADE_PAD_OFFER = 10;

class CTradeInventoryControl final : public CHeroInventoryControl, public ITradePadContext {
public:
    // On the equipment: equips into the slot; on the own offer: offers; within the grid: as the base.
    bool DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    // Nothing: the base drops the item on the ground.
    void OnCellRightClick(int nCell) override;
    // Equipment goes into the equipment's selected slot (or any), with the whole-stack modifier.
    void OnCellDoubleClick(int nCell) override;
    bool OnPadButton(int nItemId, int nCode) override;
    bool CanPadFocus(int nItemId) const override;
    // On a cell: into the offer (while it may change), then dropping.
    bool AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const override;

private:
    // The equip command of a trade: equipment only, into nSlot (-1 any).
    void TradeEquip(int nCell, int nSlot, bool bWholeStack);
};

class CTradeSubObjectsControl final : public CHeroSubObjectsControl {
public:
    // As on the hero screen, placed by its side only: the trade screen has no item to open it beside.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    // On either offer: offers the slot's item; within the slots: moves it at once; on the inventory: as
    // the base.
    bool DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    // Takes the piece off into any free place; a trade never drops it, Alt or not.
    void OnCellRightClick(int nCell) override;
};

class CTradeMagicInventoryControl final : public CHeroMagicInventoryControl, public ITradePadContext {
public:
    // The book opens on the first school, whichever the hero screen showed last, and does not remember it.
    void Layout() override;
    void OnClose() override {}
    // On the slots: as the base; on either offer: offers the card.
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void OnCellRightClick(int) override {}
    // The card's description, beside the magic controls' tip item.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    bool OnPadButton(int nItemId, int nCode) override;
    bool CanPadFocus(int nItemId) const override;
    // On a card: into the offer (while it may change), then placing and dropping as the base.
    bool AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const override;
};

class CTradeMagicSlotsControl final : public CHeroMagicSlotsControl {
public:
    // On the book or within the slots: as the base; on either offer: offers the spell card or booster.
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    // Takes the card out of its slot, with the whole-stack modifier; never drops it.
    void OnCellRightClick(int nIndex) override;
    // The card's description for its slot (and booster place), beside the magic controls' tip item.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
};
