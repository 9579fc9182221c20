/*
 * Runs the hero's inventory grid: fills its cells from the hero's items and turns mouse drops,
 * clicks and pad buttons into item commands. Cells are a filtered copy of the inventory, so the
 * pad questions keep the item's entry id and look its cell up again on each press. A join that
 * needs the player's consent waits in m_join and is carried out from Refresh. While a pad question
 * is pending, OnPadButton hands it the buttons, and ending it releases the held focus and clears
 * its line. The free functions at the top work on whichever item list they are given.
 */
#include "gamecore/Interface/Hero/HeroInventoryControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Inventory/HeroItemJoins.h"
#include "gamecore/Interface/Hero/HeroHotKeys.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>

// Static, so the scroll position outlives the control: OnClose writes it and the next Attach
// scrolls back to it. It is shared by all instances and starts at 0 with each run of the program.
int CHeroInventoryControl::s_nSavedScrollPosition = 0;

namespace {

// A potion whose flags word of its block has this bit is not offered to the pad's use line.
constexpr int POTION_BLOCK_WORD_FLAGS = 9;
// Bit 15 of that word: a word of 0x8001 hides the use line, one of 0x7FFF does not.
constexpr int32_t POTION_NOT_PAD_USABLE = 0x8000;
// A count label's id is its cell's plus this.
constexpr int COUNT_LABEL_OFFSET = HERO_INVENTORY_FIRST_COUNT_ID - HERO_INVENTORY_FIRST_CELL_ID;
constexpr int INVENTORY_TIP_VALUE = 1319;

// Pairs the entry id with the template id, the form in which the drop, use, store, pot and learn
// commands here name an item. Grid moves and joins send the bare entry id instead.
SHeroEntryRef EntryOf(const CInventoryItem& item)
{
    return {item.m_nEntryId, static_cast<int32_t>(item.m_nTemplateId)};
}

} // namespace

// Tests the index first, so callers may pass -1 or a stale cell. An empty cell takes no join, and
// without a hero the join rules are not asked at all. The argument order matters to callers: the
// moved item comes first, the one that receives it second.
bool CanJoinInto(const CItemsListControl& control, int nCell, const CInventoryItem& item)
{
    const CSArray<CInterfaceInventoryItem>& cells = control.GetCells();
    if (nCell < 0 || nCell >= cells.GetSize() || !cells[nCell].HasItem() || !GetHeroScreenHero())
        return false;
    return GetHeroItemJoins().CanJoinItems(item, cells[nCell].m_item);
}

// The source cell is left out only when this list is the very one it lies in; in another list the
// same index is an ordinary target. For source cell 3 of the grid, grid cell 3 is skipped, but
// equipment cell 3 is still tried.
bool HasJoinTargetIn(const CItemsListControl& list, const CInventoryItem& item, const CItemsListControl* pSource,
                     int nSourceCell)
{
    for (int i = 0; i < list.GetCells().GetSize(); ++i) {
        if (!(&list == pSource && i == nSourceCell) && CanJoinInto(list, i, item))
            return true;
    }
    return false;
}

// Looks through the grid and the worn items, and passes over a list that is not present. One
// accepting cell is enough, as callers only choose between the plain drop and the drop-or-join
// texts.
bool HasJoinTargets(const CItemsControlArray* pControls, const CInventoryItem& item, const CItemsListControl* pSource,
                    int nSourceCell)
{
    for (int nKind : {HERO_CONTROL_INVENTORY, HERO_CONTROL_EQUIPMENT}) {
        const CItemsListControl* pList = FindListControl(pControls, nKind);
        if (pList && HasJoinTargetIn(*pList, item, pSource, nSourceCell))
            return true;
    }
    return false;
}

// Searches by entry id rather than by a remembered cell, so the item is still found after the list
// has been refilled in another order. The returned pointer leads into the list's cells and must
// not be kept past their next refill. pCell is written only on success, so callers set it to -1
// beforehand.
const CInventoryItem* FindPadJoinSource(const CItemsControlArray* pControls, const SPadJoinSource& source, int* pCell)
{
    const CItemsListControl* pList = source.IsSet() ? FindListControl(pControls, source.nControl) : nullptr;
    for (int i = 0; pList && i < pList->GetCells().GetSize(); ++i) {
        const CInterfaceInventoryItem& cell = pList->GetCells()[i];
        if (cell.HasItem() && cell.m_item.m_nEntryId == source.nEntryId) {
            if (pCell)
                *pCell = i;
            return &cell.m_item;
        }
    }
    return nullptr;
}

// False once the source item is gone, and false for the source's own cell, so an item is never
// offered to itself.
bool CanTakePadJoinSource(const CItemsListControl& list, int nCell, const SPadJoinSource& source)
{
    int nSourceCell = -1;
    const CInventoryItem* pItem = FindPadJoinSource(list.GetOwner(), source, &nSourceCell);
    return pItem && !(list.GetId() == source.nControl && nCell == nSourceCell) && CanJoinInto(list, nCell, *pItem);
}

// Checks every cell that can take the pad focus and unchecks the rest, then moves the focus to one
// of the accepting cells. With cell 0 filled and accepting, 1 refusing, and 2 empty and accepting,
// the focus goes to 2 if bPreferEmpty is set and to 0 if not. Returns false when no cell accepts,
// or when the selection itself fails.
bool CheckPadFocusableCells(CItemsListControl& list, bool bPreferEmpty)
{
    const int nFirstId = list.GetLayout().nFirstCellId;
    int nFirst = -1, nFirstEmpty = -1;
    for (int i = 0; i < list.GetCells().GetSize(); ++i) {
        const bool bTakes = list.CanPadFocus(nFirstId + i, 1);
        if (CSDialogItem* pButton = list.GetDialogItem(nFirstId + i))
            pButton->SetStateBits(CTRL_CHECKED, bTakes ? 1 : 0);
        if (bTakes && nFirst < 0)
            nFirst = i;
        if (bTakes && nFirstEmpty < 0 && !list.GetCells()[i].HasItem())
            nFirstEmpty = i;
    }
    const int nFocus = bPreferEmpty && nFirstEmpty >= 0 ? nFirstEmpty : nFirst;
    return nFocus >= 0 && list.SelectPadItemById(nFirstId + nFocus);
}

