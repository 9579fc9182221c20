#pragma once
// Debugging replay of game packets: with the console switch "Network.ReplayPackets" on, the text file
// "LoadPackets.txt" feeds recorded packets into the game-packet decoder as if the network had delivered
// them, each on its game tick. A line "tick sender length" followed by the packet's bytes as pairs of
// hexadecimal digits defines a packet; a line "srand = N" reseeds the game's generators as a game start
// does; every other line is skipped. Main thread only.
#include <cstdint>

// Game start and restore: forgets the previous file and, when replay is on, opens the file and reads
// its first packet (a missing file leaves replay idle).
void OpenPacketReplay();
// Once per game tick: decodes every packet due on this game tick, in file order; at the end of the
// file the player is told.
void ReplayDuePackets();
// Closes the file (game end).
void ClosePacketReplay();
// The game tick of the next packet read, -1 when none.
int32_t GetNextReplayTick();
