/*
 * Feeds keys, mouse, text and pads to the input devices, runs CMouseKbd::ReadInput and checks the
 * messages that reach the game interface. In the first fixture a recorder collects them in
 * s_arrMessages, and a fake clock makes hold, repeat and double-click times exact to the
 * millisecond. The second fixture sends SDL events through the message pump and on to an edit
 * field in an open dialog. The input state is static, so both fixtures reset it before and after a
 * test.
 */
#include "gamecore/App/Input/MouseKbd.h"

#include "core/gamecore/Interface/Controls/ToolkitFixture.h"
#include "gamecore/App/Startup/GameStartup.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/GameInterface.h"
#include "platform/clock/FakeClock.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/Clipboard.h"
#include "platform/window/InputKeyCodes.h"
#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A copy of one dispatched message. Words that the record of its code does not have stay 0.
struct SMessage {
    int m_nCode;
    int32_t m_arrWords[5];
    uint32_t m_nMask;
};

// Filled by Record during a pass. Tests clear it between steps, so that indexes and counts refer
// to the latest step only.
std::vector<SMessage> s_arrMessages;

void Record(int nCode, const void* pRecord, uint32_t nMask)
{
    SMessage message{nCode, {}, nMask};
    // The record arrives without a length, so the code decides how many words may be read: five
    // for the extra mouse buttons, two for pad buttons and three for the rest. A new message with
    // a shorter record needs its own case here, or the copy reads past its end.
    const int nWords = nCode == WM_EXTBUTTONDOWN || nCode == WM_EXTBUTTONUP ? 5 : nCode >= WM_PADBUTTONDOWN && nCode <= WM_PADBUTTONUP ? 2 : 3;
    for (int i = 0; i < nWords; ++i)
        message.m_arrWords[i] = static_cast<const int32_t*>(pRecord)[i];
    s_arrMessages.push_back(message);
}

// Takes the messages in the game interface's place.
class CRecordingGameInterface final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int nMessage, const void* pRecord, int nButtons) override
    {
        Record(nMessage, pRecord, uint32_t(nButtons));
        return 0;
    }
    void LoadStartProfile() override {}
};

constexpr int KEY_A = 30;
constexpr int KEY_F1 = 59;

class MouseKbd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store has to be open before Init writes the pad setting into it.
        GetRegistryStore().Open("", "");
        CMouseKbd::ResetState();
        m_clock.AdvanceMs(10000);
        s_arrMessages.clear();
        m_pPrevious = SetGameInterface(&m_recorder);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so the earlier interface is put back before the
        // recorder is destroyed.
        SetGameInterface(m_pPrevious);
        CMouseKbd::ResetState();
        GetRegistryStore().Close();
    }
    // The pad setting is written first because the devices are initialised right after it. The 800
    // by 600 screen is the one the cursor tests count on for their limits.
    void Init(bool bPad = false)
    {
        OpenSettingsKey("Interface").WriteDword("EnablePad", bPad ? 1 : 0);
        ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 800, 600));
    }
    static CInputDevices& Devices() { return GetInputDevices(); }
    // Moves the clock and then reads, so input pushed before the call is processed at the later
    // time.
    void Pass(uint32_t nAdvanceMs = 0)
    {
        m_clock.AdvanceMs(nAdvanceMs);
        ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
    }
    // Returns copies and leaves s_arrMessages as it is, so the same code can be taken twice.
    static std::vector<SMessage> Take(int nCode)
    {
        std::vector<SMessage> arrFound;
        for (const SMessage& message : s_arrMessages) {
            if (message.m_nCode == nCode)
                arrFound.push_back(message);
        }
        return arrFound;
    }
    static std::vector<int> Codes()
    {
        std::vector<int> arrCodes;
        for (const SMessage& message : s_arrMessages)
            arrCodes.push_back(message.m_nCode);
        return arrCodes;
    }

    CFakeClock m_clock;
    // Built from m_clock and therefore declared after it: members are constructed in order of
    // declaration and destroyed in reverse, so the clock outlives its use as the host clock.
    CScopedHostClock m_scopedClock{m_clock};
    CRecordingGameInterface m_recorder;
    IGameInterface* m_pPrevious = nullptr;
};

