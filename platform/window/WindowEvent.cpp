/*
 * Feeds the message pump with window messages, either from SDL's queue or from an installed
 * source. The system source takes one raw SDL event per Poll, shows it to the raw hook, then
 * reduces it to the program's own event. Hook and installed source are plain unlocked globals.
 */
#include "platform/window/WindowEvent.h"

#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>

namespace {

RawWindowEventHook s_pfnRawHook = nullptr;
IWindowEventSource* s_pInstalledSource = nullptr;

uint32_t TranslateModifiers(uint16_t nSdlModifiers)
{
    uint32_t nModifiers = 0;
    // KMOD_CTRL, KMOD_SHIFT and KMOD_ALT each cover the left and the right key.
    if (nSdlModifiers & KMOD_CTRL)
        nModifiers |= WINDOW_MOD_CTRL;
    if (nSdlModifiers & KMOD_SHIFT)
        nModifiers |= WINDOW_MOD_SHIFT;
    if (nSdlModifiers & KMOD_ALT)
        nModifiers |= WINDOW_MOD_ALT;
    return nModifiers;
}

SWindowEvent Translate(const SDL_Event& raw)
{
    // Starts as WINDOW_EVENT_OTHER, which is what window events without a case below, such as a
    // resize, remain.
    SWindowEvent event;
    switch (raw.type) {
    case SDL_QUIT:
        event.m_eType = WINDOW_EVENT_QUIT;
        break;
    case SDL_WINDOWEVENT:
        if (raw.window.event == SDL_WINDOWEVENT_CLOSE) {
            event.m_eType = WINDOW_EVENT_CLOSE;
        } else if (raw.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   raw.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            event.m_eType = WINDOW_EVENT_ACTIVATE;
            event.m_nValue = raw.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        }
        break;
    case SDL_KEYDOWN:
        event.m_eType = WINDOW_EVENT_KEY_DOWN;
        event.m_nValue = raw.key.keysym.scancode;
        // The modifiers as they were at the key press; GetHeldModifiers gives the state at the
        // time of the call instead.
        event.m_nModifiers = TranslateModifiers(raw.key.keysym.mod);
        break;
    case SDL_MOUSEBUTTONDOWN:
        event.m_eType = WINDOW_EVENT_BUTTON_DOWN;
        event.m_nValue = raw.button.button;
        break;
    default:
        break;
    }
    return event;
}

} // namespace

bool CQueuedEventSource::Poll(SWindowEvent& event)
{
    if (m_queue.empty())
        return false;
    event = m_queue.front();
    m_queue.pop_front();
    return true;
}

bool CSystemEventSource::Poll(SWindowEvent& event)
{
    if (!IsVideoStarted())
        return false;
    SDL_Event raw;
    if (!SDL_PollEvent(&raw))
        return false;
    // The hook gets a pointer to a local, valid just during the call; it must copy what it wants
    // to keep.
    if (s_pfnRawHook)
        s_pfnRawHook(&raw);
    // Untranslated events still return true, so false means an empty queue and a pump loop does
    // not stop early.
    event = Translate(raw);
    return true;
}

uint32_t CSystemEventSource::GetHeldModifiers()
{
    return IsVideoStarted() ? TranslateModifiers(uint16_t(SDL_GetModState())) : 0;
}

void SetRawWindowEventHook(RawWindowEventHook pfnHook)
{
    s_pfnRawHook = pfnHook;
}

IWindowEventSource& GetWindowEventSource()
{
    static CSystemEventSource s_systemSource;
    return s_pInstalledSource ? *s_pInstalledSource : s_systemSource;
}

IWindowEventSource* SetWindowEventSource(IWindowEventSource* pSource)
{
    // Ownership stays with the caller, and pSource must live as long as it is installed. Handing
    // the returned pointer back restores the former source, null included.
    IWindowEventSource* pPrevious = s_pInstalledSource;
    s_pInstalledSource = pSource;
    return pPrevious;
}
