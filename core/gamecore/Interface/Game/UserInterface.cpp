/*
 * Hands out one interface object, whole or as one of three narrower views: the installed one, else
 * a built-in in-game one.
 */
#include "gamecore/Session/UserInterface.h"

#include "gamecore/Interface/Game/InGameInterface.h"

#include <utility>

namespace {

IUserInterface* s_pInstalled = nullptr;

} // namespace

IUserInterface& GetUserInterface()
{
    static CInGameInterface s_inGame;
    return s_pInstalled ? *s_pInstalled : s_inGame;
}

IUserInterface* SetUserInterface(IUserInterface* pInterface)
{
    // Null brings the built-in back; the returned pointer lets a caller restore the previous one.
    return std::exchange(s_pInstalled, pInterface);
}

IInterfaceFrame& GetInterfaceFrame()
{
    return GetUserInterface();
}

IInterfaceGameTurn& GetInterfaceGameTurn()
{
    return GetUserInterface();
}

IInterfaceScreens& GetInterfaceScreens()
{
    return GetUserInterface();
}
