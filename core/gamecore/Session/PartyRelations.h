#pragma once
// The party relation table of the running game: for each party number 0..1023 the sorted set of party
// numbers it relates to, and the cache of the unions that target tests ask for. Main thread only; the
// sets returned belong to the table or the cache and are valid until the next change of the table.
#include "gamecore/Session/PartyNumsArray.h"

// Highest party number the table holds.
constexpr int PARTY_MAX = 1023;

// Adds nOther to party nParty's set; nOther < 0 empties the set. Out-of-range parties are ignored.
void AddPartyRelation(int nParty, int nOther);
// Removes nOther from party nParty's set; nOther < 0 empties the set.
void RemovePartyRelation(int nParty, int nOther);
// Party nParty's set; an empty set for a party out of range or beyond the table.
const CPartyNumsArray& GetPartyRelations(int nParty);
// The union of the sets of all parties of an array in any order.
const CPartyNumsArray& GetCombinedPartyRelations(const CPartyNumsArray& parties);
// The union of the sets of all parties of a sorted array, computed once per table state.
const CPartyNumsArray& CombinedPartyRelations(const CPartyNumsArray& sortedParties);

// The table itself (saved with the game) and its union cache.
CArray<CPartyNumsArray>& GetPartyRelationTable();
CPartyNumsMap& GetPartyUnionCache();
// Empties the table and the cache (end of a game).
void ClearPartyRelations();
