#pragma once
// The edit fields of the online dialogs' forms: they never scroll sideways, and Tab moves the focus
// along a fixed order of control ids, wrapping from the last to the first (nothing moves when the focused
// control is not in the order).
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"

#include <span>
#include <string>
#include <string_view>

// The virtual key a released Tab reports.
constexpr int VK_TAB = 9;

class CSListBox;

// The selected line of a list, -1 when none or without a list (an emptied list may still hold a stale
// selection).
int GetSelectedListLine(const CSListBox* pList);
// A control of the form, null when the template has none of that id.
CSDialogItem* FindFormControl(CSDialog& dialog, int nId);
// The text of a field (empty without one), and a new text for it (skipped without one).
std::u16string GetFormFieldText(CSDialog& dialog, int nId);
void SetFormFieldText(CSDialog& dialog, int nId, std::u16string_view text);
// Gives each existing field of the list the no-sideways-scroll state bit.
// A check box's state (unchecked without one), and a new state for it.
bool IsChecked(CSDialog& dialog, int nId);
void SetChecked(CSDialog& dialog, int nId, bool bChecked);
void MarkFormFields(CSDialog& dialog, std::span<const int> fields);
void MoveFocusInOrder(CSDialog& dialog, std::span<const int> order);
