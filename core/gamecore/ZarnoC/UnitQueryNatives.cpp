#include "gamecore/ZarnoC/UnitQueryNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <iterator>
#include <type_traits>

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
// Weapon template words that only the combat rules give a meaning: a flag word (bit 0x2 tested by
// scripts) and a value; word 58 is the reach.
constexpr int PARAMS_WORD_WEAPON_RULES_FLAGS = 55;
constexpr uint32_t WEAPON_RULES_FLAG_SCRIPTED = 0x2;
constexpr int PARAMS_WORD_WEAPON_RULES_VALUE = 57;

// The template record of an object as scripts read it; 0 without one.
uint32_t TemplateRecord(const CGeneric* pObject)
{
    return pObject && pObject->GetParams() ? pObject->GetParams()->GetSlotsAddress() : 0;
}

// The template record of a template id; 0 for none.
uint32_t TemplateRecordOf(uint32_t nTemplateId)
{
    const CUpdateInfo* pTemplate = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    return pTemplate ? pTemplate->GetSlotsAddress() : 0;
}

// The equipment's own parameter block, which scripts read and write in place; 0 without equipment.
uint32_t ItemBlock(const CEquipment* pItem)
{
    return pItem ? GuestWord(pItem->GetBlock().m_abBytes.data()) : 0;
}

// The missile block of the weapon's ammunition (its own missile, else the suitable ammunition the owner
// carries); 0 for no weapon or no ammunition.
uint32_t AmmunitionRecord(const CEquipment* pItem)
{
    const auto* pWeapon = dynamic_cast<const CWeapon*>(pItem);
    const uint32_t nMissile = pWeapon ? pWeapon->GetShotParamsId() : 0;
    return nMissile ? GetMissileBlockAddress(GetUpdateInfo(nMissile)) : 0;
}

// Stores a word through an out-argument that the script may pass as null.
template <class T> void SetOut(T* pOut, std::type_identity_t<T> nValue)
{
    if (pOut)
        *pOut = nValue;
}

// Item i of the unit when it is of the class; null for an index outside the items or another class.
const CEquipment* ItemOfClass(const CUnit& unit, int32_t nIndex, uint32_t nClassId)
{
    const auto& arrItems = unit.GetItems();
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(arrItems.size()))
        return nullptr;
    const CGeneric* pItem = arrItems[static_cast<size_t>(nIndex)].Get();
    return pItem && IsOfClass(pItem->GetClassId(), nClassId) ? dynamic_cast<const CEquipment*>(pItem) : nullptr;
}

// The four ways scripts name a carried item: equipment and weapons by index, by place and by hand.
// Equipment by index skips what the unit hides: its own lookup by place answers empty for a blocked
// place (a hero's blocked second hand), while weapons by index are counted as carried.
const CEquipment* EquipmentAt(const CUnit& unit, int32_t nIndex)
{
    const CEquipment* pItem = ItemOfClass(unit, nIndex, CLASS_ID_EQUIPMENT);
    return pItem && unit.GetEquipmentByKey(pItem->GetSlot()) ? pItem : nullptr;
}

const CEquipment* WeaponAt(const CUnit& unit, int32_t nIndex)
{
    return ItemOfClass(unit, nIndex, CLASS_ID_WEAPON);
}

const CEquipment* EquipmentIn(const CUnit& unit, int32_t nPlace)
{
    return unit.GetEquipmentByKey(nPlace);
}

const CEquipment* WeaponIn(const CUnit& unit, int32_t nHand)
{
    return unit.GetWeaponByKey(nHand);
}

using ItemLookup = const CEquipment* (*)(const CUnit&, int32_t);

template <ItemLookup Find> const CEquipment* FindItem(uint32_t nUnit, int32_t nKey)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? Find(*pUnit, nKey) : nullptr;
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

template <ItemLookup Find> int32_t HasItem(uint32_t nUnit, int32_t nKey)
{
    return AsScriptBool(FindItem<Find>(nUnit, nKey));
}

