/*
 * Answers geometric questions about what stands between two places: whether a trace meets ground,
 * water or footprints, where a line enters and leaves a footprint, and where a unit could stand
 * beside an object or around a point. Traces walk a segment in 16-unit samples, reading terrain
 * heights, the occupancy map or the passability map, and only the sight trace goes on to test
 * object footprints exactly. Box tests first turn points into the box's own frame, so the
 * comparisons there are along the axes. The two place searches combine these tests with a
 * blocking-object query. No state is kept between calls, and several functions take y before x or
 * the level between coordinates, so argument order needs care.
 */
#include "gamecore/Gameplay/LinesOfSight.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/Session.h"

namespace {

// Passive objects whose params flags hold this bit block lines of sight.
constexpr uint32_t PASSIVE_BLOCKS_SIGHT = 0x4000;
// A network game's traces leave out this much at either end, and take shorter ones as clear.
constexpr int NETWORK_END_PULL = 32;
// Twice the end pull: a trace this short would have nothing left between its pulled-in ends.
constexpr int NETWORK_SHORT_TRACE = 64;
// The water test of a network game looks this far to the four sides.
constexpr int NETWORK_WATER_PROBE = 25;
// An own footprint this near a sample explains its occupied square.
constexpr int OWN_FOOTPRINT_REACH = 16;
constexpr int SMALL_GROUND_STEP = 96;
// A place beside an object may lie this much below or above it.
constexpr int STAND_PLACE_LOW = -96;
constexpr int STAND_PLACE_HIGH = 128;
constexpr int MIN_STAND_STEP = 16;
// The radius assumed for a place around a point when no unit is given.
constexpr int DEFAULT_PLACE_RADIUS = 64;

// The samples of a segment: positions kept x 256, 16 units a step.
class CLineStepper {
public:
    // Both ends stay out of the samples. A length of 160 gives 160 / 16 - 1 = 9 samples, at 16 to
    // 144 units from the start; a length below 32 gives none, so such a segment passes any test
    // that relies on samples alone.
    CLineStepper(const CSPoint3D& from, const CSPoint3D& to, int nLength)
    {
        // Keeps the divisions below valid for a segment of length zero.
        const int64_t e = std::max(nLength, 1);
        m_an[0] = int64_t{from.x} * 256;
        m_an[1] = int64_t{from.y} * 256;
        m_an[2] = int64_t{from.z} * 256;
        // 4096 is 16 units times the 256 of the fixed-point scale. The product is formed in 64
        // bits because a coordinate difference times 4096 can exceed 32.
        m_anStep[0] = (int64_t{to.x} - from.x) * 4096 / e;
        m_anStep[1] = (int64_t{to.y} - from.y) * 4096 / e;
        m_anStep[2] = (int64_t{to.z} - from.z) * 4096 / e;
        m_nLeft = nLength / 16 - 1;
    }
    // The next sample; false after the last.
    bool Next(CSPoint3D& sample)
    {
        if (m_nLeft-- <= 0)
            return false;
        for (int i = 0; i < 3; ++i)
            m_an[i] += m_anStep[i];
        sample = {static_cast<int32_t>(m_an[0] / 256), static_cast<int32_t>(m_an[1] / 256),
                  static_cast<int32_t>(m_an[2] / 256)};
        return true;
    }

private:
    int64_t m_an[3];
    int64_t m_anStep[3];
    int m_nLeft;
};

int SegmentLength(const CSPoint3D& from, const CSPoint3D& to)
{
    return GetLength3D(to.x - from.x, to.y - from.y, to.z - from.z);
}

// Height of the water surface at the corner of the 32-unit square, or 0 where the square is dry.
// Callers compare it with a ground level that is never negative, so dry land never loses to water.
int WaterLevel(const CWorld& level, int x, int y)
{
    int bInWater = 0;
    const int nSurface = level.GetSurfaceHeight(x & ~31, y & ~31, bInWater);
    return bInWater ? nSurface : 0;
}

// The raw altitude sample, raised to the pool of the square with bPools.
int GroundLevel(const CWorld& level, int x, int y, bool bPools)
{
    // Altitudes are read at the corner of a 64-unit square, so x = 100 reads the sample at 64. The
    // mask keeps the low 15 bits as the height.
    const int nAltitude = static_cast<int>(level.GetAltitude(x & ~63, y & ~63) & 0x7FFF);
    int32_t nPool = 0;
    return bPools && level.GetWaterPoolLevel(x, y, nPool) ? std::max(nAltitude, static_cast<int>(nPool)) : nAltitude;
}

// The class test must come first: it is what makes the cast to the passive type valid.
bool IsSightBlocker(const CStoreable& object)
{
    return IsClassIdOf(object.GetClassId(), CLASS_ID_SIMPLE_PASSIVE) &&
           (static_cast<const CSimplePassive&>(object).GetPassiveFlags() & PASSIVE_BLOCKS_SIGHT);
}

// A blocking object of the cell that the whole segment meets.
bool CellBlocksSegment(CWorld& level, int nCellX, int nCellY, const CSPoint3D& from, const CSPoint3D& to,
                       const CStoreable* pIgnored)
{
    // Samples may lie outside the level, where there is no cell to ask and so nothing that blocks.
    if (nCellX < 0 || nCellY < 0 || nCellX >= level.GetCellCountX() || nCellY >= level.GetCellCountY())
        return false;
    CObjectsList* pCell = level.GetCell(nCellX, nCellY);
    if (!pCell || !pCell->GetFirst())
        return false;
    // The once-iterator drops an object that this walk has met before, hence the null test on its
    // result.
    CStoreableOnceListIterator once;
    CObjectsListIterator iterator(*pCell, false);
    while (CStoreable* pMet = iterator.Next()) {
        CStoreable* pObject = once.Visit(pMet);
        if (pObject && pObject != pIgnored && IsSightBlocker(*pObject) &&
            SegmentHitsFootprint(from, pObject->GetPosition(), *pObject, pObject->GetYaw(), to, true))
            return true;
    }
    return false;
}

// A mounted unit counts at the height of its mount, not at its own position.
int ObjectHeight(const CStoreable& object)
{
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE)) {
        if (const CUnitBase* pMount = static_cast<const CUnitBase&>(object).GetMount())
            return pMount->GetPosition().z;
    }
    return object.GetPosition().z;
}

