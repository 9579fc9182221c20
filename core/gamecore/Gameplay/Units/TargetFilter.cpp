/*
 * Decides whether one candidate object is an acceptable target for a searcher. CheckTargetFilter
 * runs its tests in turn and gives up at the first that fails: class, party, life, then either a
 * fixed params id or the kind, ground and visibility flags, and last the weapon state. The party
 * test goes through MatchesPartyList, which other code can also call alone. Nothing is kept
 * between calls.
 */
#include "gamecore/Gameplay/Units/TargetFilter.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Units/Unit.h"

bool MatchesPartyList(CStoreable* pUnit, const CPartyNumsArray& arrParties)
{
    // Asked before the unit check, so a list holding ANY_PARTY matches even a null or non-unit
    // object. An empty list matches nothing.
    if (arrParties.FindSorted(CPartyNumsArray::ANY_PARTY) >= 0)
        return true;
    if (!pUnit || !IsClassIdOf(pUnit->GetClassId(), CLASS_ID_UNIT_BASE))
        return false;
    const CPartyNumsArray& arrOwn = static_cast<CUnitBase*>(pUnit)->GetPartyNums();
    for (int i = 0; i < arrParties.GetSize(); ++i) {
        if (arrOwn.FindSorted(arrParties[i]) >= 0)
            return true;
    }
    return false;
}

namespace {

// Flag 0x4000 also takes units outside the parties that belong to the searcher's linked unit.
bool IsOwnedBySearchersLink(const CUnitBase& unit, const CStoreable* pSearcher, uint32_t nFlags)
{
    if (!(nFlags & TARGET_FILTER_OWNED_BY_LINKED) || !pSearcher ||
        !IsClassIdOf(pSearcher->GetClassId(), CLASS_ID_UNIT_BASE) || !IsClassIdOf(unit.GetClassId(), CLASS_ID_UNIT))
        return false;
    const CUnitBase* pLink = static_cast<const CUnitBase*>(pSearcher)->GetLinkedUnit();
    // The null test keeps two units without a link from counting as linked to each other.
    return pLink && unit.GetLinkedUnit() == pLink;
}

} // namespace

bool CheckTargetFilter(CStoreable* pCandidate, CStoreable* pSearcher, const CPartyNumsArray& arrParties,
                       uint32_t nFlags, uint32_t nParamsId)
{
    if (!pCandidate || !IsClassIdOf(pCandidate->GetClassId(), CLASS_ID_UNIT_BASE))
        return false;
    auto* pUnit = static_cast<CUnitBase*>(pCandidate);
    const bool bFullUnit = IsClassIdOf(pUnit->GetClassId(), CLASS_ID_UNIT);
    if (!MatchesPartyList(pUnit, arrParties) && !IsOwnedBySearchersLink(*pUnit, pSearcher, nFlags))
        return false;
    // The flags must name the state the unit is in: with neither the alive nor the dead bit set,
    // every candidate fails here.
    if (!(nFlags & (pUnit->HasFlag(OBJECT_FLAG_ALIVE) ? TARGET_FILTER_ALIVE : TARGET_FILTER_DEAD)))
        return false;
    if (nParamsId) {
        if (pUnit->GetParamsId() != nParamsId)
            return false;
    } else {
        if (!(nFlags & (bFullUnit ? TARGET_FILTER_FULL_UNITS : TARGET_FILTER_OTHER_UNITS)))
            return false;
        if (!(nFlags & (pUnit->IsOnGround() ? TARGET_FILTER_ON_GROUND : TARGET_FILTER_IN_AIR)))
            return false;
        if ((nFlags & TARGET_FILTER_VISIBLE) && !pUnit->IsShown())
            return false;
    }
    // Unlike the kind, ground and visibility tests, this one also applies when a params id is
    // given. The full-unit check must precede the cast to CUnit.
    if (nFlags & (TARGET_FILTER_WEAPON_DRAWN | TARGET_FILTER_WEAPON_SHEATHED)) {
        if (!bFullUnit)
            return false;
        const bool bDrawn = (static_cast<CUnit*>(pUnit)->GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0;
        if (bDrawn != ((nFlags & TARGET_FILTER_WEAPON_DRAWN) != 0))
            return false;
    }
    return true;
}
