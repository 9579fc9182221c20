/*
 * Decides whether a round body fits at a point of a level, and searches for free places and
 * straight paths with that test. FindBlockingObject is the core: it checks the level bounds, the
 * walking map, the promised places and then the objects of the nearby cells, and stops at the
 * first refusal. The unit wrappers fill an SBlockingQuery for it, and the searches put one
 * candidate after another to it. IsSpotFree is a separate test in three axes, which the free-place
 * search uses for bodies that do not walk. Nothing is remembered between calls: answers go out
 * through return values, reference parameters and the request.
 */
#include "gamecore/Gameplay/Movement/BlockingObjects.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"

namespace {

// A square of the walking map is 32 units wide. IsPlaceFreeOnGrid also writes this size as plain
// 32 and 16, so they must change together.
constexpr int SQUARE_SHIFT = 5;
constexpr int CELL_SIZE = 1 << OBJECT_CELL_SHIFT;
// A point this close to a cell's edge also looks into the neighbour cell: the margins cover the widest
// radii in use.
constexpr int CELL_LOW_MARGIN = 180;
constexpr int CELL_HIGH_MARGIN = 842;
constexpr uint32_t MOVE_FLAG_CARRIES_HERO = 0x1000;
// A body of this radius stands for a missing other unit beside which a place is sought.
constexpr int BESIDE_DEFAULT_RADIUS = 64;
constexpr int BESIDE_LOW_STEP = -96;
constexpr int BESIDE_HIGH_STEP = 128;
// Keeps the loop in IsPathClearForUnit advancing: with a radius of 0 as the step it would never
// reach the target.
constexpr int PATH_MIN_STEP = 6;
// Free-place rings lie this far apart; candidates on a ring the radius and this much more.
constexpr int RING_STEP = 64;
constexpr int RING_CANDIDATE_GAP = 6;
// Unit params flag: the unit walks (tested among objects and on the walking map).
constexpr uint32_t UNIT_PARAMS_WALKER = 0x1;

// Calls fnVisit once for every object (footprint parts as their host) of the one to four object cells
// around the point; stops when fnVisit answers true and answers whether it did.
bool VisitObjectsAround(const CWorld& level, int32_t x, int32_t y, const std::function<bool(CStoreable&)>& fnVisit)
{
    const int cx = x >> OBJECT_CELL_SHIFT, cy = y >> OBJECT_CELL_SHIFT;
    const int fx = x & (CELL_SIZE - 1), fy = y & (CELL_SIZE - 1);
    // Each comparison adds 0 or 1 cell: at 180 inside a cell the lower neighbour is visited, at
    // 181 it is not; 842 stays within the cell, 843 takes in the upper neighbour. The max and min
    // keep a point in a border cell from naming cells the level does not have.
    SCellRange range;
    range.nFirstX = std::max(0, cx - (fx <= CELL_LOW_MARGIN));
    range.nLastX = std::min(level.GetCellCountX() - 1, cx + (fx > CELL_HIGH_MARGIN));
    range.nFirstY = std::max(0, cy - (fy <= CELL_LOW_MARGIN));
    range.nLastY = std::min(level.GetCellCountY() - 1, cy + (fy > CELL_HIGH_MARGIN));
    struct SVisit {
        const std::function<bool(CStoreable&)>* pfnVisit;
        bool bStopped;
    } visit = {&fnVisit, false};
    // The cell walk takes a plain function and a context pointer, so fnVisit and its last answer
    // travel together in visit. The two answers have opposite senses: fnVisit says true to stop,
    // the callback says true to go on.
    VisitObjectsInCells(const_cast<CWorld&>(level), range, false,
                        [](CStoreable* pObject, void* pContext) {
                            auto& visit = *static_cast<SVisit*>(pContext);
                            visit.bStopped = (*visit.pfnVisit)(*pObject);
                            return !visit.bStopped;
                        },
                        &visit);
    return visit.bStopped;
}

bool IsUnit(const CStoreable& object)
{
    return IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE);
}

bool IsHero(const CUnitBase* pUnit)
{
    return pUnit && IsClassIdOf(pUnit->GetClassId(), CLASS_ID_HERO);
}

// Heroes walk where their physics lets them; the walking map does not hold them, nor a mount they ride.
bool SkipsGridTest(const CUnitBase* pMoving)
{
    if (!pMoving)
        return false;
    if (IsHero(pMoving))
        return true;
    // The flag alone is not enough: the same mount under another rider, or under none, is tested
    // on the map like other units.
    return (pMoving->GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & MOVE_FLAG_CARRIES_HERO) && IsHero(pMoving->GetRider());
}

