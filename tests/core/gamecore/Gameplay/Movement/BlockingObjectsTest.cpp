#include "gamecore/Gameplay/Movement/BlockingObjects.h"

#include <gtest/gtest.h>

#include <vector>

#include "MovementTestLevel.h"
#include "enginecore/Misc/MathUtil.h"

class BlockingObjectsTest : public CMovementLevelTest {
protected:
    void SetUp() override
    {
        CMovementLevelTest::SetUp();
        // A wall across squares 30-33 from row 0 to 50 of an 8 x 8 level (2048 units a side).
        CLevelFileBuilder builder(8, 8);
        builder.Wall(30, 0, 33, 50);
        Load(builder);
    }
    int Blocked(const CSPoint3D& at, int nRadius, const SBlockingQuery& query, CStoreable*& pBlocker)
    {
        int bGridFree = -1;
        CRef<CStoreable> blocker;
        const int nFree = FindBlockingObject(bGridFree, m_level, at.x, at.y, at.z, nRadius, query, blocker);
        pBlocker = blocker.Get();
        if (nFree) {
            EXPECT_EQ(pBlocker, nullptr);
        }
        return nFree;
    }
};

TEST_F(BlockingObjectsTest, AStandingUnitTheWallAndPromisedPlacesBlockUnlessExcused)
{
    CUnitBase* pStander = PlaceUnit("Knight", Centre(10, 10));
    CUnitBase* pWalker = PlaceUnit("Knight", Centre(20, 20));
    const int nReach = pStander->GetRadius() + 16;
    const std::vector<const CUnitBase*> arrExcused = {pStander};
    const std::vector<CSPoint3D> arrPromised = {Centre(15, 40), Centre(25, 40)};
    const CSPoint3D nearStander = {Centre(10, 10).x + nReach, Centre(10, 10).y, 0};
    const CSPoint3D pastStander = {Centre(10, 10).x + nReach + 1, Centre(10, 10).y, 0};
    const CSPoint3D nearPromised = {Centre(15, 40).x + 20, Centre(15, 40).y, 0};
    struct Case {
        const char* szWhat;
        CSPoint3D at;
        SBlockingQuery query;
        int nFree;
        CStoreable* pBlocker;
    } aCases[] = {
        {"outside the level", {-1, 100, 0}, {}, 0, nullptr},
        {"beyond the far edge", {2048, 100, 0}, {}, 0, nullptr},
        {"on the wall", Centre(31, 10), {}, 0, nullptr},
        {"at the stander's reach", nearStander, {}, 0, pStander},
        {"just past its reach", pastStander, {}, 1, nullptr},
        {"units ignored", nearStander, {.bIgnoreUnits = 1}, 1, nullptr},
        {"the stander excused", nearStander, {.pExclusions = &arrExcused}, 1, nullptr},
        {"the stander is the mover", nearStander, {.pMoving = pStander}, 1, nullptr},
        {"the walker is the mover", nearStander, {.pMoving = pWalker}, 0, pStander},
        {"grid only", nearStander, {.bGridOnly = 1}, 1, nullptr},
        {"near a promised place", nearPromised, {.pPositions = &arrPromised}, 0, nullptr},
        {"that place skipped", nearPromised, {.pPositions = &arrPromised, .nSkip = 0}, 1, nullptr},
    };
    for (const Case& c : aCases) {
        CStoreable* pBlocker = nullptr;
        EXPECT_EQ(Blocked(c.at, 16, c.query, pBlocker), c.nFree) << c.szWhat;
        EXPECT_EQ(pBlocker, c.pBlocker) << c.szWhat;
    }
}

TEST_F(BlockingObjectsTest, AMountAndItsRiderNeverBlockEachOther)
{
    CUnitBase* pHorse = PlaceUnit("Horse", Centre(10, 10));
    CUnitBase* pKnight = PlaceUnit("Knight", Centre(40, 10));
    SBlockingQuery query;
    query.pMoving = pKnight;
    CStoreable* pBlocker = nullptr;
    EXPECT_EQ(Blocked(Centre(10, 10), 16, query, pBlocker), 0);
    EXPECT_EQ(pBlocker, pHorse);
    pKnight->SetMount(pHorse);
    pHorse->SetRider(pKnight);
    EXPECT_EQ(Blocked(Centre(10, 10), 16, query, pBlocker), 1);
    // The other way round: the mount moving is not held by its rider.
    query.pMoving = pHorse;
    EXPECT_EQ(Blocked(Centre(40, 10), 16, query, pBlocker), 1);
}

