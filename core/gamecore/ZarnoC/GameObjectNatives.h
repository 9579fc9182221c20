#pragma once
// The natives of the GameObject script type that are bound so far. A game object is a host object:
// a native reads it through its accessors after checking its word against the live world objects, never
// at a byte position of the C++ object, whose layout is the compiler's.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetGameObjectRoutines(int& nCount);
