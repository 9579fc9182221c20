#pragma once
// The running game as the chat input line and the chat windows see it: the kind of game, its players
// and their heroes' teams, the network layer's text and voice, the console and the key bindings.
// Start-up installs it with the game's online side. Main thread only.

// Installs the game's chat host (start-up), or none again (shutdown).
void InstallGameChatHost(bool bInstall);
