#pragma once
// The natives of the ScriptObject script type, which every script host kind inherits: command calls
// into another object's script, timers, attributes, state control, script replacement and the players.
// Every one checks the object word against the live script objects and answers a stale or null word
// with 0, "" or nothing.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetScriptObjectRoutines(int& nCount);
