/*
 * Turns mouse, keyboard, text and pad input into messages for the game interface and keeps the
 * shared static state that other code polls. InitInputDevices opens the devices and ActivateInput
 * acquires them; after that ReadInput runs once per pass. A pass polls the pads, reads the device
 * buffers, replays their events in the order they came, then makes up for changes the buffers
 * missed and adds key and pad repeats. Handlers update the state first and then call Send, unless
 * dispatch is suppressed. Cursor positions are kept in eighths of a pixel, and times are 32-bit
 * ticks compared by subtraction.
 */
#include "gamecore/App/Input/MouseKbd.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/TextCodec.h"
#include "gamecore/App/Startup/GameStartup.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceFrame.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/clock/HostClock.h"
#include "platform/window/Clipboard.h"
#include "platform/window/InputKeyCodes.h"
#include "platform/window/WindowEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// A key's first repeat may come this long after its press, plus one repeat interval.
constexpr uint32_t KEY_REPEAT_DELAY = 250;
constexpr uint32_t KEY_REPEAT_INTERVAL = 150;
// Clicks: release within this time of the press, moved less than this many eighths.
constexpr uint32_t CLICK_TIME = 200;
// Equal to 2 pixels; the comparison is strict and made on each axis separately, so a move of 15
// eighths is still a click and 16 is not.
constexpr int CLICK_DISTANCE = 16;
// Measured from the release that completed the first click to the release of the second.
constexpr uint32_t DOUBLE_CLICK_TIME = 400;
constexpr int DOUBLE_CLICK_DISTANCE = 24;
// Reads repeated after a lost device before the pass gives up.
constexpr int MAX_LOST_RETRIES = 4;
// Pad buttons of every answering slot that count before a pad is chosen: Start, Back, A, B, X, Y.
constexpr uint16_t PAD_ANY_SLOT_BUTTONS = 0xF030;
// Dividing by this maps 32767 to 1.0; the lowest 16-bit value, -32768, comes out slightly below
// -1.0.
constexpr float STICK_RANGE = 32767.0f;

struct SScanToVirtual {
    uint8_t m_nScan;
    uint8_t m_nVirtualKey;
};

// Keys whose virtual key is fixed whatever the keyboard says.
constexpr SScanToVirtual ALWAYS_TABLE[] = {
    {203, 37}, {205, 39}, {200, 38}, {208, 40}, {210, 45}, {211, 46},
    {199, 36}, {207, 35}, {201, 33}, {209, 34}, {156, 13},
};
// Keypad digits while Num Lock is on and the keypad is translated.
constexpr SScanToVirtual KEYPAD_TABLE[] = {
    {82, 96}, {79, 97}, {80, 98}, {81, 99}, {75, 100}, {76, 101},
    {77, 102}, {71, 103}, {72, 104}, {73, 105}, {83, 110},
};

// Returns 0 when the code is not listed, which is unambiguous because neither table holds a
// virtual key of 0.
int FindVirtualKey(const SScanToVirtual* pTable, size_t nCount, int nScanCode)
{
    for (size_t i = 0; i < nCount; ++i) {
        if (pTable[i].m_nScan == nScanCode)
            return pTable[i].m_nVirtualKey;
    }
    return 0;
}

uint32_t InputNow()
{
    return GetHostClock().ReadTickCount();
}

// Bit 7 of a key or button byte means held. In the key array bit 0 is separate and carries the
// on/off state of a lock key.
bool IsDown(uint8_t nByte)
{
    return (nByte & 0x80) != 0;
}

// Buttons word bit of a virtual pad button 0..13.
uint16_t PadButtonBit(int nIndex)
{
    // Bits 10 and 11 are skipped: index 9 gives 0x0200, index 10 gives 0x1000 and index 13 gives
    // 0x8000.
    return uint16_t(nIndex < 10 ? 1u << nIndex : 0x1000u << (nIndex - 10));
}

// Orders records by the low byte of the scan code alone, so a record with just that field set is
// enough to find or remove a key.
bool ComparePressedKeys(const CMouseKbd::CPressedKey* pA, const CMouseKbd::CPressedKey& b)
{
    return (pA->m_nScanCode & 0xFF) < (b.m_nScanCode & 0xFF);
}

int ClampInt(int64_t nValue, int nMin, int nMax)
{
    return int(std::clamp<int64_t>(nValue, nMin, nMax));
}

// Exchanges left and right in buffered events. The immediate button state has to be exchanged in
// the same pass, or ProcessMissedChanges would see a difference and invent presses.
void SwapButtonRecords(SInputEvent* pEvents, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        if (pEvents[i].m_nOffset == INPUT_OFFSET_BUTTON0)
            pEvents[i].m_nOffset = INPUT_OFFSET_BUTTON0 + 1;
        else if (pEvents[i].m_nOffset == INPUT_OFFSET_BUTTON0 + 1)
            pEvents[i].m_nOffset = INPUT_OFFSET_BUTTON0;
    }
}

// True between InitInputDevices and DoneInputDevices or ResetState; while false, ActivateInput
// acquires nothing and pad connections are not followed.
bool s_bDevicesOpen = false;

} // namespace

uint32_t CMouseKbd::s_nInputFlags = 0;
bool CMouseKbd::s_bSystemCursor = false;
int CMouseKbd::s_bSwapButtons;
bool CMouseKbd::s_bFullScreen = false;
float CMouseKbd::s_fScreenScale = 1.0f;
float CMouseKbd::s_fMouseSensitivity = 1.0f;
int CMouseKbd::s_bMouseWheel;
int CMouseKbd::s_nScreenWidth = 800;
int CMouseKbd::s_nScreenHeight = 600;
// In eighths of a pixel, from 0 to the screen size times 8, so slow movement adds up across
// events. Messages carry the value divided by 8.
int CMouseKbd::s_nCursorX = 0;
int CMouseKbd::s_nCursorY = 0;
int CMouseKbd::s_nWheel = 0;
// One word for mouse button bits, Shift, Ctrl and Alt bits and the bit that says some key is held;
// it goes out as the mask of the messages.
uint32_t CMouseKbd::s_nButtons = 0;
uint8_t CMouseKbd::s_arrKeys[256] = {};
uint8_t CMouseKbd::s_arrPressedSinceRead[256] = {};
int CMouseKbd::s_nLastKeyCode = 0;
// Held keys waiting to repeat, sorted by scan code with one record per key.
CSSortArray<CMouseKbd::CPressedKey> CMouseKbd::s_arrPressedKeys(ComparePressedKeys);
uint32_t CMouseKbd::s_arrPressTime[INPUT_MOUSE_BUTTONS] = {};
CMouseKbd::SPressPos CMouseKbd::s_arrPressPos[INPUT_MOUSE_BUTTONS] = {};
uint32_t CMouseKbd::s_arrClickTime[INPUT_MOUSE_BUTTONS] = {};
CMouseKbd::SPressPos CMouseKbd::s_arrClickPos[INPUT_MOUSE_BUTTONS] = {};
bool CMouseKbd::s_bPadAvailable = false;
namespace {
// Pads are followed while "EnablePad" is set, until the player chooses mouse and keyboard.
bool s_bFollowPads = false;
} // namespace
bool CMouseKbd::s_bPadEnabled = true;
// The chosen pad slot, or -1 until some pad shows activity.
int CMouseKbd::s_nPadIndex = -1;
SPadState CMouseKbd::s_PadState = {};
// Nonzero while a virtual button is reported as down: the tick of its press or of its latest
// repeat. The array below stays 0 until the first repeat, which selects the longer first delay.
uint32_t CMouseKbd::s_arrPadTime[PAD_VIRTUAL_BUTTONS] = {};
uint32_t CMouseKbd::s_arrPadRepeatTime[PAD_VIRTUAL_BUTTONS] = {};
// Entries 0 to 3 belong to the left stick and 4 to 7 to the right; a nonzero entry forces that
// direction in StickDirection.
int CMouseKbd::s_arrStickLock[8] = {};
uint32_t CMouseKbd::s_nStrikeRumbleStart = 0;
uint32_t CMouseKbd::s_nHurtRumbleStart = 0;

