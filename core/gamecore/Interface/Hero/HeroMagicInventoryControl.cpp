/*
 * Shows the cards of one magic school in fixed cells and turns drags, clicks and pad buttons on
 * them into hero commands. FillCells copies matching cards from the hero's inventory into the
 * cells; the input handlers find a card again by its cell index through CardOfCell and hand it to
 * the use, store or drop command. Nothing here changes the inventory itself. The pad has two
 * waiting states, a card being placed and a drop to confirm, which OnPadButton serves before its
 * normal buttons. Placing works together with the magic slots control, found through the common
 * owner.
 */
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Inventory/StackDrag.h"
#include "gamecore/Interface/Quests/QuestsText.h"


namespace {


// The first ids given here are the ones the handlers subtract from a dialog item id to get a cell
// index, so both must stay the same constants.
CItemsListControl::SLayout BookLayout()
{
    CItemsListControl::SLayout layout;
    layout.bTemplateCells = 1;
    layout.nFirstCellId = MAGIC_BOOK_FIRST_CELL_ID;
    layout.nFirstCountId = MAGIC_BOOK_FIRST_COUNT_ID;
    return layout;
}

// Null when this control has no owner yet. Callers put the result through dynamic_cast or a null
// test, so an absent control simply switches that action off.
CItemsControl* FindControl(const CItemsControl& control, int nId)
{
    return control.GetOwner() ? control.GetOwner()->FindById(nId) : nullptr;
}

} // namespace

// Returned by reference because Layout reads the value and OnClose writes it. The static outlives
// the control, which is how the page survives closing the screen.
int& MagicBookSchool()
{
    static int s_nSchool = 0;
    return s_nSchool;
}

CHeroMagicInventoryControl::CHeroMagicInventoryControl() : CItemsListControl(BookLayout()) {}

void CHeroMagicInventoryControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, MAGIC_BOOK_AREA_ID, MAGIC_BOOK_SECOND_AREA_ID, MAGIC_BOOK_TEMPLATE);
}

void CHeroMagicInventoryControl::Layout()
{
    if (!GetInterfaceLocalHero())
        return;
    const int nSchool = MagicBookSchool();
    // A remembered value outside the schools falls back to page 0, so m_nSchool can be used as a
    // tab offset without another check.
    m_nSchool = nSchool >= 0 && nSchool < MAGIC_SCHOOL_COUNT ? nSchool : 0;
    for (int nSchoolTab = 0; nSchoolTab < MAGIC_SCHOOL_COUNT; ++nSchoolTab) {
        // A tab already owned is skipped, so running Layout again does not add it twice.
        if (!OwnsDialogItemId(MAGIC_BOOK_FIRST_TAB_ID + nSchoolTab))
            AddDialogItem(GetDialogItem(MAGIC_BOOK_FIRST_TAB_ID + nSchoolTab));
    }
    // m_nSchool is settled before this call, because FillCells filters by it and cells filled from
    // here on must belong to the right page.
    CItemsListControl::Layout();
    UpdateSchoolTabs();
}

void CHeroMagicInventoryControl::OnClose()
{
    MagicBookSchool() = m_nSchool;
}

void CHeroMagicInventoryControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    // The page gets its full number of cells before the hero is looked up, so without a hero it is
    // a page of disabled, empty places and not an empty array.
    const int nPlaces = GetTemplateCellCount();
    arrCells.RemoveAll();
    arrCells.SetSize(nPlaces);
    for (CInterfaceInventoryItem& cell : arrCells)
        cell.m_bEnabled = 0;
    const CHero* pHero = GetInterfaceLocalHero();
    if (!pHero)
        return;
    for (const CInventoryItem& item : pHero->GetHeroItems().m_aInventory) {
        // The inventory holds all schools and ordinary items too; what does not belong on this
        // page is passed over.
        if (!IsMagicCard(item) || !IsCardOfSchool(item.m_nTemplateId, m_nSchool))
            continue;
        // The place follows from the card's template and the length of the first row, not from the
        // order in the inventory, so a card keeps its place when others come or go. A place
        // outside the page is skipped, since it would index past the array.
        const int nPlace = MagicCardPlace(item.m_nTemplateId, GetFirstRowCells());
        if (nPlace < 0 || nPlace >= nPlaces)
            continue;
        // A later card of the same place takes it over.
        arrCells[nPlace].m_item = item;
        arrCells[nPlace].m_bEnabled = 1;
        // A card the hero cannot use now is marked but stays enabled. CardOfCell looks only for an
        // item, so a marked card can still be dragged, stored or dropped.
        arrCells[nPlace].m_bMarked = CanUseInventoryEntry(item, *pHero, false, false) ? 0 : 1;
    }
}

