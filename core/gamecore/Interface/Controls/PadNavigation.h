#pragma once
// The geometry of pad navigation in dialogs: where the cursor sits on a selected item, and the two ways
// of scoring a candidate item for a push in a direction (by angle for free layouts, by rows for vertical
// menus). Directions are bytes, 256 to a turn: 0 up, 64 right, 128 down, 192 left; angle differences are
// taken as signed bytes, so they wrap around the full turn. Main thread only.
#include "gamecore/Interface/Items/InterfaceRect.h"

class CInterfaceItem;

struct SPadPoint {
    int x = 0;
    int y = 0;
};

// A candidate whose angular span lies further than this from the pushed direction is rejected.
constexpr int PAD_MAX_OUTSIDE_DEVIATION = 16;

// Near the top-right corner of the rectangle, a third of the cursor size inside, kept on the screen.
SPadPoint GetPadCursorPoint(const SInterfaceRect& rect);
// The rectangle the search starts from and aims at: a combo box's edit part, else the item's rectangle.
SInterfaceRect GetPadNavigationRect(CInterfaceItem& item);
// The direction of the left stick, 0 without a pad or with the stick centred.
int GetXPadStickAngle();
// True when none of the other three directional-pad directions is held; codes above 3 always are.
bool IsXPadDirectionClear(int nCode);
// 0 rejects the candidate; otherwise the score (smaller is better).
int ScorePadTargetByAngle(const SInterfaceRect& from, const SInterfaceRect& candidate, int nDirection, int& nScore);
int ScorePadTargetByRow(const SInterfaceRect& from, const SInterfaceRect& candidate, int nDirection, int& nScore);