// The point is taken by value because it is clamped first: a place outside the level reads the
// surface at the border.
int SurfaceAt(const CWorld& level, CSPoint3D point)
{
    ClampPointToLevel(point, level);
    int bInWater = 0;
    return level.GetSurfaceHeight(point.x, point.y, bInWater);
}

// The object itself decides whether a box of this kind counts. Boxes it does not accept are
// skipped by the segment, line-crossing and stand-place routines alike.
bool IsSolidBox(const CStoreable& object, const SMeshParamsBox& box)
{
    return object.AcceptsHitKind(GetBoxKindBits(box), 0, nullptr);
}

// The offset of a point from the object, turned into the frame of one of its boxes.
void IntoBoxFrame(int32_t& x, int32_t& y, const CSPoint3D& point, const CSPoint3D& position, uint8_t nHeading,
                  const SMeshParamsBox& box)
{
    x = point.x - position.x;
    y = point.y - position.y;
    UnrotateBoxPoint(x, y, box, nHeading);
}

// The own object's footprint reaches the sample.
bool OwnFootprintNear(const CStoreable& own, const CSPoint3D& sample)
{
    int nDistance = 0, nTop = 0, nIndex = 0, nSide = 0;
    return FindFootprintBoxAtPoint(sample, own, OWN_FOOTPRINT_REACH, false, false, nDistance, nTop, nIndex, nSide);
}

// Z component of the planar cross product: positive when v turns counter-clockwise from u with y
// pointing up, zero when they are parallel.
int64_t Cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy)
{
    return ux * vy - uy * vx;
}

// The value at t along p..q where the coordinate a runs from pa to qa and t is where a = edge.
int32_t Interpolate(int32_t p, int32_t q, int32_t pa, int32_t qa, int32_t edge)
{
    // pa and qa must differ; the callers make sure by testing that the ends lie on different sides
    // of the edge. With p = 0, q = 100, pa = 10, qa = 30 and edge = 15 the result is 100 * 5 / 20
    // = 25.
    return static_cast<int32_t>(p + (int64_t{q} - p) * (int64_t{edge} - pa) / (int64_t{qa} - pa));
}