void CHeroMagicInventoryControl::UpdateSchoolTabs()
{
    for (int nSchool = 0; nSchool < MAGIC_SCHOOL_COUNT; ++nSchool) {
        // Each tab's state is written, set or cleared, so the tab of the previous school loses its
        // check in the same pass.
        if (CSDialogItem* pTab = GetDialogItem(MAGIC_BOOK_FIRST_TAB_ID + nSchool))
            pTab->SetStateBits(CTRL_CHECKED, nSchool == m_nSchool ? 1 : 0);
    }
    // The school number completes the text key: school 2 asks for translateMagicSchoolName2.
    if (CSDialogItem* pTitle = GetDialogItem(MAGIC_BOOK_TITLE_ID))
        pTitle->SetControlText(TranslateWithNumber("translateMagicSchoolName%d", m_nSchool));
}

bool CHeroMagicInventoryControl::SelectSchool(int nSchool)
{
    // The school already shown counts as no change, which spares a needless refill of the cells.
    if (nSchool < 0 || nSchool >= MAGIC_SCHOOL_COUNT || nSchool == m_nSchool)
        return false;
    // The new school must be stored before the tabs and cells are refreshed, because both are
    // built from m_nSchool.
    m_nSchool = nSchool;
    UpdateSchoolTabs();
    RefreshCells(0);
    return true;
}

void CHeroMagicInventoryControl::ShowSchoolOfCard(uint32_t nTemplateId)
{
    // SelectSchool rejects a number that is no school, so a template without a page leaves the
    // current one shown.
    SelectSchool(MagicCardSchool(nTemplateId));
}

bool CHeroMagicInventoryControl::OnItemCommand(int nId)
{
    // Tab ids run on from the first one: 2812 - 2810 is school 2. A click on the tab already shown
    // is still consumed, though nothing changes.
    const int nSchool = nId - MAGIC_BOOK_FIRST_TAB_ID;
    if (nSchool >= 0 && nSchool < MAGIC_SCHOOL_COUNT) {
        SelectSchool(nSchool);
        return true;
    }
    return CItemsListControl::OnItemCommand(nId);
}

const CInventoryItem* CHeroMagicInventoryControl::CardOfCell(int nCell) const
{
    // Takes any index, also the negative one a foreign item id gives after the subtraction, and
    // answers null for it. The pointer leads into the cell array, so it must not be kept across a
    // refill of the cells.
    return nCell >= 0 && nCell < GetCells().GetSize() && GetCells()[nCell].HasItem() ? &GetCells()[nCell].m_item : nullptr;
}

bool CHeroMagicInventoryControl::GetDragInfo(int nId, int nModifiers, SDragInfo& info)
{
    // Cell and count ids share the index: item 2765 is cell 5, whose count is item 2865.
    const int nCell = nId - MAGIC_BOOK_FIRST_CELL_ID;
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard)
        return false;
    GetStackDragInfo(pCard->m_nCount, MAGIC_BOOK_FIRST_COUNT_ID + nCell, IsWholeStackDrag(nModifiers, pCard->m_nCount),
                     true, info);
    return true;
}

// True means that the command was issued, not that the card has moved. A slot of -1 leaves the
// choice of slot to the hero.
bool CHeroMagicInventoryControl::IssueUseCard(int nCell, int nSlot, bool bWholeStack) const
{
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard)
        return false;
    IssueUse({pCard->m_nEntryId, static_cast<int32_t>(pCard->m_nTemplateId)}, nSlot, false, bWholeStack);
    PlayItemSound(*pCard, false);
    return true;
}

