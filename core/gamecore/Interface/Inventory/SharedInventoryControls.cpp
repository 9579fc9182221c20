/*
 * Shows two characters' items beside a common inventory and moves items among them. Controls keep
 * a character number and fetch the record from the host when they need it. A drop or pad button
 * becomes a Move call, which finds the source item by its entry id, lets the records make the
 * transfer and ends in FinishMove, which marks the table and refreshes the controls. The school
 * kept by the host filters the magic cards of both sides. Controls reach one another through their
 * owner, by id and, where there are two, by side.
 */
#include "gamecore/Interface/Inventory/SharedInventoryControls.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Inventory/StackDrag.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ParamsSimpleArray.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>

namespace {

// Where a character's items open their tool-tips, beside the cell.
constexpr int EXCHANGE_TIP_SIDE = 2;
// The tool-tip look and side of the common inventory's items.
constexpr int COMMON_TIP_VALUE = 1318;
constexpr int COMMON_TIP_SIDE = 4;

// Game rules: the common inventory's weight limit.
constexpr int GAME_RULES_WORD_COMMON_LIMIT = 0;

// Any value but 1 counts as side 0, so the result can index the per-side tables and 1 minus it
// names the other side.
int Side(int nSide)
{
    return nSide == 1 ? 1 : 0;
}

// Gives null for a missing host and for a number outside the record list, so callers need just one
// null test. The lookup is made anew each time because the controls store the number, not the
// pointer.
CHeroGameplayData* RecordAt(IExchangeControlsHost* pHost, int nCharacter)
{
    if (!pHost)
        return nullptr;
    const std::vector<CHeroGameplayData*>& arrRecords = pHost->GetRecords();
    return nCharacter >= 0 && static_cast<size_t>(nCharacter) < arrRecords.size() ? arrRecords[static_cast<size_t>(nCharacter)]
                                                                                 : nullptr;
}

// The source item of a move: the cell's item found by its entry id in the list; -1 when the cell is
// empty or out of range, or the list holds no such item.
int SourceIndex(const CItemsListControl& control, int nCell, const CInventoryItems& arrItems)
{
    if (nCell < 0 || nCell >= control.GetCells().GetSize() || !control.GetCells()[nCell].HasItem())
        return -1;
    // A cell's index is not the item's index in the list: the inventory skips magic cards, the
    // magic view places cards by template, and pages keep their own places. The entry id ties the
    // two together.
    return FindItemEntry(arrItems, control.GetCells()[nCell].m_item.m_nEntryId);
}

// The two sides' controls share an id, so the side has to match as well. A null owner ends the
// loop at once and gives null.
template <class TControl> TControl* FindControl(CItemsControlArray* pOwner, int nId, int nSide)
{
    for (int i = 0; pOwner && i < pOwner->GetCount(); ++i) {
        auto* pControl = dynamic_cast<TControl*>(pOwner->GetAt(i));
        if (pControl && pControl->GetId() == nId && pControl->GetSide() == nSide)
            return pControl;
    }
    return nullptr;
}

CCommonContainerControl* FindCommon(CItemsControlArray* pOwner)
{
    return pOwner ? dynamic_cast<CCommonContainerControl*>(pOwner->FindById(SHARED_COMMON_CONTROL_ID)) : nullptr;
}

void RefreshWeights(CItemsControlArray* pOwner)
{
    for (int nSide = 0; nSide < 2; ++nSide) {
        if (CWeightControl* pWeight = FindControl<CWeightControl>(pOwner, SHARED_WEIGHT_CONTROL_ID, nSide))
            pWeight->Refresh(1);
    }
}

// What every move does once it reached its record operation, whatever that moved: the table is marked
// for sending, the item (of the source's cell nCell) sounds as it is put down, and both controls (and,
// for a move of an inventory, the weights) show the outcome.
int FinishMove(IExchangeControlsHost* pHost, CItemsListControl& source, int nCell, CItemsListControl* pTarget,
               bool bWeights)
{
    if (SCharacterTable* pTable = pHost ? pHost->GetTable() : nullptr)
        pTable->m_bPending = 1;
    if (nCell >= 0 && nCell < source.GetCells().GetSize()) {
        // Copied while the cell still holds the moved item. The records have already changed, so
        // RefreshCells below may empty this cell or put another item into it.
        const CInventoryItem moved = source.GetCells()[nCell].m_item;
        source.PlayItemSound(moved, false);
    }
    source.EndDrag(0);
    source.RefreshCells(0);
    // A move within one grid passes no target, and a target equal to the source has just been
    // refreshed.
    if (pTarget && pTarget != &source)
        pTarget->RefreshCells(0);
    if (bWeights)
        RefreshWeights(source.GetOwner());
    return 1;
}

// Before a move into an inventory: a character that cannot carry one more piece makes its weight blink.
void CheckMoveInto(CHeroGameplayData& target, const CInventoryItems& arrSource, int nIndex, int nColumn, int nRow,
                   CItemsControlArray* pOwner, int nTargetSide)
{
    // These are the measures of the receiving character's grid, read from its template, not those
    // of the item.
    int nWidth = 0, nHeight = 0;
    GetTemplateGridSize(target.m_nTemplateId, nWidth, nHeight);
    // A negative column or row means that no square was chosen; pad moves pass -1, -1.
    int32_t nPlace = nColumn >= 0 && nRow >= 0 ? PackGridPlace(nColumn, nRow) : GRID_NO_PLACE;
    bool bOverWeight = false, bNoRoom = false;
    // The result decides about the blinking and nothing else: the callers go on to TakeItemFrom
    // either way. Lack of room without excess weight causes no blink.
    if (!target.CanAcceptItem(nWidth, nHeight, arrSource, nIndex, nPlace, bOverWeight, bNoRoom) && bOverWeight) {
        if (CWeightControl* pWeight = FindControl<CWeightControl>(pOwner, SHARED_WEIGHT_CONTROL_ID, nTargetSide))
            pWeight->FlashWeight();
    }
}

} // namespace

