/*
 * Gathers mouse, keyboard, text and game pad input in one process-wide CInputDevices. SDL events
 * enter through InputDevicesRawEventHook and OnSdlEvent, which turns them into Push calls; these
 * update the immediate state and, while the device is acquired, append to its event queue. The
 * reading side empties the queues with the Read methods or takes the current state with the Get
 * methods. Pads are not queued: device events only open and close controllers, and PollPad reads a
 * slot on demand, where an injected state takes the place of the real controller.
 */
#include "platform/window/InputDevices.h"

#include "platform/clock/HostClock.h"
#include "platform/window/InputKeyCodes.h"
#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// SDL's UTF-8 text as UTF-16 code units (empty when it cannot be converted).
std::u16string Utf8ToUtf16(const char* szText)
{
    std::u16string strOut;
    // The + 1 converts the terminating zero as well, which the loop below stops at.
    char* pWide = SDL_iconv_string("UTF-16LE", "UTF-8", szText, std::strlen(szText) + 1);
    if (!pWide)
        return strOut;
    // Puts each unit together from its low and high byte, whatever the host's byte order: the
    // bytes AC 20 give 0x20AC. The loop ends only when both bytes are zero, as a Latin letter has
    // a zero high byte. A character beyond 0xFFFF comes out as two units.
    for (const char* p = pWide; p[0] || p[1]; p += 2)
        strOut += char16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
    SDL_free(pWide);
    return strOut;
}

// Marks a pressed key or button, in the state tables as well as in event data; a release is 0.
constexpr uint32_t KEY_DOWN_DATA = 0x80;
// How long one vibration request lasts; the game repeats its request every pass.
constexpr uint32_t RUMBLE_DURATION_MS = 250;

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons; the game 0 left, 1 right,
// 2 middle, 3.. the rest.
int SdlButtonToButton(int nSdlButton)
{
    switch (nSdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // SDL's 4 to 8 become 3 to 7. Anything else gives -1, which PushMouseButton drops.
    default: return nSdlButton >= 4 && nSdlButton <= 8 ? nSdlButton - 1 : -1;
    }
}

// Negating -32768 gives 32768, one more than int16_t holds; the clamp makes it 32767 instead of
// letting it wrap to full deflection the other way.
int16_t FlipAxis(int16_t nValue)
{
    return int16_t(std::clamp(-int(nValue), -32768, 32767));
}

// Scales 0..32767 to 0..255, with negative readings as 0. The product is formed in int: 16384 *
// 255 / 32767 gives 127.
uint8_t TriggerByte(int16_t nValue)
{
    return uint8_t(std::clamp(int(nValue), 0, 32767) * 255 / 32767);
}

struct SButtonBit {
    SDL_GameControllerButton m_eButton;
    uint16_t m_nBit;
};

// The bit each SDL button sets in SPadState::m_nButtons; ReadController ORs them, so up on the
// cross together with A gives 0x1001.
constexpr SButtonBit PAD_BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
    {SDL_CONTROLLER_BUTTON_START, 0x0010}, {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
    {SDL_CONTROLLER_BUTTON_A, 0x1000}, {SDL_CONTROLLER_BUTTON_B, 0x2000},
    {SDL_CONTROLLER_BUTTON_X, 0x4000}, {SDL_CONTROLLER_BUTTON_Y, 0x8000},
};

bool ValidSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < INPUT_PAD_SLOTS;
}

// Shared by mouse and keyboard. A loss is reported ahead of a missing acquisition, and it keeps
// being reported until the device is acquired again, as reading does not clear the flag. Events
// leave oldest first and those beyond nMax wait: with 5 queued and room for 3, 2 remain.
EInputRead ReadQueue(std::deque<SInputEvent>& queue, bool bAcquired, bool& bLost, SInputEvent* pEvents, int nMax,
                     int* pnCount)
{
    *pnCount = 0;
    if (bLost)
        return INPUT_READ_LOST;
    if (!bAcquired)
        return INPUT_READ_FAILED;
    // A negative nMax counts as 0, so pEvents is not written.
    const int nTake = std::min<int>(std::max(nMax, 0), int(queue.size()));
    for (int i = 0; i < nTake; ++i) {
        pEvents[i] = queue.front();
        queue.pop_front();
    }
    *pnCount = nTake;
    return INPUT_READ_OK;
}

} // namespace

