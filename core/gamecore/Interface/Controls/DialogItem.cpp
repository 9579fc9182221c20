/*
 * Holds the behaviour dialog controls share: turning a style word into state bits, placing the
 * control in its parent, matching its look to its state, and passing raw input up to the root
 * dialog. Much of it turns on m_dwState, whose low bits select the look while higher ones record
 * hidden and created. Create comes first, since it sets parent, id and state, fixes the rectangle
 * and joins the parent's children. SetFlags and ShowWindow then change the state and rebuild the
 * look, and DestroyWindow takes down the tool-tip, gives up the parent's focus and leaves the
 * parent.
 */
#include "gamecore/Interface/Controls/DialogItem.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Controls/ToolTipCtrl.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceHost.h"

#include <cwctype>

// Visibility is inverted: a style without WS_VISIBLE yields the hidden bit, so a style of 0 gives
// 0x4000, while a visible, disabled group start gives 0x80000001.
uint32_t StateFromStyle(uint32_t nStyle)
{
    uint32_t nState = 0;
    if (!(nStyle & WS_VISIBLE))
        nState |= CTRL_HIDDEN;
    if (nStyle & WS_DISABLED)
        nState |= CTRL_DISABLED;
    if (nStyle & WS_GROUP)
        nState |= CTRL_GROUP;
    return nState;
}

uint32_t PlacementFromStyle(uint32_t nStyle)
{
    return (nStyle & WS_POPUP) ? PLACE_ABSOLUTE : 0;
}

int HasHoverState(CInterfaceItem& item)
{
    return item.GetTemplate() && item.GetTemplate()->HasState(LOOK_STATE_HOVER) ? 1 : 0;
}

CSDialogItem::CSDialogItem() = default;

CSDialogItem::~CSDialogItem()
{
    // The owner is half gone: the tip is not told it hides (its listener may be this control).
    DestroyOwnToolTip(false);
}

CSToolTipCtrl* CSDialogItem::OwnToolTip() const
{
    CInterfaceItem* pTip = m_pToolTip.Get();
    return pTip && pTip->IsToolTip() ? static_cast<CSToolTipCtrl*>(pTip) : nullptr;
}

// The tip refers back to its owner without a reference: it leaves the dialog stack with the owner, so
// its timer never reads a control that is gone.
void CSDialogItem::DestroyOwnToolTip(bool bOwnerAlive)
{
    // Keeps the tip alive to the end of this function, even if taking it down makes other holders
    // let go.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(m_pToolTip.Get());
    CSToolTipCtrl* pTip = OwnToolTip();
    if (pTip && (pTip->GetStateWord() & TIP_CREATED)) {
        // The class-qualified call in the second branch skips virtual dispatch, so no override in
        // a derived tip class runs while the owner is being destroyed.
        if (bOwnerAlive)
            pTip->DestroyToolTip();
        else
            pTip->CSToolTipCtrl::DestroyToolTip();
    }
    m_pToolTip.Release();
}

int CSDialogItem::Create(const SInterfaceRect& rectIn, int nId, uint32_t nState, CItemTemplate* pTemplate,
                         CSDialog* pParent, uint32_t nPlacement)
{
    m_pParent = pParent;
    m_nId = nId;
    m_dwState = nState;
    SInterfaceRect rect = rectIn;
    // A relative rectangle is scaled first and shifted by the client origin afterwards, so the
    // parent's offset itself is not scaled.
    if (!(nPlacement & PLACE_ABSOLUTE)) {
        rect = ScaleItemRect(rect);
        if (pParent) {
            const SInterfaceRect client = pParent->GetClientRect();
            rect.Offset(client.left, client.top);
        }
    }
    FitRectToTemplate(rect, pTemplate, nPlacement & ~PLACE_ABSOLUTE);
    CInterfaceItem::Create(rect, pTemplate);
    // Must follow the store of nState, which overwrites the whole word.
    m_dwState |= CTRL_CREATED;
    // The parent adopts the maker's reference: a new control is owned by its dialog alone.
    if (pParent)
        pParent->AddItemUnique(this);
    // A hidden control builds no look yet; ShowWindow or SetFlags does so when it appears.
    if (!(m_dwState & CTRL_HIDDEN))
        UpdateLook();
    return 1;
}

// Replaces the whole word, so a caller must pass on the bits it wants kept, CTRL_CREATED among
// them; SetStateBits manages this by starting from the current word. An unchanged word returns
// early and spares the rebuild.
uint32_t CSDialogItem::SetFlags(uint32_t nState)
{
    if (nState == m_dwState)
        return nState;
    m_dwState = nState;
    UpdateLook();
    if (CSToolTipCtrl* pTip = OwnToolTip(); pTip && (nState & CTRL_HIDDEN))
        pTip->EnableToolTip(0);
    return nState;
}

