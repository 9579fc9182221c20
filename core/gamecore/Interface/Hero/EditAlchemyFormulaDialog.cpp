/*
 * Runs the alchemy formula editor from opening to closing. OpenFormulaEditor builds the dialog
 * from its template, and the create message copies the formula into m_row, which the name box and
 * the view read from then on. Wheel, held scroll buttons, drag and right stick end in ScrollView,
 * which changes m_nScroll and has LayOutView place the lines anew and renew m_bAtEnd. Save and
 * Delete send a hero screen command carrying the formula's id where one is needed, then go through
 * Close, which destroys the window before it looks for the alchemy page below.
 */
#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"

#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"
#include "gamecore/Interface/Widgets/ScrolledList.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Widgets/HeroTooltips.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "enginecore/Misc/ConsoleDecl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

// The movement (design pixels) that starts a drag of the view.
constexpr int VIEW_DRAG_START = 2;

// The view's numbers and the longest name the name box takes.
SAlchemyViewSettings s_view;
int s_nNameLength = ALCHEMY_FORMULA_NAME_LENGTH;

bool RegisterFormulaEditorSettings()
{
    const std::vector<SConsoleDecl> decls = {
        ConsoleVar("HeroScreen.FormulaNameLength", s_nNameLength, ALCHEMY_FORMULA_NAME_LENGTH, 1, 4096,
                   "the longest name the formula editor takes"),
    };
    // The view's settings are registered only when the name length was accepted, as && stops at
    // the first false.
    return RegisterConsoleDecls(decls) &&
           RegisterAlchemyViewSettings(
               s_view, {"HeroScreen.FormulaMarginLeft", "HeroScreen.FormulaMarginTop", "HeroScreen.FormulaMarginRight",
                        "HeroScreen.FormulaMarginBottom", "HeroScreen.FormulaResultIndent",
                        "HeroScreen.FormulaLabelIndent", "HeroScreen.FormulaIngredientsIndent",
                        "HeroScreen.FormulaWheelStep", "HeroScreen.FormulaButtonStep", "HeroScreen.FormulaDragFactor",
                        "HeroScreen.FormulaDragWithLeft"});
}

// Initialising this constant runs the registration during static initialisation. It has to stay
// below s_view and s_nNameLength, because the objects of one source file are initialised in the
// order of their definitions.
[[maybe_unused]] const bool s_bFormulaEditorSettingsRegistered = RegisterFormulaEditorSettings();

int ScaledViewY(double fDesign)
{
    // Rounds to the nearest pixel with halves away from zero, so both directions move alike: 5 at
    // a scale of 1.5 gives 8, and -5 gives -8.
    return int(std::lround(fDesign * double(GetInterfaceScaleY())));
}

// The formula the editor shows: the brewed recipe or a formula the hero knows; null for none.
const CAlchemyFormula* FindEditedFormula(const CHero& hero, int32_t nFormulaId)
{
    const CHeroItems& items = hero.GetHeroItems();
    // The brewed recipe is held apart from the known formulas, so its id is tested before the
    // search by id. The pointer returned leads into the hero's own items; OnCreate copies from it
    // and does not keep it.
    if (nFormulaId == ALCHEMY_BREWED_RECIPE)
        return &items.m_CurrentFormula;
    const int nIndex = FindAlchemyFormula(hero, nFormulaId);
    return nIndex >= 0 ? &items.m_aFormulas[static_cast<size_t>(nIndex)] : nullptr;
}

} // namespace

// The view's lines are the dialog's children and go with it.
CEditAlchemyFormulaDialog::CEditAlchemyFormulaDialog(int32_t nFormulaId)
    : m_nFormulaId(nFormulaId), m_textLines([](CSDialogItem&) {}, [](CSDialogItem& item) { item.DestroyWindow(); })
{
}

