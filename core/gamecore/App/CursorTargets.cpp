/*
 * Decides which objects the local hero aims and points at and which cursor number marks each.
 * UpdatePointerTarget drives a pass: it picks the hovered object, lets ChooseCursorTargets take
 * the aim target from the hero's aimed shot and the pointer target from the hero's default order,
 * and hands the result to the interface. PointerTargetCursor turns an order into a cursor, going
 * through the storage and lock helpers for objects that open. ChoosePickedTargets works apart from
 * that, weighing an array of candidates by hostility, priority and distance.
 */
#include "gamecore/App/CursorTargets.h"

#include <algorithm>

#include "gamecore/App/HoverPick.h"
#include "gamecore/App/LocalHero.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Hero/RulesTexts.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/UnitLoot.h"
#include "gamecore/Session/Session.h"

namespace {

// The cursor of an object with a lock: 14 and up by its level, at most 17.
constexpr int CURSOR_LOCK_FIRST = 14;
// Higher levels share the last lock cursor: level 5 gives 14 + 3 = 17.
constexpr int LOCK_LEVEL_MAX = 3;

// An object that is neither a shop nor a body: the rules script may give it a lock level (and a value
// kept with the target); without one a gate shows its own cursor, a container the one of its players.
int LockedObjectCursor(const CHero& hero, const CStoreable& target, int32_t& nValue)
{
    // The level starts at -1, so it stays negative unless the rules script sets one. nValue is
    // written only when there is a level.
    int32_t nLevel = -1, nRulesValue = 0;
    RulesCommand78(&hero, &target, int32_t(RulesWord(target.GetParams())), nLevel, nRulesValue);
    if (nLevel >= 0) {
        nValue = nRulesValue;
        return CURSOR_LOCK_FIRST + std::min(nLevel, LOCK_LEVEL_MAX);
    }
    const uint32_t nClass = target.GetClassId();
    if (IsClassIdOf(nClass, CLASS_ID_GATE))
        return CURSOR_GATE;
    // The class test must come first, because the cast is valid only for a container. An object
    // that is neither gate nor container gets the denied cursor.
    const bool bAllowed = IsClassIdOf(nClass, CLASS_ID_CONTAINER) &&
                          static_cast<const CContainer&>(target).IsPlayerAllowed(&hero);
    return bAllowed ? CURSOR_LOOT : CURSOR_LOOT_DENIED;
}

// The cursor of a click that opens something: a shop keeper's goods, a body's loot, a lock.
int StorageCursor(const CHero& hero, const CStoreable& target, int32_t& nValue)
{
    const uint32_t nClass = target.GetClassId();
    // A shop unit without the alive flag is not a shop any more and goes on to the tests below.
    if (IsClassIdOf(nClass, CLASS_ID_SHOP_UNIT) && target.HasFlag(OBJECT_FLAG_ALIVE))
        return CURSOR_SHOP;
    if (IsClassIdOf(nClass, CLASS_ID_UNIT_BASE)) {
        const auto& body = static_cast<const CUnitBase&>(target);
        if (body.IsLootEmpty())
            return CURSOR_LOOT_EMPTY;
        return IsHeroPlayerInUnitMask(&hero, body) ? CURSOR_LOOT : CURSOR_LOOT_DENIED;
    }
    return LockedObjectCursor(hero, target, nValue);
}

// A teleport's cursor by its kind: fixed, portal, or one a hero set up.
int TeleportCursor(const CStoreable& target)
{
    if (!IsClassIdOf(target.GetClassId(), CLASS_ID_TELEPORT))
        return -1;
    const uint32_t nKind = target.GetParamsWord(TELEPORT_WORD_KIND);
    // Kinds 0 and 1 give cursors 24 and 25; 2 and everything above give 26.
    return CURSOR_TELEPORT_FIRST + (nKind < 2 ? int(nKind) : 2);
}

} // namespace

int PointerTargetCursor(const CHero& hero, const CStoreable& target, int nOrder, int32_t& nValue)
{
    // Cleared first, so orders that never reach the lock check leave 0 and not the caller's old
    // value.
    nValue = 0;
    switch (nOrder) {
    case COMMAND_MOUNT:
        return CURSOR_MOUNT;
    case COMMAND_GATE:
    case ORDER_INTERACT:
        return StorageCursor(hero, target, nValue);
    case ORDER_PICK_UP:
        return CURSOR_PICK_UP;
    case ORDER_PICK_UP_FORCED:
        return CURSOR_PICK_UP_FORCED;
    case ORDER_USE_PASSIVE:
        return CURSOR_USE;
    case ORDER_TALK:
        return CURSOR_TALK;
    case ORDER_USE_TELEPORT:
        return TeleportCursor(target);
    default:
        return -1;
    }
}

