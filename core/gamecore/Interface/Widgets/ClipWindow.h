#pragma once
// What the entries of a list that scrolls through a window share: an entry shows only while it overlaps
// the window's rectangle. Main thread only.
#include "gamecore/Interface/Items/InterfaceRect.h"

class CSDialogItem;

// Moves the item's top there, shows or hides it by whether it overlaps the clip rectangle, and answers
// whether its visible part must be cut again (it was just shown, moved, or bForce asks).
bool MoveWithinClipWindow(CSDialogItem& item, int nTop, const SInterfaceRect& clip, int bForce);
// The item's rectangle within the clip rectangle's top and bottom.
SInterfaceRect ClippedToWindow(const SInterfaceRect& rect, const SInterfaceRect& clip);
