/*
 * Lets scripts change and compare the party numbers a unit belongs to. Natives turn the script's
 * words into units through GetScriptUnitBase and, for a bad one, do nothing or answer false. The
 * setters keep the set sorted, which the sorted searches in the tests depend on.
 */
#include "gamecore/ZarnoC/UnitPartyNatives.h"

#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"
#include "gamecore/ZarnoC/ScriptArrayCopies.h"

#include <iterator>

namespace {

int32_t Key(const CUnitBase* pUnit)
{
    // Null gives key 0, so requests for bad objects share one key.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(pUnit));
}

void SetParty(uint32_t nUnit, int32_t nParty)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit)
        return;
    pUnit->GetPartyNums().RemoveAll();
    // The set is empty here, so a plain Add leaves it sorted; a negative number leaves the unit in
    // no party.
    if (nParty >= 0)
        pUnit->GetPartyNums().Add(nParty);
}

void SetPartyMember(uint32_t nUnit, int32_t nParty, int32_t bOn)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit || nParty < 0)
        return;
    if (bOn)
        pUnit->GetPartyNums().AddSorted(nParty);
    else
        pUnit->GetPartyNums().RemoveSorted(nParty);
}

int32_t IsInParty(uint32_t nUnit, int32_t nParty)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // ANY_PARTY holds for every valid unit, even one with no party. FindSorted gives an index, so
    // 0 is a hit.
    return AsScriptBool(pUnit &&
                        (nParty == CPartyNumsArray::ANY_PARTY || pUnit->GetPartyNums().FindSorted(nParty) >= 0));
}

int32_t SharesPartyWith(uint32_t nUnit, uint32_t nOther)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    CUnitBase* pOther = GetScriptUnitBase(nOther);
    return AsScriptBool(pUnit && pOther && CPartyNumsArray::Intersects(pUnit->GetPartyNums(), pOther->GetPartyNums()));
}

int32_t EffectivelySharesPartyWith(uint32_t nUnit, uint32_t nOther)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    CUnitBase* pOther = GetScriptUnitBase(nOther);
    // The first unit counts with its effective set, the other with its own set, so swapping the
    // two can change the answer.
    return AsScriptBool(pUnit && pOther &&
                        CPartyNumsArray::Intersects(pUnit->GetPartyNumbers(), pOther->GetPartyNums()));
}

// A bad object gets an empty copy of its own: writing into it changes nothing anyone else reads.
uint32_t GetPartySetCopy(uint32_t nUnit)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return ScriptIntArrayCopy(COPIES_UNIT_PARTIES, Key(pUnit), pUnit ? pUnit->GetPartyNums() : CPartyNumsArray());
}

uint32_t GetEffectivePartySetCopy(uint32_t nUnit)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return ScriptIntArrayCopy(COPIES_EFFECTIVE_PARTIES, Key(pUnit),
                              pUnit ? pUnit->GetPartyNumbers() : CPartyNumsArray());
}

const SScriptRoutine UNIT_PARTY_ROUTINES[] = {
    {"N1286", NativeCallback<&SetParty>()},
    {"N1285", NativeCallback<&SetPartyMember>()},
    {"N1284", NativeCallback<&IsInParty>()},
    {"N2286", NativeCallback<&SharesPartyWith>()},
    {"N1283", NativeCallback<&GetPartySetCopy>()},
    {"N1282", NativeCallback<&GetEffectivePartySetCopy>()},
    {"N1281", NativeCallback<&EffectivelySharesPartyWith>()},
};
}  // namespace

const SScriptRoutine* GetUnitPartyRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_PARTY_ROUTINES));
    return UNIT_PARTY_ROUTINES;
}
