#pragma once
// The program's one input state: keyboard, mouse and up to four game pads, read once per pass and
// turned into input messages for the game (key down and up with repeat, button down and up, clicks
// and double clicks, the wheel, pad buttons with repeat and stick directions). Many subsystems read
// the state directly (cursor, buttons, keys, pad). Messages go to the game interface's input operation
// (IGameInterface::OnInputMessage); without a game interface they are dropped. Static state and
// free-standing operations; main thread only.
#include "enginecore/StdLib/SortArray.h"
#include "platform/window/InputDevices.h"

#include <cstdint>

// Input message codes.
constexpr int WM_KEYDOWN = 0x100;
constexpr int WM_KEYUP = 0x101;
constexpr int WM_LBUTTONDOWN = 0x201;
constexpr int WM_LBUTTONUP = 0x202;
constexpr int WM_LBUTTONDBLCLK = 0x203;
constexpr int WM_RBUTTONDOWN = 0x204;
constexpr int WM_RBUTTONUP = 0x205;
constexpr int WM_RBUTTONDBLCLK = 0x206;
constexpr int WM_MBUTTONDOWN = 0x207;
constexpr int WM_MBUTTONUP = 0x208;
constexpr int WM_MBUTTONDBLCLK = 0x209;
constexpr int WM_MOUSEWHEEL = 0x20A;
constexpr int WM_LBUTTONCLICK = 0x210;
constexpr int WM_RBUTTONCLICK = 0x211;
constexpr int WM_MBUTTONCLICK = 0x212;
constexpr int WM_PADBUTTONDOWN = 0x410;
constexpr int WM_PADBUTTONREPEAT = 0x411;
constexpr int WM_PADBUTTONUP = 0x412;
constexpr int WM_EXTBUTTONDOWN = 0x420;
constexpr int WM_EXTBUTTONUP = 0x421;

// Bits of the button and modifier mask.
constexpr uint32_t INPUT_MASK_LBUTTON = 0x0001;
constexpr uint32_t INPUT_MASK_RBUTTON = 0x0002;
constexpr uint32_t INPUT_MASK_SHIFT = 0x0004;
constexpr uint32_t INPUT_MASK_CTRL = 0x0008;
constexpr uint32_t INPUT_MASK_MBUTTON = 0x0010;
constexpr uint32_t INPUT_MASK_ALT = 0x0020;
constexpr uint32_t INPUT_MASK_KEYS_HELD = 0x0040;
// Never stored: added to the mask of an automatic key repeat and of a release completing a double click.
constexpr uint32_t INPUT_MASK_REPEAT = 0x0080;
// Buttons 3..7: 0x100 << (button - 3).
constexpr uint32_t INPUT_MASK_BUTTON3 = 0x0100;

// ReadInput flag: update every state, send no message.
constexpr int INPUT_NO_DISPATCH = 0x10000;

// Bits of s_nInputFlags.
constexpr uint32_t INPUT_FLAG_ACTIVE = 0x1;
constexpr uint32_t INPUT_FLAG_NUMLOCK_AT_START = 0x2;
constexpr uint32_t INPUT_FLAG_CAPSLOCK_AT_START = 0x4;
constexpr uint32_t INPUT_FLAG_SCROLLLOCK_AT_START = 0x8;
constexpr uint32_t INPUT_FLAG_REPLAY = 0x10;
constexpr uint32_t INPUT_FLAG_TRANSLATE_NUMPAD = 0x80000000u;

// Virtual pad buttons: 0..13 from the buttons word, 14 and 15 the triggers, 16..19 the left stick up,
// down, left, right, 20..23 the right stick.
constexpr int PAD_VIRTUAL_BUTTONS = 24;

class CMouseKbd {
public:
    // One held key, kept for key repeat; also the record of the key messages.
    struct CPressedKey {
        int32_t m_nScanCode = 0;
        int32_t m_nTranslated = 0;
        uint32_t m_nDueTime = 0;
    };
    // A cursor and wheel position (eighths of a pixel).
    struct SPressPos {
        int32_t m_nX = 0;
        int32_t m_nY = 0;
        int32_t m_nWheel = 0;
    };

    // ---- lifetime ----

    // Opens the devices, reads "Interface"\"EnablePad" and "TranslateNumKeys", detects the pad,
    // records the lock keys and activates input; false when the devices cannot be opened.
    static bool InitInputDevices(bool bFullScreen, int nScreenWidth, int nScreenHeight);
    // Stops pad input, releases the devices, restores the lock keys and frees the cursor.
    static bool DoneInputDevices();
    // Acquires or releases the devices and rebuilds or drops the held-key state; false only without
    // a keyboard.
    static bool ActivateInput(bool bActive);

    // ---- per pass ----

    // Reads the devices and sends the messages; 0, or 1 when the mouse read failed, 2 the keyboard.
    static int ReadInput(int nFlags);
    // A mouse event of the device buffer: with the system cursor a button goes where the cursor was then.
    static void ProcessBufferedMouseEvent(const SInputEvent& event, int nFlags);
    // Turns one device event into state and messages.
    static void ProcessMouseEvent(const SInputEvent& event, int nFlags);
    static void ProcessKeyEvent(const SInputEvent& event, int nFlags);
    // A character of the window system's text input (the event's data), sent as a key-down that carries
    // only the character, while an edit takes text.
    static void ProcessTextEvent(const SInputEvent& event, int nFlags);
    // Key repeat and pad buttons (parts of ReadInput).
    static void ProcessKeyRepeat(const uint8_t arrImmediate[256], int nFlags);
    static void ProcessPadButtons(int nFlags);
    // Virtual key, character (bits 8..15), 0x1000000 with left Alt, 0x2000000 for a system character.
    static int TranslateKey(int nScanCode, bool bDown);
    // Virtual key of a scan code with the always and keypad tables; 0 when none.
    static int ScanCodeToVirtualKey(int nScanCode);

