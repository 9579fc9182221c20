// The unit's answers to the command bar: the order a click on a target gives, how far an order reaches
// and which commands it offers.
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/CommandInfo.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

namespace {

// Command types: melee attacks, shots, the weapon-drawing command and riding's two.
constexpr int COMMAND_ATTACK_FIRST = 27;
constexpr int COMMAND_ATTACK_LAST = 30;
constexpr int COMMAND_SHOT_FIRST = 113;
constexpr int COMMAND_SHOT_LAST = 114;
constexpr int COMMAND_WEAPONS = 33;
constexpr int COMMAND_RIDING_ONLY = 35;
constexpr int COMMAND_ON_FOOT_ONLY = 36;
constexpr int COMMAND_SHOVE = 64;
// Commands the rules check by action code: the stance commands (the first two and 59 to 62 are
// stances the unit takes up), then those with a target.
constexpr int COMMAND_CODED_FIRST = 48;
constexpr int COMMAND_CODED_LAST = 67;
constexpr int COMMAND_CODE_LAST_PLAIN = 65;
constexpr int COMMAND_CODE_OFFSET = 26;
// Weapon params: the shot's reach.
constexpr int PARAMS_WORD_WEAPON_SHOT_REACH = 59;
// Game rules: the reach of an order without one of its own, of a shove, and of mounting.
constexpr int GAME_RULES_WORD_ORDER_REACH = 23;
constexpr int GAME_RULES_WORD_SHOVE_REACH_OF_ORDER = 25;
constexpr int GAME_RULES_WORD_MOUNTING_REACH = 34;
// Passive params: orders on the object are blocked; a gate's reach.
constexpr uint32_t PASSIVE_FLAG_BLOCKS_ORDERS = 0x80000;
constexpr int PARAMS_WORD_GATE_REACH = 33;

int32_t GameRule(int nWord)
{
    return GetGameRulesParams().GetInt(nWord);
}

bool IsStanceCommand(int nType)
{
    return nType == 48 || nType == 49 || (nType >= 59 && nType <= 62);
}

bool IsOnLevelAlive(const CStoreable* pTarget, const CWorld* pLevel)
{
    return pTarget && pTarget->IsAlive(nullptr, 0) && pTarget->GetLevel() == pLevel;
}

// The unit script's event that raises the priority of a command whose script call takes one value.
constexpr int UNIT_EVENT_COMMAND_PRIORITY = 1;
constexpr int PARAM_KIND_ONE_VALUE = 1;

} // namespace

bool GetScriptCommandMeta(SScriptInstance* pScript, int nType, SScriptCommandMeta& meta)
{
    meta = SScriptCommandMeta();
    const CZarnoCVM* pUnit = pScript ? pScript->m_pUnit : nullptr;
    if (!pUnit || nType < 0 || nType >= pUnit->GetCommands().GetSize() || pUnit->GetCommands()[nType].m_nEntry == 0)
        return false;
    // The command's parameter table carries its bar priority and group word; its flags are not kept in
    // the units this program reads.
    meta.nPriority = pUnit->GetParamValueA(nType);
    meta.nGroup = pUnit->GetParamValueB(nType);
    meta.nDisplayValue = pUnit->GetParamValue(nType, pScript->GetData());
    return true;
}

int GetCommandActionCode(int nType, int& bFlag)
{
    bFlag = 0;
    if (nType <= COMMAND_CODE_LAST_PLAIN)
        return nType - COMMAND_CODE_OFFSET;
    if (nType == 66 || nType == 67) {
        bFlag = 1;
        return nType == 66 ? 25 : 28;
    }
    return -1;
}

int32_t GetDistanceToCenter(const CStoreable* pObject, const CStoreable* pOther)
{
    if (!pObject || !pOther)
        return 0;
    CSPoint3D centre = pObject->GetPosition();
    int32_t anOffset[3] = {};
    const CGameMeshParams* pMesh = pObject->GetEntityHolder().GetMeshParams();
    if (pMesh && GetSlotPosition(*pMesh, LOCATOR_CENTER, pObject->GetDirection()[0], anOffset)) {
        centre.x += anOffset[0];
        centre.y += anOffset[1];
    }
    return ApproxDistanceToObject(centre, *pOther);
}