// Squared distance, enough for comparing candidates and free of a square root; 64 bits hold the
// squares.
int64_t PlanarDistanceSquared(const CSPoint3D& a, const CSPoint3D& b)
{
    const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// The four crossings of a slanted line with the lines of the box's edges, in the order x0, x1, y0, y1,
// each with the range of the other axis it must fall in.
struct SEdgeCrossing {
    CSPoint3D point;
    int32_t nCoordinate; // the coordinate that must lie on the edge
    int32_t nLow, nHigh;
};

// Writes the line as y = t * x + g in the box's frame. Directions count 256 to a turn, with 0
// along the y axis, so one of the two tangents has no finite value at multiples of 64; the caller
// must handle those directions before coming here.
std::array<SEdgeCrossing, 4> EdgeCrossings(const CSPoint3D& p, const SMeshParamsBox& box, uint8_t d)
{
    const int32_t t = TanTable256(static_cast<uint8_t>(64 - d)); // dy / dx
    const int32_t u = TanTable256(d);                            // dx / dy
    const int32_t g = p.y - FixedMulTrunc(p.x, t);
    const auto atX = [&](int32_t x) { return SEdgeCrossing{{x, FixedMulTrunc(x, t) + g, 0}, FixedMulTrunc(x, t) + g, box.y0, box.y1}; };
    const auto atY = [&](int32_t y) { return SEdgeCrossing{{FixedMulTrunc(y - g, u), y, 0}, FixedMulTrunc(y - g, u), box.x0, box.x1}; };
    return {atX(box.x0), atX(box.x1), atY(box.y0), atY(box.y1)};
}

// The crossings within the edge ranges widened by nWiden take the free out points in turn; true once
// both are taken.
bool TakeCrossings(const std::array<SEdgeCrossing, 4>& crossings, int nWiden, CSPoint3D (&aOut)[2], int& nTaken)
{
    // The range is half-open: with edges 0 to 100 and nWiden 10, coordinates -10 to 109 count.
    // nTaken is carried over between calls, so a second, wider pass fills only what the first left
    // free.
    for (const SEdgeCrossing& crossing : crossings) {
        if (crossing.nCoordinate < crossing.nLow - nWiden || crossing.nCoordinate >= crossing.nHigh + nWiden)
            continue;
        aOut[nTaken++] = crossing.point;
        if (nTaken == 2)
            return true;
    }
    return false;
}

// One candidate place beside a footprint box: side 0 below y0, 1 beyond x1, 2 beyond y1, 3 before x0,
// at k steps along the side; false when the side is shorter.
bool SidePlace(const SMeshParamsBox& box, int nSide, int k, int s, int m, int32_t& x, int32_t& y)
{
    // The place is s + m outside the side, and k * s along it from the low corner. A side of 100
    // with s = 32 yields k = 0 to 3 (0, 32, 64, 96); k = 4 asks for 128 and returns false, which
    // ends the caller's loop.
    const int nAlong = k * s;
    const bool bAlongX = nSide == 0 || nSide == 2;
    if (nAlong > (bAlongX ? box.x1 - box.x0 : box.y1 - box.y0))
        return false;
    switch (nSide) {
    case 0:
        x = box.x0 + nAlong, y = box.y0 - s - m;
        break;
    case 1:
        x = box.x1 + s + m, y = box.y0 + nAlong;
        break;
    case 2:
        x = box.x0 + nAlong, y = box.y1 + s + m;
        break;
    default:
        x = box.x0 - s - m, y = box.y0 + nAlong;
        break;
    }
    return true;
}

} // namespace

int GetTraceSurfaceHeight(const CWorld& level, int x, int y, bool bNetwork, bool bPools)
{
    // Outside a network game the higher of ground and water counts, so a water surface stops a
    // trace just as ground does.
    const int G = GroundLevel(level, x, y, bPools), W = WaterLevel(level, x, y);
    if (!bNetwork)
        return std::max(G, W);
    if (G >= W)
        return G;
    const int anProbe[4][2] = {{x + NETWORK_WATER_PROBE, y},
                               {x - NETWORK_WATER_PROBE, y},
                               {x, y + NETWORK_WATER_PROBE},
                               {x, y - NETWORK_WATER_PROBE}};
    // Water above the ground counts only when at least three of the four probes are wet too, so a
    // narrow strip or the edge of a shore gives the ground height instead. A probe outside the
    // level counts as wet.
    int nWet = 0;
    for (const auto& probe : anProbe) {
        if (!IsPointInLevel(level, probe[0], probe[1]) ||
            GroundLevel(level, probe[0], probe[1], bPools) < WaterLevel(level, probe[0], probe[1]))
            ++nWet;
    }
    return nWet > 2 ? W : G;
}

