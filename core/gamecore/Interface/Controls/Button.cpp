#include "gamecore/Interface/Controls/Button.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The button's own text is always centred both ways.
constexpr uint32_t BUTTON_TEXT_CENTRED = 0x48000000;
// Extended style bit that marks a button for its subclass.
constexpr uint32_t WS_EX_ACCEPTFILES = 0x10;
// Flags bit of the release that completes a double click.
constexpr uint32_t KEYS_DOUBLE_CLICK = 0x80;

uint32_t KindFromStyle(uint32_t nStyle)
{
    switch (nStyle & 0xF) {
    case BS_PUSHBUTTON: return BUTTON_PUSH;
    case BS_DEFPUSHBUTTON: return BUTTON_DEFAULT_PUSH;
    case BS_CHECKBOX: return BUTTON_CHECK_BOX;
    case BS_AUTOCHECKBOX: return BUTTON_CHECK_BOX | BUTTON_AUTOMATIC;
    case BS_RADIOBUTTON: return BUTTON_RADIO;
    case BS_AUTORADIOBUTTON: return BUTTON_RADIO | BUTTON_AUTOMATIC;
    default: return BUTTON_FRAME;
    }
}

CItemTemplate* TemplateForKind(uint32_t nKind)
{
    switch (nKind & BUTTON_KIND_MASK) {
    case BUTTON_PUSH:
    case BUTTON_DEFAULT_PUSH: return GetInterfaceTemplate(TEMPLATE_PUSH_BUTTON);
    case BUTTON_CHECK_BOX: return GetInterfaceTemplate(TEMPLATE_CHECK_BOX);
    case BUTTON_RADIO: return GetInterfaceTemplate(TEMPLATE_RADIO_BUTTON);
    default: return GetInterfaceTemplate(TEMPLATE_FRAME);
    }
}

// The caption template named by element 0 of the button template's part list.
CItemTemplate* CaptionTemplate(CItemTemplate* pTemplate)
{
    int nCount = 0;
    const int32_t* pParts = pTemplate ? pTemplate->FindStateValues(0, VALUES_PART_TEMPLATE, &nCount) : nullptr;
    return pParts && nCount > 0 ? GetInterfaceTemplate(pParts[0]) : nullptr;
}

uint32_t CaptionAlignment(uint32_t nStyle)
{
    uint32_t nState = 0;
    if ((nStyle & BS_CENTER) == BS_CENTER)
        nState |= TEXT_CENTRED_H;
    else if (nStyle & BS_RIGHT)
        nState |= TEXT_RIGHT;
    if ((nStyle & BS_VCENTER) == BS_VCENTER)
        nState |= TEXT_CENTRED_V;
    else if (nStyle & BS_BOTTOM)
        nState |= TEXT_BOTTOM;
    return nState;
}

} // namespace

CSButton::CSButton() = default;

CSButton::~CSButton() = default;

int CSButton::Create(const CSStringW& strCaption, uint32_t nStyle, uint32_t nExStyle, const SInterfaceRect& rect,
                     CSDialog* pParent, int nId, CItemTemplate* pTemplate)
{
    uint32_t nState = StateFromStyle(nStyle) | KindFromStyle(nStyle);
    if (nExStyle & WS_EX_ACCEPTFILES)
        nState |= BUTTON_SUBCLASS_FLAG;
    const uint32_t nKind = nState & BUTTON_KIND_MASK;
    const bool bPushLike = (nStyle & BS_PUSHLIKE) != 0;
    if (nStyle & BS_ICON)
        pTemplate = GetInterfaceTemplate(int(std::strtol(CSStringA::FromWide(strCaption).GetText(), nullptr, 0)));
    if (!pTemplate && bPushLike)
        pTemplate = GetInterfaceTemplate(TEMPLATE_PUSH_BUTTON);
    if (!pTemplate)
        pTemplate = TemplateForKind(nKind);
    const bool bBox = nKind == BUTTON_CHECK_BOX || nKind == BUTTON_RADIO;
    const bool bCaptionItem = nKind == BUTTON_FRAME || (bBox && !bPushLike);

    uint32_t nPlacement = 0;
    if (bBox && !bPushLike)
        nPlacement = (nStyle & BS_LEFTTEXT) ? PLACE_RIGHT : PLACE_LEFT;
    nPlacement |= PlacementFromStyle(nStyle);
    m_nMnemonic = nKind == BUTTON_FRAME ? -1 : GetMnemonic(strCaption);
    const CSStringW strOwn = (bCaptionItem || (nStyle & BS_ICON)) ? CSStringW() : strCaption;
    CSTextItem::Create(strOwn, nState | BUTTON_TEXT_CENTRED, rect, pTemplate, pParent, nId, nPlacement);

    CItemTemplate* pCaptionTemplate = bCaptionItem ? CaptionTemplate(pTemplate) : nullptr;
    if (!pCaptionTemplate || strCaption.IsEmpty())
        return 1;
    SInterfaceRect captionRect = rect;
    if (!(nStyle & WS_POPUP)) {
        captionRect = ScaleItemRect(rect);
        if (pParent) {
            const SInterfaceRect client = pParent->GetClientRect();
            captionRect.Offset(client.left, client.top);
        }
    }
    if (nKind != BUTTON_FRAME) {
        if (nStyle & BS_LEFTTEXT)
            captionRect.right = GetRect().left - 1;
        else
            captionRect.left = GetRect().right + 1;
    }
    if (captionRect.Width() <= 0)
        return 1;
    m_pCaption.Attach(new CSTextItem);
    const uint32_t nCaptionState = (m_dwState & CTRL_LOOK_MASK) | StateFromStyle(nStyle) | CaptionAlignment(nStyle);
    m_pCaption->Create(strCaption, nCaptionState, captionRect, pCaptionTemplate, pParent, 0, PLACE_ABSOLUTE);
    // The button holds its caption item; the dialog reaches it through the button.
    if (pParent) {
        m_pCaption->AddRef();
        pParent->RemoveItem(m_pCaption.Get());
    }
    return 1;
}

