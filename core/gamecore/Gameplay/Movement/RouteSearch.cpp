/*
 * Finds walking routes over the squares of a level and keeps the shared state those searches need.
 * A request first pulls a blocked target back toward the start. The general finder then tries a
 * straight grid line, and if that is blocked searches a 256-square window centred on the unit; the
 * direct finder goes straight to a smaller search that also avoids nearby units. Searches run
 * backwards from target to unit, so the directions left in the visited map can be followed
 * forwards into route points. Heap, map and path buffer are one static record, so searches must
 * not overlap, and their rounds add up against a budget until it is reset.
 */
#include "gamecore/Gameplay/Movement/RouteSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// Window coordinates run from 0 to 255, so they fit the uint8_t fields of a heap node and index
// the visited map directly.
constexpr int WINDOW = 256;
// The unit's own square in the window.
constexpr int WINDOW_CENTRE = 128;
// Squares of an object cell (1024 units).
constexpr int CELL_SQUARES = 32;

struct SDirection {
    int8_t dx, dy;
    uint8_t nOpposite;
};
// The index of a direction is stored in the visited map and listed in NEIGHBOURS, and nOpposite
// refers to it too, so a reordering must change all three together. 0 to 3 are the straight steps,
// 4 to 7 the diagonals.
constexpr SDirection DIRECTIONS[8] = {{0, -1, 2}, {1, 0, 3}, {0, 1, 0}, {-1, 0, 1},
                                      {1, -1, 6}, {1, 1, 7}, {-1, 1, 4}, {-1, -1, 5}};

// Two steps that at most one step could replace.
constexpr bool IsCuttable(int i, int j)
{
    // Steps (1,0) and (0,1) add up to (1,1), which one diagonal covers, so they are cuttable.
    // (1,0) twice gives (2,0), which no single step covers.
    const int sx = DIRECTIONS[i].dx + DIRECTIONS[j].dx;
    const int sy = DIRECTIONS[i].dy + DIRECTIONS[j].dy;
    return sx >= -1 && sx <= 1 && sy >= -1 && sy <= 1;
}

// Directions tried from a square, by its column (minimum, maximum, between) and row (the same) within
// the search rectangle; the column decides first, so a one-column rectangle uses the minimum lists.
struct SNeighbourList {
    uint8_t nCount;
    uint8_t anDirs[8];
};
// These lists are what keeps the search inside its rectangle: SearchRouteGrid does no range test
// before it indexes the visited map with a neighbour's coordinates.
constexpr SNeighbourList NEIGHBOURS[3][3] = {
    {{3, {1, 2, 5}}, {3, {0, 1, 4}}, {5, {0, 1, 2, 4, 5}}},
    {{3, {2, 3, 6}}, {3, {0, 3, 7}}, {5, {0, 2, 3, 6, 7}}},
    {{5, {1, 2, 3, 5, 6}}, {5, {0, 1, 3, 4, 7}}, {8, {0, 1, 2, 3, 4, 5, 6, 7}}},
};

// nKey orders the heap and is the cost so far plus the distance left to the centre; nCost counts
// steps from the target, a diagonal counting as one.
struct SHeapNode {
    uint16_t nKey;
    uint16_t nCost;
    uint8_t x, y;
};

struct SSearchRect {
    int nMinX, nMaxX, nMinY, nMaxY;
};

// The shared working storage of all searches.
struct SRouteSearchState {
    // High four bits: the tag of the search that last touched the square. Low bits: the direction
    // index by which it was entered, seen from the target's side.
    uint8_t aVisited[WINDOW][WINDOW];
    // The heap is 1-based, with the children of i at 2i and 2i + 1, hence the extra element.
    SHeapNode aHeap[ROUTE_HEAP_NODES + 1];
    int nHeapCount;
    SRoutePoint aPath[ROUTE_PATH_POINTS];
    int nGeneration;
    // Search rounds used since the last reset of the turn budget, those of failed searches
    // included.
    int nTurnNodes;
    int64_t nRoutesFound;
};

