#pragma once
// Changes of a running network game that do not end it for its players: a script switches the game to
// another campaign file (carried out by the next world turn as an end and a new start with the same
// players and the turn counters kept, so all peers stay in step), and players join or leave. Main
// thread only.
#include <cstdint>

#include "gamecore/App/NetworkGameConfig.h"

// Stores a switch for the next world turn; ignored unless all three texts are given and a network game
// runs. The third text is only handed to the online service.
void SetPendingNetworkSwitch(const char* szCampaignFile, const char* szStartArgument, const char* szThird);
// Carries out a pending switch (the world turn runs this twice).
void ApplyPendingNetworkSwitch();
void ClearPendingNetworkSwitch();
// The pending switch's three texts (empty when none is pending), as saves keep them.
void GetPendingNetworkSwitch(CSStringA& strCampaignFile, CSStringA& strStartArgument, CSStringA& strThird);
bool IsNetworkSwitchPending();
// A player joins slot nSlot (0..7, empty); the scripts and levels are told with a, b and c.
void AddNetworkPlayer(int nSlot, const CSStringW& strName, const CNetworkGameConfig::SPlayerInfo& info, int32_t nA,
                      int32_t nB, int32_t nC);
// The player of a slot leaves: its conversation and script pause end, the scripts and levels are told.
void RemoveNetworkPlayer(int nSlot);
