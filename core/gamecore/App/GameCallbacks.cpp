/*
 * Passes the calls of the engine, the interface and the network layer on to the main window, the
 * user interface and the main loop's counters, and keeps no state of its own.
 */
#include "gamecore/App/GameCallbacks.h"

#include "gamecore/App/MainLoop.h"
#include "gamecore/App/MainWindow.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/Interface/UserInterface.h"

void* CGameInterface::GetWindow()
{
    return GetMainWindow();
}

void* CGameInterface::GetInstance()
{
    return nullptr;
}

int CGameInterface::OnInputMessage(int nMessage, const void* pRecord, int nButtons)
{
    IUserInterface& ui = GetUserInterface();
    if (s_bGameRunning)
        return ui.HandleGameInputMessage(nMessage, pRecord, nButtons);
    return ui.RouteInputMessage(nMessage, pRecord, nButtons);
}

int CGameNetwork::GetTurnCounter()
{
    return s_nGameStepTicks;
}

void CGameNetwork::ResetTurnCounter()
{
    s_nGameStepTicks = 0;
}

uint32_t CGameNetwork::GetTicksBehind()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::GetTicksBehind();
}

void CGameNetwork::AdjustGameInterval(int nStep, int nBand)
{
    ::AdjustGameInterval(nStep, nBand);
}