SRouteSearchState& RouteSearchState()
{
    // Created zeroed on first use and kept until the process ends.
    static SRouteSearchState* s_pState = new SRouteSearchState();
    return *s_pState;
}

int CentreDistance(int x, int y)
{
    return std::abs(x - WINDOW_CENTRE) + std::abs(y - WINDOW_CENTRE);
}

// Sifts the node up from the end of the heap. The comparison is strict, so a new node stays below
// a parent of equal key.
void HeapPush(SHeapNode node)
{
    SRouteSearchState& s = RouteSearchState();
    // A full heap gives up its last node for the new one.
    if (s.nHeapCount < ROUTE_HEAP_NODES)
        ++s.nHeapCount;
    int i = s.nHeapCount;
    while (i > 1 && node.nKey < s.aHeap[i / 2].nKey) {
        s.aHeap[i] = s.aHeap[i / 2];
        i /= 2;
    }
    s.aHeap[i] = node;
}

// Takes the node with the smallest key and sifts the last one down into the gap. The heap must
// hold at least one node: the count is lowered without a test.
SHeapNode HeapPop()
{
    SRouteSearchState& s = RouteSearchState();
    const SHeapNode root = s.aHeap[1];
    const SHeapNode last = s.aHeap[s.nHeapCount--];
    int i = 1;
    for (;;) {
        int nChild = 2 * i;
        if (nChild > s.nHeapCount)
            break;
        // On equal keys the right child moves up. This decides which of several equally good
        // squares is expanded first, and so the shape of the route.
        if (nChild + 1 <= s.nHeapCount && s.aHeap[nChild + 1].nKey <= s.aHeap[nChild].nKey)
            ++nChild;
        if (s.aHeap[nChild].nKey >= last.nKey)
            break;
        s.aHeap[i] = s.aHeap[nChild];
        i = nChild;
    }
    s.aHeap[i] = last;
    return root;
}

// The next generation's tag; the visited map is cleared once every 15 searches.
uint8_t NextGenerationTag()
{
    SRouteSearchState& s = RouteSearchState();
    // The tag has four bits and 0 is kept for untouched squares, which leaves 1 to 15. Without the
    // clearing, marks from 15 searches ago would pass for visited ones.
    if (++s.nGeneration > 15) {
        std::memset(s.aVisited, 0, sizeof(s.aVisited));
        s.nGeneration = 1;
    }
    return static_cast<uint8_t>(s.nGeneration << 4);
}

// Squares outside the rectangle are dropped silently, so callers may pass coordinates beyond the
// window.
void MarkSquare(int x, int y, uint8_t nTag, const SSearchRect& rect)
{
    if (x >= rect.nMinX && x <= rect.nMaxX && y >= rect.nMinY && y <= rect.nMaxY)
        RouteSearchState().aVisited[y][x] = nTag;
}

// The squares within 10 units of a world point, on each axis.
void MarkPoint(int32_t nX, int32_t nY, int nOriginX, int nOriginY, uint8_t nTag, const SSearchRect& rect)
{
    const int sx = (nX >> ROUTE_SQUARE_SHIFT) - nOriginX;
    const int sy = (nY >> ROUTE_SQUARE_SHIFT) - nOriginY;
    // The offset inside the 32-unit square decides the spread: at 4 the square before is marked
    // too, at 25 the one after, and from 10 to 21 just the point's own.
    const int fx = nX & 31, fy = nY & 31;
    for (int y = sy - (fy < 10); y <= sy + (fy >= 22); ++y)
        for (int x = sx - (fx < 10); x <= sx + (fx >= 22); ++x)
            MarkSquare(x, y, nTag, rect);
}

// The cells around a square: its own, and on each axis the neighbour cell when the square lies within
// two squares of that edge, within the level.
void CellRangeAround(const CWorld& level, int nSquareX, int nSquareY, int (&anRange)[4])
{
    const int cx = nSquareX / CELL_SQUARES, cy = nSquareY / CELL_SQUARES;
    const int ix = nSquareX % CELL_SQUARES, iy = nSquareY % CELL_SQUARES;
    // The range is inclusive, in the order minimum x, maximum x, minimum y, maximum y. Square 33
    // is the second of cell 1, so cell 0 is taken in as well; square 62 brings in cell 2.
    anRange[0] = std::max(0, cx - (ix <= 1));
    anRange[1] = std::min(level.GetCellCountX() - 1, cx + (ix >= 30));
    anRange[2] = std::max(0, cy - (iy <= 1));
    anRange[3] = std::min(level.GetCellCountY() - 1, cy + (iy >= 30));
}

