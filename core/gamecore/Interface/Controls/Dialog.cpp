/*
 * Runs a dialog from creation to closing. Create places it and sets up its style and state words,
 * OpenDialog installs the procedure, asks it through DMSG_CREATE and pushes the dialog on the
 * stack, and DestroyWindow takes it off again. Children sit in one array that drawing walks from
 * first to last and hit testing from last to first, so moving an entry changes both. A flag shared
 * by all dialogs mirrors the visibility of a full-screen one. PlayEffect also advances the slide,
 * whose end is reported through WindowProc.
 */
#include "gamecore/Interface/Controls/Dialog.h"

#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>

namespace {

// Written by dialogs that carry DLG_FULL_SCREEN: when they open, when they are shown or hidden,
// and when they are destroyed. It is a plain flag, not a count of such dialogs.
int s_bFullScreenDialog = 0;

// The static_cast relies on IsComboBox having answered first. Null items and other controls give
// null.
CSComboList* OpenDropListOf(CInterfaceItem* pItem)
{
    return pItem && pItem->IsComboBox() ? static_cast<CSComboBox*>(pItem)->GetOpenDropList() : nullptr;
}

// The procedure of a dialog opened without one: every message counts as handled.
int AnswerEverything(CSDialog*, int, int, int)
{
    return 1;
}

// Percent of the way covered at each slide step, for templates without a curve of their own.
// Eleven entries make ten steps after the start.
const int DEFAULT_SLIDE_CURVE[] = {0, 19, 36, 51, 64, 75, 84, 91, 96, 99, 100};

bool IsBackgroundId(int nId)
{
    return nId == ID_DIALOG_BACKGROUND || (nId >= ID_FRAME_FIRST && nId <= ID_FRAME_LAST) ||
           nId == ID_MESSAGE_BOX_BACKDROP;
}

// Children that are no CSDialogItem answer -1, which is no background id, so Draw puts them with
// the foreground.
int ChildId(CInterfaceItem* pItem)
{
    auto* pControl = dynamic_cast<CSDialogItem*>(pItem);
    return pControl ? pControl->GetId() : -1;
}

} // namespace

int AcceptOpeningAndTyping(CSDialog*, int nMessage, int, int)
{
    // DMSG_CREATE has to be answered with non-zero, since OpenDialog gives up on 0.
    return nMessage == DMSG_CREATE || nMessage == DMSG_EDIT_CHAR ? 1 : 0;
}

int IsFullScreenDialogOpen()
{
    return s_bFullScreenDialog;
}

CSDialog* GetRootDialog(CInterfaceItem* pItem)
{
    return dynamic_cast<CSDialog*>(pItem ? GetRootInterfaceItem(pItem) : nullptr);
}

int SendToRootDialog(CInterfaceItem* pItem, int nMessage, int nWParam, int nLParam)
{
    CSDialog* pRoot = GetRootDialog(pItem);
    if (!pRoot)
        return 0;
    const DialogRef pHeld = HoldDialog(pRoot);
    return pRoot->WindowProc(nMessage, nWParam, nLParam);
}

CSDialog::CSDialog() = default;

CSDialog::~CSDialog()
{
    m_arrItems.RemoveAll();
    m_pPadItem.Release();
    m_pFocus.Release();
}

// ---- creation and placement ----

SInterfaceRect CSDialog::CalcWindowRect(const SInterfaceRect& designRect, const CItemTemplate* pTemplate,
                                        uint32_t nStyle)
{
    // The order matters: scaling comes first, so the template's fixed size below replaces a scaled
    // size and is itself not scaled, and centring comes last because it needs the final size.
    SInterfaceRect rect = (nStyle & DS_ABSALIGN) ? designRect : ScaleDesignRect(designRect, nStyle);
    const int nFixedWidth = pTemplate ? pTemplate->m_nFixedWidth : 0;
    const int nFixedHeight = pTemplate ? pTemplate->m_nFixedHeight : 0;
    if (nFixedWidth > 0)
        rect.right = rect.left + nFixedWidth;
    if (nFixedHeight > 0)
        rect.bottom = rect.top + nFixedHeight;
    // Without a dialog frame style the rectangle grows outward by the template's border pieces,
    // but only along an axis whose size the template does not fix.
    if (pTemplate && !(nStyle & WS_DLGFRAME)) {
        if (nFixedWidth <= 0) {
            rect.left -= pTemplate->GetStateRect(0, PIECE_LEFT).Width();
            rect.right += pTemplate->GetStateRect(0, PIECE_RIGHT).Width();
        }
        if (nFixedHeight <= 0) {
            rect.top -= pTemplate->GetStateRect(0, PIECE_TOP).Height();
            rect.bottom += pTemplate->GetStateRect(0, PIECE_BOTTOM).Height();
        }
    }
    if (nStyle & DS_CENTER) {
        const SInterfaceRootState& root = InterfaceRoot();
        // The size is saved first because left and top are overwritten before right and bottom are
        // derived. A width of 300 on a 1024 wide screen gives left (1024 - 300) / 2 = 362 and
        // right 662.
        const int nWidth = rect.Width(), nHeight = rect.Height();
        rect.left = (root.nScreenWidth + rect.left - rect.right) / 2;
        rect.top = (root.nScreenHeight + rect.top - rect.bottom) / 2;
        rect.right = rect.left + nWidth;
        rect.bottom = rect.top + nHeight;
    }
    return rect;
}

