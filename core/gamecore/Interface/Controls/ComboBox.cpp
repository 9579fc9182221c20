/*
 * Builds the combo's parts, shows one picture of them and passes input and notifications between
 * them and the root dialog. Create makes the parts for the chosen kind and takes them out of the
 * dialog; mouse, key and wheel input then goes to m_pFocusPart, which SetFocus sets. What a part
 * makes of it comes back through its Notify into OnListNotify, OnEditNotify or OnButtonNotify,
 * which update the field, open or close the list and tell the root dialog. Parts point back to the
 * combo with a plain pointer, so the destructor has to detach them.
 */
#include "gamecore/Interface/Controls/ComboBox.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/ControlPlacement.h"
#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"

namespace {

constexpr int LIST_TEMPLATE_POSITION = 4;
constexpr int BUTTON_TEMPLATE_POSITION = 5;

// Keeps a part made in the dialog as the combo's own: it leaves the dialog's child list.
template <class TPart>
CRef<TPart> Adopt(TPart* pPart, CSDialog* pParent)
{
    CRef<TPart> pHeld;
    // The reference is taken before RemoveItem, so the part has an owner at the moment it leaves
    // the dialog's list.
    pHeld.Share(pPart);
    if (pParent)
        pParent->RemoveItem(pPart);
    return pHeld;
}

} // namespace

// ---- parts ----

int FocusComboPart(CSComboBox* pCombo, CInterfaceItem* pPart, int bCapture)
{
    if (!pCombo)
        return 0;
    pCombo->SetFocus(pPart, bCapture);
    return 1;
}

int CSComboEdit::Notify(int nMessage, int nValue) { return m_pCombo ? m_pCombo->OnEditNotify(nMessage, nValue) : 0; }
int CSComboList::Notify(int nMessage, int nValue)
{
    if (!m_pCombo)
        return 0;
    return m_pCombo->OnListNotify(nMessage, (m_dwState & LIST_KEEP_FOCUS) ? nValue : ~nValue);
}

int CSComboList::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    // Set before the base handler runs, because Notify reads the flag for a selection made inside
    // that call. OnKeyDown clears it for the same reason.
    m_dwState |= LIST_KEEP_FOCUS;
    return CSListBox::OnLButtonDown(x, y, nKeys);
}

int CSComboList::OnKeyDown(int nKey, uint32_t nFlags)
{
    // Handling the key can reach code that lets go of this list, so it holds itself until the
    // method returns.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(this);
    if (OfferMnemonic(nKey))
        return 1;
    // The character is taken from bits 8 to 23 of the key value.
    if (((uint32_t(nKey) >> 8) & 0xFFFF) == KEY_CHAR_ENTER && m_pCombo) {
        CRef<CInterfaceItem> pCombo;
        pCombo.Share(m_pCombo);
        // The point (-1, -1) is meant to miss both the button and the list, which sends the combo
        // down its "no part hit" path: the list closes and the parent's focus is dropped. The
        // combo is held because that path can run foreign code.
        return m_pCombo->OnLButtonDown(-1, -1, 0);
    }
    m_dwState &= ~LIST_KEEP_FOCUS;
    return CSListBox::OnKeyDown(nKey, nFlags);
}
int CSComboButton::Notify(int nMessage, int) { return m_pCombo ? m_pCombo->OnButtonNotify(nMessage) : 0; }

// ---- the combo ----

CSComboBox::~CSComboBox()
{
    // Something else may still hold a part after the combo's references are gone; with its pointer
    // cleared, its Notify and TakeFocus answer 0 instead of reaching a dead combo.
    if (m_pEdit)
        m_pEdit->DetachCombo();
    if (m_pList)
        m_pList->DetachCombo();
    if (m_pButton)
        m_pButton->DetachCombo();
}

