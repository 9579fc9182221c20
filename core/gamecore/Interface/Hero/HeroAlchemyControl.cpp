/*
 * Runs the alchemy page of the hero screen: the pot's cells, the list of known formulas and the
 * cooking effect. BuildRows fills m_rows from the hero, and LayOutList turns the rows into placed
 * lines in m_arrLines, which the pointer tests and the pad frame read. What the player does to the
 * pot goes out as hero screen commands, and Refresh later picks up the hero's changed state. Cook
 * sends its command and waits; Refresh sees the cooked flag and calls StartEffect, OnTimer steps
 * the particles, and EndEffect shows the outcome. While m_bEffect is set, row clicks, pot moves
 * and button commands are refused.
 */
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"

#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/HeroTooltips.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Widgets/ScrolledList.h"
#include "gamecore/Interface/Inventory/StackDrag.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/TranslateFormat.h"
#include "enginecore/Misc/ConsoleDecl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Used when the constructor gets no opener. The reference returned is not kept, so the page holds
// no link to the open editor.
void DefaultOpenEditor(int32_t nFormulaId)
{
    OpenFormulaEditor(nFormulaId);
}

// The text line of a formula's name or of one of its lines below, and the formula of a line.
int64_t AlchemyLineKey(int32_t nFormulaId, EAlchemyLine kind)
{
    // Packs both into one number, which needs the kinds to stay within 0 to 3: formula 5 with kind
    // 2 gives 22. The product is taken in 64 bits, so a large id does not overflow.
    return int64_t(nFormulaId) * 4 + int64_t(kind);
}

int32_t FormulaOfLineKey(int64_t nKey)
{
    // Takes the kind off before dividing, in a form that also holds for negative ids. 22 gives (22
    // - 2) / 4 = 5; formula -1 with kind 1 has the key -3, whose kind comes out as 1, and (-3 - 1)
    // / 4 = -1. A plain -3 / 4 would give 0.
    return int32_t((nKey - (nKey % 4 + 4) % 4) / 4);
}

constexpr uint32_t COOKING_EFFECT_TINT = 0xFFFFFFFF;
// The side and the look of a pot item's tip.
constexpr int POT_TIP_SIDE = 4;
constexpr int POT_TIP_VALUE = 1318;

// The movement (design pixels) that starts a drag of the list.
constexpr int LIST_DRAG_START = 2;

// The formula list's numbers, and the effect's step at which the pot and the list show what cooking made.
SAlchemyViewSettings s_list;
int s_nEffectRefreshStep = ALCHEMY_EFFECT_REFRESH_STEP;

bool RegisterAlchemyListSettings()
{
    const std::vector<SConsoleDecl> decls = {
        ConsoleVar("HeroScreen.AlchemyRefreshStep", s_nEffectRefreshStep, ALCHEMY_EFFECT_REFRESH_STEP, 0, 1000,
                   "cooking effect step at which the pot and the formula list show what cooking made"),
        ConsoleVar("HeroScreen.AlchemyHideMissing", AlchemyListSavedState().bHideMissing, 0, 0, 1,
                   "1: the alchemy formula list leaves out formulas whose ingredients the hero lacks"),
    };
    return RegisterConsoleDecls(decls) &&
           RegisterAlchemyViewSettings(
               s_list, {"HeroScreen.AlchemyMarginLeft", "HeroScreen.AlchemyMarginTop", "HeroScreen.AlchemyMarginRight",
                        "HeroScreen.AlchemyMarginBottom", "HeroScreen.AlchemyResultIndent",
                        "HeroScreen.AlchemyLabelIndent", "HeroScreen.AlchemyIngredientsIndent",
                        "HeroScreen.AlchemyWheelStep", "HeroScreen.AlchemyButtonStep", "HeroScreen.AlchemyDragFactor",
                        "HeroScreen.AlchemyDragWithLeft"});
}

// Runs the registration during static initialisation, so it has to stay below s_list and
// s_nEffectRefreshStep, which it binds.
[[maybe_unused]] const bool s_bAlchemyListSettingsRegistered = RegisterAlchemyListSettings();

} // namespace

SAlchemyListSavedState& AlchemyListSavedState()
{
    // Built at the first call, so the registration above can already bind bHideMissing during
    // static initialisation. It outlives the page, which is how the scroll carries over from one
    // page to the next.
    static SAlchemyListSavedState s_state;
    return s_state;
}

bool CHeroAlchemyControl::IsRowShown(int nRow) const
{
    const std::vector<SAlchemyFormulaRow>& arrRows = m_rows.GetRows();
    // The range test comes first, so callers may pass -1 for no row. A row is left out only when
    // the setting is on and its missing mask is not zero.
    return nRow >= 0 && size_t(nRow) < arrRows.size() &&
           !(AlchemyListSavedState().bHideMissing && arrRows[size_t(nRow)].m_nMissingMask);
}

// Text lines made for the list are added to this control's dialog items and taken off again
// through the two callbacks. Both capture this, so the control must stay at its address as long as
// m_textLines can call them.
CHeroAlchemyControl::CHeroAlchemyControl(FormulaEditorOpener fnOpenEditor)
    : CItemsListControl(PotLayout()), m_fnOpenEditor(fnOpenEditor ? std::move(fnOpenEditor) : DefaultOpenEditor),
      m_textLines([this](CSDialogItem& item) { AddDialogItem(&item); },
                  [this](CSDialogItem& item) { RemoveDialogItem(&item); })
{
}

