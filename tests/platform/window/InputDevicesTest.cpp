/*
 * Feeds keyboard, mouse, pad and text input into CInputDevices and reads it back in its different
 * forms. SDL events, or direct pushes, update an immediate state and, for an acquired device, a
 * buffer of timed events; text goes into a queue of its own. The tests use a fake clock where time
 * stamps matter and a window on the dummy driver where the real pointer has to move. They also
 * cover lost devices, full buffers and switched-off pads.
 */
#include "platform/window/InputDevices.h"

#include "platform/clock/FakeClock.h"
#include "platform/window/AppWindow.h"
#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

namespace {

// The event starts zeroed, so fields not set here read as zero. The repeat flag marks a press that
// comes from holding the key down.
SDL_Event KeyEvent(SDL_Scancode eScancode, bool bDown, bool bRepeat = false)
{
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = eScancode;
    event.key.repeat = bRepeat;
    return event;
}

SDL_Event ButtonEvent(int nSdlButton, bool bDown)
{
    SDL_Event event{};
    event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = uint8_t(nSdlButton);
    return event;
}

} // namespace

TEST(InputDevices, SdlEventsBecomeBufferedDeviceEventsInOneOrder)
{
    CFakeClock clock;
    // Puts the fake clock in place of the host clock, so the buffered events carry times the test
    // has chosen: 5000 and, after the step below, 5007.
    CScopedHostClock scoped(clock);
    clock.AdvanceMs(5000);
    CInputDevices devices;
    devices.AcquireKeyboard(true);
    devices.AcquireMouse(true);

    devices.OnSdlEvent(KeyEvent(SDL_SCANCODE_A, true));
    devices.OnSdlEvent(KeyEvent(SDL_SCANCODE_A, true, true));
    clock.AdvanceMs(7);
    devices.OnSdlEvent(ButtonEvent(SDL_BUTTON_RIGHT, true));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Two notches towards the user; with 120 units a notch they are read back as -240.
    wheel.wheel.y = -2;
    devices.OnSdlEvent(wheel);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 30;
    // Only the horizontal movement is set, so a single X event is buffered and none for Y. The
    // absolute 40 and 30 go to the system cursor instead.
    motion.motion.xrel = 3;
    devices.OnSdlEvent(motion);
    // This key was never pressed, yet its release is still reported, with data 0.
    devices.OnSdlEvent(KeyEvent(SDL_SCANCODE_KP_ENTER, false));

    SInputEvent keys[8];
    SInputEvent mouse[8];
    int nKeys = 0;
    int nMouse = 0;
    ASSERT_EQ(devices.ReadKeyEvents(keys, 8, &nKeys), INPUT_READ_OK);
    ASSERT_EQ(devices.ReadMouseEvents(mouse, 8, &nMouse), INPUT_READ_OK);
    ASSERT_EQ(nKeys, 2) << "the window system's own repeats are dropped";
    // SDL's scancodes are translated to other key numbers: A becomes 30 and the keypad's Enter
    // 156.
    EXPECT_EQ(keys[0].m_nOffset, 30u);
    EXPECT_EQ(keys[0].m_nData, 0x80u);
    EXPECT_EQ(keys[0].m_nTime, 5000u);
    EXPECT_EQ(keys[1].m_nOffset, 156u);
    EXPECT_EQ(keys[1].m_nData, 0u);
    ASSERT_EQ(nMouse, 3);
    EXPECT_EQ(mouse[0].m_nOffset, INPUT_OFFSET_BUTTON0 + 1);
    EXPECT_EQ(mouse[0].m_nTime, 5007u);
    EXPECT_EQ(mouse[1].m_nOffset, INPUT_OFFSET_WHEEL);
    EXPECT_EQ(int32_t(mouse[1].m_nData), -240);
    EXPECT_EQ(mouse[2].m_nOffset, INPUT_OFFSET_X);
    // The keyboard and mouse buffers share one run of sequence numbers, so a reader can merge them
    // in the order things happened.
    EXPECT_TRUE(keys[0].m_nSequence < mouse[0].m_nSequence && mouse[2].m_nSequence < keys[1].m_nSequence);

    uint8_t arrKeys[256];
    devices.GetKeyboardState(arrKeys);
    EXPECT_EQ(arrKeys[30], 0x80);
    SMouseImmediate state;
    devices.GetMouseState(state);
    EXPECT_EQ(state.m_arrButtons[1], 0x80);
    // The immediate state holds the relative movement, 3, not the pointer's position.
    EXPECT_EQ(state.m_nX, 3);
    int nX = 0, nY = 0;
    devices.GetSystemCursor(nX, nY);
    EXPECT_EQ(nX, 40);
    EXPECT_EQ(nY, 30);
}

