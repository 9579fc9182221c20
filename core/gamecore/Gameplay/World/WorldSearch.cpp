/*
 * Answers spatial questions about a level by walking its grid of object cells and handing the
 * objects found to a visitor callback. The range, activity and ring walkers each choose and order
 * cells, then pass them to VisitCell with one once-iterator for the whole walk; a visitor that
 * returns false ends it. Radius searches carry their terms and results through the walk in an
 * SRadiusQuery, while point searches use small local structs or a predicate given to
 * FindFirstInCells. FindHouseAtPoint instead reads a single cell list itself. Collecting searches
 * share one file-wide result array, so a caller must finish with the results before the next
 * collecting search clears them.
 */
#include "gamecore/Gameplay/World/WorldSearch.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

constexpr int CELL_SIZE = 1 << OBJECT_CELL_SHIFT;

// Shared by the collecting searches and handed out by GetSearchResults. Its references keep
// collected objects alive after they leave the level, until the next collecting search or
// ClearSearchResults drops them.
CArray<CRef<CStoreable>> s_arrSearchResults;

// Ignores height. The approximation is the larger difference plus half the smaller, so differences
// of 300 and 400 give 550 where the true length is 500; diagonal reach is therefore shorter than
// along an axis.
int PlanarDistance(const CSPoint3D& a, const CSPoint3D& b)
{
    return ApproxLength2D(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The comparison is strict: an object exactly nRadius away is outside, and a radius of 0 accepts
// nothing, not even an object on the point itself.
bool IsInside(const CStoreable& object, int x, int y, int nRadius)
{
    return PlanarDistance(object.GetPosition(), {x, y, 0}) < nRadius;
}

// The party list of a search: the viewer's own parties, or every party without a unit viewer.
const CPartyNumsArray& ViewerParties(CStoreable* pViewer)
{
    // Static because MakeQuery keeps the address of the returned list in the query, beyond this
    // call. It is filled on the first call and not changed afterwards.
    static CPartyNumsArray s_arrAnyParty;
    if (s_arrAnyParty.IsEmpty())
        s_arrAnyParty.Add(CPartyNumsArray::ANY_PARTY);
    // The class test has to come before the cast, since a viewer may be a storeable of another
    // kind, which then counts as no viewer.
    if (pViewer && IsClassIdOf(pViewer->GetClassId(), CLASS_ID_UNIT_BASE))
        return static_cast<CUnitBase*>(pViewer)->GetPartyNums();
    return s_arrAnyParty;
}

// Share gives the array a reference of its own next to those held elsewhere, and the move passes
// that reference on to the array element.
void AppendResult(CArray<CRef<CStoreable>>& arrOut, CStoreable* pObject)
{
    CRef<CStoreable> ref;
    ref.Share(pObject);
    arrOut.Add(std::move(ref));
}

// The cells of one axis a point search walks: the coordinate's own cell, with the next one when its
// offset in the cell lies above nHigh, or the previous one when it lies at or below nLow.
void NeighbourSpan(int nCoord, int nLow, int nHigh, int nLast, int& nFirst, int& nEnd)
{
    const int c = nCoord >> OBJECT_CELL_SHIFT;
    const int o = nCoord & (CELL_SIZE - 1);
    nFirst = c;
    nEnd = c;
    if (o > nHigh)
        nEnd = std::min(c + 1, nLast);
    else if (o <= nLow)
        nFirst = std::max(c - 1, 0);
}

// Points are in units of 256 to a terrain square, while the level's width and height count
// squares. The sign is tested first, so the shifts see no negative coordinate.
bool IsOutsideLevel(const CWorld& level, const CSPoint3D& point)
{
    return point.x < 0 || point.y < 0 || (point.x >> 8) >= level.GetWidth() || (point.y >> 8) >= level.GetHeight();
}

} // namespace

// A partly covered cell counts as whole: radius 1500 is one cell and 476 units, so r is 2, and
// around x = 5000 (cell 4) the columns are 2 to 6 before clamping. A centre far off the grid
// leaves first above last, which IsEmpty reports and VisitObjectsInCells turns into no visits.
SCellRange GetCellRangeAround(const CWorld& level, int x, int y, int nRadius)
{
    const int r = (nRadius >> OBJECT_CELL_SHIFT) + ((nRadius & (CELL_SIZE - 1)) ? 1 : 0);
    const int cx = x >> OBJECT_CELL_SHIFT;
    const int cy = y >> OBJECT_CELL_SHIFT;
    SCellRange range;
    range.nFirstX = std::max(0, cx - r);
    range.nLastX = std::min(cx + r, GetCellColumns(level) - 1);
    range.nFirstY = std::max(0, cy - r);
    range.nLastY = std::min(cy + r, GetCellRows(level) - 1);
    return range;
}

// Four terrain squares make one cell, and the shift rounds down: 130 squares give 32 columns.
int GetCellColumns(const CWorld& level)
{
    return level.GetWidth() >> 2;
}

int GetCellRows(const CWorld& level)
{
    return level.GetHeight() >> 2;
}

namespace {

// Visits the objects of one cell not met before in the pass; false when the visitor asked to stop.
bool VisitCell(CWorld& level, int x, int y, bool bUnitCellsOnly, CStoreableOnceListIterator& once,
               bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext)
{
    CObjectsList* pCell = level.GetCell(x, y);
    // A skipped cell answers true, because false would end the whole walk and not just this cell.
    if (!pCell || !pCell->GetFirst() || (bUnitCellsOnly && level.GetCellMask(x, y) == 0))
        return true;
    CObjectsListIterator iterator(*pCell, true);
    while (CStoreable* pObject = iterator.Next()) {
        // Visit yields null for an object already met in this pass, and the owner in place of a
        // footprint part. The visitor must therefore be given pVisited, not pObject.
        CStoreable* pVisited = once.Visit(pObject);
        if (pVisited && !pfnVisit(pVisited, pContext))
            return false;
    }
    return true;
}

// The ring is a full square of (2 * nRadius + 1) squared cells, corners included, not a disc. For
// radius 1 that is 9 cells: the centre, then (0,-1), (-1,0), (1,0), (0,1) at value 1, then the
// four corners at value 2.
std::vector<SCellOffset> BuildCellRing(int nRadius)
{
    std::vector<SCellOffset> arrRing;
    for (int dy = -nRadius; dy <= nRadius; ++dy) {
        for (int dx = -nRadius; dx <= nRadius; ++dx)
            arrRing.push_back({dx, dy, dx * dx + dy * dy});
    }
    // Stable: cells at one distance keep rows-first order, the same on every machine.
    std::stable_sort(arrRing.begin(), arrRing.end(),
                     [](const SCellOffset& a, const SCellOffset& b) { return a.nSortValue < b.nSortValue; });
    return arrRing;
}

} // namespace

const std::vector<SCellOffset>& GetCellRingOffsets(int nRadius)
{
    // All tables, for radii 0 to 19, are built on the first call and then kept, so the returned
    // reference stays valid for the rest of the run. The largest holds 39 x 39 = 1521 offsets.
    static const std::vector<std::vector<SCellOffset>> s_arrRings = [] {
        std::vector<std::vector<SCellOffset>> arrRings;
        for (int r = 0; r <= MAX_CELL_RING_RADIUS; ++r)
            arrRings.push_back(BuildCellRing(r));
        return arrRings;
    }();
    return s_arrRings[static_cast<size_t>(std::clamp(nRadius, 0, MAX_CELL_RING_RADIUS))];
}

void VisitObjectsInCells(CWorld& level, const SCellRange& range, bool bUnitCellsOnly,
                         bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext)
{
    if (!level.AreCellsLoaded() || range.IsEmpty())
        return;
    // One iterator serves the whole range. A fresh one per cell would report an object again for
    // each further cell that lists it.
    CStoreableOnceListIterator once;
    for (int y = range.nFirstY; y <= range.nLastY; ++y) {
        for (int x = range.nFirstX; x <= range.nLastX; ++x) {
            if (!VisitCell(level, x, y, bUnitCellsOnly, once, pfnVisit, pContext))
                return;
        }
    }
}

namespace {

// Every cell of the level whose activity is bActive; a level without active-cell bits counts every
// cell active.
void VisitObjectsInCellsOfActivity(CWorld& level, bool bActive, bool bUnitCellsOnly,
                                   bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext)
{
    if (!level.AreCellsLoaded())
        return;
    const bool bEveryCellActive = !level.HasActiveCells();
    // With no active bits all cells count as active, so the inactive walk has nothing to visit.
    if (bEveryCellActive && !bActive)
        return;
    // The once-iterator lasts for this walk alone. An object listed in both an active and an
    // inactive cell is therefore met by the active walk and by the inactive walk.
    CStoreableOnceListIterator once;
    for (int y = 0; y < GetCellRows(level); ++y) {
        for (int x = 0; x < GetCellColumns(level); ++x) {
            const bool bCellActive = bEveryCellActive || level.IsCellActive(x, y);
            if (bCellActive == bActive && !VisitCell(level, x, y, bUnitCellsOnly, once, pfnVisit, pContext))
                return;
        }
    }
}

} // namespace

void VisitObjectsInInactiveCells(CWorld& level, bool bUnitCellsOnly,
                                 bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext)
{
    VisitObjectsInCellsOfActivity(level, false, bUnitCellsOnly, pfnVisit, pContext);
}

void VisitObjectsInActiveCells(CWorld& level, bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext)
{
    VisitObjectsInCellsOfActivity(level, true, false, pfnVisit, pContext);
}

void VisitObjectsInCellRing(CWorld& level, int nCellX, int nCellY, int nRadius, bool bUnitCellsOnly,
                            bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext)
{
    if (!level.AreCellsLoaded() || nRadius <= 0)
        return;
    CStoreableOnceListIterator once;
    const int nColumns = GetCellColumns(level), nRows = GetCellRows(level);
    for (const SCellOffset& offset : GetCellRingOffsets(nRadius)) {
        const int x = nCellX + offset.dx, y = nCellY + offset.dy;
        // Cells beyond the grid are skipped rather than clamped to its edge, which keeps the
        // nearest-first order and takes no border cell twice.
        if (x < 0 || y < 0 || x >= nColumns || y >= nRows)
            continue;
        if (!VisitCell(level, x, y, bUnitCellsOnly, once, pfnVisit, pContext))
            return;
    }
}

CArray<CRef<CStoreable>>& GetSearchResults()
{
    return s_arrSearchResults;
}

void ClearSearchResults()
{
    s_arrSearchResults.RemoveAll();
}

namespace {

// The context behind the void pointer of the radius visitors. pParties and pOut are borrowed and
// must outlive the walk. AcceptUnit uses bStopAtFirst and nCount; AcceptOfType uses bWholeGrid and
// leaves nCount alone, so its callers read the size of the output array.
struct SRadiusQuery {
    int x, y, nRadius;
    uint32_t nFlags, nParamsId;
    CStoreable* pViewer;
    const CPartyNumsArray* pParties;
    bool bStopAtFirst, bWholeGrid;
    CArray<CRef<CStoreable>>* pOut;
    int nCount;
};

bool AcceptUnit(CStoreable* pObject, void* pContext)
{
    auto& query = *static_cast<SRadiusQuery*>(pContext);
    if (!CheckTargetFilter(pObject, query.pViewer, *query.pParties, query.nFlags, query.nParamsId) ||
        !IsInside(*pObject, query.x, query.y, query.nRadius))
        return true;
    ++query.nCount;
    if (query.pOut)
        AppendResult(*query.pOut, pObject);
    return !query.bStopAtFirst;
}

bool AcceptOfType(CStoreable* pObject, void* pContext)
{
    // Expects pOut to be set, unlike AcceptUnit, which can count without collecting. With
    // bWholeGrid the distance is not tested at all.
    auto& query = *static_cast<SRadiusQuery*>(pContext);
    if (pObject->GetParamsId() == query.nParamsId &&
        (query.bWholeGrid || IsInside(*pObject, query.x, query.y, query.nRadius)))
        AppendResult(*query.pOut, pObject);
    return true;
}

SRadiusQuery MakeQuery(int x, int y, int nRadius, uint32_t nFlags, uint32_t nParamsId, CStoreable* pViewer)
{
    // The values are matched to the fields of SRadiusQuery by position, so a change in the
    // struct's field order must be repeated here. The defaults mean: do not stop early, test the
    // distance, collect nothing.
    return {x, y, nRadius, nFlags, nParamsId, pViewer, &ViewerParties(pViewer), false, false, nullptr, 0};
}

// Takes the object out of its level and puts a new one of the params id in its place.
bool ReplaceObject(CWorld& level, CStoreable& old, uint32_t nNewParamsId)
{
    // Place, direction and loader flag are copied while the old object still stands in the level,
    // because the replacement is placed after the removal.
    const CSPoint3D position = old.GetPosition();
    const uint8_t anDir[3] = {old.GetDirection()[0], old.GetDirection()[1], old.GetDirection()[2]};
    const int nLoaderFlag = old.HasFlag(OBJECT_FLAG_PLACED_BY_LOADER) ? 1 : 0;
    // The replacement is made before the old object goes: a kind that cannot be made leaves it standing.
    CGeneric* pNew = CreateObjectFromParams(nNewParamsId, 255, -1);
    if (!pNew)
        return false;
    // A params id may belong to a class that cannot stand in a level. The test guards the cast
    // below and runs before the removal, so failure leaves the old object in place.
    if (!IsClassIdOf(pNew->GetClassId(), CLASS_ID_STOREABLE)) {
        pNew->Release();
        return false;
    }
    // The caller has to hold a reference to old across this call; ReplaceObjectsInRadius does so
    // through its array.
    old.RemoveFromLevel(1);
    auto* pStoreable = static_cast<CStoreable*>(pNew);
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    record.m_nParamsId = nNewParamsId;
    // The id is applied before the object is placed, so it enters the level already as its new
    // kind.
    pStoreable->ApplyObjectId(record);
    pStoreable->PlaceInLevel(&level, position, anDir, 0, 0, nLoaderFlag);
    // Gives up the reference that came with creating the object, as the failure path above does.
    pStoreable->Release();
    return true;
}

} // namespace

namespace {
// Counts (or collects, with bCollect) the units the query accepts.
int RunUnitQuery(CWorld& level, SRadiusQuery& query, bool bStopAtFirst, bool bCollect)
{
    // The shared results are cleared before the walk, so a collecting search that finds nothing
    // leaves them empty instead of showing an earlier answer. Without bCollect they are not
    // touched, and a count may run while a caller still reads them.
    query.bStopAtFirst = bStopAtFirst;
    if (bCollect) {
        ClearSearchResults();
        query.pOut = &s_arrSearchResults;
    }
    VisitObjectsInCells(level, GetCellRangeAround(level, query.x, query.y, query.nRadius), true, &AcceptUnit, &query);
    return query.nCount;
}
} // namespace

int FindObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nFlags, uint32_t nParamsId,
                        CStoreable* pViewer, bool bStopAtFirst)
{
    SRadiusQuery query = MakeQuery(x, y, nRadius, nFlags, nParamsId, pViewer);
    return RunUnitQuery(level, query, bStopAtFirst, false);
}

int CollectObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nFlags, CStoreable* pViewer)
{
    SRadiusQuery query = MakeQuery(x, y, nRadius, nFlags, 0, pViewer);
    return RunUnitQuery(level, query, false, true);
}

int FindPartyObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nFlags, uint32_t nParamsId,
                             const CPartyNumsArray& parties, bool bStopAtFirst, bool bCollect)
{
    SRadiusQuery query = MakeQuery(x, y, nRadius, nFlags, nParamsId, nullptr);
    // Replaces the any-party list that a null viewer gave. The query keeps just the address, which
    // is enough because the walk ends before this function returns.
    query.pParties = &parties;
    return RunUnitQuery(level, query, bStopAtFirst, bCollect);
}

int CollectObjectsOfTypeInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nParamsId)
{
    // Cleared before the id is checked, so an id of 0 also leaves empty results behind.
    ClearSearchResults();
    if (!nParamsId)
        return 0;
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    // The class named by the params decides whether cells without units can be skipped. An unknown
    // id gives class 0.
    const uint32_t nClassId = pInfo ? pInfo->GetWord(PARAMS_WORD_CLASS_ID) : 0;
    const SCellRange range = GetCellRangeAround(level, x, y, nRadius);
    SRadiusQuery query = MakeQuery(x, y, nRadius, 0, nParamsId, nullptr);
    query.pOut = &s_arrSearchResults;
    // In a level of 16 x 16 squares (4 x 4 cells), point (1500, 1500) with radius 1100 has r = 2
    // and covers cells 0 to 3 on both axes. An object at (4000, 4000) is then collected although
    // its distance is 3750.
    query.bWholeGrid = range.nFirstX == 0 && range.nFirstY == 0 && range.nLastX == GetCellColumns(level) - 1 &&
                       range.nLastY == GetCellRows(level) - 1;
    VisitObjectsInCells(level, range, IsClassIdOf(nClassId, CLASS_ID_UNIT_BASE), &AcceptOfType, &query);
    return s_arrSearchResults.GetSize();
}

int ReplaceObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nOldParamsId, uint32_t nNewParamsId)
{
    // The objects are collected before any is replaced: a replacement enters the cell lists during the
    // walk and, with equal ids, would be met and replaced again without end.
    if (!level.AreCellsLoaded() || nOldParamsId == nNewParamsId)
        return 0;
    // A local array leaves the shared search results alone and holds a reference to each old
    // object while the level changes beneath it.
    CArray<CRef<CStoreable>> arrOld;
    // bWholeGrid stays false here, so the radius is tested even when the range covers all cells,
    // unlike in CollectObjectsOfTypeInRadius.
    SRadiusQuery query = MakeQuery(x, y, nRadius, 0, nOldParamsId, nullptr);
    query.pOut = &arrOld;
    VisitObjectsInCells(level, GetCellRangeAround(level, x, y, nRadius), false, &AcceptOfType, &query);
    int nReplaced = 0;
    for (int i = 0; i < arrOld.GetSize(); ++i) {
        CStoreable* pOld = arrOld[i].Get();
        // Tested again for each object, since replacing an earlier one may have changed the level
        // since the collection. Objects that have left it, or whose replacement cannot be made,
        // are not counted.
        if (pOld->GetLevel() == &level && pOld->HasFlag(OBJECT_FLAG_LINKED) && ReplaceObject(level, *pOld, nNewParamsId))
            ++nReplaced;
    }
    return nReplaced;
}

