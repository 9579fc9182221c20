#pragma once
// The background of an entry in a list that scrolls inside a window (alchemy formulas, quest map
// entries): the owner moves it vertically with SetTop; it cuts its look to the window's rectangle, hides
// while it lies outside and tells whether it continues below the window. Main thread only.
#include "gamecore/Interface/Controls/TextItem.h"

class CClipBkgStatic : public CSStatic {
public:
    // The rectangle in screen coordinates; the static starts cut to the clip rectangle.
    int Create(const SInterfaceRect& rect, const SInterfaceRect& clip, CSDialog* pParent, CItemTemplate* pTemplate);
    // Moves the top there and cuts again when moved, just shown or forced.
    void SetTop(int nTop, int bForce);
    // The rectangle within the clip rectangle's top and bottom.
    SInterfaceRect GetClippedRect() const;
    int ContinuesBelow() const { return m_bContinuesBelow; }

    void Draw() override;

private:
    void Cut();

    SInterfaceRect m_clip;
    int m_bContinuesBelow = 0;
};
