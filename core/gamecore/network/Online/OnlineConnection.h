#pragma once
// The game's one online connection and its lifecycle: the main screen creates it, the server choice and
// the login drive it, the game tick polls it, and CloseOnlineConnection ends it on every way out. Every
// operation checks the connection first and does nothing without one.
//
// The connection is never destroyed inside its own event handling: a close from inside (a lost
// connection, a refused version) takes it from the global pointer at once and frees it when the main
// loop next pumps the online events.
#include "ZNConnection.h"

#include <string>
#include <string_view>

class CZNConnection;

CZNConnection* GetOnlineConnection();

// Runs the online client's events; the main loop calls it once per pass.
void PumpOnlineEvents();

// Creates the connection and opens the server choice (or connects at once to the only server). 1.
int ConnectOnline();
// Sets the client up and connects to the server at nIndex of the server list; 0 without one.
int ConnectToOnlineServer(int nIndex);
// Logins sent from the login dialog: creating the account, or to an existing one. 0 when not connected.
int SendOnlineLogin(std::u16string_view text3, int nGender, std::u16string_view login, std::u16string_view password,
    std::u16string_view text1, std::u16string_view text2, int nAge);
int SendOnlineExistingLogin(std::u16string_view password, std::u16string_view login);
// Ends the online session: the network session, the connection; with bReturnToMenu the running game and
// back to the main screen; a reason key is shown as a message. 1.
int CloseOnlineConnection(int bReturnToMenu, const char* szReasonKey);
// The screens and message of an ended online session (what CloseOnlineConnection shows).
void FinishOnlineSession(int bReturnToMenu, const char* szReasonKey);
// Every 100th tick of a network game: reconnects a connection the reconnect rule keeps.
int CheckOnlineReconnect();
// End of every game tick.
void OnlineTick(uint32_t nGameTick);
// Every render step: a keep-alive when the connection has been quiet.
void SendOnlineKeepAlive();

// The server list in the settings ("ZarnoNet_ServersAddresses" under "Network").
int LoadOnlineServerList(CZNConnection& connection);
void SaveOnlineServerList(const CZNConnection& connection);
int AddOnlineServer(std::u16string_view name, std::u16string_view address);
void RemoveOnlineServer(int nIndex);