void UncheckCells(CItemsListControl& list)
{
    // The selected cell keeps the checked look it shows the selection with.
    for (int i = 0; i < list.GetCells().GetSize(); ++i)
        if (CSDialogItem* pButton = list.GetDialogItem(list.GetLayout().nFirstCellId + i))
            pButton->SetStateBits(CTRL_CHECKED, i == list.GetSelectedCell() ? 1 : 0);
}

// The dialog has one pad item for all its controls, so ownership is checked before its id is read
// as a cell of this list. -1 means that the focus lies elsewhere, which lets callers ask the grid
// and the equipment in turn.
int PadFocusedCell(const CItemsListControl& list)
{
    const CSDialog* pDialog = list.GetDialog();
    const auto* pFocus = pDialog ? dynamic_cast<const CSDialogItem*>(pDialog->GetPadItem()) : nullptr;
    return pFocus && list.OwnsDialogItem(pFocus) ? list.ShownCellIndex(pFocus->GetId()) : -1;
}

// A negative cell does nothing, so the result of a failed lookup can be passed straight in when a
// pad question ends.
void SetCellHover(CItemsListControl& list, int nCell, bool bHover)
{
    if (CSDialogItem* pButton = nCell >= 0 ? list.GetDialogItem(list.GetLayout().nFirstCellId + nCell) : nullptr)
        pButton->SetHover(bHover ? 1 : 0);
}

// Gives the container text for anything that is not a shop, loot included. At a shop only a
// sellable item gets a line; for the others, and with no container object open, the result is null
// and callers add nothing.
const char* ContainerMovePadLine(const CItemsControlArray* pControls, const CInventoryItem& item,
                                 const char* szShopKey, const char* szContainerKey)
{
    const auto* pContainer =
        dynamic_cast<const CContainerObjectControl*>(pControls ? pControls->FindById(HERO_CONTROL_CONTAINER) : nullptr);
    if (!pContainer || !pContainer->GetObject())
        return nullptr;
    if (!pContainer->IsShop())
        return szContainerKey;
    return IsSellableTemplate(item.m_nTemplateId) ? szShopKey : nullptr;
}

// Wraps the item in a temporary cell so that GridCellRect can place it with the inventory grid's
// own geometry; no list is changed.
bool GetItemPictureRect(const CInventoryItem& item, const CItemsControlArray* pControls, SInterfaceRect& rect,
                        CItemTemplate*& pCellTemplate)
{
    int nColumns = 0, nRows = 0;
    SInterfaceRect area;
    if (!GetInventoryGridGeometry(pControls, nColumns, nRows, area, pCellTemplate))
        return false;
    CInterfaceInventoryItem cell;
    cell.m_item = item;
    return GridCellRect(cell, nColumns, nRows, area, rect);
}

void UpdateDropHighlight(CItemsListControl& target, std::initializer_list<const CItemsListControl*> sources, int x,
                         int y, SDropHighlightSource& last)
{
    SDropHighlightSource source;
    CInventoryItem item;
    // The first hit wins, and it also fills in the item. All sources are asked in one mode before
    // any is asked in the other, so a later source's hit in the first pass beats an earlier
    // source's hit in the second.
    for (const bool bUsePoint : {false, true}) {
        for (const CItemsListControl* pSource : sources) {
            const int nCell = pSource && source.nCell < 0 ? pSource->GetCellAtPoint(x, y, bUsePoint, !bUsePoint, &item) : -1;
            if (nCell >= 0)
                source = {nCell, pSource->GetId()};
        }
    }
    // Runs the join tests over all cells only when the source changes. The result is therefore
    // tied to the cells as they were, which is why FillCells resets the remembered source.
    if (source.nCell == last.nCell && source.nControl == last.nControl)
        return;
    last = source;
    const bool bSameControl = source.nControl == target.GetId();
    for (int i = 0; i < target.GetCells().GetSize(); ++i) {
        // With no source every cell gets 0, which takes the old highlight away. Testing for a
        // source first also keeps the unfilled item out of the join rules.
        const bool bTarget = source.nCell >= 0 && !(bSameControl && i == source.nCell) && CanJoinInto(target, i, item);
        if (CSDialogItem* pButton = target.GetDialogItem(target.GetLayout().nFirstCellId + i))
            pButton->SetStateBits(CELL_DROP_TARGET, bTarget ? 1 : 0);
    }
}

// Starts with an empty layout, because the real one depends on the hero's grid size and is built
// in Attach.
CHeroInventoryControl::CHeroInventoryControl() : CItemsListControl(SLayout{}) {}

// Closes a join question that is still open when the control is destroyed without OnClose having
// run.
CHeroInventoryControl::~CHeroInventoryControl()
{
    m_join.Close();
}

