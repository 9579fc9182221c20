/*
 * Gives a control up to two scroll bars with a corner box, and passes focus and captured mouse
 * input to its inner focus item. UpdateHScroll and UpdateVScroll decide whether a bar exists; when
 * one comes or goes the other is rebuilt, because the two must not overlap. GetClientRect reports
 * what the bars leave free, and bar movements come back through OnScrollBarPos. Drag scrolling is
 * a separate small state machine, stepped by DragScroll and ended by EndDragScroll.
 */
#include "gamecore/Interface/Controls/ScrollableItem.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

#include <cstdlib>

// The template's fixed sizes can be negative, so their absolute values are used; without a
// template the box is empty.
int CSScrollBox::Create(int x, int y, CItemTemplate* pTemplate)
{
    const int nWidth = pTemplate ? std::abs(pTemplate->m_nFixedWidth) : 0;
    const int nHeight = pTemplate ? std::abs(pTemplate->m_nFixedHeight) : 0;
    if (!CInterfaceItem::Create({x, y, x + nWidth, y + nHeight}, pTemplate))
        return 0;
    UpdateLook();
    return 1;
}

CSScrollableItem::CSScrollableItem() = default;

CSScrollableItem::~CSScrollableItem() = default;

// A control's template can bring its own pieces as parts: 0 the horizontal bar, 1 the vertical bar
// and 2 the corner (see PlaceCorner). The shared interface template fills in for a missing part.
CItemTemplate* CSScrollableItem::BarTemplate(bool bVertical)
{
    if (CItemTemplate* pPart = GetPartTemplate(GetTemplate(), bVertical ? 1 : 0))
        return pPart;
    return GetInterfaceTemplate(bVertical ? TEMPLATE_VERTICAL_BAR : TEMPLATE_HORIZONTAL_BAR);
}

int CSScrollableItem::BarThickness(bool bVertical)
{
    const CItemTemplate* pTemplate = BarTemplate(bVertical);
    if (!pTemplate)
        return 0;
    return std::abs(bVertical ? pTemplate->m_nFixedWidth : pTemplate->m_nFixedHeight);
}

namespace {

// Replaces a bar by one at a new rectangle, carrying its range, value and state over.
void ReplaceBar(CRef<CSScrollEdge>& pBar, const SInterfaceRect& rect, bool bVertical, CItemTemplate* pTemplate,
                int nPageStep, CSDialog* pDialog, CSScrollableItem* pOwner)
{
    // This second reference keeps the old bar alive until the function returns, so its settings
    // can still be read while the new one is set up.
    const CRef<CSScrollEdge> pOld = pBar;
    auto* pNew = new CSScrollEdge;
    pNew->Create(rect, pDialog, WS_VISIBLE | (bVertical ? SBS_VERT : 0), pOwner, pTemplate);
    pNew->SetPageStep(nPageStep);
    if (pOld) {
        pNew->SetRange(pOld->GetMinimum(), pOld->GetMaximum(), 0);
        pNew->SetValue(pOld->GetValue(), 1);
        pNew->EnableWindow(!(pOld->GetStateWord() & CTRL_DISABLED));
        pNew->ShowWindow(pOld->IsVisible());
    }
    pBar.Attach(pNew);
}

} // namespace

// Measured from the bare client rectangle, since GetClientRect already leaves out existing bars.
// For a client of 200 by 100 at the origin and a thickness of 16 the bar runs from 0,84 to
// 200,100, or stops at x 184 beside a vertical bar of the same thickness.
void CSScrollableItem::PlaceHBar()
{
    const SInterfaceRect bare = GetBareClientRect();
    const int nThickness = BarThickness(false);
    SInterfaceRect rect{bare.left, bare.bottom - nThickness, bare.right, bare.bottom};
    if (m_pVBar)
        rect.right = m_pVBar->GetRect().left;
    ReplaceBar(m_pHBar, rect, false, BarTemplate(false), GetHPageStep(), m_pParent, this);
}

void CSScrollableItem::PlaceVBar()
{
    const SInterfaceRect bare = GetBareClientRect();
    const int nThickness = BarThickness(true);
    SInterfaceRect rect{bare.right - nThickness, bare.top, bare.right, bare.bottom};
    if (m_pHBar)
        rect.bottom = m_pHBar->GetRect().top;
    ReplaceBar(m_pVBar, rect, true, BarTemplate(true), GetVPageStep(), m_pParent, this);
}