void CHeroAlchemyControl::Attach(CItemsControlArray* pOwner)
{
    if (GetInterfaceLocalHero())
        AttachToDialogItems(pOwner, ALCHEMY_AREA_ID, 0, ALCHEMY_TEMPLATE);
}

void CHeroAlchemyControl::Layout()
{
    if (!GetInterfaceLocalHero())
        return;
    // The ownership test keeps a repeated layout from adding the same button twice.
    for (int nId : {ALCHEMY_COOK_ID, ALCHEMY_EDIT_ID, ALCHEMY_SCROLL_UP_ID, ALCHEMY_SCROLL_DOWN_ID}) {
        if (!OwnsDialogItemId(nId))
            AddDialogItem(GetDialogItem(nId));
    }
    CItemsListControl::Layout();
    UpdateCookButton();
    if (CSDialogItem* pEdit = GetDialogItem(ALCHEMY_EDIT_ID); pEdit && !IsInterfacePadInUse())
        SetKeyTooltip(*pEdit, "translateAlchemyTooltipEditFormula", BUTTON_TIP_SIDE);
    // The list's own item gives the area, else the whole dialog; without either the rectangle
    // stays as it was constructed. The margins are taken off below.
    SInterfaceRect rcArea;
    if (CSDialogItem* pList = GetDialogItem(ALCHEMY_LIST_ID))
        rcArea = pList->GetRect();
    else if (CSDialog* pDialog = GetDialog())
        rcArea = pDialog->GetRect();
    m_rcList = {rcArea.left + ScaleToScreenX(s_list.nMarginLeft), rcArea.top + ScaleToScreenY(s_list.nMarginTop),
                rcArea.right - ScaleToScreenX(s_list.nMarginRight), rcArea.bottom - ScaleToScreenY(s_list.nMarginBottom)};
    // The frame moves with the pad's row, so its own size is read once.
    if (CSDialogItem* pFrame = GetDialogItem(ALCHEMY_PAD_FRAME_ID); pFrame && m_nFrameWidth < 0) {
        m_nFrameWidth = pFrame->GetRect().Width();
        m_nFrameHeight = pFrame->GetRect().Height();
    }
    AddDrawItem(GetDialog() ? GetDialog()->GetRect() : SInterfaceRect{});
    m_nScroll = 0;
    m_bAtEnd = 1;
    // From here on BuildRows may lay out the list itself, and the destructor saves the scroll.
    m_bLaidOut = 1;
    // Marking the current formula makes BuildRows return before any layout, so LayOutList has to
    // follow.
    BuildRows(true, true);
    LayOutList(-1, false);
    if (AlchemyListSavedState().nScroll < 0) {
        // The saved scroll is in design pixels: -60 at a scale of 1.5 becomes -90. The pass that
        // follows is a relayout only, so it places the lines at just that offset.
        m_nScroll = int(std::lround(AlchemyListSavedState().nScroll * double(GetInterfaceScaleY())));
        LayOutList(-1, true);
    }
}

CHeroAlchemyControl::~CHeroAlchemyControl()
{
    FreeCookingEffects();
    // A page that was never laid out has no scroll of its own, and saving it would wipe the
    // position kept from an earlier page.
    if (!m_bLaidOut)
        return;
    // Turns the scroll back into design pixels, so it fits if the next page opens at another
    // scale: -90 at 1.5 is saved as -60. A scale of 0 is replaced by 1 to keep the division
    // defined.
    const float fScale = GetInterfaceScaleY() > 0.0f ? GetInterfaceScaleY() : 1.0f;
    AlchemyListSavedState().nScroll = int(std::lround(m_nScroll / double(fScale)));
}

// ---- the formula list ----

bool CHeroAlchemyControl::IsPointInFormulaList(int x, int y) const
{
    // Tests the whole list item, margins included, while RowAtPoint works within the smaller
    // m_rcList.
    const CSDialogItem* pList = GetDialogItem(ALCHEMY_LIST_ID);
    return pList && pList->GetRect().Contains(x, y);
}

void CHeroAlchemyControl::ShowFormulaForItem(uint32_t nTemplateId)
{
    const CHero* pHero = GetInterfaceLocalHero();
    const int nFormula = pHero ? FindFormulaForItem(*pHero, nTemplateId) : -1;
    if (nFormula < 0)
        return;
    // The index into the hero's formulas need not be the row's index, so the way leads through the
    // formula's id. A row the list leaves out is found but not scrolled to, as LayOutList drops it
    // as the wanted row.
    const int nRow = m_rows.FindRow(pHero->GetHeroItems().m_aFormulas[static_cast<size_t>(nFormula)].m_nId);
    if (nRow >= 0)
        LayOutList(nRow, false);
}

