/*
 * Hands a unit's two loot lists to heroes, reports to scripts that loot was taken, and fills the
 * first list from the unit's params. The public functions only pick list 0 or 1; shared helpers
 * then run the same steps for either. A list's own script object is asked if it can be found,
 * otherwise the rules script. What has been handed out is kept in the unit, as one flag and one
 * player mask per list.
 */
#include "gamecore/Gameplay/UnitLoot.h"

#include <algorithm>
#include <memory>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ParamsSimpleArray.h"
#include "gamecore/Session/ScriptSession.h"

namespace {

// A unit whose params flag word has this bit carries goods for a hero: its second list counts.
constexpr uint32_t UNIT_PARAMS_CARRIES_GOODS = 0x1000;
// The loot script's event that hands the loot out, and its command that hears it was taken.
constexpr int LOOT_EVENT_HAND_OUT = 12;
constexpr int LOOT_COMMAND_TAKEN = 13;
constexpr int RULES_LOOT_HAND_OUT = 65;
constexpr int RULES_LOOT_TAKEN = 66;

// One of the unit's two loot lists with its script, mask and handed-out flag.
struct SLootList {
    int nList;
    int32_t nScript;
    uint32_t nHandedOutFlag;
};

SLootList LootList(const CUnitBase& unit, int nList)
{
    return {nList, unit.GetLootScript(nList), nList == 0 ? UNIT_FLAG_LOOT_HANDED_OUT : UNIT_FLAG_LOOT2_HANDED_OUT};
}

CScriptObject* FindLootScriptObject(int32_t nScript)
{
    // Null, for an id of zero or less or a failed lookup, sends the callers on to the rules
    // script.
    return nScript > 0 ? GetScriptSession().FindScriptObject(nScript) : nullptr;
}

bool IsPlayerInMask(const CStoreable* pHero, uint32_t nMask)
{
    const int nPlayer = GetPlayerIndexOfHero(pHero);
    // Player 5 tests bit 0x20. A negative index matches no bit, so a hero without a player counts
    // as not having taken the list.
    return nPlayer >= 0 && (nMask & (1u << (nPlayer & 31))) != 0;
}

int GiveListToHero(CUnitBase& unit, CStoreable* pHero, bool bForced, const SLootList& list)
{
    if (!pHero)
        return 0;
    // Both answers are read before the script runs, because the marks below change them. The flag
    // covers all heroes and the mask one player: after player 0 was served, player 1 gets nFirst 0
    // and nNotTaken 1.
    const bool bFirstTime = !unit.HasFlag(list.nHandedOutFlag);
    const bool bNotTaken = !IsPlayerInMask(pHero, unit.GetLootTakenMask(list.nList));
    const uint32_t nFirst = bFirstTime ? 1u : 0u, nNotTaken = bNotTaken ? 1u : 0u;
    bool bGiven = false;
    if (CScriptObject* pScript = FindLootScriptObject(list.nScript)) {
        // The object's answer is final: a zero here does not fall back to the rules script.
        bGiven = pScript->RaiseEvent(LOOT_EVENT_HAND_OUT, {RulesWord(pHero), RulesWord(&unit), nFirst, nNotTaken}) != 0;
    } else if (GetRulesInstance()) {
        // The command's three outputs are written through their addresses: they must lie in the arena.
        const auto pOut = std::make_unique<int32_t[]>(3);
        bGiven = CallRules(RULES_LOOT_HAND_OUT, {RulesWord(pHero), RulesWord(&unit), nFirst, nNotTaken, RulesWord(&pOut[0]),
                                                 RulesWord(&pOut[1]), RulesWord(&pOut[2])}) != 0;
    }
    // A refusal leaves flag and mask untouched, so the next attempt passes the same two answers. A
    // forced call marks the list even if no script gave anything.
    if (!bGiven && !bForced)
        return 0;
    unit.SetFlags(unit.GetFlags() | list.nHandedOutFlag);
    const int nPlayer = GetPlayerIndexOfHero(pHero);
    // Without a player only the flag is set, and the call still returns 1.
    if (nPlayer >= 0)
        unit.SetLootTakenMask(list.nList, unit.GetLootTakenMask(list.nList) | (1u << (nPlayer & 31)));
    return 1;
}

void NotifyListTaken(CUnitBase& unit, CStoreable* pHero, const SLootList& list)
{
    if (!pHero)
        return;
    if (CScriptObject* pScript = FindLootScriptObject(list.nScript))
        pScript->CallCommand(LOOT_COMMAND_TAKEN, {RulesWord(pHero), RulesWord(&unit), 0, 0});
    else if (GetRulesInstance())
        CallRules(RULES_LOOT_TAKEN, {RulesWord(pHero), RulesWord(&unit), 0});
}

bool CarriesGoods(const CUnitBase& unit)
{
    return (unit.GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_CARRIES_GOODS) != 0;
}

} // namespace

