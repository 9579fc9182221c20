/*
 * Keeps the physics' ceiling plane in step with the house the local hero is linked to. Each update
 * removes the old plane first and adds a new one only for a house with a ceiling, so repeated
 * calls do not pile planes up.
 */
#include "gamecore/Gameplay/Movement/HouseCeilingPlane.h"

#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"
#include "physiclib/Wraper/PhysicsDynamicElements.h"
#include "physiclib/Wraper/WorldScale.h"

namespace {

int32_t CeilingHeightOf(const CStoreable& house)
{
    return static_cast<int32_t>(house.GetParamsWord(HOUSE_WORD_CEILING_HEIGHT));
}

} // namespace

void CreateObjectBlockingPlane(const CStoreable* pHouse)
{
    CreatePhysicsDynamicElementManager();
    RemoveBlockingPlanes();
    // Checked after the removal, so a null house simply clears the ceiling.
    if (!pHouse || pHouse->GetObjectNumber() <= 0)
        return;
    SBlockingPlaneRecord plane;
    plane.fDistance =
        static_cast<float>(pHouse->GetPosition().z + CeilingHeightOf(*pHouse) - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD;
    AddElement(new CPhysicsBlockingPlane(pHouse->GetObjectNumber(), plane));
}

void UpdateLocalBlockingPlanes(const CStoreable& hero)
{
    const int nLocal = GetSession().m_nLocalPlayer;
    // Calls for other players' heroes leave the local hero's plane untouched.
    if (nLocal < 0 || GetPlayerIndexOfHero(&hero) != nLocal)
        return;
    const CStoreable* pHouse = hero.GetLinkedObject();
    if (pHouse && CeilingHeightOf(*pHouse) > 0) {
        CreateObjectBlockingPlane(pHouse);
        return;
    }
    CreatePhysicsDynamicElementManager();
    RemoveBlockingPlanes();
}
