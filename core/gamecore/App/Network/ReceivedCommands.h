#pragma once
// The first step of every command a turn delivers (or the packet replay feeds), with the index of the
// player who sent it: the few session-wide types act at once on every peer alike (game speed; a
// player's leaving is announced), everything else waits in the sender's queue for the world turn. While
// a peer that joined a running game waits for the host's start mark (type 248), every command is
// ignored. Main thread only.
#include <cstdint>

class CCommand;

constexpr int32_t COMMAND_GAME_SPEED_UP = 243;
constexpr int32_t COMMAND_GAME_SPEED_DOWN = 244;
constexpr int32_t COMMAND_GAME_SPEED_DEFAULT = 245;
constexpr int32_t COMMAND_JOIN_SYNC = 248;
// Player P1 turns its voice chat on (P4 non-zero) or off: nobody's voice goes to a player who turned it
// off. A player switches only its own voice.
constexpr int32_t COMMAND_VOICE_SWITCH = 247;

// True when the command was taken: queued on the sender or handled here. False for a sender that names
// no player, and for every command but the start mark while joining.
bool ExecuteReceivedCommand(CCommand* pCommand, int nSender);

// The host answered a player's pause request: a granted pause names the player; a refused one (the player
// used up its pauses) is told to that player only.
void ShowPauseEvent(int nPlayer, bool bRefused);

// The game ends: no trade invitation waits for its answer any more.
void ForgetTradeInvitations();

// A running game was loaded for a join: commands are ignored until the host's start mark arrives.
void SetJoinSynchronising(bool bOn);
bool IsJoinSynchronising();
