#pragma once
// The natives through which a unit's script asks the rules script what the unit may do and keeps the
// rules action (the stance) it takes, and the helpers around them: fighting while riding, setting traps,
// reach tests, free places by a point and the recomputation of derived values. Each checks that its
// object is a live fighting unit first; the other objects they name are checked as well.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetUnitRulesRoutines(int& nCount);