// Places the lines from the top plus the scroll and records them in m_arrLines. It then corrects
// the scroll at most once, first to show the wanted row, else to fill room at the bottom. The
// correction is a call to itself with bRelayoutOnly set, which also updates the buttons and the
// pad frame, so the outer pass returns at once.
void CHeroAlchemyControl::LayOutList(int nWantedRow, bool bRelayoutOnly)
{
    const std::vector<SAlchemyFormulaRow>& arrRows = m_rows.GetRows();
    CSDialog* pDialog = GetDialog();
    m_arrLines.clear();
    m_textLines.Begin();
    bool bFits = true;
    int y = m_rcList.top + m_nScroll;
    int nBlockTop = 0, nBlockBottom = 0;
    // With -1 the row loop stops at the first row past the bottom, and no block is measured.
    if (!IsRowShown(nWantedRow))
        nWantedRow = -1;
    const auto add = [&](EAlchemyLine kind, int nRow, int nIndent, const CSStringW& strText) {
        // The key follows the formula and the id follows the row's place: row 3 with kind 2 gets
        // offset 14 whatever its formula. The key therefore still names the same formula after
        // rows have moved.
        const int64_t nKey = AlchemyLineKey(arrRows[size_t(nRow)].m_nId, kind);
        const int nId = ALCHEMY_LINE_ID_FIRST + nRow * 4 + int(kind);
        const SInterfaceRect rect =
            pDialog ? m_textLines.Place(*pDialog, m_rcList, nKey, nId, strText, m_rcList.left + nIndent, y, m_rcList.right)
                    : SInterfaceRect{};
        if (rect.bottom > m_rcList.bottom)
            bFits = false;
        // The block to show runs from the wanted row's name to its last line, as the bottom is set
        // again with each line added.
        if (nRow == nWantedRow) {
            if (kind == EAlchemyLine::Name)
                nBlockTop = rect.top;
            nBlockBottom = rect.bottom;
        }
        m_arrLines.push_back({kind, nRow, rect, strText});
        y = std::max(y, rect.bottom);
    };
    for (int r = 0; r < int(arrRows.size()); ++r) {
        // Past the list's bottom only the rows up to the wanted one are laid out.
        if (!bFits && r > nWantedRow)
            break;
        if (!IsRowShown(r))
            continue;
        const SAlchemyFormulaRow& row = arrRows[size_t(r)];
        const uint32_t nMask = row.m_nMissingMask;
        add(EAlchemyLine::Name, r, 0,
            TranslateFormat(AlchemyKeyByMissing(nMask, "translateAlchemyFormulaNameFormatMissing",
                                                "translateAlchemyFormulaNameFormatAvailable"),
                            SFormatArg::TextW(row.m_strDisplayName.GetText())));
        if (!row.m_bSelected)
            continue;
        const std::vector<SAlchemyDetailLine> arrDetail = BuildAlchemyDetailLines(row, s_list);
        // arrDetail is read with the same index, so this order must match the order in which
        // BuildAlchemyDetailLines returns its lines.
        const EAlchemyLine aKinds[ALCHEMY_DETAIL_LINES] = {EAlchemyLine::Result, EAlchemyLine::Label,
                                                           EAlchemyLine::Ingredients};
        for (int nLine = 0; nLine < ALCHEMY_DETAIL_LINES; ++nLine)
            add(aKinds[nLine], r, ScaleToScreenX(arrDetail[size_t(nLine)].m_nIndent), arrDetail[size_t(nLine)].m_strText);
    }
    // A line the list's bottom cuts keeps the list from its end, as one that runs past it.
    const bool bClipped = m_textLines.End();
    m_bAtEnd = bFits && !bClipped ? 1 : 0;
    // Nothing needs moving when the whole list already shows from its top. A wanted block without
    // height gives nothing to aim at.
    if (!bRelayoutOnly && nWantedRow >= 0 && nBlockBottom > nBlockTop && !(m_bAtEnd && m_nScroll == 0)) {
        // In a list from 100 to 400 a block from 380 to 460 has its last 60 pixels hidden; the new
        // scroll is to bring such a block into view.
        const int nScroll = ScrollToShowBlock(m_nScroll, nBlockTop, nBlockBottom, m_rcList.top, m_rcList.bottom);
        if (nScroll != m_nScroll) {
            m_nScroll = nScroll;
            LayOutList(nWantedRow, true);
            return;
        }
    }
    // Closing a row can leave the list scrolled with room below its last line. The test for an
    // empty list has to come before back(), which needs an element.
    if (!bRelayoutOnly && m_bAtEnd && m_nScroll < 0 && !m_arrLines.empty()) {
        const int nScroll = ScrollToFillBelow(m_nScroll, m_arrLines.back().rect.bottom, m_rcList.bottom);
        if (nScroll != m_nScroll) {
            m_nScroll = nScroll;
            LayOutList(nWantedRow, true);
            return;
        }
    }
    UpdateListButtons();
    UpdatePadFrame();
}

void CHeroAlchemyControl::UpdateListButtons()
{
    EnableDialogItem(ALCHEMY_SCROLL_UP_ID, m_nScroll < 0);
    EnableDialogItem(ALCHEMY_SCROLL_DOWN_ID, !m_bAtEnd);
    EnableDialogItem(ALCHEMY_EDIT_ID, m_rows.FindSelectedRow() >= 0);
}

void CHeroAlchemyControl::UpdatePadFrame()
{
    CSDialogItem* pFrame = GetDialogItem(ALCHEMY_PAD_FRAME_ID);
    if (!pFrame)
        return;
    // The pad's row may have no line at all: the layout stops past the list's bottom and steps
    // over rows left out.
    const auto name = std::find_if(m_arrLines.begin(), m_arrLines.end(), [&](const SAlchemyListLine& line) {
        return line.kind == EAlchemyLine::Name && line.nRow == m_nPadRow;
    });
    // The frame shows only around a name that lies wholly inside the list; a name cut at either
    // edge hides it.
    if (m_nPadRow < 0 || name == m_arrLines.end() || name->rect.Height() <= 0 || name->rect.top < m_rcList.top ||
        name->rect.bottom > m_rcList.bottom) {
        pFrame->ShowWindow(0);
        return;
    }
    // Half of the frame's own size goes on each side of the name. A frame of 20 by 8 around a name
    // of 200 by 20 becomes 220 by 28. The max covers a size not yet read, which is negative.
    const int dx = std::max(m_nFrameWidth, 0) / 2, dy = std::max(m_nFrameHeight, 0) / 2;
    pFrame->SetRect({name->rect.left - dx, name->rect.top - dy, name->rect.right + dx, name->rect.bottom + dy}, 1);
    pFrame->ShowWindow(1);
}

