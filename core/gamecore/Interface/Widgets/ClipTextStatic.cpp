#include "gamecore/Interface/Widgets/ClipTextStatic.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Widgets/ClipWindow.h"

namespace {

// Design height the text is first laid out in, so that nothing of it is cut.
constexpr int UNLIMITED_HEIGHT = 5000;
constexpr uint32_t CLIP_TEXT_STYLE = WS_POPUP | WS_VISIBLE | WS_BORDER;

} // namespace

int CClipTextStatic::Create(const SInterfaceRect& clip, const CSStringW& strCaption, const SInterfaceRect& rect,
                            CSDialog* pParent, int nId, CItemTemplate* pTemplate)
{
    m_clip = clip;
    // Every line keeps its glyph quads, so that the window can cut the text line by line.
    m_bTextClipped = 1;
    const SInterfaceRect rcTall{rect.left, rect.top, rect.right, rect.top + UNLIMITED_HEIGHT};
    const int nResult = CStaticEx::Create(pTemplate, nId, CLIP_TEXT_STYLE, strCaption, rcTall, pParent);
    if (!nResult)
        return 0;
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
    for (CPanelQuad* pGlyph : pLook->m_arrTextQuads) {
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
    if (MoveWithinClipWindow(*this, nTop, m_clip, bForce))
        m_bClipOutOfDate = 1;
    m_bContinuesBelow = m_clip.bottom < m_rect.bottom ? 1 : 0;
}

SInterfaceRect CClipTextStatic::GetClippedRect() const
{
    return ClippedToWindow(m_rect, m_clip);
}

void CClipTextStatic::ClipTextLines()
{
    ClipTextLinesTo(m_clip, 0);
}