TEST_F(MouseKbd, HeldKeyRepeatsAfter400msThenEvery150ms)
{
    Init();
    // The clock counts nanoseconds; the division gives the milliseconds that the key records use.
    const uint32_t nPress = m_clock.Now() / 1000000;
    Devices().PushKey(KEY_A, true);
    Pass();
    ASSERT_EQ(Take(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(s_arrMessages[0].m_arrWords[0], KEY_A);
    EXPECT_EQ(s_arrMessages[0].m_arrWords[2], int32_t(nPress + 250)) << "the record carries the due time";
    // The low byte is the virtual key and the next one the character: 65 + 97 * 256 = 24897 for A.
    // The mask cuts off the bits above them.
    EXPECT_EQ(s_arrMessages[0].m_arrWords[1] & 0xFFFF, 'A' | 'a' << 8) << "virtual key and character";
    EXPECT_TRUE(CMouseKbd::s_nButtons & INPUT_MASK_KEYS_HELD);

    // Passes every 50 ms for one second: repeats fall due at 400, 550, 700 and 850 ms.
    std::vector<uint32_t> arrRepeatTimes;
    for (uint32_t t = 50; t < 1000; t += 50) {
        s_arrMessages.clear();
        Pass(50);
        for (const SMessage& message : Take(WM_KEYDOWN)) {
            EXPECT_TRUE(message.m_nMask & INPUT_MASK_REPEAT);
            arrRepeatTimes.push_back(t);
        }
    }
    EXPECT_EQ(arrRepeatTimes, (std::vector<uint32_t>{400, 550, 700, 850}));

    s_arrMessages.clear();
    // After the repeat at 850 ms the next would fall due at 1000 ms, in the very pass that reads
    // this release. The release takes effect first, so only a key-up goes out.
    Devices().PushKey(KEY_A, false);
    Pass(50);
    EXPECT_EQ(Codes(), (std::vector<int>{WM_KEYUP})) << "released at one second";
    EXPECT_FALSE(CMouseKbd::s_nButtons & INPUT_MASK_KEYS_HELD);
    EXPECT_TRUE(CMouseKbd::s_arrPressedKeys.IsEmpty());
}

// Measured from the press, the pass at 400 ms sends the first repeat. The one at 900 ms owes those
// of 550, 700 and 850 ms and sends all three at once. At 950 ms nothing is due, and at 1050 ms the
// repeat of 1000 ms follows.
TEST_F(MouseKbd, LatePassSendsEveryRepeatItOwes)
{
    Init();
    Devices().PushKey(KEY_A, true);
    Pass();
    Pass(400);
    s_arrMessages.clear();
    Pass(500);
    EXPECT_EQ(Take(WM_KEYDOWN).size(), 3u);
    s_arrMessages.clear();
    Pass(50);
    EXPECT_EQ(Take(WM_KEYDOWN).size(), 0u) << "the due time moved on by the repeats sent";
    Pass(100);
    EXPECT_EQ(Take(WM_KEYDOWN).size(), 1u);
}

TEST_F(MouseKbd, AltTabIsDroppedAndNoDispatchKeepsState)
{
    Init();
    Devices().PushKey(KEY_SCAN_LALT, true);
    Devices().PushKey(KEY_SCAN_TAB, true);
    // Makes the directly read state say that Tab is up. A pass also acts on differences between
    // that state and the keys it knows, so a Tab still down there could come back as a missed
    // change.
    Devices().SetImmediateKey(KEY_SCAN_TAB, false);
    Pass();
    EXPECT_EQ(Codes(), (std::vector<int>{WM_KEYDOWN}));
    EXPECT_EQ(CMouseKbd::s_arrKeys[KEY_SCAN_TAB], 0);
    EXPECT_TRUE(CMouseKbd::s_nButtons & INPUT_MASK_ALT);

    s_arrMessages.clear();
    Devices().PushKey(KEY_F1, true);
    // A pass without dispatch still records F1 as down in the key table; only the message is held
    // back.
    ASSERT_EQ(CMouseKbd::ReadInput(INPUT_NO_DISPATCH), 0);
    EXPECT_TRUE(s_arrMessages.empty());
    EXPECT_TRUE(CMouseKbd::s_arrKeys[KEY_F1] & 0x80);
}

TEST_F(MouseKbd, MissedKeyChangesAreProcessed)
{
    Init();
    // No event is queued; the key is down only in the directly read state. The pass has to notice
    // the difference itself and send the key-down that an event would have caused.
    Devices().SetImmediateKey(KEY_SCAN_LCONTROL, true);
    Pass();
    ASSERT_EQ(Codes(), (std::vector<int>{WM_KEYDOWN}));
    EXPECT_EQ(s_arrMessages[0].m_arrWords[0], KEY_SCAN_LCONTROL);
    EXPECT_TRUE(CMouseKbd::s_nButtons & INPUT_MASK_CTRL);
}

// The result packs the virtual key into the low byte and the character into the next. Keypad 1
// with Num Lock gives 97 + 49 * 256 = 12641; without Num Lock it gives a bare virtual key and no
// character.
TEST_F(MouseKbd, TranslatedValues)
{
    struct Case {
        int nScan;
        bool bNumLock;
        bool bLeftAlt;
        int nExpected;
    };
    const Case cases[] = {
        {203, false, false, 37},                          // arrow: the always table
        {156, false, false, 13 | 13 << 8},                // keypad Enter types a carriage return
        {79, true, false, 97 | '1' << 8},                 // keypad 1 with Num Lock
        {79, false, false, 0x23},                         // keypad 1 without: End
        {KEY_A, false, true, 0x1000000 + 'A' + ('a' << 8) + 0x2000000},  // a system character
        {0x70, false, false, 0},                          // no virtual key
    };
    Init();
    for (const Case& c : cases) {
        // Num Lock counts by its low bit, the toggle, whereas Alt counts by 0x80, the bit of a key
        // held down.
        CMouseKbd::s_arrKeys[KEY_SCAN_NUMLOCK] = c.bNumLock ? 1 : 0;
        CMouseKbd::s_arrKeys[KEY_SCAN_LALT] = c.bLeftAlt ? 0x80 : 0;
        EXPECT_EQ(CMouseKbd::TranslateKey(c.nScan, true), c.nExpected) << c.nScan;
    }
}

TEST_F(MouseKbd, TextInputTypesItsCharactersInPlaceOfTheKeys)
{
    Init();
    StartTextInput();
    Devices().PushKey(KEY_A, true);
    // A kana has no place in the code page and is dropped.
    Devices().PushText(u"\u00E9\u3042b");
    Pass();
    StopTextInput();
    // Four inputs give three key-downs: the A key, the accented letter and the b.
    const std::vector<SMessage> arrDown = Take(WM_KEYDOWN);
    ASSERT_EQ(arrDown.size(), 3u);
    // The key keeps its virtual key only; the characters follow as key-downs of their own.
    EXPECT_EQ(arrDown[0].m_arrWords[1], 'A');
    // A typed character has no virtual key: the low byte is 0 and the character code sits in the
    // second byte.
    EXPECT_EQ(arrDown[1].m_arrWords[1], 0xE9 << 8);
    EXPECT_EQ(arrDown[2].m_arrWords[1], 'b' << 8);
    // Without text input the text waits for nobody and keys type again.
    Devices().PushText(u"c");
    // The key is still down from the first half, so it must be released before a press counts as
    // new. The single key-down that follows also shows that the pushed c was not typed.
    Devices().PushKey(KEY_A, false);
    Devices().PushKey(KEY_A, true);
    s_arrMessages.clear();
    Pass();
    ASSERT_EQ(Take(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Take(WM_KEYDOWN)[0].m_arrWords[1], 'A' | 'a' << 8);
}

// A slow pass reads what a quick typist gives it: a name typed, a click into the next field and more
// text. The characters typed before the click must reach the interface before it, those after it after.
TEST_F(MouseKbd, TypedTextAndClicksOfOnePassKeepTheOrderTheyCameIn)
{
    Init();
    StartTextInput();
    // The event starts zeroed and one byte less than the buffer is copied, so the text stays
    // terminated even when it fills the buffer.
    auto type = [](const char* szUtf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, szUtf8, sizeof(event.text.text) - 1);
        Devices().OnSdlEvent(event);
    };
    type("Lo");
    type("c");
    for (const Uint32 nType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = nType;
        click.button.button = SDL_BUTTON_LEFT;
        Devices().OnSdlEvent(click);
    }
    type("al");
    // One pass reads all five events together, so nothing but their place in the queue can tell
    // the interface what came first.
    Pass();
    StopTextInput();
    // Writes the messages down as one string: a key-down adds its character, a press an opening
    // bracket and a release a closing one. Text sent ahead of the click would give Local[]
    // instead.
    std::string strOrder;
    for (const SMessage& message : s_arrMessages) {
        if (message.m_nCode == WM_KEYDOWN)
            strOrder += char(message.m_arrWords[1] >> 8);
        else if (message.m_nCode == WM_LBUTTONDOWN || message.m_nCode == WM_LBUTTONUP)
            strOrder += message.m_nCode == WM_LBUTTONDOWN ? '[' : ']';
    }
    EXPECT_EQ(strOrder, "Loc[]al");
}

TEST_F(MouseKbd, ClicksAndDoubleClicks)
{
    Init();
    // The press gets a pass of its own, so its time and position are taken before the pointer
    // moves and the clock runs on. The release is then judged by the hold time and by the distance
    // from the press.
    auto click = [&](uint32_t nHoldMs, int nMoveX) {
        Devices().PushMouseButton(0, true);
        Pass();
        Devices().PushMouseMove(nMoveX, 0);
        m_clock.AdvanceMs(nHoldMs);
        Devices().PushMouseButton(0, false);
        Pass();
    };
    // At scale 1 a mouse step counts as one eighth of a pixel, so the move of 16 further down is
    // two pixels.
    CMouseKbd::s_fScreenScale = 1.0f;
    click(200, 0);
    EXPECT_EQ(Codes(), (std::vector<int>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONCLICK}));

    s_arrMessages.clear();
    // A second of rest keeps the next press from pairing with the last click as a double click.
    // Holding for 201 ms is then the only difference from the click above, which was held for 200
    // ms.
    Pass(1000);
    click(201, 0);
    EXPECT_EQ(Codes(), (std::vector<int>{WM_LBUTTONDOWN, WM_LBUTTONUP})) << "held too long";

    s_arrMessages.clear();
    Pass(1000);
    click(50, 16);
    EXPECT_EQ(Codes(), (std::vector<int>{WM_LBUTTONDOWN, WM_LBUTTONUP})) << "moved 16 eighths";

    s_arrMessages.clear();
    Pass(1000);
    // The second click completes a double click and uses up the pair, so the third counts as a
    // first click again and ends in a plain click message.
    click(50, 0);
    click(50, 0);
    click(50, 0);
    EXPECT_EQ(Codes(), (std::vector<int>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONCLICK, WM_LBUTTONDOWN,
                                         WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                         WM_LBUTTONCLICK}));
    EXPECT_FALSE(s_arrMessages[1].m_nMask & INPUT_MASK_REPEAT);
    // Index 4 is the second release: each click gives a press, a release and a result, so the
    // second group starts at index 3.
    EXPECT_TRUE(s_arrMessages[4].m_nMask & INPUT_MASK_REPEAT) << "the release completing a double click";
}