int CSDialog::Create(const SInterfaceRect& designRect, uint32_t nStyle, CItemTemplate* pTemplate)
{
    // A non-zero style word marks a created dialog, which is why it must not stay 0 further down.
    if (m_dwStyle || !m_arrItems.IsEmpty())
        return 0;
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(0);
    m_rcTemplate = designRect;
    if (!CInterfaceItem::Create(CalcWindowRect(designRect, pTemplate, nStyle), pTemplate))
        return 0;
    // The dialog starts hidden even when WS_VISIBLE was asked for. ShowWindow then sees a real
    // change and sets the style bit, the state bit and the look together; otherwise it would
    // return early.
    m_dwState |= DLG_CREATED | DLG_HIDDEN;
    m_dwStyle = nStyle & ~WS_VISIBLE;
    // A dialog without any style bit still counts as created.
    if (!m_dwStyle)
        m_dwStyle = DS_OPENED;
    if (nStyle & WS_VISIBLE)
        ShowWindow(1);
    return 1;
}

// ---- opening and closing ----

int CSDialog::OpenDialog(DialogProc pfnProc, int bActivate, int nCreateValue, int bFullScreen)
{
    if (!m_dwStyle)
        return 0;
    // The procedure may close the dialog while it handles the create message, so a reference is
    // held to the end.
    const DialogRef pHeld = HoldDialog(this);
    m_pfnDialogProc = pfnProc ? pfnProc : AnswerEverything;
    // The game lets go of what must not keep the activation (its in-game input line).
    if (bActivate)
        if (IGameInterface* pGame = GetGameInterface())
            pGame->OnDialogActivating();
    // This happens before activation and before the push, so a procedure that answers 0 keeps the
    // dialog off the stack.
    if (!WindowProc(DMSG_CREATE, 0, nCreateValue))
        return 0;
    InitPadSelection(bActivate);
    if (bActivate) {
        m_dwState |= DLG_KEEPS_ACTIVATION;
        SetActiveDialog(this, 1);
        if (IsInterfacePadInUse())
            UpdatePadHints();
    }
    if (bFullScreen)
        m_dwState |= DLG_FULL_SCREEN;
    PushDialog(this);
    UpdateLook();
    // DLG_FULL_SCREEN is set after the create message, so a ShowWindow call made inside that
    // message may not have reached the shared flag. It is brought up to date here.
    if (bFullScreen)
        s_bFullScreenDialog = IsVisible();
    m_dwStyle |= DS_OPENED;
    return 1;
}

int CSDialog::DestroyWindow()
{
    if (!(m_dwState & DLG_CREATED))
        return 0;
    // Cleared before any message goes out, so a nested DestroyWindow from the destroy handler
    // returns 0 instead of running twice.
    m_dwState &= ~DLG_CREATED;
    SetFocus(nullptr, 0);
    // RemoveDialog drops the stack's reference, which may be the last one, yet the procedure and
    // the state word are still used below.
    const DialogRef pHeld = HoldDialog(this);
    RemoveDialog(this);
    WindowProc(DMSG_DESTROY, 0, 0);
    if (m_dwState & DLG_FULL_SCREEN)
        s_bFullScreenDialog = 0;
    return 1;
}

// Clears the created bit and nothing else: no message is sent and the stack is left alone. A later
// DestroyWindow answers 0 and a running slide stops advancing.
int CSDialog::Destroy()
{
    m_dwState &= ~DLG_CREATED;
    return 1;
}

// ---- children ----