CInputDevices::CInputDevices() = default;

CInputDevices::~CInputDevices()
{
    Close();
}

// May be called again: the pad subsystem is started only once, and the mouse comes back after
// ReleaseMouse. False means that pads were asked for and cannot be had; mouse and keyboard are set
// up even then.
bool CInputDevices::Open(bool bPads)
{
    if (!m_bSdlOpen && bPads) {
        // The pad subsystem needs no display; without it the pad slots stay empty.
        m_bSdlOpen = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (m_bSdlOpen) {
            // Picks up controllers already plugged in; later ones arrive as
            // SDL_CONTROLLERDEVICEADDED.
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                OpenController(i);
        }
    }
    m_bMouse = true;
    if (IsVideoStarted())
        SyncKeyboardFromSystem();
    return !bPads || m_bSdlOpen;
}

// Controllers are closed before their subsystem is shut down, because their handles belong to it.
void CInputDevices::Close()
{
    for (SPadSlot& slot : m_arrPads) {
        if (slot.m_pController)
            SDL_GameControllerClose(slot.m_pController);
        // Also ends an injected state and forgets the stored motor strengths.
        slot = SPadSlot();
    }
    if (m_bSdlOpen)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_bSdlOpen = false;
    m_mouseEvents.clear();
    m_keyEvents.clear();
    m_textEvents.clear();
    std::memset(m_arrKeys, 0, sizeof(m_arrKeys));
    m_mouse = SMouseImmediate();
    m_bMouseAcquired = m_bKeyboardAcquired = false;
    m_bMouseLost = m_bKeyboardLost = false;
    // These go through the setters so that the window's mouse grab and SDL's relative mode are
    // undone too, not just the flags.
    ConfineCursor(false);
    SetMouseExclusive(false);
}

// Drops the waiting events and leaves relative mode, then marks the mouse as absent: the Push
// methods for the mouse ignore input and AcquireMouse(true) has no effect until Open is called
// again.
void CInputDevices::ReleaseMouse()
{
    AcquireMouse(false);
    m_bMouse = false;
    m_mouse = SMouseImmediate();
}

void CInputDevices::AcquireMouse(bool bAcquire)
{
    m_bMouseAcquired = bAcquire && m_bMouse;
    // Acquiring ends a reported loss. Releasing discards unread events, so old movement does not
    // turn up after the next acquisition.
    if (m_bMouseAcquired)
        m_bMouseLost = false;
    else
        m_mouseEvents.clear();
    // Relative mode needs both acquisition and exclusive use. Either can change first, so
    // SetMouseExclusive works out the same condition again.
    if (IsVideoStarted())
        SDL_SetRelativeMouseMode(m_bMouseAcquired && m_bExclusive ? SDL_TRUE : SDL_FALSE);
}

// Releasing discards unread key events but keeps m_arrKeys, which PushKey goes on updating.
void CInputDevices::AcquireKeyboard(bool bAcquire)
{
    m_bKeyboardAcquired = bAcquire;
    if (bAcquire)
        m_bKeyboardLost = false;
    else
        m_keyEvents.clear();
}

void CInputDevices::SetMouseExclusive(bool bExclusive)
{
    m_bExclusive = bExclusive;
    if (IsVideoStarted())
        SDL_SetRelativeMouseMode(m_bMouseAcquired && m_bExclusive ? SDL_TRUE : SDL_FALSE);
}

EInputRead CInputDevices::ReadMouseEvents(SInputEvent* pEvents, int nMax, int* pnCount)
{
    return ReadQueue(m_mouseEvents, m_bMouseAcquired, m_bMouseLost, pEvents, nMax, pnCount);
}

EInputRead CInputDevices::ReadKeyEvents(SInputEvent* pEvents, int nMax, int* pnCount)
{
    return ReadQueue(m_keyEvents, m_bKeyboardAcquired, m_bKeyboardLost, pEvents, nMax, pnCount);
}