// Without a hero the control stays unattached and keeps its empty layout. The saved scroll
// position is applied last, once the layout is set and the cells are bound to the dialog.
void CHeroInventoryControl::Attach(CItemsControlArray* pOwner)
{
    const CHero* pHero = GetHeroScreenHero();
    if (!pHero)
        return;
    SLayout layout;
    layout.bScrollMode = 1;
    layout.nCellTemplateItemId = HERO_INVENTORY_CELL_TEMPLATE_ID;
    layout.nCountTemplateItemId = HERO_INVENTORY_COUNT_MODEL_ID;
    layout.nFirstCellId = HERO_INVENTORY_FIRST_CELL_ID;
    layout.nFirstCountId = HERO_INVENTORY_FIRST_COUNT_ID;
    layout.nAreaItemId = HERO_INVENTORY_GRID_ID;
    GetInventoryGridSize(layout.nColumns, layout.nRows);
    int nGridWidth = 0, nGridHeight = 0;
    pHero->GetHeroItems().GetGridSize(nGridWidth, nGridHeight);
    // The visible columns come from the screen's grid, the total from the hero's. The total is
    // kept at 1 or more, so a hero grid of width 0 still counts as one column.
    layout.nTotalColumns = std::max(1, nGridWidth);
    layout.nBackButtonId = HERO_INVENTORY_SCROLL_BACK_ID;
    layout.nForwardButtonId = HERO_INVENTORY_SCROLL_FORWARD_ID;
    SetLayout(layout);
    AttachToDialogItems(pOwner, HERO_INVENTORY_AREA_ID, 0, HERO_INVENTORY_TEMPLATE);
    ScrollTo(s_nSavedScrollPosition);
}

void CHeroInventoryControl::OnClose()
{
    m_join.Close();
    HideComparisonTip(GetOwner(), m_nComparisonCell);
    s_nSavedScrollPosition = GetScrollPosition();
}

// The old comparison tip goes first, even when the new cell turns out to be out of range, so two
// are not shown at once. m_nComparisonCell remembers which one to hide later.
void CHeroInventoryControl::OnCellTooltipShown(CItemsListControlToolTip& tip, int nCell)
{
    HideComparisonTip(GetOwner(), m_nComparisonCell);
    if (nCell >= 0 && nCell < GetCells().GetSize())
        m_nComparisonCell = ShowComparisonTip(GetOwner(), GetCells()[nCell].m_item, tip);
}

void CHeroInventoryControl::OnCellTooltipHidden(CItemsListControlToolTip&, int)
{
    HideComparisonTip(GetOwner(), m_nComparisonCell);
}

// Cell indexes are not inventory indexes, since cards are skipped: a sword, a card and a potion
// become cell 0 for the sword and cell 1 for the potion. Code that must find an item again goes by
// its entry id.
void CHeroInventoryControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    const CHero* pHero = GetHeroScreenHero();
    if (!pHero)
        return;
    // The magic cards have a page of their own.
    for (const CInventoryItem& item : pHero->GetHeroItems().m_aInventory) {
        if (item.IsMagicCard())
            continue;
        CInterfaceInventoryItem cell;
        cell.m_item = item;
        // Marks equipment whose requirements the hero does not meet; other kinds are never marked.
        cell.m_bMarked = item.m_nKind == ITEM_KIND_EQUIPMENT &&
                                 !MeetsItemRequirements(item.m_nTemplateId, *pHero, item.GetEquipmentBlock())
                             ? 1
                             : 0;
        arrCells.Add(cell);
    }
    // No real cell is -2, so the next dragged item found by UpdateDropHighlight counts as a new
    // source and the refilled cells are tested afresh.
    m_highlight = {-2, -2};
}

// The tip is reset before the empty-cell check, so an empty cell does not keep the text of the one
// asked about before. The price is appended last, after the item's own text.
void CHeroInventoryControl::GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    tip = SCellTip();
    if (!cell.HasItem())
        return;
    tip.strText = FormatItemText(cell, -1, -1, 1);
    tip.nSide = HERO_ITEM_TIP_SIDE;
    tip.nValue = INVENTORY_TIP_VALUE;
    tip.bLive = cell.m_item.m_nKind == ITEM_KIND_EQUIPMENT;
    AppendOpenShopPrice(GetOwner(), cell.m_item, tip.strText);
}

// Describes what the drag image and the cell left behind show; it moves nothing. A single item is
// dragged as a whole cell even without bWholeStack. Returns false for an empty or unknown cell, so
// no drag starts from it.
bool CHeroInventoryControl::GetDragInfo(int nCellId, int bWholeStack, SDragInfo& info)
{
    const int nCell = nCellId - HERO_INVENTORY_FIRST_CELL_ID;
    if (nCell < 0 || nCell >= GetCells().GetSize() || !GetCells()[nCell].HasItem())
        return false;
    const int nCount = GetCells()[nCell].m_item.m_nCount;
    info = SDragInfo{};
    if (bWholeStack || nCount < 2) {
        // The whole cell goes; its count label goes with the image.
        info.bHide = 1;
        if (nCount >= 2) {
            info.nSecondId = nCellId + COUNT_LABEL_OFFSET;
            info.bShowSecond = 1;
            info.bClearSecondText = 1;
        }
        return true;
    }
    // One item is split off; the cell shows what stays, and one item left is shown without a count.
    info.nSecondId = nCellId + COUNT_LABEL_OFFSET;
    // Dragging one out of 5 leaves a label of 4. Out of 2, one stays, and the text is left empty
    // so that no count is shown.
    if (nCount - 1 >= 2)
        info.strSecondText = TranslateFormat("translateInventoryCountFormat", SFormatArg::Int32(nCount - 1));
    return true;
}