TEST_F(BlockingObjectsTest, ASpotIsTakenByAUnitWithinReachInThreeAxes)
{
    CUnitBase* pStander = PlaceUnit("Knight", Centre(10, 10));
    const CSPoint3D at = pStander->GetPosition();
    const int nReach = pStander->GetRadius() + 20;
    EXPECT_EQ(IsSpotFree(m_level, at.x + nReach, at.y, at.z, 20, nullptr, 0), 0);
    EXPECT_EQ(IsSpotFree(m_level, at.x + nReach + 1, at.y, at.z, 20, nullptr, 0), 1);
    EXPECT_EQ(IsSpotFree(m_level, at.x, at.y, at.z, 20, pStander, 0), 1);
    EXPECT_EQ(IsSpotFree(m_level, at.x, at.y, at.z, 20, nullptr, 1), 1);
    EXPECT_EQ(IsSpotFree(m_level, -5, at.y, at.z, 20, nullptr, 1), 0);
    // High above the stander's head the spot is free again.
    EXPECT_EQ(IsSpotFree(m_level, at.x, at.y, at.z + 2 * nReach + 200, 20, nullptr, 0), 1);
}

TEST_F(BlockingObjectsTest, APlaceBesideIsSoughtOnAlternateSidesOfTheWayBack)
{
    // The helper stands south of the unit; the first place tried lies on the unit's far side from it.
    CUnitBase* pUnit = PlaceUnit("Knight", Centre(10, 20), 64);
    CUnitBase* pHelper = PlaceUnit("Knight", Centre(10, 5));
    CSPoint3D place;
    uint8_t nDirection = 0;
    ASSERT_EQ(FindPlaceBeside(pHelper, 8, 0, place, nDirection, *pUnit), 1);
    const uint8_t nBase = GetAngleFromTo(Centre(10, 20).x, Centre(10, 20).y, Centre(10, 5).x, Centre(10, 5).y);
    EXPECT_EQ(nDirection, nBase);
    const int nDistance = 8 + pHelper->GetRadius() + pUnit->GetRadius();
    EXPECT_NEAR(ApproxDistance2D(place, pUnit->GetPosition()), nDistance, 2);

    // A third unit on that place: the next try is one step to the side.
    PlaceUnit("Knight", place);
    uint8_t nNext = 0;
    ASSERT_EQ(FindPlaceBeside(pHelper, 8, 0, place, nNext, *pUnit), 1);
    EXPECT_NE(nNext, nBase);
    EXPECT_GT(static_cast<uint8_t>(nNext - nBase), 0);
    EXPECT_LT(static_cast<uint8_t>(nNext - nBase), 64);
}

TEST_F(BlockingObjectsTest, APathIsClearOnlyWhenEveryStepAndTheTargetAreFree)
{
    CUnitBase* pUnit = PlaceUnit("Knight", Centre(10, 10));
    EXPECT_EQ(IsPathClearForUnit(*pUnit, Centre(25, 10)), 1);
    // Through the wall, or with a unit standing halfway: not clear.
    EXPECT_EQ(IsPathClearForUnit(*pUnit, Centre(40, 10)), 0);
    PlaceUnit("Knight", Centre(18, 10));
    EXPECT_EQ(IsPathClearForUnit(*pUnit, Centre(25, 10)), 0);
    // A target within one radius is clear without the steps.
    EXPECT_EQ(IsPathClearForUnit(*pUnit, {Centre(10, 10).x + 3, Centre(10, 10).y, 0}), 1);
}

TEST_F(BlockingObjectsTest, AFreePlaceIsSoughtRingByRingFromTheClampedCentre)
{
    struct Case {
        CSPoint3D centre;
        int nLargestRing, bLine, nResult;
        int32_t nOutX, nOutY;
    } const aCases[] = {
        // A free centre is taken as it is.
        {{900, 800, 4096}, 256, 1, 1, 900, 800},
        // Inside the wall: the first free candidate of the first ring's upper row (radius 20: 26 apart).
        {{1000, 800, 4096}, 256, 0, 1, 936, 736},
        // An impassable centre clears the line flag: the same place.
        {{1000, 800, 4096}, 256, 1, 1, 936, 736},
        // Below 64 only the centre is tried.
        {{1000, 800, 4096}, 63, 0, 0, -1, -1},
        // A centre outside is brought into the level first.
        {{-500, 1000, 4096}, 0, 0, 1, 0, 1000},
    };
    for (const Case& c : aCases) {
        SFreePlaceRequest request;
        request.nLargestRing = c.nLargestRing;
        request.centre = c.centre;
        request.nRadius = 20;
        request.bWalker = 1;
        request.bLine = c.bLine;
        request.out = {-1, -1, 0};
        EXPECT_EQ(FindFreePlaceNear(request, m_level), c.nResult) << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(request.out.x, c.nOutX) << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(request.out.y, c.nOutY) << c.centre.x << "," << c.centre.y;
    }

    // A level without a walking map answers the centre as asked.
    CWorld empty;
    SFreePlaceRequest request;
    request.centre = {-50, 99999, 0};
    EXPECT_EQ(FindFreePlaceNear(request, empty), 1);
    EXPECT_EQ(request.out.x, -50);
    EXPECT_EQ(request.out.y, 99999);
}