// Each sample must lie on or above the surface. Where its square is occupied, the objects of its
// cell are tested against the whole segment rather than against the sample, so a thin footprint
// between two samples is still met. On success out is the end point.
bool IsSegmentClearOfObjects(CWorld& level, const CSPoint3D& from, const CSPoint3D& to, CSPoint3D& out,
                             const CStoreable* pIgnored)
{
    // On failure out holds the start, or the latest sample at which a newly entered occupied cell
    // was tested and let the segment pass. Samples over free squares, and further samples in the
    // same cell, do not move it.
    out = from;
    CSPoint3D a = from, b = to;
    int nLength = SegmentLength(a, b);
    if (nLength == 0)
        return true;
    const bool bNetwork = IsNetworkSession();
    if (bNetwork) {
        if (nLength <= NETWORK_SHORT_TRACE)
            return true;
        // Moves both ends inward along the segment. For a run of 320 units along x the pull is 320
        // * 32 / 320 = 32, leaving 256 units and 15 samples. The short-trace return above keeps
        // the ends from passing each other.
        const CSPoint3D d = {b.x - a.x, b.y - a.y, b.z - a.z};
        const int32_t anPull[3] = {static_cast<int32_t>(int64_t{d.x} * NETWORK_END_PULL / nLength),
                                   static_cast<int32_t>(int64_t{d.y} * NETWORK_END_PULL / nLength),
                                   static_cast<int32_t>(int64_t{d.z} * NETWORK_END_PULL / nLength)};
        a = {a.x + anPull[0], a.y + anPull[1], a.z + anPull[2]};
        b = {b.x - anPull[0], b.y - anPull[1], b.z - anPull[2]};
        // The stepper derives both step size and sample count from the length, so it has to be
        // that of the shortened segment.
        nLength = SegmentLength(a, b);
        if (nLength == 0)
            return true;
    }
    CLineStepper stepper(a, b, nLength);
    CSPoint3D sample;
    int nLastCellX = -1, nLastCellY = -1;
    while (stepper.Next(sample)) {
        // Pools are left out here, so their level does not stop a trace. A sample exactly at
        // surface height is clear.
        if (sample.z < GetTraceSurfaceHeight(level, sample.x, sample.y, bNetwork, false))
            return false;
        // The map of 32-unit squares is the cheap filter: a cell's object list is walked only when
        // something stands on the sample's square. A level without the map gets the surface test
        // alone.
        if (!level.HasOccupancyMap() || !level.IsSquareOccupied(sample.x >> 5, sample.y >> 5))
            continue;
        const int nCellX = sample.x >> OBJECT_CELL_SHIFT, nCellY = sample.y >> OBJECT_CELL_SHIFT;
        // The cell test covers the whole segment, so repeating it for the next sample in the same
        // cell could not change the answer. Only the cell tested last is remembered.
        if (nCellX == nLastCellX && nCellY == nLastCellY)
            continue;
        nLastCellX = nCellX;
        nLastCellY = nCellY;
        if (CellBlocksSegment(level, nCellX, nCellY, a, b, pIgnored))
            return false;
        out = sample;
    }
    out = to;
    return true;
}

// Tests squares of the occupancy map only, with no look at terrain height or at the shape of what
// stands there. out follows the last clear sample, stays at the start when the first one is
// blocked, and becomes the end point when the line is clear. A level without an occupancy map
// blocks nothing.
bool IsLineBlocked(const CSPoint3D& from, CWorld& level, const CSPoint3D& to, CSPoint3D& out, const CStoreable* pOwn)
{
    out = from;
    const int nLength = SegmentLength(from, to);
    if (nLength == 0)
        return false;
    // Only a passive object with a footprint explains the squares around it.
    if (pOwn && (!IsClassIdOf(pOwn->GetClassId(), CLASS_ID_SIMPLE_PASSIVE) ||
                 (static_cast<const CSimplePassive*>(pOwn)->GetPassiveFlags() & (PASSIVE_NO_FOOTPRINT | PASSIVE_TOUCHABLE))))
        pOwn = nullptr;
    CLineStepper stepper(from, to, nLength);
    CSPoint3D sample;
    while (stepper.Next(sample)) {
        const bool bClear = !level.HasOccupancyMap() || !level.IsSquareOccupied(sample.x >> 5, sample.y >> 5) ||
                            (pOwn && OwnFootprintNear(*pOwn, sample));
        if (!bClear)
            return true;
        out = sample;
    }
    out = to;
    return false;
}

// An object outside any level gets false, as if the line were blocked. The target has height 0, so
// an object at another height makes the line longer in space; that only makes the planar steps
// finer, since the squares tested depend on x and y alone.
bool IsLineClearToPoint(int y, int x, const CStoreable& object, const CStoreable* pOwn)
{
    CWorld* pLevel = object.GetLevel();
    if (!pLevel)
        return false;
    CSPoint3D target = {x, y, 0};
    ClampPointToLevel(target, *pLevel);
    CSPoint3D out;
    return !IsLineBlocked(object.GetPosition(), *pLevel, target, out, pOwn);
}