// The defaults and ranges of these settings stand in the console table at the end.
int CMouseKbd::s_nLeftDeadZone;
int CMouseKbd::s_nRightDeadZone;
int CMouseKbd::s_nTriggerThreshold;
int CMouseKbd::s_nButtonFirstRepeat;
int CMouseKbd::s_nButtonRepeat;
int CMouseKbd::s_nStickFirstRepeat;
int CMouseKbd::s_nStickRepeat;
float CMouseKbd::s_fStickThreshold;
int CMouseKbd::s_nStrikeRumbleTime;
int CMouseKbd::s_nStrikeRumbleSpeed;
int CMouseKbd::s_nStrikeRumbleMotor;
int CMouseKbd::s_nHurtRumbleTime;
int CMouseKbd::s_nHurtRumbleSpeed;
int CMouseKbd::s_nHurtRumbleMotor;

// ---- lifetime ----

// A window-system event goes to the interface's input method first: composition text shows at the
// focused field, and finished text the method took is not typed a second time by the devices.
namespace {

void OfferRawWindowEvent(const void* pRawEvent)
{
    if (!ImeHandleRawEvent(pRawEvent))
        InputDevicesRawEventHook(pRawEvent);
}

} // namespace

bool CMouseKbd::InitInputDevices(bool bFullScreen, int nScreenWidth, int nScreenHeight)
{
    CRegistryKeyPair key = OpenSettingsKey("Interface");
    CInputDevices& devices = GetInputDevices();

    s_nPadIndex = -1;
    const bool bEnablePad = key.ReadDwordOrDefault("EnablePad", 0) != 0;
    devices.Open(bEnablePad);
    // The message pump hands every window-system event to the devices before it translates it.
    SetRawWindowEventHook(OfferRawWindowEvent);
    s_bFollowPads = bEnablePad;
    s_bPadAvailable = false;
    // Availability is settled here before IsPadActive is asked below. With "EnablePad" at 0 the
    // loop does not run and no pad counts as available.
    for (int i = 0; bEnablePad && i < INPUT_PAD_SLOTS; ++i)
        s_bPadAvailable = s_bPadAvailable || devices.IsPadConnected(i);
    devices.EnablePads(IsPadActive());
    ClearPadState();

    s_nInputFlags &= ~INPUT_FLAG_TRANSLATE_NUMPAD;
    if (key.ReadDwordOrDefault("TranslateNumKeys", 1) != 0)
        s_nInputFlags |= INPUT_FLAG_TRANSLATE_NUMPAD;
    // Must be set before ActivateInput at the end, which gives up while the devices count as
    // closed.
    s_bDevicesOpen = true;
    devices.SetMouseExclusive(!s_bSystemCursor);

    // The lock states found now are remembered as flags so that DoneInputDevices can put them
    // back.
    s_nInputFlags &= ~(INPUT_FLAG_NUMLOCK_AT_START | INPUT_FLAG_CAPSLOCK_AT_START | INPUT_FLAG_SCROLLLOCK_AT_START);
    if (devices.IsNumLockOn())
        s_nInputFlags |= INPUT_FLAG_NUMLOCK_AT_START;
    if (devices.IsCapsLockOn())
        s_nInputFlags |= INPUT_FLAG_CAPSLOCK_AT_START;
    if (devices.IsScrollLockOn())
        s_nInputFlags |= INPUT_FLAG_SCROLLLOCK_AT_START;

    s_bFullScreen = bFullScreen;
    s_nScreenWidth = std::max(nScreenWidth, 1);
    s_nScreenHeight = std::max(nScreenHeight, 1);
    // The factor is the width divided by 80. At 800 pixels it is 10, so one mouse count at
    // sensitivity 1 moves the cursor 10 eighths, or 1.25 pixels.
    s_fScreenScale = float(nScreenWidth) * 0.0125f;
    ActivateInput(true);
    return true;
}

bool CMouseKbd::DoneInputDevices()
{
    CInputDevices& devices = GetInputDevices();
    // Asked before anything is torn down; the lock keys below are likewise read and toggled while
    // the devices are still open.
    if (IsPadActive())
        devices.EnablePads(false);
    ClearPadState();

    // Lock keys toggled while the game ran are put back as they were found.
    struct SLock {
        int m_nScanCode;
        uint32_t m_nFlag;
        bool m_bNow;
    };
    const SLock locks[] = {
        {KEY_SCAN_NUMLOCK, INPUT_FLAG_NUMLOCK_AT_START, devices.IsNumLockOn()},
        {KEY_SCAN_CAPSLOCK, INPUT_FLAG_CAPSLOCK_AT_START, devices.IsCapsLockOn()},
        {KEY_SCAN_SCROLLLOCK, INPUT_FLAG_SCROLLLOCK_AT_START, devices.IsScrollLockOn()},
    };
    for (const SLock& lock : locks) {
        // Toggles a key just when its state differs from the start: Num Lock found on and now off
        // is pressed once, an unchanged one is left alone.
        if (lock.m_bNow != ((s_nInputFlags & lock.m_nFlag) != 0))
            devices.ToggleLockKey(lock.m_nScanCode);
    }
    if (s_bSystemCursor && !s_bFullScreen)
        devices.ConfineCursor(false);
    SetRawWindowEventHook(nullptr);
    devices.Close();
    s_nInputFlags &= ~INPUT_FLAG_ACTIVE;
    s_bDevicesOpen = false;
    return true;
}

// Acquires or releases the devices and resyncs the state; it sends no message in either direction.
// ReadInput also calls it to recover a lost device. With closed devices an activation still sets
// the active flag but returns false.
bool CMouseKbd::ActivateInput(bool bActive)
{
    CInputDevices& devices = GetInputDevices();
    if (!bActive) {
        s_nInputFlags &= ~INPUT_FLAG_ACTIVE;
        devices.AcquireMouse(false);
        devices.AcquireKeyboard(false);
        if (IsPadActive())
            devices.EnablePads(false);
        s_PadState = SPadState();
        s_arrPressedKeys.RemoveAll();
        if (s_bSystemCursor && !s_bFullScreen)
            devices.ConfineCursor(false);
        return true;
    }

    s_nInputFlags |= INPUT_FLAG_ACTIVE;
    if (!s_bDevicesOpen)
        return false;
    if (devices.HasMouse())
        devices.AcquireMouse(true);
    devices.AcquireKeyboard(true);
    if (IsPadActive())
        devices.EnablePads(true);
    s_PadState = SPadState();
    // A key held across the activation is known as held from the snapshot below, but it has no
    // record here and so does not repeat until it is pressed again.
    s_arrPressedKeys.RemoveAll();
    s_nButtons = 0;

    devices.GetKeyboardState(s_arrKeys);
    // The mask was just zeroed, so the modifier bits are rebuilt from the fresh key snapshot;
    // otherwise a Shift held during activation would be missing from later messages.
    for (int nScan : {KEY_SCAN_LSHIFT, KEY_SCAN_RSHIFT, KEY_SCAN_LCONTROL, KEY_SCAN_RCONTROL, KEY_SCAN_LALT, KEY_SCAN_RALT}) {
        if (IsDown(s_arrKeys[nScan]))
            UpdateModifierBits(nScan, true);
    }
    // Comes after GetKeyboardState, which fills the whole array, so that the lock bits set here
    // are not overwritten.
    ReadLockStates();

    if (devices.HasMouse()) {
        SMouseImmediate mouse;
        devices.GetMouseState(mouse);
        if (s_bSwapButtons)
            std::swap(mouse.m_arrButtons[0], mouse.m_arrButtons[1]);
        for (int i = 0; i < INPUT_MOUSE_BUTTONS; ++i) {
            if (mouse.m_arrButtons[i])
                s_nButtons |= GetButtonMask(i);
        }
    }
    if (s_bSystemCursor && !IsPadActive())
        ClipCursorToWindow(true);
    return true;
}

