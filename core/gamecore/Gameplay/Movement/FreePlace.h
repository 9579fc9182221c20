#pragma once
// The search for a free place near a point, where a unit can be put: passable squares with room for
// its clearance, away from standing units and from places already promised to others. A plain ring
// search over the walking map stands in for the blocking-object search until that is built.
#include <vector>

#include "enginecore/Misc/Math3D.h"

class CStoreable;
class CWorld;

// Searches outward from the start, in rings nClearance apart, up to nSearch units away; true with the
// place (on the ground) in out when one has room for nClearance and lies at least nClearance from every
// living unit (but pIgnore) and every avoided place.
bool FindFreePlaceNear(const CWorld& level, const CSPoint3D& start, int nSearch, int nClearance,
                       const std::vector<CSPoint3D>& arrAvoid, CSPoint3D& out, const CStoreable* pIgnore = nullptr);
// A unit of radius nRadius may set down at (x, y): the point is in the level, its circle fits on the
// walking map, and no living unit standing on the ground (but pSelf) reaches into it.
bool IsPlaceFreeForLanding(const CWorld& level, int32_t x, int32_t y, int nRadius, const CStoreable* pSelf);
