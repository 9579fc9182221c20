#pragma once
// The style names a dialog template may use, with their Win32 values (window, extended window, dialog,
// edit, button, static, list box, combo box, scroll bar and trackbar styles), looked up without case.
#include <cstdint>
#include <string_view>

// False when the name is not a style name.
bool FindDialogStyleName(std::string_view name, uint32_t& nValue);
// The number of names the table holds.
int GetDialogStyleNameCount();