void CMouseKbd::ReadLockStates()
{
    const CInputDevices& devices = GetInputDevices();
    const bool arrOn[3] = {devices.IsCapsLockOn(), devices.IsNumLockOn(), devices.IsScrollLockOn()};
    const int arrScan[3] = {KEY_SCAN_CAPSLOCK, KEY_SCAN_NUMLOCK, KEY_SCAN_SCROLLLOCK};
    // Replaces bit 0 and keeps the rest: a held key at 0x80 whose lock is on becomes 0x81.
    for (int i = 0; i < 3; ++i)
        s_arrKeys[arrScan[i]] = uint8_t((s_arrKeys[arrScan[i]] & ~1) | (arrOn[i] ? 1 : 0));
}

// Sends no release messages. With its time at 0, a button that was down gets no release later, and
// one still held is reported as a new press.
void CMouseKbd::ClearPadState()
{
    s_PadState = SPadState();
    std::memset(s_arrPadTime, 0, sizeof(s_arrPadTime));
    std::memset(s_arrPadRepeatTime, 0, sizeof(s_arrPadRepeatTime));
}

// ---- per pass ----

int CMouseKbd::ReadInput(int nFlags)
{
    // Returns 0 after a full pass and also when input is inactive or replayed, 1 when the mouse
    // could not be read and 2 when the keyboard could not. Pad state and system cursor are
    // refreshed before the activity test, so they stay current while input is inactive.
    CInputDevices& devices = GetInputDevices();
    if (FollowPadConnection())
        GetInterfaceFrame().OnPadModeChanged();
    // Starts from zero because PollPads may find no pad to fill it, and before a pad is chosen it
    // merges button bits into it.
    s_PadState = SPadState();
    if (IsPadActive()) {
        PollPads();
        ApplyDeadZones(s_PadState);
        UpdateRumble();
    } else if (s_nStrikeRumbleStart || s_nHurtRumbleStart) {
        // Without an active pad UpdateRumble does not run, so a rumble still under way is ended
        // here and both motors are stopped.
        s_nStrikeRumbleStart = s_nHurtRumbleStart = 0;
        if (s_nPadIndex >= 0)
            devices.SetPadVibration(s_nPadIndex, 0, 0);
    }
    if (s_bSystemCursor)
        ReadSystemCursor();
    if (!(s_nInputFlags & INPUT_FLAG_ACTIVE))
        return 0;

    // Device buffers hold at most this many events each.
    SInputEvent arrMouse[CInputDevices::EVENT_BUFFER_SIZE];
    SInputEvent arrKeys[CInputDevices::EVENT_BUFFER_SIZE];
    int nMouseCount = 0;
    int nKeyCount = 0;
    SMouseImmediate mouse;
    if (devices.HasMouse()) {
        EInputRead eRead = devices.ReadMouseEvents(arrMouse, CInputDevices::EVENT_BUFFER_SIZE, &nMouseCount);
        // ActivateInput reacquires the device before each new try, which gives at most five reads
        // in all. It also resyncs the key and button state, so the pass goes on from fresh values.
        for (int nTry = 0; eRead == INPUT_READ_LOST && nTry < MAX_LOST_RETRIES; ++nTry) {
            ActivateInput(true);
            eRead = devices.ReadMouseEvents(arrMouse, CInputDevices::EVENT_BUFFER_SIZE, &nMouseCount);
        }
        if (eRead != INPUT_READ_OK)
            return 1;
        devices.GetMouseState(mouse);
        if (s_bSwapButtons) {
            SwapButtonRecords(arrMouse, nMouseCount);
            std::swap(mouse.m_arrButtons[0], mouse.m_arrButtons[1]);
        }
    }
    EInputRead eRead = devices.ReadKeyEvents(arrKeys, CInputDevices::EVENT_BUFFER_SIZE, &nKeyCount);
    for (int nTry = 0; eRead == INPUT_READ_LOST && nTry < MAX_LOST_RETRIES; ++nTry) {
        ActivateInput(true);
        eRead = devices.ReadKeyEvents(arrKeys, CInputDevices::EVENT_BUFFER_SIZE, &nKeyCount);
    }
    // The mouse events already read in this pass are not processed when the keyboard fails.
    if (eRead != INPUT_READ_OK)
        return 2;
    SInputEvent arrText[CInputDevices::TEXT_QUEUE_SIZE];
    const int nTextCount = devices.ReadText(arrText, int(std::size(arrText)));
    // Cleared only once the reads have succeeded, and before the new events are handled, so a
    // short tap stays visible to pollers until the next such pass.
    std::memset(s_arrPressedSinceRead, 0, sizeof(s_arrPressedSinceRead));
    uint8_t arrImmediate[256];
    devices.GetKeyboardState(arrImmediate);

    // Replayed input owns the state: what the devices said is dropped.
    if (s_nInputFlags & INPUT_FLAG_REPLAY)
        return 0;

    // The three buffers go out in the order their events came: characters typed before a click go to
    // the field that held the focus then, not to the one the click focuses.
    int nMouse = 0;
    int nKey = 0;
    int nText = 0;
    // Signed difference, so the order survives a wrap of the counter: 0xFFFFFFFF against 1 gives
    // -2 and counts as earlier.
    const auto before = [](const SInputEvent& a, const SInputEvent& b) {
        return int32_t(a.m_nSequence - b.m_nSequence) < 0;
    };
    while (nMouse < nMouseCount || nKey < nKeyCount || nText < nTextCount) {
        // On equal sequence numbers the key goes before the mouse event; a text event goes first
        // only when it is strictly earlier than the chosen device event.
        const bool bMouseFirst = nMouse < nMouseCount && (nKey == nKeyCount || before(arrMouse[nMouse], arrKeys[nKey]));
        const SInputEvent* pDevice = bMouseFirst ? &arrMouse[nMouse] : nKey < nKeyCount ? &arrKeys[nKey] : nullptr;
        if (nText < nTextCount && (!pDevice || before(arrText[nText], *pDevice)))
            ProcessTextEvent(arrText[nText++], nFlags);
        else if (bMouseFirst)
            ProcessBufferedMouseEvent(arrMouse[nMouse++], nFlags);
        else
            ProcessKeyEvent(arrKeys[nKey++], nFlags);
    }
    // A press placed where it happened leaves the pointer where the system cursor is now.
    if (s_bSystemCursor)
        ReadSystemCursor();

    // Must follow the buffered events, because it compares the device snapshot with the state
    // those events left behind.
    ProcessMissedChanges(arrImmediate, mouse, nFlags);
    ProcessKeyRepeat(arrImmediate, nFlags);
    if (IsPadActive())
        ProcessPadButtons(nFlags);
    return 0;
}

// Compares the devices' immediate state with the tracked one and makes an event for each
// difference, so a change that never came through the buffer, such as a lost key release, does not
// leave a key stuck. The events take the current tick as their time.
void CMouseKbd::ProcessMissedChanges(const uint8_t arrImmediate[256], const SMouseImmediate& mouse, int nFlags)
{
    for (int nCode = 0; nCode < 256; ++nCode) {
        if (IsDown(arrImmediate[nCode]) != IsDown(s_arrKeys[nCode])) {
            SInputEvent event;
            event.m_nOffset = uint32_t(nCode);
            event.m_nData = arrImmediate[nCode];
            event.m_nTime = InputNow();
            event.m_nSequence = uint32_t(-1);
            ProcessKeyEvent(event, nFlags);
        }
    }
    // ReadInput fills the mouse snapshot only when there is a mouse, so it must not be looked at
    // otherwise.
    if (!GetInputDevices().HasMouse())
        return;
    for (int nButton = 0; nButton < INPUT_MOUSE_BUTTONS; ++nButton) {
        const bool bHeld = (s_nButtons & GetButtonMask(nButton)) != 0;
        if ((mouse.m_arrButtons[nButton] != 0) != bHeld) {
            SInputEvent event;
            event.m_nOffset = INPUT_OFFSET_BUTTON0 + uint32_t(nButton);
            event.m_nData = mouse.m_arrButtons[nButton];
            event.m_nTime = InputNow();
            ProcessMouseEvent(event, nFlags);
        }
    }
}

