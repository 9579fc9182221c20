#pragma once
#include <cstdint>
#include <cstddef>
#include <deque>

// The window messages the main window handles, in the program's own terms, and where they come from:
// the window system's queue normally, or a queue a test fills.

enum EWindowEvent {
    WINDOW_EVENT_QUIT,         // the application is asked to end (the message pump stops)
    WINDOW_EVENT_CLOSE,        // the main window's close button
    WINDOW_EVENT_ACTIVATE,     // m_nValue: 1 activated, 0 deactivated
    WINDOW_EVENT_KEY_DOWN,     // m_nValue: the key's scan code (USB usage, as SDL numbers it)
    WINDOW_EVENT_BUTTON_DOWN,  // m_nValue: mouse button 1 left, 2 middle, 3 right
    WINDOW_EVENT_OTHER,        // anything else (input devices read it through the raw hook)
};

// Modifier bits of an event.
constexpr uint32_t WINDOW_MOD_CTRL = 1;
constexpr uint32_t WINDOW_MOD_SHIFT = 2;
constexpr uint32_t WINDOW_MOD_ALT = 4;

// Scan codes the window itself looks at.
constexpr int WINDOW_KEY_TAB = 43;
constexpr int WINDOW_KEY_PRINTSCREEN = 70;

struct SWindowEvent {
    EWindowEvent m_eType = WINDOW_EVENT_OTHER;
    int m_nValue = 0;
    uint32_t m_nModifiers = 0;
};

// A source of window messages.
class IWindowEventSource {
public:
    virtual ~IWindowEventSource() = default;
    // Takes the next waiting message; false when none waits.
    virtual bool Poll(SWindowEvent& event) = 0;
    // Modifier keys held now.
    virtual uint32_t GetHeldModifiers() = 0;
};

// Messages queued by hand (tests, replays).
class CQueuedEventSource final : public IWindowEventSource {
public:
    void Push(const SWindowEvent& event) { m_queue.push_back(event); }
    void SetHeldModifiers(uint32_t nModifiers) { m_nHeldModifiers = nModifiers; }
    size_t GetWaitingCount() const { return m_queue.size(); }

    bool Poll(SWindowEvent& event) override;
    uint32_t GetHeldModifiers() override { return m_nHeldModifiers; }

private:
    std::deque<SWindowEvent> m_queue;
    uint32_t m_nHeldModifiers = 0;
};

// The window system's queue. Every raw event is offered to the raw hook first (the input devices
// install one), then translated.
class CSystemEventSource final : public IWindowEventSource {
public:
    bool Poll(SWindowEvent& event) override;
    uint32_t GetHeldModifiers() override;
};

// Receives every raw window-system event (an SDL_Event) before translation.
using RawWindowEventHook = void (*)(const void* pRawEvent);
void SetRawWindowEventHook(RawWindowEventHook pfnHook);

// The source the message pump reads: the system queue unless another one is installed.
IWindowEventSource& GetWindowEventSource();
// Installs pSource (null: the system queue again); returns the one installed before.
IWindowEventSource* SetWindowEventSource(IWindowEventSource* pSource);
