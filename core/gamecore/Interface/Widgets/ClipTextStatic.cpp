#include "gamecore/Interface/Widgets/ClipTextStatic.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"

namespace {

// Laid out this tall, a text never meets its item's bottom.
constexpr int UNLIMITED_TEXT_HEIGHT = 5000;

} // namespace

int CClipTextStatic::Create(const SInterfaceRect& clip, const CSStringW& strCaption, const SInterfaceRect& rect,
                            CSDialog* pParent, int nId, CItemTemplate* pTemplate)
{
    m_clip = clip;
    const SInterfaceRect rcTall = {rect.left, rect.top, rect.right, rect.top + UNLIMITED_TEXT_HEIGHT};
    const int nResult = CStaticEx::Create(pTemplate, nId, WS_POPUP | WS_VISIBLE | WS_BORDER, strCaption, rcTall, pParent);
    if (!nResult)
        return nResult;
    UpdateLook();
    SetRect({rect.left, rect.top, rect.right, rect.top + GetTextHeight()}, 1);
    SetTop(rect.top, 1);
    HideGlyphsRightOfClip();
    return nResult;
}

void CClipTextStatic::HideGlyphsRightOfClip()
{
    CInterfaceState* pLook = GetCurrentLook();
    if (!pLook)
        return;
    for (int i = 0; i < pLook->m_arrTextQuads.GetSize(); ++i) {
        CPanelQuad* pGlyph = pLook->m_arrTextQuads[i];
        if (pGlyph && pGlyph->m_rect.right > m_clip.right) {
            // A blink window that never opens hides the glyph for good.
            pGlyph->m_nBlinkPeriod = 1;
            pGlyph->m_nBlinkOn = 0;
            pGlyph->m_nBlinkOff = 0;
        }
    }
}

void CClipTextStatic::SetTop(int nTop, int bForce)
{
    if (PlaceClipped(*this, nTop, m_clip, bForce))
        ClipTextLinesTo(m_clip, 0);
    m_bContinuesBelow = m_clip.bottom < m_rect.bottom ? 1 : 0;
}