bool IsExcluded(const CUnitBase& unit, const SBlockingQuery& query)
{
    const CUnitBase* pMoving = query.pMoving;
    // pMoving has to be checked first: it is dereferenced here, and a null one would also equal
    // the GetMount() of a unit that rides nothing.
    if (pMoving && (&unit == pMoving || &unit == pMoving->GetMount() || unit.GetMount() == pMoving))
        return true;
    return query.pExclusions &&
           std::find(query.pExclusions->begin(), query.pExclusions->end(), &unit) != query.pExclusions->end();
}

bool UnitBlocks(const CUnitBase& unit, int32_t x, int32_t y, int nRadius, const SBlockingQuery& query)
{
    // pSelf is exempt from the alive test only; it must still stand on the ground, and
    // bIgnoreUnits lets it pass as well.
    if (query.bIgnoreUnits || (!unit.HasFlag(OBJECT_FLAG_ALIVE) && &unit != query.pSelf) || !unit.IsOnGround())
        return false;
    const CSPoint3D& p = unit.GetPosition();
    int nReach = unit.GetRadius() + nRadius;
    if (&unit == query.pSelf)
        nReach += query.nSelfExtra;
    // Touching counts as blocked. With two radii of 32 the reach is 64, and a unit 48 away in x
    // and 32 in y measures 48 + 16 = 64, so it blocks.
    return ApproxLength2D(std::abs(p.x - x), std::abs(p.y - y)) <= nReach && !IsExcluded(unit, query);
}

// Only objects that stand with a footprint block: effects and missiles pass.
bool ObjectBlocks(const CStoreable& object, int32_t x, int32_t y, int32_t z, int nRadius)
{
    int nDistance = 0, nTop = 0, nIndex = 0, nSide = 0;
    return object.HasFootprint() &&
           FindFootprintBoxAtPoint({x, y, z}, object, nRadius, false, false, nDistance, nTop, nIndex, nSide);
}

bool IsNearPromisedPlace(int32_t x, int32_t y, int nRadius, const SBlockingQuery& query)
{
    if (!query.pPositions)
        return false;
    for (size_t i = 0; i < query.pPositions->size(); ++i) {
        const CSPoint3D& p = (*query.pPositions)[i];
        // The default nSkip of -1 matches no index. Places exactly 2 x radius apart are accepted,
        // unlike units that just touch in UnitBlocks.
        if (static_cast<int>(i) != query.nSkip && ApproxLength2D(std::abs(p.x - x), std::abs(p.y - y)) < 2 * nRadius)
            return true;
    }
    return false;
}

} // namespace

int IsPlaceFreeOnGrid(const CWorld& level, int32_t x, int32_t y, int nRadius, int bCheckObjects,
                      CRef<CStoreable>& blocker)
{
    // Emptied first, so that a refusal by an impassable square does not leave the caller with the
    // blocker of an earlier call.
    blocker.Release();
    if (!level.HasPassabilityMap())
        return 1;
    const int sx = x >> SQUARE_SHIFT, sy = y >> SQUARE_SHIFT;
    auto isSquareFree = [&](int qx, int qy) {
        if (!level.IsSquareFree(qx, qy))
            return false;
        if (CStoreable* pOccupant = bCheckObjects ? level.GetObjectAt(qx, qy) : nullptr) {
            blocker.Share(pOccupant);
            return false;
        }
        return true;
    };
    // The point's own square is tested apart, because the loop judges squares by their centres. A
    // point in a square's corner is 16 + 8 = 24 from that centre, so a radius of 10 would miss it.
    if (!isSquareFree(sx, sy))
        return 0;
    // One square more than the whole squares in the radius, as the point may lie anywhere in its
    // own: radius 40 gives 2 squares to each side. Squares beyond the map's edge are cut off and
    // do not block.
    const int r = nRadius / 32 + 1;
    for (int qy = std::max(0, sy - r); qy <= std::min(sy + r, level.GetSquareCountY() - 1); ++qy) {
        for (int qx = std::max(0, sx - r); qx <= std::min(sx + r, level.GetSquareCountX() - 1); ++qx) {
            if (ApproxLength2D(std::abs(qx * 32 + 16 - x), std::abs(qy * 32 + 16 - y)) <= nRadius &&
                !isSquareFree(qx, qy))
                return 0;
        }
    }
    return 1;
}

