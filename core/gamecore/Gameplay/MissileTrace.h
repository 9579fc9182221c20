#pragma once
// A dry run of a straight shot: the collision test of a flying missile, run ahead of time so that a unit
// can learn whether its line of fire reaches the target. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"

class CStoreable;
class CWorld;

// A shot with these missile flags (not yet fired) may strike the object: always with none, never the
// shooter or its mount, and no friend of the shooter's but the target when the flags spare friends.
bool CanShotHit(int32_t nMissileFlags, const CStoreable* pObject, CStoreable* pShooter, const CStoreable* pTarget);
// Flies a straight shot from start to end in steps of nStep (0: 32) through the level. With a target:
// 1 when the first object it stops at is the target; without one: 1 when it stops within 64 of the end.
// 0 when it leaves the level or never stops. The object it stopped at goes to hit.
int TraceShot(int32_t nMissileFlags, CWorld& level, CStoreable* pShooter, const CSPoint3D& start, CStoreable* pTarget,
              const CSPoint3D& end, int nStep, CRef<CStoreable>& hit);
