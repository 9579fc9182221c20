/*
 * Keeps one non-owning pointer to the installed network interface; swapping it deletes nothing.
 */
#include "gamecore/Session/GameNetwork.h"

#include <utility>

namespace {
IGameNetwork* s_pGameNetwork = nullptr;
}  // namespace

IGameNetwork* GetGameNetwork()
{
    return s_pGameNetwork;
}

IGameNetwork* SetGameNetwork(IGameNetwork* pGame)
{
    return std::exchange(s_pGameNetwork, pGame);
}
