#pragma once
// Range tests of points against world objects, as weapons and missiles use them: a plain range, a band
// and a cone, on approximate distances (max + mid / 2 + min / 4 in space, max + min / 2 in the plane).
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CStoreable;

// The smallest spatial distance from the point to the object's base, top and (for objects over 128
// units high) middle; true when below nLimit.
bool IsPointInRange3D(const CSPoint3D& point, int nLimit, int& nDistance, const CStoreable& object);
// The same distance; true when nLow <= distance < nHigh.
bool IsPointInRangeBand3D(const CSPoint3D& point, int nLow, int nHigh, int& nDistance, const CStoreable& object);
// Half-angle 128: IsPointInRange3D. Otherwise the planar distance from the object's effect position
// must be below nRange and the point's direction from there within nHalfAngle of nDirection.
bool IsPointInCone(const CStoreable& object, const CSPoint3D& point, int nRange, uint8_t nDirection,
                   uint8_t nHalfAngle, int& nDistance);
