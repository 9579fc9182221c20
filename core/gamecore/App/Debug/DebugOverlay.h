#pragma once
// The game frame's debug overlay, printed into the debug text grid just before the grid is drawn: the
// world point under the cursor (row 1; hexadecimal while Shift is held), the frame-rate line (row 0,
// while the grid is shown) and, with the statistics switch on, the process statistics. Main thread only.

void DrawDebugOverlay();
