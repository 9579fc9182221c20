#pragma once
// Copies of engine-owned int sets handed to scripts. A script may change any array it receives, so a
// set the engine keeps (a party's relations, a cached party set) goes out as a copy: one per key,
// refreshed on every request, owned here and freed at game end.
#include "gamecore/ZarnoC/ScriptArrays.h"

// The families of copies, each with its own keys.
enum EScriptArrayCopies {
    COPIES_PARTY_RELATIONS = 1,
    COPIES_PARTY_SET = 2,
    COPIES_COMBINED_RELATIONS = 3,
    // A unit's own party set and its effective one, keyed by the unit's object word (0: no unit).
    COPIES_UNIT_PARTIES = 4,
    COPIES_EFFECTIVE_PARTIES = 5,
};

// The copy kept for (nFamily, nKey), now holding the elements of source; its script word.
uint32_t ScriptIntArrayCopy(int nFamily, int32_t nKey, const CSArray<int32_t>& source);
// Frees every copy (a game ends or a game is loaded).
void FreeScriptIntArrayCopies();