void CInputDevices::GetKeyboardState(uint8_t arrKeys[256]) const
{
    std::memcpy(arrKeys, m_arrKeys, sizeof(m_arrKeys));
}

// Movement and wheel are sums since the last call and reading resets them, while buttons keep
// their state. Moves of 3 and 4 read as 7, then as 0, so two readers would take movement from each
// other.
void CInputDevices::GetMouseState(SMouseImmediate& state)
{
    state = m_mouse;
    m_mouse.m_nX = m_mouse.m_nY = m_mouse.m_nWheel = 0;
}

void CInputDevices::ToggleLockKey(int nScanCode)
{
    bool* pLock = nScanCode == 58 ? &m_bCapsLock : nScanCode == 69 ? &m_bNumLock : nScanCode == 70 ? &m_bScrollLock : nullptr;
    if (!pLock)
        return;
    *pLock = !*pLock;
    if (IsVideoStarted()) {
        // Replaces just the three lock bits and keeps Shift, Ctrl and the rest. SDL has to be
        // told, since the modifiers of the next key event go through SetLockStates and would undo
        // the change.
        uint32_t nMod = SDL_GetModState() & ~uint32_t(KMOD_NUM | KMOD_CAPS | KMOD_SCROLL);
        nMod |= (m_bNumLock ? KMOD_NUM : 0) | (m_bCapsLock ? KMOD_CAPS : 0) | (m_bScrollLock ? KMOD_SCROLL : 0);
        SDL_SetModState(SDL_Keymod(nMod));
    }
}

// ---- pads ----

bool CInputDevices::IsPadConnected(int nSlot) const
{
    if (!ValidSlot(nSlot))
        return false;
    const SPadSlot& slot = m_arrPads[nSlot];
    // An injected slot hides the real controller completely, also when it was injected as absent.
    return slot.m_bInjected ? slot.m_bInjectedPresent : slot.m_pController != nullptr;
}

// The state is cleared first, so a false return leaves it neutral rather than stale.
bool CInputDevices::PollPad(int nSlot, SPadState& state)
{
    state = SPadState();
    if (!m_bPadsEnabled || !IsPadConnected(nSlot))
        return false;
    SPadSlot& slot = m_arrPads[nSlot];
    if (slot.m_bInjected) {
        state = slot.m_injected;
        return true;
    }
    // Refreshes SDL's readings right now, so polling does not depend on when events were last
    // pumped.
    SDL_GameControllerUpdate();
    ReadController(slot.m_pController, state);
    // Rises with each poll of a real controller, changed or not, so a new number does not prove
    // new input. An injected state keeps the number it came with.
    state.m_nPacket = ++m_nPadPacket;
    return true;
}

void CInputDevices::ReadController(_SDL_GameController* pController, SPadState& state)
{
    for (const SButtonBit& button : PAD_BUTTONS) {
        if (SDL_GameControllerGetButton(pController, button.m_eButton))
            state.m_nButtons |= button.m_nBit;
    }
    state.m_nLeftTrigger = TriggerByte(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.m_nRightTrigger = TriggerByte(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    // SDL's y axes point down; the game's point up.
    state.m_nThumbLX = SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_LEFTX);
    state.m_nThumbLY = FlipAxis(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_LEFTY));
    state.m_nThumbRX = SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_RIGHTX);
    state.m_nThumbRY = FlipAxis(SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_RIGHTY));
}

// The strengths are stored even without a controller, so GetPadVibration reports what was asked
// for. The motors run only for RUMBLE_DURATION_MS, and a real controller behind an injected slot
// stays still.
void CInputDevices::SetPadVibration(int nSlot, uint16_t nLeft, uint16_t nRight)
{
    if (!ValidSlot(nSlot))
        return;
    SPadSlot& slot = m_arrPads[nSlot];
    slot.m_nLeftMotor = nLeft;
    slot.m_nRightMotor = nRight;
    if (slot.m_pController && !slot.m_bInjected)
        SDL_GameControllerRumble(slot.m_pController, nLeft, nRight, RUMBLE_DURATION_MS);
}

