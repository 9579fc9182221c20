#pragma once
// Whether a unit of a given radius fits at a point: on the level's walking map, among the objects whose
// footprints stand there and among the units standing on the ground; and the searches built on that
// test (a place beside another unit, a straight path that is free). Distances in the plane are the
// approximate max + min / 2. Points outside the level are never free. Integer-only, as every peer must
// agree. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"

class CStoreable;
class CUnitBase;
class CWorld;

// 1 when a circle of nRadius fits on passable squares of the walking map (and, with bCheckObjects, no
// object occupies those squares; the occupant is answered in blocker). A level without a map: 1.
int IsPlaceFreeOnGrid(const CWorld& level, int32_t x, int32_t y, int nRadius, int bCheckObjects,
                      CRef<CStoreable>& blocker);

// What FindBlockingObject looks at besides the point and the radius.
struct SBlockingQuery {
    // The unit that wants to stand there: never blocked by itself, its mount or its rider.
    const CUnitBase* pMoving = nullptr;
    // Only the walking map (and the promised positions) count.
    int bGridOnly = 0;
    // Units do not block.
    int bIgnoreUnits = 0;
    // Units that do not block.
    const std::vector<const CUnitBase*>* pExclusions = nullptr;
    // Places already promised to others, each to be kept 2 x radius away from; nSkip is not looked at.
    const std::vector<CSPoint3D>* pPositions = nullptr;
    int nSkip = -1;
    // A dead self unit still blocks, and it reaches nSelfExtra further.
    const CUnitBase* pSelf = nullptr;
    int nSelfExtra = 0;
    // The walking-map test also asks for squares without occupants.
    int bCheckGridObjects = 0;
};
// 1 when nothing blocks a unit of nRadius at (x, y); otherwise 0 with the first blocker found. bGridFree
// tells whether the walking-map test passed (heroes and mounts carrying one skip it).
int FindBlockingObject(int& bGridFree, const CWorld& level, int32_t x, int32_t y, int32_t z, int nRadius,
                       const SBlockingQuery& query, CRef<CStoreable>& blocker);
// FindBlockingObject without the blocker and the grid flag.
int FindBlockingObjectRef(const CWorld& level, int32_t x, int32_t y, int32_t z, int nRadius,
                          const SBlockingQuery& query);
// The unit (its radius, itself moving) would fit at the point in the level.
int IsPlaceFreeForUnitAt(const CUnitBase& unit, const CWorld& level, int32_t x, int32_t y, int32_t z,
                         const std::vector<const CUnitBase*>* pExclusions, const CUnitBase* pSelf, int nExtra);
// The same in the unit's level; with bMayCross in the level that holds the point (its coordinates
// turned into that level's). 0 outside.
int IsPlaceFreeForUnit(const CUnitBase& unit, int32_t x, int32_t y, int32_t z, int bMayCross,
                       const CUnitBase* pSelf, int nExtra);
// The unit fits where it stands now (itself, its mount and its rider never block it); with bMayCross the
// place is looked up in the neighbour level that holds it.
bool CanUnitStandAt(const CUnitBase& unit, int bMayCross);
// A gate or a teleport may move the unit out of its way: it lives and stands on the ground, and carries
// no rider (a rider is moved together with its mount).
bool CanBePushedAside(const CUnitBase& unit);

// 1 when no living unit (but pIgnore) stands within reach of (x, y, nHeight) in three axes and a
// nonzero nHeight is not below the landing height there. bSkip, or a level without a map: 1.
int IsSpotFree(const CWorld& level, int32_t x, int32_t y, int32_t nHeight, int nRadius, const CStoreable* pIgnore,
               int bSkip);

// A request for the nearest free place around a centre (FindFreePlaceNear).
struct SFreePlaceRequest {
    // Rings of candidates every 64 units out to this distance.
    int nLargestRing = 0;
    CSPoint3D centre = {};
    int nRadius = 0;
    const CUnitBase* pIgnore = nullptr;
    // A walker is tested among the objects and on the walking map (FindBlockingObjectRef), anything
    // else among the units at its ground height (IsSpotFree).
    int bWalker = 0;
    // Places reached by a clear straight line from the centre are preferred.
    int bLine = 0;
    // The place found, on the surface there.
    CSPoint3D out = {};
    // Passed on to the blocking test.
    int bIgnoreUnits = 0;
    const std::vector<CSPoint3D>* pPositions = nullptr;
    int nSkip = -1;
};
// Searches the square rings around the centre (clamped into the level), candidates radius + 6 apart,
// row before and after, then the columns: 1 with the first free place (with the line flag, the first
// reached by a clear line, else the first free one). A level without a walking map: the centre as it
// was asked for.
int FindFreePlaceNear(SFreePlaceRequest& request, CWorld& level);
// The request of a unit: its radius, itself ignored, a walker unless its params say otherwise (flag
// 0x1 of its params flags), kept away from the places in pReserved.
int FindFreePlaceNearUnit(const CUnitBase& unit, CSPoint3D& out, CWorld& level, int nLargestRing,
                          const CSPoint3D& centre, int bLine, const std::vector<CSPoint3D>* pReserved = nullptr);

// A free place for pOther (or a body of radius 64) beside the unit, nExtra further than touching,
// tried alternately on both sides of the direction from pOther toward the unit (the unit's facing
// without pOther; nMountOffset added for a mounted unit). 1 with the place and its direction; else 0
// with the last direction tried.
int FindPlaceBeside(const CUnitBase* pOther, int nExtra, int nMountOffset, CSPoint3D& out, uint8_t& nDirection,
                    const CUnitBase& unit);

// The unit could walk straight to the target: the target and every point a radius apart on the way
// are free for it, and the line crosses no occupied square.
int IsPathClearForUnit(const CUnitBase& unit, const CSPoint3D& target);
