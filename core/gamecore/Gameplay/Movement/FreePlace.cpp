/*
 * Walks outward from a point in rings and takes the first place that passes the map tests, the
 * avoided places and the unit scan. The landing check shares the unit scan but asks more of it:
 * unit radii count there and flyers do not. Nothing is reserved, so a caller placing several units
 * adds each result to the avoided places before the next search.
 */
#include "gamecore/Gameplay/Movement/FreePlace.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"

namespace {

// The widest units in use; cells this far beyond the clearance are looked into for their circles.
constexpr int MAX_UNIT_RADIUS = 256;

// No living unit but pIgnore lies within nClearance (plus its own radius with bAddRadius) of the place;
// with bGroundOnly only units standing on the ground count.
bool IsClearOfUnits(const CWorld& level, const CSPoint3D& place, int nClearance, const CStoreable* pIgnore,
                    bool bAddRadius, bool bGroundOnly)
{
    // A unit's centre can lie up to its own radius beyond the clearance and still reach in, so the
    // scan is widened by the largest radius.
    const int nReach = nClearance + (bAddRadius ? MAX_UNIT_RADIUS : 0);
    const int nMinX = std::max(0, (place.x - nReach) >> OBJECT_CELL_SHIFT);
    const int nMaxX = std::min(level.GetCellCountX() - 1, (place.x + nReach) >> OBJECT_CELL_SHIFT);
    const int nMinY = std::max(0, (place.y - nReach) >> OBJECT_CELL_SHIFT);
    const int nMaxY = std::min(level.GetCellCountY() - 1, (place.y + nReach) >> OBJECT_CELL_SHIFT);
    // The visitor returns true for a blocking unit, so a visit that reports true means the place
    // is taken.
    return !VisitUnitsInCells(level, nMinX, nMaxX, nMinY, nMaxY, [&](CUnitBase& unit) {
        if (&unit == pIgnore || !unit.HasFlag(OBJECT_FLAG_ALIVE) || (bGroundOnly && !unit.IsOnGround()))
            return false;
        return PlanarDistance(unit.GetPosition(), place) < nClearance + (bAddRadius ? unit.GetRadius() : 0);
    });
}

bool IsFree(const CWorld& level, const CSPoint3D& place, int nClearance, const std::vector<CSPoint3D>& arrAvoid,
            const CStoreable* pIgnore)
{
    // Map tests come first; the unit scan runs only for places that passed them and the avoided
    // list.
    if (!IsPointPassable(level, place.x, place.y) || !IsPlaceFreeOnGridSimple(level, place.x, place.y, nClearance))
        return false;
    for (const CSPoint3D& other : arrAvoid) {
        if (PlanarDistance(other, place) < nClearance)
            return false;
    }
    return IsClearOfUnits(level, place, nClearance, pIgnore, false, false);
}

} // namespace

bool FindFreePlaceNear(const CWorld& level, const CSPoint3D& start, int nSearch, int nClearance,
                       const std::vector<CSPoint3D>& arrAvoid, CSPoint3D& out, const CStoreable* pIgnore)
{
    // At least 1: a clearance of 0 would otherwise divide by zero below and never advance the
    // radius.
    const int nStep = std::max(1, nClearance);
    for (int nRadius = 0; nRadius <= nSearch; nRadius += nStep) {
        // Points on the ring about nStep apart, at least one (the start itself for radius 0).
        const int nPoints = std::clamp(nRadius * 6 / nStep, 1, 256);
        for (int i = 0; i < nPoints; ++i) {
            CSPoint3D place = start;
            AddVectorInDirection(place, static_cast<uint8_t>(i * 256 / nPoints), nRadius);
            if (!IsPointInLevel(level, place.x, place.y) || !IsFree(level, place, nClearance, arrAvoid, pIgnore))
                continue;
            int bInWater = 0;
            place.z = level.GetSurfaceHeight(place.x, place.y, bInWater);
            // Written only on success; after a failed search out still holds what the caller put
            // there.
            out = place;
            return true;
        }
    }
    return false;
}

bool IsPlaceFreeForLanding(const CWorld& level, int32_t x, int32_t y, int nRadius, const CStoreable* pSelf)
{
    return IsPointInLevel(level, x, y) && IsPlaceFreeOnGridSimple(level, x, y, nRadius) &&
           IsClearOfUnits(level, {x, y, 0}, nRadius, pSelf, true, true);
}
