#include "gamecore/ZarnoC/WorldSearchNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <iterator>
#include <vector>

namespace {

// The level of a world script object word whose cells are loaded; null otherwise.
CWorld* LoadedLevel(uint32_t nLevelScript)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    return pLevel && pLevel->AreCellsLoaded() ? pLevel : nullptr;
}

// The template id of a script text that names one; 0 for a null text or an unknown name.
uint32_t TemplateOf(uint32_t nText)
{
    return GetScriptTemplateId(nText, GetRunningNative());
}

int32_t CountFound(uint32_t nLevelScript)
{
    return GetScriptLevel(nLevelScript) ? GetSearchResults().GetSize() : 0;
}

CStoreable* GetFound(uint32_t nLevelScript, int32_t nIndex)
{
    const CArray<CRef<CStoreable>>& arrFound = GetSearchResults();
    if (!GetScriptLevel(nLevelScript) || nIndex < 0 || nIndex >= arrFound.GetSize())
        return nullptr;
    return arrFound[nIndex].Get();
}

void ClearFound(uint32_t nLevelScript)
{
    if (GetScriptLevel(nLevelScript))
        ClearSearchResults();
}

// An unknown template leaves the list as it was.
int32_t CollectOfKind(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, uint32_t nKind)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    const uint32_t nParamsId = pLevel ? TemplateOf(nKind) : 0;
    return nParamsId ? CollectObjectsOfTypeInRadius(*pLevel, x, y, nRadius, nParamsId) : 0;
}

CStoreable* FindGate(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (!pLevel)
        return nullptr;
    int bInWater = 0;
    const CSPoint3D point = {x, y, pLevel->GetSurfaceHeight(x, y, bInWater)};
    return FindNearestGate(nRadius, *pLevel, point);
}

// Both templates are resolved before anything is replaced: an unknown new kind replaces nothing.
int32_t ReplaceKind(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, uint32_t nOldKind, uint32_t nNewKind)
{
    CWorld* pLevel = LoadedLevel(nLevelScript);
    const uint32_t nOld = pLevel ? TemplateOf(nOldKind) : 0;
    const uint32_t nNew = nOld ? TemplateOf(nNewKind) : 0;
    return nNew ? ReplaceObjectsInRadius(*pLevel, x, y, nRadius, nOld, nNew) : 0;
}

// ---- units of given parties around a point ----

// The template a kind text restricts a search to: 0 for a null or empty text; false for an unknown name.
bool SearchKindOf(uint32_t nText, uint32_t& nParamsId)
{
    const char* szName = GetScriptText(nText, GetRunningNative());
    nParamsId = 0;
    return !szName || !*szName || (FindUpdateIdByName(szName, nParamsId) && nParamsId);
}

// Counts (or collects) the units of the script's parties that pass the filter and the kind; 0 for a null
// party array, a kind the parameter data does not know or a word that names no level.
int32_t SearchParties(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, uint32_t nFilter, uint32_t nKind,
                      const CScriptIntArray* pParties, bool bStopAtFirst, bool bCollect)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    uint32_t nParamsId = 0;
    if (!pLevel || !pParties || !SearchKindOf(nKind, nParamsId))
        return 0;
    CPartyNumsArray arrParties;
    for (const int32_t nParty : *pParties)
        arrParties.Add(nParty);
    arrParties.Sort();
    return FindPartyObjectsInRadius(*pLevel, x, y, nRadius, nFilter, nParamsId, arrParties, bStopAtFirst, bCollect);
}

int32_t CollectParties(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, uint32_t nFilter,
                       const CScriptIntArray* pParties)
{
    return SearchParties(nLevelScript, x, y, nRadius, nFilter, 0, pParties, false, true);
}

int32_t CollectLivingParties(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius,
                             const CScriptIntArray* pParties)
{
    return CollectParties(nLevelScript, x, y, nRadius, TARGET_FILTER_DEFAULT, pParties);
}

int32_t CountPartiesOfKind(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, uint32_t nFilter,
                           uint32_t nKind, const CScriptIntArray* pParties)
{
    return SearchParties(nLevelScript, x, y, nRadius, nFilter, nKind, pParties, false, false);
}

int32_t CountLivingParties(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, const CScriptIntArray* pParties)
{
    return CountPartiesOfKind(nLevelScript, x, y, nRadius, TARGET_FILTER_DEFAULT, 0, pParties);
}