int FindBlockingObject(int& bGridFree, const CWorld& level, int32_t x, int32_t y, int32_t z, int nRadius,
                       const SBlockingQuery& query, CRef<CStoreable>& blocker)
{
    blocker.Release();
    bGridFree = 0;
    if (!IsPointInLevel(level, x, y))
        return 0;
    // Without a map everything inside the level is free: promised places and units are not looked
    // at either.
    if (!level.HasPassabilityMap()) {
        bGridFree = 1;
        return 1;
    }
    if (!SkipsGridTest(query.pMoving) && !IsPlaceFreeOnGrid(level, x, y, nRadius, query.bCheckGridObjects, blocker))
        return 0;
    // From here on a 0 comes with bGridFree at 1, which tells the caller that the map did not
    // refuse. A refusal by a promised place leaves blocker empty.
    bGridFree = 1;
    if (IsNearPromisedPlace(x, y, nRadius, query))
        return 0;
    if (query.bGridOnly)
        return 1;
    // The blocker is the first one met in the order of the cell walk, not the nearest. The cast to
    // CUnitBase relies on IsUnit having answered true.
    const bool bFound = VisitObjectsAround(level, x, y, [&](CStoreable& object) {
        const bool bBlocks = IsUnit(object) ? UnitBlocks(static_cast<CUnitBase&>(object), x, y, nRadius, query)
                                            : ObjectBlocks(object, x, y, z, nRadius);
        if (bBlocks)
            blocker.Share(&object);
        return bBlocks;
    });
    return bFound ? 0 : 1;
}

int FindBlockingObjectRef(const CWorld& level, int32_t x, int32_t y, int32_t z, int nRadius,
                          const SBlockingQuery& query)
{
    int bGridFree = 0;
    CRef<CStoreable> blocker;
    return FindBlockingObject(bGridFree, level, x, y, z, nRadius, query, blocker);
}

int IsPlaceFreeForUnitAt(const CUnitBase& unit, const CWorld& level, int32_t x, int32_t y, int32_t z,
                         const std::vector<const CUnitBase*>* pExclusions, const CUnitBase* pSelf, int nExtra)
{
    SBlockingQuery query;
    query.pMoving = &unit;
    query.pExclusions = pExclusions;
    query.pSelf = pSelf;
    query.nSelfExtra = nExtra;
    return FindBlockingObjectRef(level, x, y, z, unit.GetRadius(), query);
}

namespace {

// The unit's level, or with bMayCross the level that holds the point (the point turned into its
// coordinates); null when the point lies in none.
CWorld* LevelHoldingPoint(const CUnitBase& unit, int bMayCross, CSPoint3D& point)
{
    CWorld* pLevel = unit.GetLevel();
    if (bMayCross && pLevel) {
        CSPoint3D local = point;
        CWorld* pFound = nullptr;
        if (!pLevel->FindLevelAt(local, point, pFound, false) || !pFound)
            return nullptr;
        // Level and point change together; the bounds test below would otherwise compare
        // coordinates of one level with the size of another.
        pLevel = pFound;
        point = local;
    }
    return pLevel && IsPointInLevel(*pLevel, point.x, point.y) ? pLevel : nullptr;
}

} // namespace

int IsPlaceFreeForUnit(const CUnitBase& unit, int32_t x, int32_t y, int32_t z, int bMayCross,
                       const CUnitBase* pSelf, int nExtra)
{
    CSPoint3D point = {x, y, z};
    CWorld* pLevel = LevelHoldingPoint(unit, bMayCross, point);
    if (!pLevel)
        return 0;
    return IsPlaceFreeForUnitAt(unit, *pLevel, point.x, point.y, point.z, nullptr, pSelf, nExtra);
}

bool CanUnitStandAt(const CUnitBase& unit, int bMayCross)
{
    const CSPoint3D& at = unit.GetPosition();
    return IsPlaceFreeForUnit(unit, at.x, at.y, at.z, bMayCross, nullptr, 0) != 0;
}

bool CanBePushedAside(const CUnitBase& unit)
{
    return unit.HasFlag(OBJECT_FLAG_ALIVE) && unit.IsOnGround() && !unit.GetRider();
}

int IsSpotFree(const CWorld& level, int32_t x, int32_t y, int32_t nHeight, int nRadius, const CStoreable* pIgnore,
               int bSkip)
{
    // Comes before bSkip, so even a skipped test refuses a point outside the level.
    if (!IsPointInLevel(level, x, y))
        return 0;
    if (!level.HasPassabilityMap() || bSkip)
        return 1;
    // A height of 0 means that no landing height is asked for.
    if (nHeight != 0 && nHeight < CUnitFlyable::GetLandingHeight(level, x, y))
        return 0;
    return !VisitObjectsAround(level, x, y, [&](CStoreable& object) {
        // Being on the ground is not asked here, unlike in UnitBlocks: a living unit in the air
        // counts too, and its height difference decides whether it is in reach. Objects that are
        // not units never block this test.
        if (&object == pIgnore || !IsUnit(object) || !object.HasFlag(OBJECT_FLAG_ALIVE))
            return false;
        const CUnitBase& unit = static_cast<CUnitBase&>(object);
        const CSPoint3D& p = unit.GetPosition();
        return ApproxDistance3(std::abs(p.x - x), std::abs(p.y - y), std::abs(p.z - nHeight)) <=
               nRadius + unit.GetRadius();
    });
}