TEST_F(MouseKbd, ButtonsWheelAndOrder)
{
    Init();
    CMouseKbd::s_bSwapButtons = 1;
    Devices().PushKey(KEY_A, true);
    Devices().PushMouseButton(0, true);
    Devices().PushMouseWheel(120);
    Devices().PushMouseButton(4, true);
    Pass();
    EXPECT_EQ(Codes(), (std::vector<int>{WM_KEYDOWN, WM_RBUTTONDOWN, WM_MOUSEWHEEL, WM_EXTBUTTONDOWN}))
        << "events keep their order across devices; the left button is swapped to the right";
    EXPECT_EQ(s_arrMessages[2].m_arrWords[2], 120);
    EXPECT_EQ(s_arrMessages[3].m_arrWords[0], 0x204);
    // The left bit is part of the mask so that the comparison also fails if the swapped button
    // sets both bits.
    EXPECT_EQ(CMouseKbd::s_nButtons & (INPUT_MASK_RBUTTON | INPUT_MASK_LBUTTON | 0x200), INPUT_MASK_RBUTTON | 0x200u);
    EXPECT_EQ(CMouseKbd::s_nWheel, 120);
}

// A slow pass (a busy frame) reads a press together with the movement after it, as a quick drag gives
// them: the press must land where the button went down, or the drag misses the item it began on.
TEST_F(MouseKbd, WithTheSystemCursorAPressGoesWhereTheCursorWasWhenTheButtonWentDown)
{
    Init();
    CMouseKbd::SetSystemCursorMode(true);
    // The relative step is a token 1 while the absolute position jumps, so a pointer that added up
    // steps would end far from the expected place.
    auto moveTo = [](int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = 1;
        Devices().OnSdlEvent(event);
    };
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    moveTo(100, 120);
    // The press event carries no position of its own. The 100 and 120 expected below can only come
    // from the movement queued before it.
    Devices().OnSdlEvent(press);
    moveTo(300, 140);
    Pass();
    const std::vector<SMessage> arrPresses = Take(WM_LBUTTONDOWN);
    ASSERT_EQ(arrPresses.size(), 1u);
    EXPECT_EQ(arrPresses[0].m_arrWords[0], 100);
    EXPECT_EQ(arrPresses[0].m_arrWords[1], 120);
    // The press record holds whole pixels, but the static position holds eighths: 300 becomes
    // 2400.
    EXPECT_EQ(CMouseKbd::s_nCursorX, 300 * 8) << "the pass ends with the pointer where the cursor is";
    EXPECT_EQ(CMouseKbd::s_nCursorY, 140 * 8);
    CMouseKbd::SetSystemCursorMode(false);
}

