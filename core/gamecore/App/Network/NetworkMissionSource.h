#pragma once
// The network missions of the game data for the town's game setup: the network towns script's
// missions and start towns, and the player's name. Start-up installs it with the game's online side.

// Installs the game's mission source (start-up), or none again (shutdown).
void InstallNetworkMissionSource(bool bInstall);