void CSScrollableItem::PlaceCorner()
{
    m_pCorner.Release();
    if (!m_pHBar || !m_pVBar)
        return;
    CItemTemplate* pTemplate = GetPartTemplate(GetTemplate(), 2);
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_CORNER_BOX);
    m_pCorner.Attach(new CSScrollBox(this));
    m_pCorner->Create(m_pVBar->GetRect().left, m_pHBar->GetRect().top, pTemplate);
}

void CSScrollableItem::CreateWithBars(const SInterfaceRect& rect, int nId, uint32_t nState, CItemTemplate* pTemplate,
                                      CSDialog* pParent, uint32_t nPlacement)
{
    // The item has to be placed first, because the bars are measured from its client rectangle.
    CSDialogItem::Create(rect, nId, nState, pTemplate, pParent, nPlacement);
    if (nState & SCROLL_ALWAYS_V)
        UpdateVScroll(0);
    if (nState & SCROLL_ALWAYS_H)
        UpdateHScroll(0, 0);
}

int CSScrollableItem::UpdateHScroll(int nFirst, int nLast)
{
    const bool bAlways = (m_dwState & SCROLL_ALWAYS_H) != 0;
    // The order matters: the new bar goes in, then the vertical bar is rebuilt to end at its top
    // edge, and the corner comes last because its position is taken from both. A client no higher
    // than the bar gets none, and the answer is 0.
    if (!m_pHBar && !(m_dwState & SCROLL_NEVER_H) && (nFirst < nLast || bAlways)) {
        if (GetBareClientRect().Height() <= BarThickness(false))
            return 0;
        PlaceHBar();
        if (m_pVBar)
            PlaceVBar();
        PlaceCorner();
    }
    if (!m_pHBar)
        return 1;
    if (nFirst < nLast) {
        m_pHBar->EnableWindow(1);
        m_pHBar->ShowWindow(1);
        m_pHBar->SetRange(nFirst, nLast, 0);
    } else if (bAlways) {
        // A bar that must always show stays in place with nothing to scroll, at value 0 and
        // disabled.
        m_pHBar->SetValue(0, 1);
        m_pHBar->SetRange(0, nFirst, 0);
        m_pHBar->EnableWindow(0);
    } else {
        // Released before PlaceVBar runs, which would otherwise still stop at this bar's top edge;
        // the vertical bar now gets the full height back.
        m_pHBar.Release();
        m_pCorner.Release();
        if (m_pVBar)
            PlaceVBar();
    }
    return 1;
}

// Mirrors UpdateHScroll for the right-hand bar: here the client width must exceed the bar's
// thickness, and the horizontal bar is the one rebuilt. A maximum of 0 or less means nothing to
// scroll.
int CSScrollableItem::UpdateVScroll(int nMaximum)
{
    const bool bAlways = (m_dwState & SCROLL_ALWAYS_V) != 0;
    if (!m_pVBar && !(m_dwState & SCROLL_NEVER_V) && (nMaximum > 0 || bAlways)) {
        if (GetBareClientRect().Width() <= BarThickness(true))
            return 0;
        PlaceVBar();
        if (m_pHBar)
            PlaceHBar();
        PlaceCorner();
    }
    if (!m_pVBar)
        return 1;
    if (nMaximum > 0) {
        m_pVBar->EnableWindow(1);
        m_pVBar->ShowWindow(1);
        m_pVBar->SetRange(0, nMaximum, 0);
    } else if (bAlways) {
        m_pVBar->SetValue(0, 1);
        m_pVBar->SetRange(0, nMaximum, 0);
        m_pVBar->EnableWindow(0);
    } else {
        m_pVBar.Release();
        m_pCorner.Release();
        if (m_pHBar)
            PlaceHBar();
    }
    return 1;
}

void CSScrollableItem::OnScrollBarPos(CSScrollEdge* pBar, int nValue, int bFinal)
{
    if (pBar == m_pVBar.Get())
        OnVScroll(nValue, bFinal);
    else
        OnHScroll(nValue, bFinal);
}

// Indexes are packed, so they do not name a fixed piece: a vertical bar on its own is child 0, and
// child 1 when there is a horizontal bar too.
CInterfaceItem* CSScrollableItem::GetChild(int nIndex)
{
    CInterfaceItem* arrChildren[3] = {};
    int nCount = 0;
    if (m_pHBar)
        arrChildren[nCount++] = m_pHBar.Get();
    if (m_pVBar)
        arrChildren[nCount++] = m_pVBar.Get();
    if (m_pCorner)
        arrChildren[nCount++] = m_pCorner.Get();
    return nIndex >= 0 && nIndex < nCount ? arrChildren[nIndex] : nullptr;
}

