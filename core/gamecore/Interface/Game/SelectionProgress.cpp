#include "gamecore/Interface/Game/SelectionProgress.h"

#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"

#include <cmath>

void CSelectionProgress::SetRange(float fFrom, float fTo, bool bExtend)
{
    m_fFrom = fFrom;
    m_fTo = fTo;
    m_bExtend = bExtend;
    // Every kept look was cut to the old span: they are all built again.
    m_arrLooks.RemoveAll();
    UpdateLook();
}

void CSelectionProgress::BuildLook(CInterfaceState& look, const CInterfaceState* pReuse)
{
    CSDialogItem::BuildLook(look, pReuse);
    if (look.m_arrPanelQuads.GetSize() == 0)
        return;
    CPanelQuad& quad = *look.m_arrPanelQuads[0];
    const int nLeft = quad.m_rect.left;
    const int nWidth = quad.m_rect.Width();
    if (nWidth <= 0)
        return;
    const int nExtend = m_bExtend && m_fTo > 0.0f ? 1 : 0;
    // std::lround rounds half away from zero.
    const int nFrom = nLeft + int(std::lround(m_fFrom * float(nWidth)));
    const int nTo = nLeft + int(std::lround(m_fTo * float(nWidth))) + nExtend;
    // The texture window follows the pixels actually shown.
    const float uLeft = quad.m_uv.uLeft, uSpan = quad.m_uv.uRight - quad.m_uv.uLeft;
    quad.m_uv.uLeft = uLeft + uSpan * float(nFrom - nLeft) / float(nWidth);
    quad.m_uv.uRight = uLeft + uSpan * float(nTo - nLeft) / float(nWidth);
    quad.m_rect.left = nFrom;
    quad.m_rect.right = nTo;
}
