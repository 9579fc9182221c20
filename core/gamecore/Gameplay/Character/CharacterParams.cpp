/*
 * Reads the parameter records behind the character models, treating a null record as one without
 * values: words read 0, strings and lists null. A look is found from the unit params through their
 * list of look ids, with the index clamped, and then by id. SetUnitLookModel alone writes, and it
 * changes the look's template, not the unit.
 */
#include "gamecore/Gameplay/Character/CharacterParams.h"

#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// The id of the look at the look index (clamped into the list); 0 without looks.
uint32_t GetLookId(const CUpdateInfo* pUnitParams, int nLookIndex)
{
    const CParamsSimpleArray<int32_t>* pLooks = pUnitParams ? pUnitParams->GetArray<int32_t>(UNIT_WORD_LOOKS) : nullptr;
    if (!pLooks || pLooks->GetCount() == 0)
        return 0;
    // With three looks, index 5 gives the last, 2, and -1 gives 0.
    return static_cast<uint32_t>((*pLooks)[ClampChoice(nLookIndex, pLooks->GetCount())]);
}

} // namespace

const CUpdateInfo* GetLookRecord(const CUpdateInfo* pUnitParams, int nLookIndex)
{
    const uint32_t nLook = GetLookId(pUnitParams, nLookIndex);
    return nLook ? GetUpdateInfo(nLook) : nullptr;
}

bool SetUnitLookModel(CUnit& unit, int nPart, const char* szModel)
{
    const uint32_t nLook = GetLookId(unit.GetParams(), unit.GetLookIndex());
    // Part 0 is stored in word 1 and part 7 in word 8; a larger part number would reach the skin
    // texture in word 9.
    if (!nLook || nPart < 0 || nPart >= LOOK_PART_COUNT ||
        !SetTemplateStringList(nLook, LOOK_WORD_MODEL_LISTS + nPart, szModel))
        return false;
    // Reached only once the list has changed, so a refused call leaves the body standing.
    unit.GetCharacterMesh().Release(true);
    return true;
}

const CUpdateInfo* GetUnitLookRecord(const CUnit& unit)
{
    return GetLookRecord(unit.GetParams(), unit.GetLookIndex());
}

uint32_t GetUnitAnimationSet(const CUnit& unit)
{
    return GetRecordWord(GetUpdateInfo(unit.GetAnimationSet()), 0);
}

const char* GetRecordString(const CUpdateInfo* pRecord, int nWord)
{
    const char* szText = pRecord ? pRecord->GetString(nWord) : nullptr;
    // Empty text becomes null, so callers need a single test.
    return szText && *szText ? szText : nullptr;
}

const CParamsSimpleArray<CSStringA>* GetRecordNames(const CUpdateInfo* pRecord, int nWord)
{
    return pRecord ? pRecord->GetArray<CSStringA>(nWord) : nullptr;
}

const CParamsSimpleArray<uint32_t>* GetRecordColours(const CUpdateInfo* pRecord, int nWord)
{
    return pRecord ? pRecord->GetArray<uint32_t>(nWord) : nullptr;
}

uint32_t GetRecordWord(const CUpdateInfo* pRecord, int nWord)
{
    return pRecord ? pRecord->GetWord(nWord) : 0;
}

int ClampChoice(int nChoice, int nCount)
{
    if (nChoice < 0)
        return 0;
    // The count must be at least 1: a count of 0 would give -1 here, which is why GetLookId turns
    // away empty lists first.
    return nChoice >= nCount ? nCount - 1 : nChoice;
}