void CSDialog::AddItem(CInterfaceItem* pItem)
{
    CRef<CInterfaceItem> ref;
    ref.Share(pItem);
    // Adding an existing child moves it to the front, as the older entries go after the new one is
    // in. With A, B, C, adding A gives A, B, C, A and then B, C, A. The array takes its own
    // reference and the caller keeps his.
    const int nAt = m_arrItems.Add(ref);
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i)
        if (i != nAt && m_arrItems[i].Get() == pItem)
            m_arrItems.RemoveAt(i);
}

void CSDialog::AddItemAtBack(CInterfaceItem* pItem)
{
    CRef<CInterfaceItem> ref;
    ref.Share(pItem);
    // The mirror case of AddItem: the new entry goes to index 0 and the loop stops before it, so
    // older duplicates go and the item is drawn first.
    m_arrItems.InsertAt(0, ref);
    for (int i = m_arrItems.GetSize() - 1; i > 0; --i)
        if (m_arrItems[i].Get() == pItem)
            m_arrItems.RemoveAt(i);
}

// When the answer is 0 no reference is taken over, and the caller still has to release his.
int CSDialog::AddItemUnique(CInterfaceItem* pItem)
{
    for (const CRef<CInterfaceItem>& pChild : m_arrItems)
        if (pChild.Get() == pItem)
            return 0;
    m_arrItems.Add(CRef<CInterfaceItem>(pItem));
    return 1;
}

int CSDialog::RemoveItem(CInterfaceItem* pItem)
{
    // The caller may hold its last reference through the child array.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(pItem);
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i)
        if (m_arrItems[i].Get() == pItem) {
            m_arrItems.RemoveAt(i);
            break;
        }
    // The capture bit goes together with the focus item, as a capture without an item would have
    // no target.
    if (m_pFocus.Get() == pItem) {
        m_pFocus.Release();
        m_dwState &= ~DLG_FOCUS_CAPTURE;
    }
    // Goes through the virtual SelectItem, so derived dialogs notice the loss of the selection.
    // The answer is 1 even when the item was no child.
    if (m_pPadItem.Get() == pItem)
        SelectItem(nullptr, 0);
    return 1;
}

void CSDialog::MoveItemAbove(CInterfaceItem* pItem, CInterfaceItem* pReference)
{
    MoveItemNextTo(pItem, pReference, true);
}

void CSDialog::MoveItemBelow(CInterfaceItem* pItem, CInterfaceItem* pReference)
{
    MoveItemNextTo(pItem, pReference, false);
}

void CSDialog::MoveItemNextTo(CInterfaceItem* pItem, CInterfaceItem* pReference, bool bAbove)
{
    // Keeps the item alive between its removal and the insertion. An item that was no child
    // becomes one here.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(pItem);
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i)
        if (m_arrItems[i].Get() == pItem)
            m_arrItems.RemoveAt(i);
    // Above goes after the reference's last entry, below before its first.
    int nAt = 0;
    // The index is searched after the removal, so it fits the shortened array. Moving A above B in
    // A, B, C leaves B, C, finds index 1 and gives B, A, C. Without the reference in the array the
    // item goes to index 0 in both directions.
    for (int i = 0; i < m_arrItems.GetSize(); ++i) {
        if (m_arrItems[i].Get() != pReference)
            continue;
        nAt = bAbove ? i + 1 : i;
        if (!bAbove)
            break;
    }
    m_arrItems.InsertAt(nAt, pHeld);
}

int CSDialog::GetDlgItemText(int nId, CSStringW& strText)
{
    auto* pControl = dynamic_cast<CSDialogItem*>(GetDlgItem(nId));
    strText = pControl ? pControl->GetControlText() : CSStringW();
    return strText.GetLength();
}

void CSDialog::ExtendHitRect(const SInterfaceRect& rect)
{
    // Equal left and right edges mean that no hit rectangle is set yet, so the first one is taken
    // as it is instead of being merged.
    if (m_rcHit.left == m_rcHit.right) {
        m_rcHit = rect;
        return;
    }
    m_rcHit.left = std::min(m_rcHit.left, rect.left);
    m_rcHit.top = std::min(m_rcHit.top, rect.top);
    m_rcHit.right = std::max(m_rcHit.right, rect.right);
    m_rcHit.bottom = std::max(m_rcHit.bottom, rect.bottom);
}

