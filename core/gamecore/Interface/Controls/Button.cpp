/*
 * Turns window style bits into a push button, check box, radio button or frame, and runs its
 * clicks. Creation places one text item, with a separate caption item beside a box or in a gap of
 * a frame's top line. Mouse, pad and keyboard input meet in Press and OnLButtonUp: a press takes
 * the parent's focus, and a release counts only while that focus is held. Pressed and checked bits
 * go to the button and its caption item together, so both show the same look.
 */
#include "gamecore/Interface/Controls/Button.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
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

// The type is a number in the low four bits, not a set of flags: 0x50010009 gives 9, an automatic
// radio button. Values without a case, such as BS_GROUPBOX, become frames.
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

// BS_CENTER and BS_VCENTER each consist of both side bits, so the full mask is compared first.
// Otherwise a centred caption (0x300) would match BS_RIGHT (0x200) and be right-aligned. Left and
// top set no bit.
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
    // An icon button's caption is a template number; base 0 accepts decimal and hex, so "0x20"
    // selects template 32. It replaces the caller's template, and a null result falls through to
    // the defaults below.
    if (nStyle & BS_ICON)
        pTemplate = GetInterfaceTemplate(int(std::strtol(CSStringA::FromWide(strCaption).GetText(), nullptr, 0)));
    if (!pTemplate && bPushLike)
        pTemplate = GetInterfaceTemplate(TEMPLATE_PUSH_BUTTON);
    if (!pTemplate)
        pTemplate = TemplateForKind(nKind);
    const bool bBox = nKind == BUTTON_CHECK_BOX || nKind == BUTTON_RADIO;
    const bool bCaptionItem = bBox && !bPushLike;

    if (nKind == BUTTON_FRAME)
        return CreateFrame(strCaption, nState, nStyle, rect, pParent, nId, pTemplate);

    uint32_t nPlacement = 0;
    if (bBox && !bPushLike)
        nPlacement = (nStyle & BS_LEFTTEXT) ? PLACE_RIGHT : PLACE_LEFT;
    nPlacement |= PlacementFromStyle(nStyle);
    m_nMnemonic = GetMnemonic(strCaption);
    // Text that a caption item shows, or that names a template, must not appear on the button as
    // well. The mnemonic is therefore taken from the full caption.
    const CSStringW strOwn = (bCaptionItem || (nStyle & BS_ICON)) ? CSStringW() : strCaption;
    CSTextItem::Create(strOwn, nState | BUTTON_TEXT_CENTRED, rect, pTemplate, pParent, nId, nPlacement);

    CItemTemplate* pCaptionTemplate = bCaptionItem ? GetPartTemplate(pTemplate, 0) : nullptr;
    if (!pCaptionTemplate || strCaption.IsEmpty())
        return 1;
    // The caption takes what the box leaves, so the button's own Create must have set GetRect()
    // first. In a placed span of 100 to 300, a box at 100 to 116 leaves 117 to 300; with
    // BS_LEFTTEXT a box at 284 to 300 leaves 100 to 283.
    SInterfaceRect captionRect = PlacedRect(rect, nStyle, pParent);
    if (nStyle & BS_LEFTTEXT)
        captionRect.right = GetRect().left - 1;
    else
        captionRect.left = GetRect().right + 1;
    if (captionRect.Width() > 0)
        CreateCaptionItem(strCaption, StateFromStyle(nStyle) | CaptionAlignment(nStyle), captionRect, pCaptionTemplate,
                          pParent);
    return 1;
}

