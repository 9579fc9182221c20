#pragma once
// Geometric questions that combine the terrain, the occupancy bits and the footprints of objects:
// whether a line between two points is clear, whether a segment meets a box or a footprint, and the
// contact tests of points, segments, circles and triangles. Lines are stepped in 16-unit steps with
// positions in 24.8 fixed point: from A to B of length E the step is ((B - A) << 12) / E per axis and
// samples 1 .. E / 16 - 1 are visited, so a segment shorter than 32 units has none. Integer-only, as
// every peer must agree. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CStoreable;
class CUnitBase;
class CWorld;
struct SMeshParamsBox;

// The surface a trace meets at (x, y): the higher of the ground (the raw 64-unit altitude sample, raised
// to the square's pool with bPools) and the water table. In a network game the water counts only where
// more than two of the four points 25 units around are water (or off the level): open water stops a
// trace at its surface, a narrow stream does not, and peers agree on shores.
int GetTraceSurfaceHeight(const CWorld& level, int x, int y, bool bNetwork, bool bPools);
// True when the segment meets neither the ground (nor water) nor the footprint of a line-blocking
// passive object other than pIgnored; out is `to` when clear, else the last sample after which a cell
// was checked. In a network game short segments are clear and the ends are pulled 32 units inward.
bool IsSegmentClearOfObjects(CWorld& level, const CSPoint3D& from, const CSPoint3D& to, CSPoint3D& out,
                             const CStoreable* pIgnored);
// True when the line meets an occupied 32-unit square that the own object's footprint (a passive that
// has one) does not explain; out is the last clear sample, or `to`. Heights play no part.
bool IsLineBlocked(const CSPoint3D& from, CWorld& level, const CSPoint3D& to, CSPoint3D& out, const CStoreable* pOwn);
// The line from the object to (x, y), clamped into its level, is not blocked.
bool IsLineClearToPoint(int y, int x, const CStoreable& object, const CStoreable* pOwn);
// The line between the two points (height 0, both clamped into the level) is not blocked.
bool IsLineClearBetween(int x1, CWorld& level, int y1, int x2, int y2);
// True when the level has no walking map or a sample, stepped from `to` toward `from`, lies on a square
// that is not free.
bool CrossesBlockedSquare(const CSPoint3D& from, const CWorld& level, const CSPoint3D& to);

// The surface at (x, y), clamped into the object's level, less the object's height lies in
// [nLow, nHigh]. An object's height is its z, or its mount's when it rides.
bool CheckGroundHeightDiff(int x, const CStoreable& object, int y, int nLow, int nHigh);
// Both exist and the second's height less the first's lies in [nLow, nHigh].
bool IsHeightDiffBetween(const CStoreable* pFirst, const CStoreable* pSecond, int nLow, int nHigh);
// The surface heights at the two clamped points differ by at most 96.
bool IsGroundStepSmall(int x1, int y1, const CWorld& level, int x2, int y2);

// The segment P-Q, in the box's frame, meets the box (and with bUseHeight the height range
// [nLow, nHigh)).
bool SegmentHitsBox(const CSPoint3D& p, const CSPoint3D& q, bool bUseHeight, const SMeshParamsBox& box, int nLow,
                    int nHigh);
// The segment meets a solid box of the object standing at the position with the heading.
bool SegmentHitsFootprint(const CSPoint3D& start, const CSPoint3D& position, const CStoreable& object, uint8_t nHeading,
                          const CSPoint3D& end, bool bUseHeight);

// The line through the point (in the box's frame) along direction d crosses the box: its two crossings
// with the box's edges. A line that only grazes the box crosses edges widened by the margin.
bool GetLineBoxCrossing(const CSPoint3D& point, const SMeshParamsBox& box, uint8_t d, int nMargin, CSPoint3D& first,
                        CSPoint3D& second);
// The line through the point along d crosses a solid box of the unit: of all crossings the nearest to
// the point and the farthest (world points at the unit's z), and the highest top of the boxes crossed.
bool GetFootprintLineCrossing(const CStoreable& unit, const CSPoint3D& point, uint8_t d, int nMargin,
                              CSPoint3D& nearest, CSPoint3D& farthest, int& nTop);

// A place for the unit beside a solid box of the object, nStep (at least 16) plus the margin outside a
// side, on ground near the object's height and in clear line from it: a free place before a blocked
// one, then the one nearest the target. Out is on the surface; false when no side has a place.
bool FindStandPlaceAtFootprint(const CStoreable& object, const CSPoint3D& target, const CUnitBase* pUnit, int nStep,
                               int nMargin, CSPoint3D& out);
// A place on a ring of the distance plus the unit's radius (64 without a unit) around the point, tried
// from the unit's side outward in both turns: the first free one, else the first whose walking map is
// free; each with a small ground step and a clear line from the point. Out is on the surface.
bool FindPlaceAroundPoint(CWorld& level, const CSPoint3D& point, const CUnitBase* pUnit, CSPoint3D& out, int nDistance);

// The point lies in the triangle; a triangle wound the other way holds no point.
bool IsPointInTriangle(const CSPoint3D& p, const CSPoint3D& t1, const CSPoint3D& t2, const CSPoint3D& t3);
// The point lies within the radius of the segment A-B (planar).
bool IsPointNearSegment(const CSPoint3D& b, const CSPoint3D& a, const CSPoint3D& p, int nRadius);
// The circle holds a point of the triangle: its centre inside, or within the radius of an edge.
bool CircleTouchesTriangle(const CSPoint3D& centre, int nRadius, const CSPoint3D& t1, const CSPoint3D& t2,
                           const CSPoint3D& t3);