    // ---- modes and settings ----

    static void SetInputDisplayMode(bool bFullScreen, int nWidth, int nHeight);
    static void SetSystemCursorMode(bool bOn);
    static void ClipCursorToWindow(bool bClip);
    static void EnablePadInput(bool bOn);
    static void DisablePad();
    static void UsePadWithoutMouse();
    static bool IsPadActive() { return s_bPadAvailable && s_bPadEnabled; }
    // Clamps to the screen and stores eighths; moves the system cursor in system-cursor mode.
    static void SetMousePosition(int nX, int nY);
    // Mask bit of mouse button 0..7 (0x1, 0x2, 0x10, then 0x100 << (button - 3)); 0 for others.
    static uint32_t GetButtonMask(int nButton);
    static bool GetPadLeftStick(float* pX, float* pY);
    static bool GetPadRightStick(float* pX, float* pY);
    static bool GetPadLeftStickScaled(float* pX, float* pY);
    static bool GetPadRightStickScaled(float* pX, float* pY);
    // Back to the state before InitInputDevices (tests; shutdown leaves the tuning values).
    static void ResetState();
    // The pad's hurt vibration starts now.
    static void StartHurtRumble();

    // ---- state read by the rest of the program ----

    static uint32_t s_nInputFlags;
    static bool s_bSystemCursor;
    // Console variables, so 32-bit words.
    static int s_bSwapButtons;
    static bool s_bFullScreen;
    static float s_fScreenScale;
    static float s_fMouseSensitivity;
    static int s_bMouseWheel;
    static int s_nScreenWidth;
    static int s_nScreenHeight;
    static int s_nCursorX;
    static int s_nCursorY;
    static int s_nWheel;
    static uint32_t s_nButtons;
    static uint8_t s_arrKeys[256];
    // Keys pressed during the last read, whether or not they are still down: a tap shorter than a frame
    // still counts as held by what polls the keys until the next read.
    static uint8_t s_arrPressedSinceRead[256];
    // The scan code of the last key pressed (the options' key capture reads it); 0 before any.
    static int s_nLastKeyCode;
    static CSSortArray<CPressedKey> s_arrPressedKeys;
    static uint32_t s_arrPressTime[INPUT_MOUSE_BUTTONS];
    static SPressPos s_arrPressPos[INPUT_MOUSE_BUTTONS];
    static uint32_t s_arrClickTime[INPUT_MOUSE_BUTTONS];
    static SPressPos s_arrClickPos[INPUT_MOUSE_BUTTONS];
    // A pad is connected while "EnablePad" is set and the player has not chosen mouse and keyboard.
    static bool s_bPadAvailable;
    static bool s_bPadEnabled;
    static int s_nPadIndex;
    static SPadState s_PadState;
    static uint32_t s_arrPadTime[PAD_VIRTUAL_BUTTONS];
    static uint32_t s_arrPadRepeatTime[PAD_VIRTUAL_BUTTONS];
    static int s_arrStickLock[8];
    static uint32_t s_nStrikeRumbleStart;
    static uint32_t s_nHurtRumbleStart;

    // Tuning values (console variables).
    static int s_nLeftDeadZone;
    static int s_nRightDeadZone;
    static int s_nTriggerThreshold;
    static int s_nButtonFirstRepeat;
    static int s_nButtonRepeat;
    static int s_nStickFirstRepeat;
    static int s_nStickRepeat;
    static float s_fStickThreshold;
    static int s_nStrikeRumbleTime;
    static int s_nStrikeRumbleSpeed;
    static int s_nStrikeRumbleMotor;
    static int s_nHurtRumbleTime;
    static int s_nHurtRumbleSpeed;
    static int s_nHurtRumbleMotor;

private:
    static void Send(int nCode, const void* pRecord, uint32_t nMask);
    static void ReadLockStates();
    static void ClearPadState();
    static void ClearButtonState();
    static void PollPads();
    // Follows pads plugged in and pulled out; true when that changed whether the pad is active.
    static bool FollowPadConnection();
    static void UpdateRumble();
    static void ReadSystemCursor();
    // The pointer at a pixel of the screen, held in eighths.
    static void PlaceCursorAtPixel(int nX, int nY);
    static void ProcessMissedChanges(const uint8_t arrImmediate[256], const SMouseImmediate& mouse, int nFlags);
    static void ProcessButtonEvent(int nButton, const SInputEvent& event, int nFlags);
    static void ProcessWheelEvent(const SInputEvent& event, int nFlags);
    static void UpdateModifierBits(int nScanCode, bool bDown);
    static void RemovePressedKey(int nScanCode);
    static void ApplyDeadZones(SPadState& state);
    static bool IsPadIdle(const SPadState& state);
    static bool GetStick(int16_t nX, int16_t nY, float* pX, float* pY, int nDeadZone);
    static int StickDirection(int16_t nX, int16_t nY, int nLockBase);
};
