/*
 * Gives scripts read access to parameter records, level points and level objects. The record
 * natives share one path: the script word becomes a text, the text an id and the id a record, and
 * where the meaning of a word depends on the class, a class test comes before the read. Templates
 * produce the natives that differ in a class id, a teleport kind or a distance function, and the
 * table at the end binds them to routine names.
 */
#include "gamecore/ZarnoC/RecordNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr int PARAMS_WORD_STOREABLE_VALUE = 10;

// The record a script text names; null for a null text or an unknown name.
const CUpdateInfo* Record(uint32_t nName)
{
    const char* szName = GetScriptText(nName, GetRunningNative());
    uint32_t nId = 0;
    // The order matters: the search runs on a non-null text, and nId is used after the search has
    // filled it in.
    return szName && FindUpdateIdByName(szName, nId) ? GetUpdateInfo(nId) : nullptr;
}

bool RecordIsOf(const CUpdateInfo* pRecord, uint32_t nClassId)
{
    return pRecord && IsOfClass(pRecord->GetWord(PARAMS_WORD_CLASS_ID), nClassId);
}

template <uint32_t ClassId> int32_t IsRecordOfClass(uint32_t nName)
{
    return AsScriptBool(RecordIsOf(Record(nName), ClassId));
}

template <int32_t Kind> int32_t IsTeleportRecordOfKind(uint32_t nName)
{
    const CUpdateInfo* pRecord = Record(nName);
    // The class test comes first: it also rules out a null record, which the read of the kind word
    // could not take.
    return AsScriptBool(RecordIsOf(pRecord, CLASS_ID_TELEPORT) &&
                        static_cast<int32_t>(pRecord->GetWord(TELEPORT_WORD_KIND)) == Kind);
}

int32_t GetStoreableParamsWord10(uint32_t nName)
{
    const CUpdateInfo* pRecord = Record(nName);
    // 0 is also the answer for a storeable whose word is 0, so the result alone does not tell the
    // two cases apart.
    return RecordIsOf(pRecord, CLASS_ID_STOREABLE) ? static_cast<int32_t>(pRecord->GetWord(PARAMS_WORD_STOREABLE_VALUE))
                                                   : 0;
}

// The typed view of a template by name: its parameter record (the class id its first word), when the
// template is of the class; 0 otherwise. The view's getters read the record's words.
template <uint32_t ClassId> uint32_t GetRecordView(uint32_t nName)
{
    const CUpdateInfo* pRecord = Record(nName);
    return RecordIsOf(pRecord, ClassId) ? pRecord->GetSlotsAddress() : 0;
}

// The read-only view of an item's block: the block given, else the named template's default block (from
// its weight word on), when the template is of the class and holds that block.
template <uint32_t ClassId> uint32_t GetItemBlockView(uint32_t nName, uint32_t nBlock)
{
    // A given block wins without a look at the name, which may then be unknown or of another
    // class.
    if (nBlock)
        return nBlock;
    const CUpdateInfo* pRecord = Record(nName);
    // The count must exceed the block's first index: a record of exactly ITEM_WORD_DEFAULT_BLOCK
    // words ends just before the block and gives 0, while one more word gives a view.
    if (!RecordIsOf(pRecord, ClassId) || pRecord->GetParamCount() <= ITEM_WORD_DEFAULT_BLOCK)
        return 0;
    // The slots address is a plain integer, so the word index is turned into bytes by hand: a
    // block at word n begins 4 * n bytes in.
    return pRecord->GetSlotsAddress() + ITEM_WORD_DEFAULT_BLOCK * sizeof(uint32_t);
}

int32_t GetParamsFlags(uint32_t nName)
{
    const CUpdateInfo* pRecord = Record(nName);
    return pRecord ? static_cast<int32_t>(pRecord->GetWord(PARAMS_WORD_LOOK_FLAGS)) : 0;
}

int32_t IsNearLevelBorder(uint32_t nLevelScript, int32_t x, int32_t y, int32_t nMargin)
{
    const CWorld* pLevel = GetScriptLevel(nLevelScript);
    return AsScriptBool(pLevel && IsPointNearLevelBorder(*pLevel, x, y, nMargin));
}

template <int (*Distance)(const CWorld*, const CSPoint3D&, const CSPoint3D&, const CWorld*)>
int32_t GetLevelPointDistance(uint32_t nLevelA, int32_t xA, int32_t yA, uint32_t nLevelB, int32_t xB, int32_t yB)
{
    const CWorld* pA = GetScriptLevel(nLevelA);
    const CWorld* pB = GetScriptLevel(nLevelB);
    // The points go between the two levels in the call, with z as 0. A missing level gives
    // LEVEL_DISTANCE_UNREACHABLE, because 0 would read as two points in the same place.
    return pA && pB ? Distance(pA, {xA, yA, 0}, {xB, yB, 0}, pB) : LEVEL_DISTANCE_UNREACHABLE;
}

