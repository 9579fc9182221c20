#include "gamecore/Session/GamePlayers.h"

namespace {
IGamePlayers* s_pPlayers = nullptr;
IGamePlayers& (*s_pfnSessionPlayers)() = nullptr;
}  // namespace

IGamePlayers& GetGamePlayers()
{
    return s_pPlayers ? *s_pPlayers : s_pfnSessionPlayers();
}

void SetGamePlayers(IGamePlayers* pPlayers)
{
    s_pPlayers = pPlayers;
}

bool RegisterSessionPlayers(IGamePlayers& (*pfnSessionPlayers)())
{
    s_pfnSessionPlayers = pfnSessionPlayers;
    return true;
}
