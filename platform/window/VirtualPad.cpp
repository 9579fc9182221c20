#include "platform/window/VirtualPad.h"

#include <SDL2/SDL.h>

namespace {

// The classic pad: its buttons and both sticks with their triggers.
constexpr int VIRTUAL_PAD_AXES = SDL_CONTROLLER_AXIS_MAX;
constexpr int VIRTUAL_PAD_BUTTONS = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;

} // namespace

bool CVirtualPad::Plug(std::string& strError)
{
    Unplug();
    // The window of a run nobody sees (a headless run, a test) never has the focus, and without it the
    // window system drops a pad's input: the hand that holds this pad holds it to that window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    m_nDevice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, VIRTUAL_PAD_AXES, VIRTUAL_PAD_BUTTONS, 0);
    if (m_nDevice >= 0)
        m_pJoystick = SDL_JoystickOpen(m_nDevice);
    if (m_pJoystick)
        return true;
    strError = SDL_GetError();
    if (m_nDevice >= 0)
        SDL_JoystickDetachVirtual(m_nDevice);
    m_nDevice = -1;
    return false;
}

void CVirtualPad::Unplug()
{
    if (!m_pJoystick)
        return;
    // The device index of a virtual pad is where it stands now, which pads plugged in before it moved.
    const SDL_JoystickID nId = SDL_JoystickInstanceID(m_pJoystick);
    SDL_JoystickClose(m_pJoystick);
    m_pJoystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == nId && SDL_JoystickIsVirtual(i))
            SDL_JoystickDetachVirtual(i);
    m_nDevice = -1;
}

bool CVirtualPad::Set(const std::string& strName, bool bDown)
{
    if (!m_pJoystick)
        return false;
    // The virtual pad's default mapping numbers its buttons and axes as the window system's pad does.
    const SDL_GameControllerButton eButton = SDL_GameControllerGetButtonFromString(strName.c_str());
    if (eButton != SDL_CONTROLLER_BUTTON_INVALID && eButton < VIRTUAL_PAD_BUTTONS)
        return SDL_JoystickSetVirtualButton(m_pJoystick, eButton, bDown ? SDL_PRESSED : SDL_RELEASED) == 0;
    const SDL_GameControllerAxis eAxis = SDL_GameControllerGetAxisFromString(strName.c_str());
    if (eAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || eAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return SDL_JoystickSetVirtualAxis(m_pJoystick, eAxis, bDown ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN) == 0;
    return false;
}
