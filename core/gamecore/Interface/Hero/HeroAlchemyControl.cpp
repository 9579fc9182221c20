#include "gamecore/Interface/Hero/HeroAlchemyControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"
#include "gamecore/Interface/Hero/HeroScreenCommands.h"
#include "gamecore/Interface/Hero/HeroTabs.h"
#include "gamecore/Interface/Hero/ItemsControlsDialog.h"
#include "gamecore/Interface/Inventory/StackDrag.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <utility>

namespace {

CItemsListControl::SLayout PotLayout()
{
    CItemsListControl::SLayout layout;
    layout.bTemplateCells = 1;
    layout.nFirstCellId = ALCHEMY_FIRST_CELL_ID;
    layout.nFirstCountId = ALCHEMY_FIRST_COUNT_ID;
    return layout;
}

void DefaultOpenEditor(int32_t nFormulaId)
{
    OpenFormulaEditor(nFormulaId);
}

} // namespace

CHeroAlchemyControl::CHeroAlchemyControl(FormulaEditorOpener fnOpenEditor)
    : CItemsListControl(PotLayout()), m_fnOpenEditor(fnOpenEditor ? std::move(fnOpenEditor) : DefaultOpenEditor)
{
}

void CHeroAlchemyControl::Layout()
{
    if (!GetInterfaceLocalHero())
        return;
    for (int nId : {ALCHEMY_COOK_ID, ALCHEMY_EDIT_ID, ALCHEMY_SCROLL_UP_ID, ALCHEMY_SCROLL_DOWN_ID}) {
        if (!OwnsDialogItemId(nId))
            AddDialogItem(GetDialogItem(nId));
    }
    CItemsListControl::Layout();
    UpdateCookButton();
    BuildRows(true, true);
}

void CHeroAlchemyControl::BuildRows(bool bRecomputeMasks, bool bMarkCurrent)
{
    const CHero* pHero = GetInterfaceLocalHero();
    if (!pHero)
        return;
    int32_t nNewId = 0;
    m_rows.Build(*pHero, bRecomputeMasks, bMarkCurrent, pHero->GetHeroItems().m_nSelectedFormula, nNewId);
    if (CSDialogItem* pEdit = GetDialogItem(ALCHEMY_EDIT_ID))
        pEdit->EnableWindow(m_rows.FindSelectedRow() >= 0);
}

void CHeroAlchemyControl::UpdateCookButton()
{
    const CHero* pHero = GetInterfaceLocalHero();
    bool bSingle = false;
    const bool bCanCook = pHero && CanCookWithReason(*pHero, bSingle);
    if (CSDialogItem* pCook = GetDialogItem(ALCHEMY_COOK_ID))
        pCook->EnableWindow(bCanCook);
}

void CHeroAlchemyControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    arrCells.RemoveAll();
    const CHero* pHero = GetInterfaceLocalHero();
    if (!pHero)
        return;
    arrCells.SetSize(HERO_POT_SLOTS);
    for (int nSlot = 0; nSlot < HERO_POT_SLOTS; ++nSlot) {
        arrCells[nSlot].m_item = pHero->GetHeroItems().m_aAlchemyPot[nSlot];
        arrCells[nSlot].m_bEnabled = arrCells[nSlot].HasItem() ? 1 : 0;
    }
}

bool CHeroAlchemyControl::CanMovePotItem(int nSlot) const
{
    const CHero* pHero = GetInterfaceLocalHero();
    if (m_bEffect || !pHero)
        return false;
    if (nSlot == ALCHEMY_RESULT_CELL)
        return true;
    const CHeroItems& items = pHero->GetHeroItems();
    return items.m_nSelectedFormula <= 0 && m_rows.FindSelectedRow() < 0 &&
           items.m_aAlchemyPot[ALCHEMY_RESULT_CELL].m_nTemplateId == 0;
}

bool CHeroAlchemyControl::Cook()
{
    const CHero* pHero = GetInterfaceLocalHero();
    if (m_bEffect || !pHero || !CanCook(*pHero))
        return false;
    IssueHeroScreenCommand(ALCHEMY_COMMAND_COOK, {});
    m_bWaitingForCook = 1;
    return true;
}

void CHeroAlchemyControl::ToggleRow(int nRow)
{
    std::vector<SAlchemyFormulaRow>& arrRows = m_rows.GetRows();
    if (nRow < 0 || static_cast<size_t>(nRow) >= arrRows.size())
        return;
    SAlchemyFormulaRow& row = arrRows[static_cast<size_t>(nRow)];
    if (!row.m_bSelected) {
        for (SAlchemyFormulaRow& other : arrRows) {
            if (other.m_bSelected) {
                other.m_bSelected = 0;
                IssueHeroScreenCommand(ALCHEMY_COMMAND_DESELECT, {{7, other.m_nId}});
            }
        }
    }
    row.m_bSelected = !row.m_bSelected;
    IssueHeroScreenCommand(row.m_bSelected ? ALCHEMY_COMMAND_SELECT : ALCHEMY_COMMAND_DESELECT, {{7, row.m_nId}});
    if (CSDialogItem* pEdit = GetDialogItem(ALCHEMY_EDIT_ID))
        pEdit->EnableWindow(m_rows.FindSelectedRow() >= 0);
}