// Searches in array order, so with equal ids the child drawn first wins. Children that are no
// CSDialogItem are passed over.
CInterfaceItem* CSDialog::GetDlgItem(int nId)
{
    for (int i = 0; i < m_arrItems.GetSize(); ++i)
        if (auto* pControl = dynamic_cast<CSDialogItem*>(m_arrItems[i].Get()))
            if (CInterfaceItem* pFound = pControl->FindItem(nId))
                return pFound;
    return nullptr;
}

// ---- the item part ----

CInterfaceItem* CSDialog::GetChild(int nIndex)
{
    return nIndex >= 0 && nIndex < m_arrItems.GetSize() ? m_arrItems[nIndex].Get() : nullptr;
}

int CSDialog::GetLookState()
{
    return (m_dwState & DLG_HIDDEN) ? -1 : int(m_dwState & DLG_LOOK_STATE_MASK);
}

int CSDialog::HitTest(int x, int y, int nFlag)
{
    if (m_dwState & DLG_INPUT_TRANSPARENT)
        return 0;
    // Once a hit rectangle is set it replaces the base class test, so points outside the dialog's
    // own rectangle, such as on a message box frame, can hit too.
    if (m_rcHit.left == m_rcHit.right)
        return CInterfaceItem::HitTest(x, y, nFlag);
    return PtInRectXY(x, y, m_rcHit) && GetLookCount() > 0 && !(GetLookFlags() & LOOK_NONE) ? 1 : 0;
}

CInterfaceItem* CSDialog::ChildFromPoint(int x, int y, int nFlag)
{
    if (!IsVisible() || IsEffectPlaying())
        return nullptr;
    // Open drop lists are asked before any child because Draw paints them over all children. The
    // index is compared with the current size on each turn, so an array that shrinks during the
    // walk is not read past its end.
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        CSComboList* pOpen = i < m_arrItems.GetSize() ? OpenDropListOf(m_arrItems[i].Get()) : nullptr;
        if (CInterfaceItem* pHit = pOpen ? pOpen->ChildFromPoint(x, y, nFlag) : nullptr)
            return pHit;
    }
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        if (i >= m_arrItems.GetSize())
            continue;
        CInterfaceItem* pHit = m_arrItems[i]->ChildFromPoint(x, y, nFlag);
        // A hidden hit does not end the search; the children beneath it still get their turn.
        if (pHit && pHit->IsVisible())
            return pHit;
    }
    return nullptr;
}

void CSDialog::Draw()
{
    if ((GetLookFlags() & LOOK_NONE) || GetLookCount() == 0)
        return;
    // Painting goes from back to front: background pieces, the dialog's own look, the other
    // children, open drop lists, the effect. While an effect plays, the children and drop lists
    // are left out.
    for (CRef<CInterfaceItem>& pChild : m_arrItems)
        if (IsBackgroundId(ChildId(pChild.Get())))
            pChild->Draw();
    DrawLook();
    if (!IsEffectPlaying())
        for (CRef<CInterfaceItem>& pChild : m_arrItems)
            if (!IsBackgroundId(ChildId(pChild.Get())))
                pChild->Draw();
    if (!IsEffectPlaying())
        for (CRef<CInterfaceItem>& pChild : m_arrItems)
            if (CSComboList* pOpen = OpenDropListOf(pChild.Get()))
                pOpen->Draw();
    DrawEffect();
}

void CSDialog::DrawOverlay()
{
    if ((GetLookFlags() & LOOK_NONE) || GetLookCount() == 0 || IsEffectPlaying())
        return;
    for (int i = 0; CInterfaceItem* pChild = GetChild(i); ++i)
        pChild->DrawOverlay();
}

int CSDialog::Move(int dx, int dy)
{
    const bool bEmpty = m_rcHit.left == m_rcHit.right;
    // A hit rectangle as wide as the screen, as AddScreenBackground sets it, stays put. Moved 50
    // pixels to the right, it would leave the first 50 columns uncovered.
    const bool bScreenWide = m_rcHit.left == 0 && m_rcHit.right == InterfaceRoot().nScreenWidth;
    if (!bEmpty && !bScreenWide)
        m_rcHit.Offset(dx, dy);
    return CInterfaceItem::Move(dx, dy);
}

int CSDialog::OnTimer(uint32_t nTime)
{
    return WindowProc(DMSG_TIMER, 0, int(nTime));
}