CInterfaceInventoryItem SharedCell(const CInventoryItem& item)
{
    CInterfaceInventoryItem cell;
    cell.m_item = item;
    return cell;
}

// ---- one character's items ----

CCharacterItemsControl::CCharacterItemsControl(const SLayout& layout, int nSide, int nCharacter,
                                               IExchangeControlsHost* pHost)
    : CItemsListControl(layout), m_nSide(Side(nSide)), m_nCharacter(nCharacter), m_pHost(pHost)
{
}

void CCharacterItemsControl::GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    // Reset before the checks, so an empty cell or a missing record leaves an empty tip and not
    // the text of the cell asked about before.
    tip = SCellTip();
    const CHeroGameplayData* pRecord = GetRecord();
    if (!cell.HasItem() || !pRecord)
        return;
    // The statistics and formulas are those of the character shown by this control, so the same
    // item can read differently on the two sides.
    tip.strText = FormatItemTooltip(cell, nullptr, -1, -1, &pRecord->m_Stats, &pRecord->m_aFormulas, 1);
    tip.nSide = EXCHANGE_TIP_SIDE;
    tip.nValue = GetTipValue();
    // Only the inventory's equipment reports its tool-tip showing, as the hero's inventory does.
    tip.bLive = MovesWeight() && cell.m_item.m_nKind == ITEM_KIND_EQUIPMENT;
}

CHeroGameplayData* CCharacterItemsControl::GetRecord() const
{
    return RecordAt(m_pHost, m_nCharacter);
}

int CCharacterItemsControl::MoveToCommon(CCommonContainerControl& common, int nCell, bool bWholeStack)
{
    // The common inventory's entry counter moves whether or not anything goes.
    CHeroGameplayData* pRecord = GetRecord();
    SCharacterTable* pTable = m_pHost ? m_pHost->GetTable() : nullptr;
    const int nIndex = pRecord ? SourceIndex(*this, nCell, pRecord->m_aInventory) : -1;
    if (!pTable || nIndex < 0)
        return 0;
    // Drawn after the checks, so a refused move uses up no id. With the counter at 7 the item is
    // offered id 8, and 8 stays used even if GiveItemTo then moves nothing.
    const int32_t nEntryId = ++pTable->m_nNextSharedEntryId;
    pRecord->GiveItemTo(pTable->m_aSharedItems, GetGameRulesParams().GetInt(GAME_RULES_WORD_COMMON_LIMIT), nEntryId,
                        nIndex, bWholeStack);
    // The 1 returned from here means that the record operation ran, not that an item went. The
    // weights are refreshed when MovesWeight says that this control's items count for them.
    return FinishMove(m_pHost, *this, nCell, &common, MovesWeight());
}