// Tries the destinations in a fixed order: command bar, outside the controls, equipment,
// container, alchemy, and last the grid itself. True means that a command was issued or a join
// question opened; false means that the item stays where it was. A point that both the bar and the
// outside test would accept goes to the bar, so putting an item there does not drop it.
bool CHeroInventoryControl::DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                          int nColumn, int nRow, int bWholeStack)
{
    if (nCell < 0 || nCell >= GetCells().GetSize() || !GetCells()[nCell].HasItem())
        return false;
    const CInventoryItem& item = GetCells()[nCell].m_item;
    auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog());
    // On a command bar slot the item becomes the slot's: nothing changes in the world.
    if (!pTarget && pDialog && pDialog->DropItemOnCommandBar(item, x, y))
        return false;
    if (pDialog && pDialog->IsOutsideControls(x, y)) {
        IssueEntryDrop(EntryOf(item), bWholeStack != 0);
        PlayItemSound(item, false);
        return true;
    }
    if (!pTarget)
        return false;
    if (pTarget->GetId() == HERO_CONTROL_EQUIPMENT)
        return nTargetCell >= 0 && UseIntoSlot(nCell, nTargetCell, bWholeStack, true);
    if (pTarget->GetId() == CONTAINER_CONTROL_ID)
        return StoreInContainer(static_cast<CContainerObjectControl&>(*pTarget), item, bWholeStack);
    if (pTarget->GetId() == HERO_ALCHEMY_CONTROL_ID)
        return DropIntoPot(static_cast<const CHeroAlchemyControl&>(*pTarget), item, nTargetCell, x, y, bWholeStack);
    if (pTarget != this)
        return false;
    // A drop on the item's own cell, on a free spot or on an item that cannot be joined becomes a
    // move to the column and row. Only a different, joinable cell leads to a join.
    if (nTargetCell < 0 || nTargetCell == nCell || !CanJoinInto(*this, nTargetCell, item)) {
        IssueGridMove(item.m_nEntryId, nColumn, nRow, bWholeStack != 0);
        PlayItemSound(item, false);
        return true;
    }
    // The fields are source cell, target slot, target cell and whole stack; -1 marks the target
    // not meant. If Ask takes the question, nothing is issued now and IssuePendingJoin does it
    // after the answer.
    const SPendingJoin join{nCell, -1, nTargetCell, bWholeStack};
    if (!m_join.Ask(join, GetCells()[nTargetCell].m_item.m_nTemplateId, item.m_nTemplateId))
        IssueJoinWithSound(item, nTargetCell, bWholeStack);
    return true;
}

// nTargetCell must hold an item, as its entry id is read unchecked; each caller has tested that
// beforehand.
void CHeroInventoryControl::IssueJoinWithSound(const CInventoryItem& item, int nTargetCell, int bWholeStack)
{
    IssueJoin(item.m_nEntryId, GetCells()[nTargetCell].m_item.m_nEntryId, bWholeStack != 0);
    PlayJoinInto(item, *this, nTargetCell);
}

// nSlot of -1 names no particular slot. Whether this is a join is asked before the command goes
// out, so the sound fits the state the player acted on. The join sound needs bJoin, a slot and the
// equipment list; otherwise the item's own sound is played.
void CHeroInventoryControl::IssueUseWithSound(const CInventoryItem& item, int nSlot, bool bJoin, int bWholeStack)
{
    uint32_t nSlotTemplate = 0;
    const CItemsListControl* pEquipment = EquipmentList();
    const bool bJoins = bJoin && nSlot >= 0 && pEquipment &&
                        GetHeroItemJoins().CanJoinEntryIntoPosition(item.m_nEntryId, nSlot, nSlotTemplate);
    IssueUse(EntryOf(item), nSlot, bJoin, bWholeStack != 0);
    if (bJoins)
        PlayJoinInto(item, *pEquipment, nSlot);
    else
        PlayItemSound(item, false);
}

bool CHeroInventoryControl::StoreInContainer(CContainerObjectControl& container, const CInventoryItem& item,
                                             int bWholeStack)
{
    // The warning does not hold the command back: the store is issued either way.
    container.WarnUnlessItTakes(item);
    IssueEntryStore(container.GetObject(), EntryOf(item), bWholeStack != 0);
    PlayItemSound(item, false);
    return true;
}

// Returns false when the pot may not be changed or the point is neither a pot cell nor, for a
// formula, the formula list. A pot cell wins over the list, so a formula dropped on a cell is put
// into the pot rather than learnt.
bool CHeroInventoryControl::DropIntoPot(const CHeroAlchemyControl& alchemy, const CInventoryItem& item, int nPotCell,
                                        int x, int y, int bWholeStack)
{
    if (!alchemy.CanMovePotItem(-1))
        return false;
    if (nPotCell >= 0 && nPotCell <= ALCHEMY_RESULT_CELL) {
        IssueIntoPot(EntryOf(item), nPotCell, bWholeStack != 0);
    } else if (item.m_nKind == ITEM_KIND_FORMULA && alchemy.IsPointInFormulaList(x, y)) {
        IssueLearnFormula(EntryOf(item), bWholeStack != 0);
        ShowFormulaOf(item);
    } else {
        return false;
    }
    PlayItemSound(item, false);
    return true;
}

// nCell must hold an item; both callers check this. When the slot holds something the item can be
// joined into, the player may be asked first, and the method then returns true without issuing
// anything. The command follows from IssuePendingJoin.
bool CHeroInventoryControl::UseIntoSlot(int nCell, int nSlot, int bWholeStack, bool bJoin)
{
    const CInventoryItem& item = GetCells()[nCell].m_item;
    uint32_t nSlotTemplate = 0;
    if (nSlot >= 0 && GetHeroItemJoins().CanJoinEntryIntoPosition(item.m_nEntryId, nSlot, nSlotTemplate) &&
        m_join.Ask({nCell, nSlot, -1, bWholeStack}, nSlotTemplate, item.m_nTemplateId))
        return true;
    IssueUseWithSound(item, nSlot, bJoin, bWholeStack);
    ShowFormulaOf(item);
    return true;
}

// Does nothing unless the item is a formula and the alchemy control is present, so callers need
// not test either.
void CHeroInventoryControl::ShowFormulaOf(const CInventoryItem& item) const
{
    auto* pAlchemy = dynamic_cast<CHeroAlchemyControl*>(GetOwner() ? GetOwner()->FindById(HERO_ALCHEMY_CONTROL_ID) : nullptr);
    if (pAlchemy && item.m_nKind == ITEM_KIND_FORMULA)
        pAlchemy->ShowFormulaForItem(item.m_nTemplateId);
}

