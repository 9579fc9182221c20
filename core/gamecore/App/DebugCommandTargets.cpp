/*
 * Picks the object a debug command acts on, the living local hero or the hovered object of a
 * wanted class, and answers null while the debug-command gate is closed.
 */
#include "gamecore/App/DebugCommandTargets.h"

#include "gamecore/App/HoverPick.h"
#include "gamecore/App/Player.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"

CHero* GetDebugHero()
{
    const CPlayer* pLocal = IsDebugCommandGateOpen() ? GetLocalPlayer() : nullptr;
    auto* pHero = pLocal ? dynamic_cast<CHero*>(pLocal->GetHero()) : nullptr;
    return pHero && pHero->HasFlag(OBJECT_FLAG_ALIVE) ? pHero : nullptr;
}

CStoreable* GetDebugPointedObject(uint32_t nClassId)
{
    CStoreable* pObject = IsDebugCommandGateOpen() ? GetHoveredObject() : nullptr;
    return pObject && IsClassIdOf(pObject->GetClassId(), nClassId) ? pObject : nullptr;
}

// The hero stands in only when nothing is hovered: a hovered object of another class gives null,
// not the hero.
CStoreable* GetDebugPointedOrHero(uint32_t nClassId)
{
    if (!IsDebugCommandGateOpen())
        return nullptr;
    CStoreable* pObject = GetHoveredObject();
    if (!pObject)
        pObject = GetDebugHero();
    return pObject && IsClassIdOf(pObject->GetClassId(), nClassId) ? pObject : nullptr;
}
