#pragma once
// The scrolling rule of the screens' text lists (the alchemy formulas, the quest log): lines are laid out
// from the list's top plus a scroll offset that is 0 at the top and negative further down.

// The offset that brings a block laid out at nScroll (from nTop to nBottom) into the list (nListTop to
// nListBottom): a block above the list comes down to its top; one below goes up until its bottom meets
// the list's bottom, but never so far that its top leaves the list's top. Never above 0.
int ScrollToShowBlock(int nScroll, int nTop, int nBottom, int nListTop, int nListBottom);
// Scrolled down with room left under the last line (ending at nLastBottom): the offset that takes the
// room back, never above 0.
int ScrollToFillBelow(int nScroll, int nLastBottom, int nListBottom);
