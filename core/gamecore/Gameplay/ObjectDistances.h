#pragma once
// Distances and directions between world objects and points, also across neighbour levels: planar
// max + min / 2, spatial max + mid / 2 + min / 4, in world units.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CStoreable;
class CWorld;

// Planar distance between the objects across neighbour levels; 1000000 when their levels are neither
// the same nor neighbours, 0 without a first object.
int GetObjectLevelDistance(const CStoreable* pFirst, const CStoreable* pSecond);
int ApproxDistanceToObject(const CSPoint3D& point, const CStoreable& object);
int ApproxDistanceToObjectXY(int y, int x, const CStoreable& object);
int ApproxDistance3ToObject(const CSPoint3D& point, const CStoreable& object);
// The direction byte from the unit to the object (0 along +y, 64 along +x); 0 without a unit or when
// their levels are neither the same nor neighbours.
uint8_t GetDirectionToObject(const CStoreable& object, const CStoreable* pUnit);
// Planar distance between two points (max + min / 2).
int PlanarDistance(const CSPoint3D& a, const CSPoint3D& b);
// Moves the point's x and y inside the level's ground.
void ClampPointToLevel(CSPoint3D& point, const CWorld& level);
// The point lies within nMargin of the level's border (x and y in the level's frame, world units).
bool IsPointNearLevelBorder(const CWorld& level, int x, int y, int nMargin);
// The direction byte from the object's position to the point on its level.
uint8_t DirectionTo(const CStoreable& object, const CSPoint3D& point);
