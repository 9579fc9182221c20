// The input side of CSDialog: mouse, key and pad routing to the children and the dialog procedure, the
// focus item with its capture, mnemonics and the pad selection with its geometric search.
#include "gamecore/Interface/Controls/Dialog.h"

#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Interface/Controls/TabCtrl.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Session/InterfaceHost.h"

#include <cwctype>

namespace {

// Flags bit of a release that completes a double click.
constexpr uint32_t KEYS_BUTTONS_HELD = 0xFF;

// Ids of the buttons the back button presses, best first.
struct SBackButton {
    // The priority only ranks the ids against each other; a higher number wins. With buttons 7 and
    // 8 both usable, 7 is pressed because 2 beats 1.
    int nId;
    int nPriority;
};
constexpr SBackButton BACK_BUTTONS[] = {{2, 3}, {7, 2}, {8, 1}};

CSDialogItem* AsControl(CInterfaceItem* pItem)
{
    // A null item gives null, so the helpers built on this cast accept an empty selection.
    return dynamic_cast<CSDialogItem*>(pItem);
}

bool IsSelectableControl(CInterfaceItem* pItem)
{
    CSDialogItem* pControl = AsControl(pItem);
    return pControl && pControl->IsSelectable();
}

bool IsDefaultPushButton(CInterfaceItem* pItem)
{
    auto* pButton = dynamic_cast<CSButton*>(pItem);
    return pButton && pButton->GetKind() == BUTTON_DEFAULT_PUSH;
}

} // namespace

// ---- mouse ----

CInterfaceItem* CSDialog::MouseTarget(int x, int y)
{
    // While the focus is captured, the focus item gets the mouse wherever the point lies, even
    // outside its rectangle. This is what lets a drag go on beyond the control.
    if ((m_dwState & DLG_FOCUS_CAPTURE) && m_pFocus)
        return m_pFocus.Get();
    return ChildFromPoint(x, y, 1);
}

int CSDialog::MouseToProc(int nMessage, int x, int y, int nWParam)
{
    // The point travels packed in the last parameter. The middle one is 0 except for the wheel,
    // which puts its delta there.
    return WindowProc(nMessage, nWParam, PackPoint(x, y));
}

// Expands inside a handler and returns from it when a target exists, so the code after it runs
// only for points no child takes. The target's answer is final: a 0 from it is not offered to the
// dialog procedure. The dialog and the target are both held, because the handler may remove either
// of them. The enclosing function must name its point x and y.
#define QM_ROUTE_MOUSE(Operation, ...)                                        \
    const DialogRef pHeld = HoldDialog(this);                                \
    if (CInterfaceItem* pTarget = MouseTarget(x, y)) {                        \
        CRef<CInterfaceItem> pTargetHeld;                                    \
        pTargetHeld.Share(pTarget);                                          \
        return pTarget->Operation(__VA_ARGS__);                              \
    }

int CSDialog::OnMouseMove(int x, int y, uint32_t nKeys)
{
    // The procedure's answer is dropped here: a move over the bare dialog counts as handled,
    // whereas the wheel below reports 0.
    QM_ROUTE_MOUSE(OnMouseMove, x, y, nKeys)
    MouseToProc(IMSG_MOUSEMOVE, x, y, 0);
    return 1;
}

int CSDialog::OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys)
{
    QM_ROUTE_MOUSE(OnMouseWheel, x, y, nDelta, nKeys)
    MouseToProc(IMSG_MOUSEWHEEL, x, y, nDelta);
    return 0;
}

// An unhandled press drops the focus.
#define QM_BUTTON_DOWN(Operation, Message)                                    \
    int CSDialog::Operation(int x, int y, uint32_t nKeys)                    \
    {                                                                        \
        QM_ROUTE_MOUSE(Operation, x, y, nKeys)                               \
        if (MouseToProc(Message, x, y, 0))                                   \
            return 1;                                                        \
        SetFocus(nullptr, 0);                                                \
        return 0;                                                            \
    }

