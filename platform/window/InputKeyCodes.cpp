/*
 * Translates keys between SDL scancodes, classic PC scan codes, virtual-key codes and typed
 * characters, for a fixed US layout. Constant pair lists hold the mappings; on first use they are
 * expanded into directly indexed arrays that the lookups share and never change afterwards.
 * Character lookup builds on the virtual-key lookup for letters and searches short lists for the
 * other keys. Throughout, 0 means that there is no mapping or no character. Extended keys come in
 * two notations: bit 7 set in a scan code, bit 8 set in the input of the virtual-key lookup.
 */
#include "platform/window/InputKeyCodes.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace {

// Two SDL keys may share one scan code, as SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH share
// 0x2B. The order of such entries matters, because the reverse lookup answers the first one
// listed.
struct SScanPair {
    SDL_Scancode m_eSdl;
    uint8_t m_nScan;
};

// The classic PC scan-code set (first set, extended keys with bit 7) by the USB key they sit on.
constexpr SScanPair SCAN_PAIRS[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_AUDIONEXT, 0x99}, {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0}, {SDL_SCANCODE_MUTE, 0xA0}, {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_AC_HOME, 0xB2}, {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF}, {SDL_SCANCODE_AC_SEARCH, 0xE5}, {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7}, {SDL_SCANCODE_AC_STOP, 0xE8}, {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA}, {SDL_SCANCODE_COMPUTER, 0xEB}, {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};

// The scan code needs 16 bits here because the extended mark lies above the low byte: the up arrow
// is 0xC8 as a scan code but 0x148 in this list, and keypad 8 is 0x48 in both. Several entries may
// give the same virtual key, such as 0x1C and 0x11C, so this mapping can't be reversed uniquely.
struct SVirtualPair {
    uint16_t m_nScan;  // extended bit in bit 8
    uint8_t m_nVirtualKey;
};

