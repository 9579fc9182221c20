/*
 * Cuts the first panel quad of a bar's look to the stretch between two fractions. A new range cuts
 * the current look in place, while new text discards the built looks, and BuildLook cuts whatever
 * it builds. Each cut starts from the client rectangle and the template's area, never from the
 * previous cut, so repeating it is harmless.
 */
#include "gamecore/Interface/Widgets/SelectionProgress.h"

#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Items/PiecePanel.h"

#include <cmath>

void CSelectionProgress::SetRange(int bExtraPixel, float fStart, float fEnd)
{
    m_bExtraPixel = bExtraPixel;
    m_fStart = fStart;
    m_fEnd = fEnd;
    UpdateCrop();
}

void CSelectionProgress::SetBarText(const CSStringW& strText)
{
    if (strText.GetView() == m_strText.GetView())
        return;
    m_strText = strText;
    EmptyLooks();
    UpdateLook();
}

void CSelectionProgress::BuildLook(CInterfaceState& look, const CInterfaceState* pReuse)
{
    // The base class must fill the look first, since the cut needs its first quad.
    CSDialogItem::BuildLook(look, pReuse);
    CropLook(look);
}

void CSelectionProgress::UpdateCrop()
{
    if (CInterfaceState* pLook = GetCurrentLook())
        CropLook(*pLook);
}

void CSelectionProgress::CropLook(CInterfaceState& look)
{
    if (!m_pTemplate || look.m_arrPanelQuads.IsEmpty() || !look.m_arrPanelQuads[0])
        return;
    const SInterfaceRect client = GetClientRect();
    const SInterfaceRect area = m_pTemplate->GetStateArea(0, 0);
    const int nWidth = client.Width(), nAreaWidth = area.Width();
    // An end of 0 gets no extra pixel, so an empty bar stays empty.
    const int nExtra = m_bExtraPixel && m_fEnd > 0.0f ? 1 : 0;
    // Screen and texture use the same fractions, so the image is cut, not squeezed. With a client
    // left of 10 and width 200, and an area left of 0 and width 100, 0.25 to 0.5 gives pixels 60
    // to 110 and texels 25 to 50. Fractions are not clamped here.
    const int x0 = client.left + int(std::lround(m_fStart * float(nWidth)));
    const int x1 = client.left + int(std::lround(m_fEnd * float(nWidth))) + nExtra;
    const int u0 = area.left + int(std::lround(float(nAreaWidth) * m_fStart));
    const int u1 = area.left + int(std::lround(float(nAreaWidth) * m_fEnd)) + nExtra;
    const SInterfaceRect texels = {u0, area.top, u1, area.bottom};
    CPanelQuad& quad = *look.m_arrPanelQuads[0];
    quad.m_rect = {x0, client.top, x1, client.bottom};
    quad.m_uv = RectToTexCoords(1, texels, m_pTemplate->GetStateTexture(0, 0), u1 - u0, area.Height(), nullptr);
}