int CSButton::CreateFrame(const CSStringW& strCaption, uint32_t nState, uint32_t nStyle, const SInterfaceRect& rect,
                          CSDialog* pParent, int nId, CItemTemplate* pTemplate)
{
    // OnMnemonic accepts only characters above 0, so a frame never answers one.
    m_nMnemonic = -1;
    const SInterfaceRect outer = PlacedRect(rect, nStyle, pParent);
    CItemTemplate* pCaptionTemplate = GetPartTemplate(pTemplate, 0);
    CItemTemplate* pLine = GetPartTemplate(pTemplate, 1);
    STextSize caption;
    if (pCaptionTemplate && !strCaption.IsEmpty())
        caption = MeasureText(-1, std::u16string_view(strCaption.GetText(), size_t(strCaption.GetLength())), 0,
                              GetItemFont(pCaptionTemplate, 0));
    const int nLineHeight = pLine ? std::abs(pLine->m_nFixedHeight) : 0;
    SInterfaceRect body = outer;
    body.top += caption.nHeight / 2 + nLineHeight;
    CSTextItem::Create(CSStringW(), nState | BUTTON_TEXT_CENTRED, body, pTemplate, pParent, nId, PLACE_ABSOLUTE);

    const SInterfaceRect client = GetClientRect();
    const int nLeftMargin = pTemplate ? pTemplate->GetStateRect(0, PIECE_LEFT).Width() : 0;
    const int nRightMargin = pTemplate ? pTemplate->GetStateRect(0, PIECE_RIGHT).Width() : 0;
    int nCaptionLeft = outer.left + 2 * nLeftMargin;
    if ((nStyle & BS_CENTER) == BS_CENTER)
        nCaptionLeft = (outer.left + outer.right - caption.nWidth) / 2;
    else if (nStyle & BS_RIGHT)
        nCaptionLeft = outer.right - 2 * nRightMargin - caption.nWidth;
    if (caption.nWidth > 0)
        CreateCaptionItem(strCaption, StateFromStyle(nStyle) | TEXT_CENTRED_H,
                          {nCaptionLeft, outer.top, nCaptionLeft + caption.nWidth, outer.top + caption.nHeight},
                          pCaptionTemplate, pParent);

    // The top line runs through the caption's middle, broken where the caption stands.
    const int y = outer.top + caption.nHeight / 2;
    // Without a caption item, part 2 spans the whole client width and part 3 is not made.
    const int nGapLeft = m_pCaption ? nCaptionLeft : client.right;
    AddFramePart(2, {client.left, y, nGapLeft, y + nLineHeight}, pLine);
    if (m_pCaption)
        AddFramePart(3, {nCaptionLeft + caption.nWidth, y, client.right, y + nLineHeight}, pLine);
    CItemTemplate* pLeftCorner = GetPartTemplate(pTemplate, 2);
    CItemTemplate* pRightCorner = GetPartTemplate(pTemplate, 3);
    const int nLeftWidth = pLeftCorner ? std::abs(pLeftCorner->m_nFixedWidth) : 0;
    const int nRightWidth = pRightCorner ? std::abs(pRightCorner->m_nFixedWidth) : 0;
    AddFramePart(0, {body.left, y, body.left + nLeftWidth, y + nLineHeight}, pLeftCorner);
    AddFramePart(1, {body.right - nRightWidth, y, body.right, y + nLineHeight}, pRightCorner);
    return 1;
}

// Popup rectangles are used as they are. Others are scaled first, then moved by the parent's
// unscaled client origin: a scaled left of 10 in a client area starting at 200 lands at 210.
SInterfaceRect CSButton::PlacedRect(const SInterfaceRect& rect, uint32_t nStyle, CSDialog* pParent)
{
    if (nStyle & WS_POPUP)
        return rect;
    SInterfaceRect placed = ScaleItemRect(rect);
    if (pParent) {
        const SInterfaceRect client = pParent->GetClientRect();
        placed.Offset(client.left, client.top);
    }
    return placed;
}

void CSButton::CreateCaptionItem(const CSStringW& strCaption, uint32_t nState, const SInterfaceRect& rect,
                                 CItemTemplate* pTemplate, CSDialog* pParent)
{
    // The caption item starts with the button's current look bits, so the button's own Create has
    // to run before this.
    m_pCaption.Attach(new CSTextItem);
    m_pCaption->Create(strCaption, (m_dwState & CTRL_LOOK_MASK) | nState, rect, pTemplate, pParent, 0, PLACE_ABSOLUTE);
    // The button holds its caption item; the dialog reaches it through the button.
    if (pParent) {
        m_pCaption->AddRef();
        pParent->RemoveItem(m_pCaption.Get());
    }
}

// A part with no template, no area or a failed Create leaves its slot empty, and GetChild skips
// empty slots.
void CSButton::AddFramePart(int nPart, const SInterfaceRect& rect, CItemTemplate* pTemplate)
{
    if (!pTemplate || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    CRef<CSBarSign> pPart;
    pPart.Attach(new CSBarSign(this));
    if (!pPart->Create(rect, pTemplate))
        return;
    m_arrFrameParts[nPart] = pPart;
    if (IsVisible())
        pPart->UpdateLook();
}

// Look bits set on the button alone would leave the caption item showing the old state.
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
    // Disabling an enabled button cancels a press in progress. This must precede the read of
    // m_dwState below, or the old pressed bit would be written back.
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

// Abandons a press: the release that follows finds no focus in OnLButtonUp and sends nothing.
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
    // The null check comes before the decrement, so the index counts only existing parts. The
    // first frame part present is index 1 with a caption item and index 0 without one.
    if (m_pCaption && nIndex-- == 0)
        return m_pCaption.Get();
    for (const CRef<CSBarSign>& pPart : m_arrFrameParts)
        if (pPart && nIndex-- == 0)
            return pPart.Get();
    return nullptr;
}

