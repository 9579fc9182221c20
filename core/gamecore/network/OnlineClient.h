#pragma once
// The online service client as the session drives it. Until the client is built there is never a
// connection: nothing to close, poll or keep alive.

// Ends the network session and the online connection; (0, 0) neither returns to the menu nor says why.
void CloseOnlineConnection(int bReturnToMenu, int nReason);
// Re-establishes a lost connection when it asks for that (every 100 world turns of network games).
void CheckOnlineReconnect();
// Per-tick online updates.
void OnlineTick();
// True when the client exists and its connection socket is valid.
bool IsOnlineSocketValid();
// Sends a keep-alive when the connection has been quiet.
void SendOnlineKeepAlive();
