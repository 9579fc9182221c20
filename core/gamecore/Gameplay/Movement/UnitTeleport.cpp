#include "gamecore/Gameplay/Movement/UnitTeleport.h"

#include <algorithm>
#include <cstdint>

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/LocalHeroLevel.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

namespace {

// A flyer set down by a teleport hovers this far above the highest thing under it.
constexpr int32_t TELEPORT_FLIGHT_CLEARANCE = 128 + 512;
// How far from the target a unit entering a level without a walking map may be put.
constexpr int TELEPORT_FREE_PLACE_SEARCH = 320;
constexpr uint8_t MOVE_MODE_FLYING = 1;

void StopActions(CUnitBase& unit)
{
    for (CUnitBase* pUnit : {unit.GetMount(), &unit}) {
        if (!pUnit)
            continue;
        pUnit->ContinueAction(nullptr, 0);
        pUnit->SetActionState(0);
    }
    if (SScriptInstance* pScript = unit.GetScript())
        pScript->m_nWait = 0;
    if (unit.HasActions())
        unit.ExecuteQueuedCommands(0);
}

// The height the unit (or its mount, which carries it) is set down at; flyers keep their tilts level.
int32_t TeleportHeight(const CUnitBase& unit, CWorld& level, const CSPoint3D& position, uint8_t (&anDir)[3])
{
    if (unit.GetMoveMode() == MOVE_MODE_FLYING) {
        anDir[1] = anDir[2] = 0;
        return CUnitFlyable::GetLandingHeight(level, position.x, position.y) + TELEPORT_FLIGHT_CLEARANCE;
    }
    // On the ground the footprint is fitted there: the ground under its corners, and the tilts its fit
    // flags ask for.
    CSPoint3D fitted = position;
    int32_t anCorners[4];
    return FitFootprintToTerrain(level, unit.GetFootprintParams(), unit.GetTerrainFitFlags(),
                                 fitted, anDir, unit.GetHeightOffset(), false, anCorners);
}

// How far around a blocked point a placement looks for a free place.
constexpr int PLACEMENT_FREE_PLACE_SEARCH = 320;

// Whether the unit fits at the point: units that leave the ground test the spot in all three axes,
// walkers the ground and the objects standing there.
bool IsPlacementFree(const CUnitBase& unit, const CWorld& level, const CSPoint3D& point)
{
    if (unit.GetMoveMode() != 0)
        return IsSpotFree(level, point.x, point.y, point.z, unit.GetRadius(), &unit, 0) != 0;
    return IsPlaceFreeForUnitAt(unit, level, point.x, point.y, point.z, nullptr, nullptr, 0) != 0;
}

// The local player's hero is the one hero with a local control.
bool IsLocalHero(const CUnitBase& unit)
{
    return IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO) && static_cast<const CHero&>(unit).GetLocalHeroCtrl();
}

} // namespace

void TeleportUnit(CUnitBase& unit, CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3],
                  int nRouteReset, int bReplace, int bStop, int bKeepActions)
{
    if (!pLevel)
        pLevel = unit.GetLevel();
    if (unit.GetRider() || !pLevel)
        return;
    const bool bHero = IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO);
    const bool bHadMap = pLevel->HasPassabilityMap();
    if (!bHadMap && !bHero)
        return;
    ILocalHeroLevelHost* pLevelHost = IsLocalHero(unit) ? GetLocalHeroLevelHost() : nullptr;
    const bool bLevelChange = pLevel != unit.GetLevel();
    if (bLevelChange) {
        bReplace = 1;
        if (!bKeepActions)
            bStop = 1;
    }
    if (bStop)
        StopActions(unit);
    CRef<CUnitBase> mount;
    mount.Share(unit.GetMount());
    CUnitBase& carrier = mount.Get() ? *mount.Get() : unit;
    CSPoint3D target = position;
    uint8_t anTargetDir[3] = {anDir[0], anDir[1], anDir[2]};
    if (bReplace) {
        CRef<CStoreable> self;
        self.Share(&unit);
        for (CUnitBase* pUnit : {mount.Get(), &unit}) {
            if (pUnit && pUnit->GetLevel())
                pUnit->RemoveFromLevel(0);
        }
        if (pLevelHost && bLevelChange)
            pLevelHost->PrepareLevelAround(*pLevel, position);
        if (!bHadMap)
            FindFreePlaceNearUnit(unit, target, *pLevel, TELEPORT_FREE_PLACE_SEARCH, position, 1);
        target.z = TeleportHeight(carrier, *pLevel, target, anTargetDir);
        for (CUnitBase* pUnit : {mount.Get(), &unit}) {
            if (pUnit)
                pUnit->PlaceInLevel(pLevel, target, anTargetDir, 0, 0, 0);
        }
        if (mount.Get())
            unit.SyncRiderToMount();
        if (pLevelHost && bLevelChange)
            pLevelHost->OnLocalHeroLevelChanged(*pLevel);
    } else {
        // A mount, a flyer, a unit that moves or one whose footprint fits its corners to the ground is set
        // down anew.
        if (mount.Get() || carrier.GetMoveMode() == MOVE_MODE_FLYING || target.x != carrier.GetPosition().x ||
            target.y != carrier.GetPosition().y || (carrier.GetTerrainFitFlags() & GROUND_FIT_CORNERS))
            target.z = TeleportHeight(carrier, *pLevel, target, anTargetDir);
        carrier.SetPosition(target, anTargetDir);
        if (mount.Get()) {
            unit.SyncRiderToMount();
            if (CUnitMove* pCtrl = mount->GetChainMoveCtrl())
                pCtrl->ResetRoute(nRouteReset);
        }
    }
    if (CUnitMove* pCtrl = unit.GetMoveCtrl())
        pCtrl->ResetRoute(nRouteReset);
    if (bStop)
        StopActions(unit);
}

int PlaceUnitInLevel(CWorld* pLevel, CUnitBase& unit, const CSPoint3D& point, uint8_t nDirection, bool bSearch,
                     int32_t nDelay)
{
    if (!pLevel)
        pLevel = unit.GetLevel();
    if (!pLevel || (point.x >> 8) < 0 || (point.y >> 8) < 0 || (point.x >> 8) >= pLevel->GetWidth() ||
        (point.y >> 8) >= pLevel->GetHeight())
        return 0;
    // Another level that is not loaded keeps no turns for the unit to wait in.
    const bool bLoaded = pLevel->IsFullyLoaded();
    if (pLevel != unit.GetLevel() && !bLoaded)
        nDelay = 0;
    CSPoint3D target = point;
    if (bLoaded && !IsPlacementFree(unit, *pLevel, point) &&
        (!bSearch || !FindFreePlaceNearUnit(unit, target, *pLevel, PLACEMENT_FREE_PLACE_SEARCH, point, 1)))
        return 0;
    if (nDelay > 0) {
        // A longer wait would wrap the 16-bit count into none at all.
        unit.SetPendingTeleport(static_cast<int16_t>(std::min<int32_t>(nDelay, INT16_MAX)), target, nDirection,
                                static_cast<int16_t>(pLevel->GetLevelNumber()));
        return 1;
    }
    unit.CancelPendingTeleport();
    const uint8_t anDir[3] = {nDirection, 0, 0};
    TeleportUnit(unit, pLevel, target, anDir, 0, 1, 1, 0);
    return 1;
}