template <ItemLookup Find> uint32_t GetItemTemplateName(uint32_t nUnit, int32_t nKey)
{
    const CEquipment* pItem = FindItem<Find>(nUnit, nKey);
    return pItem ? GetTemplateNameText(pItem->GetParamsId()) : GetNeutralScriptText();
}

template <ItemLookup Find> uint32_t GetItemTemplateRecord(uint32_t nUnit, int32_t nKey)
{
    return TemplateRecord(FindItem<Find>(nUnit, nKey));
}

template <ItemLookup Find> uint32_t GetItemBlock(uint32_t nUnit, int32_t nKey)
{
    return ItemBlock(FindItem<Find>(nUnit, nKey));
}

template <ItemLookup Find> uint32_t GetItemAmmunition(uint32_t nUnit, int32_t nKey)
{
    return AmmunitionRecord(FindItem<Find>(nUnit, nKey));
}

// The item's template record and block through the out-arguments, and 1; nulls and 0 without an item.
int32_t SetItemRecords(const CEquipment* pItem, uint32_t* pRecord, uint32_t* pBlock)
{
    SetOut(pRecord, TemplateRecord(pItem));
    SetOut(pBlock, ItemBlock(pItem));
    return AsScriptBool(pItem);
}

// A bad object clears the out-arguments as a missing item does.
template <ItemLookup Find> int32_t GetItemRecords(uint32_t nUnit, int32_t nKey, uint32_t* pRecord, uint32_t* pBlock)
{
    return SetItemRecords(FindItem<Find>(nUnit, nKey), pRecord, pBlock);
}

// The same with the weapon's ammunition record; a weapon without ammunition still answers 1.
template <ItemLookup Find>
int32_t GetWeaponRecords(uint32_t nUnit, int32_t nKey, uint32_t* pRecord, uint32_t* pBlock, uint32_t* pAmmunition)
{
    const CEquipment* pItem = FindItem<Find>(nUnit, nKey);
    SetOut(pAmmunition, AmmunitionRecord(pItem));
    return SetItemRecords(pItem, pRecord, pBlock);
}

// ---- the magic club ----

const CMagicClub* MagicClub(const CUnit& unit)
{
    return dynamic_cast<const CMagicClub*>(unit.GetEquipmentByKey(PLACE_MAGIC_CLUB));
}

int32_t HasMagicClub(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && MagicClub(*pUnit));
}

uint32_t GetMagicClubRecord(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? TemplateRecord(MagicClub(*pUnit)) : 0;
}

uint32_t GetMagicClubBlock(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? ItemBlock(MagicClub(*pUnit)) : 0;
}

// A bad object leaves the out-arguments as they were; a unit without a club clears them.
int32_t GetMagicClubRecords(uint32_t nUnit, uint32_t* pRecord, uint32_t* pBlock)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    return SetItemRecords(MagicClub(*pUnit), pRecord, pBlock);
}

// ---- magic slots: card 0 of a slot, and the entries of its second list ----

const CMagicSlot* MagicSlot(CUnit& unit, int32_t nSlot)
{
    std::vector<CMagicSlot>& arrSlots = unit.GetMagicSlots();
    return nSlot >= 0 && nSlot < static_cast<int32_t>(arrSlots.size()) ? &arrSlots[static_cast<size_t>(nSlot)]
                                                                       : nullptr;
}

const CInventoryItem* EntryOf(const CInventoryItems& arrItems, int32_t nIndex)
{
    return nIndex >= 0 && nIndex < static_cast<int32_t>(arrItems.size()) ? &arrItems[static_cast<size_t>(nIndex)]
                                                                         : nullptr;
}

// Card 0 of slot s; the entry index is not used.
const CInventoryItem* SlotCard(CUnit& unit, int32_t nSlot, int32_t /*nEntry*/)
{
    const CMagicSlot* pSlot = MagicSlot(unit, nSlot);
    return pSlot ? EntryOf(pSlot->m_arrCards, 0) : nullptr;
}

const CInventoryItem* SlotEntry(CUnit& unit, int32_t nSlot, int32_t nEntry)
{
    const CMagicSlot* pSlot = MagicSlot(unit, nSlot);
    return pSlot ? EntryOf(pSlot->m_arrBoosters, nEntry) : nullptr;
}