bool CHeroMagicInventoryControl::IssueStoreCard(CStoreable* pContainer, int nCell, bool bWholeStack) const
{
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard || !pContainer)
        return false;
    IssueEntryStore(pContainer, {pCard->m_nEntryId, static_cast<int32_t>(pCard->m_nTemplateId)}, bWholeStack);
    PlayItemSound(*pCard, false);
    return true;
}

bool CHeroMagicInventoryControl::IssueDropCard(int nCell, bool bWholeStack) const
{
    const CInventoryItem* pCard = CardOfCell(nCell);
    if (!pCard)
        return false;
    IssueEntryDrop({pCard->m_nEntryId, static_cast<int32_t>(pCard->m_nTemplateId)}, bWholeStack);
    PlayItemSound(*pCard, false);
    return true;
}

namespace {

bool StoreInContainer(const CHeroMagicInventoryControl& book, CContainerObjectControl& container, int nCell,
                      const CInventoryItem& card, bool bWholeStack)
{
    // The warning does not stop the store: the command is issued whatever the container answers.
    container.WarnUnlessItTakes(card);
    return book.IssueStoreCard(container.GetObject(), nCell, bWholeStack);
}

// The slot the slots control's selected cell belongs to; -1 (the hero chooses) without one.
int SelectedSlot(const CItemsControl* pSlots)
{
    // The cast of a null control is null again, so a missing slots control also ends in -1.
    const auto* pList = dynamic_cast<const CItemsListControl*>(pSlots);
    return pList ? MagicSlotOfCell(pList->GetSelectedCell()) : -1;
}

} // namespace

bool CHeroMagicInventoryControl::DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell,
                                               int, int, int bWholeStack)
{
    const CInventoryItem* pCard = CardOfCell(nIndex);
    if (!pCard)
        return false;
    const bool bWhole = bWholeStack != 0;
    // Without a target the card falls to the ground only when the point lies outside the controls;
    // released elsewhere it stays where it is and no command is issued.
    if (!pTarget) {
        const auto* pDialog = dynamic_cast<const CItemsControlsDialog*>(GetDialog());
        return pDialog && pDialog->IsOutsideControls(x, y) && IssueDropCard(nIndex, bWhole);
    }
    if (pTarget->GetId() == HERO_MAGIC_SLOTS_CONTROL_ID) {
        // A drop on a cell, spell or booster, means that cell's slot. Between the cells the height
        // of the point decides which slot's row is meant.
        const int nSlot = nTargetCell >= 0 && nTargetCell < MAGIC_SLOT_CELL_COUNT ? MagicSlotOfCell(nTargetCell)
                                                                                 : MagicSlotRowAtY(*pTarget, y);
        return IssueUseCard(nIndex, nSlot, bWhole);
    }
    if (auto* pContainer = dynamic_cast<CContainerObjectControl*>(pTarget))
        return StoreInContainer(*this, *pContainer, nIndex, *pCard, bWhole);
    return false;
}

void CHeroMagicInventoryControl::OnCellRightClick(int nIndex)
{
    // Ctrl drops the whole stack. An empty cell needs no test here, because IssueDropCard refuses
    // it.
    IssueDropCard(nIndex, IsCtrlKeyHeldNow() != 0);
}

void CHeroMagicInventoryControl::OnCellDoubleClick(int nIndex)
{
    const CInventoryItem* pCard = CardOfCell(nIndex);
    if (!pCard)
        return;
    auto* pContainer = dynamic_cast<CContainerObjectControl*>(FindControl(*this, CONTAINER_CONTROL_ID));
    // Only a shop takes the card on a double click; beside any other container the card is used.
    // Either way a single card goes, not the stack.
    if (pContainer && pContainer->IsShop())
        StoreInContainer(*this, *pContainer, nIndex, *pCard, false);
    else
        IssueUseCard(nIndex, SelectedSlot(FindControl(*this, HERO_MAGIC_SLOTS_CONTROL_ID)), false);
}