bool CCharacterItemsControl::OnPadButton(int nItemId, int nCode)
{
    // May be negative or too large when the pad is on another item; SourceIndex turns such a cell
    // down, so the moves below do nothing.
    const int nCell = nItemId - GetLayout().nFirstCellId;
    const bool bWhole = IsCtrlKeyHeld(0) != 0;
    if (nCode == PAD_BUTTON_X && m_pHost) {
        // With a single record there is no other character to receive the item, so the other side
        // is not even looked for.
        CCharacterItemsControl* pOther = m_pHost->GetRecords().size() > 1
                                             ? FindControl<CCharacterItemsControl>(GetOwner(), GetId(), 1 - m_nSide)
                                             : nullptr;
        if (pOther)
            MoveToOther(*pOther, nCell, bWhole);
        // The button counts as used even when nothing moved, so the list's own handling does not
        // see it as well.
        return true;
    }
    if (nCode == PAD_BUTTON_Y && m_pHost) {
        if (CCommonContainerControl* pCommon = FindCommon(GetOwner()))
            MoveToCommon(*pCommon, nCell, bWhole);
        return true;
    }
    return CItemsListControl::OnPadButton(nItemId, nCode);
}

// ---- inventory ----

namespace {

// Runs while the base class is being constructed, before m_nSide is set, so it gets the raw side
// and has to normalise it through Side itself.
CItemsListControl::SLayout InventoryLayout(int nSide)
{
    const SSharedInventorySideIds& ids = SHARED_INVENTORY_SIDES[Side(nSide)];
    CItemsListControl::SLayout layout;
    layout.bScrollMode = 1;
    layout.nCellTemplateItemId = ids.nCellModel;
    layout.nCountTemplateItemId = ids.nCountModel;
    layout.nFirstCellId = ids.nFirstCell;
    layout.nFirstCountId = ids.nFirstCount;
    layout.nAreaItemId = ids.nGridArea;
    layout.nBackButtonId = ids.nBack;
    layout.nForwardButtonId = ids.nForward;
    return layout;
}

// The first character's hero template's inventory grid; false without a hero or a grid.
bool HasHeroGrid(const CHeroGameplayData* pFirst, int& nWidth, int& nHeight)
{
    // Cleared first, so a refusal leaves 0 by 0. A first record whose template is not of the hero
    // class is refused like a missing one.
    nWidth = nHeight = 0;
    if (!pFirst || !IsTemplateOfClass(pFirst->m_nTemplateId, CHero::CLASS_ID))
        return false;
    GetTemplateGridSize(pFirst->m_nTemplateId, nWidth, nHeight);
    return nWidth > 0 && nHeight > 0;
}

} // namespace

CInventoryControl::CInventoryControl(int nSide, int nCharacter, IExchangeControlsHost* pHost)
    : CCharacterItemsControl(InventoryLayout(nSide), nSide, nCharacter, pHost)
{
}

void CInventoryControl::Attach(CItemsControlArray* pOwner)
{
    int nWidth = 0, nHeight = 0;
    // The test looks at record 0, not at this control's own character, so both sides get the same
    // kind of grid. Layout makes the same test and returns early when it fails; the two have to
    // stay in step.
    if (!HasHeroGrid(RecordAt(GetHost(), 0), nWidth, nHeight)) {
        CItemsListControl::Attach(pOwner);
        return;
    }
    AttachToDialogItems(pOwner, SHARED_INVENTORY_SIDES[GetSide()].nAnchor, 0, SHARED_INVENTORY_TEMPLATES[GetSide()]);
}