bool IsHeroPlayerInUnitMask(const CStoreable* pHero, const CUnitBase& unit)
{
    return IsPlayerInMask(pHero, unit.GetLootTakenMask(0));
}

bool IsHeroPlayerInUnitMask2(const CStoreable* pHero, const CUnitBase& unit)
{
    return IsPlayerInMask(pHero, unit.GetLootTakenMask(1));
}

int GiveLootToHero(CUnitBase& unit, CStoreable* pHero, bool bForced)
{
    return GiveListToHero(unit, pHero, bForced, LootList(unit, 0));
}

int GiveLoot2ToHero(CUnitBase& unit, CStoreable* pHero, bool bForced)
{
    return GiveListToHero(unit, pHero, bForced, LootList(unit, 1));
}

void NotifyLootTaken(CUnitBase& unit, CStoreable* pHero)
{
    NotifyListTaken(unit, pHero, LootList(unit, 0));
}

void NotifyLoot2Taken(CUnitBase& unit, CStoreable* pHero)
{
    NotifyListTaken(unit, pHero, LootList(unit, 1));
}

bool CUnitBase::IsLootEmpty() const
{
    // A script object may still hand something out, so its presence alone makes the loot
    // non-empty. This is not the negation of HasLoot: with a script and no items both return
    // false.
    if (FindLootScriptObject(m_nLootScript))
        return false;
    return CountDroppableEquipment() == 0 && !CarriesGoods(*this);
}

bool CUnitBase::HasLoot() const
{
    return CountDroppableEquipment() > 0 || !m_arrLoot.empty() || (CarriesGoods(*this) && !m_arrLoot2.empty());
}

int CUnitBase::FillLootFromParams(int nMaximum)
{
    const CUpdateInfo* pParams = GetParams();
    const CParamsSimpleArray<int32_t>* pList = pParams ? pParams->GetArray<int32_t>(UNIT_WORD_LOOT_ITEMS) : nullptr;
    if (!pList)
        return 0;
    // A negative maximum means no limit. The limit counts list positions, zeros included: for ids
    // 0, 7, 9 and a maximum of 2, only 7 is used and the result is 1.
    const int nCount = nMaximum < 0 ? pList->GetCount() : std::min(nMaximum, pList->GetCount());
    int nUsed = 0;
    for (int i = 0; i < nCount; ++i) {
        const auto nId = static_cast<uint32_t>(pList->GetData()[i]);
        if (nId == 0)
            continue;
        // A fresh entry per id keeps slot 0 of an earlier equipment out of the next item.
        SUnitCreateParams entry;
        InitUnitCreateParams(entry);
        if (IsClassIdOf(GetTemplateClassId(nId), CLASS_ID_EQUIPMENT)) {
            // Equipment goes into the loot as its dropped form carrying the equipment.
            entry.m_aSlots[0].m_nParamsId = nId;
            entry.m_nParamsId = static_cast<uint32_t>(GetTemplateWord(nId, PARAMS_WORD_EQUIPMENT_ARTEFACT));
        } else {
            entry.m_nParamsId = nId;
        }
        BuildItemsFromTemplateEntry(entry, m_arrLoot, m_nLootNextId);
        ++nUsed;
    }
    return nUsed;
}