using SlotItemLookup = const CInventoryItem* (*)(CUnit&, int32_t, int32_t);

template <SlotItemLookup Find> const CInventoryItem* FindSlotItem(uint32_t nUnit, int32_t nSlot, int32_t nEntry)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? Find(*pUnit, nSlot, nEntry) : nullptr;
}

// Count (sign-extended), template record and block of a slot item; 0 for none.
int32_t SlotItemCount(const CInventoryItem* pItem)
{
    return pItem ? pItem->m_nCount : 0;
}

uint32_t SlotItemRecord(const CInventoryItem* pItem)
{
    return pItem ? TemplateRecordOf(pItem->m_nTemplateId) : 0;
}

uint32_t SlotItemBlock(const CInventoryItem* pItem)
{
    return pItem ? GuestWord(pItem->GetEquipmentBlock()) : 0;
}

template <SlotItemLookup Find> int32_t GetSlotItemCount(uint32_t nUnit, int32_t nSlot, int32_t nEntry)
{
    return SlotItemCount(FindSlotItem<Find>(nUnit, nSlot, nEntry));
}

template <SlotItemLookup Find> uint32_t GetSlotItemRecord(uint32_t nUnit, int32_t nSlot, int32_t nEntry)
{
    return SlotItemRecord(FindSlotItem<Find>(nUnit, nSlot, nEntry));
}

template <SlotItemLookup Find> uint32_t GetSlotItemBlock(uint32_t nUnit, int32_t nSlot, int32_t nEntry)
{
    return SlotItemBlock(FindSlotItem<Find>(nUnit, nSlot, nEntry));
}

// Count, template record and block through the out-arguments, and 1; zeros and 0 for no such item. A bad
// object leaves them as they were.
template <SlotItemLookup Find>
int32_t GetSlotItemRecords(uint32_t nUnit, int32_t nSlot, int32_t nEntry, int32_t* pCount, uint32_t* pRecord,
                           uint32_t* pBlock)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    const CInventoryItem* pItem = Find(*pUnit, nSlot, nEntry);
    SetOut(pCount, SlotItemCount(pItem));
    SetOut(pRecord, SlotItemRecord(pItem));
    SetOut(pBlock, SlotItemBlock(pItem));
    return AsScriptBool(pItem);
}

int32_t GetCardCount(uint32_t nUnit, int32_t nSlot)
{
    return GetSlotItemCount<SlotCard>(nUnit, nSlot, 0);
}

uint32_t GetCardRecord(uint32_t nUnit, int32_t nSlot)
{
    return GetSlotItemRecord<SlotCard>(nUnit, nSlot, 0);
}

uint32_t GetCardBlock(uint32_t nUnit, int32_t nSlot)
{
    return GetSlotItemBlock<SlotCard>(nUnit, nSlot, 0);
}

uint32_t GetCardName(uint32_t nUnit, int32_t nSlot)
{
    const CInventoryItem* pCard = FindSlotItem<SlotCard>(nUnit, nSlot, 0);
    return pCard ? GetTemplateNameText(pCard->m_nTemplateId) : GetNeutralScriptText();
}

int32_t GetCardRecords(uint32_t nUnit, int32_t nSlot, uint32_t* pRecord, uint32_t* pBlock)
{
    return GetSlotItemRecords<SlotCard>(nUnit, nSlot, 0, nullptr, pRecord, pBlock);
}

int32_t GetSlotEntryCount(uint32_t nUnit, int32_t nSlot)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    const CMagicSlot* pSlot = pUnit ? MagicSlot(*pUnit, nSlot) : nullptr;
    return pSlot ? static_cast<int32_t>(pSlot->m_arrBoosters.size()) : 0;
}

// ---- magic points and drawn weapons ----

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

// ---- the hand weapon (hand 0, else hand 1) and its ammunition ----

const CWeapon* HandWeapon(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetHandWeapon() : nullptr;
}

