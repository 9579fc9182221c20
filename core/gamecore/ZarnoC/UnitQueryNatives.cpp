#include "gamecore/ZarnoC/UnitQueryNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <iterator>

namespace {

// Template words 31 and 32 hold 40 flag bits that scripts test by number: 0 to 21 in word 31, 22 to 39
// as bits 0 to 17 of word 32.
constexpr int PARAMS_WORD_SCRIPT_FLAGS_LOW = 31;
constexpr int PARAMS_WORD_SCRIPT_FLAGS_HIGH = 32;
constexpr int SCRIPT_FLAGS_LOW_BITS = 22;
constexpr int SCRIPT_FLAGS_BITS = 40;
// The places of the two hands and of the magic club.
constexpr int HAND_FIRST = 0;
constexpr int HAND_SECOND = 1;
constexpr int PLACE_MAGIC_CLUB = 0;

// The template record of an object as scripts read it; 0 without one.
uint32_t TemplateRecord(const CGeneric* pObject)
{
    return pObject && pObject->GetParams() ? pObject->GetParams()->GetSlotsAddress() : 0;
}

// Item i of the unit when it is of the class; null for an index outside the items or another class.
const CGeneric* ItemOfClass(const CUnit& unit, int32_t nIndex, uint32_t nClassId)
{
    const auto& arrItems = unit.GetItems();
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(arrItems.size()))
        return nullptr;
    const CGeneric* pItem = arrItems[static_cast<size_t>(nIndex)].Get();
    return pItem && IsOfClass(pItem->GetClassId(), nClassId) ? pItem : nullptr;
}

bool HasWeaponInHand(const CUnit& unit)
{
    return unit.GetWeaponByKey(HAND_FIRST) || unit.GetWeaponByKey(HAND_SECOND);
}

// ---- equipment and weapons ----

int32_t GetEquipmentCount(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetEquipmentCount() : 0;
}

int32_t GetWeaponCount(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetWeaponCount() : 0;
}

template <uint32_t ClassId> uint32_t GetItemTemplateName(uint32_t nUnit, int32_t nIndex)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    const CGeneric* pItem = pUnit ? ItemOfClass(*pUnit, nIndex, ClassId) : nullptr;
    return pItem ? GetTemplateNameText(pItem->GetParamsId()) : GetNeutralScriptText();
}

template <uint32_t ClassId> uint32_t GetItemTemplateRecord(uint32_t nUnit, int32_t nIndex)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? TemplateRecord(ItemOfClass(*pUnit, nIndex, ClassId)) : 0;
}

const CEquipment* EquipmentInPlace(uint32_t nUnit, int32_t nPlace)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetEquipmentByKey(nPlace) : nullptr;
}

const CWeapon* WeaponInHand(uint32_t nUnit, int32_t nHand)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetWeaponByKey(nHand) : nullptr;
}

int32_t HasEquipmentInPlace(uint32_t nUnit, int32_t nPlace)
{
    return AsScriptBool(EquipmentInPlace(nUnit, nPlace));
}

uint32_t GetEquipmentNameInPlace(uint32_t nUnit, int32_t nPlace)
{
    const CEquipment* pEquipment = EquipmentInPlace(nUnit, nPlace);
    return pEquipment ? GetTemplateNameText(pEquipment->GetParamsId()) : GetNeutralScriptText();
}

uint32_t GetEquipmentRecordInPlace(uint32_t nUnit, int32_t nPlace)
{
    return TemplateRecord(EquipmentInPlace(nUnit, nPlace));
}

int32_t HasWeaponInHandNative(uint32_t nUnit, int32_t nHand)
{
    return AsScriptBool(WeaponInHand(nUnit, nHand));
}

uint32_t GetWeaponRecordInHand(uint32_t nUnit, int32_t nHand)
{
    return TemplateRecord(WeaponInHand(nUnit, nHand));
}

int32_t HasMagicClub(uint32_t nUnit)
{
    const CEquipment* pClub = EquipmentInPlace(nUnit, PLACE_MAGIC_CLUB);
    return AsScriptBool(pClub && IsOfClass(pClub->GetClassId(), CLASS_ID_MAGIC_CLUB));
}

int32_t GetMagicPoints(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetMagicPoints() : 0;
}

int32_t GetMaxMagicPoints(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetMaxMagicPoints() : 0;
}

int32_t HasWeaponInEitherHand(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && HasWeaponInHand(*pUnit));
}

int32_t HasWeaponsInBothHands(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->GetWeaponByKey(HAND_FIRST) && pUnit->GetWeaponByKey(HAND_SECOND));
}

int32_t AreWeaponsDrawn(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && (pUnit->GetUnitFlags() & UNIT_WEAPONS_DRAWN));
}

int32_t HasDrawnWeapon(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && (pUnit->GetUnitFlags() & UNIT_WEAPONS_DRAWN) && HasWeaponInHand(*pUnit));
}

// ---- timed effects ----

int32_t GetEffectCount(uint32_t nUnit)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? static_cast<int32_t>(pUnit->GetEffects().size()) : 0;
}

// The address stays valid until the unit's effects change; scripts must not keep it across turns.
uint32_t GetEffect(uint32_t nUnit, int32_t nIndex)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit || nIndex < 0 || nIndex >= static_cast<int32_t>(pUnit->GetEffects().size()))
        return 0;
    return GuestWord(&pUnit->GetEffects()[static_cast<size_t>(nIndex)]);
}

int32_t FindEffectByMask(uint32_t nUnit, int32_t nMask)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->FindEffectByFlags(static_cast<uint32_t>(nMask)) : -1;
}

int32_t FindEffectByName(uint32_t nUnit, uint32_t nName)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->FindEffectBySource(GetScriptText(nName, GetRunningNative())) : -1;
}

