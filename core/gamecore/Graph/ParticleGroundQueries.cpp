#include "gamecore/Graph/ParticleGroundQueries.h"

#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "gamecore/Session/PresentationWorld.h"

int GetGroundHeight(c_ENTITY*, int x, int y, int, int bWater, int)
{
    // The presentation host finds the level that holds the point (or clamps into the current one) and
    // gives its ground, or its water surface where that is higher and the water flag asks for it.
    IPresentationWorld* pHost = GetPresentationWorld();
    float fHeight = 0.0f;
    if (!pHost)
        return 0;
    pHost->GetGroundHeight(x, y, bWater, fHeight);
    return int(fHeight);
}

int IsBelowGround(c_ENTITY* pEntity, int x, int y, int z)
{
    if (!GetPresentationWorld())
        return 0;
    return GetGroundHeight(pEntity, x, y, 1, 1, 0) < z ? 1 : 0;
}

void InstallParticleGroundQueries()
{
    ParticleHooks().pfnGroundHeight = GetGroundHeight;
    ParticleHooks().pfnPositionTest = IsBelowGround;
}
