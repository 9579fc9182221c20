#pragma once
// The device cursor: in hardware-cursor mode the pointer is the device's own, its picture taken from the
// texture of the cursor effect's first particle. The device is told only what changed, except that
// after the state was forgotten (a device reset, a new device) the next three calls show the cursor
// whatever they ask, so that it comes back. While a game pad is in use the device cursor is left alone.
// Main thread only.

class c_D3DTEXTURE;

// Shows or hides the device cursor (see above for the three forced shows).
void ShowHardwareCursor(int bShow);
// Installs cursor nNumber's picture in the device cursor and shows it (a negative number hides it); a
// number without a picture falls back to cursor 0's, and the first picture after the state was
// forgotten is always cursor 0's.
void SetCursorBitmap(int nNumber);
// The picture of cursor nNumber and its hot spot (pixels, scaled to the screen); null when the cursor
// has no effect, no particle with a texture, or its texture is not loaded yet.
c_D3DTEXTURE* GetCursorBitmap(int nNumber, int& nHotX, int& nHotY);
// Shows the device cursor when hardware-cursor mode and every cursor switch allow it, else hides it.
void RefreshHardwareCursor();
// From the player's settings: hardware-cursor mode on or off.
void SetHardwareCursorMode(int bOn);
int IsHardwareCursorMode();
// Forgets the installed picture and the shown state (a device reset, a new device); bClearForced also
// ends the forced shows.
void ForgetHardwareCursorState(int bClearForced);