int CSComboBox::Create(uint32_t nStyle, const SInterfaceRect& rectIn, CSDialog* pParent, int nId,
                       CItemTemplate* pTemplate)
{
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_COMBO_BOX);
    SInterfaceRect rect = PlaceControlRect(rectIn, nStyle, pParent);
    CInterfaceFont* pFont = GetItemFont(pTemplate, 0);
    // R is the height of the field row and also the width of the drop button, which makes the
    // button square. With a row from 10 to 110 and R = 20, the field spans 10 to 90 and the button
    // 90 to 110.
    const int R = (pFont ? pFont->GetHeight() : 0) - TemplateFixedHeight(pTemplate);
    // A kind value of 0 matches neither branch below and leaves the combo without parts, so the
    // other methods test the part pointers before use.
    const uint32_t nKindStyle = nStyle & 3;
    uint32_t nKind = 0;
    // The part rectangles are cut from one already placed on the screen; WS_POPUP keeps them from
    // being scaled and shifted a second time.
    uint32_t nPartStyle = WS_POPUP | WS_VISIBLE | (nStyle & WS_DISABLED);
    if (nStyle & CBS_NOINTEGRALHEIGHT)
        nPartStyle |= WS_BORDER;
    uint32_t nListStyle = nPartStyle | ((nStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ? 0 : WS_VSCROLL);
    const SInterfaceRect row = {rect.left, rect.top, rect.right, rect.top + R};
    const SInterfaceRect below = {rect.left, rect.top + R, rect.right, rect.bottom};
    if (nKindStyle == CBS_SIMPLE) {
        nKind = COMBO_SIMPLE;
        auto* pEdit = new CSComboEdit(this);
        pEdit->Create(pTemplate, pParent, nPartStyle, row, 0);
        m_pEdit = Adopt(pEdit, pParent);
        auto* pList = new CSComboList(this);
        pList->Create(nListStyle, below, pParent, 0, TemplatePart(pTemplate, LIST_TEMPLATE_POSITION));
        m_pList = Adopt(pList, pParent);
    } else if (nKindStyle == CBS_DROPDOWN || nKindStyle == CBS_DROPDOWNLIST) {
        nKind = nKindStyle == CBS_DROPDOWN ? COMBO_DROPDOWN : COMBO_DROPDOWN_LIST;
        const SInterfaceRect field = {row.left, row.top, row.right - R, row.bottom};
        const SInterfaceRect button = {row.right - R, row.top, row.right, row.bottom};
        auto* pButton = new CSComboButton(this);
        pButton->Create(CSStringW(), nPartStyle, 0, button, pParent, 0, TemplatePart(pTemplate, BUTTON_TEMPLATE_POSITION));
        m_pButton = Adopt(pButton, pParent);
        auto* pEdit = new CSComboEdit(this);
        pEdit->Create(pTemplate, pParent, nPartStyle | (nKind == COMBO_DROPDOWN_LIST ? ES_READONLY : 0), field, 0);
        m_pEdit = Adopt(pEdit, pParent);
        auto* pList = new CSComboList(this);
        // A drop list starts hidden whatever the combo's own visibility; ShowDropList reveals it
        // later.
        pList->Create(nListStyle & ~WS_VISIBLE, below, pParent, 0, TemplatePart(pTemplate, LIST_TEMPLATE_POSITION));
        m_pList = Adopt(pList, pParent);
    }
    uint32_t nState = nKind | ((nStyle & WS_VISIBLE) ? 0 : CTRL_HIDDEN) | ((nStyle & WS_GROUP) ? CTRL_GROUP : 0);
    if (nStyle & CBS_NOINTEGRALHEIGHT)
        nState |= COMBO_MARKUP;
    // The rectangle is final by now, hence PLACE_ABSOLUTE.
    return CSDialogItem::Create(rect, nId, nState, GetInterfaceTemplate(TEMPLATE_STATIC), pParent, PLACE_ABSOLUTE);
}

bool CSComboBox::IsFieldDisabled() const
{
    // A combo without a field counts as disabled: it refuses focus changes and ordinary hit tests.
    return !m_pEdit || (m_pEdit->GetStateWord() & CTRL_DISABLED);
}

int CSComboBox::GetCurSel() const
{
    return m_pList ? m_pList->GetCurSel() : -1;
}

void CSComboBox::ShowDropList(int bShow)
{
    if (m_pList)
        m_pList->ShowWindow(bShow);
}

bool CSComboBox::IsDropListShown() const
{
    return m_pList && !(m_pList->GetStateWord() & CTRL_HIDDEN);
}

