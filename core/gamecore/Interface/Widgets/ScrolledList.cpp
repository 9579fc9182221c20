/*
 * Computes scroll offsets for text lists and tracks dragging inside them. The free functions only
 * return or update numbers, while CTextListDragScroll moves from idle to pressed to dragging, with
 * at most one of its two flags set.
 */
#include "gamecore/Interface/Widgets/ScrolledList.h"

#include "gamecore/Interface/Widgets/ItemsControl.h"
#include "gamecore/Session/PresentationPointer.h"

#include <algorithm>
#include <cstdlib>

// In a list from 100 to 300, a block from 320 to 350 at offset -40 gives -90. A block from 150 to
// 400 moves only 50, so its top stays visible.
int ScrollToShowBlock(int nScroll, int nTop, int nBottom, int nListTop, int nListBottom)
{
    if (nTop < nListTop)
        nScroll += nListTop - nTop;
    else if (nBottom > nListBottom)
        nScroll -= std::min(nBottom - nListBottom, nTop - nListTop);
    return std::min(nScroll, 0);
}

int ScrollToFillBelow(int nScroll, int nLastBottom, int nListBottom)
{
    const int nSpace = nListBottom - nLastBottom;
    return nSpace > 0 ? std::min(0, nScroll + nSpace) : nScroll;
}

int ScrollButtonRepeat(uint32_t& nLastStep, uint32_t nNow, int nMax)
{
    // A last step at 100 and a clock of 103 give 3; a second call in the same clock step gives 0.
    const int nRepeat = nLastStep ? std::clamp(int(nNow - nLastStep), 0, nMax) : 1;
    nLastStep = nNow ? nNow : 1;
    return nRepeat;
}

CTextListDragScroll::EStep CTextListDragScroll::Move(int x, int y, bool bHeld, bool bInside, int nStartDistance,
                                                     double fFactor, int& nPixels)
{
    nPixels = 0;
    if (!bHeld) {
        m_bPressed = m_bDragging = false;
        return NONE;
    }
    if (!m_bPressed && !m_bDragging) {
        if (!bInside)
            return NONE;
        m_bPressed = true;
        m_nPressX = x;
        m_nPressY = y;
        return PRESSED;
    }
    // The move that reaches the start distance also scrolls, as it falls through to the code
    // below.
    if (m_bPressed) {
        if (ApproximateDistance(x - m_nPressX, y - m_nPressY) < nStartDistance)
            return NONE;
        m_bPressed = false;
        m_bDragging = true;
    }
    if (y != m_nPressY) {
        const int nDelta = int(double(y - m_nPressY) * fFactor);
        // Truncation could lose slow moves: 3 pixels at factor 0.25 give 0, which becomes 1.
        nPixels = std::abs(nDelta) >= 1 ? nDelta : (y > m_nPressY ? 1 : -1);
        if (IPresentationPointer* pHost = GetPresentationPointer())
            pHost->SetCursorPosition(m_nPressX, m_nPressY);
    }
    return SCROLLING;
}

// Must come before a Move without the button, which clears the flag and would make the drag's
// release look like a click.
bool CTextListDragScroll::Release()
{
    const bool bDragged = m_bDragging;
    m_bPressed = m_bDragging = false;
    return bDragged;
}
