#include "gamecore/App/CursorTargets.h"

#include "gamecore/App/HoverPick.h"
#include "gamecore/App/LocalHero.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/UnitLoot.h"
#include "gamecore/Session/Session.h"

namespace {

// The cursor of a click that opens a storage: a shop keeper's goods, a body's loot, a gate.
int StorageCursor(const CHero& hero, const CStoreable& target)
{
    const uint32_t nClass = target.GetClassId();
    if (IsClassIdOf(nClass, CLASS_ID_SHOP_UNIT) && target.HasFlag(OBJECT_FLAG_ALIVE))
        return CURSOR_SHOP;
    if (IsClassIdOf(nClass, CLASS_ID_UNIT_BASE)) {
        const auto& body = static_cast<const CUnitBase&>(target);
        if (body.IsLootEmpty())
            return CURSOR_LOOT_EMPTY;
        return IsHeroPlayerInUnitMask(&hero, body) ? CURSOR_LOOT : CURSOR_LOOT_DENIED;
    }
    return IsClassIdOf(nClass, CLASS_ID_GATE) ? CURSOR_GATE : -1;
}

// A teleport's cursor by its kind: fixed, portal, or one a hero set up.
int TeleportCursor(const CStoreable& target)
{
    if (!IsClassIdOf(target.GetClassId(), CLASS_ID_TELEPORT))
        return -1;
    const uint32_t nKind = target.GetParamsWord(TELEPORT_WORD_KIND);
    return CURSOR_TELEPORT_FIRST + (nKind < 2 ? int(nKind) : 2);
}

} // namespace

int PointerTargetCursor(const CHero& hero, const CStoreable& target, int nOrder)
{
    switch (nOrder) {
    case COMMAND_MOUNT:
        return CURSOR_MOUNT;
    case COMMAND_GATE:
    case ORDER_INTERACT:
        return StorageCursor(hero, target);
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

SCursorTargets ChooseCursorTargets(CHero* pHero, CStoreable* pHovered)
{
    SCursorTargets targets;
    if (!pHero)
        return targets;
    if (pHero->GetActionState() == ACTION_STATE_AIMED_SHOT) {
        targets.m_pAimTarget = pHero->GetShotTarget();
        targets.m_nAimMarker = targets.m_pAimTarget ? CURSOR_SHOT : -1;
    }
    if (!pHovered || pHovered == pHero || pHovered == pHero->GetMount())
        return targets;
    const int nOrder = pHero->GetDefaultOrderFor(pHovered, 0, 0);
    if (nOrder > 0) {
        targets.m_pPointerTarget = pHovered;
        targets.m_nPointerMarker = PointerTargetCursor(*pHero, *pHovered, nOrder);
    }
    return targets;
}

void UpdatePointerTarget()
{
    PickHoveredObject();
    GetUserInterface().SetCursorTargets(ChooseCursorTargets(GetLocalHero(), GetHoveredObject()));
}