// A point on the corner box or on a hidden bar answers the control itself. A nonzero nFlag makes a
// disabled control miss altogether.
CInterfaceItem* CSScrollableItem::ChildFromPoint(int x, int y, int nFlag)
{
    if (!IsVisible() || !GetRect().Contains(x, y) || (m_dwState & CTRL_HIDDEN) ||
        (nFlag && (m_dwState & CTRL_DISABLED)))
        return nullptr;
    if (m_pVBar && m_pVBar->IsVisible() && m_pVBar->GetRect().Contains(x, y))
        return m_pVBar.Get();
    if (m_pHBar && m_pHBar->IsVisible() && m_pHBar->GetRect().Contains(x, y))
        return m_pHBar.Get();
    return this;
}

int CSScrollableItem::OnMouseMove(int x, int y, uint32_t nKeys)
{
    if (!m_pInnerFocus)
        return 1;
    // The local reference keeps the item alive if its handler leads to OnFocus(0), which releases
    // m_pInnerFocus.
    const CRef<CInterfaceItem> pInner = m_pInnerFocus;
    return pInner->OnMouseMove(x, y, nKeys);
}

int CSScrollableItem::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    if (m_pInnerFocus) {
        const CRef<CInterfaceItem> pInner = m_pInnerFocus;
        return pInner->OnLButtonUp(x, y, nKeys);
    }
    TakeFocus(0);
    return 0;
}

int CSScrollableItem::OnFocus(int bGained)
{
    // The inner item is told of a loss before its reference is let go.
    if (m_pInnerFocus) {
        const CRef<CInterfaceItem> pInner = m_pInnerFocus;
        pInner->OnFocus(bGained);
    }
    if (!bGained)
        m_pInnerFocus.Release();
    return 0;
}

CInterfaceItem* CSScrollableItem::GetFocus(int* pbCaptured)
{
    if (pbCaptured)
        *pbCaptured = 1;
    return m_pInnerFocus.Get();
}

void CSScrollableItem::SetFocus(CInterfaceItem* pItem, int bCapture)
{
    // Set before TakeFocus, so that an OnFocus call arriving from there is passed on to the new
    // item.
    m_pInnerFocus.Share(pItem);
    TakeFocus(bCapture);
}

SInterfaceRect CSScrollableItem::GetClientRect()
{
    SInterfaceRect rect = GetBareClientRect();
    if (m_pVBar)
        rect.right = m_pVBar->GetRect().left;
    if (m_pHBar)
        rect.bottom = m_pHBar->GetRect().top;
    return rect;
}

int CSScrollableItem::DragScroll(int x, int y)
{
    constexpr int DRAG_DISTANCE = 5;
    if (m_nDrag == DRAG_NONE) {
        m_nPressX = int16_t(x);
        m_nPressY = int16_t(y);
        m_nDrag = DRAG_PRESSED;
        if (!HasParentCapture())
            TakeFocus(1);
        return 1;
    }
    const int nDistance = ScaleToScreenX(DRAG_DISTANCE);
    if (m_nDrag == DRAG_PRESSED) {
        if (ApproxLength2D(std::abs(x - m_nPressX), std::abs(y - m_nPressY)) < nDistance)
            return 1;
        m_nDrag = DRAG_DRAGGING;
    }
    // Only the vertical distance scrolls; a sideways drag still answers 2. With the press at y 200
    // and a distance of 5, a move to 194 steps by 1 and a move to 206 by -1.
    if (std::abs(y - m_nPressY) >= nDistance)
        DragScrollBy(y < m_nPressY ? 1 : -1);
    // The pointer goes back to the press point, so a long drag keeps scrolling a step per move.
    SetInterfaceCursor(m_nPressX, m_nPressY);
    return 2;
}

bool CSScrollableItem::EndDragScroll(uint32_t nKeys)
{
    // Read before the state is reset. A press that stayed within the drag distance gives false, so
    // a caller can tell it from a drag.
    const bool bDragged = m_nDrag == DRAG_DRAGGING;
    m_nDrag = DRAG_NONE;
    if (!(nKeys & KEYS_LEFT_BUTTON))
        DropParentFocus();
    return bDragged;
}
