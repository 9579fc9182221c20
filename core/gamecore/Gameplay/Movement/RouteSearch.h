#pragma once
// Route search for walking units over a level's walking map of 32-unit squares: a best-first search on
// a 256 x 256-square window centred on the unit, run from the target back to the unit, with a visited
// map marked by generations, a bounded heap and node budgets per search and per game turn; the straight
// line test that spares a search when the way is clear; and the route record that holds the result.
//
// Main thread only: one search runs at a time, on working storage shared by all units for the whole
// game. Nothing of it survives between two searches except the generation and the per-turn node count.
#include <cstdint>
#include <functional>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Array.h"

class CSArchive;
class CUnitBase;
class CWorld;

// Route kinds.
enum ERouteKind : uint8_t {
    ROUTE_NONE = 0,
    ROUTE_GRID = 1,
    ROUTE_STRAIGHT = 2,
    // A grid route to a point at the window's edge toward a farther target: plan again at its end.
    ROUTE_GRID_PARTIAL = 3,
    // A straight line to the last point short of a target no search reached.
    ROUTE_STRAIGHT_SHORT = 4,
};
// Results of a route request.
enum ERouteResult {
    ROUTE_RESULT_NONE = 0,
    // The turn's node budget is used up; the record is unchanged, ask again on a later turn.
    ROUTE_RESULT_POSTPONED = 1,
    ROUTE_RESULT_FOUND = 2,
};

// Search limits: heap nodes, rounds of one search, nodes of all searches in a turn, points of a path.
constexpr int ROUTE_HEAP_NODES = 4095;
constexpr int ROUTE_SEARCH_ROUNDS = 10000;
constexpr int ROUTE_TURN_NODES = 30000;
constexpr int ROUTE_PATH_POINTS = 4096;
// Square size in world units, as a shift.
constexpr int ROUTE_SQUARE_SHIFT = 5;

// A corner of a route, as level square indices.
struct SRoutePoint {
    int16_t x = 0;
    int16_t y = 0;
};

struct SUnitRoute {
    uint8_t m_nKind = ROUTE_NONE;
    // The corners between start and end.
    CArray<SRoutePoint> m_arrPoints;
    int32_t m_nStartX = 0, m_nStartY = 0;
    // The target after pulling it onto passable ground and clipping it to the search window.
    int32_t m_nEndX = 0, m_nEndY = 0;
    // -1 before the first point.
    int16_t m_nIndex = -1;

    // Stored form: kind, points, start, end, and the index in archives of the newer form (HasNewForm).
    void Load(CSArchive& archive);
    void Store(CSArchive& archive);
    // Empties the points; their storage stays when it holds at most nKeep points.
    void ClearPoints(int nKeep);
    // Archives of the newer form carry the route index and the ground controller's step queue.
    static bool HasNewForm(const CSArchive& archive);
};

// Forgets the working storage, the generation and the turn's node count (a game ends).
void ResetRouteSearch();
// A new game tick: the per-turn node count starts again.
void ResetRouteTurnBudget();
int GetRouteTurnNodes();
// Routes found (result ROUTE_RESULT_FOUND) in this process.
int64_t GetRoutesFoundCount();

// A long-range route from start to target in the level: an ERouteResult, the record filled on FOUND.
int FindLandRoute(SUnitRoute& route, const CSPoint3D& start, const CWorld& level, const CSPoint3D& target);
// A short-range route (target within 16 squares) that keeps clear of the other walking units around
// pUnit; FOUND gives a grid route.
int FindLandRouteDirect(SUnitRoute& route, const CSPoint3D& start, const CWorld& level, CUnitBase* pUnit,
                        const CSPoint3D& target);

// The point lies in the level (0 <= coordinate, below the size in terrain squares).
bool IsPointInLevel(const CWorld& level, int32_t x, int32_t y);
// The point lies in the level on a passable square.
bool IsPointPassable(const CWorld& level, int32_t x, int32_t y);
// 1 when a circle of nRadius around the point fits on passable squares (squares beyond the level's
// edge are not looked at); a level without a walking map has room everywhere.
int IsPlaceFreeOnGridSimple(const CWorld& level, int32_t x, int32_t y, int nRadius);
// Calls fnVisit once for every alive unit in ground mode (a footprint part counts as its host) in the
// object cells [nMinX, nMaxX] x [nMinY, nMaxY] that count units; stops when fnVisit answers true, and
// answers whether it did.
bool VisitWalkingUnits(const CWorld& level, int nMinX, int nMaxX, int nMinY, int nMaxY,
                       const std::function<bool(CUnitBase& unit)>& fnVisit);
// The same for every unit, alive or not, in any movement mode, in cells that count units.
bool VisitUnitsInCells(const CWorld& level, int nMinX, int nMaxX, int nMinY, int nMaxY,
                       const std::function<bool(CUnitBase& unit)>& fnVisit);

// The pieces of the search, for the controllers and for tests.
// Pulls an impassable target along the line toward start onto the first passable square, then back
// toward the target by up to four thirds of a square; false when no point of the line is passable.
bool MoveTargetToPassable(const CWorld& level, const CSPoint3D& start, CSPoint3D& target);
// 1 when every square of the line is passable (out = target); else 0 with out at the centre of the last
// passable square, or at start when the first square entered is blocked.
int TraceGridLine(const CWorld& level, const CSPoint3D& start, const CSPoint3D& target, CSPoint3D& out);
// Moves a target more than 128 squares away to the long-range window's edge.
void ClipTargetToWindow(const CSPoint3D& start, CSPoint3D& target);