void CSDialogItem::SetStateBits(uint32_t nBits, int bSet)
{
    SetFlags(bSet ? (m_dwState | nBits) : (m_dwState & ~nBits));
}

void CSDialogItem::SetToolTip(CInterfaceItem* pToolTip)
{
    m_pToolTip.Share(pToolTip);
}

// A doubled ampersand is a literal one and is skipped as a pair: "Save && &Quit" passes over the
// first two and answers 'q'. The loop stops one short of the end, so a trailing '&' has no
// character to read and counts as no mnemonic.
int CSDialogItem::GetMnemonic(const CSStringW& strCaption)
{
    if (IsInterfacePadInUse())
        return -1;
    const char16_t* p = strCaption.GetText();
    const int nLength = strCaption.GetLength();
    for (int i = 0; i + 1 < nLength; ++i) {
        if (p[i] != u'&')
            continue;
        if (p[i + 1] == u'&') {
            ++i;
            continue;
        }
        return int(std::towlower(wint_t(p[i + 1])));
    }
    return -1;
}

void CSDialogItem::SetTemplate(CItemTemplate* pTemplate, int bRedraw)
{
    CItemTemplate* pOld = GetTemplate();
    if (!pTemplate || pTemplate == pOld)
        return;
    SInterfaceRect rect = GetRect();
    if (pOld) {
        // A positive fixed size is exact, a negative one is a minimum and 0 keeps the current
        // size; the centre stays put. For edges 100 and 200, a new 40 gives 130 and 170, while a
        // new -120 gives 90 and 210.
        auto refit = [](int nOld, int nNew, int& a, int& b) {
            if (nNew == nOld)
                return;
            const int nSize = b - a;
            int nWanted = nSize;
            if (nNew > 0)
                nWanted = nNew;
            else if (nNew < 0 && nSize < -nNew)
                nWanted = -nNew;
            a = (a + b - nWanted) / 2;
            b = a + nWanted;
        };
        refit(pOld->m_nFixedWidth, pTemplate->m_nFixedWidth, rect.left, rect.right);
        refit(pOld->m_nFixedHeight, pTemplate->m_nFixedHeight, rect.top, rect.bottom);
    }
    EmptyLooks();
    m_pTemplate = pTemplate;
    m_rect = rect;
    // Set even when no redraw follows, so a hidden control or a call with bRedraw 0 still carries
    // the mark.
    m_nLookFlags |= LOOK_OUT_OF_DATE;
    if (IsVisible() && bRedraw)
        UpdateLook();
}

int CSDialogItem::NotifyRoot(int nMessage, int nLParam)
{
    return SendToRootDialog(this, nMessage, m_nId, nLParam);
}

bool CSDialogItem::HasParentFocus()
{
    CInterfaceItem* pParent = GetParent();
    return pParent && pParent->GetFocus(nullptr) == this;
}

bool CSDialogItem::HasParentCapture()
{
    CInterfaceItem* pParent = GetParent();
    int bCaptured = 0;
    // GetFocus fills bCaptured before the last operand reads it, because && evaluates left to
    // right.
    return pParent && pParent->GetFocus(&bCaptured) == this && bCaptured;
}

void CSDialogItem::DropParentFocus()
{
    // The check keeps a control from clearing focus that belongs to a sibling.
    if (HasParentFocus())
        GetParent()->SetFocus(nullptr, 0);
}

// ---- virtual operations ----

int CSDialogItem::Destroy()
{
    // Clears the created bit and nothing else; leaving the parent is DestroyWindow's work.
    m_dwState &= ~CTRL_CREATED;
    return 1;
}

CInterfaceItem* CSDialogItem::GetParent()
{
    return m_pParent;
}

// Hover is dropped when the template has no look for the exact combination: a word of 0x8014 masks
// to 0x14, and without that look the answer is 0x4, plain pressed. Hidden answers -1, as 0 is
// already the normal look.
int CSDialogItem::GetLookState()
{
    if (m_dwState & CTRL_HIDDEN)
        return -1;
    const uint32_t nState = m_dwState & CTRL_LOOK_MASK;
    if ((nState & CTRL_HOVER) && !(GetTemplate() && GetTemplate()->HasState(uint16_t(nState))))
        return int(nState & ~CTRL_HOVER);
    return int(nState);
}

CInterfaceItem* CSDialogItem::ChildFromPoint(int x, int y, int nFlag)
{
    return IsVisible() && HitTest(x, y, nFlag) && !(m_dwState & CTRL_HIDDEN) ? this : nullptr;
}

int CSDialogItem::IsEffectPlaying()
{
    // A control in a special look, such as pressed or hover, reports no effect; a normal or
    // disabled one asks the base class.
    if ((m_dwState & CTRL_LOOK_MASK) != 0 && !(m_dwState & CTRL_DISABLED))
        return 0;
    return CInterfaceItem::IsEffectPlaying();
}

