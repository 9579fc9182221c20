/*
 * Holds the one engine pointer, unowned; it starts null, and the setter swaps it and returns the
 * old one.
 */
#include "gamecore/Interface/Items/InterfaceTextEngine.h"

namespace {

IInterfaceTextEngine* s_pTextEngine = nullptr;

} // namespace

IInterfaceTextEngine* GetInterfaceTextEngine()
{
    return s_pTextEngine;
}

IInterfaceTextEngine* SetInterfaceTextEngine(IInterfaceTextEngine* pEngine)
{
    IInterfaceTextEngine* pOld = s_pTextEngine;
    s_pTextEngine = pEngine;
    return pOld;
}
