#pragma once
// The text of an entry in a list that scrolls inside a window (alchemy formulas, quest map entries):
// laid out without a height limit, moved vertically by the owner with SetTop, showing only the lines
// inside the window and no glyph right of it, hidden while it lies outside; it tells whether it
// continues below the window. Main thread only.
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Widgets/ClipBkgStatic.h"

class CClipTextStatic : public CStaticEx {
public:
    // The rectangle's left, top and right place the text (screen coordinates); its height becomes the
    // text's.
    int Create(const SInterfaceRect& clip, const CSStringW& strCaption, const SInterfaceRect& rect, CSDialog* pParent,
               int nId, CItemTemplate* pTemplate);
    // Moves the top there; the visible lines follow the clip rectangle when moved, just shown or forced.
    void SetTop(int nTop, int bForce);
    SInterfaceRect GetClippedRect() const { return ClippedRect(m_rect, m_clip); }
    int ContinuesBelow() const { return m_bContinuesBelow; }

    // The visible lines are set against the clip rectangle by SetTop, never against the client area.
    void ClipTextLines() override { m_bClipOutOfDate = 0; }
    // The layout keeps each line's glyphs, so that lines can be cut to the window.
    int IsTextClipped() override { return 1; }

private:
    void HideGlyphsRightOfClip();

    SInterfaceRect m_clip;
    int m_bContinuesBelow = 1;
};
