/*
 * Shows the hero's magic slots, each a spell card with its boosters, and turns drags, clicks and
 * pad buttons on them into slot commands. The first cells are the spells, one per slot, and the
 * boosters have their own cells; MagicSlotOfCell and MagicBoosterOfCell translate a cell back, the
 * latter negative for a spell. FillCells copies the cards from the hero, and the handlers work on
 * those copies through CardOfCell. While the magic book places a card by pad, m_nPlacingTemplate
 * is set between BeginPadPlacement and EndPadPlacement and changes which cells may take the focus.
 */
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Hero/HeroHotKeys.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Inventory/StackDrag.h"

namespace {

// The store command names a spell card 1 and a booster 2.
constexpr int32_t STORE_SPELL = 1;
constexpr int32_t STORE_BOOSTER = 2;
// Where a card's tip opens and its look.
constexpr int MAGIC_SLOT_TIP_SIDE = 2;
constexpr int MAGIC_SLOT_TIP_VALUE = 1320;

CItemsListControl::SLayout SlotsLayout()
{
    CItemsListControl::SLayout layout;
    layout.bTemplateCells = 1;
    // Selection is switched on here because the magic book reads the selected cell to decide which
    // slot a double-clicked card goes into.
    layout.bSelectionAllowed = 1;
    layout.nFirstCellId = MAGIC_SLOT_FIRST_CELL_ID;
    layout.nFirstCountId = MAGIC_SLOT_FIRST_COUNT_ID;
    return layout;
}

// Used to show which cells can take the card being placed; a cell without a dialog item is
// skipped.
void TakeCheckedState(CItemsListControl& control, int nCell, int bChecked)
{
    if (CSDialogItem* pCell = control.GetDialogItem(MAGIC_SLOT_FIRST_CELL_ID + nCell))
        pCell->SetStateBits(CTRL_CHECKED, bChecked);
}

} // namespace

CHeroMagicSlotsControl::CHeroMagicSlotsControl() : CItemsListControl(SlotsLayout()) {}

void CHeroMagicSlotsControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, MAGIC_SLOTS_AREA_ID, 0, MAGIC_SLOTS_TEMPLATE);
}

void CHeroMagicSlotsControl::Layout()
{
    // A hero screen without a local hero shows no slots.
    if (GetInterfaceLocalHero())
        CItemsListControl::Layout();
}

void CHeroMagicSlotsControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    arrCells.RemoveAll();
    // The array has its full size even without a hero, so the cell numbers computed elsewhere stay
    // valid indexes.
    arrCells.SetSize(MAGIC_SLOT_CELL_COUNT);
    CHero* pHero = GetInterfaceLocalHero();
    if (!pHero)
        return;
    const std::vector<CMagicSlot>& arrSlots = pHero->GetMagicSlots();
    // Bounded by the cells on screen and by the slots the hero has: missing slots leave their
    // cells empty.
    for (int nSlot = 0; nSlot < MAGIC_SLOT_COUNT && static_cast<size_t>(nSlot) < arrSlots.size(); ++nSlot) {
        const CMagicSlot& slot = arrSlots[static_cast<size_t>(nSlot)];
        // Only the first card of the slot is shown. The test is needed because front() on an empty
        // vector is undefined.
        if (!slot.m_arrCards.empty())
            arrCells[nSlot].m_item = slot.m_arrCards.front();
        for (int nBooster = 0; nBooster < MAGIC_BOOSTERS_PER_SLOT && static_cast<size_t>(nBooster) < slot.m_arrBoosters.size();
             ++nBooster)
            arrCells[MagicBoosterCell(nSlot, nBooster)].m_item = slot.m_arrBoosters[static_cast<size_t>(nBooster)];
    }
}

const CInventoryItem* CHeroMagicSlotsControl::CardOfCell(int nCell) const
{
    // The slot test comes first because it rejects negative cells before the array is indexed. The
    // result points into the cell array and must not be kept across a refill.
    if (MagicSlotOfCell(nCell) < 0 || nCell >= GetCells().GetSize() || !GetCells()[nCell].HasItem())
        return nullptr;
    return &GetCells()[nCell].m_item;
}

