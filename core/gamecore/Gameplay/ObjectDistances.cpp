/*
 * Measures distances and directions in integer arithmetic and tests or clamps points against a
 * level's ground. GetObjectLevelDistance and GetDirectionToObject take the levels of both objects
 * into account through CWorld; the other functions use raw coordinates, so their points must
 * already share one level's frame.
 */
#include "gamecore/Gameplay/ObjectDistances.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"

int GetObjectLevelDistance(const CStoreable* pFirst, const CStoreable* pSecond)
{
    if (!pFirst)
        return 0;
    if (!pSecond)
        return LEVEL_DISTANCE_UNREACHABLE;
    return CWorld::GetDistance(pSecond->GetLevel(), pSecond->GetPosition(), pFirst->GetPosition(), pFirst->GetLevel());
}

int ApproxDistanceToObject(const CSPoint3D& point, const CStoreable& object)
{
    return ApproxDistance2D(point, object.GetPosition());
}

int ApproxDistanceToObjectXY(int y, int x, const CStoreable& object)
{
    return ApproxDistance2D({x, y, 0}, object.GetPosition());
}

int ApproxDistance3ToObject(const CSPoint3D& point, const CStoreable& object)
{
    const CSPoint3D& position = object.GetPosition();
    return ApproxDistance3(std::abs(point.x - position.x), std::abs(point.y - position.y),
                           std::abs(point.z - position.z));
}

uint8_t GetDirectionToObject(const CStoreable& object, const CStoreable* pUnit)
{
    CSPoint3D converted{};
    // The object's position is first converted into the unit's level frame, since coordinates of
    // two levels can't be compared directly.
    if (!pUnit || !CWorld::ConvertPosition(converted, object.GetPosition(), pUnit->GetLevel(), object.GetLevel()))
        return 0;
    const CSPoint3D& from = pUnit->GetPosition();
    return GetAngleFromTo(converted.x, converted.y, from.x, from.y);
}

uint8_t DirectionTo(const CStoreable& object, const CSPoint3D& point)
{
    return GetAngleFromTo(point.x, point.y, object.GetPosition().x, object.GetPosition().y);
}

int PlanarDistance(const CSPoint3D& a, const CSPoint3D& b)
{
    const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    // For dx = 300 and dy = 100 this gives 350, where the true length is about 316.
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

void ClampPointToLevel(CSPoint3D& point, const CWorld& level)
{
    // A level 4 cells wide allows x from 0 to 1023; z is left alone.
    point.x = std::clamp(point.x, 0, level.GetWidth() * 256 - 1);
    point.y = std::clamp(point.y, 0, level.GetHeight() * 256 - 1);
}

bool IsPointNearLevelBorder(const CWorld& level, int x, int y, int nMargin)
{
    const int64_t nWidth = int64_t(level.GetWidth()) * 256, nHeight = int64_t(level.GetHeight()) * 256;
    // With a width of 4 and a margin of 100, x = 99 and x = 924 are near, 100 and 923 are not.
    return x < nMargin || x >= nWidth - nMargin || y < nMargin || y >= nHeight - nMargin;
}