void CInventoryControl::Layout()
{
    // The grid is the first character's hero template's; without a hero there is no grid.
    int nWidth = 0, nHeight = 0;
    if (!HasHeroGrid(RecordAt(GetHost(), 0), nWidth, nHeight))
        return;
    const CUpdateInfo& rules = GetGameRulesParams();
    // The rules set the visible part of the grid, while the hero template's width below sets the
    // total number of columns, which may be larger.
    SetGridSize(static_cast<int>(rules.GetWord(GAME_RULES_WORD_INVENTORY_COLUMNS)),
                static_cast<int>(rules.GetWord(GAME_RULES_WORD_INVENTORY_ROWS)));
    SetTotalColumns(nWidth);
    CItemsListControl::Layout();
}

void CInventoryControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    // A missing record leaves the array as it was; it is emptied once there is something to fill
    // it from.
    const CHeroGameplayData* pRecord = GetRecord();
    if (!pRecord)
        return;
    arrCells.RemoveAll();
    for (const CInventoryItem& item : pRecord->m_aInventory) {
        // Magic cards sit in the same record list but are shown by CMagicInventoryControl, whose
        // FillCells takes the items that are skipped here.
        if (!IsMagicCard(item))
            arrCells.Add(SharedCell(item));
    }
}

bool CInventoryControl::GetDragInfo(int nId, int nModifiers, SDragInfo& info)
{
    const int nIndex = nId - GetLayout().nFirstCellId;
    if (nIndex < 0 || nIndex >= GetCells().GetSize() || !GetCells()[nIndex].HasItem())
        return false;
    const int nCount = GetCells()[nIndex].m_item.m_nCount;
    // The count item is found by the same index as the cell, so the two id ranges must run in
    // parallel.
    GetStackDragInfo(nCount, GetLayout().nFirstCountId + nIndex, IsWholeStackDrag(nModifiers, nCount), true, info);
    return true;
}

bool CInventoryControl::DropOnControl(int nIndex, int, int, CItemsControl* pTarget, int, int nColumn, int nRow,
                                      int bWholeStack)
{
    // Tested before the casts: this control is a CInventoryControl too, and MoveToOtherCharacter
    // would refuse the drop because source and target record are the same.
    if (pTarget == this)
        return MoveWithinGrid(nIndex, nColumn, nRow, bWholeStack != 0) != 0;
    if (auto* pInventory = dynamic_cast<CInventoryControl*>(pTarget))
        return MoveToOtherCharacter(*pInventory, nIndex, nColumn, nRow, bWholeStack != 0) != 0;
    if (auto* pCommon = dynamic_cast<CCommonContainerControl*>(pTarget))
        return MoveToCommon(*pCommon, nIndex, bWholeStack != 0) != 0;
    return false;
}

int CInventoryControl::MoveToOther(CCharacterItemsControl& other, int nCell, bool bWholeStack)
{
    auto* pInventory = dynamic_cast<CInventoryControl*>(&other);
    // A pad move names no square, hence -1, -1. A control of another kind gives 0 and nothing
    // moves.
    return pInventory ? MoveToOtherCharacter(*pInventory, nCell, -1, -1, bWholeStack) : 0;
}

int CInventoryControl::MoveWithinGrid(int nCell, int nColumn, int nRow, bool bWholeStack)
{
    CHeroGameplayData* pRecord = GetRecord();
    // The index serves as proof that the record still holds the item; MoveItem itself works by
    // entry id.
    if (!pRecord || SourceIndex(*this, nCell, pRecord->m_aInventory) < 0)
        return 0;
    pRecord->MoveItem(GetCells()[nCell].m_item.m_nEntryId, nColumn, nRow, bWholeStack);
    // Rearranging one record changes no second control and no total weight, so there is no target
    // and the weights are left alone.
    return FinishMove(GetHost(), *this, nCell, nullptr, false);
}

int CInventoryControl::MoveToOtherCharacter(CInventoryControl& target, int nCell, int nColumn, int nRow,
                                            bool bWholeStack)
{
    CHeroGameplayData* pRecord = GetRecord();
    CHeroGameplayData* pTarget = target.GetRecord();
    const int nIndex = pRecord ? SourceIndex(*this, nCell, pRecord->m_aInventory) : -1;
    // Both controls could stand for the same character; TakeItemFrom would then take from the very
    // list it adds to.
    if (!pTarget || nIndex < 0 || pTarget == pRecord)
        return 0;
    // Has to come before the transfer, while nIndex still names the item in the source list.
    CheckMoveInto(*pTarget, pRecord->m_aInventory, nIndex, nColumn, nRow, GetOwner(), target.GetSide());
    pTarget->TakeItemFrom(pRecord->m_aInventory, nIndex, bWholeStack, nColumn, nRow);
    return FinishMove(GetHost(), *this, nCell, &target, true);
}

