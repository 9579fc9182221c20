#include "gamecore/Gameplay/Movement/UnitTeleport.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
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
int32_t TeleportHeight(const CUnitBase& unit, const CWorld& level, const CSPoint3D& position, uint8_t (&anDir)[3])
{
    if (unit.GetMoveMode() == MOVE_MODE_FLYING) {
        anDir[1] = anDir[2] = 0;
        return CUnitFlyable::GetLandingHeight(level, position.x, position.y) + TELEPORT_FLIGHT_CLEARANCE;
    }
    int bInWater = 0;
    return level.GetSurfaceHeight(position.x, position.y, bInWater);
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
        if (carrier.GetMoveMode() == MOVE_MODE_FLYING || target.x != carrier.GetPosition().x ||
            target.y != carrier.GetPosition().y)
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
