#include "gamecore/Interface/UserInterface.h"

#include "gamecore/Interface/UserInterfaceStandIn.h"

#include <utility>

namespace {

IUserInterface* s_pInstalled = nullptr;

} // namespace

IUserInterface& GetUserInterface()
{
    static CUserInterfaceStandIn s_standIn;
    return s_pInstalled ? *s_pInstalled : s_standIn;
}

IUserInterface* SetUserInterface(IUserInterface* pInterface)
{
    return std::exchange(s_pInstalled, pInterface);
}
