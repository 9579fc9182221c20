/*
 * Builds the pages of a chest, body, horse's bags or trader's goods, and turns clicks, pad buttons
 * and drops on them into take commands. BuildCells gathers the object's items into cells, the
 * paged base lays them out, and PageCell guards the cell indexes that input hands in. Input ends
 * in IssueTake, IssueTakeToSlot or IssueTakeAll, which send a command and play a sound but leave
 * the cells alone. A drop onto an item it can join may first wait in m_join; Refresh then settles
 * the answer and issues the stored take. The loot flag and the price percentages are shared state:
 * a looted trader is no shop and shows no prices.
 */
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Inventory/HeroItemJoins.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>

namespace {

constexpr const char* PRICE_FORMAT_KEY = "translateShopPriceFormat";
// Where the goods' tool-tips open, beside the cell.
constexpr int CONTAINER_TIP_SIDE = 4;
constexpr int CONTAINER_TIP_VALUE = 1318;
// The highest column the take command's packed place holds.
constexpr int32_t PLACE_COLUMN_LIMIT = 32767;

// A null object belongs to no class, so callers pass m_pObject.Get() without a check.
bool IsOfClass(const CStoreable* pObject, uint32_t nClassId)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), nClassId);
}

// The translation key is "translate" followed by the name in the object's parameters. Without a
// translation the raw name is shown, and an object that is no CGeneric or has no parameters gives
// an empty string.
CSStringW DisplayName(const CStoreable* pObject)
{
    const auto* pGeneric = dynamic_cast<const CGeneric*>(pObject);
    const CUpdateInfo* pInfo = pGeneric ? pGeneric->GetParams() : nullptr;
    if (!pInfo)
        return CSStringW();
    CSStringW strName;
    if (!TranslateHook(strName, ("translate" + pInfo->GetName()).GetText()))
        strName = CSStringW::FromAnsi(pInfo->GetName().GetText());
    return strName;
}

// Appends without clearing, so BuildCells can call it several times for one object, and the order
// of the calls is the order of the cells. A cell is marked when the hero cannot use its item;
// without a hero no cell is marked.
void AddCells(const std::vector<CInventoryItem>& arrItems, const CHero* pHero, CSArray<CInterfaceInventoryItem>& arrCells)
{
    for (const CInventoryItem& item : arrItems) {
        CInterfaceInventoryItem cell;
        cell.m_item = item;
        cell.m_bMarked = pHero && !CanUseInventoryEntry(item, *pHero, false, false) ? 1 : 0;
        arrCells.Add(cell);
    }
}

// A take from the object tells the screen's gold-and-weight strip, which blinks what would refuse it.
void TellMoneyStripOfTake(const CItemsControlArray* pControls, CStoreable* pObject, int32_t nSourceRef, int32_t nPlace)
{
    if (CItemsControl* pStrip = pControls ? pControls->FindById(HERO_CONTROL_MONEY_WEIGHT) : nullptr)
        pStrip->OnTakeIssued(pObject, nSourceRef, nPlace);
}

} // namespace

// The cast of a null object is null too, so null counts as having no bags.
bool HasSaddleBags(const CStoreable* pObject)
{
    const auto* pGeneric = dynamic_cast<const CGeneric*>(pObject);
    return pGeneric && (pGeneric->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAM_FLAG_SADDLE_BAGS) != 0;
}

// The text is left untouched when the object is no trader or when a hero's item is of a kind that
// cannot be sold. When buying, the sellable test is skipped, as the goods are the shop's own. Only
// the percentage of the chosen direction is used.
void AppendShopPrice(const CInventoryItem& item, CStoreable* pShop, int32_t nBuyPercent, int32_t nSellPercent,
                     CSStringW& strText, bool bBuying)
{
    const auto* pTrader = dynamic_cast<const CShopUnit*>(pShop);
    if (!pTrader || (!bBuying && !IsSellableTemplate(item.m_nTemplateId)))
        return;
    const int32_t nPrice = bBuying ? GetItemBuyPrice(item, *pTrader, nBuyPercent)
                                   : GetItemSellPrice(item, *pTrader, nSellPercent);
    // The line break comes only between two texts, so a price on its own does not start with an
    // empty line.
    if (!strText.IsEmpty())
        strText += u"\n";
    strText += TranslateFormat(PRICE_FORMAT_KEY, SFormatArg::Int32(nPrice));
}

