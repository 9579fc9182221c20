/*
 * Shows the hero's equipment slots and, unless the pad drives, the shortcut cells after them, and
 * turns drags, clicks and pad buttons on them into player commands. FillCells copies the hero's
 * items into the cells; the actions read those cells and issue commands rather than change them. A
 * mouse drop that would join two items first goes to m_join, and Refresh carries out the answer.
 * The pad's own questions live in m_nPadDropCell, m_nPadDropJoinCell and m_padJoin, which
 * OnPadButton serves before ordinary presses. Attach settles the number of shortcuts, so it has to
 * run before Layout.
 */
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Inventory/HeroItemJoins.h"
#include "gamecore/Interface/Hero/HeroHotKeys.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/TranslateFormat.h"
#include "enginecore/Misc/Translator.h"

namespace {

constexpr int EQUIPMENT_TIP_VALUE = 1317;
// The key actions that switch to the previous and the next weapon (the shortcut cells' weapons).
constexpr int KEY_ACTION_PREVIOUS_WEAPON = 69;
constexpr int KEY_ACTION_NEXT_WEAPON = 70;

CSStringW ActionKeyName(int nActionId)
{
    // Both a missing game interface and an action without a key name end in the translated "none"
    // text, so the line built from it has no gap.
    CSStringW strName;
    IGameInterface* pGame = GetGameInterface();
    if (!pGame || !pGame->GetActionKeyName(nActionId, strName))
        strName = TranslateText("translateKeyNone");
    return strName;
}

// A shortcut cell's line naming the weapon-change keys; nothing with the pad or without its text.
void AppendShortcutKeysLine(CSStringW& strText)
{
    constexpr const char* FORMAT_KEY = "translateHeroPrevNextWeaponShortcutsInfoFormat";
    if (IsPadDriving() || !CTranslator::HasText(FORMAT_KEY))
        return;
    const CSStringW strPrevious = ActionKeyName(KEY_ACTION_PREVIOUS_WEAPON);
    const CSStringW strNext = ActionKeyName(KEY_ACTION_NEXT_WEAPON);
    // The text of an empty shortcut cell is still empty here, so the break is added only when
    // there is something to separate.
    if (!strText.IsEmpty())
        strText += u"\n";
    strText += TranslateFormat(FORMAT_KEY, {SFormatArg::TextW(strPrevious.GetText()), SFormatArg::TextW(strNext.GetText())});
}

} // namespace

// The layout passed here only satisfies the base class; Attach sets the real one before it
// attaches to the dialog items.
CHeroSubObjectsControl::CHeroSubObjectsControl() : CItemsListControl(SLayout{}) {}

CHeroSubObjectsControl::~CHeroSubObjectsControl()
{
    m_join.Close();
}

void CHeroSubObjectsControl::Attach(CItemsControlArray* pOwner)
{
    if (!GetHeroScreenHero())
        return;
    SLayout layout;
    layout.bTemplateCells = 1;
    layout.bSelectionAllowed = 1;
    layout.nFirstCellId = HERO_EQUIPMENT_FIRST_CELL_ID;
    SetLayout(layout);
    // Decided once per attach. Layout and FillCells both go by this number, so the dialog items
    // and the cells agree even if the pad takes over later.
    m_nShortcuts = IsPadDriving() ? 0 : HERO_EQUIPMENT_SHORTCUTS;
    AttachToDialogItems(pOwner, HERO_EQUIPMENT_AREA_ID, 0, HERO_EQUIPMENT_TEMPLATE);
}

void CHeroSubObjectsControl::Layout()
{
    // The shortcut cells and their label leave the dialog before the base class lays out what
    // remains.
    if (m_nShortcuts == 0) {
        for (int i = 0; i < HERO_EQUIPMENT_SHORTCUTS; ++i)
            RemoveDialogItemById(HERO_EQUIPMENT_FIRST_CELL_ID + HERO_EQUIPMENT_SLOT_CELLS + i);
        RemoveDialogItemById(HERO_EQUIPMENT_SHORTCUTS_LABEL_ID);
    }
    CItemsListControl::Layout();
}