// Both ends are tried with one move: x would go far beyond 800 * 8 = 6400 and stops there, and the
// negative y stops at 0. SetMousePosition takes pixels, so 900 becomes 7200 and is cut to 6400,
// while 10 becomes 80.
TEST_F(MouseKbd, CursorIsClampedToTheScreenInEighths)
{
    Init();
    CMouseKbd::s_fScreenScale = 1.0f;
    Devices().PushMouseMove(100000, -50);
    Pass();
    EXPECT_EQ(CMouseKbd::s_nCursorX, 800 * 8) << "the largest x is width x 8";
    EXPECT_EQ(CMouseKbd::s_nCursorY, 0);
    CMouseKbd::SetMousePosition(900, 10);
    EXPECT_EQ(CMouseKbd::s_nCursorX, 800 * 8);
    EXPECT_EQ(CMouseKbd::s_nCursorY, 80);
}

TEST_F(MouseKbd, LostDeviceIsAcquiredAgainInThePass)
{
    Init();
    // The loss comes before the key press, so the one pass that follows has to acquire the
    // keyboard again and bring the key table up to date.
    Devices().SimulateKeyboardLost();
    Devices().PushKey(KEY_A, true);
    Pass();
    EXPECT_TRUE(CMouseKbd::s_arrKeys[KEY_A] & 0x80) << "the missed change shows after re-acquiring";
}