bool CHeroMagicSlotsControl::DefineHotKey(int nItemId, bool bTestOnly)
{
    const int nCell = nItemId - MAGIC_SLOT_FIRST_CELL_ID;
    // Only the spell cells, which come before the boosters, can go on the bar. The bar is given
    // the slot number and no item, so the entry stands for the slot and not for one card.
    if (nCell < 0 || nCell >= MAGIC_SLOT_COUNT || !CardOfCell(nCell))
        return false;
    return DefineBarHotKey(COMMAND_ROW_SPELL_REQUEST, MagicSlotOfCell(nCell), nullptr, bTestOnly);
}

void CHeroMagicSlotsControl::ShowPadContext(int nItemId)
{
    if (CardOfCell(nItemId - MAGIC_SLOT_FIRST_CELL_ID))
        ShowPadContextKey("translateXPadContextMsgMagicSlotMoveDrop", PAD_CONTEXT_FOCUS);
    else
        ClearPadContextLine(PAD_CONTEXT_FOCUS);
}

bool CHeroMagicSlotsControl::GetDragInfo(int nId, int nModifiers, SDragInfo& info)
{
    // The count item has the same offset from its first id as the cell has from its own.
    const int nCell = nId - MAGIC_SLOT_FIRST_CELL_ID;
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard)
        return false;
    GetStackDragInfo(pCard->m_nCount, MAGIC_SLOT_FIRST_COUNT_ID + nCell, IsWholeStackDrag(nModifiers, pCard->m_nCount),
                     true, info);
    return true;
}

bool CHeroMagicSlotsControl::IssueTake(int nCell, bool bWholeStack) const
{
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard)
        return false;
    const int nBooster = MagicBoosterOfCell(nCell);
    // A spell is named by its slot alone and a booster also by its entry id. Taking the spell of
    // slot 2 sends 1 = 2, 2 = 0 and 3 = -1; a booster there sends 2 = 1 and its entry id as 3.
    IssueHeroScreenCommand(MAGIC_SLOT_COMMAND_TAKE, {{1, MagicSlotOfCell(nCell)},
                                                     {2, nBooster >= 0 ? 1 : 0},
                                                     {3, nBooster >= 0 ? pCard->m_nEntryId : -1},
                                                     {6, bWholeStack ? 1 : 0}});
    PlayItemSound(*pCard, false);
    return true;
}

bool CHeroMagicSlotsControl::IssueDrop(int nCell, bool bWholeStack) const
{
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard)
        return false;
    // Unlike the take command, a drop names the card by its entry id for a spell too.
    IssueHeroScreenCommand(MAGIC_SLOT_COMMAND_DROP, {{1, MagicSlotOfCell(nCell)},
                                                     {2, MagicBoosterOfCell(nCell) >= 0 ? 1 : 0},
                                                     {3, pCard->m_nEntryId},
                                                     {6, bWholeStack ? 1 : 0}});
    PlayItemSound(*pCard, false);
    return true;
}

bool CHeroMagicSlotsControl::IssueMove(int nCell, int nToSlot, bool bWholeStack) const
{
    const CInventoryItem* pCard = CardOfCell(nCell);
    // The slot the card is already in is no target, so shifting a booster between places of one
    // slot issues nothing. The range test also catches a drop that hit no slot's row.
    if (!pCard || nToSlot < 0 || nToSlot >= MAGIC_SLOT_COUNT || nToSlot == MagicSlotOfCell(nCell))
        return false;
    // The parameter numbers differ from those of take and drop: here 2 is the target slot, 3 the
    // booster flag and 7 the entry id. A spell moved from slot 1 to slot 3 sends 1 = 1, 2 = 3, 3 =
    // 0 and 7 = -1. It carries no stack flag, so Ctrl makes a difference only for boosters.
    if (MagicBoosterOfCell(nCell) < 0)
        IssueHeroScreenCommand(MAGIC_SLOT_COMMAND_MOVE, {{1, MagicSlotOfCell(nCell)}, {2, nToSlot}, {3, 0}, {7, -1}});
    else
        IssueHeroScreenCommand(MAGIC_SLOT_COMMAND_MOVE, {{1, MagicSlotOfCell(nCell)},
                                                         {2, nToSlot},
                                                         {3, 1},
                                                         {6, bWholeStack ? 1 : 0},
                                                         {7, pCard->m_nEntryId}});
    PlayItemSound(*pCard, false);
    return true;
}

