/*
 * Shows one of several dialog pages at a time under a row of headers. Headers and pages sit in two
 * arrays where the same index means the same tab, and SetCurSel switches both together. A click on
 * a header selects its tab, while other input is handed to the current page. A page has the tab
 * control as its parent, so its focus requests go through the control and its messages go on to
 * the root dialog.
 */
#include "gamecore/Interface/Controls/TabCtrl.h"

#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/ControlPlacement.h"
#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"

// ---- headers ----

int CSTabName::Create(CSTabCtrl* pOwner, const CSStringW& strCaption, int nMnemonic, const SInterfaceRect& rect,
                      CItemTemplate* pTemplate)
{
    // The owner is set before the item is created, because GetLookState reads the owner's headers
    // and selection without a null test.
    m_pOwner = pOwner;
    m_strCaption = strCaption;
    m_nMnemonic = nMnemonic;
    if (!CInterfaceItem::Create(rect, pTemplate))
        return 0;
    UpdateLook();
    return 1;
}

// Acts as a click on the middle of the header, so the root dialog is asked and the sound is played
// just as for the mouse. A negative mnemonic means the caption has none.
int CSTabName::OnMnemonic(int nChar)
{
    if (m_nMnemonic < 0 || nChar != m_nMnemonic)
        return 0;
    const SInterfaceRect& rect = GetRect();
    return m_pOwner->OnLButtonDown((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0);
}

// The state is looked up by position in the owner, so it needs no update when tabs are inserted. A
// header not yet in the array counts as unselected.
int CSTabName::GetLookState()
{
    for (int i = 0; i < m_pOwner->GetTabCount(); ++i)
        if (m_pOwner->GetHeader(i) == this)
            return i == m_pOwner->GetCurSel() ? 1 : 0;
    return 0;
}

CInterfaceItem* CSTabName::GetParent()
{
    return m_pOwner;
}

// ---- pages ----

CSTabDialog::CSTabDialog(int nDialogId)
{
    CreateDialogFromResource(*this, nDialogId, GetInterfaceTemplate(TEMPLATE_TAB_PAGE), 0, nullptr);
}

CInterfaceItem* CSTabDialog::GetParent()
{
    return m_pOwner;
}

// The root dialog gets the first try, so navigation is not confined to this page's own items; the
// page handles what is left.
int CSTabDialog::OnXPadButtonDown(int nCode)
{
    CSDialog* pRoot = m_pOwner ? GetRootDialog(m_pOwner) : nullptr;
    if (pRoot && pRoot->IsCreated() && pRoot->HandleXPadNavigation(nCode))
        return 1;
    return CSDialog::OnXPadButtonDown(nCode);
}

void CSTabDialog::SetFocus(CInterfaceItem* pItem, int bCapture)
{
    // A page keeps its focus item as a dialog does but never takes the activation: the dialog that
    // holds the tab control stays the active one.
    const DialogRef pHeld = HoldDialog(this);
    // The new item is stored before either callback runs, so code called from them already finds
    // the new focus. The old item is held locally until it has been told.
    if (pItem != m_pFocus.Get()) {
        const CRef<CInterfaceItem> pOld = m_pFocus;
        m_pFocus.Share(pItem);
        if (pOld)
            pOld->OnFocus(0);
        if (pItem)
            pItem->OnFocus(1);
    }
    SetStateBits(DLG_FOCUS_CAPTURE, pItem && bCapture);
    if (!m_pOwner)
        return;
    if (pItem)
        m_pOwner->TakeFocus(bCapture);
    else
        m_pOwner->SetFocus(nullptr, 0);
}

// Messages sent to a page are answered by the root dialog that holds the tab control; a page not
// yet inserted answers 0.
int CSTabDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    return m_pOwner ? SendToRootDialog(m_pOwner, nMessage, nWParam, nLParam) : 0;
}

int CSTabDialog::ShowWindow(int bShow)
{
    const int bWasVisible = IsVisible();
    if ((bShow != 0) != (bWasVisible != 0)) {
        SetStateBits(DLG_HIDDEN, !bShow);
        UpdateLook();
    }
    return bWasVisible;
}

// ---- the control ----

CItemTemplate* CSTabCtrl::HeaderTemplate() const
{
    return TemplatePart(GetTemplate(), 0);
}

int CSTabCtrl::HeaderHeight() const
{
    return TemplateFixedHeight(HeaderTemplate());
}

// The item itself covers the page area, and m_rcCreated keeps the full rectangle with the header
// row. With a top of 100, headers 24 high and a top margin of 4, the item starts at 120 while the
// headers cover 100 to 124, over the edge of the frame. The rectangle is already placed, hence
// PLACE_ABSOLUTE.
int CSTabCtrl::Create(const SInterfaceRect& rectIn, CItemTemplate* pTemplate, uint32_t nStyle, CSDialog* pParent,
                      int nId)
{
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_TAB_CTRL);
    m_pTemplate = pTemplate;
    SInterfaceRect rect = PlaceControlRect(rectIn, nStyle, pParent);
    m_rcCreated = rect;
    const int nTopMargin = pTemplate ? pTemplate->GetStateRect(0, PIECE_TOP).Height() : 0;
    rect.top += HeaderHeight() - nTopMargin;
    uint32_t nState = (nStyle & WS_VISIBLE) ? 0 : CTRL_HIDDEN;
    if (nStyle & WS_DISABLED)
        nState |= CTRL_DISABLED;
    if (nStyle & WS_GROUP)
        nState |= CTRL_GROUP;
    return CSDialogItem::Create(rect, nId, nState, pTemplate, pParent, PLACE_ABSOLUTE);
}