bool IsBlockedPassive(const CStoreable* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_SIMPLE_PASSIVE) &&
           (pObject->GetParamsWord(PARAMS_WORD_PLACEMENT_FLAGS) & PASSIVE_FLAG_BLOCKS_ORDERS);
}

int CUnit::GetDefaultOrderFor(CStoreable* pTarget, int /*bForce*/, int32_t /*nValue*/)
{
    if (!pTarget || pTarget->GetLevel() != GetLevel() || !GetLevel() || IsBlockedPassive(pTarget))
        return 0;
    if (IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE) && CanMount(static_cast<CUnitBase*>(pTarget), true) &&
        ApproxDistance2D(GetPosition(), pTarget->GetPosition()) < GameRule(GAME_RULES_WORD_MOUNTING_REACH))
        return COMMAND_MOUNT;
    if (IsClassIdOf(pTarget->GetClassId(), CLASS_ID_GATE) && pTarget->HasFlag(OBJECT_FLAG_LINKED) &&
        GetDistanceToCenter(pTarget, this) <= static_cast<int32_t>(pTarget->GetParamsWord(PARAMS_WORD_GATE_REACH)))
        return COMMAND_GATE;
    return 0;
}

int32_t CUnit::GetOrderValue(int nType, int32_t nValue, const CStoreable* pTarget)
{
    auto* pObject = const_cast<CStoreable*>(pTarget);
    const bool bAttack = nType >= COMMAND_ATTACK_FIRST && nType <= COMMAND_ATTACK_LAST;
    const bool bShot = nType >= COMMAND_SHOT_FIRST && nType <= COMMAND_SHOT_LAST;
    if (bAttack || bShot) {
        if (!IsOnLevelAlive(pTarget, GetLevel()) || !pTarget->IsHittable() || !CanAttack(pTarget) ||
            !HasUsableDrawnWeapon())
            return 0;
        // A weapon that strikes directly closes in by the engagement's own steps; the order only has to
        // bring the unit into the usual reach of an order.
        if (!HeldWeaponAmmoFlagSetOrNone())
            return GameRule(GAME_RULES_WORD_ORDER_REACH);
        return static_cast<int32_t>(GetHandWeapon()->GetParamsWord(bAttack ? PARAMS_WORD_WEAPON_REACH
                                                                           : PARAMS_WORD_WEAPON_SHOT_REACH));
    }
    const bool bUnitTarget = pTarget && IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE);
    const int32_t nRadii = GetRadius() + (bUnitTarget ? static_cast<const CUnitBase*>(pTarget)->GetRadius() : 0);
    switch (nType) {
    case COMMAND_GATE: return pTarget && IsClassIdOf(pTarget->GetClassId(), CLASS_ID_GATE) ? COMMAND_GATE : 0;
    case COMMAND_MOUNT:
        return bUnitTarget && CanMount(static_cast<CUnitBase*>(pObject), true) ? nRadii + GameRule(GAME_RULES_WORD_MOUNTING_REACH) : 0;
    case COMMAND_CAST_SLOT_AT_TARGET:
        return pTarget && CanAttack(pTarget) && CanUseMagicSlot(nValue, true, true) && CanCastAtTarget(nValue, pObject)
                   ? GetMagicSlotRange(nValue)
                   : 0;
    case COMMAND_SHOVE:
        return IsOnLevelAlive(pTarget, GetLevel()) && IsUnitObject(pTarget) && CanAttack(pTarget) &&
                       GetCombatRules().CheckAction(*this, RULES_ACTION_SHOVE, 0, pObject)
                   ? nRadii + GameRule(GAME_RULES_WORD_SHOVE_REACH_OF_ORDER)
                   : 0;
    default: break;
    }
    if ((nType >= 50 && nType <= 58) || nType == 66 || nType == 67) {
        int bFlag = 0;
        const int nCode = GetCommandActionCode(nType, bFlag);
        return GetCombatRules().CheckAction(*this, nCode, bFlag, nullptr) ? GameRule(GAME_RULES_WORD_ORDER_REACH) : 0;
    }
    return 0;
}