TEST(InputDevices, UnacquiredAndLostDevices)
{
    CInputDevices devices;
    devices.PushKey(30, true);
    SInputEvent events[4];
    // Starts at -1 to show that a failed read still sets the count to zero.
    int nCount = -1;
    EXPECT_EQ(devices.ReadKeyEvents(events, 4, &nCount), INPUT_READ_FAILED);
    EXPECT_EQ(nCount, 0);
    uint8_t arrKeys[256];
    devices.GetKeyboardState(arrKeys);
    EXPECT_EQ(arrKeys[30], 0x80) << "the immediate state follows the keyboard even when not acquired";

    devices.AcquireKeyboard(true);
    // After a loss, reads report it until the keyboard is acquired again.
    devices.SimulateKeyboardLost();
    EXPECT_EQ(devices.ReadKeyEvents(events, 4, &nCount), INPUT_READ_LOST);
    devices.AcquireKeyboard(true);
    EXPECT_EQ(devices.ReadKeyEvents(events, 4, &nCount), INPUT_READ_OK);

    // The buffer keeps the newest events when it overflows.
    for (int i = 0; i < CInputDevices::EVENT_BUFFER_SIZE + 10; ++i)
        devices.PushKey(30, (i & 1) == 0);
    // Ten places larger than the buffer, so the count is limited by the buffer and not by this
    // array.
    SInputEvent all[CInputDevices::EVENT_BUFFER_SIZE + 10];
    devices.ReadKeyEvents(all, CInputDevices::EVENT_BUFFER_SIZE + 10, &nCount);
    EXPECT_EQ(nCount, CInputDevices::EVENT_BUFFER_SIZE);
}

TEST(InputDevices, InjectedPadsAnswerAndRecordVibration)
{
    CInputDevices devices;
    SPadState state;
    state.m_nButtons = 0x1000;
    devices.InjectPad(2, true, state);
    EXPECT_FALSE(devices.IsPadConnected(0));
    EXPECT_TRUE(devices.IsPadConnected(2));
    SPadState read;
    ASSERT_TRUE(devices.PollPad(2, read));
    EXPECT_EQ(read.m_nButtons, 0x1000);
    devices.SetPadVibration(2, 100, 64000);
    uint16_t nLeft = 0, nRight = 0;
    devices.GetPadVibration(2, nLeft, nRight);
    EXPECT_EQ(nLeft, 100);
    EXPECT_EQ(nRight, 64000);
    // Switching pads off silences an injected pad as well, though it was connected a moment
    // before.
    devices.EnablePads(false);
    EXPECT_FALSE(devices.PollPad(2, read)) << "switched-off pads do not answer";
    EXPECT_FALSE(devices.PollPad(7, read));
}

TEST(InputDevices, TextEventsQueueTheirCharactersUpToTheQueueSize)
{
    CInputDevices devices;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Six bytes of UTF-8, 1 + 2 + 3, which become three events of one UTF-16 unit each.
    std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC");  // a, e acute, the euro sign
    devices.OnSdlEvent(text);
    SInputEvent arrOut[8] = {};
    ASSERT_EQ(devices.ReadText(arrOut, 8), 3);
    EXPECT_EQ(std::u16string({char16_t(arrOut[0].m_nData), char16_t(arrOut[1].m_nData), char16_t(arrOut[2].m_nData)}),
              u"a\u00E9\u20AC");
    // Reading takes the characters out, so a second read finds none.
    EXPECT_EQ(devices.ReadText(arrOut, 8), 0);
    // A reader that stops reading loses what no longer fits, never more.
    devices.PushText(std::u16string(CInputDevices::TEXT_QUEUE_SIZE + 10, u'x'));
    std::vector<SInputEvent> arrAll(CInputDevices::TEXT_QUEUE_SIZE + 10);
    EXPECT_EQ(devices.ReadText(arrAll.data(), int(arrAll.size())), int(CInputDevices::TEXT_QUEUE_SIZE));
}

// Mouse look puts the pointer back in the middle of the window every frame: the window system's pointer
// goes there, so the next movement of the mouse starts from the middle and not from where the hand left
// it.
TEST(InputDevices, TheSystemCursorGoesWhereTheGamePutsIt)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(StartVideo());
    {
        CAppWindow window;
        ASSERT_TRUE(window.Create(320, 200, false));
        CInputDevices devices;
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        // SetSystemCursor takes no window, so the movement event brings the window's id along with
        // the position.
        motion.motion.windowID = SDL_GetWindowID(window.GetSdlWindow());
        motion.motion.x = 300;
        motion.motion.y = 190;
        devices.OnSdlEvent(motion);
        devices.SetSystemCursor(160, 100);
        int x = 0, y = 0;
        // Asks SDL instead of the devices object, so the check sees the pointer itself and not
        // merely stored numbers.
        SDL_GetMouseState(&x, &y);
        EXPECT_EQ(x, 160);
        EXPECT_EQ(y, 100);
    }
    StopVideo();
    unsetenv("SDL_VIDEODRIVER");
}