// Marks the squares of the other walking units around pUnit (and the next step of those that move) as
// visited, so the search keeps clear of them; the unit's own square stays open.
void MarkUnitBlockers(const CWorld& level, CUnitBase& unit, int nOriginX, int nOriginY, uint8_t nTag,
                      const SSearchRect& rect)
{
    const CSPoint3D& self = unit.GetPosition();
    int anRange[4];
    CellRangeAround(level, self.x >> ROUTE_SQUARE_SHIFT, self.y >> ROUTE_SQUARE_SHIFT, anRange);
    VisitWalkingUnits(level, anRange[0], anRange[1], anRange[2], anRange[3], [&](CUnitBase& other) {
        // Returning false keeps the visit going; true would end it at the first unit and leave the
        // others unmarked.
        if (&other == &unit)
            return false;
        MarkPoint(other.GetPosition().x, other.GetPosition().y, nOriginX, nOriginY, nTag, rect);
        int32_t nStepX = 0, nStepY = 0;
        auto* pLand = dynamic_cast<CUnitLand*>(other.GetMoveCtrl());
        if (other.IsInMoveAction() && pLand && pLand->GetNextStepOffSquare(nStepX, nStepY))
            MarkPoint(nStepX, nStepY, nOriginX, nOriginY, nTag, rect);
        return false;
    });
    // A neighbour close to the unit may have marked the centre. It is the goal of the search, so
    // left marked it could never be entered and every search would fail.
    MarkSquare(WINDOW_CENTRE, WINDOW_CENTRE, 0, rect);
}

// The best-first search from the target square back to the window's centre. True when the centre was
// reached; nNodes gets the rounds used.
bool SearchRouteGrid(CUnitBase* pUnit, const CWorld& level, const SSearchRect& rect, int nOriginX, int nOriginY,
                     int nTargetX, int nTargetY, int& nNodes)
{
    SRouteSearchState& s = RouteSearchState();
    const uint8_t nTag = NextGenerationTag();
    if (pUnit)
        MarkUnitBlockers(level, *pUnit, nOriginX, nOriginY, nTag, rect);
    s.nHeapCount = 0;
    // The target is pushed without testing or marking its square, so a search can begin from a
    // square that another unit's marks cover.
    HeapPush({static_cast<uint16_t>(CentreDistance(nTargetX, nTargetY)), 0, static_cast<uint8_t>(nTargetX),
              static_cast<uint8_t>(nTargetY)});
    for (int nBudget = ROUTE_SEARCH_ROUNDS;;) {
        const SHeapNode node = HeapPop();
        if (node.x == WINDOW_CENTRE && node.y == WINDOW_CENTRE) {
            nNodes = ROUTE_SEARCH_ROUNDS - nBudget;
            return true;
        }
        // An edge column or row picks a list without the steps that would leave the rectangle on
        // that side.
        const int nColumn = node.x == rect.nMinX ? 0 : node.x == rect.nMaxX ? 1 : 2;
        const int nRow = node.y == rect.nMinY ? 0 : node.y == rect.nMaxY ? 1 : 2;
        const SNeighbourList& list = NEIGHBOURS[nColumn][nRow];
        for (int k = 0; k < list.nCount; ++k) {
            const int d = list.anDirs[k];
            const int nx = node.x + DIRECTIONS[d].dx, ny = node.y + DIRECTIONS[d].dy;
            uint8_t& nVisited = s.aVisited[ny][nx];
            if ((nVisited & 0xF0) == nTag)
                continue;
            // Marked before the ground test, so a blocked square is asked about once per search.
            // The first entry also fixes the direction; a cheaper way found later does not replace
            // it.
            nVisited = static_cast<uint8_t>(nTag + d);
            if (!level.IsSquareFree(nx + nOriginX, ny + nOriginY))
                continue;
            const uint16_t nCost = static_cast<uint16_t>(node.nCost + 1);
            // The distance counts both axes while a diagonal costs one step, so diagonals toward
            // the centre are favoured. From a target at (131,130), key 5, the step to (130,129)
            // gets 1 + 3 = 4 and the one to (130,130) gets 1 + 4 = 5. The estimate can exceed the
            // true cost, so the way found need not be the shortest.
            HeapPush({static_cast<uint16_t>(nCost + CentreDistance(nx, ny)), nCost, static_cast<uint8_t>(nx),
                      static_cast<uint8_t>(ny)});
        }
        if (s.nHeapCount == 0) {
            nNodes = ROUTE_SEARCH_ROUNDS - nBudget;
            return false;
        }
        // The budget bounds the work of one search; running out counts as no way found, even if
        // one exists.
        if (--nBudget == 0) {
            nNodes = ROUTE_SEARCH_ROUNDS;
            return false;
        }
    }
}

