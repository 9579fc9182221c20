#pragma once
#include <string>

// A game pad that the window system takes for one plugged in (one of SDL's virtual pads): plugged in,
// pressed and pulled out by the play test and the tests, it reaches the game through the same events and
// reads as a pad in the player's hands. The pad subsystem must be open (the devices open it while pads
// are switched on); its shutdown takes away a pad left plugged in, so the pad may outlive it. Main
// thread only.
class CVirtualPad {
public:
    CVirtualPad() = default;
    CVirtualPad(const CVirtualPad&) = delete;
    CVirtualPad& operator=(const CVirtualPad&) = delete;

    // False, with the window system's reason in strError, when no pad could be plugged in.
    bool Plug(std::string& strError);
    void Unplug();
    bool IsPlugged() const { return m_pJoystick != nullptr; }
    // Holds a button down or lets it go, by the window system's name of a pad button ("a", "b", "x",
    // "y", "back", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup",
    // "dpdown", "dpleft", "dpright") or trigger ("lefttrigger", "righttrigger"); false for another name
    // or without a pad.
    bool Set(const std::string& strName, bool bDown);

private:
    struct _SDL_Joystick* m_pJoystick = nullptr;
    int m_nDevice = -1;
};
