#pragma once
// Where a control made from a template line stands: a design rectangle scaled to the screen and moved
// into the parent's client area, unless the style asks for screen coordinates (WS_POPUP).
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>

class CSDialog;

SInterfaceRect PlaceControlRect(const SInterfaceRect& rect, uint32_t nStyle, CSDialog* pParent);
