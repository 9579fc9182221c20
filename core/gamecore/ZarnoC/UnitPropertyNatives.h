#pragma once
// The natives that give a unit's script the unit's place in the world (position, direction, distances
// and angles, also across neighbour levels), its kind, flags and template values, the class tests, its
// level, and its own script instance. The position, kind and level natives take any world object; the
// others a unit. Each checks its object words through the native guard first.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetUnitPropertyRoutines(int& nCount);
