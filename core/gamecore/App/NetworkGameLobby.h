#pragma once
// The running network session's lobby as the session window shows it: its description, the players of
// its used slots with their latency, the start and the lobby messages of the window. Start-up installs
// it with the game's online side.

// Installs the game's lobby view (start-up), or none again (shutdown).
void InstallNetworkGameLobby(bool bInstall);