void CHeroAlchemyControl::ScrollList(int nPixels)
{
    if ((nPixels > 0 && m_nScroll >= 0) || (nPixels < 0 && m_bAtEnd))
        return;
    // The scroll never rises above 0, where the first row sits at the top. A step too far down is
    // taken back by LayOutList.
    const int nScroll = std::min(m_nScroll + nPixels, 0);
    if (nScroll == m_nScroll)
        return;
    m_nScroll = nScroll;
    // No row is wanted here, as showing one could undo the scrolling just asked for.
    LayOutList(-1, false);
}

int CHeroAlchemyControl::RowAtPoint(int x, int y) const
{
    // m_arrLines can also hold lines above or below the visible area, so a point outside the list
    // is ruled out first.
    if (!m_rcList.Contains(x, y))
        return -1;
    for (const SAlchemyListLine& line : m_arrLines) {
        // Any line of a row counts, so a click on the ingredients of an open formula closes it
        // just as one on its name does.
        if (line.rect.Contains(x, y))
            return line.nRow;
    }
    return -1;
}

void CHeroAlchemyControl::ToggleRowShown(int nRow)
{
    ToggleRow(nRow);
    // Read back after the toggle: a row just opened is brought into view with its details, while
    // one just closed leaves the scroll to the layout.
    const bool bSelected = nRow >= 0 && size_t(nRow) < m_rows.GetRows().size() && m_rows.GetRows()[size_t(nRow)].m_bSelected;
    LayOutList(bSelected ? nRow : -1, false);
}

bool CHeroAlchemyControl::OnMouseUp(int x, int y, uint32_t nFlags)
{
    if (CItemsListControl::OnMouseUp(x, y, nFlags))
        return true;
    // The release that ends a drag of the list is no click on it.
    if (s_list.nDragWithLeft && m_listDrag.Release())
        return false;
    // Tested after the drag's release, so a drag still ends properly while the effect runs.
    if (m_bEffect)
        return false;
    const int nRow = RowAtPoint(x, y);
    if (nRow < 0)
        return false;
    ToggleRowShown(nRow);
    return true;
}

bool CHeroAlchemyControl::OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags)
{
    // The wheel scrolls the list from over the control's own hit area too, not just from over the
    // list.
    if (!HitTest(x, y) && !m_rcList.Contains(x, y))
        return CItemsListControl::OnMouseWheel(x, y, nDelta, nFlags);
    if (nDelta == 0)
        return false;
    ScrollList(int(std::lround((nDelta > 0 ? 1 : -1) * s_list.nWheelStep * double(GetInterfaceScaleY()))));
    return true;
}

int CHeroAlchemyControl::OnMouseMove(int x, int y, uint32_t nFlags)
{
    const int nTaken = CItemsListControl::OnMouseMove(x, y, nFlags);
    if (nTaken != MOUSE_MOVE_NOT_TAKEN)
        return nTaken;
    // The left button alone held on a scroll button scrolls on every move, faster the longer since the last.
    const bool bLeftOnly = (nFlags & MOUSE_FLAG_LBUTTON) && !(nFlags & MOUSE_FLAG_RBUTTON);
    int nDirection = 0;
    for (const auto& [nId, nSign] : {std::pair{ALCHEMY_SCROLL_UP_ID, 1}, std::pair{ALCHEMY_SCROLL_DOWN_ID, -1}}) {
        CSDialogItem* pButton = GetDialogItem(nId);
        if (bLeftOnly && pButton && pButton->IsVisible() && pButton->GetRect().Contains(x, y))
            nDirection = nSign;
    }
    if (!nDirection) {
        // Off the buttons the timing starts anew, so a later hold does not count the pause as part
        // of itself.
        m_nLastScrollButtonTime = 0;
        return DragList(x, y, nFlags);
    }
    const int nRepeat = ScrollButtonRepeat(m_nLastScrollButtonTime, GetInterfaceTime(), TEXT_LIST_MAX_REPEAT);
    // The repeat multiplies the step before the one rounding: a step of 20 with a repeat of 2 at a
    // scale of 1.5 moves the list by 60 pixels.
    ScrollList(nDirection * int(std::lround(s_list.nButtonStep * nRepeat * double(GetInterfaceScaleY()))));
    // The move is reported as not taken although the list scrolled, and no drag is tried while a
    // scroll button is held.
    return MOUSE_MOVE_NOT_TAKEN;
}

int CHeroAlchemyControl::DragList(int x, int y, uint32_t nFlags)
{
    const uint32_t nButton = s_list.nDragWithLeft ? MOUSE_FLAG_LBUTTON : MOUSE_FLAG_RBUTTON;
    int nPixels = 0;
    const CTextListDragScroll::EStep step = m_listDrag.Move(x, y, (nFlags & nButton) != 0, m_rcList.Contains(x, y),
                                                            ScaleToScreenX(LIST_DRAG_START), s_list.fDragFactor, nPixels);
    // The press that may become a drag already brings this control to the front of its owner.
    if (step == CTextListDragScroll::PRESSED && GetOwner())
        GetOwner()->BringToFront(this);
    if (step != CTextListDragScroll::SCROLLING)
        return MOUSE_MOVE_NOT_TAKEN;
    if (nPixels)
        ScrollList(nPixels);
    return MOUSE_MOVE_DRAG_SCROLLING;
}