void CSDialog::PlayEffect(int nTicks)
{
    const DialogRef pHeld = HoldDialog(this);
    CInterfaceItem::PlayEffect(nTicks);
    // Asked after the base class has advanced, so the children start in the same call in which the
    // dialog's own effect ends. Each child is held while it runs.
    if (!IsEffectPlaying())
        for (int i = 0; i < m_arrItems.GetSize(); ++i) {
            CRef<CInterfaceItem> pChild = m_arrItems[i];
            pChild->PlayEffect(nTicks);
        }
    // Comes last because the end of a slide sends a message that may close the dialog; the
    // reference above covers that.
    StepSlide(nTicks);
}

int CSDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    return m_pfnDialogProc ? m_pfnDialogProc(this, nMessage, nWParam, nLParam) : 0;
}

void CSDialog::SetFullScreenFlagFromVisibility()
{
    if (m_dwState & DLG_FULL_SCREEN)
        s_bFullScreenDialog = IsVisible();
}

int CSDialog::ShowWindow(int bShow)
{
    const int bWasVisible = IsVisible();
    // Without a change nothing is touched. WS_VISIBLE and DLG_HIDDEN are always switched as a pair
    // below, and the shared flag follows after them because it reads IsVisible.
    if ((bShow != 0) == (bWasVisible != 0))
        return bWasVisible;
    if (bShow) {
        m_dwStyle |= WS_VISIBLE;
        m_dwState &= ~DLG_HIDDEN;
    } else {
        m_dwStyle &= ~WS_VISIBLE;
        m_dwState |= DLG_HIDDEN;
    }
    SetFullScreenFlagFromVisibility();
    UpdateLook();
    return bWasVisible;
}

// ---- slide ----

void CSDialog::StartSlide(int bIn, int nFromX, int nFromY, int nToX, int nToY)
{
    m_dwState |= DLG_SLIDING;
    m_bSlideIn = bIn;
    m_nSlideFromX = nFromX;
    m_nSlideFromY = nFromY;
    m_nSlideToX = nToX;
    m_nSlideToY = nToY;
    m_nSlideStep = 0;
    int x = 0, y = 0;
    GetSlidePosition(x, y);
    // Moves to step 0 at once. With the default curve that is the From point in both directions,
    // since bIn picks the shape of the motion and not its ends.
    Move(x - GetRect().left, y - GetRect().top);
}

bool CSDialog::GetSlidePosition(int& x, int& y)
{
    if (!(m_dwState & DLG_SLIDING)) {
        x = GetRect().left;
        y = GetRect().top;
        return false;
    }
    int nCount = 0;
    const int32_t* pCurve = GetTemplate() ? GetTemplate()->FindStateValues(0, VALUES_SLIDE_CURVE, &nCount) : nullptr;
    if (!pCurve || nCount <= 0) {
        pCurve = DEFAULT_SLIDE_CURVE;
        nCount = int(std::size(DEFAULT_SLIDE_CURVE));
    }
    // Sliding in reads the curve forwards, sliding out reads it backwards and inverted. Over 200
    // pixels the default curve gives 38 at step 1 when sliding in (19 percent) and 2 when sliding
    // out (100 - 99). Steps past the end stay on the last value.
    const int nPercent = m_bSlideIn ? pCurve[std::min(m_nSlideStep, nCount - 1)]
                                    : 100 - pCurve[std::clamp(nCount - m_nSlideStep - 1, 0, nCount - 1)];
    x = m_nSlideFromX + (m_nSlideToX - m_nSlideFromX) * nPercent / 100;
    y = m_nSlideFromY + (m_nSlideToY - m_nSlideFromY) * nPercent / 100;
    return m_nSlideStep < nCount - 1;
}

void CSDialog::StepSlide(int nSteps)
{
    if (!(m_dwState & DLG_SLIDING) || !(m_dwState & DLG_CREATED))
        return;
    m_nSlideStep += nSteps;
    int x = 0, y = 0;
    const bool bMore = GetSlidePosition(x, y);
    Move(x - GetRect().left, y - GetRect().top);
    if (!bMore) {
        // Cleared before the message, so a handler that starts the next slide does not have its
        // new state wiped out.
        m_dwState &= ~DLG_SLIDING;
        WindowProc(DMSG_SLIDE_ENDED, 0, m_bSlideIn ? 1 : 0);
    }
}

void CSDialog::CancelSlide()
{
    if (!(m_dwState & DLG_SLIDING) || !(m_dwState & DLG_CREATED))
        return;
    // Goes back to the starting point and sends no DMSG_SLIDE_ENDED.
    Move(m_nSlideFromX - GetRect().left, m_nSlideFromY - GetRect().top);
    m_dwState &= ~DLG_SLIDING;
}