template <int Word> int32_t GetHandWeaponWord(uint32_t nUnit)
{
    const CWeapon* pWeapon = HandWeapon(nUnit);
    return pWeapon ? static_cast<int32_t>(pWeapon->GetParamsWord(Word)) : 0;
}

// Only the weapon of hand 0 counts here, not the hand weapon.
int32_t HasRulesFlaggedWeaponInFirstHand(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    const CWeapon* pWeapon = pUnit ? pUnit->GetWeaponByKey(HAND_FIRST) : nullptr;
    return AsScriptBool(pWeapon &&
                        (pWeapon->GetParamsWord(PARAMS_WORD_WEAPON_RULES_FLAGS) & WEAPON_RULES_FLAG_SCRIPTED));
}

// A hand weapon whose hits land at once (its ammunition strikes directly).
int32_t HasDirectStrikeWeapon(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->HeldWeaponAmmoFlagClear());
}

// A hand weapon without ammunition, or with ammunition that flies.
int32_t HasWeaponWithoutDirectStrike(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->HeldWeaponAmmoFlagSetOrNone());
}

int32_t HasWeaponWithAmmunition(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->HasWeaponWithAmmo());
}

// Weapons drawn and a hand weapon with ammunition.
int32_t HasDrawnAmmunitionWeapon(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->HasUsableDrawnWeapon());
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

// An effect copied from a script's effect record (a default one without), whose lasting visual is the
// named template when that is a follower.
uint32_t AddCopiedEffectWithVisual(uint32_t nUnit, const CPotionItem* pSource, uint32_t nName)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    const char* szName = GetScriptText(nName, GetRunningNative());
    if (!pUnit)
        return 0;
    uint32_t nVisual = 0;
    if (!szName || !FindUpdateIdByName(szName, nVisual))
        nVisual = 0;
    return GuestWord(&pUnit->AddActiveEffect(pSource, nVisual));
}

uint32_t AddEffectWithVisual(uint32_t nUnit, uint32_t nName)
{
    return AddCopiedEffectWithVisual(nUnit, nullptr, nName);
}