// The keyboard's own scan-code to virtual-key mapping, US layout. Keypad keys without the extended
// bit give their navigation codes; the caller's tables turn them into digits.
constexpr SVirtualPair VIRTUAL_PAIRS[] = {
    {0x01, 0x1B}, {0x02, '1'}, {0x03, '2'}, {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'},
    {0x08, '7'}, {0x09, '8'}, {0x0A, '9'}, {0x0B, '0'}, {0x0C, 0xBD}, {0x0D, 0xBB}, {0x0E, 0x08},
    {0x0F, 0x09}, {0x10, 'Q'}, {0x11, 'W'}, {0x12, 'E'}, {0x13, 'R'}, {0x14, 'T'}, {0x15, 'Y'},
    {0x16, 'U'}, {0x17, 'I'}, {0x18, 'O'}, {0x19, 'P'}, {0x1A, 0xDB}, {0x1B, 0xDD}, {0x1C, 0x0D},
    {0x1D, 0x11}, {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'}, {0x21, 'F'}, {0x22, 'G'}, {0x23, 'H'},
    {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x27, 0xBA}, {0x28, 0xDE}, {0x29, 0xC0}, {0x2A, 0x10},
    {0x2B, 0xDC}, {0x2C, 'Z'}, {0x2D, 'X'}, {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'}, {0x31, 'N'},
    {0x32, 'M'}, {0x33, 0xBC}, {0x34, 0xBE}, {0x35, 0xBF}, {0x36, 0x10}, {0x37, 0x6A}, {0x38, 0x12},
    {0x39, 0x20}, {0x3A, 0x14}, {0x3B, 0x70}, {0x3C, 0x71}, {0x3D, 0x72}, {0x3E, 0x73}, {0x3F, 0x74},
    {0x40, 0x75}, {0x41, 0x76}, {0x42, 0x77}, {0x43, 0x78}, {0x44, 0x79}, {0x45, 0x90}, {0x46, 0x91},
    {0x47, 0x24}, {0x48, 0x26}, {0x49, 0x21}, {0x4A, 0x6D}, {0x4B, 0x25}, {0x4C, 0x0C}, {0x4D, 0x27},
    {0x4E, 0x6B}, {0x4F, 0x23}, {0x50, 0x28}, {0x51, 0x22}, {0x52, 0x2D}, {0x53, 0x2E}, {0x56, 0xE2},
    {0x57, 0x7A}, {0x58, 0x7B}, {0x64, 0x7C}, {0x65, 0x7D}, {0x66, 0x7E},
    {0x110, 0xB1}, {0x119, 0xB0}, {0x11C, 0x0D}, {0x11D, 0x11}, {0x120, 0xAD}, {0x122, 0xB3},
    {0x124, 0xB2}, {0x12E, 0xAE}, {0x130, 0xAF}, {0x132, 0xAC}, {0x135, 0x6F}, {0x137, 0x2C},
    {0x138, 0x12}, {0x145, 0x13}, {0x147, 0x24}, {0x148, 0x26}, {0x149, 0x21}, {0x14B, 0x25},
    {0x14D, 0x27}, {0x14F, 0x23}, {0x150, 0x28}, {0x151, 0x22}, {0x152, 0x2D}, {0x153, 0x2E},
    {0x15B, 0x5B}, {0x15C, 0x5C}, {0x15D, 0x5D}, {0x15F, 0x5F}, {0x165, 0xAA}, {0x166, 0xAB},
    {0x167, 0xA8}, {0x168, 0xA9}, {0x169, 0xA7}, {0x16A, 0xA6}, {0x16C, 0xB4}, {0x16D, 0xB5},
};

// Characters of the keys that type one (US layout): without and with Shift.
struct SCharPair {
    uint8_t m_nScan;
    // Also the answer under Shift when m_cShifted is 0.
    char m_cPlain;
    char m_cShifted;
};

// Uses the bit 7 notation, hence 0xB5 for keypad divide. Letters are absent because
// ScanCodeToCharacter computes them from the virtual key. The keypad operators are listed here and
// not with the digits, so they type whatever the Num Lock state.
constexpr SCharPair CHAR_PAIRS[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x27, ';', ':'},
    {0x28, '\'', '"'}, {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x33, ',', '<'}, {0x34, '.', '>'},
    {0x35, '/', '?'}, {0x39, ' ', ' '}, {0x37, '*', '*'}, {0x4A, '-', '-'}, {0x4E, '+', '+'},
    {0xB5, '/', '/'}, {0x56, '\\', '|'},
};

// Keypad digits typed while Num Lock is on.
constexpr SCharPair KEYPAD_PAIRS[] = {
    {0x47, '7', 0}, {0x48, '8', 0}, {0x49, '9', 0}, {0x4B, '4', 0}, {0x4C, '5', 0}, {0x4D, '6', 0},
    {0x4F, '1', 0}, {0x50, '2', 0}, {0x51, '3', 0}, {0x52, '0', 0}, {0x53, '.', 0},
};

// An int, so that the range check compares it with a signed scancode without mixing signedness.
constexpr int SDL_TABLE_SIZE = SDL_NUM_SCANCODES;

// The lists expanded for constant-time lookup. Entries without a pair stay 0 through the value
// initialization, which is what makes 0 the "not mapped" answer.
struct STables {
    std::array<uint8_t, SDL_TABLE_SIZE> m_arrFromSdl{};
    // Wider than a byte because SDL scancodes go beyond 255, for example those of the media keys.
    std::array<uint16_t, 256> m_arrToSdl{};
    // Indexed by 9 bits: the low byte plus the extended bit.
    std::array<uint8_t, 512> m_arrVirtual{};
};

// Builds the tables on the first call and returns the same object from then on. The array indexing
// is unchecked, so callers must check their range first.
const STables& Tables()
{
    static const STables tables = [] {
        STables t;
        for (const SScanPair& pair : SCAN_PAIRS) {
            t.m_arrFromSdl[pair.m_eSdl] = pair.m_nScan;
            // Keeps the first SDL key listed for a scan code: 0x2B goes back to
            // SDL_SCANCODE_BACKSLASH although SDL_SCANCODE_NONUSHASH also maps to it. Without the
            // test the last entry would win.
            if (t.m_arrToSdl[pair.m_nScan] == 0)
                t.m_arrToSdl[pair.m_nScan] = uint16_t(pair.m_eSdl);
        }
        for (const SVirtualPair& pair : VIRTUAL_PAIRS)
            t.m_arrVirtual[pair.m_nScan] = pair.m_nVirtualKey;
        return t;
    }();
    return tables;
}

// Linear search; the first entry with the scan code decides. Returns 0 when there is none, which
// callers can test directly as "no character".
int FindChar(const SCharPair* pPairs, size_t nCount, int nScanCode, bool bShifted)
{
    for (size_t i = 0; i < nCount; ++i) {
        // The cast to unsigned char keeps the result from ever being negative where char is
        // signed.
        if (pPairs[i].m_nScan == nScanCode)
            return (unsigned char)(bShifted && pPairs[i].m_cShifted ? pPairs[i].m_cShifted : pPairs[i].m_cPlain);
    }
    return 0;
}

} // namespace

// Answers 0 for out-of-range values and for keys without a pair. Keypad Enter, for one, gives
// 0x9C, distinct from 0x1C of the main Enter key.
int SdlScancodeToScanCode(int nSdlScancode)
{
    if (nSdlScancode <= 0 || nSdlScancode >= SDL_TABLE_SIZE)
        return 0;
    return Tables().m_arrFromSdl[size_t(nSdlScancode)];
}

// The reverse direction, taking the bit 7 notation. A round trip from SDL and back may end on a
// different key where two share a scan code.
int ScanCodeToSdlScancode(int nScanCode)
{
    if (nScanCode <= 0 || nScanCode > 255)
        return 0;
    return Tables().m_arrToSdl[size_t(nScanCode)];
}

// Expects the extended mark in bit 8, so a bit 7 code must be converted first: 0xC8 becomes (0xC8
// & 0x7F) | 0x100 = 0x148, which gives 0x26. Passed unconverted, 0xC8 finds an empty entry and
// gives 0.
int MapScanCodeToVirtualKey(int nScanCodeWithExtendedBit)
{
    if (nScanCodeWithExtendedBit <= 0 || nScanCodeWithExtendedBit >= 512)
        return 0;
    return Tables().m_arrVirtual[size_t(nScanCodeWithExtendedBit)];
}

// Takes the bit 7 notation and tries, in this order, the fixed control keys, letters, the Ctrl
// cutoff, Num Lock digits and the remaining characters. The order decides which modifier wins.
int ScanCodeToCharacter(int nScanCode, uint32_t nModifiers)
{
    const bool bShift = (nModifiers & KEY_CHAR_SHIFT) != 0;
    const bool bCtrl = (nModifiers & KEY_CHAR_CTRL) != 0;
    // Handled before any modifier is looked at, so Escape, Backspace, Tab and both Enter keys give
    // their control character even with Ctrl or Shift held.
    switch (nScanCode) {
    case 0x01: return 27;
    case 0x0E: return 8;
    case 0x0F: return 9;
    case 0x1C:
    case 0x9C: return 13;
    default: break;
    }
    // The code goes in with bit 7 as it is. The virtual-key list has no entries from 0x80 to 0xFF,
    // so an extended key yields 0 and can't be taken for a letter.
    const int nVirtualKey = MapScanCodeToVirtualKey(nScanCode);
    // Letter virtual keys equal the ASCII capitals, and the navigation and function key codes lie
    // outside that range.
    if (nVirtualKey >= 'A' && nVirtualKey <= 'Z') {
        // Ctrl with a letter gives 1 to 26: scan code 0x2E is 'C', so Ctrl+C gives 67 - 65 + 1 =
        // 3. Shift and Caps Lock make no difference here.
        if (bCtrl)
            return nVirtualKey - 'A' + 1;
        // Shift and Caps Lock cancel each other: either one alone gives a capital, both together a
        // small letter.
        const bool bUpper = bShift != ((nModifiers & KEY_CHAR_CAPSLOCK) != 0);
        return bUpper ? nVirtualKey : nVirtualKey - 'A' + 'a';
    }
    // Must follow the letter branch, which has its own Ctrl results; other keys type nothing with
    // Ctrl held.
    if (bCtrl)
        return 0;
    // Scan code 0x47 types '7' with Num Lock on and Shift up. Otherwise it falls through to the
    // general list, which lacks it, and gives 0. The separate Home key, 0xC7, is in neither list
    // and never types a digit.
    if ((nModifiers & KEY_CHAR_NUMLOCK) && !bShift) {
        if (const int nDigit = FindChar(KEYPAD_PAIRS, std::size(KEYPAD_PAIRS), nScanCode, false))
            return nDigit;
    }
    return FindChar(CHAR_PAIRS, std::size(CHAR_PAIRS), nScanCode, bShift);
}