void CHeroSubObjectsControl::OnClose()
{
    m_join.Close();
}

// Cells are added in slot order, so a cell's index is also the slot number that the commands take.
// An empty slot still adds an empty cell, because skipping it would shift all the cells after it.
void CHeroSubObjectsControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    const CHero* pHero = GetHeroScreenHero();
    if (!pHero)
        return;
    const CHeroItems& items = pHero->GetHeroItems();
    // A slot's record keeps only the entry id: what is worn is the hero's equipment object of the slot.
    for (int nSlot = 0; nSlot < HERO_EQUIPMENT_SLOTS; ++nSlot) {
        CInterfaceInventoryItem cell;
        if (const CEquipment* pWorn = items.GetEquipmentByKey(nSlot, true)) {
            cell.m_item.SetEquipment(pWorn->GetParamsId(), pWorn->GetBlock().m_abBytes.data(),
                                     items.m_aEquipped[nSlot].m_nEntryId, 0, 0);
            // Hand 1's item behind the hand-1 block is shown dimmed: it does not count as held.
            cell.m_bMarked = items.IsHandBlocked(nSlot) ? 1 : 0;
        }
        arrCells.Add(cell);
    }
    // The number of cells follows m_nShortcuts, not the hero's list: with fewer items than
    // shortcuts the remaining cells are added empty.
    for (int i = 0; i < m_nShortcuts; ++i) {
        CInterfaceInventoryItem cell;
        if (static_cast<size_t>(i) < items.m_aSecondInventory.size())
            cell.m_item = items.m_aSecondInventory[static_cast<size_t>(i)];
        arrCells.Add(cell);
    }
    // The highlight was worked out for the previous cells, so it is reset together with them.
    m_highlight = {-2, -2};
}

void CHeroSubObjectsControl::UpdateDropHighlight(int x, int y)
{
    // The inventory may be absent, and then a null pointer is passed on. The call below needs its
    // "::" because this member function hides the free function of the same name.
    const auto* pInventory = dynamic_cast<const CItemsListControl*>(GetOwner()->FindById(HERO_INVENTORY_CONTROL_ID));
    ::UpdateDropHighlight(*this, {this, pInventory}, x, y, m_highlight);
}

// Gives both lists the same pointer position. A control that is absent or of another type is
// passed over.
void UpdateEquipmentAndInventoryDropMarks(CItemsControlArray& controls, int x, int y)
{
    if (auto* pEquipment = dynamic_cast<CHeroSubObjectsControl*>(controls.FindById(HERO_CONTROL_EQUIPMENT)))
        pEquipment->UpdateDropHighlight(x, y);
    if (auto* pInventory = dynamic_cast<CHeroInventoryControl*>(controls.FindById(HERO_CONTROL_INVENTORY)))
        pInventory->UpdateDropHighlight(x, y);
}

bool CHeroSubObjectsControl::HoldsItem(int nCell) const
{
    // The range check lets callers pass an item id minus the first cell id unchecked: an id that
    // belongs to no cell gives a number out of range and counts as empty.
    return nCell >= 0 && nCell < GetCells().GetSize() && GetCells()[nCell].HasItem();
}

bool CHeroSubObjectsControl::DefineHotKey(int nItemId, bool bTestOnly)
{
    // Only cell 0 can give its item to a hot key; the other cells and an empty cell 0 answer
    // false.
    if (nItemId != HERO_EQUIPMENT_FIRST_CELL_ID || !HoldsItem(0))
        return false;
    const CInventoryItem& item = GetCells()[0].m_item;
    return DefineBarHotKey(COMMAND_ROW_INVENTORY_ITEM, item.m_nEntryId, &item, bTestOnly);
}

