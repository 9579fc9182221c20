#include "gamecore/ZarnoC/UnitRulesNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Game rules words: the close reach of a strike, and the base of the distances around a point.
constexpr int GAME_RULES_WORD_CLOSE_REACH = 25;
constexpr int GAME_RULES_WORD_NEAR_POINT = 36;
// What the free place around a point and the near-point test add to the game rules' distance.
constexpr int32_t PLACE_RING_EXTRA = 64;
constexpr int32_t NEAR_POINT_EXTRA = 80;
// The weapon carrying place a script may ask about besides the hand weapon.
constexpr int WEAPON_KEY_THIRD = 8;

int32_t GameRulesInt(int nWord)
{
    return GetGameRulesParams().GetInt(nWord);
}

// The other object when it is a living fighting unit; null otherwise (and for null).
CUnit* LivingUnit(uint32_t nObject)
{
    CUnit* pOther = nObject ? GetScriptUnit(nObject) : nullptr;
    return pOther && pOther->HasFlag(OBJECT_FLAG_ALIVE) ? pOther : nullptr;
}

CStoreable* ObjectAt(uint32_t nObject)
{
    return nObject ? GetScriptStoreable(nObject) : nullptr;
}

// ---- questions to the rules script ----

int32_t MayAttackWithThirdWeapon(uint32_t nUnit, uint32_t nObject)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? GetCombatRules().CheckAction(*pUnit, RULES_ACTION_THIRD_WEAPON_ATTACK, 0, ObjectAt(nObject)) : 0;
}

int32_t MayShove(uint32_t nUnit, uint32_t nOther)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    CUnit* pOther = LivingUnit(nOther);
    return pUnit && pOther ? GetCombatRules().CheckAction(*pUnit, RULES_ACTION_SHOVE, 0, pOther) : 0;
}

// Anything but a living unit may be fought without asking.
int32_t MayFight(uint32_t nUnit, uint32_t nOther)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    CUnit* pOther = LivingUnit(nOther);
    if (!pUnit)
        return 0;
    return pOther ? GetCombatRules().MayFight(*pUnit, pOther) : 1;
}

int32_t MayTakeStanceAction(uint32_t nUnit, int32_t nCode, int32_t nFlag, uint32_t nObject)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->CheckStanceAction(nCode, nFlag, ObjectAt(nObject)) : 0;
}

// ---- fighting while riding ----

int32_t CanFightMounted(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->CanUseHeldWeapon());
}

// ---- traps ----

// On foot with the animation of laying a trap (the sneaking one while it sneaks).
bool HasTrapAnimation(const CUnit& unit)
{
    return !unit.GetMount() && HasCombatAnimation(unit, unit.IsSneaking() ? ANIM_LAY_TRAP_SNEAKING : ANIM_LAY_TRAP);
}

int32_t CanAnimateTrap(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && HasTrapAnimation(*pUnit));
}

// A hero sets only a trap of its main inventory (the entry nKey) that its trap skill allows.
bool HasSettableTrap(const CUnit& unit, int32_t nKey)
{
    const auto* pHero = dynamic_cast<const CHero*>(&unit);
    if (!pHero)
        return true;
    const CHeroItems& items = pHero->GetHeroItems();
    const int nIndex = items.FindInventoryEntry(nKey);
    if (nIndex < 0)
        return false;
    const CInventoryItem& item = items.m_aInventory[static_cast<size_t>(nIndex)];
    return item.m_nKind == ITEM_KIND_TRAP && CanUseInventoryEntry(item, *pHero, false, false);
}

// Whether the unit may set a trap now (bAnimated: it must be able to play the laying too); the rules
// script has the last word.
int32_t CanSetTrap(uint32_t nUnit, int32_t /*nIgnored*/, int32_t nKey, int32_t bAnimated)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit || !HasSettableTrap(*pUnit, nKey) || (bAnimated && !HasTrapAnimation(*pUnit)))
        return 0;
    return AsScriptBool(GetCombatRules().CheckAction(*pUnit, RULES_ACTION_LAY_TRAP, 0, nullptr));
}

// ---- the rules action (stance) ----

int32_t TakeStance(uint32_t nUnit, int32_t nCode)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->SetCombatStance(nCode) : 0;
}

int32_t TakeStanceVariant(uint32_t nUnit, int32_t nCode, int32_t nFlag)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->SetCombatStanceEx(nCode, nFlag) : 0;
}

// -1 for none and for a bad object.
int32_t GetStance(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetCombatStance() : -1;
}

int32_t GetStanceVariant(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? AsScriptBool(pUnit->GetUnitFlags() & UNIT_STANCE_VARIANT) : -1;
}

// The script's rules value is the count of turns its stance lasts.
void SetRulesValue(uint32_t nUnit, int32_t nValue)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetStanceTurns(nValue);
}

int32_t HasRulesValue(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->GetStanceTurns() > 0);
}

void RecomputeDerivedValues(uint32_t nUnit)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->RefreshEquipmentStats(0, 1);
}

// ---- reach ----

// A living target within the game rules' close reach in front of the unit.
int32_t IsInCloseReach(uint32_t nUnit, uint32_t nTarget)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    const CStoreable* pTarget = ObjectAt(nTarget);
    if (!pUnit || !pTarget || !pTarget->HasFlag(OBJECT_FLAG_ALIVE))
        return 0;
    return IsAttackInReach(pTarget, pUnit, GameRulesInt(GAME_RULES_WORD_CLOSE_REACH), false, 0, 0, nullptr);
}

