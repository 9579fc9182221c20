#pragma once
// The interface designers' layout tool: while "Interface.DialogLayoutTool" is on, the dialog and the
// control under the cursor show their place and size in the debug text grid, and the arrow keys move
// the control by a pixel (ten with Control; the whole dialog with Shift). Main thread only.

// The frame calls it with 0 (print only); the game's key handling with the scan code of a pressed key.
void PrintDialogLayoutAtCursor(int nScanCode);
bool IsDialogLayoutToolOn();