bool CHeroMagicSlotsControl::IssueStore(CStoreable* pContainer, int nCell, bool bWholeStack) const
{
    // Both are checked before anything is sent, so a missing container or an empty cell gives
    // false without a command or a sound.
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard || !pContainer)
        return false;
    // The container goes along as the command's object, while slot, kind and entry id tell where
    // the card comes from.
    IssueHeroScreenCommand(HERO_COMMAND_STORE, {{1, pCard->m_nEntryId},
                                                {2, MagicSlotOfCell(nCell)},
                                                {3, MagicBoosterOfCell(nCell) >= 0 ? STORE_BOOSTER : STORE_SPELL},
                                                {6, bWholeStack ? 1 : 0},
                                                {7, 1},
                                                {9, static_cast<int32_t>(pCard->m_nTemplateId)}},
                           pContainer);
    PlayItemSound(*pCard, false);
    return true;
}

bool CHeroMagicSlotsControl::DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int,
                                           int, int bWholeStack)
{
    if (!CardOfCell(nIndex))
        return false;
    const bool bWhole = bWholeStack != 0;
    if (!pTarget) {
        // The bar is tried before the ground, so a spell released on a bar slot is not dropped as
        // well.
        auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog());
        // On a command bar slot the spell becomes the slot's: nothing changes in the world.
        if (pDialog && pDialog->DropMagicSlotOnCommandBar(MagicSlotOfCell(nIndex), x, y))
            return false;
        return pDialog && pDialog->IsOutsideControls(x, y) && IssueDrop(nIndex, bWhole);
    }
    // The point within the book does not matter, because the book gives each card the place of its
    // template.
    if (pTarget->GetId() == HERO_CONTROL_MAGIC_INVENTORY)
        return IssueTake(nIndex, bWhole);
    if (auto* pContainer = dynamic_cast<CContainerObjectControl*>(pTarget)) {
        // The card is stored all the same; a container that will not take it says so in its title.
        bool bOverCapacity = false;
        // CardOfCell cannot be null here: the method returned at its start for an empty cell.
        // Without a local hero there is no test and no blinking, yet the store is still issued.
        if (GetInterfaceLocalHero() && !CanStoreItemInObject(pContainer->GetObject(), *CardOfCell(nIndex), bOverCapacity))
            pContainer->StartTitleBlink();
        return IssueStore(pContainer->GetObject(), nIndex, bWhole);
    }
    if (pTarget == this) {
        // A drop between the cells counts for the slot whose row lies at that height; IssueMove
        // refuses the result when it is no other slot.
        const int nSlot = nTargetCell >= 0 && nTargetCell < MAGIC_SLOT_CELL_COUNT ? MagicSlotOfCell(nTargetCell)
                                                                                 : MagicSlotRowAtY(*this, y);
        return IssueMove(nIndex, nSlot, bWhole);
    }
    return false;
}

void CHeroMagicSlotsControl::GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    // The tip is cleared first, so an empty cell leaves no text from an earlier one.
    tip = SCellTip();
    if (!cell.HasItem())
        return;
    tip.strText = FormatItemText(cell, MagicSlotOfCell(nIndex), MagicBoosterOfCell(nIndex), 1);
    tip.nSide = MAGIC_SLOT_TIP_SIDE;
    tip.nValue = MAGIC_SLOT_TIP_VALUE;
    // Comes after the text is set, because the price is appended to it.
    AppendOpenShopPrice(GetOwner(), cell.m_item, tip.strText);
}

void CHeroMagicSlotsControl::OnCellRightClick(int nIndex)
{
    const bool bWholeStack = IsCtrlKeyHeldNow() != 0;
    // A plain right click takes the card out of the slot, and with Alt it is dropped on the
    // ground. Ctrl works with both and means the whole stack.
    if (IsAltKeyHeld())
        IssueDrop(nIndex, bWholeStack);
    else
        IssueTake(nIndex, bWholeStack);
}