int32_t AnyPartiesOfKind(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, uint32_t nFilter, uint32_t nKind,
                         const CScriptIntArray* pParties)
{
    return SearchParties(nLevelScript, x, y, nRadius, nFilter, nKind, pParties, true, false) ? 1 : 0;
}

int32_t AnyLivingParties(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, const CScriptIntArray* pParties)
{
    return AnyPartiesOfKind(nLevelScript, x, y, nRadius, TARGET_FILTER_DEFAULT, 0, pParties);
}

// ---- the nearest object of a class around a point, and the house at a point ----

struct SNearestSearch {
    CSPoint3D point;
    int nRadius;
    uint32_t nClassId;
    bool bAlive;
    CStoreable* pBest = nullptr;
    int nBest = 0;
};

bool VisitNearest(CStoreable* pObject, void* pContext)
{
    auto& search = *static_cast<SNearestSearch*>(pContext);
    if (!IsOfClass(pObject->GetClassId(), search.nClassId) || (search.bAlive && !pObject->HasFlag(OBJECT_FLAG_ALIVE)))
        return true;
    const int nDistance = ApproxDistanceToObject(search.point, *pObject);
    if (nDistance <= search.nRadius && (!search.pBest || nDistance < search.nBest)) {
        search.pBest = pObject;
        search.nBest = nDistance;
    }
    return true;
}

// The nearest object of the class (the first of equals) within the radius of the point; null when none.
CStoreable* FindNearestOfClass(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, uint32_t nClassId,
                               bool bAlive)
{
    CWorld* pLevel = LoadedLevel(nLevelScript);
    if (!pLevel || nRadius < 0)
        return nullptr;
    SNearestSearch search{{x, y, 0}, nRadius, nClassId, bAlive};
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, x, y, nRadius), false, &VisitNearest, &search);
    return search.pBest;
}

template <uint32_t ClassId, bool Alive> CStoreable* NearestWithin(uint32_t nLevelScript, int32_t x, int32_t y,
                                                                  int32_t nRadius)
{
    return FindNearestOfClass(nLevelScript, x, y, nRadius, ClassId, Alive);
}

CStoreable* LivingUnitAt(uint32_t nLevelScript, int32_t x, int32_t y)
{
    return FindNearestOfClass(nLevelScript, x, y, 0, CLASS_ID_UNIT_BASE, true);
}

CStoreable* PassiveAt(uint32_t nLevelScript, int32_t x, int32_t y)
{
    CWorld* pLevel = LoadedLevel(nLevelScript);
    return pLevel ? FindFirstObjectAt(*pLevel, {x, y, 0}) : nullptr;
}

// The house at the point; with bLinked a part of a building answers with the building's root.
CHouse* HouseAt(uint32_t nLevelScript, int32_t x, int32_t y, int32_t bLinked)
{
    CWorld* pLevel = LoadedLevel(nLevelScript);
    CHouse* pHouse = pLevel ? FindHouseAtPoint(*pLevel, {x, y, 0}, nullptr) : nullptr;
    return pHouse && bLinked ? pHouse->GetRootHouse() : pHouse;
}

CHouse* LinkedHouseAt(uint32_t nLevelScript, int32_t x, int32_t y)
{
    return HouseAt(nLevelScript, x, y, 1);
}

// Of the gates of the building at the point, the one nearest to the point (the entrances first, the
// first of equals).
CStoreable* HouseGateNearest(uint32_t nLevelScript, int32_t x, int32_t y)
{
    const CHouse* pHouse = LinkedHouseAt(nLevelScript, x, y);
    if (!pHouse)
        return nullptr;
    CStoreable* pBest = nullptr;
    int nBest = 0;
    for (const CArray<CRef<CGate>>* pGates : {&pHouse->GetEntranceGates(), &pHouse->GetInteriorGates()}) {
        for (int i = 0; i < pGates->GetSize(); ++i) {
            CGate* pGate = (*pGates)[i].Get();
            const int nDistance = pGate ? ApproxDistanceToObject({x, y, 0}, *pGate) : 0;
            if (pGate && (!pBest || nDistance < nBest)) {
                pBest = pGate;
                nBest = nDistance;
            }
        }
    }
    return pBest;
}

// ---- dead bodies around a point ----

