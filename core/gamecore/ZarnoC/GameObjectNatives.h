#pragma once
// The natives of the GameObject script type that live here, and the lookups every game-object native
// shares. A game object is a host object: a native reads it through its accessors after checking its word
// against the live world objects, never at a byte position of the C++ object, whose layout is the
// compiler's.
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

#include <cstdint>

class CStoreable;
class CUnitBase;
class CUnit;

const SScriptRoutine* GetGameObjectRoutines(int& nCount);

// The live world object of the class at a script word; null for null, a stale or forged word (reported
// by the guard) and an object of another class.
CStoreable* GetScriptStoreable(uint32_t nWord);
CUnitBase* GetScriptUnitBase(uint32_t nWord);
CUnit* GetScriptUnit(uint32_t nWord);
// A condition as the 0 or 1 that scripts get.
inline int32_t AsScriptBool(bool b)
{
    return b ? 1 : 0;
}
