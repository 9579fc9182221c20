#include "gamecore/Gameplay/LinesOfSight.h"

#include <gtest/gtest.h>

#include "LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Graph/GameMeshParamsBox.h"
#include "gamecore/Session/Session.h"

TEST(LinesOfSight, TrianglesSegmentsAndCircles)
{
    // Wound so that the first turn's cross product is negative; the other winding holds nothing.
    const CSPoint3D t1 = {0, 0, 0}, t2 = {0, 100, 0}, t3 = {100, 0, 0};
    EXPECT_TRUE(IsPointInTriangle({10, 10, 0}, t1, t2, t3));
    EXPECT_TRUE(IsPointInTriangle({0, 50, 0}, t1, t2, t3)) << "edges belong to it";
    EXPECT_FALSE(IsPointInTriangle({60, 60, 0}, t1, t2, t3));
    EXPECT_FALSE(IsPointInTriangle({10, 10, 0}, t1, t3, t2));

    const struct Case {
        CSPoint3D p;
        int nRadius;
        bool bNear;
    } cases[] = {{{50, 10, 0}, 10, true}, {{50, 11, 0}, 10, false}, {{-6, 8, 0}, 10, true}, {{-7, 8, 0}, 10, false},
                 {{106, -8, 0}, 10, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPointNearSegment({100, 0, 0}, {0, 0, 0}, c.p, c.nRadius), c.bNear) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(IsPointNearSegment({5, 5, 0}, {5, 5, 0}, {8, 9, 0}, 5)) << "a point segment is a circle";

    EXPECT_TRUE(CircleTouchesTriangle({60, 60, 0}, 15, t1, t2, t3)) << "within reach of the long edge";
    EXPECT_FALSE(CircleTouchesTriangle({60, 60, 0}, 13, t1, t2, t3));
}

TEST(LinesOfSight, SegmentsAgainstABoxAndItsHeights)
{
    SMeshParamsBox box;
    box.x0 = 0;
    box.x1 = 100;
    box.y0 = 0;
    box.y1 = 100;
    const struct Case {
        CSPoint3D p, q;
        bool bUseHeight;
        bool bHit;
    } cases[] = {
        {{-50, 50, 0}, {150, 50, 0}, false, true},    // straight through
        {{-50, -10, 0}, {150, -10, 0}, false, false}, // beside, both ends beyond y0
        {{10, 10, 0}, {20, 20, 0}, false, true},      // inside
        {{-50, 120, 0}, {50, 160, 0}, false, false},  // crosses x0 beyond the box
        {{-50, 50, 0}, {150, 50, 0}, true, true},     // level at 0, in [0, 50)
        {{-50, 50, 60}, {150, 50, 60}, true, false},  // above the range
        {{-50, 50, -100}, {150, 50, 100}, true, true}, // crossings below and above: passes through
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentHitsBox(c.p, c.q, c.bUseHeight, box, 0, 50), c.bHit) << c.p.x << "," << c.p.y << "," << c.p.z;
}

class LinesOfSightLevel : public CLoadedLevelTest {
protected:
    void TearDown() override
    {
        GetSession().m_bNetworkGame = 0;
        CLoadedLevelTest::TearDown();
    }
};

TEST_F(LinesOfSightLevel, TracesOverOpenGroundAreClearAndBelowItBlocked)
{
    CSPoint3D out;
    const CSPoint3D from = {500, 500, GROUND + 100}, to = {2500, 900, GROUND + 120};
    EXPECT_TRUE(IsSegmentClearOfObjects(m_level, from, to, out, nullptr));
    EXPECT_EQ(out.x, to.x);
    EXPECT_EQ(out.y, to.y);
    EXPECT_FALSE(IsSegmentClearOfObjects(m_level, from, {2500, 900, GROUND - 100}, out, nullptr));

    // In a network game a short trace is clear even under ground; a long one is still tested.
    GetSession().m_bNetworkGame = 1;
    EXPECT_TRUE(IsSegmentClearOfObjects(m_level, {500, 500, GROUND - 10}, {540, 530, GROUND - 10}, out, nullptr));
    EXPECT_FALSE(IsSegmentClearOfObjects(m_level, {500, 500, GROUND - 10}, {900, 500, GROUND - 10}, out, nullptr));
}

TEST_F(LinesOfSightLevel, OccupiedSquaresBlockLinesAndStopTheLastClearSample)
{
    CSPoint3D out;
    EXPECT_TRUE(IsLineClearBetween(100, m_level, 1000, 2000, 1000));
    EXPECT_FALSE(CrossesBlockedSquare({100, 1000, 0}, m_level, {2000, 1000, 0}));
    m_level.SetSquareOccupied(1000 >> 5, 1000 >> 5, true);
    EXPECT_TRUE(IsLineBlocked({100, 1000, 0}, m_level, {2000, 1000, 0}, out, nullptr));
    EXPECT_LT(out.x, 992) << "the last sample before the square at 992..1023";
    EXPECT_GE(out.x, 992 - 16);
    EXPECT_FALSE(IsLineClearBetween(100, m_level, 1000, 2000, 1000));
    EXPECT_TRUE(CrossesBlockedSquare({100, 1000, 0}, m_level, {2000, 1000, 0})) << "an occupied square is not free";
    EXPECT_TRUE(IsLineClearBetween(100, m_level, 1100, 2000, 1100)) << "a line beside it";
    m_level.SetSquareOccupied(1000 >> 5, 1000 >> 5, false);
}

TEST_F(LinesOfSightLevel, HeightDifferencesToTheGroundAndBetweenObjects)
{
    CStoreable* pLow = Place("Signpost", 1000, 1000);
    CStoreable* pHigh = Place("Signpost", 1200, 1000, GROUND + 100);
    EXPECT_TRUE(CheckGroundHeightDiff(5000, *pLow, 5000, 0, 0)) << "clamped into the level: flat ground";
    EXPECT_TRUE(CheckGroundHeightDiff(300, *pHigh, 300, -100, -100));
    EXPECT_TRUE(IsHeightDiffBetween(pLow, pHigh, 100, 100));
    EXPECT_FALSE(IsHeightDiffBetween(pHigh, pLow, 0, 100));
    EXPECT_FALSE(IsHeightDiffBetween(nullptr, pLow, -1000, 1000));
    EXPECT_TRUE(IsGroundStepSmall(100, 100, m_level, 3000, 3000));
}

TEST(LinesOfSight, LinesThroughABoxGiveTwoEdgeCrossings)
{
    SMeshParamsBox box;
    box.x1 = 100;
    box.y1 = 100;
    const struct Case {
        CSPoint3D p;
        uint8_t d;
        int nMargin;
        bool bCrossed;
        CSPoint3D first, second;
    } cases[] = {
        {{50, -20, 0}, 0, 0, true, {50, 0, 0}, {50, 100, 0}},      // along y
        {{120, 0, 0}, 128, 0, false, {}, {}},                      // beside
        {{120, 0, 0}, 128, 30, true, {120, 0, 0}, {120, 100, 0}},  // beside, within the margin
        {{-10, 40, 0}, 192, 0, true, {0, 40, 0}, {100, 40, 0}},    // along x
        {{-50, -30, 0}, 32, 0, true, {0, 20, 0}, {80, 100, 0}},    // slanted: crosses x0, then y1
        {{-50, 60, 0}, 32, 0, false, {}, {}},                      // slanted past the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y << " d " << int{c.d} << " margin " << c.nMargin);
        CSPoint3D first, second;
        ASSERT_EQ(GetLineBoxCrossing(c.p, box, c.d, c.nMargin, first, second), c.bCrossed);
        if (!c.bCrossed)
            continue;
        // The slanted lines go through the tangent table: a unit off is its rounding.
        EXPECT_NEAR(first.x, c.first.x, 1);
        EXPECT_NEAR(first.y, c.first.y, 1);
        EXPECT_NEAR(second.x, c.second.x, 1);
        EXPECT_NEAR(second.y, c.second.y, 1);
    }
}

TEST_F(LinesOfSightLevel, ALineAcrossAFootprintGivesItsNearAndFarSide)
{
    // A crate of 64 x 64 units, 64 high, turned a quarter.
    CStoreable* pCrate = Place("Crate", 1000, 1000, GROUND, 64);
    CSPoint3D nearest, farthest;
    int nTop = 0;
    ASSERT_TRUE(GetFootprintLineCrossing(*pCrate, {800, 1010, 0}, 64, 0, nearest, farthest, nTop));
    EXPECT_EQ(nearest.x, 968);
    EXPECT_EQ(farthest.x, 1032);
    EXPECT_EQ(nearest.y, 1010);
    EXPECT_EQ(nearest.z, GROUND);
    EXPECT_EQ(nTop, GROUND + 64);
    EXPECT_FALSE(GetFootprintLineCrossing(*pCrate, {800, 1100, 0}, 64, 0, nearest, farthest, nTop)) << "passes beside";
}

TEST_F(LinesOfSightLevel, PlacesBesideAFootprintAndAroundAPoint)
{
    CStoreable* pCrate = Place("Crate", 1000, 1000);
    auto* pKnight = Place<CUnitBase>("Knight", 600, 1000);
    CSPoint3D out;
    // Beside the crate, on the side nearest the target west of it, outside the box by step and margin.
    ASSERT_TRUE(FindStandPlaceAtFootprint(*pCrate, {500, 1000, 0}, pKnight, 32, 8, out));
    EXPECT_EQ(out.x, 1000 - 32 - 32 - 8);
    EXPECT_EQ(out.z, GROUND);

    // Around a point in the open the first try, direction 0 without a unit, is free.
    ASSERT_TRUE(FindPlaceAroundPoint(m_level, {2000, 2000, GROUND}, nullptr, out, 200));
    EXPECT_EQ(out.x, 2000);
    EXPECT_EQ(out.y, 2000 + 200 + 64);
    EXPECT_EQ(out.z, GROUND);
    // A unit turns the first try to its own direction toward the point (here straight along +x).
    ASSERT_TRUE(FindPlaceAroundPoint(m_level, {2000, 1000, GROUND}, pKnight, out, 200));
    EXPECT_EQ(out.x, 2000 + 200 + pKnight->GetRadius());
    EXPECT_EQ(out.y, 1000);
    // Too small a ring for a single try finds nothing; outside the level neither.
    EXPECT_FALSE(FindPlaceAroundPoint(m_level, {2000, 2000, GROUND}, nullptr, out, -60));
    EXPECT_FALSE(FindPlaceAroundPoint(m_level, {-3000, -3000, GROUND}, nullptr, out, 10));
}