void CMouseKbd::ProcessKeyRepeat(const uint8_t arrImmediate[256], int nFlags)
{
    const uint32_t nNow = InputNow();
    // Runs backwards so that RemoveAt does not shift records still to be visited.
    for (int i = s_arrPressedKeys.GetSize() - 1; i >= 0; --i) {
        CPressedKey& key = s_arrPressedKeys[i];
        if (int32_t(nNow - key.m_nDueTime) < 0)
            continue;
        // The snapshot says the key is up, so its record is dropped without a repeat.
        if (!IsDown(arrImmediate[key.m_nScanCode & 0xFF])) {
            s_arrPressedKeys.RemoveAt(i);
            continue;
        }
        // Whole intervals since the due time. A press at 1000 is due at 1250: at 1399 this is 0,
        // at 1400 it is 1 and the due time moves to 1400. A slow pass sends several at once, so at
        // 1700 two more follow.
        const uint32_t nRepeats = (nNow - key.m_nDueTime) / KEY_REPEAT_INTERVAL;
        if (!(nFlags & INPUT_NO_DISPATCH)) {
            // A copy, because the handler behind Send may change the array that key refers to.
            const CPressedKey record = key;
            for (uint32_t n = 0; n < nRepeats; ++n)
                Send(WM_KEYDOWN, &record, s_nButtons | INPUT_MASK_REPEAT);
        }
        // The handler may have released input; the record may be gone.
        if (i < s_arrPressedKeys.GetSize())
            s_arrPressedKeys[i].m_nDueTime += nRepeats * KEY_REPEAT_INTERVAL;
    }
    if (s_arrPressedKeys.IsEmpty())
        s_nButtons &= ~INPUT_MASK_KEYS_HELD;
}

void CMouseKbd::ProcessKeyEvent(const SInputEvent& event, int nFlags)
{
    const int nCode = int(event.m_nOffset & 0xFF);
    const bool bDown = IsDown(uint8_t(event.m_nData));
    // Alt+Tab belongs to the desktop.
    if (nCode == KEY_SCAN_TAB && IsDown(s_arrKeys[KEY_SCAN_LALT]))
        return;
    // Changes bit 7 alone, so a lock state in bit 0 survives. It comes before TranslateKey and
    // UpdateModifierBits, so a modifier's own press already counts in its message.
    s_arrKeys[nCode] = uint8_t((s_arrKeys[nCode] & 0x7F) | (event.m_nData & 0x80));

    CPressedKey key;
    key.m_nScanCode = nCode;
    key.m_nTranslated = TranslateKey(nCode, bDown);
    // Counted from the time of the event, not of its processing, so a late pass does not postpone
    // the repeat.
    key.m_nDueTime = event.m_nTime + KEY_REPEAT_DELAY;

    UpdateModifierBits(nCode, bDown);
    // A lock flips on the press, not on the release. The key was translated above, so the new
    // state affects the keys after it.
    if (bDown && (nCode == KEY_SCAN_CAPSLOCK || nCode == KEY_SCAN_SCROLLLOCK || nCode == KEY_SCAN_NUMLOCK))
        s_arrKeys[nCode] ^= 1;

    const bool bDispatch = !(nFlags & INPUT_NO_DISPATCH);
    if (bDown) {
        s_arrPressedSinceRead[nCode] = 0x80;
        s_nLastKeyCode = nCode;
        if (bDispatch)
            Send(WM_KEYDOWN, &key, s_nButtons);
        // Any older record goes first, which keeps one record per key when a press arrives twice
        // without a release. The insertion follows Send, so a handler that clears the list does
        // not remove this press.
        RemovePressedKey(nCode);
        s_arrPressedKeys.InsertSorted(key);
    } else {
        if (bDispatch)
            Send(WM_KEYUP, &key, s_nButtons);
        RemovePressedKey(nCode);
    }
    // Updated after Send: the message for the first key pressed does not yet carry the held bit,
    // and the release of the last key still does.
    if (s_arrPressedKeys.IsEmpty())
        s_nButtons &= ~INPUT_MASK_KEYS_HELD;
    else
        s_nButtons |= INPUT_MASK_KEYS_HELD;
}

void CMouseKbd::RemovePressedKey(int nScanCode)
{
    CPressedKey key;
    key.m_nScanCode = nScanCode;
    s_arrPressedKeys.RemoveSorted(key);
}

void CMouseKbd::UpdateModifierBits(int nScanCode, bool bDown)
{
    // Either key of a pair sets the bit; the bit follows the key of this event.
    uint32_t nBit = 0;
    switch (nScanCode) {
    case KEY_SCAN_LSHIFT:
    case KEY_SCAN_RSHIFT: nBit = INPUT_MASK_SHIFT; break;
    case KEY_SCAN_LCONTROL:
    case KEY_SCAN_RCONTROL: nBit = INPUT_MASK_CTRL; break;
    case KEY_SCAN_LALT:
    case KEY_SCAN_RALT: nBit = INPUT_MASK_ALT; break;
    default: return;
    }
    if (bDown)
        s_nButtons |= nBit;
    else
        s_nButtons &= ~nBit;
}

// Looks in the fixed keys first, then in the keypad digits if translation is enabled and Num Lock
// is on, and leaves the rest to the platform mapping. Scan code 82 thus gives 96 with Num Lock on
// and otherwise whatever the mapping says.
int CMouseKbd::ScanCodeToVirtualKey(int nScanCode)
{
    if (const int nKey = FindVirtualKey(ALWAYS_TABLE, std::size(ALWAYS_TABLE), nScanCode))
        return nKey;
    if ((s_nInputFlags & INPUT_FLAG_TRANSLATE_NUMPAD) && (s_arrKeys[KEY_SCAN_NUMLOCK] & 1)) {
        if (const int nKey = FindVirtualKey(KEYPAD_TABLE, std::size(KEYPAD_TABLE), nScanCode))
            return nKey;
    }
    // Bit 7 of the scan code moves to bit 8 for the mapping: right Ctrl, 157 or 0x9D, becomes
    // 0x11D.
    return MapScanCodeToVirtualKey((nScanCode & 0x7F) | ((nScanCode & 0x80) << 1));
}

// Packs a key word: virtual key in the low byte, character in the next, 0x1000000 for left Alt and
// 0x2000000 more for a character typed with it. Virtual key 0x41 with character 0x61 gives 0x6141,
// or 0x3006141 with left Alt. A key without a virtual key gives 0 and no character.
int CMouseKbd::TranslateKey(int nScanCode, bool bDown)
{
    const int nVirtualKey = ScanCodeToVirtualKey(nScanCode);
    if (!nVirtualKey)
        return 0;
    const bool bAlt = IsDown(s_arrKeys[KEY_SCAN_LALT]);
    int nValue = nVirtualKey + (bAlt ? 0x1000000 : 0);
    // Only a press types a character; with Alt held it is a system character.
    if (!bDown)
        return nValue;
    uint32_t nModifiers = 0;
    if (IsDown(s_arrKeys[KEY_SCAN_LSHIFT]) || IsDown(s_arrKeys[KEY_SCAN_RSHIFT]))
        nModifiers |= KEY_CHAR_SHIFT;
    if (IsDown(s_arrKeys[KEY_SCAN_LCONTROL]) || IsDown(s_arrKeys[KEY_SCAN_RCONTROL]))
        nModifiers |= KEY_CHAR_CTRL;
    if (s_arrKeys[KEY_SCAN_CAPSLOCK] & 1)
        nModifiers |= KEY_CHAR_CAPSLOCK;
    if (s_arrKeys[KEY_SCAN_NUMLOCK] & 1)
        nModifiers |= KEY_CHAR_NUMLOCK;
    int nChar = ScanCodeToCharacter(nScanCode, nModifiers);
    // While an edit takes text, printable characters come from the window system's text input, which
    // knows the keyboard layout and composed characters.
    if (nChar >= 32 && IsTextInputActive())
        nChar = 0;
    if (nChar) {
        nValue |= (nChar & 0xFF) << 8;
        if (bAlt)
            nValue += 0x2000000;
    }
    return nValue;
}

