#include "gamecore/ZarnoC/WorldSearchNatives.h"

#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <iterator>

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
    const char* szName = GetScriptText(nText, GetRunningNative());
    uint32_t nId = 0;
    return szName && FindUpdateIdByName(szName, nId) ? nId : 0;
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

const SScriptRoutine WORLD_SEARCH_ROUTINES[] = {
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