// ---- pads ----

SPadState Pad(uint16_t nButtons, int16_t nLX = 0, int16_t nLY = 0, uint8_t nLeftTrigger = 0)
{
    SPadState state;
    state.m_nButtons = nButtons;
    state.m_nThumbLX = nLX;
    state.m_nThumbLY = nLY;
    state.m_nLeftTrigger = nLeftTrigger;
    return state;
}

TEST_F(MouseKbd, FirstPadInUseIsChosenForGood)
{
    // Slot 0 is connected but idle, so it is passed over in favour of slot 1, where a button is
    // down.
    Devices().InjectPad(0, true, SPadState());
    Devices().InjectPad(1, true, Pad(0x0100));
    Init(true);
    ASSERT_TRUE(CMouseKbd::IsPadActive());
    Pass();
    EXPECT_EQ(CMouseKbd::s_nPadIndex, 1);
    EXPECT_EQ(Take(WM_PADBUTTONDOWN).size(), 1u);

    // The pads change roles. Slot 1 stays chosen, so the pass reports its release and ignores the
    // press on slot 0.
    Devices().InjectPad(0, true, Pad(0x1000));
    Devices().InjectPad(1, true, SPadState());
    s_arrMessages.clear();
    Pass(10);
    EXPECT_EQ(CMouseKbd::s_nPadIndex, 1);
    EXPECT_EQ(CMouseKbd::s_PadState.m_nButtons, 0) << "A on slot 0 has no effect";
    EXPECT_EQ(Codes(), (std::vector<int>{WM_PADBUTTONUP}));
}

