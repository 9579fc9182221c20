#pragma once
// The natives through which a level's scripts reach their level: further world script objects of the
// level and of its neighbours, the level's state words, loading and unloading, markers, occupancy and
// ground height at a point, and map signs. Each works on the level of its world script object and checks
// its object, text and array words first.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

class CWorld;

const SScriptRoutine* GetLevelScriptRoutines(int& nCount);
// Sounds of a level are heard on the machines that show the level or a neighbour of it, once loaded.
bool IsLevelHeardHere(const CWorld& level);