// Follows the stored directions from the centre to the target, keeping only the squares where the
// way bends by more than one step could replace. The number of points written.
int ReadBackGridPath(int nOriginX, int nOriginY, int nTargetX, int nTargetY)
{
    SRouteSearchState& s = RouteSearchState();
    // Starting with the previous step equal to the first one makes their sum two squares long, so
    // the centre is always kept as point 0.
    int nPrev = DIRECTIONS[s.aVisited[WINDOW_CENTRE][WINDOW_CENTRE] & 7].nOpposite;
    int x = WINDOW_CENTRE, y = WINDOW_CENTRE;
    int nCount = 0;
    while ((x != nTargetX || y != nTargetY) && nCount < ROUTE_PATH_POINTS) {
        // Written before it is known whether the square stays: unless nCount advances below, the
        // next square overwrites it.
        s.aPath[nCount] = {static_cast<int16_t>(x + nOriginX), static_cast<int16_t>(y + nOriginY)};
        // The stored direction led from the target's side into this square, so its opposite leads
        // one square on toward the target.
        const int d = DIRECTIONS[s.aVisited[y][x] & 7].nOpposite;
        x += DIRECTIONS[d].dx;
        y += DIRECTIONS[d].dy;
        // Two equal steps are not cuttable, so the squares of a straight run stay in the path; a
        // (1,0) step followed by (0,1) drops the square between them.
        if (!IsCuttable(d, nPrev))
            ++nCount;
        nPrev = d;
    }
    // When the buffer fills up first, the path is cut off at its far end and the target is not
    // added.
    if (nCount < ROUTE_PATH_POINTS)
        s.aPath[nCount++] = {static_cast<int16_t>(nTargetX + nOriginX), static_cast<int16_t>(nTargetY + nOriginY)};
    return nCount;
}

// One axis of a search rectangle: the window squares [nHalf - reach, nHalf + reach - 1] around the
// unit's square s, cut to the level's nSquares.
void RectAxis(int s, int nSquares, int nReach, int& nMin, int& nMax)
{
    // For s = 5 and a reach of 16 the minimum is 123, which is level square 0. For s = 90 of 100
    // squares the maximum is 137, which is level square 99.
    nMin = s >= nReach ? WINDOW_CENTRE - nReach : WINDOW_CENTRE - s;
    nMax = s <= nSquares - nReach ? WINDOW_CENTRE + nReach - 1 : nSquares - s + WINDOW_CENTRE - 1;
}