// An unhandled release drops the focus unless a button or modifier is still held.
#define QM_BUTTON_UP(Operation, Message)                                      \
    int CSDialog::Operation(int x, int y, uint32_t nKeys)                    \
    {                                                                        \
        QM_ROUTE_MOUSE(Operation, x, y, nKeys)                               \
        if (MouseToProc(Message, x, y, 0))                                   \
            return 1;                                                        \
        if (!(nKeys & KEYS_BUTTONS_HELD))                                    \
            SetFocus(nullptr, 0);                                            \
        return 0;                                                            \
    }

// Clicks and double clicks leave the focus alone; only the press and release handlers above drop
// it.
#define QM_CLICK(Operation, Message)                                          \
    int CSDialog::Operation(int x, int y, uint32_t nKeys)                    \
    {                                                                        \
        QM_ROUTE_MOUSE(Operation, x, y, nKeys)                               \
        return MouseToProc(Message, x, y, 0) ? 1 : 0;                        \
    }

// Each line defines one complete handler, and the operation called on the child is the one being
// defined. A new mouse event needs a line here with its matching message.
QM_BUTTON_DOWN(OnLButtonDown, IMSG_LBUTTONDOWN)
QM_BUTTON_DOWN(OnRButtonDown, IMSG_RBUTTONDOWN)
QM_BUTTON_DOWN(OnMButtonDown, IMSG_MBUTTONDOWN)
QM_BUTTON_UP(OnLButtonUp, IMSG_LBUTTONUP)
QM_BUTTON_UP(OnRButtonUp, IMSG_RBUTTONUP)
QM_BUTTON_UP(OnMButtonUp, IMSG_MBUTTONUP)
QM_CLICK(OnLButtonClick, IMSG_LBUTTONCLICK)
QM_CLICK(OnLButtonDblClk, IMSG_LBUTTONDBLCLK)
QM_CLICK(OnRButtonClick, IMSG_RBUTTONCLICK)
QM_CLICK(OnRButtonDblClk, IMSG_RBUTTONDBLCLK)
QM_CLICK(OnMButtonClick, IMSG_MBUTTONCLICK)
QM_CLICK(OnMButtonDblClk, IMSG_MBUTTONDBLCLK)

#undef QM_CLICK
#undef QM_BUTTON_UP
#undef QM_BUTTON_DOWN
#undef QM_ROUTE_MOUSE

// ---- keys ----

int CSDialog::OnKeyDown(int nKey, uint32_t nFlags)
{
    const DialogRef pHeld = HoldDialog(this);
    // A key goes to exactly one of two routes. Without modifier bits and with a focus item, that
    // item's answer is final, even 0. Otherwise the mnemonics are tried first and the dialog
    // procedure after them.
    if (!(uint32_t(nKey) & KEY_MODIFIER_BITS) && m_pFocus) {
        const CRef<CInterfaceItem> pFocus = m_pFocus;
        return pFocus->OnKeyDown(nKey, nFlags);
    }
    // A held key fires a mnemonic once, as repeats are left out. The character sits in bits 8 to
    // 23 of the key code and is compared in lower case: 0x4100 gives 0x41, the letter A, which is
    // dispatched as a.
    if (!(nFlags & IKEY_REPEAT)) {
        const int nChar = int(std::towlower(wint_t((uint32_t(nKey) >> 8) & 0xFFFF)));
        if (DispatchMnemonic(nChar))
            return 1;
    }
    if (WindowProc(IMSG_KEYDOWN, 0, nKey))
        return 1;
    // The key serves the game: the dialog gives up the activation but keeps its focus item.
    if (InterfaceRoot().pActive.Get() == this)
        SetActiveDialog(nullptr, 0);
    return 0;
}