// Both ends are clamped into the level and laid at height 0, so the sample count follows the
// planar distance. There is no own object here: an occupied square at any sample blocks, whoever
// stands on it.
bool IsLineClearBetween(int x1, CWorld& level, int y1, int x2, int y2)
{
    CSPoint3D a = {x1, y1, 0}, b = {x2, y2, 0};
    ClampPointToLevel(a, level);
    ClampPointToLevel(b, level);
    CSPoint3D out;
    return !IsLineBlocked(a, level, b, out, nullptr);
}

// The opposite default to the occupancy tests: a level without a passability map counts as blocked
// as soon as there is a sample to test. The walk runs from the end back to the start, and neither
// end's own square is tested unless a sample falls in it.
bool CrossesBlockedSquare(const CSPoint3D& from, const CWorld& level, const CSPoint3D& to)
{
    const int nLength = SegmentLength(from, to);
    if (nLength / 16 <= 1)
        return false;
    // Stepped in the plane only; the step count still follows the length in space.
    CLineStepper stepper({to.x, to.y, 0}, {from.x, from.y, 0}, nLength);
    CSPoint3D sample;
    while (stepper.Next(sample)) {
        if (!level.HasPassabilityMap() || !level.IsSquareFree(sample.x >> 5, sample.y >> 5))
            return true;
    }
    return false;
}

// The difference is ground minus object, so a positive value means the place lies higher; both
// limits are inclusive. An object in no level fails.
bool CheckGroundHeightDiff(int x, const CStoreable& object, int y, int nLow, int nHigh)
{
    const CWorld* pLevel = object.GetLevel();
    if (!pLevel)
        return false;
    const int nDiff = SurfaceAt(*pLevel, {x, y, 0}) - ObjectHeight(object);
    return nDiff >= nLow && nDiff <= nHigh;
}

// Signed as second minus first: heights 100 and 40 give -60, so swapping the objects changes the
// answer unless the limits are symmetric. A null object fails.
bool IsHeightDiffBetween(const CStoreable* pFirst, const CStoreable* pSecond, int nLow, int nHigh)
{
    if (!pFirst || !pSecond)
        return false;
    const int nDiff = ObjectHeight(*pSecond) - ObjectHeight(*pFirst);
    return nDiff >= nLow && nDiff <= nHigh;
}

bool IsGroundStepSmall(int x1, int y1, const CWorld& level, int x2, int y2)
{
    return std::abs(SurfaceAt(level, {x1, y1, 0}) - SurfaceAt(level, {x2, y2, 0})) <= SMALL_GROUND_STEP;
}

// Expects both points in the box's own frame, and nLow below nHigh when heights count. All ranges
// are half-open, so a point exactly on x1 or y1 is outside while one on x0 or y0 is inside.
bool SegmentHitsBox(const CSPoint3D& p, const CSPoint3D& q, bool bUseHeight, const SMeshParamsBox& box, int nLow,
                    int nHigh)
{
    // Both ends beyond the same side means the segment cannot reach the box. This rejects most
    // misses before any division.
    if ((p.x < box.x0 && q.x < box.x0) || (p.x >= box.x1 && q.x >= box.x1) || (p.y < box.y0 && q.y < box.y0) ||
        (p.y >= box.y1 && q.y >= box.y1))
        return false;
    if (bUseHeight && ((p.z < nLow && q.z < nLow) || (p.z >= nHigh && q.z >= nHigh)))
        return false;
    auto inside = [&box](int32_t x, int32_t y) { return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1; };
    // With both ends within the plan no edge is crossed, so the loops below would find nothing.
    // The height test above has already ruled out a segment wholly below or wholly above.
    if (inside(p.x, p.y) && inside(q.x, q.y))
        return true;
    // The crossings of the edges the segment runs across, in the order x0, x1, y0, y1. A crossing
    // outside the height range keeps its side; one on the other side later means the segment passes
    // through the range between them.
    bool bHaveSide = false, bAbove = false;
    auto crossing = [&](int32_t nOther, int32_t nLo, int32_t nHi, int32_t z) {
        if (nOther < nLo || nOther >= nHi)
            return false;
        if (!bUseHeight || (z >= nLow && z < nHigh))
            return true;
        // The height is known to be outside the range here, so comparing it with nLow is enough to
        // tell above from below. With a range of 0 to 100, a crossing at -20 and a later one at
        // 130 lie on different sides, and the segment counts as a hit.
        const bool bThisAbove = z - nLow > 0;
        if (bHaveSide && bThisAbove != bAbove)
            return true;
        bHaveSide = true;
        bAbove = bThisAbove;
        return false;
    };
    for (int32_t nEdge : {int32_t{box.x0}, int32_t{box.x1}}) {
        // Ends on different sides of the edge also guarantee that their coordinates differ, which
        // keeps the division in the interpolation valid. A segment running parallel to the edge is
        // skipped.
        if ((p.x < nEdge) != (q.x < nEdge) &&
            crossing(Interpolate(p.y, q.y, p.x, q.x, nEdge), box.y0, box.y1, Interpolate(p.z, q.z, p.x, q.x, nEdge)))
            return true;
    }
    for (int32_t nEdge : {int32_t{box.y0}, int32_t{box.y1}}) {
        if ((p.y < nEdge) != (q.y < nEdge) &&
            crossing(Interpolate(p.x, q.x, p.y, q.y, nEdge), box.x0, box.x1, Interpolate(p.z, q.z, p.y, q.y, nEdge)))
            return true;
    }
    return false;
}