// Drops one item, or the whole stack while Ctrl is held.
void CHeroInventoryControl::OnCellRightClick(int nCell)
{
    if (nCell < 0 || nCell >= GetCells().GetSize() || !GetCells()[nCell].HasItem())
        return;
    IssueEntryDrop(EntryOf(GetCells()[nCell].m_item), IsCtrlKeyHeldNow() != 0);
    PlayItemSound(GetCells()[nCell].m_item, false);
}

void CHeroInventoryControl::OnCellDoubleClick(int nCell)
{
    if (nCell < 0 || nCell >= GetCells().GetSize() || !GetCells()[nCell].HasItem())
        return;
    // At a shop a double click sells.
    auto* pContainer = dynamic_cast<CContainerObjectControl*>(GetOwner()->FindById(CONTAINER_CONTROL_ID));
    if (pContainer && pContainer->IsShop()) {
        StoreInContainer(*pContainer, GetCells()[nCell].m_item, IsCtrlKeyHeldNow());
        return;
    }
    const CItemsListControl* pEquipment = FindListControl(GetOwner(), HERO_CONTROL_EQUIPMENT);
    // Aims at the equipment slot the player has selected, or at -1 when there is no equipment
    // list. Ctrl uses the whole stack.
    UseIntoSlot(nCell, pEquipment ? pEquipment->GetSelectedCell() : -1, IsCtrlKeyHeldNow(), false);
}

// Potions and teleports pass at once, without a hero or an equipment control. Equipment needs
// both, and the hero must meet its requirements.
bool CHeroInventoryControl::CanUseWithPad(const CInventoryItem& item) const
{
    if (item.m_nKind == ITEM_KIND_POTION || item.m_nKind == ITEM_KIND_TELEPORT)
        return true;
    const CHero* pHero = GetHeroScreenHero();
    return item.m_nKind == ITEM_KIND_EQUIPMENT && !item.IsMagicCard() && pHero &&
           FindListControl(GetOwner(), HERO_CONTROL_EQUIPMENT) &&
           MeetsItemRequirements(item.m_nTemplateId, *pHero, item.GetEquipmentBlock());
}

// Pending questions come before the normal buttons, since the same button means something else
// while one waits: the drop button first asks and then confirms. A negative entry id means that
// the question is not pending. Each question starts only when no other is left open, so the order
// of these tests does not choose between two.
bool CHeroInventoryControl::OnPadButton(int nItemId, int nCode)
{
    if (m_nPadSlotEntry >= 0)
        return OnPadSlotChoice(nItemId, nCode);
    if (m_nPadDropJoinEntry >= 0)
        return OnPadDropOrJoin(nItemId, nCode);
    if (m_padJoin.IsSet())
        return OnPadJoinChoice(nItemId, nCode);
    if (m_nPadDropEntry >= 0)
        return OnPadDropQuestion(nItemId, nCode);
    const CSArray<CInterfaceInventoryItem>& cells = GetCells();
    const int nCell = nItemId - HERO_INVENTORY_FIRST_CELL_ID;
    const bool bItem = nCell >= 0 && nCell < cells.GetSize() && cells[nCell].HasItem();
    if (bItem && nCode == HERO_PAD_CONFIRM) {
        // The item is moved first, and the press still goes on to the list's own handling, unlike
        // use and drop, which end here.
        PadStoreOrPot(cells[nCell].m_item);
        return CItemsListControl::OnPadButton(nItemId, nCode);
    }
    if (bItem && nCode == HERO_PAD_USE) {
        const CInventoryItem& item = cells[nCell].m_item;
        if (NeedsSlotChoice(item))
            StartPadSlotChoice(nCell);
        else if (CanUseWithPad(item))
            IssueUseWithSound(item, -1, false, false);
        return true;
    }
    if (bItem && nCode == HERO_PAD_DROP) {
        // An item with somewhere to be joined gets the drop-or-join question, any other the plain
        // drop question. Only the entry id is kept, because the cells may be refilled before the
        // answer.
        const bool bJoins = HasJoinTargets(GetOwner(), cells[nCell].m_item, this, nCell);
        (bJoins ? m_nPadDropJoinEntry : m_nPadDropEntry) = cells[nCell].m_item.m_nEntryId;
        HoldPadFocus();
        ShowPadContextKey(bJoins ? "translateXPadMsgInventorySelectDropJoin" : "translateXPadMsgInventoryConfirmDrop",
                          PAD_CONTEXT_QUESTION);
        return true;
    }
    return CItemsListControl::OnPadButton(nItemId, nCode);
}

// The second press of the drop button confirms, and cancel ends the question. If the item has left
// the inventory meanwhile, whichever button comes next closes the question and drops nothing. True
// is returned in each case, so the press is not handled twice.
bool CHeroInventoryControl::OnPadDropQuestion(int nItemId, int nCode)
{
    const int nPending = CellOfEntry(m_nPadDropEntry);
    if (nPending >= 0 && nCode != HERO_PAD_DROP && nCode != HERO_PAD_CANCEL) {
        // The list moves the focus meanwhile; the question still waits.
        CItemsListControl::OnPadButton(nItemId, nCode);
        return true;
    }
    if (nCode == HERO_PAD_DROP && nPending >= 0) {
        IssueEntryDrop(EntryOf(GetCells()[nPending].m_item), false);
        PlayItemSound(GetCells()[nPending].m_item, false);
    }
    m_nPadDropEntry = -1;
    EndPadQuestion();
    return true;
}

