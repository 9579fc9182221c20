/*
 * Hands one object to the five part setters, ignoring the pointers they return, and remembers the
 * whole for the next call.
 */
#include "gamecore/Session/PresentationHost.h"

#include <utility>

namespace {
IPresentationHost* s_pWhole = nullptr;
}  // namespace

IPresentationHost* SetPresentationHost(IPresentationHost* pHost)
{
    SetPresentationWorld(pHost);
    SetPresentationPointer(pHost);
    SetCutsceneHost(pHost);
    SetPlayerCommandHost(pHost);
    SetScreenNotices(pHost);
    return std::exchange(s_pWhole, pHost);
}