// Object flags of bodies: one that must stay, and one whose loot decides with the second flag.
constexpr uint32_t BODY_FLAG_KEPT = 0x100;
constexpr uint32_t BODY_FLAG_LOOT_DECIDES = 0x40000;

// Which bodies the distance from the point lets go.
enum class EBodyRange { Within, Beyond, Anywhere };

struct SBodyRemoval {
    CSPoint3D point;
    int nRadius;
    EBodyRange eRange;
    const CScriptIntArray* pParties; // null: every party
    bool bFlagA, bFlagB;
    std::vector<CRef<CStoreable>> arrBodies;
};

bool IsBodyInParties(CUnitBase& unit, const CScriptIntArray* pParties)
{
    CPartyNumsArray& arrOwn = unit.GetPartyNums();
    if (!pParties || arrOwn.GetSize() == 0)
        return true;
    for (const int32_t nParty : *pParties) {
        if (nParty == CPartyNumsArray::ANY_PARTY || arrOwn.FindSorted(nParty) >= 0)
            return true;
    }
    return false;
}

bool IsBodyInRange(const SBodyRemoval& removal, const CStoreable& body)
{
    if (removal.eRange == EBodyRange::Anywhere)
        return true;
    const int nDistance = ApproxDistanceToObject(removal.point, body);
    return removal.eRange == EBodyRange::Beyond ? nDistance > removal.nRadius : nDistance <= removal.nRadius;
}

bool VisitBody(CStoreable* pObject, void* pContext)
{
    auto& removal = *static_cast<SBodyRemoval*>(pContext);
    if (!IsOfClass(pObject->GetClassId(), CLASS_ID_UNIT_BASE) || pObject->HasFlag(OBJECT_FLAG_ALIVE | BODY_FLAG_KEPT))
        return true;
    auto& unit = static_cast<CUnitBase&>(*pObject);
    const bool bFlagged = unit.HasFlag(BODY_FLAG_LOOT_DECIDES) ? removal.bFlagB || !unit.HasLoot() : removal.bFlagA;
    if (bFlagged && IsBodyInParties(unit, removal.pParties) && IsBodyInRange(removal, unit))
        removal.arrBodies.emplace_back().Share(&unit);
    return true;
}

// The bodies are gathered first and removed after the walk over the cells.
void RemoveGatheredBodies(const SBodyRemoval& removal)
{
    for (const CRef<CStoreable>& pBody : removal.arrBodies)
        pBody->RemoveFromLevel(1);
}

// Removes the dead units of the parties within the radius (mode 0) or beyond it anywhere in the level
// (any other mode).
void RemoveDeadUnitsAround(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, int32_t nMode,
                           const CScriptIntArray* pParties, int32_t bFlagA, int32_t bFlagB)
{
    CWorld* pLevel = LoadedLevel(nLevelScript);
    if (!pLevel || x < 0 || y < 0 || (x >> 8) >= pLevel->GetWidth() || (y >> 8) >= pLevel->GetHeight())
        return;
    const EBodyRange eRange = nMode == 0 ? EBodyRange::Within : EBodyRange::Beyond;
    SBodyRemoval removal{{x, y, 0}, nRadius, eRange, pParties, bFlagA != 0, bFlagB != 0, {}};
    const SCellRange range = nMode == 0 ? GetCellRangeAround(*pLevel, x, y, nRadius)
                                        : SCellRange{0, GetCellColumns(*pLevel) - 1, 0, GetCellRows(*pLevel) - 1};
    VisitObjectsInCells(*pLevel, range, false, &VisitBody, &removal);
    RemoveGatheredBodies(removal);
}

// Removes the dead units of the parties anywhere outside the level's active area, where no hero sees them
// go.
void RemoveDeadUnitsUnseen(uint32_t nLevelScript, const CScriptIntArray* pParties, int32_t bFlagA, int32_t bFlagB)
{
    CWorld* pLevel = LoadedLevel(nLevelScript);
    if (!pLevel)
        return;
    SBodyRemoval removal{{0, 0, 0}, 0, EBodyRange::Anywhere, pParties, bFlagA != 0, bFlagB != 0, {}};
    VisitObjectsInInactiveCells(*pLevel, true, &VisitBody, &removal);
    RemoveGatheredBodies(removal);
}

