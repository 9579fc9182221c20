/*
 * Keeps the installed command host in one file-local pointer, without taking ownership, and swaps
 * it on request.
 */
#include "gamecore/Session/PlayerCommandHost.h"

#include <utility>

namespace {
IPlayerCommandHost* s_pCommandHost = nullptr;
}  // namespace

IPlayerCommandHost* GetPlayerCommandHost()
{
    return s_pCommandHost;
}

IPlayerCommandHost* SetPlayerCommandHost(IPlayerCommandHost* pHost)
{
    return std::exchange(s_pCommandHost, pHost);
}
