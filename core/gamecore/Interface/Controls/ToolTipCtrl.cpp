/*
 * Decides on each timer tick whether a tip is shown or hidden. OnTimer asks IsPointerOver for the
 * pointer, lets HasRestedLongerThan keep the start of the rest, and calls ShowAt or SetHidden
 * accordingly. m_nRestingSince links the steps: it holds the tick time at which the rest began, or
 * NOT_RESTING while the pointer is away.
 */
#include "gamecore/Interface/Controls/ToolTipCtrl.h"

#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

namespace {

constexpr int32_t NOT_RESTING = -1;
constexpr uint32_t FORMAT_MARKUP = 0x40;
constexpr uint32_t FORMAT_LEFT = 0x04;
constexpr uint32_t FORMAT_RIGHT = 0x08;

} // namespace

CSToolTipCtrl::CSToolTipCtrl() = default;

int CSToolTipCtrl::Destroy()
{
    m_dwState &= ~TIP_CREATED;
    return 1;
}

uint32_t CSToolTipCtrl::GetTextFormat()
{
    uint32_t nFormat = (m_dwState & TIP_MARKUP) ? FORMAT_MARKUP : 0;
    if (!(m_dwState & TIP_CENTRED))
        nFormat |= (m_dwState & TIP_RIGHT) ? FORMAT_RIGHT : FORMAT_LEFT;
    return nFormat;
}

int CSToolTipCtrl::DestroyToolTip()
{
    // The owner may hold the last counted reference and drops it in SetToolTip, so this one keeps
    // the tip alive until the function ends. m_pOwner is cleared before that call, so a nested
    // call would not go back to the owner.
    CRef<CSToolTipCtrl> pHeld;
    pHeld.Share(this);
    if (CSDialogItem* pOwner = m_pOwner) {
        m_pOwner = nullptr;
        pOwner->SetToolTip(nullptr);
    }
    m_dwState &= ~TIP_CREATED;
    RemoveDialog(this);
    return 1;
}

void CSToolTipCtrl::SetHidden(bool bHidden)
{
    m_dwState = bHidden ? (m_dwState | TIP_HIDDEN) : (m_dwState & ~TIP_HIDDEN);
    UpdateLook();
}

int CSToolTipCtrl::EnableToolTip(int bEnable)
{
    if (bEnable) {
        m_dwState &= ~TIP_SUPPRESSED;
        return 1;
    }
    m_dwState |= TIP_SUPPRESSED;
    if (IsVisible())
        SetHidden(true);
    m_nRestingSince = NOT_RESTING;
    return 1;
}

void CSToolTipCtrl::ShowAt(int x, int y)
{
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const int nWidth = GetRect().Width(), nHeight = GetRect().Height();
    int nTop = y + ScaleToScreenY(TIP_POINTER_GAP);
    // With a screen bottom of 600, a height of 40 and a scaled gap of 24, a pointer at y 580 would
    // put the bottom at 644, so the tip moves above the pointer, to top 540.
    if (nTop + nHeight > screen.bottom)
        nTop = y - nHeight;
    int nLeft = x;
    if (nLeft + nWidth > screen.right)
        nLeft = screen.right - nWidth;
    m_dwState &= ~TIP_HIDDEN;
    MoveItemTo(nLeft, nTop, *this);
    UpdateLook();
}

bool CSToolTipCtrl::IsPointerOver(const SInterfaceRect& rHot, int& x, int& y)
{
    int x8 = 0, y8 = 0;
    if (IInterfaceHost* pHost = GetInterfaceHost())
        pHost->GetCursorPosition(x8, y8);
    // The host reports the pointer in eighths of a pixel, so 803 becomes 100.
    x = x8 / 8;
    y = y8 / 8;
    const bool bOver = !(m_dwState & TIP_SUPPRESSED) && rHot.Contains(x, y);
    // An owned tip also needs its owner to be the item found at the point, so another item
    // covering the owner keeps the tip away.
    return bOver && (!m_pOwner || FindInterfaceItemAtPoint(x, y, 0) == m_pOwner);
}

bool CSToolTipCtrl::HasRestedLongerThan(int x, int y, uint32_t nTime, uint32_t nDelay)
{
    const bool bResting = m_nRestingSince != NOT_RESTING;
    if (bResting && uint32_t(m_nRestingSince) + nDelay < nTime)
        return true;
    if (!bResting || x != m_nLastX || y != m_nLastY) {
        m_nRestingSince = int32_t(nTime);
        m_nLastX = x;
        m_nLastY = y;
    }
    return false;
}

int CSToolTipCtrl::OnTimer(uint32_t nTime)
{
    int x = 0, y = 0;
    if (!IsPointerOver(m_rcHot, x, y)) {
        // The resting mark makes the hiding happen once, on the first tick after the pointer has
        // left.
        if (m_nRestingSince != NOT_RESTING) {
            m_nRestingSince = NOT_RESTING;
            if (IsVisible())
                SetHidden(true);
        }
        return 0;
    }
    // With no delay the first tick over the area only starts the rest, and a tick with a later
    // time shows the tip. A visible tip is not moved again.
    if (HasRestedLongerThan(x, y, nTime, 0) && !IsVisible())
        ShowAt(x, y);
    return 0;
}