void CMouseKbd::ProcessTextEvent(const SInputEvent& event, int nFlags)
{
    // Text is dropped when no edit takes it, since TranslateKey then supplies the characters and
    // they would arrive twice.
    if (!IsTextInputActive() || (nFlags & INPUT_NO_DISPATCH))
        return;
    // The key word carries the character in the ANSI code page, as a typed key does.
    const char16_t chTyped = char16_t(event.m_nData);
    char szAnsi[2] = {};
    WideToAnsi(szAnsi, int(sizeof(szAnsi)), &chTyped, 1, 0);
    const uint8_t nByte = uint8_t(szAnsi[0]);
    // Drops control characters, and also a character whose conversion left the zeroed buffer
    // empty.
    if (nByte < 32)
        return;
    CPressedKey key;
    // The virtual key part stays 0, so byte 0xE9 gives 0xE900. No record joins the pressed keys,
    // so this message gets neither a repeat from here nor a release.
    key.m_nTranslated = int(nByte) << 8;
    Send(WM_KEYDOWN, &key, s_nButtons);
}

// With the system cursor the pointer is read once a pass, but a slow pass may hold a press and the
// movement after it: the press goes where the cursor was when the button went down, so a quick drag
// starts on the item it was begun on.
void CMouseKbd::ProcessBufferedMouseEvent(const SInputEvent& event, int nFlags)
{
    const bool bButton = event.m_nOffset >= INPUT_OFFSET_BUTTON0 && event.m_nOffset < INPUT_OFFSET_BUTTON0 + INPUT_MOUSE_BUTTONS;
    // Releases are placed as well as presses. Events made by ProcessMissedChanges go straight to
    // ProcessMouseEvent, as they are given no cursor position.
    if (s_bSystemCursor && bButton)
        PlaceCursorAtPixel(event.m_nCursorX, event.m_nCursorY);
    ProcessMouseEvent(event, nFlags);
}

void CMouseKbd::ProcessMouseEvent(const SInputEvent& event, int nFlags)
{
    const int nMovement = int32_t(event.m_nData);
    switch (event.m_nOffset) {
    case INPUT_OFFSET_X:
        // With the system cursor the position is read from the system, so movement counts are
        // ignored. Otherwise 3 counts at sensitivity 1 and a width of 800 add 30 eighths, or 3.75
        // pixels; fractions of an eighth are cut off. The vertical axis uses the same width-based
        // factor.
        if (!s_bSystemCursor)
            s_nCursorX = ClampInt(s_nCursorX + int64_t(float(nMovement) * s_fMouseSensitivity * s_fScreenScale), 0,
                                  s_nScreenWidth * 8);
        return;
    case INPUT_OFFSET_Y:
        if (!s_bSystemCursor)
            s_nCursorY = ClampInt(s_nCursorY + int64_t(float(nMovement) * s_fMouseSensitivity * s_fScreenScale), 0,
                                  s_nScreenHeight * 8);
        return;
    case INPUT_OFFSET_WHEEL:
        ProcessWheelEvent(event, nFlags);
        return;
    default:
        if (event.m_nOffset >= INPUT_OFFSET_BUTTON0 && event.m_nOffset < INPUT_OFFSET_BUTTON0 + INPUT_MOUSE_BUTTONS)
            ProcessButtonEvent(int(event.m_nOffset - INPUT_OFFSET_BUTTON0), event, nFlags);
        return;
    }
}

void CMouseKbd::ProcessWheelEvent(const SInputEvent& event, int nFlags)
{
    const int nMovement = int32_t(event.m_nData);
    // The total grows even when the wheel message is switched off or suppressed, so it serves code
    // that polls it.
    s_nWheel += nMovement;
    if (s_bMouseWheel && !(nFlags & INPUT_NO_DISPATCH)) {
        const int32_t record[3] = {s_nCursorX / 8, s_nCursorY / 8, nMovement};
        Send(WM_MOUSEWHEEL, record, s_nButtons);
    }
}

// The mask changes before Send, so a press message already contains its own button and a release
// no longer does. Buttons from 3 up send the extended messages and get no click messages.
void CMouseKbd::ProcessButtonEvent(int nButton, const SInputEvent& event, int nFlags)
{
    const bool bDown = IsDown(uint8_t(event.m_nData));
    const bool bDispatch = !(nFlags & INPUT_NO_DISPATCH);
    const bool bExtended = nButton >= 3;
    if (bDown)
        s_nButtons |= GetButtonMask(nButton);
    else
        s_nButtons &= ~GetButtonMask(nButton);

    const int32_t record[3] = {s_nCursorX / 8, s_nCursorY / 8, int32_t(event.m_nData)};
    // The extended record begins with the key code twice: button 3 gives 0x203, which is 515, the
    // code key bindings use for it.
    const int32_t extRecord[5] = {0x200 + nButton, 0x200 + nButton, record[0], record[1], record[2]};
    const void* pRecord = bExtended ? static_cast<const void*>(extRecord) : static_cast<const void*>(record);
    const SPressPos pos = {s_nCursorX, s_nCursorY, s_nWheel};

    if (bDown) {
        // Message codes for down, up and double click step by 3 per button, while the click code
        // further down steps by 1.
        if (bDispatch)
            Send(bExtended ? WM_EXTBUTTONDOWN : WM_LBUTTONDOWN + 3 * nButton, pRecord, s_nButtons);
        s_arrPressTime[nButton] = event.m_nTime;
        s_arrPressPos[nButton] = pos;
        return;
    }

    const SPressPos& press = s_arrPressPos[nButton];
    // Unsigned subtraction keeps the duration right when the tick counter wraps between press and
    // release.
    const bool bClick = event.m_nTime - s_arrPressTime[nButton] <= CLICK_TIME &&
                        std::abs(pos.m_nX - press.m_nX) < CLICK_DISTANCE &&
                        std::abs(pos.m_nY - press.m_nY) < CLICK_DISTANCE;
    const SPressPos& last = s_arrClickPos[nButton];
    // A click time of 0 means no click to pair with.
    const bool bDouble = bClick && s_arrClickTime[nButton] != 0 &&
                         event.m_nTime - s_arrClickTime[nButton] <= DOUBLE_CLICK_TIME &&
                         std::abs(pos.m_nX - last.m_nX) < DOUBLE_CLICK_DISTANCE &&
                         std::abs(pos.m_nY - last.m_nY) < DOUBLE_CLICK_DISTANCE;
    if (bDispatch)
        Send(bExtended ? WM_EXTBUTTONUP : WM_LBUTTONUP + 3 * nButton, pRecord,
             s_nButtons | (bDouble ? INPUT_MASK_REPEAT : 0));
    if (bDouble) {
        if (bDispatch && !bExtended)
            Send(WM_LBUTTONDBLCLK + 3 * nButton, record, s_nButtons);
        // Clearing the time ends the pair, so a third quick click counts as a single one instead
        // of another double.
        s_arrClickTime[nButton] = 0;
    } else if (bClick) {
        if (bDispatch && !bExtended)
            Send(WM_LBUTTONCLICK + nButton, record, s_nButtons);
        s_arrClickTime[nButton] = event.m_nTime;
        s_arrClickPos[nButton] = pos;
    }
}