void CHeroMagicInventoryControl::ShowPadContext(int nItemId)
{
    const CInventoryItem* pCard = CardOfCell(nItemId - MAGIC_BOOK_FIRST_CELL_ID);
    if (!pCard) {
        ClearPadContextLine(PAD_CONTEXT_FOCUS);
        return;
    }
    std::vector<const char*> arrLines;
    // The move comes first in the line and is left out when there is no container or the shop does
    // not buy the card.
    if (const char* szMove = ContainerMovePadLine(GetOwner(), *pCard, "translateXPadContextMsgMagicInventoryMoveToShop",
                                                  "translateXPadContextMsgMagicInventoryMoveToContainer"))
        arrLines.push_back(szMove);
    AddPadUseAndDropLines(*pCard, arrLines);
    ShowPadContextLine(arrLines, PAD_CONTEXT_FOCUS);
}

void CHeroMagicInventoryControl::AddPadUseAndDropLines(const CInventoryItem& card, std::vector<const char*>& arrLines) const
{
    const CHero* pHero = GetHeroScreenHero();
    bool bAlreadySpell = false;
    // This is the same question PlaceCardWithPad asks, so the line promises what X will do: use
    // the card at once when the flag comes back true, else choose a slot.
    if (pHero && FindControl(*this, HERO_MAGIC_SLOTS_CONTROL_ID) &&
        pHero->GetHeroItems().CanPlaceMagicCard(card.m_nTemplateId, card.GetEquipmentBlock(), bAlreadySpell))
        arrLines.push_back(bAlreadySpell ? "translateXPadContextMsgMagicInventoryUse"
                                         : "translateXPadContextMsgMagicInventorySelectSlot");
    arrLines.push_back("translateXPadContextMsgMagicInventoryDrop");
}

bool CHeroMagicInventoryControl::OnPadButton(int nItemId, int nCode)
{
    const int nCell = nItemId - MAGIC_BOOK_FIRST_CELL_ID;
    const bool bWhole = IsCtrlKeyHeldNow() != 0;
    // The waiting states come first because X, Y and B mean something else in them. They cannot
    // overlap: each begins only after both tests here have failed.
    if (m_nPlacingCell >= 0)
        return OnPadPlacing(nItemId, nCode);
    if (m_nPendingDrop >= 0) {
        // Other buttons keep their base meaning and leave the question open.
        if (nCode != PAD_BUTTON_Y && nCode != PAD_BUTTON_B)
            return CItemsListControl::OnPadButton(nItemId, nCode);
        // The drop goes to the cell remembered when the question began, not to nItemId. Ctrl is
        // read now, at the confirmation. If the cell has lost its card meanwhile, nothing is
        // issued and the question still ends.
        if (nCode == PAD_BUTTON_Y)
            IssueDropCard(m_nPendingDrop, bWhole);
        m_nPendingDrop = -1;
        ReleasePadFocus();
        ClearPadContextLine(PAD_CONTEXT_QUESTION);
        return true;
    }
    const CInventoryItem* pCard = CardOfCell(nCell);
    switch (nCode) {
    case PAD_BUTTON_A: {
        auto* pContainer = dynamic_cast<CContainerObjectControl*>(FindControl(*this, CONTAINER_CONTROL_ID));
        return pCard && pContainer && pContainer->GetObject() && !pContainer->IsLoot() &&
               StoreInContainer(*this, *pContainer, nCell, *pCard, bWhole);
    }
    case PAD_BUTTON_X:
        return pCard && PlaceCardWithPad(nCell, *pCard, bWhole);
    case PAD_BUTTON_Y:
        if (!pCard)
            return false;
        m_nPendingDrop = nCell;
        HoldPadFocus();
        ShowPadContextKey("translateXPadMsgMagicBookConfirmDrop", PAD_CONTEXT_QUESTION);
        return true;
    case PAD_BUTTON_RIGHT_STICK_LEFT:
    case PAD_BUTTON_RIGHT_STICK_RIGHT: {
        // Stepping left adds the count less one, which keeps the remainder from going negative:
        // with five schools, page 0 gives (0 + 4) % 5 = 4 and page 3 gives 2.
        const int nStep = nCode == PAD_BUTTON_RIGHT_STICK_LEFT ? MAGIC_SCHOOL_COUNT - 1 : 1;
        SelectSchool((m_nSchool + nStep) % MAGIC_SCHOOL_COUNT);
        return true;
    }
    default:
        return CItemsListControl::OnPadButton(nItemId, nCode);
    }
}