TEST_F(MouseKbd, PadButtonRepeat)
{
    Devices().InjectPad(0, true, Pad(0x1000));
    Init(true);
    Pass();
    ASSERT_EQ(Take(WM_PADBUTTONDOWN).size(), 1u);
    EXPECT_EQ(s_arrMessages[0].m_arrWords[0], 10);
    std::vector<uint32_t> arrTimes;
    // Both limits are strict. At 400 ms the wait is not yet over 400, so the first repeat comes at
    // 500. At 700 just 200 ms have passed since then, so the second comes at 800, and at 1000 the
    // third is still not due.
    for (uint32_t t = 100; t <= 1000; t += 100) {
        s_arrMessages.clear();
        Pass(100);
        if (!Take(WM_PADBUTTONREPEAT).empty())
            arrTimes.push_back(t);
    }
    // First repeat when more than 400 ms have passed, then more than 200 ms after each.
    EXPECT_EQ(arrTimes, (std::vector<uint32_t>{500, 800}));
}

TEST_F(MouseKbd, StickDirectionsThresholdsAndDeadZones)
{
    struct Case {
        SPadState state;
        int nExpected;  // virtual button, -1 for none
    };
    // The stick has to be pushed beyond 0.9 of its range: 30000 / 32767 is about 0.916 and counts,
    // while 29490 / 32767 falls just short. The triggers count from 31 on.
    const Case cases[] = {
        {Pad(0, 30000, 30000), 16},    // |x| == |y|: vertical
        {Pad(0, -30000, 100), 18},
        {Pad(0, 0, -32000), 17},
        {Pad(0, 29490, 0), -1},        // 0.89999: not above the threshold
        {Pad(0, 0, 0, 30), -1},        // trigger 30 is cut
        {Pad(0, 0, 0, 31), 14},
    };
    for (const Case& c : cases) {
        // A chosen pad stays chosen, so each case starts from reset state and initialises the
        // devices anew.
        CMouseKbd::ResetState();
        Devices().InjectPad(0, true, c.state);
        Init(true);
        // The pad is chosen once it is not idle; a case that stays idle chooses none.
        s_arrMessages.clear();
        Pass(10);
        const std::vector<SMessage> arrDown = Take(WM_PADBUTTONDOWN);
        std::vector<int> arrButtons;
        for (const SMessage& message : arrDown)
            arrButtons.push_back(message.m_arrWords[0]);
        EXPECT_EQ(arrButtons, c.nExpected < 0 ? std::vector<int>{} : std::vector<int>{c.nExpected})
            << c.state.m_nThumbLX << " " << c.state.m_nThumbLY << " " << int(c.state.m_nLeftTrigger);
    }

    // The x of 20000 takes the stick out of the dead zone, so the small raw y of 100 is kept.
    // Scaling then works on each axis: x gives 12150 / 24917, about 0.49, and y lies within 7850
    // and gives 0.
    CMouseKbd::ResetState();
    Devices().InjectPad(0, true, Pad(0, 20000, 100));
    Init(true);
    Pass(10);
    EXPECT_EQ(CMouseKbd::s_PadState.m_nThumbLY, 100) << "raw values stay outside the dead zone";
    // Starting y at 1 makes the expected 0 prove that the call wrote it.
    float fX = 0, fY = 1;
    EXPECT_TRUE(CMouseKbd::GetPadLeftStickScaled(&fX, &fY));
    EXPECT_FLOAT_EQ(fX, float(20000 - 7850) / float(32767 - 7850));
    EXPECT_EQ(fY, 0.0f);
}

