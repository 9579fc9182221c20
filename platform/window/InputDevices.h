#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

union SDL_Event;
struct _SDL_GameController;

// The keyboard, mouse and game pads as the game reads them: buffered key and mouse events with
// millisecond time stamps and one sequence order across both devices, the immediate key and mouse
// states, pad slots polled one by one, pad vibration and the keyboard lock keys. Fed with the window
// system's events through OnSdlEvent (the message pump's raw hook), or by hand (tests, no display).
// Main thread only.

// One buffered device event. Mouse offsets: 0 X, 4 Y, 8 wheel (movement in m_nData, signed), 12 + n
// button n (0 left, 1 right, 2 middle, 3..7 further buttons). Key events: the offset is the scan code.
// Button and key data: 0x80 when pressed, 0 when released. The system cursor's pixel when the event came
// lets a press be placed where it happened though the cursor moved on before the buffer was read.
struct SInputEvent {
    uint32_t m_nOffset = 0;
    uint32_t m_nData = 0;
    uint32_t m_nTime = 0;
    uint32_t m_nSequence = 0;
    int32_t m_nCursorX = 0;
    int32_t m_nCursorY = 0;
};

constexpr uint32_t INPUT_OFFSET_X = 0;
constexpr uint32_t INPUT_OFFSET_Y = 4;
constexpr uint32_t INPUT_OFFSET_WHEEL = 8;
constexpr uint32_t INPUT_OFFSET_BUTTON0 = 12;
constexpr int INPUT_MOUSE_BUTTONS = 8;
// One wheel notch in wheel units.
constexpr int INPUT_WHEEL_NOTCH = 120;

// The immediate mouse state: movement summed since the last read, buttons (0x80 = down).
struct SMouseImmediate {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWheel = 0;
    uint8_t m_arrButtons[INPUT_MOUSE_BUTTONS] = {};
};

// One pad's state in the classic pad layout: buttons 0x0001 up, 0x0002 down, 0x0004 left, 0x0008
// right, 0x0010 start, 0x0020 back, 0x0040 left thumb, 0x0080 right thumb, 0x0100 left shoulder,
// 0x0200 right shoulder, 0x1000 A, 0x2000 B, 0x4000 X, 0x8000 Y; triggers 0..255; axes signed 16-bit
// with y up.
struct SPadState {
    uint32_t m_nPacket = 0;
    uint16_t m_nButtons = 0;
    uint8_t m_nLeftTrigger = 0;
    uint8_t m_nRightTrigger = 0;
    int16_t m_nThumbLX = 0;
    int16_t m_nThumbLY = 0;
    int16_t m_nThumbRX = 0;
    int16_t m_nThumbRY = 0;
};

constexpr int INPUT_PAD_SLOTS = 4;

// Results of a buffered read.
enum EInputRead {
    INPUT_READ_OK = 0,
    INPUT_READ_LOST = 1,      // the device lost its input (focus); acquire again and read once more
    INPUT_READ_FAILED = 2,    // not acquired, or no such device
};

class CInputDevices {
public:
    static constexpr int EVENT_BUFFER_SIZE = 256;

    CInputDevices();
    ~CInputDevices();
    CInputDevices(const CInputDevices&) = delete;
    CInputDevices& operator=(const CInputDevices&) = delete;

    // ---- devices ----

    // Opens the pad subsystem of the window system (when bPads) and starts taking events; false when
    // the window system cannot be used at all (input can still be fed by hand).
    bool Open(bool bPads);
    // Closes the pads and forgets every event and state.
    void Close();
    bool HasMouse() const { return m_bMouse; }
    // Drops the mouse (the pad replaces it), until it is taken back (the pad is gone).
    void ReleaseMouse();
    void TakeMouseBack() { m_bMouse = true; }
    // Buffered events are kept only while their device is acquired.
    void AcquireMouse(bool bAcquire);
    void AcquireKeyboard(bool bAcquire);
    bool IsMouseAcquired() const { return m_bMouseAcquired; }
    bool IsKeyboardAcquired() const { return m_bKeyboardAcquired; }
    // Exclusive mouse: relative motion, hidden pointer. Otherwise the system cursor moves.
    void SetMouseExclusive(bool bExclusive);

    // ---- reads ----

    // Moves up to nMax buffered events, oldest first, into pEvents; *pnCount gets how many.
    EInputRead ReadMouseEvents(SInputEvent* pEvents, int nMax, int* pnCount);
    EInputRead ReadKeyEvents(SInputEvent* pEvents, int nMax, int* pnCount);
    // The immediate states. The mouse movement sums are cleared by the read.
    void GetKeyboardState(uint8_t arrKeys[256]) const;
    void GetMouseState(SMouseImmediate& state);
    // Lock keys as the keyboard shows them.
    bool IsNumLockOn() const { return m_bNumLock; }
    bool IsCapsLockOn() const { return m_bCapsLock; }
    bool IsScrollLockOn() const { return m_bScrollLock; }
    // Toggles a lock key (scan code 58, 69 or 70) as a press of it would.
    void ToggleLockKey(int nScanCode);