// ---- weight ----

CWeightControl::CWeightControl(int nSide, int nCharacter, IExchangeControlsHost* pHost)
    : m_nTextId(SHARED_WEIGHT_TEXT_IDS[Side(nSide)]), m_nSide(Side(nSide)), m_nCharacter(nCharacter), m_pHost(pHost)
{
}

void CWeightControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, SHARED_WEIGHT_ANCHORS[m_nSide], 0, SHARED_WEIGHT_TEMPLATES[m_nSide]);
}

void CWeightControl::Layout()
{
    // The text becomes a static that can blink, in the old text's place and look.
    if (CStaticBlink* pBlink = ReplaceWithBlinkStatic(m_nTextId))
        AddDialogItem(pBlink);
    // The first text is set here because Refresh writes one only when a number has changed since
    // the last reading.
    ReadWeight(m_nWeight, m_nLimit);
    SetWeightText();
}

void CWeightControl::ReadWeight(int32_t& nWeight, int32_t& nLimit) const
{
    const CHeroGameplayData* pRecord = RecordAt(m_pHost, m_nCharacter);
    // Without a record both numbers are 0, which does not count as exceeded and shows the normal
    // format.
    nWeight = pRecord ? pRecord->GetTotalWeight() : 0;
    nLimit = pRecord ? pRecord->m_Stats.m_nCarryCapacity : 0;
}

void CWeightControl::SetWeightText()
{
    CSDialogItem* pText = GetDialogItem(m_nTextId);
    if (!pText)
        return;
    // Being exactly at the limit is still allowed: 50 of 50 uses the normal format, 51 of 50 the
    // exceeded one.
    const char* szKey = m_nWeight > m_nLimit ? "translateInventoryWeightFormatExceeded" : "translateInventoryWeightFormat";
    pText->SetControlText(TranslateFormat(szKey, {SFormatArg::Int32(m_nWeight), SFormatArg::Int32(m_nLimit)}));
}

int CWeightControl::Refresh(int bWorldChanged)
{
    // A nonzero result from the base class ends the refresh, and the numbers are not read.
    if (CItemsControl::Refresh(bWorldChanged))
        return 1;
    int32_t nWeight = 0, nLimit = 0;
    ReadWeight(nWeight, nLimit);
    // Compared first, so the text is translated and set again only after a change in the weight or
    // the limit.
    if (nWeight != m_nWeight || nLimit != m_nLimit) {
        m_nWeight = nWeight;
        m_nLimit = nLimit;
        SetWeightText();
    }
    return 0;
}

void CWeightControl::FlashWeight()
{
    // The cast succeeds once Layout has put the blinking static in place of the plain text; before
    // that the call does nothing.
    if (auto* pBlink = dynamic_cast<CStaticBlink*>(GetDialogItem(m_nTextId)))
        pBlink->StartBlink();
}

// ---- magic cards ----

namespace {

// The cells are those of the dialog template, so FillCells asks for their number instead of
// working it out from columns and rows.
CItemsListControl::SLayout MagicLayout(int nSide)
{
    CItemsListControl::SLayout layout;
    layout.bTemplateCells = 1;
    layout.nFirstCellId = SHARED_MAGIC_FIRST_CELLS[Side(nSide)];
    layout.nFirstCountId = SHARED_MAGIC_FIRST_COUNTS[Side(nSide)];
    return layout;
}

} // namespace

CMagicInventoryControl::CMagicInventoryControl(int nSide, int nCharacter, IExchangeControlsHost* pHost)
    : CCharacterItemsControl(MagicLayout(nSide), nSide, nCharacter, pHost)
{
}

void CMagicInventoryControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, SHARED_MAGIC_ANCHORS[GetSide()], 0, SHARED_MAGIC_TEMPLATES[GetSide()]);
}

void CMagicInventoryControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    const int nPlaces = GetTemplateCellCount();
    arrCells.RemoveAll();
    arrCells.SetSize(nPlaces);
    // Each place starts as a disabled cell without an entry, so a card the character lacks leaves
    // a gap and the other cards keep their places. This precedes the record check, so a missing
    // record still gives a full set of empty places.
    for (CInterfaceInventoryItem& cell : arrCells) {
        cell.m_item.m_nEntryId = -1;
        cell.m_bEnabled = 0;
    }
    const CHeroGameplayData* pRecord = GetRecord();
    if (!pRecord || !GetHost())
        return;
    // The school is kept by the host and not by the control, so both sides show the same one.
    const int nSchool = GetHost()->GetSchool();
    for (const CInventoryItem& item : pRecord->m_aInventory) {
        if (!IsMagicCard(item))
            continue;
        // The place follows from the card's template and the length of the first row, not from the
        // order in the record. A place outside the template's cells is dropped by the range check
        // below.
        const int nPlace = MagicCardPlace(item.m_nTemplateId, GetFirstRowCells());
        // A later card of the same place takes it over.
        if (IsCardOfSchool(item.m_nTemplateId, nSchool) && nPlace >= 0 && nPlace < nPlaces)
            arrCells[nPlace] = SharedCell(item);
    }
}

bool CMagicInventoryControl::GetDragInfo(int nId, int nModifiers, SDragInfo& info)
{
    const int nIndex = nId - GetLayout().nFirstCellId;
    if (nIndex < 0 || nIndex >= GetCells().GetSize() || !GetCells()[nIndex].HasItem())
        return false;
    const int nCount = GetCells()[nIndex].m_item.m_nCount;
    GetStackDragInfo(nCount, GetLayout().nFirstCountId + nIndex, IsWholeStackDrag(nModifiers, nCount), false, info);
    return true;
}

bool CMagicInventoryControl::DropOnControl(int nIndex, int, int, CItemsControl* pTarget, int, int, int, int bWholeStack)
{
    // A card's place is fixed by its template, so there is nothing to rearrange within this
    // control.
    if (pTarget == this)
        return false;
    if (auto* pMagic = dynamic_cast<CMagicInventoryControl*>(pTarget))
        return MoveToOther(*pMagic, nIndex, bWholeStack != 0) != 0;
    if (auto* pCommon = dynamic_cast<CCommonContainerControl*>(pTarget))
        return MoveToCommon(*pCommon, nIndex, bWholeStack != 0) != 0;
    return false;
}

int CMagicInventoryControl::MoveToOther(CCharacterItemsControl& other, int nCell, bool bWholeStack)
{
    auto* pOther = dynamic_cast<CMagicInventoryControl*>(&other);
    CHeroGameplayData* pRecord = GetRecord();
    CHeroGameplayData* pTarget = pOther ? pOther->GetRecord() : nullptr;
    const int nIndex = pRecord ? SourceIndex(*this, nCell, pRecord->m_aInventory) : -1;
    // Covers a target of another kind as well: the failed cast leaves pTarget null.
    if (!pTarget || nIndex < 0 || pTarget == pRecord)
        return 0;
    // The square passed here does not decide where the card appears; the target's FillCells works
    // that out from the template.
    pTarget->TakeItemFrom(pRecord->m_aInventory, nIndex, bWholeStack, 0, 0);
    return FinishMove(GetHost(), *this, nCell, pOther, false);
}

// ---- school tabs ----

void CMagicSchoolsControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, SHARED_SCHOOLS_ANCHOR, 0, SHARED_SCHOOLS_TEMPLATE);
    if (!m_pHost)
        return;
    // Attaching starts at school 0 again, so a tab chosen earlier is not kept. The tabs are
    // updated afterwards to match.
    m_pHost->SetSchool(0);
    m_pHost->UpdateSchoolTabs();
}

