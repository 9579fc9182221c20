/*
 * Stubs that do nothing; the socket check fails on each call.
 */
#include "gamecore/network/OnlineClient.h"

void CloseOnlineConnection(int, int)
{
}

void CheckOnlineReconnect()
{
}

void OnlineTick()
{
}

bool IsOnlineSocketValid()
{
    return false;
}

void SendOnlineKeepAlive()
{
}
