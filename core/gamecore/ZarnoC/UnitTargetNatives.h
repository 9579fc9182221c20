#pragma once
// The natives through which a unit's script looks for targets around it: the searches by plain distance
// or by reach, filled into the found-target list, and the list itself. Each checks its unit word and
// its party array first; a bad word or a null array finds nothing.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetUnitTargetRoutines(int& nCount);
