/*
 * Keeps a bare pointer that starts null; swapping it deletes nothing, so a caller can put the old
 * toolkit back.
 */
#include "gamecore/Interface/Items/InterfaceDialogs.h"

namespace {

IInterfaceDialogs* s_pDialogs = nullptr;

} // namespace

IInterfaceDialogs* GetInterfaceDialogs()
{
    return s_pDialogs;
}

IInterfaceDialogs* SetInterfaceDialogs(IInterfaceDialogs* pDialogs)
{
    IInterfaceDialogs* pOld = s_pDialogs;
    s_pDialogs = pDialogs;
    return pOld;
}
