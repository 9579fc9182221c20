/*
 * Pauses a local game through the session's mode and its sounds; in a network game the network
 * layer's state counts instead.
 */
#include "gamecore/App/Game/GamePause.h"

#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/SoundPlay.h"
#include "gamecore/network/NetworkLayer.h"

void SetPauseMode(int nMode)
{
    SSession& session = GetSession();
    if (session.m_bNetworkGame)
        return;
    session.m_nPauseMode = nMode;
    // A step turn left set would make IsPauseEffective report false despite a nonzero mode.
    session.m_bStepTurn = 0;
    XACT::PauseAllWaves(nMode != 0);
}

bool RequestGamePause()
{
    if (!MayPauseForScreen())
        return false;
    SetPauseMode(1);
    return true;
}

int GetPauseMode()
{
    return GetSession().m_bNetworkGame ? GetNetworkLayer().IsPaused() : GetSession().m_nPauseMode;
}

bool IsPauseEffective()
{
    return GetPauseMode() != 0 && !GetSession().m_bStepTurn;
}