void CHeroSubObjectsControl::ShowPadContext(int nItemId)
{
    const int nCell = nItemId - HERO_EQUIPMENT_FIRST_CELL_ID;
    if (!HoldsItem(nCell)) {
        ClearPadContextLine(PAD_CONTEXT_FOCUS);
        return;
    }
    // The prompt offers joining only when the inventory or another cell has an item to join with,
    // the same question OnPadButton asks when the drop button is pressed.
    const bool bJoins = HasJoinTargets(GetOwner(), GetCells()[nCell].m_item, this, nCell);
    ShowPadContextLine({"translateXPadContextMsgSubObjectMove", bJoins ? "translateXPadContextMsgSubObjectDropJoin"
                                                                       : "translateXPadContextMsgSubObjectDrop"},
                       PAD_CONTEXT_FOCUS);
}

void CHeroSubObjectsControl::GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    tip = SCellTip();
    tip.nSide = HERO_ITEM_TIP_SIDE;
    tip.nValue = EQUIPMENT_TIP_VALUE;
    if (cell.HasItem()) {
        // A slot cell passes its own index as the slot, while a shortcut cell passes -1 because it
        // is no equipment slot.
        tip.strText = FormatItemText(cell, nIndex < HERO_EQUIPMENT_SLOT_CELLS ? nIndex : -1, -1, 1);
        AppendOpenShopPrice(GetOwner(), cell.m_item, tip.strText);
    }
    // An empty shortcut says its keys too.
    if (nIndex >= HERO_EQUIPMENT_SLOT_CELLS)
        AppendShortcutKeysLine(tip.strText);
}

bool CHeroSubObjectsControl::GetDragInfo(int nCellId, int, SDragInfo& info)
{
    const int nCell = nCellId - HERO_EQUIPMENT_FIRST_CELL_ID;
    if (!HoldsItem(nCell))
        return false;
    info = SDragInfo{};
    info.bTakePicture = 1;
    // The image takes the size the item has in the inventory grid.
    GetItemPictureRect(GetCells()[nCell].m_item, GetOwner(), info.rcImage, info.pImageTemplate);
    return true;
}

// Tries the places in a fixed order: outside the controls is the ground, then the inventory, an
// open container and last this control's own cells. The ground comes first because no target
// control is needed there. False means that nothing was issued.
bool CHeroSubObjectsControl::DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                           int nColumn, int nRow, int)
{
    if (!HoldsItem(nCell))
        return false;
    const auto* pDialog = dynamic_cast<const CItemsControlsDialog*>(GetDialog());
    if (pDialog && pDialog->IsOutsideControls(x, y)) {
        DropOnGround(nCell);
        return true;
    }
    if (!pTarget)
        return false;
    // IsListControl is asked as well as the id because the static_cast relies on it.
    if (pTarget->GetId() == HERO_INVENTORY_CONTROL_ID && pTarget->IsListControl())
        return DropOnInventory(nCell, static_cast<const CItemsListControl&>(*pTarget), nTargetCell, nColumn, nRow);
    if (pTarget->GetId() == CONTAINER_CONTROL_ID) {
        auto& container = static_cast<CContainerObjectControl&>(*pTarget);
        const CInventoryItem& item = GetCells()[nCell].m_item;
        // The warning does not stop the drop: the store command is issued either way.
        container.WarnUnlessItTakes(item);
        IssueEquipmentStore(container.GetObject(), {item.m_nEntryId, static_cast<int32_t>(item.m_nTemplateId)}, nCell);
        PlayItemSound(item, false);
        return true;
    }
    if (pTarget != this || nTargetCell < 0)
        return false;
    // When Ask answers true the drop ends here without a command, and Refresh settles it later.
    // Otherwise the move is issued at once. The three -1 values are the inventory place and cell,
    // which a move between slots does not use.
    if (HoldsItem(nTargetCell) && GetHeroItemJoins().CanJoinPositions(nTargetCell, nCell) &&
        m_join.Ask({nCell, nTargetCell, -1, -1, -1}, GetCells()[nTargetCell].m_item.m_nTemplateId,
                    GetCells()[nCell].m_item.m_nTemplateId))
        return true;
    MoveToSlot(nCell, nTargetCell);
    return true;
}