// ---- pads ----

bool CMouseKbd::IsPadIdle(const SPadState& state)
{
    // Takes raw values, before ApplyDeadZones. One button, one stick axis at its dead zone or one
    // trigger at its threshold is enough to make the pad not idle.
    return state.m_nButtons == 0 && std::abs(state.m_nThumbLX) < s_nLeftDeadZone &&
           std::abs(state.m_nThumbLY) < s_nLeftDeadZone && std::abs(state.m_nThumbRX) < s_nRightDeadZone &&
           std::abs(state.m_nThumbRY) < s_nRightDeadZone && state.m_nLeftTrigger < s_nTriggerThreshold &&
           state.m_nRightTrigger < s_nTriggerThreshold;
}

void CMouseKbd::PollPads()
{
    CInputDevices& devices = GetInputDevices();
    if (s_nPadIndex >= 0) {
        // An unplugged chosen pad is not replaced: the state stays zero.
        devices.PollPad(s_nPadIndex, s_PadState);
        return;
    }
    // While no pad is chosen, the first slot that is not idle becomes the chosen one and supplies
    // the full state. Slots after it still add their masked buttons in this pass, without sticks
    // or triggers; from the next pass on just the chosen slot is polled.
    for (int nSlot = 0; nSlot < INPUT_PAD_SLOTS; ++nSlot) {
        SPadState state;
        if (!devices.PollPad(nSlot, state))
            continue;
        if (s_nPadIndex < 0 && !IsPadIdle(state)) {
            const uint16_t nEarlier = s_PadState.m_nButtons;
            s_nPadIndex = nSlot;
            s_PadState = state;
            s_PadState.m_nButtons |= nEarlier;
        } else {
            s_PadState.m_nButtons |= state.m_nButtons & PAD_ANY_SLOT_BUTTONS;
        }
    }
}

bool CMouseKbd::FollowPadConnection()
{
    if (!s_bFollowPads || !s_bDevicesOpen)
        return false;
    CInputDevices& devices = GetInputDevices();
    bool bConnected = false;
    for (int i = 0; i < INPUT_PAD_SLOTS; ++i)
        bConnected = bConnected || devices.IsPadConnected(i);
    // Only the change between no pad and at least one matters: unplugging one of two pads returns
    // here.
    if (bConnected == s_bPadAvailable)
        return false;
    // Taken before availability changes, so that the result can tell ReadInput whether the pad
    // mode really switched.
    const bool bWasActive = IsPadActive();
    s_bPadAvailable = bConnected;
    const bool bActive = (s_nInputFlags & INPUT_FLAG_ACTIVE) != 0;
    if (bActive)
        devices.EnablePads(IsPadActive());
    if (!bConnected) {
        // With the last pad gone the next one plugged in is chosen by its first press, whatever its slot;
        // the mouse the pad stood in for comes back, and held keys stay held.
        s_nPadIndex = -1;
        ClearPadState();
        // The mouse has to be back before SetSystemCursorMode below, which does nothing without
        // one.
        if (!devices.HasMouse()) {
            devices.TakeMouseBack();
            if (bActive)
                devices.AcquireMouse(true);
        }
    }
    // A pad in use keeps the game's own cursor; without one the player's cursor setting holds again.
    SetSystemCursorMode(GetCurrentSettings().m_nHardwareCursor != 0 && !IsPadActive());
    if (!bConnected && s_bSystemCursor && bActive)
        ClipCursorToWindow(true);
    return IsPadActive() != bWasActive;
}

void CMouseKbd::ApplyDeadZones(SPadState& state)
{
    // A stick is zeroed only when both axes are inside. With a zone of 7850, (7000, 7000) becomes
    // (0, 0), while (8000, 100) keeps both values, so a slight sideways tilt is preserved.
    if (std::abs(state.m_nThumbLX) < s_nLeftDeadZone && std::abs(state.m_nThumbLY) < s_nLeftDeadZone)
        state.m_nThumbLX = state.m_nThumbLY = 0;
    if (std::abs(state.m_nThumbRX) < s_nRightDeadZone && std::abs(state.m_nThumbRY) < s_nRightDeadZone)
        state.m_nThumbRX = state.m_nThumbRY = 0;
    // After this a nonzero trigger means pressed, which ProcessPadButtons relies on.
    if (state.m_nLeftTrigger < s_nTriggerThreshold)
        state.m_nLeftTrigger = 0;
    if (state.m_nRightTrigger < s_nTriggerThreshold)
        state.m_nRightTrigger = 0;
}

void CMouseKbd::StartHurtRumble()
{
    // 0 means no vibration; a start at tick 0 takes the next tick.
    s_nHurtRumbleStart = std::max<uint32_t>(InputNow(), 1);
}

void CMouseKbd::UpdateRumble()
{
    struct SRumble {
        // A reference, so resetting it below ends the rumble in the class's own field.
        uint32_t& m_nStart;
        int m_nTime;
        int m_nSpeed;
        int m_nMotor;
    };
    const uint32_t nNow = InputNow();
    uint16_t arrMotors[2] = {0, 0};  // left, right
    // The hurt rumble comes second, so it wins a shared motor.
    SRumble rumbles[2] = {
        {s_nStrikeRumbleStart, s_nStrikeRumbleTime, s_nStrikeRumbleSpeed, s_nStrikeRumbleMotor},
        {s_nHurtRumbleStart, s_nHurtRumbleTime, s_nHurtRumbleSpeed, s_nHurtRumbleMotor},
    };
    for (SRumble& rumble : rumbles) {
        if (rumble.m_nStart == 0)
            continue;
        // A start that lies ahead of the current tick is pulled back to it; the unsigned
        // difference below would otherwise be huge and end the rumble at once.
        if (int32_t(rumble.m_nStart - nNow) > 0)
            rumble.m_nStart = nNow;
        // With a time of 500, a rumble started at 1000 still runs at 1500 and ends at 1501. The
        // motor value then stays 0 and the call below stops it.
        if (int64_t(nNow - rumble.m_nStart) > rumble.m_nTime)
            rumble.m_nStart = 0;
        else
            arrMotors[rumble.m_nMotor == 1 ? 1 : 0] = uint16_t(std::clamp(rumble.m_nSpeed, 0, 65535));
    }
    if (s_nPadIndex >= 0)
        GetInputDevices().SetPadVibration(s_nPadIndex, arrMotors[0], arrMotors[1]);
}

// Returns 0 for positive Y, 1 for negative Y, 2 for negative X, 3 for positive X and -1 for none.
// The larger axis wins and a tie goes to Y. With a threshold of 0.9, (30000, 5000) has a length of
// about 0.93 and gives 3.
int CMouseKbd::StickDirection(int16_t nX, int16_t nY, int nLockBase)
{
    int nDirection = -1;
    if (nX != 0 || nY != 0) {
        const float fX = float(nX) / STICK_RANGE;
        const float fY = float(nY) / STICK_RANGE;
        if (std::sqrt(fX * fX + fY * fY) > s_fStickThreshold) {
            if (std::abs(int(nX)) > std::abs(int(nY)))
                nDirection = nX < 0 ? 2 : 3;
            else
                nDirection = nY < 0 ? 1 : 0;
        }
    }
    // Locks override the stick even when it is centred; if several are set, the highest index
    // wins.
    for (int i = 0; i < 4; ++i) {
        if (s_arrStickLock[nLockBase + i])
            nDirection = i;
    }
    return nDirection;
}

