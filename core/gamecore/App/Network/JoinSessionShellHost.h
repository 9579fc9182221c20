#pragma once
// The shell's side of joining a running network game: the host's user is asked whether a player may
// join (the join question), and the answer goes to the peer network layer. A run nobody watches (the
// scripted demo, headless tests) lets players in unasked when "Network.AcceptJoinsUnasked" is 1. Main
// thread only.
#include <cstdint>

class IJoinSessionHost;

// Host: a player asks to join the running game; asks the user, or answers yes at once when the console
// says nobody answers. False when the user is still answering another player's request.
bool AskJoinRequest(uint32_t nPlayerId);
// The host the join dialogs answer through.
IJoinSessionHost& JoinSessionShellHost();