CStoreable* FindUnitAtPoint(CWorld& level, const CSPoint3D& point, bool bIncludeDead)
{
    if (IsOutsideLevel(level, point) || !level.AreCellsLoaded())
        return nullptr;
    SCellRange range;
    // Offsets 0 to 361 add the previous cell and 662 to 1023 the next, so x = 5000 (cell 4, offset
    // 904) searches columns 4 and 5.
    NeighbourSpan(point.x, 361, 661, GetCellColumns(level) - 1, range.nFirstX, range.nLastX);
    NeighbourSpan(point.y, 361, 661, GetCellRows(level) - 1, range.nFirstY, range.nLastY);
    struct SQuery {
        CSPoint3D point;
        bool bIncludeDead;
        CStoreable* pFound;
    } query{point, bIncludeDead, nullptr};
    // The callback is a plain function pointer, so the lambda captures nothing and works through
    // SQuery. The walk stops at the first unit in cell order that covers the point, which need not
    // be the nearest one.
    VisitObjectsInCells(level, range, true, [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
            return true;
        const auto* pUnit = static_cast<CUnitBase*>(pObject);
        // A distance equal to the unit's radius still counts as covered.
        if ((!pUnit->HasFlag(OBJECT_FLAG_ALIVE) && !q.bIncludeDead) ||
            pUnit->GetRadius() < PlanarDistance(q.point, pUnit->GetPosition()))
            return true;
        q.pFound = pObject;
        return false;
    }, &query);
    return query.pFound;
}