    // ---- pads ----

    // True when the slot holds a game pad.
    bool IsPadConnected(int nSlot) const;
    // The slot's state; false when the slot does not answer.
    bool PollPad(int nSlot, SPadState& state);
    // Motor speeds 0..65535 (left: the heavy low-frequency motor, right: the light one).
    void SetPadVibration(int nSlot, uint16_t nLeft, uint16_t nRight);
    // Switches pad reads and vibration on or off for every slot (off: slots do not answer).
    void EnablePads(bool bEnable);

    // ---- cursor ----

    // The system cursor in client pixels of the game window.
    void GetSystemCursor(int& nX, int& nY) const;
    void SetSystemCursor(int nX, int nY);
    // Confines the system cursor to the game window, or frees it.
    void ConfineCursor(bool bConfine);
    bool IsCursorConfined() const { return m_bConfined; }

    // ---- event intake ----

    // Translates one window-system event (an SDL_Event) into device events and states.
    void OnSdlEvent(const SDL_Event& event);
    // Hand-fed events, time-stamped with the host tick count.
    void PushKey(int nScanCode, bool bDown);
    void PushMouseMove(int nDeltaX, int nDeltaY);
    void PushMouseWheel(int nDelta);
    void PushMouseButton(int nButton, bool bDown);
    void PushSystemCursor(int nX, int nY);
    // Text typed while the window system's text input is on (UTF-16, at most TEXT_QUEUE_SIZE characters
    // wait): one buffered event a character (the character in m_nData), in the sequence order of the key
    // and mouse events, so a reader can tell which characters came before a click. ReadText moves up to
    // nMax of them, oldest first, and answers how many.
    void PushText(std::u16string_view text);
    int ReadText(SInputEvent* pOut, int nMax);
    static constexpr size_t TEXT_QUEUE_SIZE = 256;
    // Sets a key of the immediate state without an event (a change the buffer missed).
    void SetImmediateKey(int nScanCode, bool bDown);
    // The same for a mouse button: a replayed button state the window system never saw.
    void SetImmediateMouseButton(int nButton, bool bDown);
    // The next buffered read of the device answers INPUT_READ_LOST until it is acquired again.
    void SimulateMouseLost() { m_bMouseLost = true; }
    void SimulateKeyboardLost() { m_bKeyboardLost = true; }
    // Replaces the window system's pad slot by a hand-fed one (bPresent false: the slot is empty).
    void InjectPad(int nSlot, bool bPresent, const SPadState& state);
    // The speeds last sent to a slot.
    void GetPadVibration(int nSlot, uint16_t& nLeft, uint16_t& nRight) const;

private:
    struct SPadSlot {
        _SDL_GameController* m_pController = nullptr;
        bool m_bInjected = false;
        bool m_bInjectedPresent = false;
        SPadState m_injected;
        uint16_t m_nLeftMotor = 0;
        uint16_t m_nRightMotor = 0;
    };

    SInputEvent MakeEvent(uint32_t nOffset, uint32_t nData);
    void PushEvent(std::deque<SInputEvent>& queue, uint32_t nOffset, uint32_t nData);
    void SetLockStates(uint32_t nSdlModifiers);
    void SyncKeyboardFromSystem();
    void OpenController(int nDeviceIndex);
    void CloseController(int nInstanceId);
    static void ReadController(_SDL_GameController* pController, SPadState& state);
    struct SDL_Window* GetGameWindow() const;

    std::deque<SInputEvent> m_mouseEvents;
    std::deque<SInputEvent> m_keyEvents;
    std::deque<SInputEvent> m_textEvents;
    uint32_t m_nSequence = 0;
    uint8_t m_arrKeys[256] = {};
    SMouseImmediate m_mouse;
    SPadSlot m_arrPads[INPUT_PAD_SLOTS];
    int m_nCursorX = 0;
    int m_nCursorY = 0;
    uint32_t m_nWindowId = 0;
    uint32_t m_nPadPacket = 0;
    bool m_bSdlOpen = false;
    bool m_bMouse = true;
    bool m_bMouseAcquired = false;
    bool m_bKeyboardAcquired = false;
    bool m_bMouseLost = false;
    bool m_bKeyboardLost = false;
    bool m_bExclusive = false;
    bool m_bConfined = false;
    bool m_bPadsEnabled = true;
    bool m_bNumLock = false;
    bool m_bCapsLock = false;
    bool m_bScrollLock = false;
};

// The process-wide devices.
CInputDevices& GetInputDevices();
// Feeds the process-wide devices from the message pump's raw hook (SetRawWindowEventHook).
void InputDevicesRawEventHook(const void* pRawEvent);