bool CHeroInventoryControl::OnPadDropOrJoin(int nItemId, int nCode)
{
    const int nCell = CellOfEntry(m_nPadDropJoinEntry);
    if (nCell >= 0 && nCode != HERO_PAD_DROP && nCode != HERO_PAD_USE && nCode != HERO_PAD_CANCEL) {
        // The list moves the focus meanwhile; the question still waits.
        CItemsListControl::OnPadButton(nItemId, nCode);
        return true;
    }
    // This question is closed before the join choice starts. The choice holds the focus and shows
    // a line under the same context, and closing afterwards would take both away again.
    m_nPadDropJoinEntry = -1;
    EndPadQuestion();
    if (nCell >= 0 && nCode == HERO_PAD_DROP) {
        IssueEntryDrop(EntryOf(GetCells()[nCell].m_item), false);
        PlayItemSound(GetCells()[nCell].m_item, false);
    } else if (nCell >= 0 && nCode == HERO_PAD_USE) {
        StartPadJoinChoice(nCell);
    }
    return true;
}

// Does nothing if the last target has vanished since the question was put. Otherwise it marks the
// accepting cells and limits the pad focus to the lists that have some: with targets only among
// the worn items, the grid is passed as null.
void CHeroInventoryControl::StartPadJoinChoice(int nCell)
{
    const CInventoryItem& item = GetCells()[nCell].m_item;
    CItemsListControl* pEquipment = EquipmentList();
    const bool bHere = HasJoinTargetIn(*this, item, this, nCell);
    const bool bWorn = pEquipment && HasJoinTargetIn(*pEquipment, item, this, nCell);
    if (!bHere && !bWorn)
        return;
    m_padJoin = {nCell, item.m_nEntryId, GetId()};
    if (bWorn)
        static_cast<CHeroSubObjectsControl*>(pEquipment)->MarkJoinCandidates(m_padJoin);
    // Marking also moves the focus to the first accepting cell, and the grid comes after the
    // equipment. The source cell is then shown hovered, so the player can see which item is being
    // joined.
    if (bHere)
        MarkJoinCandidates(m_padJoin);
    SetCellHover(*this, nCell, true);
    HoldPadFocus(bHere ? this : nullptr, bWorn ? pEquipment : nullptr);
    ShowPadContextKey("translateXPadMsgInventorySelectJoinItem", PAD_CONTEXT_QUESTION);
}

bool CHeroInventoryControl::OnPadJoinChoice(int nItemId, int nCode)
{
    int nSource = -1;
    const CInventoryItem* pSource = FindPadJoinSource(GetOwner(), m_padJoin, &nSource);
    if (pSource && nCode != HERO_PAD_USE && nCode != HERO_PAD_CANCEL) {
        // The list moves the focus meanwhile; the question still waits.
        CItemsListControl::OnPadButton(nItemId, nCode);
        return true;
    }
    if (pSource && nCode == HERO_PAD_USE) {
        // Copied, because the pointer leads into the cell list and the item is still needed for
        // the sound after the command.
        const CInventoryItem item = *pSource;
        CItemsListControl* pEquipment = EquipmentList();
        const int nGridCell = PadFocusedCell(*this);
        const int nSlot = pEquipment ? PadFocusedCell(*pEquipment) : -1;
        // The focused cell is tested again at the press, as the lists may have changed since it
        // was marked. If neither list has an accepting cell in focus, the choice ends without a
        // join.
        if (nGridCell >= 0 && CanTakePadJoinSource(*this, nGridCell, m_padJoin))
            IssueJoinWithSound(item, nGridCell, false);
        else if (nSlot >= 0 && CanTakePadJoinSource(*pEquipment, nSlot, m_padJoin))
            IssueUseWithSound(item, nSlot, true, false);
    }
    EndPadJoinChoice(nSource, nCode != HERO_PAD_USE);
    return true;
}

// The candidates are cleared before the source cell is focused again, because CanPadFocus refuses
// that very cell while they are set. After a use press the focus stays where the player put it; a
// source that is gone, -1, is not refocused.
void CHeroInventoryControl::EndPadJoinChoice(int nSourceCell, bool bRefocusSource)
{
    if (CItemsListControl* pEquipment = EquipmentList())
        static_cast<CHeroSubObjectsControl*>(pEquipment)->ClearJoinCandidates();
    ClearJoinCandidates();
    m_padJoin = {};
    EndPadQuestion();
    SetCellHover(*this, nSourceCell, false);
    if (bRefocusSource && nSourceCell >= 0)
        SelectPadItemById(HERO_INVENTORY_FIRST_CELL_ID + nSourceCell);
}

// True only for usable equipment that fits more than one slot. It also makes sure that the
// equipment list exists, which StartPadSlotChoice relies on without a check of its own.
bool CHeroInventoryControl::NeedsSlotChoice(const CInventoryItem& item) const
{
    // The pad's screen has no weapon shortcut cells: only the equipment slots are chosen from.
    const CHero* pHero = GetHeroScreenHero();
    return pHero && EquipmentList() && item.m_nKind == ITEM_KIND_EQUIPMENT && CanUseWithPad(item) &&
           IsMultiSlotEquipment(item.m_nTemplateId, *pHero, false);
}

void CHeroInventoryControl::StartPadSlotChoice(int nCell)
{
    auto* pEquipment = static_cast<CHeroSubObjectsControl*>(EquipmentList());
    m_nPadSlotEntry = GetCells()[nCell].m_item.m_nEntryId;
    HoldPadFocus(pEquipment);
    ShowPadContextKey("translateXPadMsgEquipmentInventorySelectSlot", PAD_CONTEXT_QUESTION);
    pEquipment->StartSlotSelection(GetCells()[nCell].m_item.m_nTemplateId);
    SetCellHover(*this, nCell, true);
}