// A search within nReach squares of start; the points between the first and the last of the path go to
// the route. False when the target lies outside the reach, no way was found or the path is too short
// to hold a corner.
bool SearchWindow(SUnitRoute& route, const CSPoint3D& start, const CWorld& level, CUnitBase* pUnit,
                  const CSPoint3D& target, int nReach)
{
    const int sx = start.x >> ROUTE_SQUARE_SHIFT, sy = start.y >> ROUTE_SQUARE_SHIFT;
    const int dx = (target.x >> ROUTE_SQUARE_SHIFT) - sx, dy = (target.y >> ROUTE_SQUARE_SHIFT) - sy;
    // The half-open range matches RectAxis, whose last square is nReach - 1 after the unit's. A
    // target outside it would start the search beyond the rectangle.
    if (dx < -nReach || dx >= nReach || dy < -nReach || dy >= nReach)
        return false;
    SSearchRect rect;
    RectAxis(sx, level.GetSquareCountX(), nReach, rect.nMinX, rect.nMaxX);
    RectAxis(sy, level.GetSquareCountY(), nReach, rect.nMinY, rect.nMaxY);
    const int nOriginX = sx - WINDOW_CENTRE, nOriginY = sy - WINDOW_CENTRE;
    int nNodes = 0;
    const bool bFound = SearchRouteGrid(pUnit, level, rect, nOriginX, nOriginY, dx + WINDOW_CENTRE,
                                        dy + WINDOW_CENTRE, nNodes);
    // Added before the result is looked at, so failed searches use up the turn's budget too.
    RouteSearchState().nTurnNodes += nNodes;
    if (!bFound)
        return false;
    const int nCount = ReadBackGridPath(nOriginX, nOriginY, dx + WINDOW_CENTRE, dy + WINDOW_CENTRE);
    // Points 0 and nCount - 1 are the unit's square and normally the target, which the route holds
    // as its start and end. The route's points are untouched until this test has passed.
    if (nCount <= 2)
        return false;
    route.m_arrPoints.SetSize(nCount - 2);
    for (int i = 1; i < nCount - 1; ++i)
        route.m_arrPoints[i - 1] = RouteSearchState().aPath[i];
    return true;
}

// Fills in the record once a way is known. Grid kinds keep their points, so SearchWindow must have
// stored them before; the other kinds drop what an earlier route left.
int SetRoute(SUnitRoute& route, uint8_t nKind, const CSPoint3D& start, int32_t nEndX, int32_t nEndY)
{
    route.m_nKind = nKind;
    if (nKind == ROUTE_NONE || nKind == ROUTE_STRAIGHT || nKind == ROUTE_STRAIGHT_SHORT)
        route.m_arrPoints.SetSize(0);
    route.m_nStartX = start.x;
    route.m_nStartY = start.y;
    route.m_nEndX = nEndX;
    route.m_nEndY = nEndY;
    route.m_nIndex = -1;
    if (nKind == ROUTE_NONE)
        return ROUTE_RESULT_NONE;
    ++RouteSearchState().nRoutesFound;
    return ROUTE_RESULT_FOUND;
}

// Clears kind, points and index but leaves the start and end of the earlier route in place.
int FailRoute(SUnitRoute& route)
{
    route.m_nKind = ROUTE_NONE;
    route.m_arrPoints.SetSize(0);
    route.m_nIndex = -1;
    return ROUTE_RESULT_NONE;
}

} // namespace

// ---- level queries ----

bool IsPointInLevel(const CWorld& level, int32_t x, int32_t y)
{
    // The sign tests are needed because division rounds toward zero: x = -1 would give 0 and pass
    // as inside.
    return x >= 0 && y >= 0 && x / 256 < level.GetWidth() && y / 256 < level.GetHeight();
}

bool IsPointPassable(const CWorld& level, int32_t x, int32_t y)
{
    // The range test comes first, so the level is not asked about squares outside it.
    return IsPointInLevel(level, x, y) && level.IsSquareFree(x >> ROUTE_SQUARE_SHIFT, y >> ROUTE_SQUARE_SHIFT);
}

int IsPlaceFreeOnGridSimple(const CWorld& level, int32_t x, int32_t y, int nRadius)
{
    CRef<CStoreable> none;
    return IsPlaceFreeOnGrid(level, x, y, nRadius, 0, none);
}