bool CHeroSubObjectsControl::DropOnInventory(int nCell, const CItemsListControl& inventory, int nTargetCell,
                                             int nColumn, int nRow)
{
    const CSArray<CInterfaceInventoryItem>& targets = inventory.GetCells();
    const bool bOnItem = nTargetCell >= 0 && nTargetCell < targets.GetSize() && targets[nTargetCell].HasItem();
    // The -1 in the pending join marks a target in the inventory; IssuePendingJoin tells the two
    // kinds of join apart by it.
    if (bOnItem && CanJoinInto(inventory, nTargetCell, GetCells()[nCell].m_item) &&
        m_join.Ask({nCell, -1, nColumn, nRow, nTargetCell}, targets[nTargetCell].m_item.m_nTemplateId,
                    GetCells()[nCell].m_item.m_nTemplateId))
        return true;
    TakeOff(nCell, nColumn, nRow, &inventory, bOnItem ? nTargetCell : -1);
    return true;
}

// Takes an item off to a grid place, or onto the item in nOntoCell when that cell exists and is
// filled. Otherwise -1 goes out as the target entry, which is how the right click and the pad's
// use button call it.
void CHeroSubObjectsControl::TakeOff(int nCell, int nColumn, int nRow, const CItemsListControl* pInventory, int nOntoCell)
{
    // A copy, so that the sound chosen after the command does not depend on what the cell holds by
    // then.
    const CInventoryItem item = GetCells()[nCell].m_item;
    const bool bOnto = pInventory && nOntoCell >= 0 && nOntoCell < pInventory->GetCells().GetSize() &&
                       pInventory->GetCells()[nOntoCell].HasItem();
    IssueTakeOff(nCell, nColumn, nRow, bOnto ? pInventory->GetCells()[nOntoCell].m_item.m_nEntryId : -1);
    if (bOnto && CanJoinInto(*pInventory, nOntoCell, item))
        PlayJoinInto(item, *pInventory, nOntoCell);
    else
        PlayItemSound(item, false);
}

void CHeroSubObjectsControl::MoveToSlot(int nCell, int nTargetCell)
{
    const CInventoryItem item = GetCells()[nCell].m_item;
    // Asked before the command goes out, while the cells still show both items; the answer only
    // picks the sound.
    const bool bJoins = HoldsItem(nTargetCell) && GetHeroItemJoins().CanJoinPositions(nTargetCell, nCell);
    IssueEquipmentMove(nCell, nTargetCell, true);
    if (bJoins)
        PlayJoinInto(item, *this, nTargetCell);
    else
        PlayItemSound(item, false);
}

void CHeroSubObjectsControl::DropOnGround(int nCell)
{
    IssueEquipmentDrop(nCell);
    PlayItemSound(GetCells()[nCell].m_item, false);
}

void CHeroSubObjectsControl::OnCellRightClick(int nCell)
{
    if (!HoldsItem(nCell))
        return;
    if (IsAltKeyHeld()) {
        DropOnGround(nCell);
        return;
    }
    TakeOff(nCell, HERO_GRID_ANY_PLACE, HERO_GRID_ANY_PLACE, nullptr, -1);
}

// Three modes in order of precedence. While a slot is being chosen for a template, the slots it
// may go to can take the focus, even empty ones, and shortcuts cannot. While join candidates are
// marked, only cells that can take the source can. Otherwise any filled cell can.
bool CHeroSubObjectsControl::CanPadFocus(int nItemId) const
{
    const int nCell = nItemId - HERO_EQUIPMENT_FIRST_CELL_ID;
    if (m_nSlotSelectionTemplate) {
        const CHero* pHero = GetHeroScreenHero();
        return nCell >= 0 && nCell < HERO_EQUIPMENT_SLOT_CELLS && pHero &&
               IsSlotAllowedForTemplate(m_nSlotSelectionTemplate, nCell, *pHero);
    }
    if (m_joinCandidates.IsSet())
        return CanTakePadJoinSource(*this, nCell, m_joinCandidates);
    return HoldsItem(nCell);
}