// Without a local hero, or with an id the hero does not know, m_row stays empty: the name box is
// still filled and focused, but no lines are laid out.
void CEditAlchemyFormulaDialog::OnCreate()
{
    const CHero* pHero = GetInterfaceLocalHero();
    const CAlchemyFormula* pFormula = pHero ? FindEditedFormula(*pHero, m_nFormulaId) : nullptr;
    if (pFormula) {
        m_row.m_nId = pFormula->m_nId;
        // Both forms of the name are kept, because Save compares the box with the display name and
        // falls back to the stored one.
        m_row.m_strStoredName = pFormula->m_strName;
        m_row.m_strDisplayName = GetNameOrTranslation(pFormula->m_strName);
        m_row.m_strIngredients = BuildIngredientsText(*pFormula, 0);
        m_row.m_strResult = AlchemyResultText(*pFormula, *pHero);
    }
    if (auto* pEdit = dynamic_cast<CSEdit*>(GetDlgItem(ALCHEMY_EDITOR_NAME_ID))) {
        pEdit->SetMaxLength(s_nNameLength);
        pEdit->SetControlText(m_row.m_strDisplayName);
        // The player names the recipe at once: typing replaces the name shown, and no key goes on to the
        // screens behind the editor.
        pEdit->SetSelection(0, m_row.m_strDisplayName.GetLength());
        SetFocus(pEdit, 0);
    }
    m_nScroll = 0;
    // Without a formula no layout follows, so this value stands and the pad lines offer no
    // scrolling.
    m_bAtEnd = true;
    if (pFormula)
        LayOutView(false);
    // With the pad the context lines say what the buttons do.
    if (!IsInterfacePadInUse()) {
        for (const auto& [nId, szKey] : {std::pair{ALCHEMY_EDITOR_SAVE_ID, "translateAlchemyTooltipSaveFormula"},
                                         std::pair{ALCHEMY_EDITOR_DELETE_ID, "translateAlchemyTooltipDeleteFormula"}}) {
            if (auto* pButton = dynamic_cast<CSDialogItem*>(GetDlgItem(nId)))
                CreateKeyTooltip(*pButton, szKey, BUTTON_TIP_SIDE);
        }
    }
}

// The base goes first, because ShowPadLines reads the selected item back through GetPadItem.
void CEditAlchemyFormulaDialog::SelectItem(CInterfaceItem* pItem, int bPlaySound)
{
    CSDialog::SelectItem(pItem, bPlaySound);
    ShowPadLines();
}

void CEditAlchemyFormulaDialog::ShowPadLines()
{
    if (!IsInterfacePadInUse())
        return;
    const auto* pSelected = dynamic_cast<const CSDialogItem*>(GetPadItem());
    // 0 stands for no selected dialog item and matches neither button, which leaves the scrolling
    // and closing lines.
    const int nId = pSelected ? pSelected->GetId() : 0;
    std::vector<const char*> arrKeys;
    if (nId == ALCHEMY_EDITOR_SAVE_ID)
        arrKeys.push_back("translateXPadContextMsgSaveAlchemyFormula");
    else if (nId == ALCHEMY_EDITOR_DELETE_ID)
        arrKeys.push_back("translateXPadContextMsgDeleteAlchemyFormula");
    // Text hidden at either end is enough: a negative scroll means lines above the top, m_bAtEnd
    // unset means lines below the bottom.
    if (m_nScroll < 0 || !m_bAtEnd)
        arrKeys.push_back("translateXPadContextMsgEditAlchemyFormulaScroll");
    arrKeys.push_back("translateXPadContextMsgCloseAlchemyDialog");
    ShowInterfaceHint(arrKeys.data(), int(arrKeys.size()), 0);
}

// Worked out anew at each call, so a changed margin or scale takes effect at the next layout or
// pointer test without any stored rectangle to renew.
SInterfaceRect CEditAlchemyFormulaDialog::ViewRect()
{
    const CInterfaceItem* pArea = GetDlgItem(ALCHEMY_EDITOR_VIEW_ID);
    SInterfaceRect rect = pArea ? pArea->GetRect() : GetRect();
    rect.left += ScaleToScreenX(s_view.nMarginLeft);
    rect.top += ScaleToScreenY(s_view.nMarginTop);
    rect.right -= ScaleToScreenX(s_view.nMarginRight);
    rect.bottom -= ScaleToScreenY(s_view.nMarginBottom);
    return rect;
}