bool VisitWalkingUnits(const CWorld& level, int nMinX, int nMaxX, int nMinY, int nMaxY,
                       const std::function<bool(CUnitBase& unit)>& fnVisit)
{
    return VisitUnitsInCells(level, nMinX, nMaxX, nMinY, nMaxY, [&fnVisit](CUnitBase& unit) {
        // A unit that is not alive or has another move mode yields false, so it is passed over and
        // the visit continues.
        return unit.HasFlag(OBJECT_FLAG_ALIVE) && unit.GetMoveMode() == 0 && fnVisit(unit);
    });
}

bool VisitUnitsInCells(const CWorld& level, int nMinX, int nMaxX, int nMinY, int nMaxY,
                       const std::function<bool(CUnitBase& unit)>& fnVisit)
{
    // One iterator serves all the cells, so that a unit listed in several of them reaches the
    // callback once.
    CStoreableOnceListIterator once;
    for (int cy = nMinY; cy <= nMaxY; ++cy) {
        for (int cx = nMinX; cx <= nMaxX; ++cx) {
            CObjectsList* pCell = level.GetCell(cx, cy);
            if (!pCell || level.GetCellMask(cx, cy) == 0)
                continue;
            CObjectsListIterator iterator(*pCell, false);
            while (CStoreable* pObject = iterator.Next()) {
                CStoreable* pVisited = once.Visit(pObject);
                // The class test must stand before the cast below, since cells also hold objects
                // that are not units.
                if (!pVisited || !IsClassIdOf(pVisited->GetClassId(), CLASS_ID_UNIT_BASE))
                    continue;
                if (fnVisit(*static_cast<CUnitBase*>(pVisited)))
                    return true;
            }
        }
    }
    return false;
}

// ---- the route record ----

bool SUnitRoute::HasNewForm(const CSArchive& archive)
{
    const uint32_t nVersion = archive.GetVersion();
    const uint32_t nKind = (nVersion >> 16) & 0xFF;
    // Bits 16 to 23 hold a kind, the top byte a number that matters just for kind 1: 0x0E010000 is
    // the old form, 0x0F010000 and 0x00020000 are the new one.
    return nKind != 0 && (nKind > 1 || (nVersion >> 24) >= 15);
}

void SUnitRoute::Load(CSArchive& archive)
{
    archive.ReadU8(m_nKind);
    m_arrPoints.Load(archive);
    for (int32_t* pValue : {&m_nStartX, &m_nStartY, &m_nEndX, &m_nEndY})
        archive.ReadI32(*pValue);
    // Archives of the old form hold no index. 0xFFFF becomes -1 in the signed field, the value
    // SetRoute gives a fresh route.
    uint16_t nIndex = 0xFFFF;
    if (HasNewForm(archive))
        archive.ReadU16(nIndex);
    m_nIndex = static_cast<int16_t>(nIndex);
}

void SUnitRoute::Store(CSArchive& archive)
{
    // The order of the fields must stay the same as in Load.
    archive.WriteU8(m_nKind);
    m_arrPoints.Store(archive);
    for (int32_t nValue : {m_nStartX, m_nStartY, m_nEndX, m_nEndY})
        archive.WriteI32(nValue);
    archive.WriteU16(static_cast<uint16_t>(m_nIndex));
}

void SUnitRoute::ClearPoints(int nKeep)
{
    m_arrPoints.SetSize(0, -1, m_arrPoints.GetCapacity() > nKeep);
}

// ---- the search ----

void ResetRouteSearch()
{
    SRouteSearchState& s = RouteSearchState();
    // Map and generation are reset together: with the number back at 0 and the old marks kept, the
    // next searches would take them for their own. The count of routes found runs on.
    std::memset(s.aVisited, 0, sizeof(s.aVisited));
    s.nHeapCount = 0;
    s.nGeneration = 0;
    s.nTurnNodes = 0;
}

void ResetRouteTurnBudget()
{
    RouteSearchState().nTurnNodes = 0;
}

int GetRouteTurnNodes()
{
    return RouteSearchState().nTurnNodes;
}

int64_t GetRoutesFoundCount()
{
    return RouteSearchState().nRoutesFound;
}

