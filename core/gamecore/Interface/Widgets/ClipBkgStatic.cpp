#include "gamecore/Interface/Widgets/ClipBkgStatic.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"

#include <algorithm>

namespace {

constexpr int SW_SHOW = 5;
constexpr int SW_HIDE = 0;

} // namespace

int CClipBkgStatic::Create(const SInterfaceRect& rect, const SInterfaceRect& clip, CSDialog* pParent,
                           CItemTemplate* pTemplate)
{
    m_clip = clip;
    const int nResult = CSStatic::Create(WS_POPUP | WS_VISIBLE | WS_BORDER, CSStringW(), rect, pParent, -1, pTemplate);
    if (nResult)
        SetTop(rect.top, 1);
    return nResult;
}

void CClipBkgStatic::Cut()
{
    for (int i = 0; i < GetLookCount(); ++i) {
        CInterfaceState* pLook = GetLook(i);
        if (!pLook || pLook->m_arrPanelQuads.IsEmpty() || !pLook->m_arrPanelQuads[0])
            continue;
        CPanelQuad& quad = *pLook->m_arrPanelQuads[0];
        quad.SetVisibleTop(m_clip.top, 0);
        quad.SetVisibleBottom(m_clip.bottom, 0);
    }
}

bool PlaceClipped(CSStatic& entry, int nTop, const SInterfaceRect& clip, int bForce)
{
    const SInterfaceRect& rect = entry.GetRect();
    const bool bMoved = nTop != rect.top;
    if (bMoved)
        entry.Move(0, nTop - rect.top);
    if (rect.top < clip.bottom && clip.top < rect.bottom) {
        if (!entry.IsVisible()) {
            entry.ShowWindow(SW_SHOW);
            return true;
        }
        return bMoved || bForce;
    }
    if (entry.IsVisible())
        entry.ShowWindow(SW_HIDE);
    return false;
}

void CClipBkgStatic::SetTop(int nTop, int bForce)
{
    if (PlaceClipped(*this, nTop, m_clip, bForce))
        Cut();
    m_bContinuesBelow = m_clip.bottom < m_rect.bottom ? 1 : 0;
}

SInterfaceRect ClippedRect(const SInterfaceRect& rectIn, const SInterfaceRect& clip)
{
    SInterfaceRect rect = rectIn;
    rect.top = std::max(rect.top, clip.top);
    rect.bottom = std::min(rect.bottom, clip.bottom);
    return rect;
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
