/*
 * Looks up a debug command's target afresh on each call, from the local player or the hovered
 * object, and turns every failed check into null, so callers only test the pointer.
 */
#include "gamecore/App/Debug/DebugCommandTargets.h"

#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Session/Session.h"

#include <algorithm>

int32_t DebugSquaresToUnits(int nSquares, int nOffset)
{
    // Widening before the multiplication keeps the product from overflowing: 3 squares with offset
    // 128 give 896, while 10000000 squares exceed the range and give INT32_MAX.
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{nSquares} * DEBUG_SQUARE_UNITS + nOffset, INT32_MIN, INT32_MAX));
}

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

CStoreable* GetDebugPointedOrHero(uint32_t nClassId)
{
    if (!IsDebugCommandGateOpen())
        return nullptr;
    CStoreable* pObject = GetHoveredObject();
    // The hero stands in only when nothing is hovered; a hovered object of another class yields
    // null below, not the hero.
    if (!pObject)
        pObject = GetDebugHero();
    return pObject && IsClassIdOf(pObject->GetClassId(), nClassId) ? pObject : nullptr;
}

CPlayerInterface* GetDebugLocalInterface()
{
    const CPlayer* pLocal = GetLocalPlayer();
    CPlayerInterface* pInterface = pLocal ? pLocal->GetInterface() : nullptr;
    // An interface whose slot differs from the session's local player counts as none.
    return pInterface && pInterface->GetSlot() == GetSession().m_nLocalPlayer ? pInterface : nullptr;
}