bool MoveTargetToPassable(const CWorld& level, const CSPoint3D& start, CSPoint3D& target)
{
    // The target must lie in the level, which both finders check first. On failure it is left
    // unchanged.
    if (level.IsSquareFree(target.x >> ROUTE_SQUARE_SHIFT, target.y >> ROUTE_SQUARE_SHIFT))
        return true;
    const int nLength = GetLength2D(target.x - start.x, target.y - start.y);
    // Start and target coincide, so there is no direction to search in, and the division below
    // would be by zero.
    if (nLength == 0)
        return false;
    // A step of 32 units toward the start; the 64-bit product keeps long distances from
    // overflowing.
    const int32_t nStepX = static_cast<int32_t>(static_cast<int64_t>(start.x - target.x) * 32 / nLength);
    const int32_t nStepY = static_cast<int32_t>(static_cast<int64_t>(start.y - target.y) * 32 / nLength);
    CSPoint3D point = target;
    bool bFound = false;
    for (int i = 0; i <= nLength / 32 && !bFound; ++i) {
        point.x += nStepX;
        point.y += nStepY;
        bFound = IsPointPassable(level, point.x, point.y);
    }
    if (!bFound)
        return false;
    // Back toward the first target while the ground allows, by thirds of a step.
    for (int i = 0; i < 4; ++i) {
        // Take a length of 320 along x, start 0 and target 320, with 288 blocked and 256 free. The
        // step is -32 and a third of it -10, so the point goes back to 266, 276 and 286; 296 lies
        // in the blocked square and ends it.
        const int32_t x = point.x - nStepX / 3, y = point.y - nStepY / 3;
        if (!IsPointPassable(level, x, y))
            break;
        point.x = x;
        point.y = y;
    }
    target.x = point.x;
    target.y = point.y;
    return true;
}

// Walks the squares between the two points and returns 1 if all those entered are free. The
// start's own square is not tested, so a unit on a blocked square can still leave it. On failure
// out is the centre of the last free square, or exactly start if none was entered.
int TraceGridLine(const CWorld& level, const CSPoint3D& start, const CSPoint3D& target, CSPoint3D& out)
{
    int x = start.x >> ROUTE_SQUARE_SHIFT, y = start.y >> ROUTE_SQUARE_SHIFT;
    const int dx = (target.x >> ROUTE_SQUARE_SHIFT) - x, dy = (target.y >> ROUTE_SQUARE_SHIFT) - y;
    const int nStepX = dx < 0 ? -1 : 1, nStepY = dy < 0 ? -1 : 1;
    const bool bMajorX = std::abs(dx) >= std::abs(dy);
    const int nMajor = bMajorX ? std::abs(dx) : std::abs(dy);
    const int nMinor = bMajorX ? std::abs(dy) : std::abs(dx);
    out = start;
    // Starting at half spreads the minor moves evenly: for 4 by 2 squares the error goes 2, 0,
    // then -2 raised to 2, then 0, then -2 again, so the minor moves fall on the second and fourth
    // rounds.
    int nError = nMajor / 2;
    // Each square entered is tested; a diagonal advance goes as two moves, the minor axis first.
    auto enter = [&](int nx, int ny) {
        if (!level.IsSquareFree(nx, ny))
            return false;
        x = nx;
        y = ny;
        out = {x * 32 + 16, y * 32 + 16, start.z};
        return true;
    };
    for (int i = 0; i < nMajor; ++i) {
        nError -= nMinor;
        if (nError < 0) {
            nError += nMajor;
            if (!(bMajorX ? enter(x, y + nStepY) : enter(x + nStepX, y)))
                return 0;
        }
        if (!(bMajorX ? enter(x + nStepX, y) : enter(x, y + nStepY)))
            return 0;
    }
    out = target;
    return 1;
}