int CSDialog::OnKeyUp(int nKey, uint32_t nFlags)
{
    const DialogRef pHeld = HoldDialog(this);
    // Modifier bits are not looked at here, so the focus item also receives the release of a
    // combination whose press went to the mnemonics.
    if (m_pFocus) {
        const CRef<CInterfaceItem> pFocus = m_pFocus;
        return pFocus->OnKeyUp(nKey, nFlags);
    }
    if (WindowProc(IMSG_KEYUP, 0, nKey))
        return 1;
    // No item had the focus when this was checked above, so the call matters only when the
    // procedure has set one in the meantime.
    if (!(nFlags & KEYS_BUTTONS_HELD))
        SetFocus(nullptr, 0);
    return 0;
}

int CSDialog::DispatchMnemonic(int nChar)
{
    // A key without a character carries 0 and must not match any control.
    if (nChar == 0)
        return 0;
    // Runs from the last child to the first. A control's handler may remove children even when it
    // declines, so the index is checked again at each step: if five children shrink to two while i
    // is 4, the steps for 3 and 2 are skipped and the search resumes at 1.
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        if (i >= m_arrItems.GetSize())
            continue;
        CRef<CInterfaceItem> pChild = m_arrItems[i];
        if (CSDialogItem* pControl = AsControl(pChild.Get()); pControl && pControl->OnMnemonic(nChar))
            return 1;
    }
    return 0;
}

// ---- focus ----

CInterfaceItem* CSDialog::GetFocus(int* pbCaptured)
{
    if (pbCaptured)
        *pbCaptured = (m_dwState & DLG_FOCUS_CAPTURE) ? 1 : 0;
    return m_pFocus.Get();
}

// Handles three cases: the same item again, a new item, and null to clear the focus. The capture
// flag belongs to the focus item, while a dialog with DLG_KEEPS_ACTIVATION passes 1 to the
// activation whatever the caller asked for.
void CSDialog::SetFocus(CInterfaceItem* pItem, int bCapture)
{
    const DialogRef pHeld = HoldDialog(this);
    const int bActiveCapture = (m_dwState & DLG_KEEPS_ACTIVATION) ? 1 : bCapture;
    // Setting the same item again only updates the capture and activates the dialog; the item gets
    // no second OnFocus call.
    if (pItem && pItem == m_pFocus.Get()) {
        SetStateBits(DLG_FOCUS_CAPTURE, bCapture != 0);
        SetActiveDialog(this, bActiveCapture);
        return;
    }
    if (pItem) {
        if (m_pFocus) {
            // The old item is told while m_pFocus still points to it. The local reference keeps it
            // alive should its handler change the focus.
            const CRef<CInterfaceItem> pOld = m_pFocus;
            pOld->OnFocus(0);
        }
        SetStateBits(DLG_FOCUS_CAPTURE, bCapture != 0);
        // The new item is stored before the dialog is activated, so whatever the activation does
        // with the focus already meets the new item.
        m_pFocus.Share(pItem);
        SetActiveDialog(this, bActiveCapture);
        const CRef<CInterfaceItem> pNew = m_pFocus;
        pNew->OnFocus(1);
        return;
    }
    // With nothing to clear, the activation is left untouched too: a press on the bare dialog does
    // not deactivate it if no item had the focus.
    if (!m_pFocus)
        return;
    if (m_dwState & DLG_KEEPS_ACTIVATION)
        SetActiveDialog(this, 1);
    else if (InterfaceRoot().pActive.Get() == this)
        SetActiveDialog(nullptr, 0);
    // The item that loses the focus hears of it, so that an edit stops showing its caret.
    const CRef<CInterfaceItem> pOld = m_pFocus;
    // The field is emptied before the old item is told, so a handler that asks for the focus finds
    // none. The local reference is what keeps the item valid for that last call.
    m_pFocus.Release();
    m_dwState &= ~DLG_FOCUS_CAPTURE;
    pOld->OnFocus(0);
}