// Places the lines, then corrects the scroll at most once by calling itself with bRelayoutOnly
// set. That inner pass also sets the scroll buttons, so the outer one returns right after it.
void CEditAlchemyFormulaDialog::LayOutView(bool bRelayoutOnly)
{
    const SInterfaceRect view = ViewRect();
    const std::vector<SAlchemyDetailLine> arrLines = BuildAlchemyDetailLines(m_row, s_view);
    // m_nScroll is zero or negative. With the view's top at 200 and a scroll of -30 the first line
    // starts at 170, so its upper 30 pixels lie above the view.
    int y = view.top + m_nScroll;
    m_textLines.Begin();
    for (int nLine = 0; nLine < ALCHEMY_DETAIL_LINES; ++nLine) {
        // A formula without a result shows no result line.
        if (nLine == ALCHEMY_DETAIL_RESULT && m_row.m_strResult.IsEmpty())
            continue;
        const SAlchemyDetailLine& line = arrLines[size_t(nLine)];
        const SInterfaceRect rect = m_textLines.Place(*this, view, nLine, ALCHEMY_EDITOR_FIRST_LINE_ID + nLine, line.m_strText,
                                                      view.left + ScaleToScreenX(line.m_nIndent), y, view.right);
        // y never moves up, even if a placed line ends above it, so a later line cannot climb over
        // an earlier one.
        y = std::max(y, rect.bottom);
    }
    const bool bClipped = m_textLines.End();
    // Two signs of hidden text count here: lines reaching past the view's bottom, and a line
    // m_textLines reports as cut.
    m_bAtEnd = y <= view.bottom && !bClipped;
    // Lines are hidden above while there may be room below. With a scroll of -50, a last line
    // ending at 370 and a view ending at 400, 30 pixels stand empty that the lines above could
    // use.
    if (!bRelayoutOnly && m_bAtEnd && m_nScroll < 0) {
        const int nScroll = ScrollToFillBelow(m_nScroll, y, view.bottom);
        if (nScroll != m_nScroll) {
            m_nScroll = nScroll;
            LayOutView(true);
            return;
        }
    }
    if (CSDialogItem* pUp = dynamic_cast<CSDialogItem*>(GetDlgItem(ALCHEMY_EDITOR_SCROLL_UP_ID)))
        pUp->EnableWindow(m_nScroll < 0);
    if (CSDialogItem* pDown = dynamic_cast<CSDialogItem*>(GetDlgItem(ALCHEMY_EDITOR_SCROLL_DOWN_ID)))
        pDown->EnableWindow(!m_bAtEnd);
}

void CEditAlchemyFormulaDialog::ScrollView(int nPixels)
{
    if ((nPixels > 0 && m_nScroll >= 0) || (nPixels < 0 && m_bAtEnd))
        return;
    // The top is the limit here: -10 plus 40 gives 0, not 30. Towards the bottom nothing is
    // clamped; a step too far is taken back by LayOutView.
    const int nScroll = std::min(m_nScroll + nPixels, 0);
    if (nScroll == m_nScroll)
        return;
    m_nScroll = nScroll;
    LayOutView(false);
    // Comes after the layout, since the scrolling line depends on the new m_nScroll and m_bAtEnd.
    ShowPadLines();
}

void CEditAlchemyFormulaDialog::StepScrollButton(int nDirection)
{
    const int nRepeat = ScrollButtonRepeat(m_nLastScrollStep, GetInterfaceTime(), TEXT_LIST_MAX_REPEAT);
    // The repeat multiplies the step before scaling, so rounding happens once: a step of 10 with a
    // repeat of 3 scales 30 design pixels.
    ScrollView(nDirection * ScaledViewY(double(s_view.nButtonStep) * nRepeat));
}

