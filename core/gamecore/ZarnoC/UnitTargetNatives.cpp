/*
 * Searches for targets around a unit on behalf of scripts and lets the script walk through what
 * was found. The search natives fill in a set of options and a reach, and end in SearchAround,
 * which turns the script's party array into a party set and runs FindTargetsInRange. A search
 * returns a number to the script, while the objects themselves are read afterwards from the list
 * behind GetFoundTargets. That list is not kept per unit: the unit word given to the list natives
 * is only checked, so a script should read its results before another search or a clearing changes
 * them.
 */
#include "gamecore/ZarnoC/UnitTargetNatives.h"

#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <iterator>

namespace {

// The defaults stand for whatever a shorter native does not ask its script for. FindWithinAt and
// FindInReach fill this by position, so the order of the fields must stay as it is.
struct SScriptSearch {
    uint32_t nFlags = TARGET_FILTER_DEFAULT;
    int32_t nSortKind = TARGET_SORT_NONE;
    bool bDescending = false;
    int32_t nMaximum = -1;
};

// Leaves the attacker, the angle and the close range at their defaults: SearchAround sets the
// attacker, and FindInReach the other two.
SAttackReach ReachFrom(int32_t x, int32_t y, int32_t z, uint8_t nHeading, int32_t nRange)
{
    SAttackReach reach;
    reach.x = x;
    reach.y = y;
    reach.z = z;
    reach.nHeading = nHeading;
    reach.nRange = nRange;
    return reach;
}

// A search of the unit's script around the point; the party array copied into a sorted set.
int32_t SearchAround(CUnitBase& unit, uint32_t nParties, const SScriptSearch& search, const SAttackReach& reach,
                     bool bPlainDistance)
{
    const CScriptIntArray* pParties = ScriptArrayFromWord<CScriptIntArray>(nParties);
    // Returns before the search runs, so a null array leaves the earlier results in the list.
    if (!pParties)
        return 0;
    CPartyNumsArray arrParties;
    for (int32_t nParty : *pParties)
        arrParties.AddSorted(nParty);
    // The attacker goes into a copy because the caller's reach is const; setting it here covers
    // the searches by sight and by distance alike.
    SAttackReach attack = reach;
    attack.pAttacker = &unit;
    return FindTargetsInRange(&unit, arrParties, search.nFlags, search.nSortKind, search.bDescending, search.nMaximum,
                              attack, bPlainDistance);
}

// The plain-distance searches, from the unit's own place unless given, facing its way.
int32_t SearchWithin(uint32_t nUnit, int32_t nRange, uint32_t nParties, const SScriptSearch& search,
                     const CSPoint3D* pPoint = nullptr)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit)
        return 0;
    const CSPoint3D& point = pPoint ? *pPoint : pUnit->GetPosition();
    // The range travels inside the reach, and the final true selects plain distance; the searches
    // by reach and by sight pass false.
    return SearchAround(*pUnit, nParties, search, ReachFrom(point.x, point.y, point.z, pUnit->GetYaw(), nRange), true);
}

int32_t FindWithin(uint32_t nUnit, int32_t nRange, uint32_t nParties)
{
    return SearchWithin(nUnit, nRange, nParties, {});
}

int32_t FindWithinSorted(uint32_t nUnit, int32_t nRange, uint32_t nParties, int32_t nSortKind)
{
    SScriptSearch search;
    search.nSortKind = nSortKind;
    return SearchWithin(nUnit, nRange, nParties, search);
}

int32_t FindWithinFiltered(uint32_t nUnit, int32_t nRange, uint32_t nParties, int32_t nFlags, int32_t nSortKind)
{
    SScriptSearch search;
    // The script's flags replace the default filter and are not added to it, so 0 passes no flags
    // at all.
    search.nFlags = static_cast<uint32_t>(nFlags);
    search.nSortKind = nSortKind;
    return SearchWithin(nUnit, nRange, nParties, search);
}

int32_t FindWithinAt(uint32_t nUnit, int32_t nRange, uint32_t nParties, int32_t nFlags, int32_t nSortKind,
                     int32_t bDescending, int32_t nMaximum, int32_t x, int32_t y, int32_t z)
{
    const SScriptSearch search = {static_cast<uint32_t>(nFlags), nSortKind, bDescending != 0, nMaximum};
    // Only the place is replaced by the script's point; the heading is still the unit's own.
    const CSPoint3D point = {x, y, z};
    return SearchWithin(nUnit, nRange, nParties, search, &point);
}