int CSDialog::OnFocus(int bGained)
{
    // Passes a change of the dialog's own focus on to its focus item. m_pFocus stays set on a
    // loss, so the same item is told again when the dialog regains the focus.
    if (m_pFocus) {
        const CRef<CInterfaceItem> pFocus = m_pFocus;
        pFocus->OnFocus(bGained ? 1 : 0);
    }
    return 1;
}

// ---- pad ----

void CSDialog::SelectInitialItem(int, int bPreferDefault, int bPlaySound)
{
    // If no control can be selected, the present selection stays as it is.
    if (CInterfaceItem* pItem = FindInitialPadItem(bPreferDefault))
        SelectItem(pItem, bPlaySound);
}

// Passing null clears the selection. The old control is deselected before the new one is marked;
// selecting the same control again therefore sends it both calls.
void CSDialog::SelectItem(CInterfaceItem* pItem, int bPlaySound)
{
    const DialogRef pHeld = HoldDialog(this);
    const CRef<CInterfaceItem> pOld = m_pPadItem;
    // The selection can outlive its control's window state, so a control that is no longer created
    // is dropped without a call.
    if (CSDialogItem* pControl = AsControl(pOld.Get()); pControl && pControl->IsCreated())
        pControl->OnSelect(0);
    m_pPadItem.Share(pItem);
    if (CSDialogItem* pControl = AsControl(pItem))
        pControl->OnSelect(1);
    if (!pItem)
        return;
    // The cursor stands on the selected control, so it shows its hover look as under the mouse.
    const SPadPoint point = GetPadCursorPoint(pItem->GetRect());
    SetInterfaceCursor(point.x, point.y);
    if (bPlaySound && IsInterfacePadInUse())
        PlayInterfaceCustomWave(CUSTOM_WAVE_PAD_SELECT);
}

void CSDialog::UpdatePadHints()
{
    ShowInterfaceHint(nullptr, 0, 0);
}

// Returns 0 when the candidate does not qualify in this direction; nScore counts only otherwise,
// and the caller takes the lowest.
int CSDialog::ScorePadTarget(const SInterfaceRect& from, const SInterfaceRect& candidate, int nDirection,
                             int& nScore)
{
    return IsVerticalMenu() ? ScorePadTargetByRow(from, candidate, nDirection, nScore)
                            : ScorePadTargetByAngle(from, candidate, nDirection, nScore);
}

void CSDialog::InitPadSelection(int bFlag)
{
    if (IsInterfacePadInUse() && (m_dwStyle & WS_VISIBLE) && bFlag)
        SelectInitialItem(0, 1, 0);
}

// Returns the control nearest the top left, or null if none is selectable. With bPreferDefault, a
// default push button wins at once, wherever it stands.
CInterfaceItem* CSDialog::FindInitialPadItem(int bPreferDefault)
{
    CInterfaceItem* pBest = nullptr;
    int64_t nBestKey = 0;
    for (CRef<CInterfaceItem>& pChild : m_arrItems) {
        if (!pChild->IsDialogItem() || !IsSelectableControl(pChild.Get()))
            continue;
        if (bPreferDefault && IsDefaultPushButton(pChild.Get()))
            return pChild.Get();
        const SInterfaceRect& rect = pChild->GetRect();
        // A pixel down weighs as much as ten across: (100, 50) gives 600 and (20, 60) gives 620,
        // so the first is chosen. Equal keys keep the earlier child.
        int64_t nKey = int64_t(rect.left) + 10 * int64_t(rect.top);
        // The large addend ranks other controls behind the buttons, so one of them is picked only
        // when no button is selectable. The 64-bit key leaves room for the sum.
        if (bPreferDefault && !pChild->IsButton())
            nKey += 0x40000000;
        if (!pBest || nKey < nBestKey) {
            pBest = pChild.Get();
            nBestKey = nKey;
        }
    }
    return pBest;
}

CSTabCtrl* CSDialog::FindTabCtrl()
{
    for (CRef<CInterfaceItem>& pChild : m_arrItems)
        if (pChild->IsTabCtrl())
            return static_cast<CSTabCtrl*>(pChild.Get());
    return nullptr;
}