uint32_t AddCopiedEffect(uint32_t nUnit, const CPotionItem* pSource)
{
    return AddCopiedEffectWithVisual(nUnit, pSource, 0);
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

// The timer's count as the unit's own rule sets it, then its flag bit as the script asks.
template <void (CUnit::*SetTurns)(int16_t), uint32_t Flag>
void SetEffectTimerAndFlag(uint32_t nUnit, int32_t nTurns, int32_t bFlag)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return;
    (pUnit->*SetTurns)(static_cast<int16_t>(nTurns));
    pUnit->SetUnitFlags(bFlag ? pUnit->GetUnitFlags() | Flag : pUnit->GetUnitFlags() & ~Flag);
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
    {"N1249", NativeCallback<&GetItemRecords<EquipmentAt>>()},
    {"N1248", NativeCallback<&GetItemTemplateName<EquipmentAt>>()},
    {"N1247", NativeCallback<&GetItemTemplateRecord<EquipmentAt>>()},
    {"N1246", NativeCallback<&GetItemBlock<EquipmentAt>>()},
    {"N1245", NativeCallback<&HasItem<EquipmentIn>>()},
    {"N1244", NativeCallback<&GetItemRecords<EquipmentIn>>()},
    {"N1243", NativeCallback<&GetItemTemplateName<EquipmentIn>>()},
    {"N1242", NativeCallback<&GetItemTemplateRecord<EquipmentIn>>()},
    {"N1241", NativeCallback<&GetItemBlock<EquipmentIn>>()},
    {"N1240", NativeCallback<&GetWeaponCount>()},
    {"N1239", NativeCallback<&GetItemRecords<WeaponAt>>()},
    {"N1238", NativeCallback<&GetWeaponRecords<WeaponAt>>()},
    {"N1237", NativeCallback<&GetItemTemplateRecord<WeaponAt>>()},
    {"N1236", NativeCallback<&GetItemBlock<WeaponAt>>()},
    {"N1235", NativeCallback<&GetItemAmmunition<WeaponAt>>()},
    {"N1234", NativeCallback<&HasItem<WeaponIn>>()},
    {"N1233", NativeCallback<&GetItemRecords<WeaponIn>>()},
    {"N1232", NativeCallback<&GetWeaponRecords<WeaponIn>>()},
    {"N1231", NativeCallback<&GetItemTemplateRecord<WeaponIn>>()},
    {"N1230", NativeCallback<&GetItemBlock<WeaponIn>>()},
    {"N1229", NativeCallback<&GetItemAmmunition<WeaponIn>>()},
    {"N1228", NativeCallback<&HasMagicClub>()},
    {"N1227", NativeCallback<&GetMagicClubRecords>()},
    {"N1226", NativeCallback<&GetMagicClubRecord>()},
    {"N1225", NativeCallback<&GetMagicClubBlock>()},
    {"N1224", NativeCallback<&GetCardCount>()},
    {"N1223", NativeCallback<&GetCardRecords>()},
    {"N1222", NativeCallback<&GetCardRecord>()},
    {"N1221", NativeCallback<&GetCardBlock>()},
    {"N1220", NativeCallback<&GetCardName>()},
    {"N1219", NativeCallback<&GetSlotEntryCount>()},
    {"N1218", NativeCallback<&GetSlotItemRecords<SlotEntry>>()},
    {"N1217", NativeCallback<&GetSlotItemCount<SlotEntry>>()},
    {"N1216", NativeCallback<&GetSlotItemRecord<SlotEntry>>()},
    {"N1215", NativeCallback<&GetSlotItemBlock<SlotEntry>>()},
    {"N1253", NativeCallback<&GetMagicPoints>()},
    {"N1252", NativeCallback<&GetMaxMagicPoints>()},
    {"N1189", NativeCallback<&HasWeaponInEitherHand>()},
    {"N1185", NativeCallback<&HasWeaponsInBothHands>()},
    {"N1162", NativeCallback<&AreWeaponsDrawn>()},
    {"N1161", NativeCallback<&HasDrawnWeapon>()},
    {"N1160", NativeCallback<&HasDrawnAmmunitionWeapon>()},
    {"N1182", NativeCallback<&GetHandWeaponWord<PARAMS_WORD_WEAPON_RULES_VALUE>>()},
    {"N1183", NativeCallback<&GetHandWeaponWord<PARAMS_WORD_WEAPON_REACH>>()},
    {"N1184", NativeCallback<&HasRulesFlaggedWeaponInFirstHand>()},
    {"N1186", NativeCallback<&HasWeaponWithAmmunition>()},
    {"N1187", NativeCallback<&HasWeaponWithoutDirectStrike>()},
    {"N1188", NativeCallback<&HasDirectStrikeWeapon>()},

    {"N1214", NativeCallback<&GetEffectCount>()},
    {"N1213", NativeCallback<&GetEffect>()},
    {"N1212", NativeCallback<&FindEffectByMask>()},
    {"N1211", NativeCallback<&FindEffectByName>()},
    {"N1210", NativeCallback<&AddDefaultEffect>()},
    {"AddEffectWithVisual", NativeCallback<&AddEffectWithVisual>()},
    {"N1208", NativeCallback<&AddCopiedEffect>()},
    {"N1207", NativeCallback<&AddCopiedEffectWithVisual>()},
    {"N1206", NativeCallback<&RemoveEffect>()},

    {"N1200", NativeCallback<&GetParalysisTurns>()},
    {"N1199", NativeCallback<&GetSleepTurns>()},
    {"N1203", NativeCallback<&IsParalysed>()},
    {"N1202", NativeCallback<&IsAsleep>()},
    {"N1201", NativeCallback<&IsParalysedOrAsleep>()},
    {"N1198", NativeCallback<&SetParalysisTurns>()},
    {"N1197", NativeCallback<&SetSleepTurns>()},
    {"N2319", NativeCallback<&SetEffectTimerAndFlag<&CUnit::SetParalysis, UNIT_PARALYSED>>()},
    {"N2318", NativeCallback<&SetEffectTimerAndFlag<&CUnit::SetSleep, UNIT_ASLEEP>>()},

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