void CSButton::SetLookBits(uint32_t nBits, int bSet)
{
    SetStateBits(nBits, bSet);
    if (m_pCaption)
        m_pCaption->SetStateBits(nBits, bSet);
}

void CSButton::SetCheck(int bCheck)
{
    SetLookBits(CTRL_CHECKED, bCheck);
}

void CSButton::SetMarked(int bMarked)
{
    SetLookBits(CTRL_MARKED, bMarked);
}

int CSButton::SetStates(int bVisible, int bEnabled, int bChecked, int bMarked)
{
    const uint32_t nBefore = m_dwState;
    if (!bEnabled && !(m_dwState & CTRL_DISABLED)) {
        DropParentFocus();
        SetLookBits(CTRL_PRESSED, 0);
    }
    uint32_t nState = m_dwState & ~(CTRL_HIDDEN | CTRL_DISABLED | CTRL_CHECKED | CTRL_MARKED);
    if (!bVisible)
        nState |= CTRL_HIDDEN;
    if (!bEnabled)
        nState |= CTRL_DISABLED;
    if (bChecked)
        nState |= CTRL_CHECKED;
    if (bMarked)
        nState |= CTRL_MARKED;
    SetFlags(nState);
    if (m_pCaption) {
        const uint32_t nMask = CTRL_HIDDEN | CTRL_DISABLED | CTRL_CHECKED | CTRL_MARKED | CTRL_PRESSED;
        m_pCaption->SetFlags((m_pCaption->GetStateWord() & ~nMask) | (nState & nMask));
    }
    return m_dwState != nBefore ? 1 : 0;
}

void CSButton::KillFocus()
{
    DropParentFocus();
    if (m_dwState & CTRL_PRESSED)
        SetLookBits(CTRL_PRESSED, 0);
}

int CSButton::Notify(int nMessage, int nLParam)
{
    return NotifyRoot(nMessage, nLParam);
}

CInterfaceItem* CSButton::GetChild(int nIndex)
{
    return nIndex == 0 ? m_pCaption.Get() : nullptr;
}

int CSButton::HitTest(int x, int y, int nFlag)
{
    if ((m_dwState & CTRL_DISABLED) && nFlag)
        return 0;
    const uint32_t nKind = GetKind();
    if (nKind == BUTTON_FRAME)
        return 0;
    if (m_pCaption && (nKind == BUTTON_CHECK_BOX || nKind == BUTTON_RADIO)) {
        const SInterfaceRect& box = GetRect();
        const SInterfaceRect& caption = m_pCaption->GetRect();
        const SInterfaceRect span{std::min(box.left, caption.left), caption.top, std::max(box.right, caption.right),
                                  caption.bottom};
        return span.Contains(x, y) || box.Contains(x, y) ? 1 : 0;
    }
    return CSTextItem::HitTest(x, y, nFlag);
}

void CSButton::Press(int bCapture)
{
    SetLookBits(CTRL_PRESSED, 1);
    TakeFocus(bCapture);
}

int CSButton::OnMouseMove(int x, int y, uint32_t)
{
    if (HasParentCapture())
        SetLookBits(CTRL_PRESSED, HitTest(x, y, 0));
    return 1;
}

int CSButton::OnLButtonDown(int, int, uint32_t)
{
    if (m_dwState & CTRL_PRESSED)
        return 1;
    Press(1);
    m_nPressTime = GetInterfaceTime();
    return 1;
}