void CMouseKbd::ProcessPadButtons(int /*nFlags*/)
{
    // Pad messages are sent even while dispatch is suppressed.
    bool arrPressed[PAD_VIRTUAL_BUTTONS] = {};
    // Virtual buttons 0 to 13 are pad buttons, 14 and 15 the triggers, 16 to 19 the left stick's
    // directions and 20 to 23 the right stick's.
    for (int i = 0; i < 14; ++i)
        arrPressed[i] = (s_PadState.m_nButtons & PadButtonBit(i)) != 0;
    arrPressed[14] = s_PadState.m_nLeftTrigger != 0;
    arrPressed[15] = s_PadState.m_nRightTrigger != 0;
    if (const int nLeft = StickDirection(s_PadState.m_nThumbLX, s_PadState.m_nThumbLY, 0); nLeft >= 0)
        arrPressed[16 + nLeft] = true;
    if (const int nRight = StickDirection(s_PadState.m_nThumbRX, s_PadState.m_nThumbRY, 4); nRight >= 0)
        arrPressed[20 + nRight] = true;

    // Releases go out before presses, so a stick swung from one direction to another ends the old
    // one before the new one starts.
    for (int i = 0; i < PAD_VIRTUAL_BUTTONS; ++i) {
        if (!arrPressed[i] && s_arrPadTime[i] != 0) {
            const int32_t record[2] = {i, i};
            Send(WM_PADBUTTONUP, record, s_nButtons);
            s_arrPadTime[i] = s_arrPadRepeatTime[i] = 0;
        }
    }
    const uint32_t nNow = InputNow();
    for (int i = 0; i < PAD_VIRTUAL_BUTTONS; ++i) {
        if (arrPressed[i] && s_arrPadTime[i] == 0) {
            const int32_t record[2] = {i, i};
            Send(WM_PADBUTTONDOWN, record, s_nButtons);
            s_arrPadTime[i] = nNow;
            s_arrPadRepeatTime[i] = 0;
        }
    }
    for (int i = 0; i < PAD_VIRTUAL_BUTTONS; ++i) {
        if (!arrPressed[i] || s_arrPadTime[i] == 0)
            continue;
        // Triggers fall outside this range and therefore repeat with the stick delays.
        const bool bButton = i < 14;
        const int nDelay = s_arrPadRepeatTime[i] == 0 ? (bButton ? s_nButtonFirstRepeat : s_nStickFirstRepeat)
                                                       : (bButton ? s_nButtonRepeat : s_nStickRepeat);
        // With delays of 400 and 200, a press at 1000 repeats in the first pass after 1400; if
        // that is 1410, the next follows after 1610. A pass sends one repeat per button at most,
        // so unlike held keys, time lost in a slow pass is not made up.
        if (int64_t(nNow - s_arrPadTime[i]) > nDelay) {
            const int32_t record[2] = {i, i};
            Send(WM_PADBUTTONREPEAT, record, s_nButtons);
            s_arrPadTime[i] = s_arrPadRepeatTime[i] = nNow;
        }
    }
}

bool CMouseKbd::GetStick(int16_t nX, int16_t nY, float* pX, float* pY, int nDeadZone)
{
    *pX = *pY = 0.0f;
    if (!IsPadActive() || (nX == 0 && nY == 0))
        return false;
    // A negative dead zone asks for the plain quotient without scaling.
    if (nDeadZone < 0) {
        *pX = float(nX) / STICK_RANGE;
        *pY = float(nY) / STICK_RANGE;
        return true;
    }
    // The range outside the dead zone is stretched to 0..1: with 7850, a value of 20000 gives
    // 12150 / 24917, about 0.49, and 32767 gives 1. The lower bound of 1 prevents a division by
    // zero when the dead zone is 32767.
    const float fRange = std::max(STICK_RANGE - float(nDeadZone), 1.0f);
    auto scale = [&](int16_t nValue) {
        if (nValue >= nDeadZone)
            return float(nValue - nDeadZone) / fRange;
        if (nValue <= -nDeadZone)
            return float(nValue + nDeadZone) / fRange;
        return 0.0f;
    };
    *pX = scale(nX);
    *pY = scale(nY);
    return true;
}

// Reads the state after ApplyDeadZones, so with a zone of 7850 the value jumps from 0 to about
// 0.24 at the edge; the scaled variant starts from 0 there.
bool CMouseKbd::GetPadLeftStick(float* pX, float* pY)
{
    return GetStick(s_PadState.m_nThumbLX, s_PadState.m_nThumbLY, pX, pY, -1);
}

bool CMouseKbd::GetPadRightStick(float* pX, float* pY)
{
    return GetStick(s_PadState.m_nThumbRX, s_PadState.m_nThumbRY, pX, pY, -1);
}

bool CMouseKbd::GetPadLeftStickScaled(float* pX, float* pY)
{
    return GetStick(s_PadState.m_nThumbLX, s_PadState.m_nThumbLY, pX, pY, s_nLeftDeadZone);
}

bool CMouseKbd::GetPadRightStickScaled(float* pX, float* pY)
{
    return GetStick(s_PadState.m_nThumbRX, s_PadState.m_nThumbRY, pX, pY, s_nRightDeadZone);
}

// ---- modes ----

void CMouseKbd::ReadSystemCursor()
{
    int nX = 0;
    int nY = 0;
    GetInputDevices().GetSystemCursor(nX, nY);
    PlaceCursorAtPixel(nX, nY);
}

void CMouseKbd::PlaceCursorAtPixel(int nX, int nY)
{
    // Widened to 64 bits before multiplying, so a far-off position is clamped instead of
    // overflowing; a cursor left of the window gives 0.
    s_nCursorX = ClampInt(int64_t(nX) * 8, 0, s_nScreenWidth * 8);
    s_nCursorY = ClampInt(int64_t(nY) * 8, 0, s_nScreenHeight * 8);
}

void CMouseKbd::SetInputDisplayMode(bool bFullScreen, int nWidth, int nHeight)
{
    s_bFullScreen = bFullScreen;
    s_nScreenWidth = std::max(nWidth, 1);
    s_nScreenHeight = std::max(nHeight, 1);
    s_fScreenScale = float(nWidth) * 0.0125f;
    if (s_bSystemCursor) {
        // SetSystemCursorMode ignores a request for the mode already set, so it is switched off
        // and on to apply mouse exclusivity and confinement anew for the changed display.
        SetSystemCursorMode(false);
        SetSystemCursorMode(true);
    }
    if (bFullScreen)
        GetInputDevices().ConfineCursor(false);
}

void CMouseKbd::SetSystemCursorMode(bool bOn)
{
    CInputDevices& devices = GetInputDevices();
    if (bOn == s_bSystemCursor || !devices.HasMouse())
        return;
    const bool bActive = (s_nInputFlags & INPUT_FLAG_ACTIVE) != 0;
    s_bSystemCursor = bOn;
    // The mouse is released around the change of exclusivity and acquired again after it, but only
    // while input is active.
    if (bActive)
        devices.AcquireMouse(false);
    devices.SetMouseExclusive(!bOn);
    if (bActive)
        devices.AcquireMouse(true);
    if (bOn && bActive)
        ClipCursorToWindow(true);
    else if (!bOn && !s_bFullScreen)
        devices.ConfineCursor(false);
}

void CMouseKbd::ClipCursorToWindow(bool bClip)
{
    // Confinement is a matter for windowed mode; in full screen this does nothing.
    if (!s_bFullScreen)
        GetInputDevices().ConfineCursor(bClip);
}

void CMouseKbd::EnablePadInput(bool bOn)
{
    s_bPadEnabled = bOn;
    if (s_bPadAvailable && (s_nInputFlags & INPUT_FLAG_ACTIVE))
        GetInputDevices().EnablePads(bOn);
}