// Switching off stops running motors at once instead of letting the last request run out, and
// PollPad fails from then on. Controllers stay open and IsPadConnected still reports them.
void CInputDevices::EnablePads(bool bEnable)
{
    m_bPadsEnabled = bEnable;
    if (!bEnable) {
        for (int i = 0; i < INPUT_PAD_SLOTS; ++i) {
            if (m_arrPads[i].m_pController)
                SDL_GameControllerRumble(m_arrPads[i].m_pController, 0, 0, 0);
        }
    }
}

void CInputDevices::OpenController(int nDeviceIndex)
{
    if (!SDL_IsGameController(nDeviceIndex))
        return;
    // The device index is a place in SDL's current list and shifts as devices come and go; the
    // instance id stays with a controller while it is connected. Comparing ids keeps a controller
    // found by Open and announced again by an event from taking two slots.
    const SDL_JoystickID nId = SDL_JoystickGetDeviceInstanceID(nDeviceIndex);
    for (const SPadSlot& slot : m_arrPads) {
        if (slot.m_pController && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot.m_pController)) == nId)
            return;
    }
    for (SPadSlot& slot : m_arrPads) {
        // The first slot without a controller is used; when none is free the new one is not
        // opened. A failed open leaves null, so the slot stays free.
        if (!slot.m_pController) {
            slot.m_pController = SDL_GameControllerOpen(nDeviceIndex);
            return;
        }
    }
}

// Expects an instance id. Only the matching slot is emptied; the other pads keep their slot
// numbers.
void CInputDevices::CloseController(int nInstanceId)
{
    for (SPadSlot& slot : m_arrPads) {
        if (slot.m_pController && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot.m_pController)) == nInstanceId) {
            SDL_GameControllerClose(slot.m_pController);
            slot.m_pController = nullptr;
        }
    }
}

// Takes the slot over from the real controller, for polling and vibration alike. Close ends this,
// as it resets the slots.
void CInputDevices::InjectPad(int nSlot, bool bPresent, const SPadState& state)
{
    if (!ValidSlot(nSlot))
        return;
    SPadSlot& slot = m_arrPads[nSlot];
    slot.m_bInjected = true;
    slot.m_bInjectedPresent = bPresent;
    slot.m_injected = state;
}

void CInputDevices::GetPadVibration(int nSlot, uint16_t& nLeft, uint16_t& nRight) const
{
    nLeft = nRight = 0;
    if (ValidSlot(nSlot)) {
        nLeft = m_arrPads[nSlot].m_nLeftMotor;
        nRight = m_arrPads[nSlot].m_nRightMotor;
    }
}

// ---- cursor ----

// The video layer starts SDL's video through SDL_VideoInit, which SDL_WasInit does not count: whether
// a window system runs is the layer's own word.
SDL_Window* CInputDevices::GetGameWindow() const
{
    // m_nWindowId comes from the events seen so far; while it is 0 there is no window to act on.
    return IsVideoStarted() && m_nWindowId ? SDL_GetWindowFromID(m_nWindowId) : nullptr;
}

// Answers from the position last stored by an event or by SetSystemCursor, without asking SDL.
void CInputDevices::GetSystemCursor(int& nX, int& nY) const
{
    nX = m_nCursorX;
    nY = m_nCursorY;
}

void CInputDevices::SetSystemCursor(int nX, int nY)
{
    // Stored ahead of the warp, so GetSystemCursor agrees at once, and also when there is no
    // window.
    m_nCursorX = nX;
    m_nCursorY = nY;
    if (SDL_Window* pWindow = GetGameWindow())
        SDL_WarpMouseInWindow(pWindow, nX, nY);
}

void CInputDevices::ConfineCursor(bool bConfine)
{
    m_bConfined = bConfine;
    if (SDL_Window* pWindow = GetGameWindow())
        SDL_SetWindowMouseGrab(pWindow, bConfine ? SDL_TRUE : SDL_FALSE);
}

// ---- intake ----