int FindPlaceBeside(const CUnitBase* pOther, int nExtra, int nMountOffset, CSPoint3D& out, uint8_t& nDirection,
                    const CUnitBase& unit)
{
    CWorld* pLevel = unit.GetLevel();
    const CSPoint3D& position = unit.GetPosition();
    const int b = pOther ? pOther->GetRadius() : BESIDE_DEFAULT_RADIUS;
    const int d = nExtra + b + unit.GetRadius();
    // How many bodies of diameter 2b fit around a circle of radius d (2 pi / 10 as 63 / 10 / 2).
    const int n = d * 63 / (2 * std::max(b, 1)) / 10;
    // Directions are bytes, 256 to the full turn. With both radii 64 and no extra, d is 128, n is
    // 128 * 63 / 128 / 10 = 6 and the step is 42, so the offsets tried are 0, +42, -42, +84, -84
    // and +126.
    const int nStep = 256 / std::max(n, 1);
    uint8_t nBase = pOther ? GetAngleFromTo(position.x, position.y, pOther->GetPosition().x, pOther->GetPosition().y)
                           : unit.GetYaw();
    if (unit.GetMount())
        nBase = static_cast<uint8_t>(nBase + nMountOffset);
    SBlockingQuery query;
    // The place is for pOther, so pOther does not block itself, while the unit it is to stand
    // beside counts as an obstacle like others unless it is pOther's mount or rider.
    query.pMoving = pOther;
    nDirection = nBase;
    for (int i = 0; i < n; ++i) {
        // Alternately on either side of the base, one step further each pair: base, +1, -1, +2, -2, ...
        const int nOffset = (i % 2 == 0) ? -nStep * (i / 2) : nStep * (i / 2 + 1);
        // The cast wraps the sum round the circle: base 250 with offset +42 becomes 36.
        nDirection = static_cast<uint8_t>(nBase + nOffset);
        CSPoint3D candidate;
        OffsetByDirection(candidate, position, nDirection, d);
        // The level pointer and the bounds are checked before the tests that need them.
        // IsLineClearToPoint is given y before x.
        if (!pLevel || !IsPointInLevel(*pLevel, candidate.x, candidate.y) ||
            !FindBlockingObjectRef(*pLevel, candidate.x, candidate.y, candidate.z, b, query) ||
            !CheckGroundHeightDiff(candidate.x, unit, candidate.y, BESIDE_LOW_STEP, BESIDE_HIGH_STEP) ||
            !IsLineClearToPoint(candidate.y, candidate.x, unit, &unit))
            continue;
        int bInWater = 0;
        // The tests ran with the height that came with the candidate; only the accepted place is
        // put on the surface.
        candidate.z = pLevel->GetSurfaceHeight(candidate.x, candidate.y, bInWater);
        out = candidate;
        return 1;
    }
    return 0;
}

int IsPathClearForUnit(const CUnitBase& unit, const CSPoint3D& target)
{
    CWorld* pLevel = unit.GetLevel();
    // The target is tested first, so a blocked end costs no walk along the line, and the loop
    // below can leave it out.
    if (!pLevel || !IsPlaceFreeForUnitAt(unit, *pLevel, target.x, target.y, target.z, nullptr, nullptr, 0))
        return 0;
    const CSPoint3D& from = unit.GetPosition();
    // 64-bit, because the difference is multiplied by the distance walked before it is divided.
    const int64_t dx = target.x - from.x, dy = target.y - from.y;
    const int nLength = GetLength2D(static_cast<int>(dx), static_cast<int>(dy));
    const int nStep = std::max<int>(unit.GetRadius(), PATH_MIN_STEP);
    // A target within one step is accepted on its own test, without the line test at the end.
    if (nLength <= nStep)
        return 1;
    // Radius 48 and length 200 give tests at 48, 96, 144 and 192. For a way of (120, 160) the
    // first lies at (28, 38), fractions dropped. All of them use the starting height.
    for (int nAt = nStep; nAt < nLength; nAt += nStep) {
        const int32_t x = from.x + static_cast<int32_t>(dx * nAt / nLength);
        const int32_t y = from.y + static_cast<int32_t>(dy * nAt / nLength);
        if (!IsPlaceFreeForUnitAt(unit, *pLevel, x, y, from.z, nullptr, nullptr, 0))
            return 0;
    }
    return IsLineClearToPoint(target.y, target.x, unit, &unit) ? 1 : 0;
}