bool CHeroAlchemyControl::OnItemCommand(int nId)
{
    if (m_bEffect)
        return false;
    switch (nId) {
    case ALCHEMY_COOK_ID:
        Cook();
        return true;
    case ALCHEMY_SCROLL_UP_ID:
    case ALCHEMY_SCROLL_DOWN_ID:
        return true;
    case ALCHEMY_EDIT_ID: {
        const int nRow = m_rows.FindSelectedRow();
        if (nRow >= 0)
            m_fnOpenEditor(m_rows.GetRows()[static_cast<size_t>(nRow)].m_nId);
        return true;
    }
    default:
        return CItemsListControl::OnItemCommand(nId);
    }
}

int CHeroAlchemyControl::Refresh(int bWorldChanged)
{
    if (bWorldChanged)
        UpdateCookButton();
    const CHero* pHero = GetInterfaceLocalHero();
    if (m_bWaitingForCook && pHero && (pHero->GetUnitFlags() & UNIT_POT_COOKED)) {
        m_bWaitingForCook = 0;
        StartEffect();
    }
    if (m_bEffect)
        return 0;
    if (CItemsListControl::Refresh(bWorldChanged))
        return 1;
    if (bWorldChanged)
        BuildRows(IsChanged() != 0, false);
    return 0;
}

void CHeroAlchemyControl::StartEffect()
{
    m_bEffect = 1;
    m_nEffectSteps = 0;
    m_nLastEffectTime = 0;
}

void CHeroAlchemyControl::OnTimer()
{
    if (!m_bEffect)
        return;
    const uint32_t nNow = GetInterfaceTime();
    const int nSteps = m_nLastEffectTime == 0
                           ? 1
                           : std::min<int>(static_cast<int>(nNow - m_nLastEffectTime), ALCHEMY_EFFECT_MAX_STEPS);
    if (nSteps <= 0)
        return;
    m_nLastEffectTime = nNow == 0 ? 1 : nNow;
    if (m_nEffectSteps <= ALCHEMY_EFFECT_REFRESH_STEP && m_nEffectSteps + nSteps > ALCHEMY_EFFECT_REFRESH_STEP) {
        RefreshCells(1);
        BuildRows(true, false);
    }
    m_nEffectSteps += nSteps;
    // The interface draws no particles of its own: no emitter outlives the first step, so the effect ends
    // with it and the pot shows what cooking made.
    EndEffect();
}

void CHeroAlchemyControl::EndEffect()
{
    m_bEffect = 0;
    RefreshCells(1);
    BuildRows(true, false);
    const CHero* pHero = GetInterfaceLocalHero();
    if (pHero && (pHero->GetUnitFlags() & UNIT_POT_UNKNOWN_MIX))
        m_fnOpenEditor(ALCHEMY_BREWED_RECIPE);
}

bool CHeroAlchemyControl::GetDragInfo(int nId, int nModifiers, SDragInfo& info)
{
    const int nSlot = nId - ALCHEMY_FIRST_CELL_ID;
    if (nSlot < 0 || nSlot >= GetCells().GetSize() || !GetCells()[nSlot].HasItem() || !CanMovePotItem(nSlot))
        return false;
    const int nCount = GetCells()[nSlot].m_item.m_nCount;
    GetStackDragInfo(nCount, ALCHEMY_FIRST_COUNT_ID + nSlot, IsWholeStackDrag(nModifiers, nCount), true, info);
    return true;
}

bool CHeroAlchemyControl::DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                        int nColumn, int nRow, int bWholeStack)
{
    if (nIndex < 0 || nIndex >= GetCells().GetSize() || !GetCells()[nIndex].HasItem() || !CanMovePotItem(nIndex))
        return false;
    const int32_t nWhole = bWholeStack ? 1 : 0;
    if (!pTarget) {
        const auto* pDialog = dynamic_cast<const CItemsControlsDialog*>(GetDialog());
        if (!pDialog || !pDialog->IsOutsideControls(x, y))
            return false;
        IssueHeroScreenCommand(ALCHEMY_COMMAND_DROP, {{1, nIndex}, {6, nWhole}});
        return true;
    }
    if (pTarget->GetId() == HERO_CONTROL_INVENTORY) {
        const auto* pInventory = dynamic_cast<const CItemsListControl*>(pTarget);
        int32_t nOnto = -1;
        if (pInventory && nTargetCell >= 0 && nTargetCell < pInventory->GetCells().GetSize() &&
            pInventory->GetCells()[nTargetCell].HasItem())
            nOnto = pInventory->GetCells()[nTargetCell].m_item.m_nEntryId;
        IssueHeroScreenCommand(ALCHEMY_COMMAND_TO_INVENTORY,
                               {{1, nIndex}, {2, nColumn}, {3, nRow}, {6, nWhole}, {7, nOnto}});
        return true;
    }
    if (pTarget == this && nTargetCell >= 0 && nTargetCell < HERO_POT_SLOTS && nTargetCell != nIndex) {
        IssueHeroScreenCommand(ALCHEMY_COMMAND_MOVE_IN_POT, {{1, nIndex}, {2, nTargetCell}, {3, 0}});
        return true;
    }
    return false;
}

void CHeroAlchemyControl::OnCellRightClick(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCells().GetSize() || !GetCells()[nIndex].HasItem() || !CanMovePotItem(nIndex))
        return;
    if (IsAltKeyHeld())
        IssueHeroScreenCommand(ALCHEMY_COMMAND_DROP, {{1, nIndex}, {6, 0}});
    else
        IssueHeroScreenCommand(ALCHEMY_COMMAND_TO_INVENTORY, {{1, nIndex}, {2, -1}, {3, -1}, {6, 0}, {7, -1}});
}