// The loot flag and the object must both be set before ReadPriceFactors, which reads them to
// decide whether a shop's prices apply.
CContainerObjectControl::CContainerObjectControl(CStoreable* pObject, bool bLoot)
    : m_bLoot(bLoot ? 1 : 0)
{
    m_pObject.Share(pObject);
    ReadPriceFactors();
}

bool CContainerObjectControl::IsShop() const
{
    return !m_bLoot && IsOfClass(m_pObject.Get(), CShopUnit::CLASS_ID);
}

// Both percentages go back to 100 first, so a chest, a horse or a looted trader keeps the neutral
// value and no figure from an earlier reading remains.
void CContainerObjectControl::ReadPriceFactors()
{
    m_nBuyPercent = m_nSellPercent = 100;
    auto* pShop = dynamic_cast<CShopUnit*>(m_pObject.Get());
    if (pShop && !m_bLoot)
        pShop->GetPriceFactors(GetInterfaceLocalHero(), m_nBuyPercent, m_nSellPercent);
}

void CContainerObjectControl::AppendPrice(const CInventoryItem& item, CSStringW& strText, bool bBuying) const
{
    if (IsShop())
        AppendShopPrice(item, m_pObject.Get(), m_nBuyPercent, m_nSellPercent, strText, bBuying);
}

// The hero's own items are priced here, hence the selling direction. The cast and the IsShop test
// in AppendPrice leave the text as it is when the page shows something other than a living
// trader's goods.
void AppendOpenShopPrice(const CItemsControlArray* pControls, const CInventoryItem& item, CSStringW& strText)
{
    const auto* pShop = pControls ? dynamic_cast<const CContainerObjectControl*>(pControls->FindById(CONTAINER_CONTROL_ID))
                                  : nullptr;
    if (pShop)
        pShop->AppendPrice(item, strText, false);
}

// The tip is reset before the empty-cell test, so an empty cell never keeps the text of the cell
// shown before. The price is added last and thus stands below the description.
void CContainerObjectControl::GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    tip = SCellTip();
    if (!cell.HasItem())
        return;
    tip.strText = FormatItemText(cell, -1, -1, 0);
    tip.nSide = CONTAINER_TIP_SIDE;
    tip.nValue = CONTAINER_TIP_VALUE;
    tip.bLive = cell.m_item.m_nKind == ITEM_KIND_EQUIPMENT;
    AppendPrice(cell.m_item, tip.strText, true);
}

// Any refusal starts the blink, whether or not it came from the weight: bOverCapacity is only
// there because the test reports it. Without a local hero nothing is tested and nothing blinks.
void CContainerObjectControl::WarnUnlessItTakes(const CInventoryItem& item)
{
    bool bOverCapacity = false;
    if (GetInterfaceLocalHero() && !CanStoreItemInObject(m_pObject.Get(), item, bOverCapacity))
        StartTitleBlink();
}