bool CHeroAlchemyControl::OnRightMouseUp(int x, int y, uint32_t nFlags)
{
    // The release that ends a drag with the right button is no right click on a cell, so it does
    // not reach the base.
    if (!s_list.nDragWithLeft && m_listDrag.Release())
        return false;
    return CItemsListControl::OnRightMouseUp(x, y, nFlags);
}

bool CHeroAlchemyControl::MovePadRow(bool bDown)
{
    const int nCount = int(m_rows.GetRows().size());
    if (nCount == 0)
        return false;
    // Rows the list leaves out are stepped over.
    int nRow = m_nPadRow;
    // Starts beside the current row, or at row 0 in either direction when there is none. With row
    // 2 left out, going down from row 1 lands on row 3.
    for (int r = m_nPadRow < 0 ? 0 : m_nPadRow + (bDown ? 1 : -1); r >= 0 && r < nCount; r += bDown ? 1 : -1) {
        if (IsRowShown(r)) {
            nRow = r;
            break;
        }
    }
    // No shown row lies that way, so the pad's row and the scroll stay as they are.
    if (nRow == m_nPadRow)
        return false;
    m_nPadRow = nRow;
    LayOutList(nRow, false);
    return true;
}

bool CHeroAlchemyControl::OnPadButton(int nItemId, int nCode)
{
    if (m_bEffect)
        return false;
    const int nCell = nItemId - ALCHEMY_FIRST_CELL_ID;
    const bool bPotCell = nCell >= 0 && nCell < GetCells().GetSize() && GetCells()[nCell].HasItem();
    // A drop asked for with Y waits in m_nPendingDrop for its answer: a second Y confirms, B
    // cancels, and other buttons go to the base with the question still open.
    if (m_nPendingDrop >= 0) {
        if (nCode != PAD_BUTTON_Y && nCode != PAD_BUTTON_B)
            return CItemsListControl::OnPadButton(nItemId, nCode);
        const int nSlot = m_nPendingDrop;
        // The slot is copied and the question cleared before the answer is acted on, so the held
        // focus is released for Y and B alike.
        m_nPendingDrop = -1;
        ReleasePadFocus();
        ClearPadContextLine(PAD_CONTEXT_QUESTION);
        // The pot may have changed while the question stood, so the slot is tested for an item
        // again.
        if (nCode == PAD_BUTTON_Y && nSlot < GetCells().GetSize() && GetCells()[nSlot].HasItem())
            IssueHeroScreenCommand(ALCHEMY_COMMAND_DROP, {{1, nSlot}, {6, 0}});
        return true;
    }
    switch (nCode) {
    case PAD_BUTTON_A:
        if (bPotCell) {
            // A on a filled pot cell does what a right click does, with the same checks on whether
            // the item may be moved.
            OnCellRightClick(nCell);
            return true;
        }
        if (nItemId == ALCHEMY_LIST_ID) {
            ToggleRowShown(m_nPadRow);
            return true;
        }
        return nItemId == ALCHEMY_COOK_ID || nItemId == ALCHEMY_EDIT_ID ? OnItemCommand(nItemId) : false;
    case PAD_BUTTON_Y:
        if (!bPotCell || !CanMovePotItem(nCell))
            return CItemsListControl::OnPadButton(nItemId, nCode);
        m_nPendingDrop = nCell;
        // The focus is held on the cell so that the answer concerns the item the question was
        // about.
        HoldPadFocus();
        ShowPadContextKey("translateXPadMsgAlchemyPotConfirmDrop", PAD_CONTEXT_QUESTION);
        return true;
    case PAD_BUTTON_RIGHT_STICK_UP:
    case PAD_BUTTON_RIGHT_STICK_DOWN:
        if (nItemId != ALCHEMY_LIST_ID)
            return CItemsListControl::OnPadButton(nItemId, nCode);
        // The stick moves from row to row instead of scrolling by pixels. It is taken even when
        // there is no further row.
        MovePadRow(nCode == PAD_BUTTON_RIGHT_STICK_DOWN);
        return true;
    default:
        return CItemsListControl::OnPadButton(nItemId, nCode);
    }
}

bool CHeroAlchemyControl::CanPadFocus(int nItemId, int)
{
    CSDialogItem* pItem = GetDialogItem(nItemId);
    if (!pItem || !pItem->IsVisible())
        return false;
    const int nCell = nItemId - ALCHEMY_FIRST_CELL_ID;
    // A pot cell takes the focus only while it holds an item, so the pad steps over empty ones.
    if (nCell >= 0 && nCell < GetCells().GetSize())
        return GetCells()[nCell].HasItem();
    const CHero* pHero = GetInterfaceLocalHero();
    switch (nItemId) {
    case ALCHEMY_LIST_ID:
        return !m_rows.GetRows().empty();
    case ALCHEMY_COOK_ID:
        return pHero && CanCook(*pHero);
    case ALCHEMY_EDIT_ID:
        return m_rows.FindSelectedRow() >= 0;
    default:
        return false;
    }
}

bool CHeroAlchemyControl::SetDefaultPadFocus()
{
    // The order is a preference: the formula list, then Cook, then the first filled pot cell, and
    // the edit button last.
    for (int nId : {ALCHEMY_LIST_ID, ALCHEMY_COOK_ID})
        if (CanPadFocus(nId, 1))
            return SelectPadItemById(nId);
    for (int i = 0; i < GetCells().GetSize(); ++i)
        if (CanPadFocus(ALCHEMY_FIRST_CELL_ID + i, 1))
            return SelectPadItemById(ALCHEMY_FIRST_CELL_ID + i);
    return CanPadFocus(ALCHEMY_EDIT_ID, 1) && SelectPadItemById(ALCHEMY_EDIT_ID);
}