TEST_F(MouseKbd, RumbleRunsForItsTimeOnItsMotor)
{
    Devices().InjectPad(0, true, Pad(0x1000));
    Init(true);
    // This pass chooses the pad, which is not idle because a button is down. The rumble needs a
    // chosen pad to go to.
    Pass();
    CMouseKbd::s_nStrikeRumbleStart = m_clock.Now() / 1000000;
    CMouseKbd::s_nHurtRumbleStart = m_clock.Now() / 1000000;
    Pass(100);
    uint16_t nLeft = 0, nRight = 0;
    Devices().GetPadVibration(0, nLeft, nRight);
    EXPECT_EQ(nLeft, 64000);
    EXPECT_EQ(nRight, 64000);
    // Brings the time since the start to 501 ms. By then both motors are off and the start time is
    // back at 0.
    Pass(401);
    Devices().GetPadVibration(0, nLeft, nRight);
    EXPECT_EQ(nLeft, 0);
    EXPECT_EQ(nRight, 0);
    EXPECT_EQ(CMouseKbd::s_nStrikeRumbleStart, 0u);
}

// The window system's events as a player's typing makes them, through the message pump, the devices
// and the interface root to a field of an open dialog.
class CInterfaceRootInput final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int nMessage, const void* pRecord, int nButtons) override
    {
        // Hands the message on to the interface root and returns its answer, so the dialog and its
        // field see what they would see in play.
        return RouteInterfaceMessage(static_cast<const int32_t*>(pRecord), nMessage, uint32_t(nButtons));
    }
    void LoadStartProfile() override {}
};

// Puts one edit field in an open dialog and gives it the focus, with video and input devices
// running, so that queued SDL events travel the whole way to the field.
class MouseKbdComposition : public CToolkitTest {
protected:
    static constexpr int ID_DIALOG = 500;
    static constexpr int ID_EDIT = 8;

