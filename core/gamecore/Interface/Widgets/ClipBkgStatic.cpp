/*
 * Cuts the background of a scrolling list entry to the list's window. SetTop moves the item and,
 * when MoveWithinClipWindow asks for it, Cut sets the visible top and bottom on the first panel of
 * the looks. Draw then draws the slices of the current look.
 */
#include "gamecore/Interface/Widgets/ClipBkgStatic.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Widgets/ClipWindow.h"


int CClipBkgStatic::Create(const SInterfaceRect& rect, const SInterfaceRect& clip, CSDialog* pParent,
                           CItemTemplate* pTemplate)
{
    // Stored before anything else, since the forced SetTop below cuts against it.
    m_clip = clip;
    const int nResult = CSStatic::Create(WS_POPUP | WS_VISIBLE | WS_BORDER, CSStringW(), rect, pParent, -1, pTemplate);
    if (nResult)
        SetTop(rect.top, 1);
    return nResult;
}

void CClipBkgStatic::Cut()
{
    // Goes through all looks, not just the current one, so a change of state needs no new cut.
    for (int i = 0; i < GetLookCount(); ++i) {
        CInterfaceState* pLook = GetLook(i);
        if (!pLook || pLook->m_arrPanelQuads.IsEmpty() || !pLook->m_arrPanelQuads[0])
            continue;
        CPanelQuad& quad = *pLook->m_arrPanelQuads[0];
        quad.SetVisibleTop(m_clip.top, 0);
        quad.SetVisibleBottom(m_clip.bottom, 0);
    }
}

void CClipBkgStatic::SetTop(int nTop, int bForce)
{
    if (MoveWithinClipWindow(*this, nTop, m_clip, bForce))
        Cut();
    m_bContinuesBelow = m_clip.bottom < m_rect.bottom ? 1 : 0;
}

SInterfaceRect CClipBkgStatic::GetClippedRect() const
{
    return ClippedToWindow(m_rect, m_clip);
}

void CClipBkgStatic::Draw()
{
    CInterfaceState* pLook = GetCurrentLook();
    if (GetLookState() < 0 || !pLook)
        return;
    for (int i = 0; i < pLook->m_arrPanelQuads.GetSize(); ++i)
        if (CPanelQuad* pQuad = pLook->m_arrPanelQuads[i])
            pQuad->DrawSlice(0);
}