int CSTabCtrl::InsertItem(int nIndex, CSTabDialog* pPage, const CSStringW& strCaption)
{
    CRef<CSTabDialog> pAdopted(pPage);
    const int nCount = GetTabCount();
    if (nIndex < 0 || nIndex > nCount || !pPage)
        return 0;
    CItemTemplate* pHeaderTemplate = HeaderTemplate();
    // The header is as wide as its margins plus the caption; an empty caption uses the template's
    // fixed width if that is larger.
    int nWidth = TemplateMarginWidths(pHeaderTemplate);
    if (strCaption.IsEmpty()) {
        if (pHeaderTemplate && pHeaderTemplate->m_nFixedWidth > nWidth)
            nWidth = pHeaderTemplate->m_nFixedWidth;
    } else if (CInterfaceFont* pFont = GetItemFont(pHeaderTemplate, 0)) {
        nWidth += MeasureText(0, std::u16string_view(strCaption.GetText(), size_t(strCaption.GetLength())), 0, pFont).nWidth;
    }
    // The new header takes the left edge of the one it pushes aside, or follows the last. Between
    // headers at 0 to 50 and 50 to 90, one of width 30 at index 1 covers 50 to 80, and the loop
    // below moves the second to 80 to 120.
    int nLeft = GetClientRect().left;
    if (nIndex < nCount)
        nLeft = m_arrHeaders[nIndex]->GetRect().left;
    else if (nCount > 0)
        nLeft = m_arrHeaders[nCount - 1]->GetRect().right;
    const SInterfaceRect headerRect = {nLeft, m_rcCreated.top, nLeft + nWidth, m_rcCreated.top + HeaderHeight()};
    CRef<CSTabName> pHeader(new CSTabName);
    if (!pHeader->Create(this, strCaption, GetMnemonic(strCaption), headerRect, pHeaderTemplate))
        return 0;
    m_arrHeaders.InsertAt(nIndex, pHeader);
    m_arrPages.InsertAt(nIndex, pAdopted);
    pPage->SetOwner(this);
    const SInterfaceRect client = GetClientRect();
    // Move takes a distance, not a position, so the page's present corner is subtracted.
    pPage->Move(client.left - pPage->GetRect().left, client.top - pPage->GetRect().top);
    for (int i = nIndex + 1; i < GetTabCount(); ++i)
        m_arrHeaders[i]->Move(nWidth, 0);
    // The selection follows its tab to the new index: with tab 1 current, inserting at 1 makes it
    // 2. SetCurSel then hides the right page before it shows the new one.
    if (m_nCurrent >= nIndex)
        ++m_nCurrent;
    pPage->ShowWindow(0);
    SetCurSel(nIndex);
    return 1;
}

// The index is stored first, because the headers compare themselves with it when their look is
// updated. The old page is hidden before the new one is shown, so selecting the current tab again
// leaves it visible. An index out of range leaves no page showing.
int CSTabCtrl::SetCurSel(int nIndex)
{
    const int nPrevious = m_nCurrent;
    m_nCurrent = nIndex;
    if (nPrevious >= 0 && nPrevious < GetTabCount()) {
        m_arrHeaders[nPrevious]->UpdateLook();
        m_arrPages[nPrevious]->ShowWindow(0);
    }
    if (nIndex >= 0 && nIndex < GetTabCount()) {
        m_arrHeaders[nIndex]->UpdateLook();
        m_arrPages[nIndex]->ShowWindow(1);
    }
    return nPrevious;
}

// Adding the count keeps a step back from going negative: with 3 tabs at index 0, a step of -1
// gives (0 - 1 + 3) % 3 = 2. The step must not be below minus the count. No selection counts as
// tab 0.
void CSTabCtrl::StepTab(int nStep)
{
    const int nCount = GetTabCount();
    if (nCount > 0)
        SetCurSel(((m_nCurrent < 0 ? 0 : m_nCurrent) + nStep + nCount) % nCount);
}

CSTabDialog* CSTabCtrl::GetCurPage() const
{
    return m_nCurrent >= 0 && m_nCurrent < GetTabCount() ? m_arrPages[m_nCurrent].Get() : nullptr;
}

// Headers and pages alternate, so index 3 is the page of tab 1. Hidden pages are listed as well.
CInterfaceItem* CSTabCtrl::GetChild(int nIndex)
{
    if (nIndex < 0 || nIndex / 2 >= GetTabCount())
        return nullptr;
    return nIndex % 2 == 0 ? static_cast<CInterfaceItem*>(m_arrHeaders[nIndex / 2].Get())
                           : static_cast<CInterfaceItem*>(m_arrPages[nIndex / 2].Get());
}