// The footprint is placed at the given position and heading, not at those the object has itself.
// An object without footprint parameters is never hit.
bool SegmentHitsFootprint(const CSPoint3D& start, const CSPoint3D& position, const CStoreable& object, uint8_t nHeading,
                          const CSPoint3D& end, bool bUseHeight)
{
    const CGameMeshParams* pParams = object.GetFootprintParams();
    if (!pParams)
        return false;
    for (const SMeshParamsBox& box : pParams->boxes) {
        if (!IsSolidBox(object, box))
            continue;
        CSPoint3D p = {0, 0, start.z - position.z}, q = {0, 0, end.z - position.z};
        IntoBoxFrame(p.x, p.y, start, position, nHeading, box);
        IntoBoxFrame(q.x, q.y, end, position, nHeading, box);
        // Heights are relative to the position, as the box's are. A box whose top is not above its
        // bottom is given one unit of height, since an empty range could never contain a crossing.
        if (SegmentHitsBox(p, q, bUseHeight, box, box.bottom, std::max<int>(box.top, box.bottom + 1)))
            return true;
    }
    return false;
}

// Accepts one winding only: the corners must run clockwise with y pointing up, and a triangle of
// the other winding or without area contains nothing. Points on an edge count as inside. For
// (0,0), (0,10), (10,0) the point (2,2) gives -20, -60 and -20 and is inside, while (20,2) gives
// +120 at the second edge and is not.
bool IsPointInTriangle(const CSPoint3D& p, const CSPoint3D& t1, const CSPoint3D& t2, const CSPoint3D& t3)
{
    if (Cross(t2.x - t1.x, t2.y - t1.y, t3.x - t2.x, t3.y - t2.y) >= 0)
        return false;
    return Cross(int64_t{t1.x} - p.x, int64_t{t1.y} - p.y, int64_t{t2.x} - t1.x, int64_t{t2.y} - t1.y) <= 0 &&
           Cross(int64_t{t2.x} - p.x, int64_t{t2.y} - p.y, int64_t{t3.x} - t2.x, int64_t{t3.y} - t2.y) <= 0 &&
           Cross(int64_t{t3.x} - p.x, int64_t{t3.y} - p.y, int64_t{t1.x} - t3.x, int64_t{t1.y} - t3.y) <= 0;
}

bool IsPointNearSegment(const CSPoint3D& b, const CSPoint3D& a, const CSPoint3D& p, int nRadius)
{
    const int64_t r2 = int64_t{nRadius} * nRadius;
    const int64_t abx = int64_t{b.x} - a.x, aby = int64_t{b.y} - a.y;
    const int64_t apx = int64_t{p.x} - a.x, apy = int64_t{p.y} - a.y;
    const int64_t nLength2 = abx * abx + aby * aby;
    if (nLength2 == 0)
        return apx * apx + apy * apy <= r2;
    // Position of the nearest point in thousandths of the segment, clamped so that beyond an end
    // the end itself counts. For a = (0,0), b = (100,0), p = (130,40) the raw value 1300 becomes
    // 1000, the offset is (30,40) and a radius of 50 just reaches.
    const int64_t t = std::clamp<int64_t>((apx * abx + apy * aby) * 1000 / nLength2, 0, 1000);
    const int64_t dx = apx - abx * t / 1000, dy = apy - aby * t / 1000;
    return dx * dx + dy * dy <= r2;
}

bool CircleTouchesTriangle(const CSPoint3D& centre, int nRadius, const CSPoint3D& t1, const CSPoint3D& t2,
                           const CSPoint3D& t3)
{
    // The edges alone would miss a small circle deep inside the triangle, and the inside test
    // alone one that overlaps an edge from outside. The inside test brings its winding rule with
    // it.
    return IsPointInTriangle(centre, t1, t2, t3) || IsPointNearSegment(t2, t1, centre, nRadius) ||
           IsPointNearSegment(t3, t2, centre, nRadius) || IsPointNearSegment(t1, t3, centre, nRadius);
}


