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
    if (nTop + nHeight > screen.bottom)
        nTop = y - nHeight;
    int nLeft = x;
    if (nLeft + nWidth > screen.right)
        nLeft = screen.right - nWidth;
    m_dwState &= ~TIP_HIDDEN;
    MoveItemTo(nLeft, nTop, *this);
    UpdateLook();
}

int CSToolTipCtrl::OnTimer(uint32_t nTime)
{
    int x8 = 0, y8 = 0;
    if (IInterfaceHost* pHost = GetInterfaceHost())
        pHost->GetCursorPosition(x8, y8);
    const int x = x8 / 8, y = y8 / 8;
    bool bOver = !(m_dwState & TIP_SUPPRESSED) && m_rcHot.Contains(x, y);
    if (bOver && m_pOwner)
        bOver = FindInterfaceItemAtPoint(x, y, 0) == m_pOwner;
    if (!bOver) {
        if (m_nRestingSince != NOT_RESTING) {
            m_nRestingSince = NOT_RESTING;
            if (IsVisible())
                SetHidden(true);
        }
        return 0;
    }
    if (m_nRestingSince != NOT_RESTING && uint32_t(m_nRestingSince) < nTime) {
        if (!IsVisible())
            ShowAt(x, y);
        return 0;
    }
    if (m_nRestingSince != NOT_RESTING && x == m_nLastX && y == m_nLastY)
        return 0;
    m_nRestingSince = int32_t(nTime);
    m_nLastX = x;
    m_nLastY = y;
    return 0;
}