namespace {

// Touch searches look into the neighbour cell when the point lies within this of the cell's edge.
constexpr int TOUCH_CELL_MARGIN = 32;
constexpr int32_t TELEPORT_KIND_PORTAL = 2;

// The first object of the cells the predicate accepts.
template <class F> CStoreable* FindFirstInCells(CWorld& level, const SCellRange& range, const F& fnAccept)
{
    // Bridges a capturing predicate to the plain function pointer of VisitObjectsInCells by
    // passing its address in the context. The predicate is borrowed for the duration of the walk.
    struct SQuery {
        const F* pAccept;
        CStoreable* pFound;
    } query{&fnAccept, nullptr};
    VisitObjectsInCells(level, range, false, [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        if (!(*q.pAccept)(*pObject))
            return true;
        q.pFound = pObject;
        return false;
    }, &query);
    return query.pFound;
}

SCellRange OwnCell(const CSPoint3D& point)
{
    SCellRange range;
    range.nFirstX = range.nLastX = point.x >> OBJECT_CELL_SHIFT;
    range.nFirstY = range.nLastY = point.y >> OBJECT_CELL_SHIFT;
    return range;
}

// A passive object the passive searches may answer: one with a footprint that is not merely touched.
bool IsSearchablePassive(const CStoreable& object)
{
    // The class test runs first, because the passive flags can be read only after the cast it
    // permits.
    return IsClassIdOf(object.GetClassId(), CLASS_ID_SIMPLE_PASSIVE) &&
           !(static_cast<const CSimplePassive&>(object).GetPassiveFlags() & (PASSIVE_NO_FOOTPRINT | PASSIVE_TOUCHABLE));
}

// nClassId must name a kind derived from CPassive, as the touch radius is read through that cast.
// An nTeleportKind of 0 turns the kind test off.
CStoreable* FindTouchableAtPoint(CWorld& level, const CSPoint3D& point, bool bExact, uint32_t nClassId,
                                 int32_t nTeleportKind)
{
    if (IsOutsideLevel(level, point) || !level.AreCellsLoaded())
        return nullptr;
    SCellRange range = OwnCell(point);
    if (!bExact) {
        // The limits come to 31 and 991, a band of 32 units at each edge: x = 2040 (cell 1, offset
        // 1016) and x = 2060 (cell 2, offset 12) both search columns 1 and 2.
        NeighbourSpan(point.x, TOUCH_CELL_MARGIN - 1, CELL_SIZE - TOUCH_CELL_MARGIN - 1, GetCellColumns(level) - 1,
                      range.nFirstX, range.nLastX);
        NeighbourSpan(point.y, TOUCH_CELL_MARGIN - 1, CELL_SIZE - TOUCH_CELL_MARGIN - 1, GetCellRows(level) - 1,
                      range.nFirstY, range.nLastY);
    }
    return FindFirstInCells(level, range, [&](const CStoreable& object) {
        if (!IsClassIdOf(object.GetClassId(), nClassId) ||
            (nTeleportKind && static_cast<int32_t>(object.GetParamsWord(TELEPORT_WORD_KIND)) != nTeleportKind))
            return false;
        // Height is ignored in the exact match too; otherwise a touch radius equal to the distance
        // is enough.
        if (bExact)
            return object.GetPosition().x == point.x && object.GetPosition().y == point.y;
        return static_cast<const CPassive&>(object).GetTouchRadius() >= PlanarDistance(point, object.GetPosition());
    });
}

} // namespace