bool CHeroMagicSlotsControl::SetDefaultPadFocus()
{
    // Goes through the cells in order, so a spell is preferred to a booster. With all slots empty
    // the pad finds no place here and the answer is false.
    for (int i = 0; i < GetCells().GetSize(); ++i)
        if (CanPadFocus(MAGIC_SLOT_FIRST_CELL_ID + i))
            return SelectPadItemById(MAGIC_SLOT_FIRST_CELL_ID + i);
    return false;
}

bool CHeroMagicSlotsControl::CanPadFocus(int nItemId) const
{
    const int nCell = nItemId - MAGIC_SLOT_FIRST_CELL_ID;
    if (MagicSlotOfCell(nCell) < 0)
        return false;
    // A template of 0 means that no card is being placed; then each cell with a card can be
    // focused. During a placement the rules below decide, and an empty cell can qualify.
    if (!m_nPlacingTemplate)
        return CardOfCell(nCell) != nullptr;
    const CHero* pHero = GetInterfaceLocalHero();
    const int nSlot = MagicSlotOfCell(nCell);
    if (!pHero || !pHero->GetHeroItems().CanPutCardInSlot(nSlot, m_nPlacingTemplate))
        return false;
    // A spell goes only into a slot's spell cell. For a booster each slot offers a single cell,
    // the one BoosterPlaceOf picks, so the pad steps from slot to slot and not through all the
    // places.
    if (!IsBoosterCard(m_nPlacingTemplate))
        return MagicBoosterOfCell(nCell) < 0;
    return nCell == BoosterPlaceOf(nSlot);
}

int CHeroMagicSlotsControl::BoosterPlaceOf(int nSlot) const
{
    // The booster of the same template when the slot has one, else the first free place, else the first.
    int nFree = -1;
    for (int nBooster = 0; nBooster < MAGIC_BOOSTERS_PER_SLOT; ++nBooster) {
        const int nCell = MagicBoosterCell(nSlot, nBooster);
        const CInventoryItem* pCard = CardOfCell(nCell);
        // The search goes on past a free place, because the same template may still follow: with
        // place 0 empty and the same booster in place 1, place 1 is the answer.
        if (pCard && pCard->m_nTemplateId == m_nPlacingTemplate)
            return nCell;
        if (!pCard && nFree < 0)
            nFree = nCell;
    }
    // When other boosters fill the slot the first place is returned, so the cell found need not be
    // empty.
    return nFree >= 0 ? nFree : MagicBoosterCell(nSlot, 0);
}

void CHeroMagicSlotsControl::BeginPadPlacement(uint32_t nTemplateId)
{
    // Must be set before the loop, because CanPadFocus reads it to judge the cells for this card.
    m_nPlacingTemplate = nTemplateId;
    int nFirst = -1, nFirstEmpty = -1;
    for (int nCell = 0; nCell < MAGIC_SLOT_CELL_COUNT; ++nCell) {
        const bool bTakes = CanPadFocus(MAGIC_SLOT_FIRST_CELL_ID + nCell);
        // Written for each cell, taking or not, so no mark from before survives.
        TakeCheckedState(*this, nCell, bTakes ? 1 : 0);
        if (bTakes && nFirst < 0)
            nFirst = nCell;
        if (bTakes && nFirstEmpty < 0 && !CardOfCell(nCell))
            nFirstEmpty = nCell;
    }
    // An empty cell is preferred, so that a card already placed is not the first choice: if cells
    // 0 and 1 both take the card and 0 is occupied, the focus goes to 1. If no cell takes it the
    // focus is not moved.
    const int nFocus = nFirstEmpty >= 0 ? nFirstEmpty : nFirst;
    if (nFocus >= 0)
        SelectPadItemById(MAGIC_SLOT_FIRST_CELL_ID + nFocus);
}

int CHeroMagicSlotsControl::GetPadFocusedSlot()
{
    auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog());
    int nFocusId = 0;
    // The focus may be on another control of the dialog; its item id would mean nothing as a cell
    // here, so the answer is then -1.
    if (!pDialog || pDialog->GetPadFocusControl(&nFocusId) != this)
        return -1;
    return MagicSlotOfCell(nFocusId - MAGIC_SLOT_FIRST_CELL_ID);
}

