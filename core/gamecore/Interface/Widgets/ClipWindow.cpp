/*
 * Moves a list entry, shows or hides it against a window's top and bottom, and tells the caller
 * whether to cut it again.
 */
#include "gamecore/Interface/Widgets/ClipWindow.h"

#include "gamecore/Interface/Controls/DialogItem.h"

#include <algorithm>

namespace {

constexpr int SHOW_WINDOW = 5;
constexpr int HIDE_WINDOW = 0;

} // namespace

bool MoveWithinClipWindow(CSDialogItem& item, int nTop, const SInterfaceRect& clip, int bForce)
{
    const bool bMoved = nTop != item.GetRect().top;
    if (bMoved)
        item.Move(0, nTop - item.GetRect().top);
    const SInterfaceRect& rect = item.GetRect();
    // Both comparisons are strict, so touching an edge is not overlapping: for a window from 100
    // to 300, an item from 300 to 340 is hidden.
    if (rect.top < clip.bottom && clip.top < rect.bottom) {
        if (!item.IsVisible()) {
            item.ShowWindow(SHOW_WINDOW);
            return true;
        }
        return bMoved || bForce;
    }
    if (item.IsVisible())
        item.ShowWindow(HIDE_WINDOW);
    return false;
}

SInterfaceRect ClippedToWindow(const SInterfaceRect& rect, const SInterfaceRect& clip)
{
    SInterfaceRect clipped = rect;
    clipped.top = std::max(clipped.top, clip.top);
    clipped.bottom = std::min(clipped.bottom, clip.bottom);
    return clipped;
}
