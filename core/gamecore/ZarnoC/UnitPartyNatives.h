#pragma once
// The natives of a unit's party numbers: setting and testing the sorted party set, and the set itself
// and the effective set handed to scripts as arrays. Scripts may change any array they receive, so the
// sets go out as copies refreshed on every request, never as the unit's own set.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetUnitPartyRoutines(int& nCount);