// Use confirms the focused equipment slot, and with the focus outside the equipment it ends the
// choice without using anything. On cancel the focus returns to the item's cell. If the item has
// gone, the next button of any kind ends the choice.
bool CHeroInventoryControl::OnPadSlotChoice(int nItemId, int nCode)
{
    const int nCell = CellOfEntry(m_nPadSlotEntry);
    if (nCell >= 0 && nCode != HERO_PAD_USE && nCode != HERO_PAD_CANCEL) {
        // The list moves the focus meanwhile; the question still waits.
        CItemsListControl::OnPadButton(nItemId, nCode);
        return true;
    }
    auto* pEquipment = static_cast<CHeroSubObjectsControl*>(EquipmentList());
    const int nSlot = pEquipment ? PadFocusedCell(*pEquipment) : -1;
    if (nCell >= 0 && nCode == HERO_PAD_USE && nSlot >= 0)
        IssueUseWithSound(GetCells()[nCell].m_item, nSlot, false, false);
    m_nPadSlotEntry = -1;
    EndPadQuestion();
    if (pEquipment)
        pEquipment->EndSlotSelection();
    SetCellHover(*this, nCell, false);
    if (nCode != HERO_PAD_USE && nCell >= 0)
        SelectPadItemById(HERO_INVENTORY_FIRST_CELL_ID + nCell);
    return true;
}

void CHeroInventoryControl::EndPadQuestion()
{
    ReleasePadFocus();
    ClearPadContextLine(PAD_CONTEXT_QUESTION);
}

// A container that is not loot takes the item before the alchemy control is considered. The pot
// gets it only if it may be changed and has a cell for it; otherwise nothing is sent and no sound
// is played.
void CHeroInventoryControl::PadStoreOrPot(const CInventoryItem& item)
{
    auto* pContainer = dynamic_cast<CContainerObjectControl*>(GetOwner()->FindById(CONTAINER_CONTROL_ID));
    if (pContainer && pContainer->GetObject() && !pContainer->IsLoot()) {
        StoreInContainer(*pContainer, item, false);
        return;
    }
    const auto* pAlchemy = dynamic_cast<const CHeroAlchemyControl*>(GetOwner()->FindById(HERO_ALCHEMY_CONTROL_ID));
    if (!pAlchemy || !GetHeroScreenHero())
        return;
    // A formula is learnt outright, as its pad line says.
    if (item.m_nKind == ITEM_KIND_FORMULA) {
        IssueLearnFormula(EntryOf(item), false);
        ShowFormulaOf(item);
        PlayItemSound(item, false);
        return;
    }
    const int nSlot = pAlchemy->CanMovePotItem(-1) ? PotSlotFor(*pAlchemy, item) : -1;
    if (nSlot >= 0) {
        IssueIntoPot(EntryOf(item), nSlot, false);
        PlayItemSound(item, false);
    }
}

// Looks for a stack to add to before any free cell. With cell 0 filled by something else, 1 empty
// and 2 stackable with the item, the answer is 2, not 1. The result cell is kept out by the upper
// bound, and -1 means that there is no room.
int CHeroInventoryControl::PotSlotFor(const CHeroAlchemyControl& alchemy, const CInventoryItem& item)
{
    const CSArray<CInterfaceInventoryItem>& pot = alchemy.GetCells();
    const int nIngredients = std::min(pot.GetSize(), ALCHEMY_RESULT_CELL);
    for (int i = 0; i < nIngredients; ++i)
        if (pot[i].HasItem() && pot[i].m_item.CanStackWith(item))
            return i;
    for (int i = 0; i < nIngredients; ++i)
        if (!pot[i].HasItem())
            return i;
    return -1;
}

// Null when there is no owner or the control under that id is of another type. The cast here is
// what allows callers to static_cast the result to CHeroSubObjectsControl.
CItemsListControl* CHeroInventoryControl::EquipmentList() const
{
    return dynamic_cast<CHeroSubObjectsControl*>(GetOwner() ? GetOwner()->FindById(HERO_CONTROL_EQUIPMENT) : nullptr);
}

void CHeroInventoryControl::MarkJoinCandidates(const SPadJoinSource& source)
{
    // Must be set before the check, which asks CanPadFocus, and that reads it to decide which
    // cells accept.
    m_joinCandidates = source;
    CheckPadFocusableCells(*this, false);
}

void CHeroInventoryControl::ClearJoinCandidates()
{
    m_joinCandidates = {};
    UncheckCells(*this);
}

// The hot key is bound to the entry id, not to the cell, so it does not depend on where the item
// lies in the grid.
bool CHeroInventoryControl::DefineHotKey(int nItemId, bool bTestOnly)
{
    const int nCell = nItemId - HERO_INVENTORY_FIRST_CELL_ID;
    if (nCell < 0 || nCell >= GetCells().GetSize() || !GetCells()[nCell].HasItem())
        return false;
    const CInventoryItem& item = GetCells()[nCell].m_item;
    return DefineBarHotKey(COMMAND_ROW_INVENTORY_ITEM, item.m_nEntryId, &item, bTestOnly);
}

// Builds the help lines for the focused cell, following the order in which PadStoreOrPot acts:
// with a container open the alchemy lines are left out. An empty cell clears the focus line but
// leaves a pending question's line alone, as that has a context of its own.
void CHeroInventoryControl::ShowPadContext(int nItemId)
{
    const int nCell = nItemId - HERO_INVENTORY_FIRST_CELL_ID;
    if (nCell < 0 || nCell >= GetCells().GetSize() || !GetCells()[nCell].HasItem()) {
        ClearPadContextLine(PAD_CONTEXT_FOCUS);
        return;
    }
    const CInventoryItem& item = GetCells()[nCell].m_item;
    std::vector<const char*> arrLines;
    if (GetOwner() && GetOwner()->FindById(HERO_CONTROL_CONTAINER)) {
        if (const char* szMove = ContainerMovePadLine(GetOwner(), item, "translateXPadContextMsgInventoryMoveToShop",
                                                      "translateXPadContextMsgInventoryMoveToContainer"))
            arrLines.push_back(szMove);
    } else if (const auto* pAlchemy = dynamic_cast<const CHeroAlchemyControl*>(GetOwner()->FindById(HERO_CONTROL_ALCHEMY));
               pAlchemy && GetHeroScreenHero()) {
        if (item.m_nKind == ITEM_KIND_FORMULA)
            arrLines.push_back("translateXPadContextMsgInventoryUseAlchemyFormula");
        else if (pAlchemy->CanMovePotItem(-1) && CanPutIntoPot(*GetHeroScreenHero(), item) &&
                 PotSlotFor(*pAlchemy, item) >= 0)
            arrLines.push_back("translateXPadContextMsgInventoryMoveToAlchemy");
    }
    AddPadUseAndDropLines(nCell, arrLines);
    ShowPadContextLine(arrLines, PAD_CONTEXT_FOCUS);
}