// The shop branch needs IsShop as well as the cast, so a looted trader falls through to the later
// branches and is shown as a body. A living unit shows only its saddle bags; a body can show worn
// pieces, bags and carried items, in that order. The order matters, because IssueTakeAll takes its
// sound from the first suitable cell.
void CContainerObjectControl::BuildCells(CSArray<CInterfaceInventoryItem>& arrCells) const
{
    arrCells.RemoveAll();
    CStoreable* pObject = m_pObject.Get();
    const CHero* pHero = GetInterfaceLocalHero();
    if (auto* pShop = dynamic_cast<CShopUnit*>(pObject); pShop && IsShop()) {
        AddCells(pShop->GetStock(), pHero, arrCells);
    } else if (auto* pContainer = dynamic_cast<CContainer*>(pObject); pContainer && IsOfClass(pObject, CLASS_ID_CONTAINER)) {
        AddCells(pContainer->GetItems(), pHero, arrCells);
    } else if (auto* pUnit = dynamic_cast<CUnitBase*>(pObject)) {
        // A body's worn pieces come first, then the bags; a body shows what the unit carried as well.
        const auto* pWearer = dynamic_cast<const CUnit*>(pObject);
        if (pWearer && m_bLoot && IsOfClass(pObject, CLASS_ID_UNIT))
            AddCells(GetTakeableWornPieces(*pWearer), pHero, arrCells);
        // Loot list 1 holds the saddle bags, the same list UpdateTitle weighs for the horse's
        // title; list 0 is added for bodies alone.
        if (HasSaddleBags(pObject))
            AddCells(pUnit->GetLoot(1), pHero, arrCells);
        if (m_bLoot)
            AddCells(pUnit->GetLoot(0), pHero, arrCells);
    }
}

void CContainerObjectControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, CONTAINER_AREA_ID, 0, CONTAINER_TEMPLATE);
}

void CContainerObjectControl::Layout()
{
    LayoutPagedGrid(HERO_CONTROL_INVENTORY);
    UpdateTitle();
}

// The base sets the page buttons first. Take all is hidden in a shop and otherwise enabled while
// there is an item on any page, not just the one shown; CanPadFocus repeats this condition, so the
// two must change together.
void CContainerObjectControl::UpdatePageButtons()
{
    CPagedItemsControl::UpdatePageButtons();
    if (CSDialogItem* pTakeAll = GetDialogItem(CONTAINER_TAKE_ALL_ID)) {
        pTakeAll->ShowWindow(!IsShop());
        pTakeAll->EnableWindow(!IsShop() && GetAllCells().GetSize() > 0);
    }
}

// Only a living unit with saddle bags gets the title with weight and limit; everything else gets
// the plain name.
void CContainerObjectControl::UpdateTitle()
{
    CSDialogItem* pTitle = GetDialogItem(CONTAINER_TITLE_ID);
    if (!pTitle)
        return;
    const CSStringW strName = DisplayName(m_pObject.Get());
    CSStringW strTitle;
    auto* pUnit = dynamic_cast<CUnit*>(m_pObject.Get());
    if (pUnit && HasSaddleBags(pUnit) && !IsShop() && !m_bLoot) {
        // Odd phases use the blinking format. With 60 steps and a phase of 10, the start gives 60
        // / 10 = 6, which is even and normal; 59 to 50 give 5 and blink, 49 to 40 are normal
        // again. The blink therefore shows three times, and the last phase, 9 to 0, already has
        // the normal title.
        const bool bBlinkPhase = m_nBlinkSteps > 0 && (m_nBlinkSteps / CONTAINER_TITLE_BLINK_PHASE) % 2 == 1;
        const int32_t nWeight = GetItemsWeight(pUnit->GetLoot(1));
        const int32_t nLimit = pUnit->GetStats().m_nCarryCapacity;
        strTitle = TranslateFormat(bBlinkPhase ? "translateHorseNameBlinkOverWeightFormat" : "translateHorseNameWeightFormat",
                                   {SFormatArg::TextW(strName.GetText()), SFormatArg::Int32(nWeight),
                                    SFormatArg::Int32(nLimit)});
    } else {
        strTitle = TranslateFormat("translateContainerNameFormat", SFormatArg::TextW(strName.GetText()));
    }
    // The text is set only when it differs, since layouts and phase changes both come through here
    // and often yield the same title.
    if (!(pTitle->GetControlText() == strTitle))
        pTitle->SetControlText(strTitle);
}

