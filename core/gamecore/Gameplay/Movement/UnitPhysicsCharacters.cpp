#include "gamecore/Gameplay/Movement/UnitPhysicsCharacters.h"

#include <cmath>

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

namespace {

constexpr float PHYSICS_PER_WORLD = 0.15625f;
constexpr float WORLD_PER_PHYSICS = 6.4f;
constexpr int32_t WORLD_Z_ORIGIN = 4096;
// How far from the hero (world units, along each axis) units keep their characters.
constexpr int32_t HERO_REACH = 1440;

// Heroes move their own characters (through their control); every other unit gets one.
bool HasOwnCharacterControl(const CUnitBase& unit)
{
    return IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO);
}

} // namespace

c_VECTOR WorldToPhysics(const CSPoint3D& position)
{
    return {static_cast<float>(position.x) * PHYSICS_PER_WORLD, static_cast<float>(position.y) * PHYSICS_PER_WORLD,
            static_cast<float>(position.z - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD, 0};
}

void SyncUnitPhysicsCharacter(const CUnitBase& unit)
{
    const int nNumber = unit.GetObjectNumber();
    if (nNumber <= 0 || HasOwnCharacterControl(unit) || !unit.GetLevel() || unit.GetLevel() != GetCurrentLevel())
        return;
    CPhysicsCharacterManager& manager = CPhysicsCharacterManager::GetInstance();
    const CPhysicsCharacter* pHero = manager.GetHero();
    if (!pHero || !manager.HasCharacter(nNumber))
        return;
    const CSPoint3D& position = unit.GetPosition();
    const auto nHeroX = static_cast<int32_t>(pHero->m_current.x * WORLD_PER_PHYSICS);
    const auto nHeroY = static_cast<int32_t>(pHero->m_current.y * WORLD_PER_PHYSICS);
    if (std::abs(position.x - nHeroX) > HERO_REACH || std::abs(position.y - nHeroY) > HERO_REACH)
        return;
    manager.SetCharacterPosition(WorldToPhysics(position), nNumber, unit.GetYaw());
}

void RemoveUnitPhysicsCharacter(const CUnitBase& unit)
{
    const int nNumber = unit.GetObjectNumber();
    if (nNumber <= 0 || HasOwnCharacterControl(unit))
        return;
    CPhysicsLockScope lock;
    CPhysicsCharacterManager::GetInstance().RemoveCharacter(nNumber);
}
