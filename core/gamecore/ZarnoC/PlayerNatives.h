#pragma once
// The natives of the Player script type: a player's identity and conversation state, conversations,
// screen fades and texts, sounds and music, and the map of a level. Each checks its player and object
// words first.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetPlayerRoutines(int& nCount);
