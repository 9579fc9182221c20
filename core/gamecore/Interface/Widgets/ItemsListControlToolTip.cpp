/*
 * Passes a tip's opening and closing on to the hooked listener with the cell index; without a
 * listener both do nothing.
 */
#include "gamecore/Interface/Widgets/ItemsListControlToolTip.h"

void CItemsListControlToolTip::SetCell(IItemTipListener* pListener, int nCell)
{
    m_pListener = pListener;
    m_nCell = pListener ? nCell : 0;
}

void CItemsListControlToolTip::OnShow()
{
    if (m_pListener)
        m_pListener->OnCellTooltipShown(*this, m_nCell);
}

void CItemsListControlToolTip::OnHide()
{
    if (m_pListener)
        m_pListener->OnCellTooltipHidden(*this, m_nCell);
}
