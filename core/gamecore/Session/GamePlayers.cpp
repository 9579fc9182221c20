/*
 * Answers from the players set by hand when there are any, else through the registered session
 * function, which must be registered before such a call.
 */
#include "gamecore/Session/GamePlayers.h"

#include <utility>

namespace {
IGamePlayers* s_pPlayers = nullptr;
IGamePlayers& (*s_pfnSessionPlayers)() = nullptr;
}  // namespace

IGamePlayers& GetGamePlayers()
{
    return s_pPlayers ? *s_pPlayers : s_pfnSessionPlayers();
}

IGamePlayers* SetGamePlayers(IGamePlayers* pPlayers)
{
    return std::exchange(s_pPlayers, pPlayers);
}

bool RegisterSessionPlayers(IGamePlayers& (*pfnSessionPlayers)())
{
    s_pfnSessionPlayers = pfnSessionPlayers;
    return true;
}

int GetPlayerIndexOfHero(const CStoreable* pObject)
{
    const IGamePlayers& players = GetGamePlayers();
    // A null object skips the loop, or it would match the null hero of an empty slot.
    for (int i = 0; pObject && i < players.GetSlotCount(); ++i)
        if (players.GetHero(i) == pObject)
            return i;
    return -1;
}
