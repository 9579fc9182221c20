#include "gamecore/App/GameCallbacks.h"

#include "gamecore/App/MainLoop.h"
#include "gamecore/App/MainWindow.h"

void* CGameInterface::GetWindow()
{
    return GetMainWindow();
}

void* CGameInterface::GetInstance()
{
    return nullptr;
}

int CGameInterface::OnInputMessage(int, const void*, int)
{
    // Key commands and the interface take input messages once they are built.
    return 0;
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
    return ::GetTicksBehind();
}

void CGameNetwork::AdjustGameInterval(int nStep, int nBand)
{
    ::AdjustGameInterval(nBand, nStep);
}