bool CMagicSchoolsControl::SelectSchool(int nSchool)
{
    // Choosing the current school again changes nothing and saves the refresh of both sides.
    if (!m_pHost || nSchool == m_pHost->GetSchool())
        return false;
    // Has to come before the refresh below, because the magic controls read the school back from
    // the host when they fill their cells.
    m_pHost->SetSchool(nSchool);
    m_pHost->UpdateSchoolTabs();
    for (int nSide = 0; nSide < 2; ++nSide) {
        if (auto* pMagic = FindControl<CMagicInventoryControl>(GetOwner(), SHARED_MAGIC_CONTROL_ID, nSide))
            pMagic->RefreshCells(0);
    }
    return true;
}

bool CMagicSchoolsControl::OnItemCommand(int nId)
{
    // The tab ids are consecutive, so the distance from the first one is the school's number. Ids
    // outside the range are left to others.
    const int nSchool = nId - MAGIC_SCHOOL_FIRST_TAB_ID;
    if (nSchool < 0 || nSchool >= MAGIC_SCHOOL_COUNT)
        return false;
    SelectSchool(nSchool);
    // A click on the tab already chosen is handled too, so SelectSchool's result is not passed on.
    return true;
}

bool CMagicSchoolsControl::OnPadButton(int, int nCode)
{
    if (!m_pHost || (nCode != PAD_BUTTON_RIGHT_STICK_LEFT && nCode != PAD_BUTTON_RIGHT_STICK_RIGHT))
        return false;
    // A step back is written as count minus 1, which keeps the sum from going negative before the
    // remainder. If there were 5 schools, left from 0 would give (0 + 4) % 5 = 4, and right from 4
    // would give 0.
    const int nStep = nCode == PAD_BUTTON_RIGHT_STICK_LEFT ? MAGIC_SCHOOL_COUNT - 1 : 1;
    SelectSchool((m_pHost->GetSchool() + nStep) % MAGIC_SCHOOL_COUNT);
    return true;
}

// ---- common inventory ----

void CCommonContainerControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, CONTAINER_AREA_ID, 0, CONTAINER_TEMPLATE);
}

void CCommonContainerControl::GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    tip = SCellTip();
    if (!cell.HasItem())
        return;
    // The script reads the statistics and the formulas through arena addresses.
    auto* pStats = new SUnitStats{};
    auto* pFormulas = new CAlchemyFormulas;
    // Shared items belong to no character, so the text is made with default statistics and
    // formulas. Both objects have to last until the call returns and are deleted straight after
    // it.
    tip.strText = FormatItemTooltip(cell, nullptr, -1, -1, pStats, pFormulas, 1);
    delete pFormulas;
    delete pStats;
    tip.nSide = COMMON_TIP_SIDE;
    tip.nValue = COMMON_TIP_VALUE;
    tip.bLive = cell.m_item.m_nKind == ITEM_KIND_EQUIPMENT;
}

void CCommonContainerControl::Layout()
{
    // The grid takes its squares from the characters' inventory control when the owner already
    // holds one.
    LayoutPagedGrid(SHARED_INVENTORY_CONTROL_ID);
    if (CSDialogItem* pTitle = GetDialogItem(CONTAINER_TITLE_ID)) {
        CSStringW strTitle;
        TranslateHook(strTitle, "translateExchangeCommonInventory");
        pTitle->SetControlText(strTitle);
    }
    // The take-all button of the shared template has nothing to do here.
    if (CSDialogItem* pHidden = GetDialogItem(CONTAINER_TAKE_ALL_ID))
        pHidden->ShowWindow(0);
}

void CCommonContainerControl::BuildCells(CSArray<CInterfaceInventoryItem>& arrCells) const
{
    // Emptied before the table check: FillCells passes an array that outlives the call, and
    // without this a missing table would show the cells of the previous fill.
    arrCells.RemoveAll();
    const SCharacterTable* pTable = m_pHost ? m_pHost->GetTable() : nullptr;
    if (!pTable)
        return;
    for (const CInventoryItem& item : pTable->m_aSharedItems)
        arrCells.Add(SharedCell(item));
}