void CHeroInventoryControl::AddPadUseAndDropLines(int nCell, std::vector<const char*>& arrLines) const
{
    const CInventoryItem& item = GetCells()[nCell].m_item;
    if (item.m_nKind == ITEM_KIND_POTION && !(GetItemBlockWord(item, POTION_BLOCK_WORD_FLAGS) & POTION_NOT_PAD_USABLE))
        arrLines.push_back("translateXPadContextMsgInventoryUsePotion");
    else if (item.m_nKind == ITEM_KIND_TELEPORT)
        arrLines.push_back("translateXPadContextMsgInventoryUseDynamicTeleport");
    else if (item.m_nKind == ITEM_KIND_EQUIPMENT && CanUseWithPad(item))
        arrLines.push_back(NeedsSlotChoice(item) ? "translateXPadContextMsgInventorySelectSubobjectSlot"
                                                 : "translateXPadContextMsgInventoryUseSubobject");
    // This line is always added, so a focused item has at least one. It uses the same test as the
    // drop button, so the text matches the question that follows.
    arrLines.push_back(HasJoinTargets(GetOwner(), item, this, nCell) ? "translateXPadContextMsgInventoryDropJoin"
                                                                     : "translateXPadContextMsgInventoryDrop");
}

// The cells may have changed while the question was open, so both are checked again, and false is
// returned if either no longer holds an item. A target cell of 0 or more means a join inside the
// grid; -1 means a join into the equipment slot.
bool CHeroInventoryControl::IssuePendingJoin(const SPendingJoin& join)
{
    const CSArray<CInterfaceInventoryItem>& cells = GetCells();
    const auto holdsItem = [&](int nCell) { return nCell >= 0 && nCell < cells.GetSize() && cells[nCell].HasItem(); };
    if (!holdsItem(join.nSourceCell))
        return false;
    const CInventoryItem& source = cells[join.nSourceCell].m_item;
    if (join.nTargetCell >= 0) {
        if (!holdsItem(join.nTargetCell))
            return false;
        IssueJoinWithSound(source, join.nTargetCell, join.bWholeStack);
    } else {
        IssueUseWithSound(source, join.nTargetSlot, true, join.bWholeStack);
    }
    return true;
}

// The answer to a join question is settled before the list refreshes, so the base class already
// sees the world as changed in the same call.
int CHeroInventoryControl::Refresh(int bWorldChanged)
{
    if (m_join.Settle([this](const SPendingJoin& join) { return IssuePendingJoin(join); }))
        bWorldChanged = 1;
    return CItemsListControl::Refresh(bWorldChanged);
}

// Worn items are asked before the grid for the dragged item, but only cells of the grid are
// highlighted here.
void CHeroInventoryControl::UpdateDropHighlight(int x, int y)
{
    ::UpdateDropHighlight(*this, {FindListControl(GetOwner(), HERO_CONTROL_EQUIPMENT), this}, x, y, m_highlight);
}

// During a join choice only the cells that accept the source can be focused, and this replaces the
// usual test that the cell is in view.
bool CHeroInventoryControl::CanPadFocus(int nItemId, int)
{
    const int nCell = ShownCellIndex(nItemId);
    if (m_joinCandidates.IsSet())
        return nCell >= 0 && CanTakePadJoinSource(*this, nCell, m_joinCandidates);
    return nCell >= 0 && IsCellInView(nItemId, 1);
}

// Picks the topmost filled cell in view, and the leftmost among equals, by screen position, since
// the order of the cells need not follow the grid. With top and left of 40,10, then 8,72, then
// 8,40, the third is chosen. 0 means that there is none.
int CHeroInventoryControl::DefaultPadFocusItem()
{
    int nBest = 0;
    SInterfaceRect best;
    for (int i = 0; i < GetCells().GetSize(); ++i) {
        const int nId = HERO_INVENTORY_FIRST_CELL_ID + i;
        const CSDialogItem* pButton = GetDialogItem(nId);
        if (!pButton || !GetCells()[i].HasItem() || !IsCellInView(nId, 1))
            continue;
        const SInterfaceRect& rect = pButton->GetRect();
        if (!nBest || rect.top < best.top || (rect.top == best.top && rect.left < best.left)) {
            nBest = nId;
            best = rect;
        }
    }
    return nBest;
}

// Turns a remembered entry id back into its present cell. The -1 for an item that has gone is what
// makes the pad questions close without acting.
int CHeroInventoryControl::CellOfEntry(int32_t nEntryId) const
{
    for (int i = 0; i < GetCells().GetSize(); ++i)
        if (GetCells()[i].HasItem() && GetCells()[i].m_item.m_nEntryId == nEntryId)
            return i;
    return -1;
}

// Gives -1 both for a point off the cells and for an empty cell.
int32_t CHeroInventoryControl::EntryIdAtPoint(int x, int y) const
{
    const int nCell = ShownCellAtPoint(x, y);
    return nCell >= 0 && GetCells()[nCell].HasItem() ? GetCells()[nCell].m_item.m_nEntryId : -1;
}