void CHeroAlchemyControl::RestorePadFocus(bool bPreferResult)
{
    if (!IsInterfacePadInUse())
        return;
    const int nResultId = ALCHEMY_FIRST_CELL_ID + ALCHEMY_RESULT_CELL;
    // After a brewed recipe the player goes on at the result if the pot still holds it; otherwise
    // the focus returns to the edit button.
    if (bPreferResult && CanPadFocus(nResultId, 1))
        SelectPadItemById(nResultId);
    else
        SelectPadItemById(ALCHEMY_EDIT_ID);
}

void CHeroAlchemyControl::ShowPadContext(int nItemId)
{
    const int nCell = nItemId - ALCHEMY_FIRST_CELL_ID;
    const CHero* pHero = GetInterfaceLocalHero();
    std::vector<const char*> arrLines;
    if (nCell >= 0 && nCell < GetCells().GetSize() && GetCells()[nCell].HasItem()) {
        arrLines.push_back("translateXPadContextMsgAlchemyMove");
        if (CanMovePotItem(nCell))
            arrLines.push_back("translateXPadContextMsgAlchemyDrop");
    } else if (nItemId == ALCHEMY_LIST_ID) {
        arrLines.push_back("translateXPadContextMsgAlchemyFormulasScrollOpen");
    } else if (nItemId == ALCHEMY_COOK_ID && pHero && CanCook(*pHero)) {
        arrLines.push_back("translateXPadContextMsgAlchemyCook");
    } else if (nItemId == ALCHEMY_EDIT_ID && m_rows.FindSelectedRow() >= 0) {
        arrLines.push_back("translateXPadContextMsgAlchemyEditFormula");
    }
    ShowPadContextLine(arrLines, PAD_CONTEXT_FOCUS);
}

void CHeroAlchemyControl::BuildRows(bool bRecomputeMasks, bool bMarkCurrent)
{
    const CHero* pHero = GetInterfaceLocalHero();
    if (!pHero)
        return;
    int32_t nNewId = 0;
    // The pad's row is remembered by formula id, because building the rows anew can move the
    // formula to another index.
    const int32_t nPadId = m_nPadRow >= 0 && size_t(m_nPadRow) < m_rows.GetRows().size()
                               ? m_rows.GetRows()[size_t(m_nPadRow)].m_nId : 0;
    const bool bChanged =
        m_rows.Build(*pHero, bRecomputeMasks, bMarkCurrent, pHero->GetHeroItems().m_nSelectedFormula, nNewId);
    // A formula that is gone gives -1, which leaves the pad without a row and hides its frame at
    // the next layout.
    if (m_nPadRow >= 0)
        m_nPadRow = m_rows.FindRow(nPadId);
    if (CSDialogItem* pEdit = GetDialogItem(ALCHEMY_EDIT_ID))
        pEdit->EnableWindow(m_rows.FindSelectedRow() >= 0);
    // Lines of formulas the hero no longer knows go.
    m_textLines.DestroyUnless([&](int64_t nKey) { return m_rows.FindRow(FormulaOfLineKey(nKey)) >= 0; });
    // Layout marks the current formula and lays out the list itself, so nothing more is done for
    // it here. The same holds when the rows did not change.
    if (!bChanged || bMarkCurrent || !m_bLaidOut)
        return;
    // A newly learnt formula is brought into view; the tips and the inventory's cells (whose formula items
    // may now be known) follow.
    LayOutList(nNewId ? m_rows.FindRow(nNewId) : -1, false);
    UpdateTooltips();
    if (auto* pInventory = dynamic_cast<CItemsListControl*>(GetOwner() ? GetOwner()->FindById(HERO_CONTROL_INVENTORY) : nullptr))
        pInventory->RefreshCells(1);
}

void CHeroAlchemyControl::UpdateCookButton()
{
    const CHero* pHero = GetInterfaceLocalHero();
    bool bSingle = false;
    // CanCookWithReason also sets bSingle, which picks the tip further down; without a hero it
    // stays false and the button is disabled.
    const bool bCanCook = pHero && CanCookWithReason(*pHero, bSingle);
    CSDialogItem* pCook = GetDialogItem(ALCHEMY_COOK_ID);
    if (!pCook)
        return;
    pCook->EnableWindow(bCanCook);
    // With the mouse the tip says what Cook does, or why one ingredient does not brew.
    if (IsInterfacePadInUse())
        return;
    SetKeyTooltip(*pCook, bSingle ? "translateAlchemyCantCookOneObject" : "translateAlchemyTooltipCook",
                  BUTTON_TIP_SIDE);
}

void CHeroAlchemyControl::FillCells(CSArray<CInterfaceInventoryItem>& arrCells)
{
    arrCells.RemoveAll();
    const CHero* pHero = GetInterfaceLocalHero();
    if (!pHero)
        return;
    // The array always has the pot's full size, so a cell's index is the pot slot's number. The
    // commands sent from this page rely on that.
    arrCells.SetSize(HERO_POT_SLOTS);
    for (int nSlot = 0; nSlot < HERO_POT_SLOTS; ++nSlot) {
        arrCells[nSlot].m_item = pHero->GetHeroItems().m_aAlchemyPot[nSlot];
        arrCells[nSlot].m_bEnabled = arrCells[nSlot].HasItem() ? 1 : 0;
    }
}