// A new refusal during a blink starts the full count again. The clock is noted now, so the first
// step counts only the time since this call.
void CContainerObjectControl::StartTitleBlink()
{
    m_nBlinkSteps = CONTAINER_TITLE_BLINK_STEPS;
    m_nBlinkTime = static_cast<int>(GetInterfaceTime());
    UpdateTitle();
}

void CContainerObjectControl::OnTimer()
{
    StepTitleBlink();
    // The list's own timer: the pad's held stick and the cells' scrolling state.
    CPagedItemsControl::OnTimer();
}

// Counts the blink down by the interface time that passed, so the length does not depend on how
// often the timer fires. For example, 60 steps with the clock 3 further leave 57; the phase goes
// from 6 to 5, even to odd, and the title is rewritten.
void CContainerObjectControl::StepTitleBlink()
{
    if (m_nBlinkSteps <= 0)
        return;
    const int nNow = static_cast<int>(GetInterfaceTime());
    const int nPhaseBefore = m_nBlinkSteps / CONTAINER_TITLE_BLINK_PHASE % 2;
    // A clock that went back counts as no time, and the count stops at 0 however long the gap was.
    m_nBlinkSteps = std::max(0, m_nBlinkSteps - std::max(0, nNow - m_nBlinkTime));
    // The time must move on at every step, also when the title stays the same, or the same
    // interval would be subtracted again.
    m_nBlinkTime = nNow;
    if (m_nBlinkSteps == 0 || m_nBlinkSteps / CONTAINER_TITLE_BLINK_PHASE % 2 != nPhaseBefore)
        UpdateTitle();
}

bool CContainerObjectControl::OnItemCommand(int nId)
{
    if (nId == CONTAINER_TAKE_ALL_ID) {
        IssueTakeAll();
        return true;
    }
    return CPagedItemsControl::OnItemCommand(nId);
}

// The index is worked out before it is known whether the item is a cell at all; PageCell turns
// down whatever lies outside the page. With Ctrl held, A takes the whole stack.
bool CContainerObjectControl::OnPadButton(int nItemId, int nCode)
{
    const int nIndex = nItemId - CONTAINER_FIRST_CELL_ID;
    if (nCode == PAD_BUTTON_RIGHT_STICK_UP)
        return PreviousPage();
    if (nCode == PAD_BUTTON_RIGHT_STICK_DOWN)
        return NextPage();
    if (nCode == PAD_BUTTON_A && nItemId == CONTAINER_TAKE_ALL_ID) {
        IssueTakeAll();
        return true;
    }
    if (nCode == PAD_BUTTON_A && PageCell(nIndex))
        return IssueTake(nIndex, -1, -1, -1, IsCtrlKeyHeld(0) != 0);
    return CPagedItemsControl::OnPadButton(nItemId, nCode);
}

// Cells are tested by their content, so the focus skips empty ones. Hidden items are refused
// first, whatever they are.
bool CContainerObjectControl::CanPadFocus(int nItemId, int)
{
    CSDialogItem* pItem = GetDialogItem(nItemId);
    if (!pItem || !pItem->IsVisible())
        return false;
    if (nItemId == CONTAINER_TAKE_ALL_ID)
        return !IsShop() && GetAllCells().GetSize() > 0;
    return PageCell(nItemId - CONTAINER_FIRST_CELL_ID) != nullptr;
}

bool CContainerObjectControl::SetDefaultPadFocus()
{
    if (CanPadFocus(CONTAINER_TAKE_ALL_ID, 1))
        return SelectPadItemById(CONTAINER_TAKE_ALL_ID);
    for (int i = 0; i < GetCells().GetSize(); ++i)
        if (CanPadFocus(CONTAINER_FIRST_CELL_ID + i, 1))
            return SelectPadItemById(CONTAINER_FIRST_CELL_ID + i);
    return false;
}