int CUnit::CheckOrderTarget(int nType, int& bDisabled, int& bRefused, int& bActive, int32_t& nValue)
{
    bRefused = bActive = 0;
    nValue = 0;
    const CUnitMove* pCtrl = GetMoveCtrl();
    const bool bRiding = pCtrl && pCtrl->IsRiding();
    bDisabled = bRiding ? 1 : 0;
    if (nType == COMMAND_WEAPONS && !GetWeaponByKey(0) && !GetWeaponByKey(1))
        bDisabled = 1;
    if (nType == COMMAND_RIDING_ONLY)
        return bRiding ? 1 : 0;
    if (nType == COMMAND_ON_FOOT_ONLY)
        return bRiding ? 0 : 1;
    if (nType < COMMAND_CODED_FIRST || nType > COMMAND_CODED_LAST)
        return 1;
    int bFlag = 0;
    const int nCode = GetCommandActionCode(nType, bFlag);
    if (IsStanceCommand(nType) && m_nCombatStance == nCode && ((m_nUnitFlags & UNIT_STANCE_VARIANT) != 0) == (bFlag != 0))
        bActive = 1;
    // A refusal that names no object is one the player cannot mend by choosing another target; the
    // rules' out value goes with the command either way.
    ICombatRules::SActionCheckOut out;
    if (!GetCombatRules().CheckActionWithOut(*this, nCode, bFlag, nullptr, out)) {
        bDisabled = 1;
        bRefused = out.nSecondObject == 0 ? 1 : 0;
        nValue = out.nValue;
    }
    return 1;
}

void CUnit::CollectCommands(CCommandInfoArray& arrCommands)
{
    SScriptInstance* pScript = GetScript();
    SScriptCommandMeta meta;
    bool bCasts = false;
    int32_t nCastGroup = -1;
    for (int nType = COMMAND_FIRST_ORDER; nType <= COMMAND_LAST_ORDER; ++nType) {
        if (!GetScriptCommandMeta(pScript, nType, meta))
            continue;
        // The casts are listed per magic slot, after every other command.
        if (nType == COMMAND_CAST_SLOT || nType == COMMAND_CAST_SLOT_AT_TARGET) {
            bCasts = true;
            nCastGroup = meta.nGroup;
            continue;
        }
        int bDisabled = 0, bRefused = 0, bActive = 0;
        int32_t nValue = 0;
        if (!CheckOrderTarget(nType, bDisabled, bRefused, bActive, nValue))
            continue;
        CCommandInfo entry;
        entry[COMMAND_INFO_TYPE] = nType;
        entry[COMMAND_INFO_FLAGS] = bRefused | static_cast<int32_t>(meta.nFlags & SCRIPT_COMMAND_FLAG_BAR);
        entry[COMMAND_INFO_DISABLED] = bDisabled;
        entry[COMMAND_INFO_ACTIVE] = bActive;
        entry[COMMAND_INFO_VALUE] = nValue;
        entry[COMMAND_INFO_PRIORITY] = meta.nPriority;
        if (GetCommandTypeRecord(nType).m_nParamKind == PARAM_KIND_ONE_VALUE && meta.nPriority > 0)
            entry[COMMAND_INFO_PRIORITY] +=
                CallScriptEvent(UNIT_EVENT_COMMAND_PRIORITY, pScript, {static_cast<uint32_t>(nType)});
        entry[COMMAND_INFO_GROUP] = meta.nGroup;
        entry[COMMAND_INFO_EXTRA] = 0;
        arrCommands.AddOrMerge(entry);
    }
    if (bCasts)
        AddMagicSlotCommands(arrCommands, nCastGroup);
}
