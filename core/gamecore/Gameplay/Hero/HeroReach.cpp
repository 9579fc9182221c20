/*
 * Decides which objects a hero can open, loot, take, use, talk to, teleport with or shoot. Storage
 * questions go in two stages: GetStorageReach sorts the object into shop, container or body and
 * yields a reach, then CanReachStorage or CanReachStorageAt measures against it. The other queries
 * mostly join the shared linked, alive and same-level test with a class, flag or distance
 * condition. Limits come from the game rules, the talking unit or the hand weapon. Nothing is
 * cached here, so each call works from the current state.
 */
#include "gamecore/Gameplay/Hero/HeroReach.h"

#include <algorithm>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// A dead body that is no storage: one being removed, one already emptied for good.
constexpr uint32_t OBJECT_FLAG_BODY_GONE = 0x100;
constexpr uint32_t OBJECT_FLAG_BODY_CLEARED = 0x400;
// A body once opened offers only what loot it still has.
constexpr uint32_t OBJECT_FLAG_OPENED = 0x40000;

int32_t GameRulesReach(int nWord)
{
    return static_cast<int32_t>(GetGameRulesParams().GetWord(nWord));
}

// Null fails here first, so callers may dereference the object once this has returned true.
bool IsLiveInLevel(const CHero& hero, const CStoreable* pObject)
{
    return pObject && pObject->HasFlag(OBJECT_FLAG_LINKED) && pObject->HasFlag(OBJECT_FLAG_ALIVE) &&
           pObject->GetLevel() == hero.GetLevel();
}

// The limit is inclusive. There is no null test here, so callers establish a valid object first.
bool IsWithinReach(const CHero& hero, const CStoreable* pObject, int32_t nReach)
{
    return GetObjectLevelDistance(&hero, pObject) <= nReach;
}

bool IsRiding(const CHero& hero)
{
    return hero.GetMount() != nullptr;
}

// True for a dead unit, never a hero, in the hero's level whose body may still be opened.
bool IsLootedBody(const CHero& hero, const CStoreable& object)
{
    const auto* pUnit = dynamic_cast<const CUnitBase*>(&object);
    if (!pUnit || IsClassIdOf(object.GetClassId(), CLASS_ID_HERO) || object.HasFlag(OBJECT_FLAG_ALIVE) ||
        object.HasFlag(OBJECT_FLAG_BODY_GONE) || object.HasFlag(OBJECT_FLAG_BODY_CLEARED) ||
        object.GetLevel() != hero.GetLevel())
        return false;
    // An unopened body passes without a look at its loot; an opened one needs something left in
    // either of its two loot lists.
    return !object.HasFlag(OBJECT_FLAG_OPENED) || !pUnit->GetLoot(0).empty() || !pUnit->GetLoot(1).empty();
}

} // namespace

bool GetStorageReach(const CHero& hero, const CStoreable* pObject, bool bRulesCheck, int32_t& nReach)
{
    // Cleared before any test, so every refusal leaves a reach of 0.
    nReach = 0;
    if (!pObject || !pObject->HasFlag(OBJECT_FLAG_LINKED) || pObject->GetLevel() != hero.GetLevel())
        return false;
    const uint32_t nClass = pObject->GetClassId();
    // This branch always returns, so a dead shop unit is refused here and never falls through to
    // the body test.
    if (IsClassIdOf(nClass, CLASS_ID_SHOP_UNIT)) {
        const auto* pShop = dynamic_cast<const CShopUnit*>(pObject);
        if (!pShop || !pShop->HasFlag(OBJECT_FLAG_ALIVE) || !(pShop->GetUnitFlags() & UNIT_SHOP))
            return false;
        nReach = GameRulesReach(GAME_RULES_WORD_TRADING_REACH);
        return true;
    }
    if (IsClassIdOf(nClass, CLASS_ID_CONTAINER)) {
        if (!pObject->HasFlag(OBJECT_FLAG_ALIVE))
            return false;
        bool bLocked = false;
        // The rules are asked only with bRulesCheck, and bLocked is read only after that call
        // succeeds. Without the check a lock or a mount refuses nothing.
        if (bRulesCheck && (!RulesCommand68(hero, *pObject, bLocked) || (bLocked && IsRiding(hero))))
            return false;
        nReach = GameRulesReach(GAME_RULES_WORD_CONTAINER_REACH);
        return true;
    }
    if (!IsLootedBody(hero, *pObject) || IsRiding(hero))
        return false;
    nReach = GameRulesReach(GAME_RULES_WORD_LOOT_REACH);
    return true;
}

