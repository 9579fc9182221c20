#pragma once
// The natives through which a level's scripts search its objects: the found-object list that the
// collecting searches fill, collecting by template around a point, the nearest gate, and replacing the
// objects of one template by another. Each works on the level of its world script object and checks its
// object and text words first.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetWorldSearchRoutines(int& nCount);