bool CCommonContainerControl::DropOnControl(int nIndex, int, int, CItemsControl* pTarget, int, int nColumn, int nRow,
                                            int bWholeStack)
{
    // There is no case for this control itself, so a drop back onto the common inventory is
    // refused; the pages, not the shared list, hold the places.
    if (auto* pInventory = dynamic_cast<CInventoryControl*>(pTarget))
        return MoveToInventory(*pInventory, nIndex, nColumn, nRow, bWholeStack != 0) != 0;
    if (auto* pMagic = dynamic_cast<CMagicInventoryControl*>(pTarget))
        return MoveToMagic(*pMagic, nIndex, bWholeStack != 0) != 0;
    return false;
}

bool CCommonContainerControl::OnPadButton(int nItemId, int nCode)
{
    // Page turns do not depend on the item under the pad, so they come before the cell test. A
    // turn that SetPage refuses returns false, and the press counts as not handled.
    if (nCode == PAD_BUTTON_DPAD_LEFT)
        return PreviousPage();
    if (nCode == PAD_BUTTON_DPAD_RIGHT)
        return NextPage();
    const int nCell = nItemId - CONTAINER_FIRST_CELL_ID;
    const bool bOnCell = nCell >= 0 && nCell < GetCells().GetSize();
    const size_t nRecords = m_pHost ? m_pHost->GetRecords().size() : 0;
    // X sends the item to side 0 and Y to side 1. Y needs a second record; with fewer it falls
    // through to the base class.
    if (bOnCell && (nCode == PAD_BUTTON_X || (nCode == PAD_BUTTON_Y && nRecords >= 2))) {
        const int nSide = nCode == PAD_BUTTON_X ? 0 : 1;
        const bool bWhole = IsCtrlKeyHeld(0) != 0;
        // View 0 sends the item to the side's inventory control, any other view to its magic
        // control.
        if (m_pHost->GetView() == 0) {
            auto* pInventory = FindControl<CInventoryControl>(GetOwner(), SHARED_INVENTORY_CONTROL_ID, nSide);
            // The comma drops the move's result: once the control is found the button counts as
            // used, even if nothing moved.
            return pInventory && (MoveToInventory(*pInventory, nCell, -1, -1, bWhole), true);
        }
        auto* pMagic = FindControl<CMagicInventoryControl>(GetOwner(), SHARED_MAGIC_CONTROL_ID, nSide);
        return pMagic && (MoveToMagic(*pMagic, nCell, bWhole), true);
    }
    return CPagedItemsControl::OnPadButton(nItemId, nCode);
}

int CCommonContainerControl::MoveToInventory(CInventoryControl& target, int nCell, int nColumn, int nRow,
                                             bool bWholeStack)
{
    SCharacterTable* pTable = m_pHost ? m_pHost->GetTable() : nullptr;
    CHeroGameplayData* pTarget = target.GetRecord();
    const int nIndex = pTable ? SourceIndex(*this, nCell, pTable->m_aSharedItems) : -1;
    // No test for equal source and target is needed, unlike between characters: the source is the
    // table's shared list and not a record's inventory.
    if (!pTarget || nIndex < 0)
        return 0;
    // Made against the shared list before the transfer, while nIndex is still valid there. It may
    // make the weight blink but does not stop the move.
    CheckMoveInto(*pTarget, pTable->m_aSharedItems, nIndex, nColumn, nRow, GetOwner(), target.GetSide());
    pTarget->TakeItemFrom(pTable->m_aSharedItems, nIndex, bWholeStack, nColumn, nRow);
    return FinishMove(m_pHost, *this, nCell, &target, true);
}

int CCommonContainerControl::MoveToMagic(CMagicInventoryControl& target, int nCell, bool bWholeStack)
{
    SCharacterTable* pTable = m_pHost ? m_pHost->GetTable() : nullptr;
    CHeroGameplayData* pTarget = target.GetRecord();
    const int nIndex = pTable ? SourceIndex(*this, nCell, pTable->m_aSharedItems) : -1;
    if (!pTarget || nIndex < 0)
        return 0;
    // No square is named, since a card's place on screen comes from its template. No weight check
    // goes before this, so a move to the magic view causes no blink.
    pTarget->TakeItemFrom(pTable->m_aSharedItems, nIndex, bWholeStack, -1, -1);
    return FinishMove(m_pHost, *this, nCell, &target, false);
}
