/*
 * Holds the installed world as a bare pointer; installing swaps it and returns the previous one.
 */
#include "gamecore/Session/PresentationWorld.h"

#include <utility>

namespace {
IPresentationWorld* s_pWorld = nullptr;
}  // namespace

IPresentationWorld* GetPresentationWorld()
{
    return s_pWorld;
}

IPresentationWorld* SetPresentationWorld(IPresentationWorld* pWorld)
{
    return std::exchange(s_pWorld, pWorld);
}