CStoreable* FindFirstObjectAt(CWorld& level, const CSPoint3D& point)
{
    if (IsOutsideLevel(level, point) || !level.AreCellsLoaded())
        return nullptr;
    // Just the point's own cell is read, so an object that stands elsewhere is found if this cell
    // lists it too.
    return FindFirstInCells(level, OwnCell(point), [&point](const CStoreable& object) {
        return IsSearchablePassive(object) && IsPointInFootprint(point, object, false);
    });
}

CStoreable* FindPassiveNearPoint(CWorld& level, const CSPoint3D& point, int nRange)
{
    if (IsOutsideLevel(level, point) || !level.AreCellsLoaded())
        return nullptr;
    return FindFirstInCells(level, OwnCell(point), [&](const CStoreable& object) {
        // The footprint test needs these outputs, but the search drops them and uses just the yes
        // or no. nRange widens the footprint test, not the set of cells.
        int nDistance = 0, nTop = 0, nIndex = 0, nSide = 0;
        return IsSearchablePassive(object) &&
               FindFootprintBoxAtPoint(point, object, nRange, false, false, nDistance, nTop, nIndex, nSide);
    });
}

CStoreable* FindArtefactAtPoint(CWorld& level, const CSPoint3D& point, bool bExact)
{
    return FindTouchableAtPoint(level, point, bExact, CLASS_ID_ARTEFACT, 0);
}

CStoreable* FindTrapAtPoint(CWorld& level, const CSPoint3D& point, bool bExact)
{
    return FindTouchableAtPoint(level, point, bExact, CLASS_ID_TRAP, 0);
}

