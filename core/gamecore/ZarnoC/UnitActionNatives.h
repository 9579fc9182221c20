#pragma once
// The natives through which a unit's script starts the unit's actions and waits on them: the pending
// action (its kind, target and values, then the action queue runs), the queued actions, the tests of the
// action state, the base unit's movement actions, and the combat values the actions leave behind. Each
// checks that its object is a live fighting unit first (the movement natives: any live unit).
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetUnitActionRoutines(int& nCount);
