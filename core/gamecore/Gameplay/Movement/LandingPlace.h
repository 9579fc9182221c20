#pragma once
// Whether a unit coming down from the air (a leap's end, a flyer, a dropped item) may set down at a
// point: the walking map has room for its circle and no unit standing on the ground reaches into it.
#include <cstdint>

class CStoreable;
class CWorld;

// A unit of radius nRadius may set down at (x, y): the point is in the level, its circle fits on the
// walking map, and no living unit standing on the ground (but pSelf) reaches into it.
bool IsPlaceFreeForLanding(const CWorld& level, int32_t x, int32_t y, int nRadius, const CStoreable* pSelf);
