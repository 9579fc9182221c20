// Which animation table a unit plays from: its template's own (word 12) while its hands are empty, else
// an entry of the group of tables that word 13 starts, chosen by what it holds: a drawn weapon's words
// 21 to 24 (by what the other hand holds), or an item held in hand 1 with the weapons away.
#include <algorithm>

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Item params: how many tables past word 13's the item moves its holder, alone in hand and beside a
// second weapon, beside other gear, or beside gear of hand kind 7 (word 5).
constexpr int ITEM_WORD_SET_OFFSET = 21;
constexpr int ITEM_WORD_SET_OFFSET_BESIDE_WEAPON = 22;
constexpr int ITEM_WORD_SET_OFFSET_BESIDE_GEAR = 23;
constexpr int ITEM_WORD_SET_OFFSET_BESIDE_KIND_7 = 24;
constexpr int ITEM_WORD_HAND_KIND = 5;
constexpr uint32_t HAND_KIND_7 = 7;

int32_t PositiveWord(const CUpdateInfo* pParams, int nWord)
{
    const auto nValue = static_cast<int32_t>(GetRecordWord(pParams, nWord));
    return nValue > 0 ? nValue : 0;
}

bool IsWeaponParams(const CUpdateInfo* pParams)
{
    return IsClassIdOf(GetRecordWord(pParams, PARAMS_WORD_CLASS_ID), CLASS_ID_WEAPON);
}

// The word of a hand-0 weapon that counts beside the hand-1 item.
int BesideWord(const CUpdateInfo* pOther)
{
    if (IsWeaponParams(pOther))
        return ITEM_WORD_SET_OFFSET_BESIDE_WEAPON;
    return GetRecordWord(pOther, ITEM_WORD_HAND_KIND) == HAND_KIND_7 ? ITEM_WORD_SET_OFFSET_BESIDE_KIND_7
                                                                     : ITEM_WORD_SET_OFFSET_BESIDE_GEAR;
}

// The offset a weapon in hand 0 gives, with the params of the hand-1 item (null for none).
int32_t HandWeaponOffset(const CUpdateInfo* pWeapon, const CUpdateInfo* pOther)
{
    if (pOther)
        if (const int32_t nOffset = PositiveWord(pWeapon, BesideWord(pOther)))
            return nOffset;
    return PositiveWord(pWeapon, ITEM_WORD_SET_OFFSET);
}

// Words 12 and 13 of the unit template, each standing in for the other when 0, and the table the
// offset selects: word 12's below 1, else the entry of word 13's group that many past word 13's, at
// most the group's last.
uint32_t SelectAnimationSet(const CUpdateInfo* pUnitParams, int32_t nOffset)
{
    uint32_t nA = GetRecordWord(pUnitParams, UNIT_WORD_ANIMATION_PARAMS);
    uint32_t nB = GetRecordWord(pUnitParams, UNIT_WORD_HELD_ANIMATION_PARAMS);
    nA = nA ? nA : nB;
    nB = nB ? nB : nA;
    if (nOffset < 1 || !nB)
        return nA;
    const uint32_t nGroup = (nB >> 16) & 0x7fff;
    const CArray<CItemInfo>& arrGroups = GetItemGroups();
    if (nGroup >= static_cast<uint32_t>(arrGroups.GetSize()) || arrGroups[nGroup].m_arrTemplates.GetSize() == 0) {
        REPORT_ERROR("Unit animation tables 0x%08x name no group of the parameter file", nB);
        return nA;
    }
    const int64_t nEntry =
        std::min<int64_t>(int64_t(nB & 0xffff) + nOffset - 1, arrGroups[nGroup].m_arrTemplates.GetSize() - 1);
    return (nGroup << 16) | static_cast<uint32_t>(nEntry);
}

} // namespace

uint32_t CUnit::GetAnimationSet() const
{
    const CWeapon* pWeapon0 = GetWeaponByKey(0);
    const CWeapon* pWeapon1 = GetWeaponByKey(1);
    const CEquipment* pHand1 = GetEquipmentByKey(1);
    const CUpdateInfo* pHand1Params = pHand1 ? pHand1->GetParams() : nullptr;
    int32_t nOffset = 0;
    if ((m_nUnitFlags & UNIT_WEAPONS_DRAWN) && pWeapon0)
        nOffset = HandWeaponOffset(pWeapon0->GetParams(), pHand1Params);
    else if ((m_nUnitFlags & UNIT_WEAPONS_DRAWN) && pWeapon1)
        nOffset = PositiveWord(pWeapon1->GetParams(), ITEM_WORD_SET_OFFSET);
    else if (pHand1Params && !IsWeaponParams(pHand1Params))
        nOffset = PositiveWord(pHand1Params, ITEM_WORD_SET_OFFSET);
    return SelectAnimationSet(GetParams(), nOffset);
}

uint32_t GetAnimationSetForCreateParams(const SUnitCreateParams& record)
{
    const CUpdateInfo* pParams = record.m_nParamsId ? GetUpdateInfo(record.m_nParamsId) : nullptr;
    const uint32_t nClass = GetRecordWord(pParams, PARAMS_WORD_CLASS_ID);
    if (!IsClassIdOf(nClass, CLASS_ID_UNIT_BASE))
        return 0;
    if (!IsClassIdOf(nClass, CLASS_ID_UNIT))
        return GetRecordWord(pParams, UNIT_WORD_ANIMATION_PARAMS);
    // A record draws no weapons: only gear in hand 1 moves the figure to another table.
    const uint32_t nHand1 = record.m_aSlots[1].m_nParamsId;
    const CUpdateInfo* pHand1 = nHand1 ? GetUpdateInfo(nHand1) : nullptr;
    const uint32_t nHand1Class = GetRecordWord(pHand1, PARAMS_WORD_CLASS_ID);
    const bool bGear = IsClassIdOf(nHand1Class, CLASS_ID_EQUIPMENT) && !IsClassIdOf(nHand1Class, CLASS_ID_WEAPON);
    return SelectAnimationSet(pParams, bGear ? PositiveWord(pHand1, ITEM_WORD_SET_OFFSET) : 0);
}