// The line runs without end both ways through the point, in the box's frame. first and second
// follow the order of the edges, not the distance from the point, and stay untouched when the line
// misses.
bool GetLineBoxCrossing(const CSPoint3D& point, const SMeshParamsBox& box, uint8_t d, int nMargin, CSPoint3D& first,
                        CSPoint3D& second)
{
    // Directions along an axis are answered directly, because a tangent is unbounded there. A line
    // that passes within nMargin beside the box still gets points, at its own offset rather than
    // on the box.
    if (d == 0 || d == 128) {
        if (point.x < box.x0 - nMargin || point.x >= box.x1 + nMargin)
            return false;
        first = {point.x, box.y0, 0};
        second = {point.x, box.y1, 0};
        return true;
    }
    if (d == 64 || d == 192) {
        if (point.y < box.y0 - nMargin || point.y >= box.y1 + nMargin)
            return false;
        first = {box.x0, point.y, 0};
        second = {box.x1, point.y, 0};
        return true;
    }
    const std::array<SEdgeCrossing, 4> crossings = EdgeCrossings(point, box, d);
    CSPoint3D aOut[2] = {};
    int nTaken = 0;
    // A line that only grazes the box gets its second point from the widened edges, where a crossing
    // taken already may count again.
    const bool bCrossed = TakeCrossings(crossings, 0, aOut, nTaken) ||
                          (nMargin != 0 && TakeCrossings(crossings, nMargin, aOut, nTaken));
    if (bCrossed) {
        first = aOut[0];
        second = aOut[1];
    }
    return bCrossed;
}

// Merges the crossings of every solid box the line meets: nearest and farthest are measured in the
// plane from the point, and nTop is the highest top among the boxes crossed. All three results
// stay untouched when it returns false.
bool GetFootprintLineCrossing(const CStoreable& unit, const CSPoint3D& point, uint8_t d, int nMargin,
                              CSPoint3D& nearest, CSPoint3D& farthest, int& nTop)
{
    const CGameMeshParams* pParams = unit.GetFootprintParams();
    if (!pParams)
        return false;
    const CSPoint3D& position = unit.GetPosition();
    const uint8_t nHeading = unit.GetYaw();
    bool bFound = false;
    int64_t nNearest = 0, nFarthest = 0;
    for (const SMeshParamsBox& box : pParams->boxes) {
        if (!IsSolidBox(unit, box))
            continue;
        CSPoint3D local = {point.x - position.x, point.y - position.y, 0};
        UnrotateBoxPoint(local.x, local.y, box, nHeading);
        CSPoint3D aCrossing[2];
        // The line's direction is turned into the box's frame as the point was. The cast wraps
        // around the circle: direction 10 with heading 200 and box yaw 0 becomes 66.
        if (!GetLineBoxCrossing(local, box, static_cast<uint8_t>(d - nHeading - box.yaw), nMargin, aCrossing[0],
                                aCrossing[1]))
            continue;
        for (CSPoint3D& crossing : aCrossing) {
            RotateBoxPoint(crossing.x, crossing.y, box, nHeading);
            crossing = {crossing.x + position.x, crossing.y + position.y, position.z};
        }
        const int64_t an[2] = {PlanarDistanceSquared(aCrossing[0], point), PlanarDistanceSquared(aCrossing[1], point)};
        if (!bFound) {
            // The nearer of the first box's points, the second on a tie.
            const int nNear = an[0] < an[1] ? 0 : 1;
            nearest = aCrossing[nNear], nNearest = an[nNear];
            farthest = aCrossing[1 - nNear], nFarthest = an[1 - nNear];
            nTop = box.top + position.z;
            bFound = true;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (an[i] < nNearest)
                nearest = aCrossing[i], nNearest = an[i];
            if (an[i] > nFarthest)
                farthest = aCrossing[i], nFarthest = an[i];
        }
        nTop = std::max(nTop, box.top + position.z);
    }
    return bFound;
}