void CContainerObjectControl::ShowPadContext(int nItemId)
{
    if (nItemId == CONTAINER_TAKE_ALL_ID)
        ShowPadContextKey("translateXPadContextMsgContainerTakeAll", PAD_CONTEXT_FOCUS);
    else if (PageCell(nItemId - CONTAINER_FIRST_CELL_ID))
        ShowPadContextKey(IsShop() ? "translateXPadContextMsgContainerBuy" : "translateXPadContextMsgContainerTake",
                          PAD_CONTEXT_FOCUS);
    else
        ClearPadContextLine(PAD_CONTEXT_FOCUS);
}

void CContainerObjectControl::CollectReferences(std::vector<CRef<CStoreable>>& arrObjects)
{
    if (m_pObject)
        arrObjects.push_back(m_pObject);
}

// The question is closed here as well as in OnClose, which covers a control that is destroyed
// without having been closed.
CContainerObjectControl::~CContainerObjectControl()
{
    m_join.Close();
}

void CContainerObjectControl::OnClose()
{
    m_join.Close();
    HideComparisonTip(GetOwner(), m_nComparisonCell);
    CPagedItemsControl::OnClose();
}

// m_nComparisonCell remembers a single tip, so the previous one is hidden before a new index
// overwrites it.
void CContainerObjectControl::OnCellTooltipShown(CItemsListControlToolTip& tip, int nCell)
{
    HideComparisonTip(GetOwner(), m_nComparisonCell);
    if (nCell >= 0 && nCell < GetCells().GetSize())
        m_nComparisonCell = ShowComparisonTip(GetOwner(), GetCells()[nCell].m_item, tip);
}

void CContainerObjectControl::OnCellTooltipHidden(CItemsListControlToolTip&, int)
{
    HideComparisonTip(GetOwner(), m_nComparisonCell);
}

// The answered question is settled first: its take is issued before the base refresh, and the
// world then counts as changed for the rest of the call. When the base reports 1, the prices are
// not read in this call.
int CContainerObjectControl::Refresh(int bWorldChanged)
{
    if (m_join.Settle([this](const SPendingTake& take) {
            // A slot of 0 or more can only come from a drop on the equipment, hence the fixed
            // true; the other waiting takes go to the inventory. Both methods test the cell again,
            // so a take whose cell is empty by now sends nothing.
            return take.nSlot >= 0 ? IssueTakeToSlot(take.nCell, take.nSlot, true, take.bWholeStack != 0)
                                   : IssueTake(take.nCell, take.nColumn, take.nRow, take.nOntoEntryId,
                                               take.bWholeStack != 0);
        }))
        bWorldChanged = 1;
    if (CPagedItemsControl::Refresh(bWorldChanged))
        return 1;
    if (bWorldChanged && IsShop() && GetInterfaceLocalHero()) {
        // The old percentages are kept for comparison, so the tooltips of all controls are renewed
        // only when a price factor really changed.
        const int32_t nBuy = m_nBuyPercent, nSell = m_nSellPercent;
        ReadPriceFactors();
        // New prices show in every tooltip of the screen.
        if ((nBuy != m_nBuyPercent || nSell != m_nSellPercent) && GetOwner()) {
            for (int i = 0; i < GetOwner()->GetCount(); ++i)
                GetOwner()->GetAt(i)->UpdateTooltips();
        }
    }
    return 0;
}