// Moves a target beyond the window onto the line from start, near the window's edge. The offset
// must exceed the window on some axis: then the result lies between start and target, hence in the
// level. A nearer target would be pushed outward.
void ClipTargetToWindow(const CSPoint3D& start, CSPoint3D& target)
{
    const int sx = start.x >> ROUTE_SQUARE_SHIFT, sy = start.y >> ROUTE_SQUARE_SHIFT;
    const int dx = (target.x >> ROUTE_SQUARE_SHIFT) - sx, dy = (target.y >> ROUTE_SQUARE_SHIFT) - sy;
    // Two squares short of the window's limits of -128 and +127.
    auto edge = [](int s, int d) { return d < 0 ? s - 126 : s + 125; };
    auto centre = [](int nSquare) { return nSquare * 32 + 16; };
    if (dy == 0) {
        target.x = centre(edge(sx, dx));
        target.y = start.y;
    } else if (dx == 0) {
        target.y = centre(edge(sy, dy));
        target.x = start.x;
    } else if (std::abs(dx) >= std::abs(dy)) {
        target.x = centre(edge(sx, dx));
        // The minor offset is scaled to 128 major squares: an offset of 200 by 50 squares becomes
        // 125 by 50 * 128 / 200 = 32.
        target.y = centre(std::clamp(sy + dy * 128 / std::abs(dx), sy - 126, sy + 125));
    } else {
        target.y = centre(edge(sy, dy));
        target.x = centre(std::clamp(sx + dx * 128 / std::abs(dy), sx - 126, sx + 125));
    }
}

int FindLandRoute(SUnitRoute& route, const CSPoint3D& start, const CWorld& level, const CSPoint3D& target)
{
    CSPoint3D end = target;
    if (!IsPointInLevel(level, start.x, start.y) || !IsPointInLevel(level, target.x, target.y) ||
        !MoveTargetToPassable(level, start, end))
        return FailRoute(route);
    CSPoint3D lineEnd;
    // Tried before the budget test, so straight routes cost no rounds and are found even when the
    // turn's budget is spent.
    if (TraceGridLine(level, start, end, lineEnd))
        return SetRoute(route, ROUTE_STRAIGHT, start, end.x, end.y);
    // The route is left as it was, so a postponed request can be repeated after the budget is
    // reset. The test stands before the search, so the last one of a turn may overshoot the limit.
    if (RouteSearchState().nTurnNodes >= ROUTE_TURN_NODES)
        return ROUTE_RESULT_POSTPONED;
    const int dx = (end.x >> ROUTE_SQUARE_SHIFT) - (start.x >> ROUTE_SQUARE_SHIFT);
    const int dy = (end.y >> ROUTE_SQUARE_SHIFT) - (start.y >> ROUTE_SQUARE_SHIFT);
    const bool bClipped = dx < -WINDOW_CENTRE || dx >= WINDOW_CENTRE || dy < -WINDOW_CENTRE || dy >= WINDOW_CENTRE;
    if (bClipped)
        ClipTargetToWindow(start, end);
    // No unit is passed, so other units do not block this search; just the level's squares count.
    if (SearchWindow(route, start, level, nullptr, end, WINDOW_CENTRE))
        return SetRoute(route, bClipped ? ROUTE_GRID_PARTIAL : ROUTE_GRID, start, end.x, end.y);
    // The line trace returns start itself when it could not enter a single square. Otherwise the
    // unit gets the free part of the line as a shortened route.
    if (lineEnd.x == start.x && lineEnd.y == start.y)
        return FailRoute(route);
    return SetRoute(route, ROUTE_STRAIGHT_SHORT, start, lineEnd.x, lineEnd.y);
}

// Searches within 16 squares and around other walking units, without trying a straight line. There
// is no fallback: a target farther off, or a path with no point between its ends, clears the
// route.
int FindLandRouteDirect(SUnitRoute& route, const CSPoint3D& start, const CWorld& level, CUnitBase* pUnit,
                        const CSPoint3D& target)
{
    if (!IsPointInLevel(level, start.x, start.y) || !IsPointInLevel(level, target.x, target.y))
        return FailRoute(route);
    if (RouteSearchState().nTurnNodes >= ROUTE_TURN_NODES)
        return ROUTE_RESULT_POSTPONED;
    CSPoint3D end = target;
    if (!MoveTargetToPassable(level, start, end) || !SearchWindow(route, start, level, pUnit, end, 16))
        return FailRoute(route);
    return SetRoute(route, ROUTE_GRID, start, end.x, end.y);
}