// The key flags are dropped here, and the point travels packed into the one lparam value.
#define QM_FORWARD_MOUSE(Operation, Message)                                  \
    int CSDialogItem::Operation(int x, int y, uint32_t)                      \
    {                                                                        \
        return NotifyRoot(Message, PackPoint(x, y));                         \
    }

QM_FORWARD_MOUSE(OnLButtonDown, IMSG_LBUTTONDOWN)
QM_FORWARD_MOUSE(OnLButtonUp, IMSG_LBUTTONUP)
QM_FORWARD_MOUSE(OnRButtonDown, IMSG_RBUTTONDOWN)
QM_FORWARD_MOUSE(OnRButtonUp, IMSG_RBUTTONUP)
QM_FORWARD_MOUSE(OnMButtonDown, IMSG_MBUTTONDOWN)
QM_FORWARD_MOUSE(OnMButtonUp, IMSG_MBUTTONUP)
QM_FORWARD_MOUSE(OnLButtonClick, IMSG_LBUTTONCLICK)
QM_FORWARD_MOUSE(OnLButtonDblClk, IMSG_LBUTTONDBLCLK)
QM_FORWARD_MOUSE(OnRButtonClick, IMSG_RBUTTONCLICK)
QM_FORWARD_MOUSE(OnRButtonDblClk, IMSG_RBUTTONDBLCLK)
QM_FORWARD_MOUSE(OnMButtonClick, IMSG_MBUTTONCLICK)
QM_FORWARD_MOUSE(OnMButtonDblClk, IMSG_MBUTTONDBLCLK)

#undef QM_FORWARD_MOUSE

int CSDialogItem::OnKeyDown(int nKey, uint32_t)
{
    return NotifyRoot(IMSG_KEYDOWN, nKey);
}

int CSDialogItem::OnKeyUp(int nKey, uint32_t)
{
    return NotifyRoot(IMSG_KEYUP, nKey);
}

int CSDialogItem::OnXPadButtonDown(int nCode)
{
    return NotifyRoot(IMSG_PAD_DOWN, nCode);
}

int CSDialogItem::OnXPadButtonRepeat(int nCode)
{
    return NotifyRoot(IMSG_PAD_REPEAT, nCode);
}

int CSDialogItem::OnXPadButtonUp(int nCode)
{
    return NotifyRoot(IMSG_PAD_UP, nCode);
}

int CSDialogItem::DestroyWindow()
{
    m_dwState &= ~CTRL_CREATED;
    DestroyOwnToolTip(true);
    if (!m_pParent)
        return 0;
    // Focus goes before RemoveItem, while the parent still lists this control. RemoveItem gives up
    // the parent's reference, so no member may be touched after it.
    DropParentFocus();
    return m_pParent->RemoveItem(this);
}

const CSStringW& CSDialogItem::GetControlText()
{
    return GetText();
}

int CSDialogItem::SetParent(CSDialog* pDialog, int dx, int dy)
{
    if (!m_pParent || !pDialog)
        return 0;
    // The old parent's reference may be the last one, so this one keeps the control alive between
    // the two dialogs.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(this);
    const SInterfaceRect oldClient = m_pParent->GetClientRect();
    m_pParent->RemoveItem(this);
    m_pParent = pDialog;
    // This reference is meant for the new parent to adopt; it is taken back when AddItemUnique
    // answers 0.
    AddRef();
    if (!pDialog->AddItemUnique(this))
        Release();
    const SInterfaceRect newClient = pDialog->GetClientRect();
    // Keeps the place relative to the client area: with client lefts of 50 and 200 and a dx of 5,
    // the control moves by 155.
    Move(newClient.left - oldClient.left + dx, newClient.top - oldClient.top + dy);
    return 1;
}

uint32_t CSDialogItem::ShowWindow(int bShow)
{
    const bool bHidden = (m_dwState & CTRL_HIDDEN) != 0;
    if (bHidden == !bShow)
        return bHidden ? 0 : 1;
    // Writes the word directly instead of through SetFlags, because the tip must follow both
    // hiding and showing.
    m_dwState = bShow ? (m_dwState & ~CTRL_HIDDEN) : (m_dwState | CTRL_HIDDEN);
    if (CSToolTipCtrl* pTip = OwnToolTip())
        pTip->EnableToolTip(bShow);
    UpdateLook();
    return m_dwState & CTRL_HIDDEN;
}

int CSDialogItem::EnableWindow(int bEnable)
{
    const int nPrevious = int(m_dwState & CTRL_DISABLED);
    SetStateBits(CTRL_DISABLED, !bEnable);
    return nPrevious;
}

int CSDialogItem::TakeFocus(int bCapture)
{
    if (CInterfaceItem* pParent = GetParent())
        pParent->SetFocus(this, bCapture);
    return 1;
}