CSComboList* CSComboBox::GetOpenDropList() const
{
    return IsDropDown() && IsDropListShown() ? m_pList.Get() : nullptr;
}

void CSComboBox::Draw()
{
    if ((GetLookFlags() & LOOK_NONE) || GetLookCount() == 0)
        return;
    DrawLook();
    if (!IsEffectPlaying()) {
        // Null for a simple combo or a closed list, in which case the loop passes over no part.
        CSComboList* pOpen = GetOpenDropList();
        for (int i = 0; CInterfaceItem* pPart = GetChild(i); ++i)
            if (pPart != pOpen)
                pPart->Draw();
    }
    DrawEffect();
}

int CSComboBox::SetCurSel(int nIndex, int bScroll)
{
    // The list decides first: if it refuses the index, the field keeps its text. The combo sends
    // no message of its own here, so MoveSelection adds one.
    if (!m_pList || m_pList->SetCurSel(nIndex, bScroll) < 0)
        return -1;
    if (m_pEdit)
        m_pEdit->SetControlText(m_pList->GetLineText(nIndex));
    return nIndex;
}

int CSComboBox::SetMarkedLine(int nIndex)
{
    return m_pList && m_pList->SetMarkedLine(nIndex) >= 0 ? nIndex : -1;
}

int CSComboBox::OnListNotify(int nMessage, int nValue)
{
    if (nMessage != DMSG_LIST_SELECT)
        return 1;
    // The root dialog is held because the focus change and the notification below can run code
    // that closes it.
    const DialogRef pHeld = HoldDialog(GetRootDialog(this));
    const int nLine = nValue < 0 ? ~nValue : nValue;
    if (m_pEdit && m_pList && nLine < m_pList->GetCount())
        m_pEdit->SetControlText(m_pList->GetLineText(nLine));
    // Only a mouse choice gives up the focus and thereby closes a drop list.
    if (nValue >= 0)
        OnFocus(0);
    // The value goes on undecoded, so the dialog receives the complement for a keyboard choice.
    NotifyRoot(DMSG_COMBO_SELECT, nValue);
    return 1;
}

int CSComboBox::OnEditNotify(int nMessage, int nValue)
{
    // A click in the field works like the drop button; on a simple combo OnButtonNotify then does
    // nothing.
    if (nMessage == IMSG_LBUTTONCLICK)
        return OnButtonNotify(DMSG_COMMAND);
    NotifyRoot(nMessage, nValue);
    NotifyRoot(DMSG_COMBO_SELECT, 0);
    return 1;
}

int CSComboBox::OnButtonNotify(int nMessage)
{
    if (nMessage != DMSG_COMMAND || !IsDropDown() || IsFieldDisabled())
        return 1;
    const bool bShow = !IsDropListShown();
    ShowDropList(bShow);
    if (bShow) {
        // Both drop-down kinds are created with a list, so it exists here. If no line is selected
        // yet, the first one is chosen and shown in the field.
        SetFocus(m_pList.Get(), 0);
        if (m_pList->GetCount() > 0 && m_pList->GetCurSel() < 0)
            SetCurSel(0, 1);
    }
    return 1;
}

CInterfaceItem* CSComboBox::GetChild(int nIndex)
{
    switch (nIndex) {
    case 0: return m_pEdit.Get();
    // Indexes must have no gap, because Draw stops at the first null; without a button the list
    // moves up to index 1.
    case 1: return m_pButton ? static_cast<CInterfaceItem*>(m_pButton.Get()) : m_pList.Get();
    case 2: return m_pButton ? m_pList.Get() : nullptr;
    default: return nullptr;
    }
}

int CSComboBox::HitTest(int x, int y, int nFlag)
{
    // A nonzero flag still finds a disabled combo.
    if (IsFieldDisabled() && nFlag == 0)
        return 0;
    return CSDialogItem::HitTest(x, y, nFlag);
}

CInterfaceItem* CSComboBox::ChildFromPoint(int x, int y, int nFlag)
{
    if (!IsVisible())
        return nullptr;
    CInterfaceItem* arrParts[] = {m_pButton.Get(), m_pEdit.Get(), m_pList.Get()};
    for (CInterfaceItem* pPart : arrParts)
        if (pPart)
            if (CInterfaceItem* pHit = pPart->ChildFromPoint(x, y, nFlag))
                return pHit;
    return nullptr;
}