CStoreable* FindPortalAtPoint(CWorld& level, const CSPoint3D& point, bool bExact)
{
    return FindTouchableAtPoint(level, point, bExact, CLASS_ID_TELEPORT, TELEPORT_KIND_PORTAL);
}

CStoreable* FindNearestGate(int nRadius, CWorld& level, const CSPoint3D& point)
{
    if (IsOutsideLevel(level, point))
        return nullptr;
    struct SQuery {
        CSPoint3D point;
        int nBest;
        CStoreable* pFound;
    } query{point, 0, nullptr};
    // The radius chooses cells and is not compared with the distance. With x = 1100 and radius
    // 100, columns 0 to 2 are walked, so a gate at x = 3000 in the same row can be returned.
    VisitObjectsInCells(level, GetCellRangeAround(level, point.x, point.y, nRadius), false,
                        [](CStoreable* pObject, void* pContext) {
                            auto& q = *static_cast<SQuery*>(pContext);
                            if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_GATE))
                                return true;
                            const int nDistance = PlanarDistance(q.point, pObject->GetPosition());
                            // The strict comparison keeps the first gate met when two are equally
                            // far. nBest has no meaning until pFound is set, hence the null test
                            // before it.
                            if (!q.pFound || nDistance < q.nBest) {
                                q.pFound = pObject;
                                q.nBest = nDistance;
                            }
                            return true;
                        },
                        &query);
    return query.pFound;
}

CHouse* FindHouseAtPoint(CWorld& level, const CSPoint3D& point, const CHouse* pPreferred)
{
    if (IsOutsideLevel(level, point) || !level.AreCellsLoaded() || !level.HasHouseSquares() ||
        !level.IsHouseSquare(point.x >> 8, point.y >> 8))
        return nullptr;
    // The preferred house is tested directly, without looking for it in the cell, so it wins over
    // any other house whose area holds the point.
    if (pPreferred && IsPointInHouseFootprint(point, *pPreferred))
        return const_cast<CHouse*>(pPreferred);
    CObjectsList* pCell = level.GetCell(point.x >> OBJECT_CELL_SHIFT, point.y >> OBJECT_CELL_SHIFT);
    if (!pCell)
        return nullptr;
    CObjectsListIterator iterator(*pCell, false);
    while (CStoreable* pObject = iterator.Next()) {
        // This walk has no once-iterator, so a footprint part is exchanged for its owner here. A
        // house met again through another part is merely tested again.
        if (pObject->IsVirtualPart() && pObject->GetOwner())
            pObject = pObject->GetOwner();
        if (pObject != pPreferred && IsClassIdOf(pObject->GetClassId(), CLASS_ID_HOUSE) &&
            IsPointInHouseFootprint(point, *pObject))
            return static_cast<CHouse*>(pObject);
    }
    return nullptr;
}

namespace {

constexpr int PASSIVE_WORD_TOUCH_RADIUS = 15;
// The hero's touch search looks into the neighbour cell from this far off its edge.
constexpr int NEAR_TOUCH_CELL_MARGIN = 320;

} // namespace

bool IsNearTouchObject(CWorld& level, int x, int y, int nRadius)
{
    const CSPoint3D point = {x, y, 0};
    SCellRange range = OwnCell(point);
    // The limits come to 319 and 703. The cells depend on this margin alone; a larger nRadius does
    // not bring in more of them.
    NeighbourSpan(x, NEAR_TOUCH_CELL_MARGIN - 1, CELL_SIZE - NEAR_TOUCH_CELL_MARGIN - 1, GetCellColumns(level) - 1,
                  range.nFirstX, range.nLastX);
    NeighbourSpan(y, NEAR_TOUCH_CELL_MARGIN - 1, CELL_SIZE - NEAR_TOUCH_CELL_MARGIN - 1, GetCellRows(level) - 1,
                  range.nFirstY, range.nLastY);
    return FindFirstInCells(level, range, [&](const CStoreable& object) {
        const auto nTouch = static_cast<int32_t>(object.GetParamsWord(PASSIVE_WORD_TOUCH_RADIUS));
        return IsClassIdOf(object.GetClassId(), CLASS_ID_SIMPLE_PASSIVE) && nTouch > 0 &&
               int64_t{PlanarDistance(point, object.GetPosition())} <= int64_t{nRadius} + nTouch;
    }) != nullptr;
}