int CEditAlchemyFormulaDialog::OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys)
{
    if (nDelta == 0 || !ViewRect().Contains(x, y))
        return CSDialog::OnMouseWheel(x, y, nDelta, nKeys);
    // Only the sign of nDelta counts, so a large delta still moves the view by one wheel step. The
    // message is taken even when the view is already at its end.
    ScrollView((nDelta > 0 ? 1 : -1) * ScaledViewY(s_view.nWheelStep));
    return 1;
}

int CEditAlchemyFormulaDialog::OnMouseMove(int x, int y, uint32_t nKeys)
{
    const bool bLeftOnly = (nKeys & MOUSE_FLAG_LBUTTON) && !(nKeys & MOUSE_FLAG_RBUTTON);
    int nDirection = 0;
    // The scroll buttons answer only while this dialog is the active one.
    if (bLeftOnly && InterfaceRoot().pActive.Get() == this) {
        for (const auto& [nId, nSign] : {std::pair{ALCHEMY_EDITOR_SCROLL_UP_ID, 1}, std::pair{ALCHEMY_EDITOR_SCROLL_DOWN_ID, -1}}) {
            CInterfaceItem* pButton = GetDlgItem(nId);
            if (pButton && pButton->IsVisible() && pButton->GetRect().Contains(x, y))
                nDirection = nSign;
        }
    }
    if (nDirection)
        StepScrollButton(nDirection);
    else
        m_nLastScrollStep = 0;
    // Runs after a button step too, so m_dragScroll hears of the moves made with its button up or
    // outside the view as well.
    if (DragScroll(x, y, nKeys) == MOUSE_MOVE_DRAG_SCROLLING)
        return MOUSE_MOVE_DRAG_SCROLLING;
    return CSDialog::OnMouseMove(x, y, nKeys);
}

int CEditAlchemyFormulaDialog::DragScroll(int x, int y, uint32_t nKeys)
{
    int nPixels = 0;
    const uint32_t nButton = s_view.nDragWithLeft ? MOUSE_FLAG_LBUTTON : MOUSE_FLAG_RBUTTON;
    const CTextListDragScroll::EStep step = m_dragScroll.Move(x, y, (nKeys & nButton) != 0, ViewRect().Contains(x, y),
                                                              ScaleToScreenX(VIEW_DRAG_START), s_view.fDragFactor, nPixels);
    if (step != CTextListDragScroll::SCROLLING)
        return MOUSE_MOVE_NOT_TAKEN;
    // A running drag may yield no whole movement for a move; the move still belongs to the drag.
    if (nPixels)
        ScrollView(nPixels);
    return MOUSE_MOVE_DRAG_SCROLLING;
}

int CEditAlchemyFormulaDialog::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    // Release is asked only when the left button is the one that drags. With the right button set,
    // a left release goes straight to the base and leaves the drag alone.
    return s_view.nDragWithLeft && m_dragScroll.Release() ? 1 : CSDialog::OnLButtonUp(x, y, nKeys);
}

int CEditAlchemyFormulaDialog::OnRButtonUp(int x, int y, uint32_t nKeys)
{
    return !s_view.nDragWithLeft && m_dragScroll.Release() ? 1 : CSDialog::OnRButtonUp(x, y, nKeys);
}

void CEditAlchemyFormulaDialog::Close()
{
    // Keeps this object alive through DestroyWindow, since m_nFormulaId is still read below.
    const DialogRef pHeld = HoldDialog(this);
    DestroyWindow();
    // The active dialog is asked for after the window is gone, so that it can be the hero screen.
    // If something else is active, no focus is moved.
    auto* pScreen = dynamic_cast<CHeroDialog*>(InterfaceRoot().pActive.Get());
    if (auto* pAlchemy = pScreen ? dynamic_cast<CHeroAlchemyControl*>(pScreen->GetControls().FindById(HERO_CONTROL_ALCHEMY)) : nullptr)
        pAlchemy->RestorePadFocus(m_nFormulaId == ALCHEMY_BREWED_RECIPE);
}

