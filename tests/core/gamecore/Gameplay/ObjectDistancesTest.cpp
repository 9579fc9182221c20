/*
 * Measures distances and directions between plain objects that At places around a unit at (1000,
 * 1000, 0). The approximate distances add the largest axis difference to fractions of the smaller
 * ones, and a direction divides a full turn into 256 steps.
 */
#include "gamecore/Gameplay/ObjectDistances.h"

#include <gtest/gtest.h>

#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// An object at the point of a level that is not loaded (so it stays out of any cell).
CRef<CStoreable> At(int x, int y, int z, CWorld* pLevel)
{
    CRef<CStoreable> object(new CStoreable);
    const uint8_t anDir[3] = {};
    object->SetPosition({x, y, z}, anDir);
    object->SetLevel(pLevel);
    return object;
}

} // namespace

TEST(ObjectDistances, PlanarSpatialAndDirections)
{
    CWorld level, other;
    CRef<CStoreable> unit = At(1000, 1000, 0, &level);
    // The larger difference counts fully and the smaller by half: 300 + 100 / 2 = 350.
    EXPECT_EQ(ApproxDistanceToObject({1300, 1100, 0}, *unit), 350);
    EXPECT_EQ(ApproxDistanceToObjectXY(1100, 1300, *unit), 350) << "y comes first";
    EXPECT_EQ(ApproxDistance3ToObject({1400, 1200, 1100}, *unit), 1100 + 400 / 2 + 200 / 4);
    // The direction points from the second argument to the first, so an object 500 further along y
    // gives 0 and one further along x gives a quarter turn, 64.
    EXPECT_EQ(GetDirectionToObject(*At(1000, 1500, 0, &level), unit.Get()), 0) << "+y";
    EXPECT_EQ(GetDirectionToObject(*At(1500, 1000, 0, &level), unit.Get()), 64) << "+x";
    EXPECT_EQ(GetDirectionToObject(*At(1500, 1000, 0, &other), unit.Get()), 0) << "unrelated levels";
    EXPECT_EQ(GetDirectionToObject(*At(1500, 1000, 0, &level), nullptr), 0);
    // A missing object gives distance 0, whereas objects on unrelated levels get 1000000, which
    // keeps them out of ordinary ranges.
    EXPECT_EQ(GetObjectLevelDistance(nullptr, unit.Get()), 0);
    EXPECT_EQ(GetObjectLevelDistance(At(1300, 1000, 0, &level).Get(), unit.Get()), 300);
    EXPECT_EQ(GetObjectLevelDistance(At(1300, 1000, 0, &other).Get(), unit.Get()), 1000000);
}