// Everything given: a search by reach (range, facing and close range).
int32_t FindInReach(uint32_t nUnit, uint32_t nParties, int32_t nFlags, int32_t nSortKind, int32_t bDescending,
                    int32_t nMaximum, int32_t x, int32_t y, int32_t z, int32_t nDirection, int32_t nSight,
                    int32_t nAngle, int32_t nClose)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit)
        return 0;
    const SScriptSearch search = {static_cast<uint32_t>(nFlags), nSortKind, bDescending != 0, nMaximum};
    // The cast keeps the low eight bits of the direction, so 300 becomes 44 and -64 becomes 192.
    SAttackReach reach = ReachFrom(x, y, z, static_cast<uint8_t>(nDirection), nSight);
    reach.nAngle = nAngle;
    reach.nCloseRange = nClose;
    return SearchAround(*pUnit, nParties, search, reach, false);
}

// The searches of the unit's own sight: from its place and facing, over its sight range, view angle
// and close range.
int32_t SearchInSight(uint32_t nUnit, uint32_t nParties, const SScriptSearch& search)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit)
        return 0;
    return SearchAround(*pUnit, nParties, search, GetUnitSight(*pUnit), false);
}

int32_t FindInSight(uint32_t nUnit, uint32_t nParties)
{
    return SearchInSight(nUnit, nParties, {});
}

int32_t FindInSightSorted(uint32_t nUnit, uint32_t nParties, int32_t nSortKind)
{
    SScriptSearch search;
    search.nSortKind = nSortKind;
    return SearchInSight(nUnit, nParties, search);
}

int32_t FindInSightFiltered(uint32_t nUnit, uint32_t nParties, int32_t nFlags, int32_t nSortKind)
{
    SScriptSearch search;
    search.nFlags = static_cast<uint32_t>(nFlags);
    search.nSortKind = nSortKind;
    return SearchInSight(nUnit, nParties, search);
}

// The first unit in sight that passes the filter; the list is emptied again (a bad unit word or a null
// party array leave it as it was).
CStoreable* FindFirstInSight(uint32_t nUnit, int32_t nFlags, uint32_t nParties)
{
    // SearchInSight answers 0 both for bad input and for nothing found. Testing the input here
    // first keeps bad input from reaching the RemoveAll below.
    if (!GetScriptUnitBase(nUnit) || !ScriptArrayFromWord<CScriptIntArray>(nParties))
        return nullptr;
    SScriptSearch search;
    search.nFlags = static_cast<uint32_t>(nFlags);
    // One hit is enough. The sort kind stays TARGET_SORT_NONE, so this does not ask for the
    // nearest unit.
    search.nMaximum = 1;
    CArray<CFoundTarget>& arrFound = GetFoundTargets();
    // Objects in a level are held by its cells, so the word outlives the list's reference.
    CStoreable* pFound = SearchInSight(nUnit, nParties, search) > 0 ? arrFound[0].m_pObject.Get() : nullptr;
    // Must come after the pointer is read from entry 0. It also runs when nothing was found, so
    // results of an earlier search are gone either way.
    arrFound.RemoveAll();
    return pFound;
}

int32_t CountFoundTargets(uint32_t nUnit)
{
    return GetScriptUnitBase(nUnit) ? GetFoundTargets().GetSize() : 0;
}

// With three targets found, indexes 0 to 2 give an object, while -1 and 3 give null.
CStoreable* GetFoundTarget(uint32_t nUnit, int32_t nIndex)
{
    const CArray<CFoundTarget>& arrFound = GetFoundTargets();
    if (!GetScriptUnitBase(nUnit) || nIndex < 0 || nIndex >= arrFound.GetSize())
        return nullptr;
    return arrFound[nIndex].m_pObject.Get();
}

void ClearFoundTargets(uint32_t nUnit)
{
    if (GetScriptUnitBase(nUnit))
        GetFoundTargets().RemoveAll();
}

const SScriptRoutine UNIT_TARGET_ROUTINES[] = {
    {"N1276", NativeCallback<&FindWithin>()},         {"N1275", NativeCallback<&FindWithinSorted>()},
    {"N1274", NativeCallback<&FindWithinFiltered>()}, {"N1273", NativeCallback<&FindWithinAt>()},
    {"N1277", NativeCallback<&FindInReach>()},        {"N1272", NativeCallback<&CountFoundTargets>()},
    {"N1271", NativeCallback<&GetFoundTarget>()},     {"N1270", NativeCallback<&ClearFoundTargets>()},
    {"N1280", NativeCallback<&FindInSight>()},        {"N1279", NativeCallback<&FindInSightSorted>()},
    {"N1278", NativeCallback<&FindInSightFiltered>()}, {"N1269", NativeCallback<&FindFirstInSight>()},
};

} // namespace

const SScriptRoutine* GetUnitTargetRoutines(int& nCount)
{
    // The count comes from the table itself, so a new row needs no other change here. The table
    // has static storage, so the returned pointer stays valid after the call.
    nCount = static_cast<int>(std::size(UNIT_TARGET_ROUTINES));
    return UNIT_TARGET_ROUTINES;
}
