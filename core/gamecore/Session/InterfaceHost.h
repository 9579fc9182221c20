#pragma once
// What the interface item engine asks of the shell: the interface clock, the rendered-frame count, the
// cursor and the pad state. One interface and one global pointer; the shell installs its host at
// start-up, tests their own. Without a host the clock stands at 0, no frame has been drawn, the cursor
// is at the origin and no pad is in use. Main thread only.
#include <cstdint>

class IInterfaceHost {
public:
    virtual ~IInterfaceHost() = default;
    // Thirtieths of a second of real time since start.
    virtual uint32_t GetInterfaceTime() = 0;
    // Ticks of the interface clock per second.
    virtual int GetInterfaceTimeRate() { return 30; }
    // Frames rendered so far.
    virtual uint32_t GetFrameCount() = 0;
    // The cursor position in 1/8 pixel.
    virtual void GetCursorPosition(int& nX8, int& nY8) = 0;
    // Moves the cursor to a pixel (the pad selection puts it on the selected control).
    virtual void SetCursorPosition(int, int) {}
    // The mouse buttons and modifier keys held now, in the input layer's modifier word.
    virtual uint32_t GetMouseButtons() { return 0; }
    // A game pad is present and pad input is enabled.
    virtual bool IsPadInUse() = 0;
    // The mouse cursor's size in pixels.
    virtual int GetCursorSize() { return 32; }
    // The left stick of the pad in use, each axis -32768..32767 with y up; 0, 0 when centred or none.
    virtual void GetPadLeftStick(int& x, int& y) { x = y = 0; }
    // The right stick of the pad in use, each axis -1..1 with y up, an axis turned round where the
    // player's look setting inverts it; 0, 0 when centred or none.
    virtual void GetPadRightStick(float& x, float& y) { x = y = 0.0f; }
    // Whether the pad button of that pad code is held now.
    virtual bool IsPadCodeHeld(int) { return false; }
    // Whether the key of that scan code is held now.
    virtual bool IsKeyHeld(int) { return false; }
    // The direction byte (relative to the camera: 0 forward, 64 right) in which the player's movement
    // input steers the hero now; false when it asks for none.
    virtual bool GetMouseMoveDirection(uint8_t&) { return false; }
    // Writes a line of the debug text grid at a row (the designers' tools show what they measure there).
    virtual void PrintDebugLine(int, const char*) {}
};

IInterfaceHost* GetInterfaceHost();
// Installs the host (null: none); returns the one installed before.
IInterfaceHost* SetInterfaceHost(IInterfaceHost* pHost);

// The host's answers, or those of no host.
uint32_t GetInterfaceTime();
int GetInterfaceTimeRate();
uint32_t GetInterfaceFrameCount();
void GetInterfaceCursor(int& x, int& y);
void SetInterfaceCursor(int x, int y);
bool IsInterfacePadInUse();
uint32_t GetInterfaceMouseButtons();
int GetInterfaceCursorSize();
void GetInterfacePadLeftStick(int& x, int& y);
void GetInterfacePadRightStick(float& x, float& y);
bool IsInterfacePadCodeHeld(int nCode);
bool IsInterfaceKeyHeld(int nScanCode);
bool GetInterfaceMouseMoveDirection(uint8_t& nDirection);
bool IsInterfaceAltKeyHeld();
void PrintInterfaceDebugLine(int nRow, const char* szText);