// The target's id decides the kind of take; other targets refuse the drop. Where AskBeforeJoin is
// tried, true means that the take now waits in m_join and must not be issued as well, so the
// immediate take stands behind the "or".
bool CContainerObjectControl::DropOnControl(int nIndex, int, int y, CItemsControl* pTarget, int nTargetCell,
                                            int nColumn, int nRow, int bWholeStack)
{
    const CInterfaceInventoryItem* pCell = PageCell(nIndex);
    if (!pCell || !pTarget)
        return false;
    // A spell card has no place among the worn pieces, and nothing but a card has one in a magic slot: such
    // a take names no slot and the hero finds the item its own place.
    const bool bCard = IsMagicCard(pCell->m_item);
    switch (pTarget->GetId()) {
    case HERO_CONTROL_EQUIPMENT: {
        const int nSlot = bCard ? -1 : nTargetCell;
        return AskBeforeJoin(nIndex, *pTarget, nSlot, nSlot, -1, -1, -1, bWholeStack) ||
               IssueTakeToSlot(nIndex, nSlot, true, bWholeStack != 0);
    }
    case HERO_CONTROL_MAGIC_SLOTS: {
        // A drop on a magic slot cell names that slot; a drop beside the cells picks the row by
        // its height.
        int nSlot = nTargetCell >= 0 && nTargetCell < MAGIC_SLOT_CELL_COUNT ? MagicSlotOfCell(nTargetCell)
                                                                           : MagicSlotRowAtY(*pTarget, y);
        if (!bCard)
            nSlot = -1;
        return IssueTakeToSlot(nIndex, nSlot, false, bWholeStack != 0);
    }
    case HERO_CONTROL_MAGIC_INVENTORY:
        return IssueTake(nIndex, nColumn, nRow, -1, bWholeStack != 0);
    case HERO_CONTROL_INVENTORY: {
        // Stays -1 when the drop hits no cell of the inventory, and the take then only names a
        // column and row.
        int32_t nOntoEntryId = -1;
        const auto* pInventory = dynamic_cast<const CItemsListControl*>(pTarget);
        if (pInventory && nTargetCell >= 0 && nTargetCell < pInventory->GetCells().GetSize())
            nOntoEntryId = pInventory->GetCells()[nTargetCell].m_item.m_nEntryId;
        // The question is asked only when gold is no obstacle. A take short of gold is issued at
        // once, so the player is not asked about a join that the purse would refuse.
        return (TakesWithoutGoldShortage(*pCell, nColumn, nRow) &&
                AskBeforeJoin(nIndex, *pTarget, nTargetCell, -1, nColumn, nRow, nOntoEntryId, bWholeStack)) ||
               IssueTake(nIndex, nColumn, nRow, nOntoEntryId, bWholeStack != 0);
    }
    default:
        return false;
    }
}

void CContainerObjectControl::OnCellDoubleClick(int nIndex)
{
    IssueTake(nIndex, -1, -1, -1, IsCtrlKeyHeldNow() != 0);
}

void CContainerObjectControl::OnDragStarted(int nId)
{
    if (const CInterfaceInventoryItem* pCell = PageCell(nId - GetLayout().nFirstCellId))
        PlayItemSound(pCell->m_item, true);
}

// nTargetCell finds the item to join in the target list, while nSlot and nOntoEntryId are only
// stored for the later take. An empty cell, a target that is no list or a cell outside it gives
// false, and the caller takes at once.
bool CContainerObjectControl::AskBeforeJoin(int nIndex, const CItemsControl& target, int nTargetCell, int nSlot,
                                            int nColumn, int nRow, int32_t nOntoEntryId, int bWholeStack)
{
    const CInterfaceInventoryItem* pCell = PageCell(nIndex);
    const auto* pList = target.IsListControl() ? static_cast<const CItemsListControl*>(&target) : nullptr;
    if (!pCell || !pList || nTargetCell < 0 || nTargetCell >= pList->GetCells().GetSize() ||
        !pList->GetCells()[nTargetCell].HasItem())
        return false;
    const CInventoryItem& onto = pList->GetCells()[nTargetCell].m_item;
    // The join test comes first, so no question opens for items that cannot join. The values in
    // braces follow the field order of SPendingTake.
    return GetHeroItemJoins().CanJoinItems(pCell->m_item, onto) &&
           m_join.Ask({nIndex, nSlot, nColumn, nRow, nOntoEntryId, bWholeStack}, onto.m_nTemplateId,
                      pCell->m_item.m_nTemplateId);
}

