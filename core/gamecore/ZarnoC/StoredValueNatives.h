#pragma once
// The natives through which scripts keep and change values of world objects, units and heroes directly:
// hit points, script marks, magic points and slots, named properties of any object and named
// attributes of the hero, the hero's gold, tally, counters, team words and order block. Sums are formed in
// 64 bits and clamped where the value has a range; each native checks its object and text words first.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetStoredValueRoutines(int& nCount);
