#pragma once
// A rich text of any length that shows through a window (the reputation page's text, the entries of a
// list that scrolls): laid out at its rectangle's width without a height limit, as high as its text, moved
// vertically by its owner with SetTop and cut to the window's rectangle; it hides while it lies outside
// the window and tells whether it continues below it. Main thread only.
#include "gamecore/Interface/Controls/RichTextWidgets.h"

class CClipTextStatic : public CStaticEx {
public:
    // The caption at the rectangle's left, top and width; the clip rectangle in screen coordinates.
    int Create(const SInterfaceRect& clip, const CSStringW& strCaption, const SInterfaceRect& rect, CSDialog* pParent,
               int nId, CItemTemplate* pTemplate);
    // Moves the top there and cuts again when moved, just shown or forced.
    void SetTop(int nTop, int bForce);
    // The rectangle within the clip rectangle's top and bottom.
    SInterfaceRect GetClippedRect() const;
    int ContinuesBelow() const { return m_bContinuesBelow; }
    const SInterfaceRect& GetClip() const { return m_clip; }

    // The lines show against the clip rectangle, not the item's own.
    void ClipTextLines() override;

private:
    void HideGlyphsRightOfClip();

    SInterfaceRect m_clip;
    int m_bContinuesBelow = 1;
};
