#include "platform/window/InputKeyCodes.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

TEST(InputKeyCodes, ScanCodesOfSdlKeys)
{
    struct Case {
        SDL_Scancode eSdl;
        int nScan;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_PAUSE, 197}, {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_MEDIASELECT, 237},
        {SDL_SCANCODE_F20, 0}, {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlScancodeToScanCode(c.eSdl), c.nScan) << c.eSdl;
        if (c.nScan) {
            EXPECT_EQ(SdlScancodeToScanCode(ScanCodeToSdlScancode(c.nScan)), c.nScan);
        }
    }
    EXPECT_EQ(SdlScancodeToScanCode(-1), 0);
    EXPECT_EQ(SdlScancodeToScanCode(100000), 0);
}

TEST(InputKeyCodes, VirtualKeysAndCharacters)
{
    struct Case {
        int nScan;        // extended bit in bit 8
        int nVirtualKey;
    };
    const Case keys[] = {{0x1E, 'A'}, {0x0B, '0'}, {0x1C, 0x0D}, {0x11C, 0x0D}, {0x47, 0x24}, {0x135, 0x6F},
                         {0x2A, 0x10}, {0x138, 0x12}, {0x57, 0x7A}, {0x70, 0}, {600, 0}};
    for (const Case& c : keys)
        EXPECT_EQ(MapScanCodeToVirtualKey(c.nScan), c.nVirtualKey) << c.nScan;

    struct CharCase {
        int nScan;
        uint32_t nModifiers;
        int nChar;
    };
    const CharCase chars[] = {
        {0x1E, 0, 'a'}, {0x1E, KEY_CHAR_SHIFT, 'A'}, {0x1E, KEY_CHAR_CAPSLOCK, 'A'},
        {0x1E, KEY_CHAR_SHIFT | KEY_CHAR_CAPSLOCK, 'a'}, {0x1E, KEY_CHAR_CTRL, 1}, {0x03, KEY_CHAR_SHIFT, '@'},
        {0x4F, KEY_CHAR_NUMLOCK, '1'}, {0x4F, 0, 0}, {0x01, 0, 27}, {0x0E, 0, 8}, {0x3B, 0, 0},
    };
    for (const CharCase& c : chars)
        EXPECT_EQ(ScanCodeToCharacter(c.nScan, c.nModifiers), c.nChar) << c.nScan << " " << c.nModifiers;
}
