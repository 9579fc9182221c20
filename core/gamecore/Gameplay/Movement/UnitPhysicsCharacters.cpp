/*
 * Keeps circle characters in the hero's physics for the units and bulky objects around the hero. A
 * periodic scan of the object cells near the hero drops far characters, then creates one for each
 * living unit or flagged passive object within reach and removes those of dead units. Between
 * scans a unit's existing character is only moved, never created. Shapes come from the footprint
 * boxes, and positions and sizes are converted from world to physics units. The object number is
 * the key throughout, so objects numbered 0 or below are skipped.
 */
#include "gamecore/Gameplay/Movement/UnitPhysicsCharacters.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "physiclib/Wraper/WorldScale.h"

namespace {

// How far from the hero (world units, along each axis) units keep their characters.
constexpr int32_t HERO_REACH = 1440;

// Characters of units and horses near the hero, and of blockers.
constexpr int KIND_NPC = 102;
constexpr int KIND_HORSE = 103;
constexpr int KIND_BLOCKER = 104;
// Object cells of 1024 world units: the scan looks from two cells before the hero's to one after it.

// The rectangle around the object that its footprint boxes cover, in world units from its position.
struct SObjectBounds {
    int32_t nMinX = 0, nMaxX = 0, nMinY = 0, nMaxY = 0;
};
// False without footprint boxes, with the bounds left untouched: blockers are then not created,
// while units fall back on their radius.
bool GetObjectBounds(const CStoreable& object, SObjectBounds& bounds)
{
    const CGameMeshParams* pParams = object.GetFootprintParams();
    if (!pParams || pParams->boxes.IsEmpty())
        return false;
    // Inverted limits let the first box replace all four values; starting from zeros would always
    // pull the object's position into the rectangle.
    bounds = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (const SMeshParamsBox& box : pParams->boxes) {
        bounds.nMinX = std::min<int32_t>(bounds.nMinX, box.x0);
        bounds.nMaxX = std::max<int32_t>(bounds.nMaxX, box.x1);
        bounds.nMinY = std::min<int32_t>(bounds.nMinY, box.y0);
        bounds.nMaxY = std::max<int32_t>(bounds.nMaxY, box.y1);
    }
    return true;
}

// A square test that ignores z: offsets of 1440 on both axes are still within reach, 1441 on
// either one is not.
bool IsWithinHeroReach(const CSPoint3D& a, const CSPoint3D& b)
{
    return std::abs(a.x - b.x) <= HERO_REACH && std::abs(a.y - b.y) <= HERO_REACH;
}

// Heroes move their own characters (through their control); every other unit gets one.
bool HasOwnCharacterControl(const CUnitBase& unit)
{
    return IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO);
}

} // namespace