// Without a hero the answer is false, so no question is asked. A take refused for weight or room
// alone still counts as true, because only the gold refusal is looked at.
bool CContainerObjectControl::TakesWithoutGoldShortage(const CInterfaceInventoryItem& cell, int nColumn, int nRow) const
{
    const CHero* pHero = GetInterfaceLocalHero();
    if (!pHero)
        return false;
    STakeOffer offer;
    // The place is packed as in IssueTake, so that the test concerns the same place as the
    // command: the column in the low 16 bits, the row above it. Column 3 and row 2 give 3 + 2 *
    // 65536 = 131075. Negative values become 0.
    const int32_t nPlace = std::clamp(nColumn, 0, PLACE_COLUMN_LIMIT) + std::max(nRow, 0) * 65536;
    return pHero->GetHeroItems().CanTakeItemFromObject(m_pObject.Get(), cell.m_item.m_nEntryId, nPlace, offer) ||
           !offer.m_Refusal.m_bNotEnoughMoney;
}

// The pointer leads into the page's own cells, so it must not be kept across a rebuild of the
// page. IssueTake copies the item for use after the tab change.
const CInterfaceInventoryItem* CContainerObjectControl::PageCell(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCells().GetSize() && GetCells()[nIndex].HasItem() ? &GetCells()[nIndex] : nullptr;
}

// True means that the command was issued, not that the hero got the item.
bool CContainerObjectControl::IssueTake(int nIndex, int nColumn, int nRow, int32_t nOntoEntryId, bool bWholeStack) const
{
    if (!PageCell(nIndex))
        return false;
    // The tab may change the screen's controls, never this page: the cell is copied first.
    const CInventoryItem item = PageCell(nIndex)->m_item;
    ShowTabFor(item);
    const int32_t nPlace = std::clamp(nColumn, 0, PLACE_COLUMN_LIMIT) + std::max(nRow, 0) * 65536;
    // A take that joins an inventory item is not announced to the strip, just as IssueTakeToSlot
    // leaves out a piece that joins the worn one.
    if (nOntoEntryId < 0)
        TellMoneyStripOfTake(GetOwner(), m_pObject.Get(), item.m_nEntryId, nPlace);
    // The value under 7 is 0 here and 1 in IssueTakeToSlot, where 2 and 3 carry the slot and the
    // equipment flag instead of the place and the joined entry. The two lists have to stay
    // distinguishable by it.
    IssueHeroScreenCommand(CONTAINER_COMMAND_TAKE,
                           {{1, item.m_nEntryId},
                            {2, nPlace},
                            {3, nOntoEntryId},
                            {6, bWholeStack ? 1 : 0},
                            {7, 0},
                            {9, static_cast<int32_t>(item.m_nTemplateId)}},
                           m_pObject.Get());
    // Without an entry to join, InventoryIndexOf gives -1, no join is played and the item's
    // ordinary sound follows.
    if (!PlayJoinOnto(item, HERO_CONTROL_INVENTORY, InventoryIndexOf(nOntoEntryId)))
        PlayItemSound(item, false);
    return true;
}