    void SetUp() override
    {
        CToolkitTest::SetUp();
        GetRegistryStore().Open("", "");
        CMouseKbd::ResetState();
        ASSERT_TRUE(StartVideo());
        m_pPrevious = SetGameInterface(&m_root);
        ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 1024, 768));
        LoadOneEditDialog(ID_DIALOG, ID_EDIT);
        m_pDialog = CRef<CRecordingDialog>(new CRecordingDialog);
        ASSERT_NE(CreateDialogFromResource(*m_pDialog, ID_DIALOG, nullptr, 0, nullptr), 0u);
        ASSERT_TRUE(m_pDialog->OpenDialog(nullptr, 1, 0, 0));
        // The dialog lets every character and key in.
        m_pDialog->m_nAnswer = 1;
        m_pEdit = dynamic_cast<CSEdit*>(m_pDialog->GetDlgItem(ID_EDIT));
        ASSERT_NE(m_pEdit, nullptr);
        m_pDialog->SetFocus(m_pEdit, 1);
        // The input method's state is global. It is cleared last, so that nothing from an earlier
        // test or from the focus change counts as a composition.
        ImeState() = SImeState();
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion ends SetUp early, and then there may be no dialog
        // yet.
        if (m_pDialog)
            m_pDialog->DestroyWindow();
        m_pDialog.Release();
        ImeState() = SImeState();
        CMouseKbd::DoneInputDevices();
        CMouseKbd::ResetState();
        SetGameInterface(m_pPrevious);
        StopVideo();
        GetRegistryStore().Close();
        CToolkitTest::TearDown();
    }
    // One event in the window system's queue, pumped and read as the main loop's pass does.
    static void Deliver(SDL_Event event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_EQ(PumpMessages(), 1);
        ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
    }
    static SDL_Event Editing(const char* szUtf8, int nStart)
    {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, szUtf8, sizeof(event.edit.text) - 1);
        event.edit.start = nStart;
        return event;
    }
    static SDL_Event Typed(const char* szUtf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, szUtf8, sizeof(event.text.text) - 1);
        return event;
    }
    static void Press(SDL_Scancode eKey)
    {
        // The press and the release go through separate passes, so the key is seen down and then
        // up.
        for (const bool bDown : {true, false}) {
            SDL_Event event{};
            event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = eKey;
            Deliver(event);
        }
    }
    std::u16string FieldText() const { return std::u16string(m_pEdit->GetControlText().GetView()); }

    CInterfaceRootInput m_root;
    IGameInterface* m_pPrevious = nullptr;
    CRef<CRecordingDialog> m_pDialog;
    CSEdit* m_pEdit = nullptr;
};

TEST_F(MouseKbdComposition, TheCompositionShowsAtTheFieldAndItsTextIsTypedOnce)
{
    // The empty composition the window system reports as text input starts holds no Enter back.
    Deliver(Editing("", 0));
    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(m_pDialog->Of(0x501).size(), 1u);
    // Forgets the first Enter, so that the later checks of 0x501 count only what follows.
    m_pDialog->m_arrMessages.clear();
    Deliver(Typed("ab"));
    ASSERT_EQ(FieldText(), u"ab");
    Deliver(Editing("ni", 2));
    CSStatic& composition = *GetImeContext(*m_pDialog)->GetCompositionStatic();
    EXPECT_TRUE(composition.IsVisible());
    // The composition is placed at the caret, which stands after the typed ab. The check that the
    // offset is above 0 rules out a match at the left edge of the field.
    EXPECT_EQ(composition.GetRect().left, m_pEdit->GetClientRect().left + m_pEdit->GetCaretOffset().x)
        << "behind the two letters";
    EXPECT_GT(m_pEdit->GetCaretOffset().x, 0);
    // The keys of a composition are the input method's, not the field's.
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(FieldText(), u"ab");
    // Three UTF-8 bytes that make up the one character U+4F60. It joins the ab already in the
    // field, while the letters ni of the composition never get there.
    Deliver(Typed("\xE4\xBD\xA0"));
    EXPECT_EQ(FieldText(), u"ab\u4F60");
    EXPECT_FALSE(composition.IsVisible());
    // The Enter that confirmed it does not reach the field; the next one does.
    Press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(m_pDialog->Of(0x501).empty());
    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(m_pDialog->Of(0x501).size(), 1u);
}

} // namespace
