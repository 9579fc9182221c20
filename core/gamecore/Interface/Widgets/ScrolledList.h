#pragma once
// The scrolling rule of the screens' text lists (the alchemy formulas, the quest log): lines are laid out
// from the list's top plus a scroll offset that is 0 at the top and negative further down.
#include <cstdint>

// Design pixels a wheel notch scrolls; a held scroll button's step per interface clock step since its
// last step, and the most clock steps counted.
constexpr int TEXT_LIST_WHEEL_STEP = 20;
constexpr int TEXT_LIST_BUTTON_STEP = 5;
constexpr int TEXT_LIST_MAX_REPEAT = 5;

// The offset that brings a block laid out at nScroll (from nTop to nBottom) into the list (nListTop to
// nListBottom): a block above the list comes down to its top; one below goes up until its bottom meets
// the list's bottom, but never so far that its top leaves the list's top. Never above 0.
int ScrollToShowBlock(int nScroll, int nTop, int nBottom, int nListTop, int nListBottom);
// The repeat factor of a held scroll button at interface clock nNow: 1 for the first step (nLastStep 0),
// else the clock steps since the last step, at most nMax; nLastStep becomes the step's time (never 0).
int ScrollButtonRepeat(uint32_t& nLastStep, uint32_t nNow, int nMax);
// Scrolled down with room left under the last line (ending at nLastBottom): the offset that takes the
// room back, never above 0.
int ScrollToFillBelow(int nScroll, int nLastBottom, int nListBottom);

// Scrolling a text list by dragging in it with a mouse button held: the first move with the button held
// inside the list remembers the point; a move of the start distance begins the drag; from then on every
// move scrolls by the pointer's vertical distance from that point times a factor (at least one pixel
// toward the move) and the pointer goes back to the point, so that the list, not the pointer, moves.
class CTextListDragScroll {
public:
    enum EStep { NONE, PRESSED, SCROLLING };
    // One pointer move. PRESSED on the move that remembers the point; SCROLLING with nPixels to scroll
    // (0 while the pointer stays level) once the drag is under way; a move without the button ends it.
    EStep Move(int x, int y, bool bHeld, bool bInside, int nStartDistance, double fFactor, int& nPixels);
    // The button's release: true when it ended a drag (the release is then the drag's, not a click).
    bool Release();
    bool IsDragging() const { return m_bDragging; }

private:
    bool m_bPressed = false;
    bool m_bDragging = false;
    int m_nPressX = 0, m_nPressY = 0;
};