void RemoveUnseenDeadOfPartiesFlagged(uint32_t nLevelScript, const CScriptIntArray* pParties, int32_t bFlagA,
                                      int32_t bFlagB)
{
    if (pParties)
        RemoveDeadUnitsUnseen(nLevelScript, pParties, bFlagA, bFlagB);
}

void RemoveUnseenDeadOfParties(uint32_t nLevelScript, const CScriptIntArray* pParties)
{
    RemoveUnseenDeadOfPartiesFlagged(nLevelScript, pParties, 1, 1);
}

void RemoveUnseenDeadFlagged(uint32_t nLevelScript, int32_t bFlagA, int32_t bFlagB)
{
    RemoveDeadUnitsUnseen(nLevelScript, nullptr, bFlagA, bFlagB);
}

void RemoveUnseenDead(uint32_t nLevelScript)
{
    RemoveDeadUnitsUnseen(nLevelScript, nullptr, 1, 1);
}

void RemoveDeadOfPartiesFlagged(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, int32_t nMode,
                                const CScriptIntArray* pParties, int32_t bFlagA, int32_t bFlagB)
{
    if (pParties)
        RemoveDeadUnitsAround(nLevelScript, x, y, nRadius, nMode, pParties, bFlagA, bFlagB);
}

void RemoveDeadOfParties(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, int32_t nMode,
                         const CScriptIntArray* pParties)
{
    RemoveDeadOfPartiesFlagged(nLevelScript, x, y, nRadius, nMode, pParties, 1, 1);
}

void RemoveDeadFlagged(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, int32_t nMode, int32_t bFlagA,
                       int32_t bFlagB)
{
    RemoveDeadUnitsAround(nLevelScript, x, y, nRadius, nMode, nullptr, bFlagA, bFlagB);
}

void RemoveDead(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius, int32_t nMode)
{
    RemoveDeadUnitsAround(nLevelScript, x, y, nRadius, nMode, nullptr, 1, 1);
}

const SScriptRoutine WORLD_SEARCH_ROUTINES[] = {
    {"N2287", NativeCallback<&RemoveDeadOfPartiesFlagged>()},
    {"N908", NativeCallback<&RemoveDeadOfParties>()},
    {"N909", NativeCallback<&RemoveDead>()},
    {"N2288", NativeCallback<&RemoveDeadFlagged>()},
    {"N2311", NativeCallback<&RemoveUnseenDeadOfPartiesFlagged>()},
    {"N2313", NativeCallback<&RemoveUnseenDeadOfParties>()},
    {"N2314", NativeCallback<&RemoveUnseenDead>()},
    {"N2312", NativeCallback<&RemoveUnseenDeadFlagged>()},
    {"N910", NativeCallback<&HouseGateNearest>()},
    {"N912", NativeCallback<&HouseAt>()},
    {"N913", NativeCallback<&LinkedHouseAt>()},
    {"N914", NativeCallback<&NearestWithin<CLASS_ID_UNIT_BASE, true>>()},
    {"N915", NativeCallback<&LivingUnitAt>()},
    {"N2277", NativeCallback<&NearestWithin<CLASS_ID_TELEPORT, false>>()},
    {"N2278", NativeCallback<&NearestWithin<CLASS_ID_TRAP, false>>()},
    {"N2279", NativeCallback<&NearestWithin<CLASS_ID_ARTEFACT, false>>()},
    {"N2280", NativeCallback<&PassiveAt>()},
    {"N898", NativeCallback<&CountFound>()}, {"N897", NativeCallback<&GetFound>()},
    {"N896", NativeCallback<&ClearFound>()}, {"N899", NativeCallback<&CollectOfKind>()},
    {"N911", NativeCallback<&FindGate>()},   {"N895", NativeCallback<&ReplaceKind>()},
    {"N900", NativeCallback<&CollectParties>()},     {"N901", NativeCallback<&CollectLivingParties>()},
    {"N902", NativeCallback<&CountPartiesOfKind>()}, {"N903", NativeCallback<&CountLivingParties>()},
    {"N904", NativeCallback<&AnyPartiesOfKind>()},   {"N905", NativeCallback<&AnyLivingParties>()},
};
}  // namespace

const SScriptRoutine* GetWorldSearchRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(WORLD_SEARCH_ROUTINES));
    return WORLD_SEARCH_ROUTINES;
}