void CHeroSubObjectsControl::StartSlotSelection(uint32_t nTemplateId)
{
    // Set before the cells are checked, since CanPadFocus answers for the selection only while the
    // template is not 0.
    m_nSlotSelectionTemplate = nTemplateId;
    CheckPadFocusableCells(*this, true);
}

void CHeroSubObjectsControl::EndSlotSelection()
{
    m_nSlotSelectionTemplate = 0;
    UncheckCells(*this);
}

void CHeroSubObjectsControl::MarkJoinCandidates(const SPadJoinSource& source)
{
    m_joinCandidates = source;
    CheckPadFocusableCells(*this, false);
}

void CHeroSubObjectsControl::ClearJoinCandidates()
{
    // Cleared first, so that CanPadFocus is back to its ordinary answer when the marks go.
    m_joinCandidates = {};
    UncheckCells(*this);
}

CItemsListControl* CHeroSubObjectsControl::InventoryList() const
{
    return dynamic_cast<CHeroInventoryControl*>(GetOwner() ? GetOwner()->FindById(HERO_INVENTORY_CONTROL_ID) : nullptr);
}

int CHeroSubObjectsControl::DefaultPadFocusItem() const
{
    // The first cell in slot order that the present mode allows, so during a slot selection this
    // is the first permitted slot. 0 means that no cell can take the focus.
    for (int i = 0; i < GetCells().GetSize(); ++i) {
        if (CanPadFocus(HERO_EQUIPMENT_FIRST_CELL_ID + i))
            return HERO_EQUIPMENT_FIRST_CELL_ID + i;
    }
    return 0;
}

// An open question gets the button before anything else, because the same buttons mean something
// different while it waits. Only one of the three questions is open at a time.
bool CHeroSubObjectsControl::OnPadButton(int nItemId, int nCode)
{
    if (m_nPadDropJoinCell >= 0)
        return OnPadDropOrJoin(nItemId, nCode);
    if (m_padJoin.IsSet())
        return OnPadJoinChoice(nItemId, nCode);
    if (m_nPadDropCell >= 0) {
        // A second press of the drop button confirms. If the item has gone meanwhile, the question
        // ends without a command.
        if (nCode == HERO_PAD_DROP && HoldsItem(m_nPadDropCell)) {
            DropOnGround(m_nPadDropCell);
        } else if (nCode != HERO_PAD_DROP && nCode != HERO_PAD_CANCEL) {
            // The list moves the focus meanwhile; the drop still waits.
            CItemsListControl::OnPadButton(nItemId, nCode);
            return true;
        }
        m_nPadDropCell = -1;
        EndPadQuestion();
        return true;
    }
    const int nCell = nItemId - HERO_EQUIPMENT_FIRST_CELL_ID;
    if (!HoldsItem(nCell) || (nCode != HERO_PAD_USE && nCode != HERO_PAD_DROP))
        return CItemsListControl::OnPadButton(nItemId, nCode);
    if (nCode == HERO_PAD_USE) {
        TakeOff(nCell, HERO_GRID_ANY_PLACE, HERO_GRID_ANY_PLACE, nullptr, -1);
        return true;
    }
    // Exactly one of the two cell numbers is set, and the next press is routed by it: an item with
    // something to join gets the choice between dropping and joining, any other only the
    // confirmation.
    const bool bJoins = HasJoinTargets(GetOwner(), GetCells()[nCell].m_item, this, nCell);
    (bJoins ? m_nPadDropJoinCell : m_nPadDropCell) = nCell;
    HoldPadFocus();
    ShowPadContextKey(bJoins ? "translateXPadMsgEquipmentSlotSelectDropJoin" : "translateXPadMsgEquipmentSlotConfirmDrop",
                      PAD_CONTEXT_QUESTION);
    return true;
}

