#include "gamecore/Session/PartyRelations.h"

namespace {

CArray<CPartyNumsArray> s_arrPartyRelations;
CPartyNumsMap s_mapPartyUnions;

// Returned for parties out of range, parties beyond the table and empty party arrays.
const CPartyNumsArray s_arrNoParty;
const CPartyNumsArray s_arrBeyondTable;
const CPartyNumsArray s_arrNoParties;
// Scratch set of the union computation.
CPartyNumsArray s_arrUnionWork;

bool IsPartyInRange(int nParty) { return static_cast<unsigned>(nParty) <= static_cast<unsigned>(PARTY_MAX); }

// The table entry an edit changes, grown into the table when needed; null for rejected numbers.
CPartyNumsArray* EntryToEdit(int nParty, int nOther)
{
    if (!IsPartyInRange(nParty) || nOther > PARTY_MAX)
        return nullptr;
    if (nParty >= s_arrPartyRelations.GetSize())
        s_arrPartyRelations.SetSize(nParty + 1);
    return nParty < s_arrPartyRelations.GetSize() ? &s_arrPartyRelations[nParty] : nullptr;
}

// Merges a sorted set into the sorted work set, numbers already there skipped.
void MergeInto(CPartyNumsArray& work, const CPartyNumsArray& entry)
{
    if (work.IsEmpty()) {
        work.Copy(entry);
        return;
    }
    int i = 0;
    for (int nParty : entry) {
        while (i < work.GetSize() && work[i] < nParty)
            ++i;
        if (i < work.GetSize() && work[i] == nParty)
            continue;
        if (i < work.GetSize())
            work.InsertAt(i, nParty);
        else
            work.Add(nParty);
        ++i;
    }
}

// Adds or removes one number (nOther < 0 empties the entry); every change empties the union cache.
void EditPartyRelation(int nParty, int nOther, bool bAdd)
{
    CPartyNumsArray* pEntry = EntryToEdit(nParty, nOther);
    if (!pEntry)
        return;
    if (nOther < 0)
        pEntry->RemoveAll();
    else if (bAdd)
        pEntry->AddSorted(nOther);
    else
        pEntry->RemoveSorted(nOther);
    s_mapPartyUnions.RemoveAll();
}

} // namespace

void AddPartyRelation(int nParty, int nOther) { EditPartyRelation(nParty, nOther, true); }

void RemovePartyRelation(int nParty, int nOther) { EditPartyRelation(nParty, nOther, false); }

const CPartyNumsArray& GetPartyRelations(int nParty)
{
    if (!IsPartyInRange(nParty))
        return s_arrNoParty;
    if (nParty >= s_arrPartyRelations.GetSize())
        return s_arrBeyondTable;
    return s_arrPartyRelations[nParty];
}

const CPartyNumsArray& GetCombinedPartyRelations(const CPartyNumsArray& parties)
{
    if (parties.IsEmpty())
        return s_arrNoParties;
    if (parties.GetSize() == 1)
        return GetPartyRelations(parties[0]);
    const CPartyNumsArray sorted(parties);
    return CombinedPartyRelations(sorted);
}

const CPartyNumsArray& CombinedPartyRelations(const CPartyNumsArray& sortedParties)
{
    if (sortedParties.IsEmpty())
        return s_arrNoParties;
    if (sortedParties.GetSize() == 1)
        return GetPartyRelations(sortedParties[0]);
    if (const CPartyNumsArray* pCached = s_mapPartyUnions.FindValue(sortedParties))
        return *pCached;

    s_arrUnionWork.SetSize(0);
    for (int nParty : sortedParties) {
        if (nParty >= 0 && nParty < s_arrPartyRelations.GetSize() && !s_arrPartyRelations[nParty].IsEmpty())
            MergeInto(s_arrUnionWork, s_arrPartyRelations[nParty]);
    }
    CPartyNumsArray& value = s_mapPartyUnions[sortedParties];
    value = s_arrUnionWork;
    return value;
}

CArray<CPartyNumsArray>& GetPartyRelationTable() { return s_arrPartyRelations; }

CPartyNumsMap& GetPartyUnionCache() { return s_mapPartyUnions; }

void ClearPartyRelations()
{
    s_arrPartyRelations.RemoveAll();
    s_mapPartyUnions.RemoveAll();
}