bool CHeroMagicInventoryControl::PlaceCardWithPad(int nCell, const CInventoryItem& card, bool bWholeStack)
{
    auto* pSlots = dynamic_cast<CHeroMagicSlotsControl*>(FindControl(*this, HERO_MAGIC_SLOTS_CONTROL_ID));
    const CHero* pHero = GetHeroScreenHero();
    bool bNoChoice = false;
    if (!pSlots || !pHero ||
        !pHero->GetHeroItems().CanPlaceMagicCard(card.m_nTemplateId, card.GetEquipmentBlock(), bNoChoice))
        return false;
    // The hero needs no choice of slot, so the card goes out with slot -1 and no waiting state
    // begins.
    if (bNoChoice)
        return IssueUseCard(nCell, -1, bWholeStack);
    m_nPlacingCell = nCell;
    HoldPadFocus(pSlots);
    ShowPadContextKey("translateXPadMsgMagicBookSelectSlot", PAD_CONTEXT_QUESTION);
    // The slots control now checks the cells that can take this template and moves the pad focus
    // to one of them.
    pSlots->BeginPadPlacement(card.m_nTemplateId);
    // The focus has left the book, so the hover look keeps showing which card is being placed.
    if (CSDialogItem* pCell = GetDialogItem(MAGIC_BOOK_FIRST_CELL_ID + nCell))
        pCell->SetHover(1);
    return true;
}

bool CHeroMagicInventoryControl::OnPadPlacing(int nItemId, int nCode)
{
    if (nCode != PAD_BUTTON_X && nCode != PAD_BUTTON_B)
        return CItemsListControl::OnPadButton(nItemId, nCode);
    // Copied because the member is reset below, while the cell is still needed to clear its hover
    // and to return the focus.
    const int nCell = m_nPlacingCell;
    auto* pSlots = dynamic_cast<CHeroMagicSlotsControl*>(FindControl(*this, HERO_MAGIC_SLOTS_CONTROL_ID));
    if (nCode == PAD_BUTTON_X && pSlots && CardOfCell(nCell)) {
        // Must be read before the placement ends. With no slot cell focused no command is issued,
        // but the placing ends all the same.
        const int nSlotCell = PadFocusedCell(*pSlots);
        if (nSlotCell >= 0)
            IssueUseCard(nCell, MagicSlotOfCell(nSlotCell), IsCtrlKeyHeldNow() != 0);
    }
    m_nPlacingCell = -1;
    ReleasePadFocus();
    ClearPadContextLine(PAD_CONTEXT_QUESTION);
    if (pSlots)
        pSlots->EndPadPlacement();
    if (CSDialogItem* pCard = GetDialogItem(MAGIC_BOOK_FIRST_CELL_ID + nCell))
        pCard->SetHover(0);
    // B kept the card, so the focus goes back to it; after X it is not moved back here.
    if (nCode == PAD_BUTTON_B)
        SelectPadItemById(MAGIC_BOOK_FIRST_CELL_ID + nCell);
    return true;
}

bool CHeroMagicInventoryControl::CanPadFocus(int nItemId, int)
{
    // Empty places are refused, so the pad moves from card to card across the gaps of the page.
    const int nIndex = ShownCellIndex(nItemId);
    return nIndex >= 0 && GetCells()[nIndex].HasItem() && IsCellInView(nItemId, 1);
}

bool CHeroMagicInventoryControl::SetDefaultPadFocus()
{
    for (int i = 0; i < GetCells().GetSize(); ++i)
        if (CanPadFocus(MAGIC_BOOK_FIRST_CELL_ID + i, 1))
            return SelectPadItemById(MAGIC_BOOK_FIRST_CELL_ID + i);
    return false;
}
