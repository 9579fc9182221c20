#include "gamecore/Gameplay/Movement/LandingPlace.h"

#include <algorithm>

#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// The widest units in use; cells this far beyond the radius are looked into for their circles.
constexpr int MAX_UNIT_RADIUS = 256;

// No living unit standing on the ground (but pIgnore) has its circle within nRadius of the place.
bool IsClearOfGroundUnits(const CWorld& level, int32_t x, int32_t y, int nRadius, const CStoreable* pIgnore)
{
    const CSPoint3D place = {x, y, 0};
    const int nReach = nRadius + MAX_UNIT_RADIUS;
    const int nMinX = std::max(0, (x - nReach) >> OBJECT_CELL_SHIFT);
    const int nMaxX = std::min(level.GetCellCountX() - 1, (x + nReach) >> OBJECT_CELL_SHIFT);
    const int nMinY = std::max(0, (y - nReach) >> OBJECT_CELL_SHIFT);
    const int nMaxY = std::min(level.GetCellCountY() - 1, (y + nReach) >> OBJECT_CELL_SHIFT);
    return !VisitUnitsInCells(level, nMinX, nMaxX, nMinY, nMaxY, [&](CUnitBase& unit) {
        if (&unit == pIgnore || !unit.HasFlag(OBJECT_FLAG_ALIVE) || !unit.IsOnGround())
            return false;
        return PlanarDistance(unit.GetPosition(), place) < nRadius + unit.GetRadius();
    });
}

} // namespace

bool IsPlaceFreeForLanding(const CWorld& level, int32_t x, int32_t y, int nRadius, const CStoreable* pSelf)
{
    return IsPointInLevel(level, x, y) && IsPlaceFreeOnGridSimple(level, x, y, nRadius) &&
           IsClearOfGroundUnits(level, x, y, nRadius, pSelf);
}
