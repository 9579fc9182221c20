/*
 * Measures approximate distances from a point to an object's position, raised by its mesh height
 * where needed, and compares them with a limit, a band or a cone. Each test also hands the
 * distance back, even when it fails.
 */
#include "gamecore/Gameplay/ObjectRanges.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Storeable.h"

namespace {

int SpatialDistance(const CSPoint3D& point, const CSPoint3D& base, int nHeight)
{
    return ApproxDistance3(std::abs(point.x - base.x), std::abs(point.y - base.y), std::abs(point.z - (base.z + nHeight)));
}

int DistanceToObject(const CSPoint3D& point, const CStoreable& object)
{
    const int nHeight = object.GetMeshHeight();
    const CSPoint3D& base = object.GetPosition();
    int nDistance = std::min(SpatialDistance(point, base, nHeight), SpatialDistance(point, base, 0));
    // In a tall object the ends can both be far away: at height 200, a point 40 aside and 100 up
    // is 120 from either end but 40 from the middle.
    if (nHeight > 128)
        nDistance = std::min(nDistance, SpatialDistance(point, base, nHeight / 2));
    return nDistance;
}

} // namespace

bool IsPointInRange3D(const CSPoint3D& point, int nLimit, int& nDistance, const CStoreable& object)
{
    nDistance = DistanceToObject(point, object);
    return nDistance < nLimit;
}

bool IsPointInRangeBand3D(const CSPoint3D& point, int nLow, int nHigh, int& nDistance, const CStoreable& object)
{
    nDistance = DistanceToObject(point, object);
    // The upper bound is exclusive, so adjoining bands do not overlap.
    return nLow <= nDistance && nDistance < nHigh;
}

bool IsPointInCone(const CStoreable& object, const CSPoint3D& point, int nRange, uint8_t nDirection,
                   uint8_t nHalfAngle, int& nDistance)
{
    if (nHalfAngle == 128)
        return IsPointInRange3D(point, nRange, nDistance, object);
    CSPoint3D from{};
    object.GetEffectPosition(from);
    nDistance = ApproxDistance2D(from, point);
    if (nDistance >= nRange)
        return false;
    const uint8_t nAngle = GetAngleFromTo(point.x, point.y, from.x, from.y);
    // The signed byte wraps the difference to the shorter way round: angle 250 against direction
    // 10 gives -16, not 240.
    const int nDiff = static_cast<int8_t>(static_cast<uint8_t>(nAngle - nDirection));
    return nHalfAngle >= std::abs(nDiff);
}
