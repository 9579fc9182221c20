#pragma once
// The move of a unit, with its mount, to a position and facing in a level, possibly another one: what
// teleports, scripts and the order handlers use to set a unit down somewhere else at once. Main thread
// only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CUnitBase;
class CWorld;

// Moves the unit (and the mount it rides) to the position and facing in pLevel (null: its own level).
// A level change re-places both and, unless bKeepActions, stops their actions; bStop ends the running
// actions before and after; the movement controllers search their routes again with nRouteReset. A
// mount that carries a rider stays put (the rider moves both); a level without a walking map takes
// heroes only, set down at a free place near the position. Flyers hover 640 above what lies there.
void TeleportUnit(CUnitBase& unit, CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3],
                  int nRouteReset, int bReplace, int bStop, int bKeepActions);
// Puts the unit at the point of pLevel (null: its own level) facing nDirection, as scripts place units:
// a point outside the level refuses; in a level that is loaded a blocked point refuses unless bSearch
// finds a free place within 320 units. With nDelay turns (at most 32767) the unit goes there when they
// have passed, unless the level is another that is not loaded; else at once. 1 when placed or scheduled.
int PlaceUnitInLevel(CWorld* pLevel, CUnitBase& unit, const CSPoint3D& point, uint8_t nDirection, bool bSearch,
                     int32_t nDelay);