void CEditAlchemyFormulaDialog::Save()
{
    CSStringW strName;
    if (auto* pEdit = dynamic_cast<CSDialogItem*>(GetDlgItem(ALCHEMY_EDITOR_NAME_ID)))
        strName = pEdit->GetControlText();
    // An untouched name keeps what is stored, so that a translate key stays a key.
    if (strName == m_row.m_strDisplayName)
        strName = m_row.m_strStoredName;
    if (m_nFormulaId == ALCHEMY_BREWED_RECIPE)
        IssueHeroScreenCommand(ALCHEMY_COMMAND_SAVE_BREWED, {}, nullptr, &strName);
    else
        IssueHeroScreenCommand(ALCHEMY_COMMAND_RENAME, {{7, m_nFormulaId}}, nullptr, &strName);
    Close();
}

void CEditAlchemyFormulaDialog::Delete()
{
    // The brewed recipe is not among the known formulas and has no entry to delete, so the button
    // then just closes the editor.
    if (m_nFormulaId != ALCHEMY_BREWED_RECIPE)
        IssueHeroScreenCommand(ALCHEMY_COMMAND_DELETE, {{7, m_nFormulaId}});
    Close();
}

int CEditAlchemyFormulaDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        OnCreate();
        // Creation still reaches the base through the common return at the end, after the controls
        // have been filled.
        break;
    case DMSG_COMMAND:
        if (nWParam == ALCHEMY_EDITOR_SAVE_ID) {
            Save();
            return 0;
        }
        if (nWParam == ALCHEMY_EDITOR_DELETE_ID) {
            Delete();
            return 0;
        }
        break;
    case DMSG_EDIT_KEY:
        // The name box takes its editing keys (the caret, deleting); Enter and Esc act on their release.
        if (nWParam == ALCHEMY_EDITOR_NAME_ID)
            return 1;
        break;
    case IMSG_KEYDOWN:
        // The presses of Enter and Esc are the editor's: going on, Esc would close the screen behind it.
        if (HeroKeyCode(nLParam) == HERO_KEY_ENTER || HeroKeyCode(nLParam) == HERO_KEY_ESCAPE)
            return 1;
        break;
    case IMSG_KEYUP:
        if (HeroKeyCode(nLParam) == HERO_KEY_ENTER) {
            // Save closes the dialog, so the key is answered here and does not go on to the base.
            Save();
            return 1;
        }
        if (HeroKeyCode(nLParam) == HERO_KEY_ESCAPE) {
            Close();
            return 1;
        }
        break;
    default:
        break;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CEditAlchemyFormulaDialog::OnXPadButtonDown(int nCode)
{
    if (nCode == PAD_BUTTON_B) {
        Close();
        return 1;
    }
    if (nCode == PAD_BUTTON_RIGHT_STICK_UP || nCode == PAD_BUTTON_RIGHT_STICK_DOWN) {
        // A new push starts its timing from 0, as after a released scroll button; the repeats
        // leave the time alone so that ScrollButtonRepeat can use it.
        m_nLastScrollStep = 0;
        StepScrollButton(nCode == PAD_BUTTON_RIGHT_STICK_UP ? 1 : -1);
        return 1;
    }
    return CSDialog::OnXPadButtonDown(nCode);
}

int CEditAlchemyFormulaDialog::OnXPadButtonRepeat(int nCode)
{
    if (nCode != PAD_BUTTON_RIGHT_STICK_UP && nCode != PAD_BUTTON_RIGHT_STICK_DOWN)
        return CSDialog::OnXPadButtonRepeat(nCode);
    StepScrollButton(nCode == PAD_BUTTON_RIGHT_STICK_UP ? 1 : -1);
    return 1;
}

CRef<CEditAlchemyFormulaDialog> OpenFormulaEditor(int32_t nFormulaId)
{
    CRef<CEditAlchemyFormulaDialog> pDialog(new CEditAlchemyFormulaDialog(nFormulaId));
    // The window must exist before it can be opened. If either step fails the caller gets an empty
    // reference, and pDialog gives up its own hold on leaving.
    if (!CreateDialogFromResource(*pDialog, ALCHEMY_EDITOR_TEMPLATE, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return {};
    return pDialog;
}