int CSButton::HitTest(int x, int y, int nFlag)
{
    if ((m_dwState & CTRL_DISABLED) && nFlag)
        return 0;
    const uint32_t nKind = GetKind();
    if (nKind == BUTTON_FRAME)
        return 0;
    // Box and caption act as one target, including the gap between them. The span has the
    // caption's height, so the box is tested separately in case it is taller.
    if (m_pCaption && (nKind == BUTTON_CHECK_BOX || nKind == BUTTON_RADIO)) {
        const SInterfaceRect& box = GetRect();
        const SInterfaceRect& caption = m_pCaption->GetRect();
        const SInterfaceRect span{std::min(box.left, caption.left), caption.top, std::max(box.right, caption.right),
                                  caption.bottom};
        return span.Contains(x, y) || box.Contains(x, y) ? 1 : 0;
    }
    return CSTextItem::HitTest(x, y, nFlag);
}

// The pressed bit is set first so that the sound is that of the pressed look. Mouse and pad
// presses ask for capture, mnemonic presses do not.
void CSButton::Press(int bCapture)
{
    SetLookBits(CTRL_PRESSED, 1);
    PlayLookSound();
    TakeFocus(bCapture);
}

void CSButton::PlayLookSound()
{
    const int nState = GetLookState();
    if (nState >= 0)
        PlayTemplateStateWave(GetTemplate(), uint16_t(nState));
}

int CSButton::OnMouseMove(int x, int y, uint32_t)
{
    // The pressed look goes when the captured pointer leaves and returns when it comes back. The
    // focus stays, so the click is decided only at release.
    if (HasParentCapture())
        SetLookBits(CTRL_PRESSED, HitTest(x, y, 0));
    return 1;
}

int CSButton::OnLButtonDown(int, int, uint32_t)
{
    // A repeated press must not restart m_nPressTime, which IsClickRelease measures from.
    if (m_dwState & CTRL_PRESSED)
        return 1;
    Press(1);
    m_nPressTime = GetInterfaceTime();
    return 1;
}

// A release on the button is a click however long the press lasted. Off the button it counts only
// within BUTTON_TAP_TIME of the press and inside the rectangle grown by the scaled margin.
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

// Walks back to the nearest item with the group bit, or to child 0, then clears radio buttons up
// to the next button with that bit. With the bit on children 0 and 3, checking child 2 clears 0, 1
// and 2, stops at 3 and then checks 2.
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

// Pressed look and focus are cleared before any notification, and the check changes before
// DMSG_COMMAND, so a handler finds the button in its new state.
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
        // An already checked automatic radio button sends this message instead of the command,
        // even with id -1 or on a double click.
        if (m_dwState & CTRL_CHECKED) {
            Notify(DMSG_RADIO_CLICKED_AGAIN, 0);
            return 1;
        }
        CheckInGroup();
    }
    // The release that completes a double click still toggles an automatic check box but sends no
    // command; id -1 never sends one.
    if (m_nId != -1 && !(nKeys & KEYS_DOUBLE_CLICK)) {
        PlayLookSound();
        Notify(DMSG_COMMAND, 0);
    }
    return 1;
}

int CSButton::OnKeyDown(int nKey, uint32_t)
{
    // The character sits above the low byte of nKey: 0x4100 gives 0x41, the letter A.
    return OnMnemonic(int((uint32_t(nKey) >> 8) & 0xFFFF));
}

// Whatever the key, this acts as a mouse release at the centre; OnLButtonUp ignores it unless the
// button holds the parent's focus.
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

// Returns 1 for a match even when the button is already pressed, so a held key neither presses
// again nor repeats the sound.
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

// A box created without caption text has no caption item, so text set later goes to the button
// itself.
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
    // Moving the selection away during a press cancels it, and the later release sends no command.
    if (!bSelected && HasParentFocus()) {
        DropParentFocus();
        SetLookBits(CTRL_PRESSED, 0);
    }
}

// Enabling cancels a press in progress just as disabling does.
int CSButton::EnableWindow(int bEnable)
{
    DropParentFocus();
    if (m_pCaption)
        m_pCaption->EnableWindow(bEnable);
    SetLookBits(CTRL_PRESSED, 0);
    return CSTextItem::EnableWindow(bEnable);
}