int CHeroMagicSlotsControl::Refresh(int bWorldChanged)
{
    // A reference to the live cells: after the base refresh it shows the new contents, which is
    // why the old counts are copied out first.
    const CSArray<CInterfaceInventoryItem>& arrCells = GetCells();
    // Before the cells are first filled there is nothing to compare with, and the refresh then
    // opens no tips.
    const bool bHadCells = arrCells.GetSize() == MAGIC_SLOT_CELL_COUNT;
    int anBefore[MAGIC_SLOT_CELL_COUNT] = {};
    for (int nCell = 0; bHadCells && nCell < MAGIC_SLOT_CELL_COUNT; ++nCell)
        anBefore[nCell] = arrCells[nCell].HasItem() ? arrCells[nCell].m_item.m_nCount : 0;
    const int nResult = CItemsListControl::Refresh(bWorldChanged);
    if (!bHadCells || arrCells.GetSize() != MAGIC_SLOT_CELL_COUNT)
        return nResult;
    const auto countChanged = [&](int nCell) {
        const int nAfter = arrCells[nCell].HasItem() ? arrCells[nCell].m_item.m_nCount : 0;
        // Only a stack that was there before and still is counts as changed: 5 to 4 opens the tip,
        // while a card newly placed (0 to 1) or used up (1 to 0) does not.
        return anBefore[nCell] > 0 && nAfter > 0 && nAfter != anBefore[nCell];
    };
    for (int nSlot = 0; nSlot < MAGIC_SLOT_COUNT; ++nSlot) {
        bool bSpellTip = countChanged(nSlot);
        for (int nBooster = 0; nBooster < MAGIC_BOOSTERS_PER_SLOT; ++nBooster) {
            const int nCell = MagicBoosterCell(nSlot, nBooster);
            if (countChanged(nCell)) {
                SetCellTooltip(nCell, arrCells[nCell]);
                // A changed booster opens the spell's tip as well as its own. The flag gathers the
                // changes of the slot, so the spell's tip is set once, after its boosters.
                bSpellTip = true;
            }
        }
        if (bSpellTip)
            SetCellTooltip(nSlot, arrCells[nSlot]);
    }
    return nResult;
}

void CHeroMagicSlotsControl::EndPadPlacement()
{
    // Back to 0, which returns CanPadFocus to its normal rule; left set, empty cells could still
    // take the focus and cards could be refused it.
    m_nPlacingTemplate = 0;
    for (int nCell = 0; nCell < MAGIC_SLOT_CELL_COUNT; ++nCell)
        TakeCheckedState(*this, nCell, 0);
}

bool CHeroMagicSlotsControl::OnPadButton(int nItemId, int nCode)
{
    const int nCell = nItemId - MAGIC_SLOT_FIRST_CELL_ID;
    // An open drop question is served first, since Y now confirms where it would otherwise ask.
    // Buttons other than Y and B go to the base and leave it open.
    if (m_nPendingDrop >= 0) {
        if (nCode != PAD_BUTTON_Y && nCode != PAD_BUTTON_B)
            return CItemsListControl::OnPadButton(nItemId, nCode);
        // Drops the card of the remembered cell, wherever the focus is. If that cell is empty by
        // now IssueDrop does nothing, and the question is closed in any case.
        if (nCode == PAD_BUTTON_Y)
            IssueDrop(m_nPendingDrop, IsCtrlKeyHeldNow() != 0);
        m_nPendingDrop = -1;
        ReleasePadFocus();
        ClearPadContextLine(PAD_CONTEXT_QUESTION);
        return true;
    }
    if (nCode == PAD_BUTTON_X && CardOfCell(nCell))
        return IssueTake(nCell, IsCtrlKeyHeldNow() != 0);
    // The first Y only remembers the cell and holds the focus; the command waits for the second.
    // On an empty cell X and Y fall through to the base handling.
    if (nCode == PAD_BUTTON_Y && CardOfCell(nCell)) {
        m_nPendingDrop = nCell;
        HoldPadFocus();
        ShowPadContextKey("translateXPadMsgMagicSlotConfirmDrop", PAD_CONTEXT_QUESTION);
        return true;
    }
    return CItemsListControl::OnPadButton(nItemId, nCode);
}