void CHeroAlchemyControl::GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    CItemsListControl::GetCellText(nIndex, cell, tip);
    tip.nSide = POT_TIP_SIDE;
    tip.nValue = POT_TIP_VALUE;
    tip.bLive = false;
}

bool CHeroAlchemyControl::CanMovePotItem(int nSlot) const
{
    const CHero* pHero = GetInterfaceLocalHero();
    if (m_bEffect || !pHero)
        return false;
    // The result can be taken out whenever no effect runs, whatever is selected.
    if (nSlot == ALCHEMY_RESULT_CELL)
        return true;
    const CHeroItems& items = pHero->GetHeroItems();
    // Ingredients can be moved only with no formula selected and the result cell empty. Both the
    // hero and the rows are asked, because ToggleRow marks a row at once and merely sends a
    // command for the hero's own value.
    return items.m_nSelectedFormula <= 0 && m_rows.FindSelectedRow() < 0 &&
           items.m_aAlchemyPot[ALCHEMY_RESULT_CELL].m_nTemplateId == 0;
}

bool CHeroAlchemyControl::Cook()
{
    const CHero* pHero = GetInterfaceLocalHero();
    if (m_bEffect || !pHero || !CanCook(*pHero))
        return false;
    IssueHeroScreenCommand(ALCHEMY_COMMAND_COOK, {});
    // The effect does not start here. Refresh waits for the hero to carry the cooked flag, so the
    // particles follow a brew that has taken place.
    m_bWaitingForCook = 1;
    return true;
}

// Keeps at most one row selected. Opening row 5 while row 2 is open sends a deselect for row 2's
// formula and then a select for row 5's; toggling row 5 again sends just its deselect.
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
        // The scroll buttons work in OnMouseMove while held, so their command is only claimed
        // here.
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
        // Cleared at the first sight of the flag, so one Cook starts one effect even if the flag
        // stays set.
        m_bWaitingForCook = 0;
        StartEffect();
    }
    // Cells and rows are not refreshed during the effect, so the pot does not give away the
    // outcome before OnTimer reaches the refresh step.
    if (m_bEffect)
        return 0;
    if (CItemsListControl::Refresh(bWorldChanged))
        return 1;
    // The masks are tested at every world change, not only when the pot changed: an ingredient the hero
    // picks up, buys or drops changes what a formula lacks as much as the pot does.
    if (bWorldChanged)
        BuildRows(true, false);
    return 0;
}

void CHeroAlchemyControl::FreeCookingEffects()
{
    for (CParticlesEmiter*& pEffect : m_apCookingEffects) {
        if (pEffect)
            pEffect->Destroy();
        // Emptying the entry lets this run again without destroying an effect twice; both
        // StartEffect and the destructor call it.
        pEffect = nullptr;
    }
}

CParticlesEmiter* CHeroAlchemyControl::GetCookingEffect(int nSlot) const
{
    return nSlot >= 0 && nSlot < HERO_POT_SLOTS ? m_apCookingEffects[size_t(nSlot)] : nullptr;
}

void CHeroAlchemyControl::StartEffect()
{
    m_bEffect = 1;
    m_nEffectSteps = 0;
    // 0 marks an effect that has not been stepped yet, for which OnTimer takes a single step.
    m_nLastEffectTime = 0;
    // Effects left from an earlier brew are destroyed before their entries are filled again. Slots
    // skipped below therefore stay null.
    FreeCookingEffects();
    const CHero* pHero = GetInterfaceLocalHero();
    for (int nSlot = 0; pHero && nSlot < HERO_POT_SLOTS; ++nSlot) {
        const int32_t nNumber = pHero->GetHeroItems().m_anPotValues[nSlot];
        char szFile[96];
        // The slot's value picks the file: 12 gives Cooking12.prt. The longest name takes 57
        // characters, well within the buffer.
        std::snprintf(szFile, sizeof szFile, "Particles\\Interface\\AlchemyCooking\\Cooking%d.prt", int(nNumber));
        // A negative value or a file that is not found leaves the slot without an effect.
        if (nNumber < 0 || CFileManager::GetFileTime(szFile) == 0)
            continue;
        CParticlesMesh* pMesh = LoadParticlesMesh(szFile, 0);
        CParticlesEmiter* pEffect = pMesh ? CParticlesEmiter::Create() : nullptr;
        if (pEffect)
            pEffect->Init(nullptr, pMesh, 0);
        m_apCookingEffects[size_t(nSlot)] = pEffect;
    }
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->PlayDialogSound(ALCHEMY_COOKING_SOUND_LIST);
}

void CHeroAlchemyControl::Draw()
{
    for (int nSlot = 0; nSlot < HERO_POT_SLOTS; ++nSlot) {
        CParticlesEmiter* pEffect = m_apCookingEffects[size_t(nSlot)];
        CSDialogItem* pCell = pEffect ? GetDialogItem(ALCHEMY_FIRST_CELL_ID + nSlot) : nullptr;
        if (!pCell)
            continue;
        const SInterfaceRect& rc = pCell->GetRect();
        // The particles are centred on the cell: one from 100 to 164 is drawn around 132.
        RenderInterfaceParticles(float(rc.left + rc.right) / 2.0f, float(rc.top + rc.bottom) / 2.0f, *pEffect, -1, -1,
                                 COOKING_EFFECT_TINT);
    }
}