int PickPriority(const SPickCandidate& candidate)
{
    // The results are 17 or 18 for a melee blow and 33 or 34 for other kinds, so the angle only
    // decides between candidates of the same group.
    const bool bWithin = candidate.nAngleOff <= PICK_ANGLE_TOLERANCE;
    return 17 + (bWithin ? 1 : 0) + (candidate.nKind != AIM_KIND_MELEE ? 16 : 0);
}

namespace {

bool Outranks(const SPickCandidate& candidate, const SPickCandidate* pHeld)
{
    if (!pHeld)
        return true;
    const int nPriority = PickPriority(candidate), nHeld = PickPriority(*pHeld);
    // With equal priority and equal distance the held candidate stays, so the earlier one in the
    // array wins.
    return nPriority > nHeld || (nPriority == nHeld && candidate.nDistance < pHeld->nDistance);
}

bool TakesAimSlot(const SPickCandidate& candidate, const SPickCandidate* pHeld)
{
    // Hostility is settled before priority: a hostile blow of priority 17 takes the slot from a
    // friendly spell of 34. Only when both are alike in hostility does Outranks decide.
    if (pHeld && pHeld->bHostile && !candidate.bHostile)
        return false;
    if (candidate.bHostile && pHeld && !pHeld->bHostile)
        return true;
    return Outranks(candidate, pHeld);
}

} // namespace

SPickChoice ChoosePickedTargets(const SPickCandidate* pCandidates, int nCount)
{
    SPickChoice choice;
    for (int i = 0; i < nCount; ++i) {
        const SPickCandidate& c = pCandidates[i];
        if (c.bAngleRequired && c.nAngleOff > PICK_ANGLE_TOLERANCE)
            continue;
        // A pointer candidate that loses is not tried for the aim slot. Other candidates need a
        // kind of 0 or more.
        if (c.bPointer) {
            if (Outranks(c, choice.nPointer < 0 ? nullptr : &pCandidates[choice.nPointer]))
                choice.nPointer = i;
        } else if (c.nKind >= 0 && TakesAimSlot(c, choice.nAim < 0 ? nullptr : &pCandidates[choice.nAim])) {
            choice.nAim = i;
        }
    }
    // This waits for the end of the loop because it needs the final holder of both slots. No other
    // aim candidate moves up when the blow is dropped.
    if (choice.nAim >= 0 && choice.nPointer >= 0) {
        const SPickCandidate& aim = pCandidates[choice.nAim];
        if (aim.nKind == AIM_KIND_MELEE && pCandidates[choice.nPointer].bLivingCreature && !aim.bHostile)
            choice.nAim = -1;
    }
    return choice;
}

int AimTargetCursor(int nKind, bool bCasting, bool bHostile)
{
    switch (nKind) {
    case AIM_KIND_MELEE:
        return CURSOR_MELEE;
    case AIM_KIND_SHOT:
        return CURSOR_SHOT;
    case AIM_KIND_SPELL:
        return bCasting ? CURSOR_SPELL_CASTING : bHostile ? CURSOR_SPELL_FOE : CURSOR_SPELL_FRIEND;
    default:
        return -1;
    }
}

SCursorTargets ChooseCursorTargets(CHero* pHero, CStoreable* pHovered)
{
    SCursorTargets targets;
    if (!pHero)
        return targets;
    // The aim target does not depend on the hovered object. An aimed shot without a target gives
    // kind -1, for which AimTargetCursor returns -1 too.
    if (pHero->GetActionState() == ACTION_STATE_AIMED_SHOT) {
        targets.m_pAimTarget = pHero->GetShotTarget();
        targets.m_nAimKind = targets.m_pAimTarget ? AIM_KIND_SHOT : -1;
        targets.m_nAimMarker = AimTargetCursor(targets.m_nAimKind, false, false);
    }
    // The hero and its own mount are no pointer targets; an aim target found above is still
    // returned.
    if (!pHovered || pHovered == pHero || pHovered == pHero->GetMount())
        return targets;
    const int nOrder = pHero->GetDefaultOrderFor(pHovered, 0, 0);
    // The target and its order are kept even when the order has no cursor and the marker is -1.
    if (nOrder > 0) {
        targets.m_pPointerTarget = pHovered;
        targets.m_nPointerOrder = nOrder;
        targets.m_nPointerMarker = PointerTargetCursor(*pHero, *pHovered, nOrder, targets.m_nPointerValue);
    }
    return targets;
}

void UpdatePointerTarget()
{
    // Picking comes first, so the targets are chosen from this pass's hovered object.
    PickHoveredObject();
    GetUserInterface().SetCursorTargets(ChooseCursorTargets(GetLocalHero(), GetHoveredObject()));
}
