#pragma once
// Small geometry helpers shared by the dialogs, their controls and the item screens: the point test with
// the right and bottom edges outside, moving an item to a corner, and the two scaling rules from the
// 1024 x 768 design space (dialogs follow the screen size with their position, controls follow the
// interface scale factors with both position and size). Main thread only.
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>

class CInterfaceItem;

// Design space of every dialog template.
constexpr int DESIGN_WIDTH = 1024;
constexpr int DESIGN_HEIGHT = 768;

// Non-zero when (x, y) lies in the rectangle: left and top edges inside, right and bottom outside.
int PtInRectXY(int x, int y, const SInterfaceRect& rect);
// Moves the item so that its top-left corner lands on (x, y); what the item's Move answers.
int MoveItemTo(int x, int y, CInterfaceItem& item);
// value x factor rounded half away from zero.
int RoundScaled(double fValue);
// A dialog's design rectangle on the screen; with DS_SYSMODAL a rectangle spanning the whole design
// width or height spans the whole screen width or height exactly.
SInterfaceRect ScaleDesignRect(const SInterfaceRect& rect, uint32_t nStyle);
// A control's rectangle: every edge multiplied by the horizontal or vertical scale factor.
SInterfaceRect ScaleItemRect(const SInterfaceRect& rect);
