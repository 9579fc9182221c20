#pragma once
// The right-hand page of the hero screen when it is opened on something other than the hero: a chest,
// a dead unit's body, a horse's bags or a trader's goods. The object's items lie on pages of a grid with
// the hero inventory's square size; every item keeps its page and place while it stays. The player takes
// one piece, a stack or everything into the inventory, the equipment or the magic slots; in a shop the
// same commands buy, and the price lines (AppendShopPrice) tell the screen's other controls what the shop
// asks and pays. Every action is a command on the local player's order path. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Inventory/HeroJoinQuestion.h"
#include "gamecore/Interface/Inventory/PagedItemsControl.h"

#include <cstdint>

class CHero;
class CStoreable;

constexpr int CONTAINER_CONTROL_ID = 10;
// The hero screen's item that places the page, and the dialog template of the page's items.
constexpr int CONTAINER_AREA_ID = 1180;
constexpr int CONTAINER_TEMPLATE = 15637;
// Commands: take (or buy) one piece or a stack; take everything.
constexpr int32_t CONTAINER_COMMAND_TAKE = 101;
constexpr int32_t CONTAINER_COMMAND_TAKE_ALL = 102;
// Interface-clock steps the horse title blinks when the horse cannot take an item, and the steps of one
// blink phase.
constexpr int CONTAINER_TITLE_BLINK_STEPS = 60;
constexpr int CONTAINER_TITLE_BLINK_PHASE = 10;

// What the shop shows beside an item's text: its buy price (bBuying) or what it pays for the hero's item
// (nothing for an item it does not buy), with "translateShopPriceFormat", after a line break when the
// text is not empty. Nothing without a shop.
void AppendShopPrice(const CInventoryItem& item, CStoreable* pShop, int32_t nBuyPercent, int32_t nSellPercent,
                     CSStringW& strText, bool bBuying);

// Whether the object's class carries saddle bags (a horse the hero screen shows beside the hero).
bool HasSaddleBags(const CStoreable* pObject);

// The price line of the shop the controls show beside the hero's item: what it pays for the item
// (nothing without a shop among the controls).
void AppendOpenShopPrice(const CItemsControlArray* pControls, const CInventoryItem& item, CSStringW& strText);

class CContainerObjectControl : public CPagedItemsControl {
public:
    // bLoot: the object is a dead unit whose body is searched (no shop, its own items and its bags).
    CContainerObjectControl(CStoreable* pObject, bool bLoot);
    // An open join question closes unanswered.
    ~CContainerObjectControl() override;

    int GetId() const override { return CONTAINER_CONTROL_ID; }
    // The page's items come from its own template, with or without a hero.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    // The horse title's blink, then the list's timer.
    void OnTimer() override;
    bool OnItemCommand(int nId) override;
    bool OnPadButton(int nItemId, int nCode) override;
    // A cell of the shown page; Take all while it shows and there is something to take.
    bool CanPadFocus(int nItemId, int) override;
    // Take all when it can take the focus, else the first cell that can.
    bool SetDefaultPadFocus() override;
    // A cell: what A does with it (buy in a shop, else take); Take all: taking everything.
    void ShowPadContext(int nItemId) override;
    // The object whose goods the page shows.
    void CollectReferences(std::vector<CRef<CStoreable>>& arrObjects) override;
    // A join question answered since the last refresh: a yes carries out the waiting take.
    int Refresh(int bWorldChanged) override;
    void OnClose() override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void OnCellDoubleClick(int nIndex) override;
    // The cell's pick-up sound.
    void OnDragStarted(int nId) override;
    // The item's description and, in a shop, what it costs.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    // While a piece of equipment's tip is open, the tip of the worn piece it would replace opens beside it.
    void OnCellTooltipShown(CItemsListControlToolTip& tip, int nCell) override;
    void OnCellTooltipHidden(CItemsListControlToolTip& tip, int nCell) override;

    CStoreable* GetObject() const { return m_pObject.Get(); }
    // A dead unit's body being looted: things are taken from it, never put into it.
    bool IsLoot() const { return m_bLoot != 0; }
    // A living trader whose goods are for sale.
    bool IsShop() const;
    // The shop's price line for an item: buying from the shop, or selling the hero's item to it.
    void AppendPrice(const CInventoryItem& item, CSStringW& strText, bool bBuying) const;
    // The horse cannot take an item: its title blinks.
    void StartTitleBlink();
    // Before the hero's item goes in: the title blinks when the object cannot take it (the store command
    // goes out all the same, the rules decide).
    void WarnUnlessItTakes(const CInventoryItem& item);

    int32_t GetBuyPercent() const { return m_nBuyPercent; }
    int32_t GetSellPercent() const { return m_nSellPercent; }

    // Take commands for a cell of the shown page: into the inventory (column and row -1: anywhere; the
    // entry id of the inventory item it joins, -1 none), or into an equipment slot or magic slot.
    // False for an index outside the page or an empty cell.
    bool IssueTake(int nIndex, int nColumn, int nRow, int32_t nOntoEntryId, bool bWholeStack) const;
    bool IssueTakeToSlot(int nIndex, int nSlot, bool bEquipment, bool bWholeStack) const;
    void IssueTakeAll() const;
    const CHeroJoinQuestion& GetJoinQuestion() const { return m_join.GetQuestion(); }

protected:
    void BuildCells(CSArray<CInterfaceInventoryItem>& arrCells) const override;
    void UpdatePageButtons() override;

private:
    void UpdateTitle();
    void StepTitleBlink();
    void ReadPriceFactors();
    // Before a take: the screen shows the tab the item goes to (a card the magic tab at its school).
    void ShowTabFor(const CInventoryItem& item) const;
    // The list control of the kind among the screen's controls, null without one.
    const CItemsListControl* ListOfKind(int nKind) const;
    // Whether the item joins the item of the cell of the index in the list control of the kind.
    bool JoinsCellOf(const CInventoryItem& item, int nKind, int nIndex) const;
    // The local hero's take test of the cell's item at that place passes, or fails for another reason than
    // gold: only then may a take that joins an inventory item wait for the join question.
    bool TakesWithoutGoldShortage(const CInterfaceInventoryItem& cell, int nColumn, int nRow) const;
    const CInterfaceInventoryItem* PageCell(int nIndex) const;
    // The hero inventory's cell that shows the entry; -1 for none.
    int InventoryIndexOf(int32_t nEntryId) const;
    // When the item joins the item of the cell of the index in the list control of the kind: the join's
    // sound, and its effect over that cell; false (nothing played) otherwise.
    bool PlayJoinOnto(const CInventoryItem& item, int nKind, int nIndex) const;
    // A take onto an item it joins (a target list's cell) asks first and waits; false when it does not wait.
    bool AskBeforeJoin(int nIndex, const CItemsControl& target, int nTargetCell, int nSlot, int nColumn, int nRow,
                       int32_t nOntoEntryId, int bWholeStack);

    // The take that waits for the join question: into an equipment slot (slot 0 or more) or the inventory.
    struct SPendingTake {
        int nCell = -1;
        int nSlot = -1;
        int nColumn = -1;
        int nRow = -1;
        int32_t nOntoEntryId = -1;
        int bWholeStack = 0;
    };
    CHeroPendingJoin<SPendingTake> m_join;

    CRef<CStoreable> m_pObject;
    int m_bLoot;
    int32_t m_nBuyPercent = 100;
    int32_t m_nSellPercent = 100;
    int m_nBlinkSteps = 0;
    int m_nBlinkTime = 0;
    // The equipment cell whose tip is open beside a hovered piece's, -1 for none.
    int m_nComparisonCell = -1;
};