bool CHeroSubObjectsControl::OnPadDropOrJoin(int nItemId, int nCode)
{
    const int nCell = m_nPadDropJoinCell;
    // Once the item has left its cell, any button ends the question instead of moving the focus.
    if (HoldsItem(nCell) && nCode != HERO_PAD_DROP && nCode != HERO_PAD_USE && nCode != HERO_PAD_CANCEL) {
        // The list moves the focus meanwhile; the question still waits.
        CItemsListControl::OnPadButton(nItemId, nCode);
        return true;
    }
    m_nPadDropJoinCell = -1;
    // The question has to end before a join choice starts: done afterwards, it would release the
    // focus hold and clear the prompt that StartPadJoinChoice has just set.
    EndPadQuestion();
    if (HoldsItem(nCell) && nCode == HERO_PAD_DROP)
        DropOnGround(nCell);
    else if (HoldsItem(nCell) && nCode == HERO_PAD_USE)
        StartPadJoinChoice(nCell);
    return true;
}

void CHeroSubObjectsControl::StartPadJoinChoice(int nCell)
{
    const CInventoryItem& item = GetCells()[nCell].m_item;
    // InventoryList has already checked the type with its dynamic_cast, so casting back is valid,
    // for null too.
    auto* pInventory = static_cast<CHeroInventoryControl*>(InventoryList());
    const bool bGrid = pInventory && HasJoinTargetIn(*pInventory, item, this, nCell);
    const bool bHere = HasJoinTargetIn(*this, item, this, nCell);
    // Without a target m_padJoin stays unset, and the pad goes on as usual.
    if (!bGrid && !bHere)
        return;
    // The entry id is kept beside the cell so that OnPadJoinChoice notices when another item has
    // taken the place.
    m_padJoin = {nCell, item.m_nEntryId, GetId()};
    if (bGrid)
        pInventory->MarkJoinCandidates(m_padJoin);
    if (bHere)
        MarkJoinCandidates(m_padJoin);
    SetCellHover(*this, nCell, true);
    HoldPadFocus(bHere ? this : nullptr, bGrid ? pInventory : nullptr);
    ShowPadContextKey("translateXPadMsgEquipmentSlotSelectJoinItem", PAD_CONTEXT_QUESTION);
}

// Waits for the use or cancel button while the source item is still in its cell. Use joins into
// the focused inventory cell if that can take the source, else into the focused slot. Use on
// neither still ends the choice without a command, as does a source that is gone.
bool CHeroSubObjectsControl::OnPadJoinChoice(int nItemId, int nCode)
{
    const int nSource = m_padJoin.nCell;
    const bool bSource = HoldsItem(nSource) && GetCells()[nSource].m_item.m_nEntryId == m_padJoin.nEntryId;
    if (bSource && nCode != HERO_PAD_USE && nCode != HERO_PAD_CANCEL) {
        CItemsListControl::OnPadButton(nItemId, nCode);
        return true;
    }
    auto* pInventory = static_cast<CHeroInventoryControl*>(InventoryList());
    if (bSource && nCode == HERO_PAD_USE) {
        const int nGridCell = pInventory ? PadFocusedCell(*pInventory) : -1;
        const int nSlot = PadFocusedCell(*this);
        if (nGridCell >= 0 && CanTakePadJoinSource(*pInventory, nGridCell, m_padJoin))
            TakeOff(nSource, HERO_GRID_ANY_PLACE, HERO_GRID_ANY_PLACE, pInventory, nGridCell);
        else if (nSlot >= 0 && CanTakePadJoinSource(*this, nSlot, m_padJoin))
            MoveToSlot(nSource, nSlot);
    }
    // Every way out passes here, so that no marks, focus hold, prompt or hover outlive the choice
    // in either control.
    if (pInventory)
        pInventory->ClearJoinCandidates();
    ClearJoinCandidates();
    m_padJoin = {};
    EndPadQuestion();
    SetCellHover(*this, nSource, false);
    // After a cancel the focus returns to the source cell. This comes after ClearJoinCandidates,
    // because until then CanPadFocus answers for the candidates and not for filled cells.
    if (nCode != HERO_PAD_USE && bSource)
        SelectPadItemById(HERO_EQUIPMENT_FIRST_CELL_ID + nSource);
    return true;
}