void PrintObject(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    if (!pObject) {
        ScriptDebugOutput("null");
        return;
    }
    const CUpdateInfo* pRecord = GetUpdateInfo(pObject->GetParamsId());
    // Holds the longest text: at most 80 characters of name, 23 for brackets, comma, prefixes and
    // two numbers of up to 8 digits, and the closing zero make 104. %04X sets a least width, so a
    // coordinate of -1 prints as 0xFFFFFFFF.
    char szText[128];
    std::snprintf(szText, sizeof(szText), "%.80s(0x%04X,0x%04X)", pRecord ? pRecord->GetName().GetText() : "",
                  static_cast<unsigned>(pObject->GetPosition().x), static_cast<unsigned>(pObject->GetPosition().y));
    ScriptDebugOutput(szText);
}

// Each row ties a routine name to one function or template instance, so another class test needs a
// new row and no new function. CallbackFor in ScriptApi.cpp asks for routines by name, so a
// renamed row loses its native.
const SScriptRoutine RECORD_ROUTINES[] = {
    {"IsTeleportKind2", NativeCallback<&IsTeleportRecordOfKind<2>>()},
    {"IsTeleportKind1", NativeCallback<&IsTeleportRecordOfKind<1>>()},
    {"IsTeleportKind0", NativeCallback<&IsTeleportRecordOfKind<0>>()},
    {"IsTeleport", NativeCallback<&IsRecordOfClass<CLASS_ID_TELEPORT>>()},
    {"IsMissile", NativeCallback<&IsRecordOfClass<CLASS_ID_MISSILE>>()},
    {"IsTrap", NativeCallback<&IsRecordOfClass<CLASS_ID_TRAP>>()},
    {"IsAlchemyFormulaArtefact", NativeCallback<&IsRecordOfClass<CLASS_ID_ALCHEMY_FORMULA_ARTEFACT>>()},
    {"IsPotionArtefact", NativeCallback<&IsRecordOfClass<CLASS_ID_POTION_ARTEFACT>>()},
    {"IsCustomArtefact", NativeCallback<&IsRecordOfClass<CLASS_ID_CUSTOM_ARTEFACT>>()},
    {"IsSpecialArtefact", NativeCallback<&IsRecordOfClass<CLASS_ID_SPECIAL_ARTEFACT>>()},
    {"IsArtefact", NativeCallback<&IsRecordOfClass<CLASS_ID_ARTEFACT>>()},
    {"IsPassive", NativeCallback<&IsRecordOfClass<CLASS_ID_PASSIVE>>()},
    {"IsSimplePassive", NativeCallback<&IsRecordOfClass<CLASS_ID_SIMPLE_PASSIVE>>()},
    {"IsUnit", NativeCallback<&IsRecordOfClass<CLASS_ID_UNIT>>()},
    {"IsUnitBase", NativeCallback<&IsRecordOfClass<CLASS_ID_UNIT_BASE>>()},
    {"IsStoreable", NativeCallback<&IsRecordOfClass<CLASS_ID_STOREABLE>>()},
    {"IsMagicClub", NativeCallback<&IsRecordOfClass<CLASS_ID_MAGIC_CLUB>>()},
    {"IsMagicCard", NativeCallback<&IsRecordOfClass<CLASS_ID_MAGIC_CARD>>()},
    {"IsWeapon", NativeCallback<&IsRecordOfClass<CLASS_ID_WEAPON>>()},
    {"IsEquipment", NativeCallback<&IsRecordOfClass<CLASS_ID_EQUIPMENT>>()},
    {"GetEquipmentParams", NativeCallback<&GetRecordView<CLASS_ID_EQUIPMENT>>()},
    {"GetWeaponParams", NativeCallback<&GetRecordView<CLASS_ID_WEAPON>>()},
    {"GetMagicClubParams", NativeCallback<&GetRecordView<CLASS_ID_MAGIC_CLUB>>()},
    {"GetMagicCardParams", NativeCallback<&GetRecordView<CLASS_ID_MAGIC_CARD>>()},
    {"GetPotionInfo", NativeCallback<&GetItemBlockView<CLASS_ID_POTION_ARTEFACT>>()},
    {"GetCustomArtefactInfo", NativeCallback<&GetItemBlockView<CLASS_ID_CUSTOM_ARTEFACT>>()},
    {"GetSpecialArtefactInfo", NativeCallback<&GetItemBlockView<CLASS_ID_SPECIAL_ARTEFACT>>()},
    {"GetTrapInfo", NativeCallback<&GetItemBlockView<CLASS_ID_TRAP>>()},
    {"GetStoreableParamsWord10", NativeCallback<&GetStoreableParamsWord10>()},
    {"GetParamsFlags", NativeCallback<&GetParamsFlags>()},
    {"IsNearLevelBorder", NativeCallback<&IsNearLevelBorder>()},
    {"GetExactLevelDistance", NativeCallback<&GetLevelPointDistance<&CWorld::GetExactDistance>>()},
    {"GetLevelDistance", NativeCallback<&GetLevelPointDistance<&CWorld::GetDistance>>()},
    {"PrintObject", NativeCallback<&PrintObject>()},
};
}  // namespace

const SScriptRoutine* GetRecordRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(RECORD_ROUTINES));
    return RECORD_ROUTINES;
}