uint32_t AddDefaultEffect(uint32_t nUnit)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? GuestWord(&pUnit->AddActiveEffect(nullptr)) : 0;
}

// A default effect whose lasting visual is the named template, when that is a follower.
uint32_t AddEffectWithVisual(uint32_t nUnit, uint32_t nName)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    const char* szName = GetScriptText(nName, GetRunningNative());
    if (!pUnit)
        return 0;
    uint32_t nVisual = 0;
    if (!szName || !FindUpdateIdByName(szName, nVisual))
        nVisual = 0;
    return GuestWord(&pUnit->AddActiveEffect(nullptr, nVisual));
}

void RemoveEffect(uint32_t nUnit, int32_t nIndex)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->RemoveActiveEffect(nIndex);
}

// ---- effect timers: the first is the paralysis, the second the sleep ----

int32_t GetParalysisTurns(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetParalysisTurns() : 0;
}

int32_t GetSleepTurns(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetSleepTurns() : 0;
}

int32_t IsParalysed(uint32_t nUnit)
{
    return AsScriptBool(GetParalysisTurns(nUnit) > 0);
}

int32_t IsAsleep(uint32_t nUnit)
{
    return AsScriptBool(GetSleepTurns(nUnit) > 0);
}

int32_t IsParalysedOrAsleep(uint32_t nUnit)
{
    return AsScriptBool(GetParalysisTurns(nUnit) > 0 || GetSleepTurns(nUnit) > 0);
}

// The unit's own rule: a positive count sets the timer's flag, 0 clears it and ends the first effect of
// the timer's kind.
void SetParalysisTurns(uint32_t nUnit, int32_t nTurns)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetParalysis(static_cast<int16_t>(nTurns));
}

void SetSleepTurns(uint32_t nUnit, int32_t nTurns)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetSleep(static_cast<int16_t>(nTurns));
}

// ---- template, stats and flags ----

uint32_t GetUnitTemplateRecord(uint32_t nUnit)
{
    return TemplateRecord(GetScriptUnit(nUnit));
}

uint32_t GetStatsBlock(uint32_t nUnit)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? GuestWord(&pUnit->GetStats()) : 0;
}

int32_t GetStatsLevel(uint32_t nUnit)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetStats().m_nLevel : 0;
}

int32_t HasTemplateFlag(uint32_t nUnit, int32_t nBit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit || nBit < 0 || nBit >= SCRIPT_FLAGS_BITS)
        return 0;
    const bool bLow = nBit < SCRIPT_FLAGS_LOW_BITS;
    const uint32_t nWord = pUnit->GetParamsWord(bLow ? PARAMS_WORD_SCRIPT_FLAGS_LOW : PARAMS_WORD_SCRIPT_FLAGS_HIGH);
    return static_cast<int32_t>((nWord >> (bLow ? nBit : nBit - SCRIPT_FLAGS_LOW_BITS)) & 1u);
}

const SScriptRoutine UNIT_QUERY_ROUTINES[] = {
    {"N1250", NativeCallback<&GetEquipmentCount>()},
    {"N1248", NativeCallback<&GetItemTemplateName<CLASS_ID_EQUIPMENT>>()},
    {"N1247", NativeCallback<&GetItemTemplateRecord<CLASS_ID_EQUIPMENT>>()},
    {"N1245", NativeCallback<&HasEquipmentInPlace>()},
    {"N1243", NativeCallback<&GetEquipmentNameInPlace>()},
    {"N1242", NativeCallback<&GetEquipmentRecordInPlace>()},
    {"N1240", NativeCallback<&GetWeaponCount>()},
    {"N1237", NativeCallback<&GetItemTemplateRecord<CLASS_ID_WEAPON>>()},
    {"N1234", NativeCallback<&HasWeaponInHandNative>()},
    {"N1231", NativeCallback<&GetWeaponRecordInHand>()},
    {"N1228", NativeCallback<&HasMagicClub>()},
    {"N1253", NativeCallback<&GetMagicPoints>()},
    {"N1252", NativeCallback<&GetMaxMagicPoints>()},
    {"N1189", NativeCallback<&HasWeaponInEitherHand>()},
    {"N1185", NativeCallback<&HasWeaponsInBothHands>()},
    {"N1162", NativeCallback<&AreWeaponsDrawn>()},
    {"N1161", NativeCallback<&HasDrawnWeapon>()},

    {"N1214", NativeCallback<&GetEffectCount>()},
    {"N1213", NativeCallback<&GetEffect>()},
    {"N1212", NativeCallback<&FindEffectByMask>()},
    {"N1211", NativeCallback<&FindEffectByName>()},
    {"N1210", NativeCallback<&AddDefaultEffect>()},
    {"AddEffectWithVisual", NativeCallback<&AddEffectWithVisual>()},
    {"N1206", NativeCallback<&RemoveEffect>()},

    {"N1200", NativeCallback<&GetParalysisTurns>()},
    {"N1199", NativeCallback<&GetSleepTurns>()},
    {"N1203", NativeCallback<&IsParalysed>()},
    {"N1202", NativeCallback<&IsAsleep>()},
    {"N1201", NativeCallback<&IsParalysedOrAsleep>()},
    {"N1198", NativeCallback<&SetParalysisTurns>()},
    {"N1197", NativeCallback<&SetSleepTurns>()},

    {"N1255", NativeCallback<&GetUnitTemplateRecord>()},
    {"N1254", NativeCallback<&GetStatsBlock>()},
    {"N1251", NativeCallback<&GetStatsLevel>()},
    {"N1205", NativeCallback<&HasTemplateFlag>()},
};
}  // namespace

const SScriptRoutine* GetUnitQueryRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_QUERY_ROUTINES));
    return UNIT_QUERY_ROUTINES;
}
