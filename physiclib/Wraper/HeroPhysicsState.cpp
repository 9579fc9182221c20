/*
 * Saves, restores and adds to the movement statistics kept by the hero's physics character, which
 * is looked up through the character manager on every call. Storing and restoring walk the same
 * fields in the same order, so a change to one needs the same change in the other.
 */
#include "physiclib/Wraper/HeroPhysicsState.h"

#include "enginecore/StdLib/Archive.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "physiclib/Wraper/WorldScale.h"

namespace {

// Archives before 1.24 end the record after the jumps.
bool HasRiddenAndEvents(const CSArchive& archive)
{
    const uint32_t nVersion = archive.GetVersion();
    // A version word of 0x18010000 gives major 1 and minor 24, the first version with the last two
    // values.
    const uint32_t nMajor = (nVersion >> 16) & 0xFF, nMinor = nVersion >> 24;
    return nMajor > 1 || (nMajor == 1 && nMinor >= 24);
}

} // namespace

void StoreHeroPhysicsState(CSArchive& archive)
{
    // Without a hero character the record is written empty: a reader always finds its six values.
    const CPhysicsCharacterHero* pHero = CPhysicsCharacterManager::GetInstance().GetHero();
    const SHeroPhysicsStatistics s = pHero ? pHero->m_statistics : SHeroPhysicsStatistics{};
    archive.WriteF32(s.fWalked);
    archive.WriteF32(s.fSwum);
    archive.WriteF32(s.fHighestFall);
    archive.WriteI32(s.nJumps);
    archive.WriteF32(s.fRidden);
    archive.WriteI32(s.nEvents);
}

bool RestoreHeroPhysicsState(CSArchive& archive)
{
    SHeroPhysicsStatistics s;
    int32_t nJumps = 0, nEvents = 0;
    // The values are read even when there is no hero, so the archive moves past the record either
    // way. A failed read leaves the hero with cleared statistics, not with half of the saved ones.
    bool bOk = archive.ReadF32(s.fWalked) && archive.ReadF32(s.fSwum) && archive.ReadF32(s.fHighestFall) &&
               archive.ReadI32(nJumps);
    if (bOk && HasRiddenAndEvents(archive))
        bOk = archive.ReadF32(s.fRidden) && archive.ReadI32(nEvents);
    s.nJumps = nJumps;
    s.nEvents = nEvents;
    if (CPhysicsCharacterHero* pHero = CPhysicsCharacterManager::GetInstance().GetHero())
        pHero->m_statistics = bOk ? s : SHeroPhysicsStatistics{};
    return bOk;
}

void AddHeroRiddenDistance(int nWorldUnits)
{
    if (CPhysicsCharacterHero* pHero = CPhysicsCharacterManager::GetInstance().GetHero())
        pHero->m_statistics.fRidden += static_cast<float>(nWorldUnits) * PHYSICS_PER_WORLD;
}