// Input the focus part takes; nNone without one. The part is held while it handles the call.
template <class TCall>
int CSComboBox::ToFocusPart(TCall call, int nNone)
{
    const CRef<CInterfaceItem> pPart = m_pFocusPart;
    return pPart ? call(*pPart) : nNone;
}

int CSComboBox::OnMouseMove(int x, int y, uint32_t nKeys)
{
    return ToFocusPart([&](CInterfaceItem& part) { return part.OnMouseMove(x, y, nKeys); }, 1);
}

int CSComboBox::OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys)
{
    return ToFocusPart([&](CInterfaceItem& part) { return part.OnMouseWheel(x, y, nDelta, nKeys); }, 0);
}

int CSComboBox::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    CInterfaceItem* pPart = nullptr;
    // The field is not a candidate, so a press on it that arrives here is treated as outside.
    // There is no break, so the list wins where both parts contain the point.
    CInterfaceItem* arrParts[] = {m_pButton.Get(), m_pList.Get()};
    for (CInterfaceItem* pCandidate : arrParts)
        if (pCandidate && pCandidate->IsVisible() && pCandidate->GetRect().Contains(x, y))
            pPart = pCandidate;
    if (!pPart) {
        OnFocus(0);
        DropParentFocus();
        return 0;
    }
    SetFocus(pPart, 1);
    // m_pFocusPart is read again after SetFocus, and the temporary reference keeps the part alive
    // through its own handler.
    return CRef<CInterfaceItem>(m_pFocusPart)->OnLButtonDown(x, y, nKeys);
}

int CSComboBox::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    return ToFocusPart([&](CInterfaceItem& part) { return part.OnLButtonUp(x, y, nKeys); }, 0);
}

int CSComboBox::OnLButtonClick(int x, int y, uint32_t nKeys)
{
    return ToFocusPart([&](CInterfaceItem& part) { return part.OnLButtonClick(x, y, nKeys); }, 0);
}

int CSComboBox::OnKeyDown(int nKey, uint32_t nFlags)
{
    return ToFocusPart([&](CInterfaceItem& part) { return part.OnKeyDown(nKey, nFlags); }, 0);
}

int CSComboBox::OnKeyUp(int nKey, uint32_t nFlags)
{
    return ToFocusPart([&](CInterfaceItem& part) { return part.OnKeyUp(nKey, nFlags); }, 0);
}

void CSComboBox::MoveSelection(int nStep)
{
    const int nCount = m_pList->GetCount();
    const int nCurrent = GetCurSel();
    int nNew = nCurrent < 0 ? (nStep < 0 ? nCount - 1 : 0) : nCurrent + nStep;
    if (nNew < 0 || nNew >= nCount || nNew == nCurrent)
        return;
    SetCurSel(nNew, 1);
    NotifyRoot(DMSG_COMBO_SELECT, GetCurSel());
    PlayInterfaceCustomWave(CUSTOM_WAVE_SCROLL_LIST);
}

int CSComboBox::HandlePadCode(int nCode, bool bRepeat)
{
    if (!m_pList)
        return 0;
    const bool bShown = IsDropListShown();
    // The first press on a closed list only opens it and leaves the selection alone. A repeat
    // never opens it, but moves the selection once it is open.
    if ((nCode == PAD_LIST_UP || nCode == PAD_LIST_DOWN) && !bRepeat && IsDropDown() && !bShown) {
        ShowDropList(1);
        PlayInterfaceCustomWave(CUSTOM_WAVE_OPEN_CLOSE_COMBO);
        SetFocus(m_pList.Get(), 0);
        return 1;
    }
    if (nCode == PAD_ACCEPT && !bRepeat) {
        // Answering 0 leaves the accept button to the caller when there is no open list to close.
        // Closing sends no selection message, since MoveSelection reported each step.
        if (!IsDropDown() || !bShown)
            return 0;
        ShowDropList(0);
        PlayInterfaceCustomWave(CUSTOM_WAVE_OPEN_CLOSE_COMBO);
        SetFocus(nullptr, 0);
        return 1;
    }
    if (nCode == PAD_LIST_UP || nCode == PAD_LIST_DOWN) {
        if (m_pList->GetCount() > 0 && m_pList->IsVisible())
            MoveSelection(nCode == PAD_LIST_UP ? -1 : 1);
        return 1;
    }
    return 0;
}