// Walks all four sides of every solid box and keeps the best candidate. A result of true does not
// promise a free place: when every reachable candidate is occupied, the nearest of those is
// returned. On false out is the object's own position.
bool FindStandPlaceAtFootprint(const CStoreable& object, const CSPoint3D& target, const CUnitBase* pUnit, int nStep,
                               int nMargin, CSPoint3D& out)
{
    out = object.GetPosition();
    const CGameMeshParams* pParams = object.GetFootprintParams();
    CWorld* pLevel = object.GetLevel();
    if (!pParams || !pLevel)
        return false;
    // The lower limit also ends the side walk: with a step of zero the offset along the side would
    // never pass its length.
    const int s = std::max(nStep, MIN_STAND_STEP);
    SBlockingQuery query;
    query.pMoving = pUnit;
    bool bFound = false, bFoundFree = false;
    int64_t nBest = 0;
    for (const SMeshParamsBox& box : pParams->boxes) {
        if (!IsSolidBox(object, box))
            continue;
        for (int nSide = 0; nSide < 4; ++nSide) {
            int32_t x = 0, y = 0;
            for (int k = 0; SidePlace(box, nSide, k, s, nMargin, x, y); ++k) {
                RotateBoxPoint(x, y, box, object.GetYaw());
                const CSPoint3D candidate = {x + object.GetPosition().x, y + object.GetPosition().y, object.GetPosition().z};
                // The object is passed as its own owner in the line test; otherwise the squares
                // under its footprint would block every line that starts at its centre.
                if (!IsPointInLevel(*pLevel, candidate.x, candidate.y) ||
                    !CheckGroundHeightDiff(candidate.x, object, candidate.y, STAND_PLACE_LOW, STAND_PLACE_HIGH) ||
                    !IsLineClearToPoint(candidate.y, candidate.x, object, &object))
                    continue;
                const bool bFree = FindBlockingObjectRef(*pLevel, candidate.x, candidate.y, candidate.z, s, query) != 0;
                const int64_t nDistance = PlanarDistanceSquared(candidate, target);
                // A free place beats an occupied one at any distance; between two alike the nearer
                // to the target wins, and the earlier on a tie.
                if (bFound && ((bFoundFree && !bFree) || (bFree == bFoundFree && nDistance >= nBest)))
                    continue;
                out = candidate, nBest = nDistance, bFound = true, bFoundFree = bFree;
            }
        }
    }
    if (bFound)
        out.z = SurfaceAt(*pLevel, out);
    return bFound;
}

// Tries directions on a circle around the point and returns the first that is wholly free. Failing
// that, it returns true with the first place that only the grid flag reports as free. out is
// written only when a place is found.
bool FindPlaceAroundPoint(CWorld& level, const CSPoint3D& point, const CUnitBase* pUnit, CSPoint3D& out, int nDistance)
{
    const int c = pUnit ? pUnit->GetRadius() : DEFAULT_PLACE_RADIUS;
    const int nDivisor = std::max(c, 1);
    const int64_t r = int64_t{nDistance} + c;
    // Roughly the circumference over the place's diameter, with 63 / 10 standing for two pi. With
    // no unit and a distance of 64, r is 128 and n = 128 * 63 / 128 / 10 = 6, so the directions
    // are 256 / 6 = 42 apart. The test below also keeps that division from meeting zero.
    const int64_t n = r * 63 / (2 * nDivisor) / 10;
    if (n <= 0)
        return false;
    const auto nStep = static_cast<uint8_t>(256 / n);
    // The search starts on the side facing the unit, so among equally good places it prefers one
    // the unit need not walk around the point to reach.
    const uint8_t nBase =
        pUnit ? GetAngleFromTo(point.x, point.y, pUnit->GetPosition().x, pUnit->GetPosition().y) : 0;
    SBlockingQuery query;
    query.pMoving = pUnit;
    bool bFallback = false;
    for (int64_t i = 0; i < n; ++i) {
        const auto nHalf = static_cast<uint8_t>(i / 2);
        // Alternates around the base direction, moving outward: with a step of 42 the offsets are
        // 0, +42, -42, +84, -84, +126.
        const auto nDirection = static_cast<uint8_t>(i % 2 == 0 ? nBase - nHalf * nStep : nBase + (nHalf + 1) * nStep);
        int32_t dx = 0, dy = 0;
        DirectionToVector(nDirection, static_cast<int32_t>(r), dx, dy);
        CSPoint3D candidate = {point.x + dx, point.y + dy, point.z};
        if (!IsPointInLevel(level, candidate.x, candidate.y))
            continue;
        int bGridFree = 0;
        CRef<CStoreable> blocker;
        const bool bFree = FindBlockingObject(bGridFree, level, candidate.x, candidate.y, candidate.z, c, query, blocker) != 0;
        // Once a fallback is held, only a wholly free place is still of interest, so later
        // grid-free ones cannot replace the first.
        if ((!bFree && !bGridFree) || (bFallback && !bFree) ||
            !IsGroundStepSmall(point.x, point.y, level, candidate.x, candidate.y) ||
            !IsLineClearBetween(point.x, level, point.y, candidate.x, candidate.y))
            continue;
        candidate.z = SurfaceAt(level, candidate);
        out = candidate;
        if (bFree)
            return true;
        bFallback = true;
    }
    return bFallback;
}