void CMouseKbd::DisablePad()
{
    const bool bActive = (s_nInputFlags & INPUT_FLAG_ACTIVE) != 0;
    const bool bWasAvailable = s_bPadAvailable;
    s_bPadEnabled = false;
    s_bPadAvailable = false;
    // Ends the following of connections, so a pad plugged in later is not taken up until
    // InitInputDevices runs again.
    s_bFollowPads = false;
    if (bWasAvailable && bActive)
        GetInputDevices().EnablePads(false);
    ClearPadState();
    if (s_bSystemCursor && bActive)
        ClipCursorToWindow(true);
}

void CMouseKbd::UsePadWithoutMouse()
{
    // Must precede ReleaseMouse, since the mode change is skipped when there is no mouse.
    SetSystemCursorMode(false);
    GetInputDevices().ReleaseMouse();
    ClearButtonState();
}

// Clears the whole mask, modifier and held-key bits included, without sending releases. Zero click
// times also prevent a click made before from pairing with one made after.
void CMouseKbd::ClearButtonState()
{
    s_nButtons = 0;
    std::memset(s_arrPressTime, 0, sizeof(s_arrPressTime));
    std::memset(s_arrClickTime, 0, sizeof(s_arrClickTime));
    std::fill(std::begin(s_arrPressPos), std::end(s_arrPressPos), SPressPos());
    std::fill(std::begin(s_arrClickPos), std::end(s_arrClickPos), SPressPos());
}

void CMouseKbd::SetMousePosition(int nX, int nY)
{
    nX = std::clamp(nX, 0, s_nScreenWidth);
    nY = std::clamp(nY, 0, s_nScreenHeight);
    if (nX * 8 == s_nCursorX && nY * 8 == s_nCursorY)
        return;
    s_nCursorX = nX * 8;
    s_nCursorY = nY * 8;
    // The system cursor has to move too, or the next ReadSystemCursor would bring the old position
    // back.
    if (s_bSystemCursor && (s_nInputFlags & INPUT_FLAG_ACTIVE))
        GetInputDevices().SetSystemCursor(nX, nY);
}

uint32_t CMouseKbd::GetButtonMask(int nButton)
{
    static constexpr uint32_t FIRST_THREE[3] = {INPUT_MASK_LBUTTON, INPUT_MASK_RBUTTON, INPUT_MASK_MBUTTON};
    if (nButton < 0 || nButton >= INPUT_MOUSE_BUTTONS)
        return 0;
    // An index out of range gives 0, so tests against the mask fail quietly. Buttons from 3 up
    // shift one base bit: button 5 gives it shifted left by 2.
    return nButton < 3 ? FIRST_THREE[nButton] : INPUT_MASK_BUTTON3 << (nButton - 3);
}

// Without a game interface the message is dropped. Records are mostly locals of the caller, so a
// receiver has to copy what it needs beyond the call.
void CMouseKbd::Send(int nCode, const void* pRecord, uint32_t nMask)
{
    if (IGameInterface* pGame = GetGameInterface())
        pGame->OnInputMessage(nCode, pRecord, int(nMask));
}

// Returns the state to its starting values. The screen size keeps its value, as do the console
// settings apart from the button swap and the wheel switch.
void CMouseKbd::ResetState()
{
    if (s_bDevicesOpen)
        GetInputDevices().Close();
    s_bDevicesOpen = false;
    s_nInputFlags = 0;
    s_bSystemCursor = false;
    s_bSwapButtons = 0;
    s_bFullScreen = false;
    s_fScreenScale = 1.0f;
    s_fMouseSensitivity = 1.0f;
    s_bMouseWheel = 1;
    s_nCursorX = s_nCursorY = s_nWheel = 0;
    s_nLastKeyCode = 0;
    s_nButtons = 0;
    std::memset(s_arrKeys, 0, sizeof(s_arrKeys));
    std::memset(s_arrPressedSinceRead, 0, sizeof(s_arrPressedSinceRead));
    s_arrPressedKeys.RemoveAll();
    ClearButtonState();
    s_bPadAvailable = false;
    s_bFollowPads = false;
    s_bPadEnabled = true;
    s_nPadIndex = -1;
    ClearPadState();
    std::memset(s_arrStickLock, 0, sizeof(s_arrStickLock));
    s_nStrikeRumbleStart = s_nHurtRumbleStart = 0;
}

// ---- console ----

namespace {

void EnablePadInputCommand(int nOn)
{
    CMouseKbd::EnablePadInput(nOn != 0);
}

bool RegisterInputConsoleVariables()
{
    // The numbers after each variable are its default and, where given, its lowest and highest
    // value: the left dead zone starts at 7850 within 0 to 32767.
    const SConsoleDecl decls[] = {
        ConsoleVar("Input.LeftDeadZone", CMouseKbd::s_nLeftDeadZone, 7850, 0, 32767, "dead zone of the left stick"),
        ConsoleVar("Input.RightDeadZone", CMouseKbd::s_nRightDeadZone, 8690, 0, 32767, "dead zone of the right stick"),
        ConsoleVar("Input.TriggerThreshold", CMouseKbd::s_nTriggerThreshold, 31, 0, 255,
                   "how far a trigger moves before it counts as pressed"),
        ConsoleVar("Input.ButtonFirstRepeat", CMouseKbd::s_nButtonFirstRepeat, 400, 0, 60000,
                   "milliseconds a held button waits before it repeats"),
        ConsoleVar("Input.ButtonRepeat", CMouseKbd::s_nButtonRepeat, 200, 0, 60000,
                   "milliseconds between repeats of a held button"),
        ConsoleVar("Input.StickFirstRepeat", CMouseKbd::s_nStickFirstRepeat, 400, 0, 60000,
                   "milliseconds a held stick waits before it repeats"),
        ConsoleVar("Input.StickRepeat", CMouseKbd::s_nStickRepeat, 200, 0, 60000,
                   "milliseconds between repeats of a held stick"),
        ConsoleVar("Input.StickThreshold", CMouseKbd::s_fStickThreshold, 0.9f, 0.0f, 2.0f,
                   "how far a stick moves before it counts as a direction"),
        ConsoleVar("Input.StrikeRumbleTime", CMouseKbd::s_nStrikeRumbleTime, 500, 0, 60000,
                   "milliseconds the pad rumbles when the hero strikes"),
        ConsoleVar("Input.StrikeRumbleSpeed", CMouseKbd::s_nStrikeRumbleSpeed, 64000, 0, 65535,
                   "motor speed of the strike rumble"),
        ConsoleVar("Input.StrikeRumbleMotor", CMouseKbd::s_nStrikeRumbleMotor, 1, "motor of the strike rumble"),
        ConsoleVar("Input.HurtRumbleTime", CMouseKbd::s_nHurtRumbleTime, 500, 0, 60000,
                   "milliseconds the pad rumbles when the hero is hurt"),
        ConsoleVar("Input.HurtRumbleSpeed", CMouseKbd::s_nHurtRumbleSpeed, 64000, 0, 65535,
                   "motor speed of the hurt rumble"),
        ConsoleVar("Input.HurtRumbleMotor", CMouseKbd::s_nHurtRumbleMotor, 0, "motor of the hurt rumble"),
        ConsoleVar("Input.SwapButtons", CMouseKbd::s_bSwapButtons, 0, 0, 1, "the mouse buttons are swapped"),
        ConsoleVar("Input.MouseWheel", CMouseKbd::s_bMouseWheel, 1, 0, 1, "the mouse wheel is read"),
        ConsoleCommand("Input.EnablePad", EnablePadInputCommand, "1 reads the game pad, 0 ignores it").IntRange(0, 1),
    };
    return RegisterConsoleDecls(decls);
}

// The initialiser does the work: registration runs during static initialisation, before main makes
// use of the input code, and nothing reads the flag.
[[maybe_unused]] const bool s_bInputConsoleVariablesRegistered = RegisterInputConsoleVariables();

} // namespace
