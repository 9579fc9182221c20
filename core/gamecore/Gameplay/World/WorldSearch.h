#pragma once
// Searches of a level's object cells: the radius queries that the world's script natives run (count,
// collect, collect by type, replace), and the point searches that ask which object of a kind stands at
// a point. Every walk goes over the 1024-unit cells rows first, columns ascending, objects in list order,
// with a once-iterator, so an object lying in several cells (or met through a footprint part) is tested
// once, as its owner. Main thread only; the results are plain pointers valid until the level changes,
// except the collected results, which hold references.
#include <cstdint>
#include <vector>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"

class CHouse;
class CPartyNumsArray;
class CStoreable;
class CWorld;

// The inclusive range of cells a search walks.
struct SCellRange {
    int nFirstX = 0, nLastX = -1, nFirstY = 0, nLastY = -1;
    bool IsEmpty() const { return nFirstX > nLastX || nFirstY > nLastY; }
};
// The object cells of a level: a cell is 4 x 4 terrain squares.
int GetCellColumns(const CWorld& level);
int GetCellRows(const CWorld& level);
// The cells that meet the square of the radius (rounded up to whole cells) around the point's cell,
// clamped to the level's grid.
SCellRange GetCellRangeAround(const CWorld& level, int x, int y, int nRadius);
// Calls pfnVisit(object, context) once per object of the cells (owners for footprint parts) until it
// returns false; with bUnitCellsOnly only cells whose unit count is not 0. Nothing while the level's
// cells are not loaded.
void VisitObjectsInCells(CWorld& level, const SCellRange& range, bool bUnitCellsOnly,
                         bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext);

// As VisitObjectsInCells, over every cell of the level outside the active area; nothing while the
// level keeps no active-cell bits.
void VisitObjectsInInactiveCells(CWorld& level, bool bUnitCellsOnly,
                                 bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext);
// The level's active objects: as VisitObjectsInCells, over every cell of the active area (every cell
// while the level keeps no active-cell bits).
void VisitObjectsInActiveCells(CWorld& level, bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext);

// A cell around a centre cell, with its squared distance from it.
struct SCellOffset {
    int dx, dy, nSortValue;
};
constexpr int MAX_CELL_RING_RADIUS = 19;
// The cells within nRadius (clamped to 0..19) cells of a centre, nearest first (ties rows first).
const std::vector<SCellOffset>& GetCellRingOffsets(int nRadius);
// As VisitObjectsInCells, over the cells of the ring table of nRadius around a centre cell, nearest
// first; nothing for a radius of 0.
void VisitObjectsInCellRing(CWorld& level, int nCellX, int nCellY, int nRadius, bool bUnitCellsOnly,
                            bool (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext);

// The results of the last collecting search, in the order found; they hold a reference each.
CArray<CRef<CStoreable>>& GetSearchResults();
void ClearSearchResults();

// Units accepted by the unit filter for the viewer (the flags and params id, 0 = any) strictly inside
// the radius (planar distance max + min / 2); with bStopAtFirst the answer is 0 or 1.
int FindObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nFlags, uint32_t nParamsId,
                        CStoreable* pViewer, bool bStopAtFirst);
// The same units, collected into the search results; the count.
int CollectObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nFlags, CStoreable* pViewer);
// As FindObjectsInRadius for units of the given (sorted) parties instead of a viewer's; with bCollect the
// units found replace the search results.
int FindPartyObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nFlags, uint32_t nParamsId,
                             const CPartyNumsArray& parties, bool bStopAtFirst, bool bCollect);
// Every object of the params id inside the radius (of any class; a range that covers the whole grid
// takes them all, however far); the count collected.
int CollectObjectsOfTypeInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nParamsId);
// Replaces every object of the old params id inside the radius by a new object of the new id at the
// same place, direction and loader flag; the number replaced. Equal ids replace nothing.
int ReplaceObjectsInRadius(CWorld& level, int x, int y, int nRadius, uint32_t nOldParamsId, uint32_t nNewParamsId);

// ---- point searches ----
// The first living unit (or any, with bIncludeDead) near the point whose radius covers it.
CStoreable* FindUnitAtPoint(CWorld& level, const CSPoint3D& point, bool bIncludeDead);
// The first passive object (not one without a footprint or a touchable one) of the point's own cell
// whose solid footprint holds the point, or lies within nRange of it.
CStoreable* FindFirstObjectAt(CWorld& level, const CSPoint3D& point);
CStoreable* FindPassiveNearPoint(CWorld& level, const CSPoint3D& point, int nRange);
// The first artefact, trap or portal (a teleport of kind 2) near the point whose touch radius reaches
// it; with bExact only one standing exactly on the point, in the point's own cell.
CStoreable* FindArtefactAtPoint(CWorld& level, const CSPoint3D& point, bool bExact);
CStoreable* FindTrapAtPoint(CWorld& level, const CSPoint3D& point, bool bExact);
CStoreable* FindPortalAtPoint(CWorld& level, const CSPoint3D& point, bool bExact);
// The gate nearest to the point among the cells within the radius; it may lie farther than the radius.
CStoreable* FindNearestGate(int nRadius, CWorld& level, const CSPoint3D& point);
// The house whose house-area boxes hold the point: the preferred house when it does, else the first
// other house of the point's cell. Null at once where the terrain square holds no house.
CHouse* FindHouseAtPoint(CWorld& level, const CSPoint3D& point, const CHouse* pPreferred);
// A passive object with a touch radius (params word 15) lies within nRadius plus that radius of the point
// (planar approximate distance), among the point's cell and the neighbour cells whose edge is within 320.
bool IsNearTouchObject(CWorld& level, int x, int y, int nRadius);