// The reach answer of the hand weapon (with bThird the weapon of the third carrying place) against the
// target; 0 without the weapon, and for a weapon that strikes at once while paralysis or sleep holds.
int32_t CheckWeaponReach(uint32_t nUnit, uint32_t nTarget, int32_t bThird)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    const CWeapon* pWeapon = bThird ? pUnit->GetWeaponByKey(WEAPON_KEY_THIRD) : pUnit->GetHandWeapon();
    const bool bHeld = pUnit->GetParalysisTurns() > 0 || pUnit->GetSleepTurns() > 0;
    if (!pWeapon || (bHeld && pWeapon->HasDirectStrike()))
        return 0;
    return pWeapon->CheckReach(ObjectAt(nTarget));
}

// The special shot (attack type 33) asks whether it can be made at the target now; the rules script's
// other codes may go ahead.
constexpr int ATTACK_SPECIAL_SHOT = 33;
int32_t CanMakeSpecialAttack(uint32_t nUnit, int32_t nCode, uint32_t nTarget)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    return nCode == ATTACK_SPECIAL_SHOT ? AsScriptBool(pUnit->CanSpecialShotAt(ObjectAt(nTarget))) : 1;
}

// ---- places by a point ----

// A free place for the unit on a ring around the point; the unit's own position and 0 without one.
int32_t FindPlaceAround(uint32_t nUnit, int32_t x, int32_t y, int32_t z, int32_t* pX, int32_t* pY, int32_t* pZ)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    CSPoint3D place = pUnit->GetPosition();
    const int32_t nDistance = GameRulesInt(GAME_RULES_WORD_NEAR_POINT) + PLACE_RING_EXTRA;
    const bool bFound =
        pUnit->GetLevel() && FindPlaceAroundPoint(*pUnit->GetLevel(), {x, y, z}, pUnit, place, nDistance);
    if (!bFound)
        place = pUnit->GetPosition();
    if (pX)
        *pX = place.x;
    if (pY)
        *pY = place.y;
    if (pZ)
        *pZ = place.z;
    return AsScriptBool(bFound);
}

int32_t IsNearPoint(uint32_t nUnit, int32_t x, int32_t y, int32_t /*nIgnored*/)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    const int64_t dx = std::llabs(static_cast<int64_t>(x) - pUnit->GetPosition().x);
    const int64_t dy = std::llabs(static_cast<int64_t>(y) - pUnit->GetPosition().y);
    const int64_t nDistance = std::max(dx, dy) + std::min(dx, dy) / 2;
    return AsScriptBool(nDistance <=
                        int64_t{GameRulesInt(GAME_RULES_WORD_NEAR_POINT)} + pUnit->GetRadius() + NEAR_POINT_EXTRA);
}

// ---- the hero's use of objects and of a dead unit's equipment (0 or nothing for other units) ----

CHero* ScriptHero(uint32_t nUnit)
{
    return dynamic_cast<CHero*>(GetScriptUnit(nUnit));
}

int32_t CanTakeEquipment(uint32_t nUnit, uint32_t nTarget, int32_t nPlace)
{
    CHero* pHero = ScriptHero(nUnit);
    const CUnit* pTarget = nTarget ? GetScriptUnit(nTarget) : nullptr;
    return AsScriptBool(pHero && pTarget && pHero->GetHeroItems().CanTakeWornPiece(*pTarget, nPlace));
}

void TakeEquipment(uint32_t nUnit, uint32_t nTarget, int32_t nPlace)
{
    CHero* pHero = ScriptHero(nUnit);
    CUnit* pTarget = nTarget ? GetScriptUnit(nTarget) : nullptr;
    if (pHero && pTarget)
        pHero->GetHeroItems().TakeWornPiece(*pTarget, nPlace);
}

// A hero takes, loots or opens the object from where it stands, so the point is not read.
int32_t UseObjectAt(uint32_t nUnit, uint32_t nObject, int32_t /*x*/, int32_t /*y*/)
{
    CHero* pHero = ScriptHero(nUnit);
    CStoreable* pObject = ObjectAt(nObject);
    return AsScriptBool(pHero && pObject && pHero->UseObject(pObject));
}

const SScriptRoutine UNIT_RULES_ROUTINES[] = {
    {"N1089", NativeCallback<&UseObjectAt>()},
    {"N1099", NativeCallback<&TakeEquipment>()},
    {"N1100", NativeCallback<&CanTakeEquipment>()},
    {"N1127", NativeCallback<&MayAttackWithThirdWeapon>()},
    {"N1126", NativeCallback<&MayShove>()},
    {"N1124", NativeCallback<&MayFight>()},
    {"N1142", NativeCallback<&MayTakeStanceAction>()},
    {"N1146", NativeCallback<&TakeStance>()},
    {"N1145", NativeCallback<&TakeStanceVariant>()},
    {"N1144", NativeCallback<&GetStance>()},
    {"N1143", NativeCallback<&GetStanceVariant>()},
    {"N1204", NativeCallback<&RecomputeDerivedValues>()},
    {"N1141", NativeCallback<&SetRulesValue>()},
    {"N1140", NativeCallback<&HasRulesValue>()},
    {"N1138", NativeCallback<&CanAnimateTrap>()},
    {"N1139", NativeCallback<&CanSetTrap>()},
    {"N1165", NativeCallback<&CanFightMounted>()},
    {"N1103", NativeCallback<&IsInCloseReach>()},
    {"N1181", NativeCallback<&CheckWeaponReach>()},
    {"N1171", NativeCallback<&CanMakeSpecialAttack>()},
    {"N1136", NativeCallback<&FindPlaceAround>()},
    {"N1135", NativeCallback<&IsNearPoint>()},
};
}  // namespace

const SScriptRoutine* GetUnitRulesRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_RULES_ROUTINES));
    return UNIT_RULES_ROUTINES;
}
