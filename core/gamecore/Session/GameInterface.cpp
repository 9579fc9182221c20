#include "gamecore/Session/GameInterface.h"

#include "gamecore/Session/Session.h"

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

bool MayPauseForScreen()
{
    const SSession& session = GetSession();
    // The front end's still scene behind the menus has no time of its own to stop.
    return session.m_bGameRunning && session.m_nGameKind != GAME_KIND_STILL && !IsNetworkSession() &&
           !session.m_bChannelGame && !session.m_nPauseMode && !session.m_bInputCapture && !session.m_bInputReplay;
}