// A slot of -1 leaves the choice to the hero. It also fails the range test in JoinsCellOf, so such
// a take never counts as joining a worn piece.
bool CContainerObjectControl::IssueTakeToSlot(int nIndex, int nSlot, bool bEquipment, bool bWholeStack) const
{
    if (!PageCell(nIndex))
        return false;
    const CInventoryItem item = PageCell(nIndex)->m_item;
    ShowTabFor(item);
    // A piece that joins the worn one adds nothing the purse or the weight would refuse.
    const bool bJoinsWorn = bEquipment && JoinsCellOf(item, HERO_CONTROL_EQUIPMENT, nSlot);
    if (!bJoinsWorn)
        TellMoneyStripOfTake(GetOwner(), m_pObject.Get(), item.m_nEntryId, GRID_NO_PLACE);
    IssueHeroScreenCommand(CONTAINER_COMMAND_TAKE,
                           {{1, item.m_nEntryId},
                            {2, nSlot},
                            {3, bEquipment ? 1 : 0},
                            {6, bWholeStack ? 1 : 0},
                            {7, 1},
                            {9, static_cast<int32_t>(item.m_nTemplateId)}},
                           m_pObject.Get());
    if (!bJoinsWorn || !PlayJoinOnto(item, HERO_CONTROL_EQUIPMENT, nSlot))
        PlayItemSound(item, false);
    return true;
}

// Does nothing when the page stands in a dialog of another type; the take goes on regardless.
void CContainerObjectControl::ShowTabFor(const CInventoryItem& item) const
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->ShowTabForItem(item.m_nTemplateId);
}

// The command names only the object and no cells, so it does not depend on the page shown. The
// sound, in contrast, is chosen from the shown page alone, and an empty page stays silent.
void CContainerObjectControl::IssueTakeAll() const
{
    if (IsShop() || !m_pObject)
        return;
    IssueHeroScreenCommand(CONTAINER_COMMAND_TAKE_ALL, {}, m_pObject.Get());
    // The page sounds as its first piece of equipment, else as its first item.
    const CSArray<CInterfaceInventoryItem>& arrCells = GetCells();
    const CInterfaceInventoryItem* pSounding = nullptr;
    for (int i = 0; i < arrCells.GetSize() && !pSounding; ++i)
        pSounding = arrCells[i].m_item.m_nKind == ITEM_KIND_EQUIPMENT ? &arrCells[i] : nullptr;
    if (!pSounding && arrCells.GetSize() > 0)
        pSounding = &arrCells[0];
    if (pSounding)
        PlayItemSound(pSounding->m_item, false);
}

// A negative id is never searched for. The result is an index into the cells the inventory control
// shows, which is what PlayJoinOnto expects.
int CContainerObjectControl::InventoryIndexOf(int32_t nEntryId) const
{
    const CItemsControl* pControl = GetOwner() ? GetOwner()->FindById(HERO_CONTROL_INVENTORY) : nullptr;
    const auto* pInventory = dynamic_cast<const CItemsListControl*>(pControl);
    for (int i = 0; pInventory && nEntryId >= 0 && i < pInventory->GetCells().GetSize(); ++i) {
        if (pInventory->GetCells()[i].HasItem() && pInventory->GetCells()[i].m_item.m_nEntryId == nEntryId)
            return i;
    }
    return -1;
}

const CItemsListControl* CContainerObjectControl::ListOfKind(int nKind) const
{
    return GetOwner() ? dynamic_cast<const CItemsListControl*>(GetOwner()->FindById(nKind)) : nullptr;
}

// The taken item is the first argument of the join test and the item already lying there the
// second, as in AskBeforeJoin.
bool CContainerObjectControl::JoinsCellOf(const CInventoryItem& item, int nKind, int nIndex) const
{
    const CItemsListControl* pList = ListOfKind(nKind);
    return pList && nIndex >= 0 && nIndex < pList->GetCells().GetSize() && pList->GetCells()[nIndex].HasItem() &&
           GetHeroItemJoins().CanJoinItems(item, pList->GetCells()[nIndex].m_item);
}

// JoinsCellOf has already found the list and checked the index, so ListOfKind can be dereferenced
// here without another test.
bool CContainerObjectControl::PlayJoinOnto(const CInventoryItem& item, int nKind, int nIndex) const
{
    if (!JoinsCellOf(item, nKind, nIndex))
        return false;
    PlayJoinInto(item, *ListOfKind(nKind), nIndex);
    return true;
}