// Inside the item's rectangle the current page decides, even when it answers null. The header row
// answers the control itself, so that a click there arrives in OnLButtonDown.
CInterfaceItem* CSTabCtrl::ChildFromPoint(int x, int y, int nFlag)
{
    if (!IsVisible())
        return nullptr;
    if (GetRect().Contains(x, y))
        if (CSTabDialog* pPage = GetCurPage())
            return pPage->ChildFromPoint(x, y, nFlag);
    for (const CRef<CSTabName>& pHeader : m_arrHeaders)
        if (pHeader->GetRect().Contains(x, y))
            return this;
    return nullptr;
}

// A header sounds as its selected look does.
constexpr uint16_t TAB_HEADER_SOUND_STATE = 1;

// The root dialog can refuse a tab by answering 0; the search then goes on and the click may end
// up with the current page. The sound is left out when the tab is already selected.
int CSTabCtrl::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    for (int i = GetTabCount() - 1; i >= 0; --i) {
        if (!m_arrHeaders[i]->HitTest(x, y, 0))
            continue;
        if (!NotifyRoot(DMSG_TAB_SELECTING, i))
            continue;
        if (i != GetCurSel())
            PlayTemplateStateWave(m_arrHeaders[i]->GetTemplate(), TAB_HEADER_SOUND_STATE);
        SetCurSel(i);
        return 1;
    }
    CSTabDialog* pPage = GetCurPage();
    return pPage ? pPage->OnLButtonDown(x, y, nKeys) : 0;
}

int CSTabCtrl::OnMouseMove(int x, int y, uint32_t nKeys)
{
    CSTabDialog* pPage = GetCurPage();
    // Without a page the answer is 1, unlike the 0 that ToCurrentPage gives.
    return pPage ? pPage->OnMouseMove(x, y, nKeys) : 1;
}

// The remaining input goes to the current page (0 without one).
template <class TCall>
int CSTabCtrl::ToCurrentPage(TCall call)
{
    // The call runs before this function returns, so the lambdas below can capture their arguments
    // by reference.
    CSTabDialog* pPage = GetCurPage();
    return pPage ? call(*pPage) : 0;
}

int CSTabCtrl::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnLButtonUp(x, y, nKeys); });
}

int CSTabCtrl::OnLButtonClick(int x, int y, uint32_t nKeys)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnLButtonClick(x, y, nKeys); });
}

int CSTabCtrl::OnLButtonDblClk(int x, int y, uint32_t nKeys)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnLButtonDblClk(x, y, nKeys); });
}

int CSTabCtrl::OnRButtonDown(int x, int y, uint32_t nKeys)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnRButtonDown(x, y, nKeys); });
}

int CSTabCtrl::OnRButtonUp(int x, int y, uint32_t nKeys)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnRButtonUp(x, y, nKeys); });
}

int CSTabCtrl::OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnMouseWheel(x, y, nDelta, nKeys); });
}

int CSTabCtrl::OnKeyDown(int nKey, uint32_t nFlags)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnKeyDown(nKey, nFlags); });
}

int CSTabCtrl::OnKeyUp(int nKey, uint32_t nFlags)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnKeyUp(nKey, nFlags); });
}

int CSTabCtrl::OnXPadButtonDown(int nCode)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnXPadButtonDown(nCode); });
}

int CSTabCtrl::OnXPadButtonRepeat(int nCode)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnXPadButtonRepeat(nCode); });
}

int CSTabCtrl::OnXPadButtonUp(int nCode)
{
    return ToCurrentPage([&](CSTabDialog& page) { return page.OnXPadButtonUp(nCode); });
}

// The item is not stored here, since the page keeps its own focus item. A null item gives up the
// parent's focus only if this control holds it, so a page clearing its focus does not take it from
// another control.
void CSTabCtrl::SetFocus(CInterfaceItem* pItem, int bCapture)
{
    if (pItem)
        TakeFocus(bCapture);
    else if (HasParentFocus())
        DropParentFocus();
}

// Searches hidden pages too; if two pages use the same id, the one with the lower index wins.
CInterfaceItem* CSTabCtrl::FindItem(int nId)
{
    if (nId == GetId())
        return this;
    for (const CRef<CSTabDialog>& pPage : m_arrPages)
        if (CInterfaceItem* pFound = pPage->GetDlgItem(nId))
            return pFound;
    return nullptr;
}

int CSTabCtrl::OnMnemonic(int nChar)
{
    // Controls on the visible page come before the headers when both use the same letter.
    CSTabDialog* pPage = GetCurPage();
    if (pPage && IsVisible() && pPage->DispatchMnemonic(nChar))
        return 1;
    for (const CRef<CSTabName>& pHeader : m_arrHeaders)
        if (pHeader->OnMnemonic(nChar))
            return 1;
    return 0;
}

// Losing the selection also gives up the focus, provided that this control has it.
void CSTabCtrl::OnSelect(int bSelected)
{
    if (!bSelected && HasParentFocus())
        DropParentFocus();
}