namespace {

CSTabDialog* CurrentPage(CSDialog& dialog)
{
    CSTabCtrl* pTabs = dialog.FindTabCtrl();
    return pTabs ? pTabs->GetCurPage() : nullptr;
}

} // namespace

CInterfaceItem* CSDialog::GetPadTarget()
{
    // The dialog's own selection hides that of the tab page, which is why code moving the
    // selection to the page must clear this one.
    if (m_pPadItem)
        return m_pPadItem.Get();
    CSTabDialog* pPage = CurrentPage(*this);
    return pPage ? pPage->GetPadItem() : nullptr;
}

// Switches the tab and moves the pad selection along with it; 0 without tabs, so the caller can
// pass the button on.
int CSDialog::TurnPadPage(int nStep)
{
    CSTabCtrl* pTabs = FindTabCtrl();
    const int nCount = pTabs ? pTabs->GetTabCount() : 0;
    if (nCount == 0)
        return 0;
    CRef<CInterfaceItem> pHeldTabs;
    pHeldTabs.Share(pTabs);
    CRef<CInterfaceItem> pOldTarget;
    // Has to be taken before SetCurSel: GetPadTarget looks at the current page, and afterwards
    // that is the new one.
    pOldTarget.Share(GetPadTarget());
    const int nCurrent = pTabs->GetCurSel();
    // Wraps at both ends. With three tabs, back from 0 gives 2 and forward from 2 gives 0; a
    // current index of -1 goes to 2 or 0.
    const int nNew = nStep < 0 ? (nCurrent <= 0 ? nCount - 1 : nCurrent - 1) : (nCurrent + 1) % nCount;
    pTabs->SetCurSel(nNew);
    // The old target may belong to this dialog or to the page just left, so its parent is asked to
    // clear the selection.
    if (pOldTarget)
        if (auto* pOwner = dynamic_cast<CSDialog*>(pOldTarget->GetParent()))
            pOwner->SelectItem(nullptr, 0);
    if (CSTabDialog* pPage = pTabs->GetCurPage()) {
        SetActiveDialog(pPage, 1);
        pPage->SelectInitialItem(0, 0, 1);
    }
    UpdatePadHints();
    return 1;
}

int CSDialog::OnXPadButtonDown(int nCode)
{
    const DialogRef pHeld = HoldDialog(this);
    // Navigation comes first, so a control sees only the codes it leaves over. The dialog
    // procedure is asked only when no selectable control is the target.
    if (HandleXPadNavigation(nCode))
        return 1;
    CRef<CInterfaceItem> pTarget;
    pTarget.Share(GetPadTarget());
    if (pTarget && IsSelectableControl(pTarget.Get()))
        return pTarget->OnXPadButtonDown(nCode);
    return WindowProc(IMSG_PAD_DOWN, 0, nCode);
}

int CSDialog::OnXPadButtonRepeat(int nCode)
{
    // Repeats and releases skip the navigation and go straight to the target, so holding a
    // direction does not move the selection from here.
    const DialogRef pHeld = HoldDialog(this);
    CRef<CInterfaceItem> pTarget;
    pTarget.Share(GetPadTarget());
    if (pTarget && IsSelectableControl(pTarget.Get()))
        return pTarget->OnXPadButtonRepeat(nCode);
    return WindowProc(IMSG_PAD_REPEAT, 0, nCode);
}

int CSDialog::OnXPadButtonUp(int nCode)
{
    const DialogRef pHeld = HoldDialog(this);
    CRef<CInterfaceItem> pTarget;
    pTarget.Share(GetPadTarget());
    if (pTarget && IsSelectableControl(pTarget.Get()))
        return pTarget->OnXPadButtonUp(nCode);
    return WindowProc(IMSG_PAD_UP, 0, nCode);
}

