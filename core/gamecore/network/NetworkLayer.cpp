#include "gamecore/network/NetworkLayer.h"

int s_nTurnStartTick = 0;
int TurnLength = 4;
int IOFrequency = 5;
int MaxClientsDiff = 8;
int s_bNetworkPause = 0;

void NetworkLayerUpdate()
{
}

void FlushQueuedCommands()
{
}

int IsNetworkTurnBacklogged()
{
    return 0;
}

void NetworkPacketReplayStep()
{
}

void* GetLocalHero()
{
    return nullptr;
}

void* GetLocalHeroController(void*)
{
    return nullptr;
}

void UpdateLocalHeroController(void*)
{
}

void RefreshLocalCommandInfo()
{
}
