#pragma once
// The natives through which a level's scripts reach their level: further world script objects of the
// level and of its neighbours, the level's state words, loading and unloading, markers, occupancy and
// ground height at a point, and map signs. Each works on the level of its world script object and checks
// its object, text and array words first.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

#include <cstdint>

class CWorld;

const SScriptRoutine* GetLevelScriptRoutines(int& nCount);
// Sounds of a level are heard on the machines that show the level or a neighbour of it, once loaded.
bool IsLevelHeardHere(const CWorld& level);
// The ground height at a point of the level (world units, the level's frame): its surface, water included.
int32_t GetLevelGroundHeight(const CWorld& level, int32_t x, int32_t y);
// The point lies inside the level and the level is heard here.
bool IsLevelPointHeardHere(const CWorld& level, int32_t x, int32_t y);
// Ends a fast-forward and plays the cue at the point on the level's ground, with the two play values;
// nothing when the level is neither the shown one nor its neighbour.
void PlayCueAtLevelPoint(const CWorld& level, const char* szCue, int32_t x, int32_t y, int32_t nValue1, int32_t nValue2,
                         int32_t nMode);