int CSComboBox::OnXPadButtonDown(int nCode)
{
    return HandlePadCode(nCode, false);
}

int CSComboBox::OnXPadButtonRepeat(int nCode)
{
    return HandlePadCode(nCode, true);
}

int CSComboBox::OnFocus(int bGained)
{
    // A disabled field ends this early, so neither the part nor the drop list is touched.
    if (IsFieldDisabled())
        return 0;
    if (m_pFocusPart)
        CRef<CInterfaceItem>(m_pFocusPart)->OnFocus(bGained);
    if (!bGained && IsDropDown())
        ShowDropList(0);
    return 1;
}

CInterfaceItem* CSComboBox::GetFocus(int* pbCaptured)
{
    if (pbCaptured)
        *pbCaptured = (m_dwState & COMBO_FOCUS_CAPTURE) ? 1 : 0;
    return m_pFocusPart.Get();
}

void CSComboBox::SetFocus(CInterfaceItem* pPart, int bCapture)
{
    // The part already has the focus, so only the capture flag is renewed and no OnFocus calls are
    // made.
    if (pPart && pPart == m_pFocusPart.Get()) {
        m_dwState = bCapture ? (m_dwState | COMBO_FOCUS_CAPTURE) : (m_dwState & ~COMBO_FOCUS_CAPTURE);
        CSDialogItem::TakeFocus(bCapture);
        return;
    }
    if (m_pFocusPart)
        CRef<CInterfaceItem>(m_pFocusPart)->OnFocus(0);
    if (pPart) {
        m_dwState = bCapture ? (m_dwState | COMBO_FOCUS_CAPTURE) : (m_dwState & ~COMBO_FOCUS_CAPTURE);
        // The part and the capture flag are stored before TakeFocus, so a GetFocus call made
        // during it already sees the new state.
        m_pFocusPart.Share(pPart);
        CSDialogItem::TakeFocus(bCapture);
        CRef<CInterfaceItem>(m_pFocusPart)->OnFocus(1);
    } else if (m_pFocusPart) {
        CSDialogItem::TakeFocus(1);
        m_pFocusPart.Release();
    }
}

const CSStringW& CSComboBox::GetControlText()
{
    return m_pEdit ? m_pEdit->GetControlText() : CSDialogItem::GetControlText();
}

int CSComboBox::SetControlText(const CSStringW& strText)
{
    return m_pEdit ? m_pEdit->SetControlText(strText) : 0;
}

int CSComboBox::IsSelectable()
{
    return IsVisible() && !(m_dwState & CTRL_DISABLED) ? 1 : 0;
}

void CSComboBox::OnSelect(int bSelected)
{
    if (bSelected)
        return;
    DropParentFocus();
    if (IsDropDown())
        ShowDropList(0);
    if (m_pFocusPart) {
        const CRef<CInterfaceItem> pOld = m_pFocusPart;
        // Released before the old part is told, so calls it makes back into the combo find no
        // focus part.
        m_pFocusPart.Release();
        pOld->OnFocus(0);
    }
}

int CSComboBox::EnableWindow(int bEnable)
{
    if (!bEnable && IsDropDown())
        ShowDropList(0);
    const int nPrevious = m_pEdit ? m_pEdit->EnableWindow(bEnable) : 0;
    if (m_pButton)
        m_pButton->EnableWindow(bEnable);
    if (m_pList)
        m_pList->EnableWindow(bEnable);
    // The combo's own bit serves IsSelectable; IsFieldDisabled looks at the field's bit instead.
    // The returned value is the field's answer, or 0 without a field.
    SetStateBits(CTRL_DISABLED, !bEnable);
    return nPrevious;
}

void ResetComboBox(CSComboBox& combo)
{
    if (CSComboList* pList = combo.GetListPart())
        pList->ResetContent();
    // Emptying the list does not go through SetCurSel, so the field has to be cleared separately.
    combo.SetControlText(CSStringW());
}