SInputEvent CInputDevices::MakeEvent(uint32_t nOffset, uint32_t nData)
{
    SInputEvent event;
    event.m_nOffset = nOffset;
    event.m_nData = nData;
    event.m_nTime = GetHostClock().ReadTickCount();
    // One counter serves the mouse, key and text queues, so events from different queues can be
    // put back into their order even when their times are equal.
    event.m_nSequence = ++m_nSequence;
    event.m_nCursorX = m_nCursorX;
    event.m_nCursorY = m_nCursorY;
    return event;
}

void CInputDevices::PushEvent(std::deque<SInputEvent>& queue, uint32_t nOffset, uint32_t nData)
{
    // A full buffer drops its oldest event, as a device buffer overflows.
    if (queue.size() >= size_t(EVENT_BUFFER_SIZE))
        queue.pop_front();
    queue.push_back(MakeEvent(nOffset, nData));
}

void CInputDevices::PushKey(int nScanCode, bool bDown)
{
    // 0 stands for a key without a scan code, and 255 is the last index of m_arrKeys.
    if (nScanCode <= 0 || nScanCode > 255)
        return;
    m_arrKeys[nScanCode] = bDown ? KEY_DOWN_DATA : 0;
    // Lock keys flip on the press only; flipping on the release too would cancel it.
    if (bDown && (nScanCode == 58 || nScanCode == 69 || nScanCode == 70)) {
        bool& bLock = nScanCode == 58 ? m_bCapsLock : nScanCode == 69 ? m_bNumLock : m_bScrollLock;
        bLock = !bLock;
    }
    // The state above is kept in any case; only the queued event depends on acquisition.
    if (m_bKeyboardAcquired)
        PushEvent(m_keyEvents, uint32_t(nScanCode), bDown ? KEY_DOWN_DATA : 0);
}

void CInputDevices::PushMouseMove(int nDeltaX, int nDeltaY)
{
    if (!m_bMouse)
        return;
    // Added up even while the mouse is not acquired, so GetMouseState works without acquisition.
    m_mouse.m_nX += nDeltaX;
    m_mouse.m_nY += nDeltaY;
    if (!m_bMouseAcquired)
        return;
    // Each axis that moved gets its own event. The signed step is stored as uint32_t, so -3
    // becomes 0xFFFFFFFD and the reader has to convert it back.
    if (nDeltaX)
        PushEvent(m_mouseEvents, INPUT_OFFSET_X, uint32_t(nDeltaX));
    if (nDeltaY)
        PushEvent(m_mouseEvents, INPUT_OFFSET_Y, uint32_t(nDeltaY));
}

void CInputDevices::PushMouseWheel(int nDelta)
{
    if (!m_bMouse || nDelta == 0)
        return;
    m_mouse.m_nWheel += nDelta;
    if (m_bMouseAcquired)
        PushEvent(m_mouseEvents, INPUT_OFFSET_WHEEL, uint32_t(nDelta));
}

void CInputDevices::PushMouseButton(int nButton, bool bDown)
{
    // Also catches the -1 that SdlButtonToButton gives for an unknown button.
    if (!m_bMouse || nButton < 0 || nButton >= INPUT_MOUSE_BUTTONS)
        return;
    m_mouse.m_arrButtons[nButton] = bDown ? KEY_DOWN_DATA : 0;
    if (m_bMouseAcquired)
        PushEvent(m_mouseEvents, INPUT_OFFSET_BUTTON0 + uint32_t(nButton), bDown ? KEY_DOWN_DATA : 0);
}

void CInputDevices::PushSystemCursor(int nX, int nY)
{
    m_nCursorX = nX;
    m_nCursorY = nY;
}

// Changes the state table alone: unlike PushKey it queues no event and flips no lock.
void CInputDevices::SetImmediateKey(int nScanCode, bool bDown)
{
    if (nScanCode > 0 && nScanCode <= 255)
        m_arrKeys[nScanCode] = bDown ? KEY_DOWN_DATA : 0;
}

void CInputDevices::SetImmediateMouseButton(int nButton, bool bDown)
{
    if (nButton >= 0 && nButton < INPUT_MOUSE_BUTTONS)
        m_mouse.m_arrButtons[nButton] = bDown ? KEY_DOWN_DATA : 0;
}