void CHeroSubObjectsControl::EndPadQuestion()
{
    ReleasePadFocus();
    ClearPadContextLine(PAD_CONTEXT_QUESTION);
}

// Carries out a join that was put off by a question. The cells may have changed since, so source
// and target are looked up again, and false is returned without a command when either is empty.
bool CHeroSubObjectsControl::IssuePendingJoin(const SPendingJoin& join)
{
    if (!HoldsItem(join.nSourceCell))
        return false;
    if (join.nTargetCell >= 0) {
        if (!HoldsItem(join.nTargetCell))
            return false;
        MoveToSlot(join.nSourceCell, join.nTargetCell);
        return true;
    }
    const auto* pInventory = dynamic_cast<const CItemsListControl*>(GetOwner()->FindById(HERO_INVENTORY_CONTROL_ID));
    const bool bTarget = pInventory && join.nInventoryCell >= 0 && join.nInventoryCell < pInventory->GetCells().GetSize() &&
                         pInventory->GetCells()[join.nInventoryCell].HasItem();
    if (!bTarget)
        return false;
    TakeOff(join.nSourceCell, join.nColumn, join.nRow, pInventory, join.nInventoryCell);
    return true;
}

int CHeroSubObjectsControl::Refresh(int bWorldChanged)
{
    // A settled join makes this pass count as a world update, so the base class refreshes as it
    // would after one.
    if (m_join.Settle([this](const SPendingJoin& join) { return IssuePendingJoin(join); }))
        bWorldChanged = 1;
    return CItemsListControl::Refresh(bWorldChanged);
}

// Finds the first filled cell whose piece can be compared with the item, or -1. Magic cards and
// items that are not equipment have none.
int CHeroSubObjectsControl::ComparisonCell(const CInventoryItem& item) const
{
    if (item.m_nKind != ITEM_KIND_EQUIPMENT || item.IsMagicCard())
        return -1;
    const uint32_t nSlots = GetEquipmentSlotMask(item.m_nTemplateId) & 0xFFFF;
    for (int i = 0; i < GetCells().GetSize(); ++i) {
        // Bit i of the mask stands for slot i: with a mask of 0x6, cells 1 and 2 qualify and cell
        // 1 is tried first. Shortcut cells have no bit and qualify for spare weapons instead.
        const bool bAllowed = i < HERO_EQUIPMENT_SLOT_CELLS ? (nSlots & (1u << i)) != 0
                                                            : IsSpareWeaponTemplate(item.m_nTemplateId);
        const CInventoryItem& worn = GetCells()[i].m_item;
        // Pieces are compared within their group of objects.
        if (bAllowed && HoldsItem(i) && IsTemplateOfClass(worn.m_nTemplateId, CLASS_ID_EQUIPMENT) &&
            GetTemplateWord(worn.m_nTemplateId, PARAMS_WORD_GROUP) == GetTemplateWord(item.m_nTemplateId, PARAMS_WORD_GROUP))
            return i;
    }
    return -1;
}

void CHeroSubObjectsControl::ShowCellTooltipBeside(int nCell, const SInterfaceRect& rAvoid)
{
    if (CItemsListControlToolTip* pTip = CellTip(nCell))
        pTip->ShowPinned(rAvoid);
}

void CHeroSubObjectsControl::HideCellTooltip(int nCell)
{
    CItemsListControlToolTip* pTip = CellTip(nCell);
    if (!pTip)
        return;
    pTip->Unpin();
    // Hidden now, and free to open again when the pointer rests on its cell.
    pTip->EnableToolTip(0);
    pTip->EnableToolTip(1);
}

// Returns the cell whose tip was pinned, so that the caller can hand it to HideCellTooltip later;
// -1 means that no tip was shown.
int CHeroSubObjectsControl::ShowComparisonTipFor(const CInventoryItem& item, const SInterfaceRect& rAvoid)
{
    const int nCell = ComparisonCell(item);
    if (nCell >= 0)
        ShowCellTooltipBeside(nCell, rAvoid);
    return nCell;
}
