#pragma once
#include <cstdint>

// The key codes the game speaks: keyboard scan codes of the classic PC set (one byte; the keys that
// the set reaches through the extended prefix carry bit 7), and virtual-key codes. Tables here turn
// the window system's keys (SDL scan codes, USB usage numbers) into them.

// Scan codes the input layer itself looks at.
constexpr int KEY_SCAN_ESCAPE = 1;
constexpr int KEY_SCAN_TAB = 15;
constexpr int KEY_SCAN_LCONTROL = 29;
constexpr int KEY_SCAN_LSHIFT = 42;
constexpr int KEY_SCAN_RSHIFT = 54;
constexpr int KEY_SCAN_LALT = 56;
constexpr int KEY_SCAN_CAPSLOCK = 58;
constexpr int KEY_SCAN_NUMLOCK = 69;
constexpr int KEY_SCAN_SCROLLLOCK = 70;
constexpr int KEY_SCAN_RCONTROL = 157;
constexpr int KEY_SCAN_RALT = 184;

// Virtual-key codes the dialogs answer.
constexpr int VKEY_ESCAPE = 0x1B;

// Scan code of an SDL scan code; 0 when the game has no code for that key.
int SdlScancodeToScanCode(int nSdlScancode);
// The SDL scan code of a game scan code; 0 when none.
int ScanCodeToSdlScancode(int nScanCode);

// Virtual-key code of a scan code whose extended bit sits in bit 8 (the keyboard's own mapping, US
// layout; the keypad keys give their navigation codes); 0 when the key has none.
int MapScanCodeToVirtualKey(int nScanCodeWithExtendedBit);

// Modifier states for the character of a key.
constexpr uint32_t KEY_CHAR_SHIFT = 1;
constexpr uint32_t KEY_CHAR_CTRL = 2;
constexpr uint32_t KEY_CHAR_CAPSLOCK = 4;
constexpr uint32_t KEY_CHAR_NUMLOCK = 8;

// The character a key press types (US layout): letters, digits and punctuation with Shift and Caps
// Lock, the control characters of Ctrl + letter, Enter 13, Backspace 8, Tab 9, Escape 27, and the
// keypad digits while Num Lock is on. 0 when the key types nothing.
int ScanCodeToCharacter(int nScanCode, uint32_t nModifiers);