void CInputDevices::SetLockStates(uint32_t nSdlModifiers)
{
    m_bNumLock = (nSdlModifiers & KMOD_NUM) != 0;
    m_bCapsLock = (nSdlModifiers & KMOD_CAPS) != 0;
    m_bScrollLock = (nSdlModifiers & KMOD_SCROLL) != 0;
}

// Keys pressed or released while the window had no focus never reach the event buffer. Without a display
// there is no keyboard to ask: every key comes as an event, and the system's empty state would release
// keys those events hold.
void CInputDevices::SyncKeyboardFromSystem()
{
    if (IsHeadlessVideo())
        return;
    int nCount = 0;
    const Uint8* pState = SDL_GetKeyboardState(&nCount);
    // Built anew rather than merged, so a key released without an event does not stay down.
    std::memset(m_arrKeys, 0, sizeof(m_arrKeys));
    for (int i = 0; pState && i < nCount; ++i) {
        if (pState[i]) {
            // Keys without a scan code give 0 and are skipped.
            if (const int nScan = SdlScancodeToScanCode(i))
                m_arrKeys[nScan] = KEY_DOWN_DATA;
        }
    }
    SetLockStates(SDL_GetModState());
}

void CInputDevices::PushText(std::u16string_view text)
{
    // A full queue keeps what waits and loses what no longer fits.
    for (size_t i = 0; i < text.size() && m_textEvents.size() < TEXT_QUEUE_SIZE; ++i)
        m_textEvents.push_back(MakeEvent(0, text[i]));
}

// Needs no acquisition, unlike the mouse and key queues. Text beyond nMax stays queued for the
// next call, and a negative nMax takes nothing.
int CInputDevices::ReadText(SInputEvent* pOut, int nMax)
{
    const size_t nCount = std::min(m_textEvents.size(), size_t(std::max(nMax, 0)));
    std::copy_n(m_textEvents.begin(), nCount, pOut);
    m_textEvents.erase(m_textEvents.begin(), m_textEvents.begin() + std::ptrdiff_t(nCount));
    return int(nCount);
}

void CInputDevices::OnSdlEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_TEXTINPUT:
        PushText(Utf8ToUtf16(event.text.text));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Remembered before the repeat test, so a repeated key names the window as well.
        m_nWindowId = event.key.windowID;
        // The game repeats held keys itself.
        if (event.key.repeat)
            break;
        // PushKey may flip a lock by itself; SetLockStates then overwrites all three with SDL's
        // modifiers, so SDL has the last word.
        PushKey(SdlScancodeToScanCode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
        SetLockStates(event.key.keysym.mod);
        break;
    case SDL_MOUSEMOTION:
        m_nWindowId = event.motion.windowID;
        // The position is stored before the movement is pushed, because MakeEvent stamps the
        // stored cursor into each event; the other way round, events would carry the previous
        // position.
        PushSystemCursor(event.motion.x, event.motion.y);
        PushMouseMove(event.motion.xrel, event.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m_nWindowId = event.button.windowID;
        PushMouseButton(SdlButtonToButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, which is undone here: y = 2 becomes -2
        // notches, or -2 * INPUT_WHEEL_NOTCH.
        const int nNotches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        PushMouseWheel(nNotches * INPUT_WHEEL_NOTCH);
        break;
    }
    case SDL_WINDOWEVENT:
        m_nWindowId = event.window.windowID;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            SyncKeyboardFromSystem();
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // Here cdevice.which is a device index, but in the removal event it is an instance id; the
        // two must not be swapped.
        OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(event.cdevice.which);
        break;
    default:
        break;
    }
}

// Built at the first call and shared by everyone, including the event hook.
CInputDevices& GetInputDevices()
{
    static CInputDevices devices;
    return devices;
}

// pRawEvent has to point to an SDL_Event; the untyped parameter spares the caller SDL's headers.
// Null is ignored.
void InputDevicesRawEventHook(const void* pRawEvent)
{
    if (pRawEvent)
        GetInputDevices().OnSdlEvent(*static_cast<const SDL_Event*>(pRawEvent));
}
