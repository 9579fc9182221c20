#pragma once
// Changes of a running network game that do not end it for its players: a script switches the game to
// another campaign file (carried out by the next world turn as an end and a new start with the same
// players and the turn counters kept, so all peers stay in step), and players join or leave. Main
// thread only.
#include <cstdint>

#include "gamecore/App/Network/NetworkGameConfig.h"

class CHero;

// Stores a switch for the next world turn; ignored unless all three texts are given and a network game
// runs. The third text is only handed to the online service.
void SetPendingNetworkSwitch(const char* szCampaignFile, const char* szStartArgument, const char* szThird);
// Carries out a pending switch (the world turn runs this twice).
void ApplyPendingNetworkSwitch();
void ClearPendingNetworkSwitch();
// The pending switch's three texts (empty when none is pending), as saves keep them.
void GetPendingNetworkSwitch(CSStringA& strCampaignFile, CSStringA& strStartArgument, CSStringA& strThird);
bool IsNetworkSwitchPending();
// A player joins slot nSlot (0..7, empty) with the character of the record: the player, with the record's
// guild, and its hero, placed on level nLevel (an index of the game's levels) at (x, y) on the ground;
// the scripts and levels are told with the level and the position. The hero; null when the slot was
// taken or the record names no hero (the player is added all the same).
CHero* AddNetworkPlayer(int nSlot, const CSStringW& strName, const SHeroCharacterRecord& record, int32_t nLevel,
                        int32_t nX, int32_t nY);
// The player of a slot leaves: its conversation and script pause end, the scripts and levels are told.
void RemoveNetworkPlayer(int nSlot);
