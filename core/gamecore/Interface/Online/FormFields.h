#pragma once
// The edit fields of the online dialogs' forms: they never scroll sideways, and Tab moves the focus
// along a fixed order of control ids, wrapping from the last to the first (nothing moves when the focused
// control is not in the order).
#include "gamecore/Interface/Controls/Dialog.h"

#include <span>

// The virtual key a released Tab reports.
constexpr int VK_TAB = 9;

// Gives each existing field of the list the no-sideways-scroll state bit.
void MarkFormFields(CSDialog& dialog, std::span<const int> fields);
void MoveFocusInOrder(CSDialog& dialog, std::span<const int> order);