int CSDialog::HandleXPadNavigation(int nCode)
{
    const bool bVertical = IsVerticalMenu() != 0;
    switch (nCode) {
    case PAD_STICK_LEFT:
    case PAD_STICK_RIGHT:
        // In a vertical menu, left and right are not navigation; returning 0 passes them on to the
        // selected control or the dialog procedure.
        if (bVertical)
            return 0;
        [[fallthrough]];
    case PAD_STICK_UP:
    case PAD_STICK_DOWN:
        MovePadSelection(GetXPadStickAngle());
        return 1;
    case PAD_LEFT:
    case PAD_RIGHT:
        if (bVertical)
            return 0;
        [[fallthrough]];
    case PAD_UP:
    case PAD_DOWN: {
        if (!UsesDPadNavigation())
            return 0;
        if (!IsXPadDirectionClear(nCode))
            return 0;
        // Indexed by the pad code itself, so the four direction codes must stay 0 to 3 and in this
        // order. A full turn is 256 steps.
        static const int DIRECTIONS[] = {0, 128, 192, 64};
        MovePadSelection(DIRECTIONS[nCode]);
        return 1;
    }
    case PAD_ACCEPT:
    case PAD_BACK: {
        // An item that closes the dialog ends the handling: the dialog is not touched afterwards.
        bool bDeclined = false;
        if (CRef<CInterfaceItem> pItem = m_pPadItem; pItem && IsSelectableControl(pItem.Get())) {
            // Either a handled press or a dialog that is gone ends it here. The caller's reference
            // keeps the object itself valid for the IsCreated check.
            if (pItem->OnXPadButtonDown(nCode) || !IsCreated())
                return 1;
            bDeclined = true;
        }
        if (nCode == PAD_ACCEPT) {
            CInterfaceItem* pDefault = FindInitialPadItem(1);
            // FindInitialPadItem falls back to other controls, so the kind is tested again. A
            // default button that is already selected is left out because it has just been given
            // this press.
            if (pDefault && pDefault->IsButton() && IsDefaultPushButton(pDefault) && pDefault != m_pPadItem.Get()) {
                CRef<CInterfaceItem> pHeldDefault;
                pHeldDefault.Share(pDefault);
                SelectItem(pDefault, 1);
                pDefault->OnXPadButtonDown(PAD_ACCEPT);
                return 1;
            }
            // The selected item has already declined this press; answering 1 stops
            // OnXPadButtonDown from delivering it a second time.
            return bDeclined ? 1 : 0;
        }
        CInterfaceItem* pBest = nullptr;
        int nBestPriority = 0;
        for (CRef<CInterfaceItem>& pChild : m_arrItems) {
            auto* pButton = dynamic_cast<CSButton*>(pChild.Get());
            // Hidden and disabled buttons are passed over, so a lower-ranked button can take the
            // back press in their place.
            if (!pButton || !pButton->IsVisible() || (pButton->GetStateWord() & CTRL_DISABLED))
                continue;
            for (const SBackButton& back : BACK_BUTTONS)
                if (pButton->GetId() == back.nId && back.nPriority > nBestPriority) {
                    pBest = pButton;
                    nBestPriority = back.nPriority;
                }
        }
        if (!pBest)
            return 0;
        CRef<CInterfaceItem> pHeldBest;
        pHeldBest.Share(pBest);
        SelectItem(pBest, 1);
        // A button answers only the accept code: the back button clicks the cancel button outright.
        pBest->OnXPadButtonDown(PAD_ACCEPT);
        // The release is sent here as well, since the real one will arrive with the back code. The
        // accept branch above sends only the press: its release follows through OnXPadButtonUp to
        // the newly selected button.
        pBest->OnXPadButtonUp(PAD_ACCEPT);
        return 1;
    }
    case PAD_PREV_PAGE:
    case PAD_PREV_PAGE_ALT:
        return TurnPadPage(-1);
    case PAD_NEXT_PAGE:
    case PAD_NEXT_PAGE_ALT:
        return TurnPadPage(1);
    default:
        return 0;
    }
}