void CHeroAlchemyControl::OnTimer()
{
    if (!m_bEffect)
        return;
    const uint32_t nNow = GetInterfaceTime();
    // One step per unit of interface time passed, up to the limit, so a long pause does not run
    // the effect through at once. The unsigned difference also holds when the clock wraps round.
    const int nSteps = m_nLastEffectTime == 0
                           ? 1
                           : std::min<int>(static_cast<int>(nNow - m_nLastEffectTime), ALCHEMY_EFFECT_MAX_STEPS);
    if (nSteps <= 0)
        return;
    // A clock value of 0 is stored as 1, since 0 means that no step has been taken.
    m_nLastEffectTime = nNow == 0 ? 1 : nNow;
    // True for just the one call that passes the refresh step. With the step at 100, going from 98
    // to 103 refreshes; the next call starts at 103 and does not.
    if (m_nEffectSteps <= s_nEffectRefreshStep && m_nEffectSteps + nSteps > s_nEffectRefreshStep) {
        RefreshCells(1);
        BuildRows(true, false);
    }
    m_nEffectSteps += nSteps;
    bool bAlive = false;
    for (CParticlesEmiter*& pEffect : m_apCookingEffects) {
        // The effect is tested before each step, so the loop ends as soon as a finished one has
        // been destroyed.
        for (int i = 0; pEffect && i < nSteps; ++i) {
            if (!pEffect->Update(1)) {
                pEffect->Destroy();
                pEffect = nullptr;
            }
        }
        bAlive = bAlive || pEffect;
    }
    // An effect that found no particle files ends here at its first timer call, which still brings
    // the refresh in EndEffect.
    if (!bAlive)
        EndEffect();
}

void CHeroAlchemyControl::EndEffect()
{
    m_bEffect = 0;
    RefreshCells(1);
    BuildRows(true, false);
    const CHero* pHero = GetInterfaceLocalHero();
    // A mix the hero does not know opens the editor on the brewed recipe. The focus is left to the
    // editor, whose Close asks for the result cell through RestorePadFocus.
    if (pHero && (pHero->GetUnitFlags() & UNIT_POT_UNKNOWN_MIX)) {
        m_fnOpenEditor(ALCHEMY_BREWED_RECIPE);
        return;
    }
    // With the pad the player goes on at what the pot brewed.
    const int nResultId = ALCHEMY_FIRST_CELL_ID + ALCHEMY_RESULT_CELL;
    if (IsInterfacePadInUse() && CanPadFocus(nResultId, 1))
        SelectPadItemById(nResultId);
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
    // The checks made at the start of the drag are repeated, as the pot can change or an effect
    // can start before the item is let go.
    if (nIndex < 0 || nIndex >= GetCells().GetSize() || !GetCells()[nIndex].HasItem() || !CanMovePotItem(nIndex))
        return false;
    const int32_t nWhole = bWholeStack ? 1 : 0;
    if (!pTarget) {
        const auto* pDialog = dynamic_cast<const CItemsControlsDialog*>(GetDialog());
        // Letting go over no control drops the item only when the point is also outside them;
        // otherwise the drag is refused and the item stays.
        if (!pDialog || !pDialog->IsOutsideControls(x, y))
            return false;
        IssueHeroScreenCommand(ALCHEMY_COMMAND_DROP, {{1, nIndex}, {6, nWhole}});
        PlayItemSound(GetCells()[nIndex].m_item, false);
        return true;
    }
    if (pTarget->GetId() == HERO_CONTROL_INVENTORY) {
        const auto* pInventory = dynamic_cast<const CItemsListControl*>(pTarget);
        // -1 means that no item lies under the pointer. Otherwise the command names the inventory
        // entry the item was let go on.
        int32_t nOnto = -1;
        if (pInventory && nTargetCell >= 0 && nTargetCell < pInventory->GetCells().GetSize() &&
            pInventory->GetCells()[nTargetCell].HasItem())
            nOnto = pInventory->GetCells()[nTargetCell].m_item.m_nEntryId;
        IssueHeroScreenCommand(ALCHEMY_COMMAND_TO_INVENTORY,
                               {{1, nIndex}, {2, nColumn}, {3, nRow}, {6, nWhole}, {7, nOnto}});
        PlayItemSound(GetCells()[nIndex].m_item, false);
        return true;
    }
    // A move within the pot needs another slot than its own; the command carries no whole stack
    // mark.
    if (pTarget == this && nTargetCell >= 0 && nTargetCell < HERO_POT_SLOTS && nTargetCell != nIndex) {
        IssueHeroScreenCommand(ALCHEMY_COMMAND_MOVE_IN_POT, {{1, nIndex}, {2, nTargetCell}, {3, 0}});
        PlayItemSound(GetCells()[nIndex].m_item, false);
        return true;
    }
    return false;
}

void CHeroAlchemyControl::OnCellRightClick(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCells().GetSize() || !GetCells()[nIndex].HasItem() || !CanMovePotItem(nIndex))
        return;
    // Ctrl takes the whole stack and Alt drops the item instead of putting it in the inventory.
    // The -1 values sent with the latter stand where a drag would give column, row and entry, as
    // no place was pointed at.
    const int32_t nWholeStack = IsCtrlKeyHeldNow() ? 1 : 0;
    if (IsAltKeyHeld())
        IssueHeroScreenCommand(ALCHEMY_COMMAND_DROP, {{1, nIndex}, {6, nWholeStack}});
    else
        IssueHeroScreenCommand(ALCHEMY_COMMAND_TO_INVENTORY, {{1, nIndex}, {2, -1}, {3, -1}, {6, nWholeStack}, {7, -1}});
}
