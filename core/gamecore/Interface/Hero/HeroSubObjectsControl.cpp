#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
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

namespace {

constexpr int EQUIPMENT_TIP_VALUE = 1317;

} // namespace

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
    m_nShortcuts = IsPadDriving() ? 0 : HERO_EQUIPMENT_SHORTCUTS;
    AttachToDialogItems(pOwner, HERO_EQUIPMENT_AREA_ID, 0, HERO_EQUIPMENT_TEMPLATE);
}

void CHeroSubObjectsControl::Layout()
{
    if (m_nShortcuts == 0) {
        for (int i = 0; i < HERO_EQUIPMENT_SHORTCUTS; ++i)
            RemoveDialogItemById(HERO_EQUIPMENT_FIRST_CELL_ID + HERO_EQUIPMENT_SLOT_CELLS + i);
    }
    CItemsListControl::Layout();
}

void CHeroSubObjectsControl::OnClose()
{
    m_join.Close();
}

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
    for (int i = 0; i < m_nShortcuts; ++i) {
        CInterfaceInventoryItem cell;
        if (static_cast<size_t>(i) < items.m_aSecondInventory.size())
            cell.m_item = items.m_aSecondInventory[static_cast<size_t>(i)];
        arrCells.Add(cell);
    }
    m_highlight = {-2, -2};
}

void CHeroSubObjectsControl::UpdateDropHighlight(int x, int y)
{
    const auto* pInventory = dynamic_cast<const CItemsListControl*>(GetOwner()->FindById(HERO_INVENTORY_CONTROL_ID));
    ::UpdateDropHighlight(*this, {this, pInventory}, x, y, m_highlight);
}

void UpdateEquipmentAndInventoryDropMarks(CItemsControlArray& controls, int x, int y)
{
    if (auto* pEquipment = dynamic_cast<CHeroSubObjectsControl*>(controls.FindById(HERO_CONTROL_EQUIPMENT)))
        pEquipment->UpdateDropHighlight(x, y);
    if (auto* pInventory = dynamic_cast<CHeroInventoryControl*>(controls.FindById(HERO_CONTROL_INVENTORY)))
        pInventory->UpdateDropHighlight(x, y);
}

bool CHeroSubObjectsControl::HoldsItem(int nCell) const
{
    return nCell >= 0 && nCell < GetCells().GetSize() && GetCells()[nCell].HasItem();
}

bool CHeroSubObjectsControl::DefineHotKey(int nItemId, bool bTestOnly)
{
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
    const bool bJoins = HasJoinTargets(GetOwner(), GetCells()[nCell].m_item, this, nCell);
    ShowPadContextLine({"translateXPadContextMsgSubObjectMove", bJoins ? "translateXPadContextMsgSubObjectDropJoin"
                                                                       : "translateXPadContextMsgSubObjectDrop"},
                       PAD_CONTEXT_FOCUS);
}

void CHeroSubObjectsControl::GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    tip = SCellTip();
    if (!cell.HasItem())
        return;
    tip.strText = FormatItemText(cell, nIndex < HERO_EQUIPMENT_SLOT_CELLS ? nIndex : -1, -1, 1);
    tip.nSide = HERO_ITEM_TIP_SIDE;
    tip.nValue = EQUIPMENT_TIP_VALUE;
    AppendOpenShopPrice(GetOwner(), cell.m_item, tip.strText);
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

bool CHeroSubObjectsControl::DropOnControl(int nCell, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                           int nColumn, int nRow, int)
{
    if (!HoldsItem(nCell))
        return false;
    const auto* pDialog = dynamic_cast<const CItemsControlsDialog*>(GetDialog());
    if (pDialog && pDialog->IsOutsideControls(x, y)) {
        IssueEquipmentDrop(nCell);
        PlayItemSound(GetCells()[nCell].m_item, false);
        return true;
    }
    if (!pTarget)
        return false;
    if (pTarget->GetId() == HERO_INVENTORY_CONTROL_ID && pTarget->IsListControl())
        return DropOnInventory(nCell, static_cast<const CItemsListControl&>(*pTarget), nTargetCell, nColumn, nRow);
    if (pTarget->GetId() == CONTAINER_CONTROL_ID) {
        auto& container = static_cast<CContainerObjectControl&>(*pTarget);
        const CInventoryItem& item = GetCells()[nCell].m_item;
        container.WarnUnlessItTakes(item);
        IssueEquipmentStore(container.GetObject(), {item.m_nEntryId, static_cast<int32_t>(item.m_nTemplateId)}, nCell);
        PlayItemSound(item, false);
        return true;
    }
    if (pTarget != this || nTargetCell < 0)
        return false;
    if (HoldsItem(nTargetCell) && GetHeroItemJoins().CanJoinPositions(nTargetCell, nCell) &&
        m_join.Ask({nCell, nTargetCell, -1, -1, -1}, GetCells()[nTargetCell].m_item.m_nTemplateId,
                    GetCells()[nCell].m_item.m_nTemplateId))
        return true;
    IssueEquipmentMove(nCell, nTargetCell, true);
    PlayItemSound(GetCells()[nCell].m_item, false);
    return true;
}