c_VECTOR WorldToPhysics(const CSPoint3D& position)
{
    // With the scale of 0.15625, x = 1024 becomes 160; a height of 4736 lies 640 above the origin
    // of 4096 and becomes 100.
    return {static_cast<float>(position.x) * PHYSICS_PER_WORLD, static_cast<float>(position.y) * PHYSICS_PER_WORLD,
            static_cast<float>(position.z - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD, 0};
}

void SyncUnitPhysicsCharacter(const CUnitBase& unit)
{
    const int nNumber = unit.GetObjectNumber();
    // The null test on the level must stay beside the comparison: with no current level, a unit
    // without a level would otherwise compare equal.
    if (nNumber <= 0 || HasOwnCharacterControl(unit) || !unit.GetLevel() || unit.GetLevel() != GetCurrentLevel())
        return;
    CPhysicsCharacterManager& manager = CPhysicsCharacterManager::GetInstance();
    const CPhysicsCharacter* pHero = manager.GetHero();
    if (!pHero || !manager.HasCharacter(nNumber))
        return;
    const CSPoint3D& position = unit.GetPosition();
    // The hero's place is read back from its physics character, not from the hero unit; z can stay
    // 0 because the reach test ignores it.
    const CSPoint3D hero = {static_cast<int32_t>(pHero->m_current.x * WORLD_PER_PHYSICS),
                            static_cast<int32_t>(pHero->m_current.y * WORLD_PER_PHYSICS), 0};
    if (!IsWithinHeroReach(position, hero))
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

void CreateObjectPhysicsBlocker(const CStoreable& object)
{
    SObjectBounds bounds;
    if (object.GetObjectNumber() <= 0 || !GetObjectBounds(object, bounds))
        return;
    // The circle is centred on the object's position, so the farther side counts: a footprint from
    // x = -100 to 300 gives 300 world units, 46.875 in physics.
    const float fRadius = float(std::max(std::abs(bounds.nMinX), std::abs(bounds.nMaxX))) * PHYSICS_PER_WORLD;
    const float fLength = float(std::max(std::abs(bounds.nMinY), std::abs(bounds.nMaxY))) * PHYSICS_PER_WORLD;
    CPhysicsCharacterManager::GetInstance().CreateCharacter(object.GetObjectNumber(), KIND_BLOCKER,
                                                            WorldToPhysics(object.GetPosition()), fRadius, fLength,
                                                            object.GetYaw(), 1);
}

void CreateObjectPhysicsBlockerOriented(const CStoreable& object)
{
    SObjectBounds b;
    if (object.GetObjectNumber() <= 0 || !GetObjectBounds(object, b))
        return;
    // Two circles of the half width at the ends of the long axis: the first one's centre, turned with
    // the object.
    const int32_t hx = (b.nMaxX - b.nMinX) / 2, hy = (b.nMaxY - b.nMinY) / 2, cy = (b.nMinY + b.nMaxY) / 2;
    // For a footprint of x -200 to 200 and y -50 to 50, hx = 200 and hy = 50: the first centre is
    // x = -150, the radius 50 and the length passed below 300, which leads to the other centre at
    // x = 150.
    int32_t x = (b.nMinX + b.nMaxX) / 2 - hx + hy, y = cy;
    // The offset is relative to the object, so it must be turned before the position is added.
    RotateByDirection(object.GetYaw(), x, y);
    const CSPoint3D& at = object.GetPosition();
    // The direction wraps at 256, so adding 64 is a quarter turn: a yaw of 200 gives 264, masked
    // to 8.
    CPhysicsCharacterManager::GetInstance().CreateCharacter(
        object.GetObjectNumber(), KIND_BLOCKER, WorldToPhysics({at.x + x, at.y + y, at.z}), float(hy) * PHYSICS_PER_WORLD,
        float(2 * (hx - hy)) * PHYSICS_PER_WORLD, (object.GetYaw() + 64) & 0xFF, 2);
}

void RemoveObjectPhysicsBlocker(const CStoreable& object)
{
    if (object.GetObjectNumber() <= 0)
        return;
    CPhysicsLockScope lock;
    CPhysicsCharacterManager::GetInstance().RemoveCharacter(object.GetObjectNumber());
}

namespace {

void UpdateUnitCharacter(const CUnitBase& unit)
{
    const int nNumber = unit.GetObjectNumber();
    if (nNumber <= 0 || HasOwnCharacterControl(unit))
        return;
    CPhysicsCharacterManager& manager = CPhysicsCharacterManager::GetInstance();
    // A dead unit can still be found in the cells, so the scan itself takes its character away.
    if (!unit.HasFlag(OBJECT_FLAG_ALIVE)) {
        CPhysicsLockScope lock;
        manager.RemoveCharacter(nNumber);
        return;
    }
    // Without footprint bounds the unit's own radius pushes.
    SObjectBounds bounds;
    float fRadius = float(unit.GetRadius()) * PHYSICS_PER_WORLD, fLength = 0;
    if (GetObjectBounds(unit, bounds)) {
        fRadius = float(std::max(std::abs(bounds.nMinX), std::abs(bounds.nMaxX))) * PHYSICS_PER_WORLD;
        fLength = float(std::max(std::abs(bounds.nMinY), std::abs(bounds.nMaxY))) * PHYSICS_PER_WORLD;
    }
    // This runs at every scan for a living unit within reach, so the number often has a character
    // already.
    manager.CreateCharacter(nNumber, unit.IsMountKind() ? KIND_HORSE : KIND_NPC, WorldToPhysics(unit.GetPosition()),
                            fRadius, fLength, unit.GetYaw(), 0);
}

struct SNearbyScan {
    CSPoint3D hero;
};

// The cells are coarser than the reach, hence the exact test on each object. The context must be
// an SNearbyScan, as the cast is unchecked.
bool VisitNearbyObject(CStoreable* pObject, void* pContext)
{
    const SNearbyScan& scan = *static_cast<const SNearbyScan*>(pContext);
    if (!IsWithinHeroReach(pObject->GetPosition(), scan.hero))
        return true;
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT)) {
        UpdateUnitCharacter(*static_cast<const CUnitBase*>(pObject));
    } else if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_PASSIVE)) {
        // The passive flags may be read only after the class test has made the cast valid. If both
        // flags are set, the plain circle wins.
        const uint32_t nFlags = static_cast<const CPassive*>(pObject)->GetPassiveFlags();
        if (nFlags & PASSIVE_PHYSICS_BLOCKER)
            CreateObjectPhysicsBlocker(*pObject);
        else if (nFlags & PASSIVE_PHYSICS_BLOCKER_ORIENTED)
            CreateObjectPhysicsBlockerOriented(*pObject);
    }
    return true;
}

int s_nScanInterval = 0;
int s_nScanCalls = 0;

} // namespace

void UpdateNearbyPhysicsCharacters(int nInterval, CUnitBase& hero)
{
    if (nInterval != s_nScanInterval) {
        s_nScanInterval = nInterval;
        s_nScanCalls = 0;
    }
    // With an interval of 3, calls 0, 3 and 6 scan. The lower bound of 1 avoids a division by zero
    // and makes an interval of 0 scan on every call.
    if (s_nScanCalls++ % std::max(1, nInterval) != 0)
        return;
    // Comes before the level test, so far characters go even while the hero is in no level.
    CPhysicsCharacterManager::GetInstance().RemoveFarCharacters();
    CWorld* pLevel = hero.GetLevel();
    if (!pLevel)
        return;
    const CSPoint3D& at = hero.GetPosition();
    // At x = 5000 the hero is in column 4 and columns 2 to 5 are scanned; in column 0 the clamp
    // leaves 0 and 1.
    const int cx = at.x >> OBJECT_CELL_SHIFT, cy = at.y >> OBJECT_CELL_SHIFT;
    SCellRange range;
    range.nFirstX = std::max(0, cx - 2);
    range.nLastX = std::min(GetCellColumns(*pLevel) - 1, cx + 1);
    range.nFirstY = std::max(0, cy - 2);
    range.nLastY = std::min(GetCellRows(*pLevel) - 1, cy + 1);
    SNearbyScan scan{at};
    VisitObjectsInCells(*pLevel, range, false, VisitNearbyObject, &scan);
}
