#include "gamecore/Session/GameInterface.h"

#include <utility>

namespace {
IGameInterface* s_pGameInterface = nullptr;
}  // namespace

IGameInterface* GetGameInterface()
{
    return s_pGameInterface;
}

IGameInterface* SetGameInterface(IGameInterface* pGame)
{
    return std::exchange(s_pGameInterface, pGame);
}