bool CHeroSubObjectsControl::DropOnInventory(int nCell, const CItemsListControl& inventory, int nTargetCell,
                                             int nColumn, int nRow)
{
    const CSArray<CInterfaceInventoryItem>& targets = inventory.GetCells();
    const bool bOnItem = nTargetCell >= 0 && nTargetCell < targets.GetSize() && targets[nTargetCell].HasItem();
    if (bOnItem && CanJoinInto(inventory, nTargetCell, GetCells()[nCell].m_item) &&
        m_join.Ask({nCell, -1, nColumn, nRow, nTargetCell}, targets[nTargetCell].m_item.m_nTemplateId,
                    GetCells()[nCell].m_item.m_nTemplateId))
        return true;
    IssueTakeOff(nCell, nColumn, nRow, bOnItem ? targets[nTargetCell].m_item.m_nEntryId : -1);
    PlayItemSound(GetCells()[nCell].m_item, false);
    return true;
}

void CHeroSubObjectsControl::OnCellRightClick(int nCell)
{
    if (!HoldsItem(nCell))
        return;
    IssueTakeOff(nCell, HERO_GRID_ANY_PLACE, HERO_GRID_ANY_PLACE, -1);
    PlayItemSound(GetCells()[nCell].m_item, false);
}

bool CHeroSubObjectsControl::CanPadFocus(int nItemId) const
{
    return HoldsItem(nItemId - HERO_EQUIPMENT_FIRST_CELL_ID);
}

int CHeroSubObjectsControl::DefaultPadFocusItem() const
{
    for (int i = 0; i < GetCells().GetSize(); ++i) {
        if (CanPadFocus(HERO_EQUIPMENT_FIRST_CELL_ID + i))
            return HERO_EQUIPMENT_FIRST_CELL_ID + i;
    }
    return 0;
}

bool CHeroSubObjectsControl::OnPadButton(int nItemId, int nCode)
{
    if (m_nPadDropCell >= 0) {
        if (nCode == HERO_PAD_DROP && HoldsItem(m_nPadDropCell)) {
            IssueEquipmentDrop(m_nPadDropCell);
        } else if (nCode != HERO_PAD_DROP && nCode != HERO_PAD_CANCEL) {
            // The list moves the focus meanwhile; the drop still waits.
            CItemsListControl::OnPadButton(nItemId, nCode);
            return true;
        }
        m_nPadDropCell = -1;
        ReleasePadFocus();
        ClearPadContextLine(PAD_CONTEXT_QUESTION);
        return true;
    }
    const int nCell = nItemId - HERO_EQUIPMENT_FIRST_CELL_ID;
    if (!HoldsItem(nCell) || (nCode != HERO_PAD_USE && nCode != HERO_PAD_DROP))
        return CItemsListControl::OnPadButton(nItemId, nCode);
    if (nCode == HERO_PAD_USE)
        IssueTakeOff(nCell, HERO_GRID_ANY_PLACE, HERO_GRID_ANY_PLACE, -1);
    else {
        m_nPadDropCell = nCell;
        HoldPadFocus();
        ShowPadContextKey("translateXPadMsgEquipmentSlotConfirmDrop", PAD_CONTEXT_QUESTION);
    }
    return true;
}

bool CHeroSubObjectsControl::IssuePendingJoin(const SPendingJoin& join)
{
    if (!HoldsItem(join.nSourceCell))
        return false;
    if (join.nTargetCell >= 0) {
        if (!HoldsItem(join.nTargetCell))
            return false;
        IssueEquipmentMove(join.nSourceCell, join.nTargetCell, true);
        return true;
    }
    const auto* pInventory = dynamic_cast<const CItemsListControl*>(GetOwner()->FindById(HERO_INVENTORY_CONTROL_ID));
    const bool bTarget = pInventory && join.nInventoryCell >= 0 && join.nInventoryCell < pInventory->GetCells().GetSize() &&
                         pInventory->GetCells()[join.nInventoryCell].HasItem();
    if (!bTarget)
        return false;
    IssueTakeOff(join.nSourceCell, join.nColumn, join.nRow,
                 pInventory->GetCells()[join.nInventoryCell].m_item.m_nEntryId);
    return true;
}

int CHeroSubObjectsControl::Refresh(int bWorldChanged)
{
    if (m_join.Settle([this](const SPendingJoin& join) { return IssuePendingJoin(join); }))
        bWorldChanged = 1;
    return CItemsListControl::Refresh(bWorldChanged);
}