namespace {

// Tests one candidate; 1 when it was taken (the search ends), with bFallback set when it is only the
// first free place of a blocked line.
int TryFreePlace(SFreePlaceRequest& request, CWorld& level, int32_t x, int32_t y, bool& bFallback)
{
    if (!IsPointInLevel(level, x, y))
        return 0;
    int bInWater = 0;
    const int32_t nSurface = level.GetSurfaceHeight(x, y, bInWater);
    int bFree;
    // Only the walker's test reads bIgnoreUnits, pPositions and nSkip. It runs at the height of
    // the centre, the other one at the surface under the candidate.
    if (request.bWalker) {
        SBlockingQuery query;
        query.pMoving = request.pIgnore;
        query.bIgnoreUnits = request.bIgnoreUnits;
        query.pPositions = request.pPositions;
        query.nSkip = request.nSkip;
        bFree = FindBlockingObjectRef(level, x, y, request.centre.z, request.nRadius, query);
    } else {
        bFree = IsSpotFree(level, x, y, nSurface, request.nRadius, request.pIgnore, 0);
    }
    if (!bFree)
        return 0;
    if (!request.bLine || IsLineClearBetween(request.centre.x, level, request.centre.y, x, y)) {
        request.out = {x, y, nSurface};
        return 1;
    }
    // Only the first free place without a clear line is kept. The search goes on, and a later
    // place with a clear line overwrites it in out.
    if (!bFallback) {
        request.out = {x, y, nSurface};
        bFallback = true;
    }
    return 0;
}

} // namespace

int FindFreePlaceNear(SFreePlaceRequest& request, CWorld& level)
{
    // Returns before the clamping, so the centre goes out unchanged even if it lies outside the
    // level.
    if (!level.HasPassabilityMap()) {
        request.out = request.centre;
        return 1;
    }
    // A reference: the clamped centre stays in the caller's request, as does a bLine switched off
    // below.
    CSPoint3D& c = request.centre;
    c.x = std::clamp(c.x, 0, level.GetWidth() * 256 - 1);
    c.y = std::clamp(c.y, 0, level.GetHeight() * 256 - 1);
    // With the centre on an impassable square the preference for clear lines is dropped, and the
    // first free place ends the search.
    if (request.bLine && !level.IsSquareFree(c.x >> SQUARE_SHIFT, c.y >> SQUARE_SHIFT))
        request.bLine = 0;
    const int nStep = request.nRadius + RING_CANDIDATE_GAP;
    bool bFallback = false;
    for (int k = 0; k <= request.nLargestRing; k += RING_STEP) {
        // On ring 0 both rows are the same single point, hence the break after the first.
        for (const int y : {c.y - k, c.y + k}) {
            for (int x = c.x - k; x <= c.x + k; x += nStep)
                if (TryFreePlace(request, level, x, y, bFallback))
                    return 1;
            if (k == 0)
                break;
        }
        if (k == 0)
            continue;
        // The columns start and end one step inside the rows, so corners are not tried twice.
        // Radius 32 on ring 64 has a step of 38: each row tries -64, -26, 12 and 50 from the
        // centre, each column -26 and 12.
        for (const int x : {c.x - k, c.x + k})
            for (int y = c.y - k + nStep; y <= c.y + k - nStep; y += nStep)
                if (TryFreePlace(request, level, x, y, bFallback))
                    return 1;
    }
    // No candidate ended the search; out holds the remembered place if there was one.
    return bFallback ? 1 : 0;
}

int FindFreePlaceNearUnit(const CUnitBase& unit, CSPoint3D& out, CWorld& level, int nLargestRing,
                          const CSPoint3D& centre, int bLine, const std::vector<CSPoint3D>* pReserved)
{
    SFreePlaceRequest request;
    request.nLargestRing = nLargestRing;
    request.centre = centre;
    request.nRadius = unit.GetRadius();
    request.pIgnore = &unit;
    request.bWalker = (unit.GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_WALKER) != 0;
    request.bLine = bLine;
    request.pPositions = pReserved;
    // out is written on success only, and the caller's centre stays as it was, since the clamping
    // works on the local request.
    if (!FindFreePlaceNear(request, level))
        return 0;
    out = request.out;
    return 1;
}