// Moves the selection to the best-scoring control in the given direction, across the dialog and
// its current tab page. If nothing is selected yet, the move only picks an initial control.
void CSDialog::MovePadSelection(int nDirection)
{
    const DialogRef pHeld = HoldDialog(this);
    // The controls of the tab control's current page take part as the dialog's own do.
    CSTabDialog* pPage = CurrentPage(*this);
    const DialogRef pHeldPage = HoldDialog(pPage);
    // A selection whose control is no longer created would serve as a false starting point, so it
    // is cleared in both places first.
    for (CSDialog* pOwner : {static_cast<CSDialog*>(this), static_cast<CSDialog*>(pPage)})
        if (pOwner && pOwner->m_pPadItem && !pOwner->m_pPadItem->IsCreated())
            pOwner->SelectItem(nullptr, 0);
    // The page is the starting side only when the dialog itself has no selection, the same
    // precedence as in GetPadTarget.
    CSDialog* pCurrentOwner = m_pPadItem || !pPage ? this : pPage;
    CInterfaceItem* pCurrent = pCurrentOwner->m_pPadItem.Get();
    if (!pCurrent) {
        if (CInterfaceItem* pInitial = FindInitialPadItem(1))
            SelectItem(pInitial, 1);
        return;
    }
    const SInterfaceRect from = GetPadNavigationRect(*pCurrent);
    CInterfaceItem* pWinner = nullptr;
    CSDialog* pWinnerOwner = nullptr;
    CInterfaceItem* pTopMost = nullptr;
    CInterfaceItem* pBottomMost = nullptr;
    CSDialog* pTopOwner = nullptr;
    CSDialog* pBottomOwner = nullptr;
    int nBestScore = 0;
    for (CSDialog* pOwner : {static_cast<CSDialog*>(this), static_cast<CSDialog*>(pPage)}) {
        if (!pOwner)
            continue;
        for (CRef<CInterfaceItem>& pChild : pOwner->m_arrItems) {
            CInterfaceItem* pCandidate = pChild.Get();
            if (pCandidate == pCurrent || !pCandidate->IsDialogItem() || !IsSelectableControl(pCandidate))
                continue;
            // The topmost and bottommost controls are noted before the score can reject a
            // candidate, as the wrap-around below needs them in any direction.
            if (!pTopMost || pCandidate->GetRect().top < pTopMost->GetRect().top) {
                pTopMost = pCandidate;
                pTopOwner = pOwner;
            }
            if (!pBottomMost || pCandidate->GetRect().bottom > pBottomMost->GetRect().bottom) {
                pBottomMost = pCandidate;
                pBottomOwner = pOwner;
            }
            int nScore = 0;
            if (!ScorePadTarget(from, GetPadNavigationRect(*pCandidate), nDirection, nScore))
                continue;
            // The strict comparison keeps the first of two equal scores, and the dialog's own
            // controls are visited before those of the page.
            if (!pWinner || nScore < nBestScore) {
                pWinner = pCandidate;
                pWinnerOwner = pOwner;
                nBestScore = nScore;
            }
        }
    }
    if (!pWinner && IsVerticalMenu()) {
        // The subtraction wraps in eight bits. Direction 0 gives 192, above 128, and jumps to the
        // bottommost control; direction 128 gives 64 and jumps to the topmost. The current control
        // was never a candidate, so a menu with one entry stays put.
        const bool bUpper = uint8_t(nDirection - 64) > 128;
        pWinner = bUpper ? pBottomMost : pTopMost;
        pWinnerOwner = bUpper ? pBottomOwner : pTopOwner;
    }
    if (!pWinner)
        return;
    if (pWinnerOwner != pCurrentOwner) {
        // Clears the old side first so that only one of the two holds a selection; one left on the
        // dialog would keep receiving the buttons instead of the page.
        pCurrentOwner->SelectItem(nullptr, 0);
        SetActiveDialog(pWinnerOwner, 1);
    }
    pWinnerOwner->SelectItem(pWinner, 1);
}