namespace {

// A container is reached through its footprint from where the hero stands: within the reach (or 1.5 hero
// radii) but no closer than nNearest.
bool ReachesContainerFootprint(const CHero& hero, const CStoreable& container, int32_t nReach, int nNearest)
{
    // Multiplying before the integer division keeps the half: radius 25 gives 75 / 2 = 37. With a
    // reach of 30 the limit is then 37, with a reach of 60 it stays 60.
    const int nLimit = std::max(nReach, 3 * hero.GetRadius() / 2);
    int nDistance = 0, nTop = 0, nIndex = 0, nSide = 0;
    return FindFootprintBoxAtPoint(hero.GetPosition(), container, nLimit, true, false, nDistance, nTop, nIndex, nSide) &&
           nDistance >= nNearest;
}

} // namespace

bool CanReachStorage(const CHero& hero, const CStoreable* pObject)
{
    int32_t nReach = 0;
    if (!GetStorageReach(hero, pObject, false, nReach))
        return false;
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_CONTAINER))
        return ReachesContainerFootprint(hero, *pObject, nReach, hero.GetRadius());
    // Shops had to be alive to get this far, so a dead object here is a body, accepted at whatever
    // distance within the level.
    return !pObject->HasFlag(OBJECT_FLAG_ALIVE) || IsWithinReach(hero, pObject, nReach);
}

bool CanReachStorageAt(const CHero& hero, const CStoreable* pObject, const CSPoint3D& position)
{
    int32_t nReach = 0;
    if (!GetStorageReach(hero, pObject, false, nReach))
        return false;
    // The given position plays no part for a container. With a radius of 40, a footprint distance
    // of 30 passes here (at least 20) but fails CanReachStorage (at least 40).
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_CONTAINER))
        return ReachesContainerFootprint(hero, *pObject, nReach, hero.GetRadius() / 2);
    return PlanarDistance(hero.GetPosition(), position) <= nReach;
}

bool IsInPickUpReach(const CHero& hero, const CStoreable* pObject)
{
    if (!IsLiveInLevel(hero, pObject))
        return false;
    const uint32_t nClass = pObject->GetClassId();
    // The kind word is read only once the class is known to be a teleport.
    const bool bItem = IsClassIdOf(nClass, CLASS_ID_ARTEFACT) || IsClassIdOf(nClass, CLASS_ID_TRAP) ||
                       (IsClassIdOf(nClass, CLASS_ID_TELEPORT) &&
                        static_cast<int32_t>(pObject->GetParamsWord(TELEPORT_WORD_KIND)) == TELEPORT_KIND_CARRIED);
    return bItem && IsWithinReach(hero, pObject, GameRulesReach(GAME_RULES_WORD_PICK_UP_REACH));
}

bool IsInUseReach(const CHero& hero, const CStoreable* pObject)
{
    return IsLiveInLevel(hero, pObject) && IsWithinReach(hero, pObject, GameRulesReach(GAME_RULES_WORD_USE_REACH));
}

bool IsUsablePassive(const CHero& hero, const CStoreable* pObject)
{
    // No distance is tested: a switchable passive anywhere in the hero's level qualifies.
    return IsLiveInLevel(hero, pObject) && IsClassIdOf(pObject->GetClassId(), CLASS_ID_PASSIVE) &&
           (pObject->GetParamsWord(PASSIVE_WORD_FLAGS) & PASSIVE_SWITCHABLE) != 0;
}

bool IsInTalkReach(const CHero& hero, const CStoreable* pObject)
{
    if (!IsLiveInLevel(hero, pObject) || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT))
        return false;
    const auto* pUnit = dynamic_cast<const CUnit*>(pObject);
    // Script 0 counts as a talk script; only negative values mean none.
    return pUnit && pUnit->GetTalkScript() >= 0 && IsWithinReach(hero, pObject, pUnit->GetTalkDistance());
}

bool CanUseTeleport(const CHero& hero, const CStoreable* pObject)
{
    // The cast turns a null object into a null teleport, which the next line rejects.
    const auto* pTeleport = dynamic_cast<const CTeleport*>(pObject);
    return pTeleport && IsLiveInLevel(hero, pObject) && !IsRiding(hero) && pTeleport->IsReadyFor(&hero);
}

bool IsTeleportInReach(const CStoreable* pObject, const CStoreable& unit)
{
    return IsInTeleportRange(pObject, unit);
}

int32_t GetShotReach(const CHero& hero)
{
    const CWeapon* pWeapon = hero.GetHandWeapon();
    if (!pWeapon || !pWeapon->GetShotParamsId() || pWeapon->HasDirectStrike())
        return 0;
    return static_cast<int32_t>(pWeapon->GetParamsWord(PARAMS_WORD_WEAPON_MAX_SHOT));
}

bool IsInShotReach(const CHero& hero, const CStoreable* pObject)
{
    const int32_t nReach = GetShotReach(hero);
    // The test for a positive reach must stay: the distance limit is inclusive, so a reach of 0
    // would otherwise accept a target at distance 0.
    return nReach > 0 && IsLiveInLevel(hero, pObject) && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) &&
           IsWithinReach(hero, pObject, nReach);
}