bool CSButton::IsClickRelease(int x, int y)
{
    if (HitTest(x, y, 0))
        return true;
    if (GetInterfaceTime() - m_nPressTime > BUTTON_TAP_TIME)
        return false;
    SInterfaceRect grown = GetRect();
    const int nMargin = ScaleToScreenX(BUTTON_TAP_MARGIN);
    grown.left -= nMargin;
    grown.top -= nMargin;
    grown.right += nMargin;
    grown.bottom += nMargin;
    return grown.Contains(x, y);
}

void CSButton::CheckInGroup()
{
    if (!m_pParent)
        return;
    int nIndex = -1;
    for (int i = 0; CInterfaceItem* pChild = m_pParent->GetChild(i); ++i)
        if (pChild == this)
            nIndex = i;
    int nStart = 0;
    for (int i = nIndex; i >= 0; --i) {
        auto* pControl = dynamic_cast<CSDialogItem*>(m_pParent->GetChild(i));
        if (pControl && (pControl->GetStateWord() & CTRL_GROUP)) {
            nStart = i;
            break;
        }
    }
    for (int i = nStart; CInterfaceItem* pChild = m_pParent->GetChild(i); ++i) {
        auto* pButton = dynamic_cast<CSButton*>(pChild);
        if (i > nStart && pButton && (pButton->GetStateWord() & CTRL_GROUP))
            break;
        if (pButton && pButton->IsRadioButton())
            pButton->SetCheck(0);
    }
    SetCheck(1);
}

int CSButton::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    if (!HasParentFocus())
        return 1;
    // The click may close the dialog, and the dialog's reference with it.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(this);
    SetLookBits(CTRL_PRESSED, 0);
    const bool bClick = IsClickRelease(x, y);
    DropParentFocus();
    if (!bClick)
        return 1;
    const bool bAutomatic = (m_dwState & BUTTON_AUTOMATIC) != 0;
    if (bAutomatic && GetKind() == BUTTON_CHECK_BOX)
        SetCheck(!(m_dwState & CTRL_CHECKED));
    else if (bAutomatic && GetKind() == BUTTON_RADIO) {
        if (m_dwState & CTRL_CHECKED) {
            Notify(DMSG_RADIO_CLICKED_AGAIN, 0);
            return 1;
        }
        CheckInGroup();
    }
    if (m_nId != -1 && !(nKeys & KEYS_DOUBLE_CLICK))
        Notify(DMSG_COMMAND, 0);
    return 1;
}

int CSButton::OnKeyDown(int nKey, uint32_t)
{
    return OnMnemonic(int((uint32_t(nKey) >> 8) & 0xFFFF));
}

int CSButton::OnKeyUp(int, uint32_t)
{
    const SInterfaceRect& rect = GetRect();
    return OnLButtonUp((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0);
}

int CSButton::OnXPadButtonDown(int nCode)
{
    if (nCode != PAD_ACCEPT)
        return 0;
    const SInterfaceRect& rect = GetRect();
    OnLButtonDown((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0);
    return 1;
}

int CSButton::OnXPadButtonUp(int nCode)
{
    if (nCode != PAD_ACCEPT)
        return 0;
    const SInterfaceRect& rect = GetRect();
    OnLButtonUp((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0);
    return 1;
}

int CSButton::DestroyWindow()
{
    m_pCaption.Release();
    return CSTextItem::DestroyWindow();
}

int CSButton::OnMnemonic(int nChar)
{
    if (m_dwState & (CTRL_HIDDEN | CTRL_DISABLED))
        return 0;
    const bool bMatch = (nChar == m_nMnemonic && nChar > 0) || (nChar == KEY_CHAR_ENTER && GetKind() == BUTTON_DEFAULT_PUSH);
    if (!bMatch)
        return 0;
    if (!(m_dwState & CTRL_PRESSED))
        Press(0);
    return 1;
}

const CSStringW& CSButton::GetControlText()
{
    return m_pCaption ? m_pCaption->GetControlText() : m_strCaption;
}

int CSButton::SetControlText(const CSStringW& strText)
{
    if (GetKind() != BUTTON_FRAME)
        m_nMnemonic = GetMnemonic(strText);
    if (m_pCaption)
        return m_pCaption->SetControlText(strText);
    return CSTextItem::SetControlText(strText);
}

int CSButton::IsSelectable()
{
    return IsVisible() && !(m_dwState & CTRL_DISABLED) && GetKind() != BUTTON_FRAME ? 1 : 0;
}

void CSButton::OnSelect(int bSelected)
{
    if (!bSelected && HasParentFocus()) {
        DropParentFocus();
        SetLookBits(CTRL_PRESSED, 0);
    }
}

int CSButton::EnableWindow(int bEnable)
{
    DropParentFocus();
    if (m_pCaption)
        m_pCaption->EnableWindow(bEnable);
    SetLookBits(CTRL_PRESSED, 0);
    return CSTextItem::EnableWindow(bEnable);
}
