#pragma once
// The running network session's lobby as the session window shows it: its description, the players of
// its used slots with their latency, the start and the lobby messages of the window. Start-up installs
// it with the game's online side.

#include <cstdint>
#include <string>

// Installs the game's lobby view (start-up), or none again (shutdown).
void InstallNetworkGameLobby(bool bInstall);
// A remote player's round trip of nLatencyMs as the window shows it: the milliseconds in a colour that
// runs from the language's low-latency colour at 0 ms to its big-latency colour at 100 ms and more.
std::u16string FormatSlotLatency(uint32_t nLatencyMs);
