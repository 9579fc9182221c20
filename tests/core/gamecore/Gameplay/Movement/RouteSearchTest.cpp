/*
 * Checks land routes on levels whose walls are drawn in squares of 32 world units. A search that
 * finds the straight line clear uses no nodes; a blocked line leads to a grid search, whose nodes
 * add to a count for the whole turn. The base fixture resets the search around each test, so the
 * counts start at zero. Starts, ends and targets are world points, while the route's points are
 * squares.
 */
#include "gamecore/Gameplay/Movement/RouteSearch.h"

#include <gtest/gtest.h>

#include <vector>

#include "MovementTestLevel.h"

class RouteSearchTest : public CMovementLevelTest {
protected:
    int Find(const CSPoint3D& start, const CSPoint3D& target) { return FindLandRoute(m_route, start, m_level, target); }

    SUnitRoute m_route;
};

TEST_F(RouteSearchTest, AClearLineNeedsNoGridSearch)
{
    Load(CLevelFileBuilder(8, 8));
    // The second target, (163, 189), lies in the start's own square; the route must end at that
    // exact point, not at the square's centre.
    const struct {
        CSPoint3D target;
    } cases[] = {{Centre(50, 40)}, {{5 * 32 + 3, 5 * 32 + 29, 0}}};
    for (const auto& c : cases) {
        ASSERT_EQ(Find(Centre(5, 5), c.target), ROUTE_RESULT_FOUND);
        EXPECT_EQ(m_route.m_nKind, ROUTE_STRAIGHT);
        EXPECT_EQ(m_route.m_arrPoints.GetSize(), 0);
        EXPECT_EQ(m_route.m_nEndX, c.target.x);
        EXPECT_EQ(m_route.m_nEndY, c.target.y);
    }
    EXPECT_EQ(GetRouteTurnNodes(), 0);
}

TEST_F(RouteSearchTest, ACorridorKeepsItsStraightSquaresAndDropsTheCorner)
{
    // Everything is wall but an L of squares: east along row 10, then south along column 40.
    CLevelFileBuilder builder(8, 8);
    builder.Wall(0, 0, 64, 64);
    for (int x = 10; x <= 40; ++x)
        builder.Terrain().arrPassableTerrain.Set(x, 10, 1);
    for (int y = 10; y <= 40; ++y)
        builder.Terrain().arrPassableTerrain.Set(40, y, 1);
    Load(builder);

    ASSERT_EQ(Find(Centre(10, 10), Centre(40, 40)), ROUTE_RESULT_FOUND);
    EXPECT_EQ(m_route.m_nKind, ROUTE_GRID);
    // Start (10, 10), corner (40, 10) and goal (40, 40) are absent from the points, which leaves
    // 29 squares on each arm.
    std::vector<std::pair<int, int>> expected;
    for (int x = 11; x <= 39; ++x)
        expected.emplace_back(x, 10);
    for (int y = 11; y <= 39; ++y)
        expected.emplace_back(40, y);
    std::vector<std::pair<int, int>> actual;
    for (const SRoutePoint& point : m_route.m_arrPoints)
        actual.emplace_back(point.x, point.y);
    EXPECT_EQ(actual, expected);
    EXPECT_GT(GetRouteTurnNodes(), 0);
}

TEST_F(RouteSearchTest, AWallIsWalkedAroundThroughItsGap)
{
    CLevelFileBuilder builder(8, 8);
    // The upper bounds are exclusive: columns 30 to 32 are closed for rows 0 to 49, so row 50 is
    // the first way through.
    builder.Wall(30, 0, 33, 50);
    Load(builder);

    ASSERT_EQ(Find(Centre(10, 10), Centre(50, 10)), ROUTE_RESULT_FOUND);
    EXPECT_EQ(m_route.m_nKind, ROUTE_GRID);
    ASSERT_GT(m_route.m_arrPoints.GetSize(), 0);
    bool bThroughGap = false;
    for (const SRoutePoint& point : m_route.m_arrPoints) {
        EXPECT_TRUE(m_level.IsSquareFree(point.x, point.y)) << point.x << "," << point.y;
        bThroughGap |= point.y >= 50;
    }
    EXPECT_TRUE(bThroughGap);
    EXPECT_EQ(m_route.m_nStartX, Centre(10, 10).x);
    EXPECT_EQ(m_route.m_nIndex, -1);
}

TEST_F(RouteSearchTest, AWalledInTargetIsPulledOutTowardTheStartAndRefinedBack)
{
    CLevelFileBuilder builder(8, 8);
    builder.Wall(30, 30, 41, 41);
    Load(builder);

    CSPoint3D target = Centre(35, 35);
    // The target starts at x 1136; six steps back reach 944, a third of a step (10) gives 954, and
    // the next, 964, would be in square 30 again.
    ASSERT_TRUE(MoveTargetToPassable(m_level, Centre(10, 35), target));
    // Steps of 32 back to x 944 (square 29), then thirds of a step forward while square 29 lasts.
    EXPECT_EQ(target.x, 954);
    EXPECT_EQ(target.y, Centre(35, 35).y);
    CSPoint3D same = Centre(35, 35);
    // Start and target coincide inside the wall, so there is no line to pull the target along.
    EXPECT_FALSE(MoveTargetToPassable(m_level, same, same));
}

TEST_F(RouteSearchTest, AFarTargetIsClippedToTheWindowEdge)
{
    CLevelFileBuilder builder(32, 32);
    // The wall blocks the straight line, so the grid search and its window come into play; the
    // route is cut 125 squares east of the start, at square 145.
    builder.Wall(60, 0, 61, 40);
    Load(builder);

    ASSERT_EQ(Find(Centre(20, 20), Centre(220, 20)), ROUTE_RESULT_FOUND);
    EXPECT_EQ(m_route.m_nKind, ROUTE_GRID_PARTIAL);
    EXPECT_EQ(m_route.m_nEndX, Centre(145, 20).x);
    EXPECT_EQ(m_route.m_nEndY, Centre(20, 20).y);
}

TEST_F(RouteSearchTest, AnUnreachableGoalEndsWithinTheBudgetsAndThenWaitsForTheNextTurn)
{
    // The unit stands in a closed box in a large open level.
    CLevelFileBuilder builder(32, 32);
    builder.Wall(95, 95, 106, 96).Wall(95, 105, 106, 106).Wall(95, 95, 96, 106).Wall(105, 95, 106, 106);
    Load(builder);

    // Each failed search spends exactly ROUTE_SEARCH_ROUNDS nodes, and the count adds up over the
    // turn until the fourth search is postponed.
    for (int nSearch = 1; nSearch <= 3; ++nSearch) {
        ASSERT_EQ(Find(Centre(100, 100), Centre(200, 100)), ROUTE_RESULT_FOUND);
        // No search reached the unit: the straight line up to the box's wall.
        EXPECT_EQ(m_route.m_nKind, ROUTE_STRAIGHT_SHORT);
        EXPECT_EQ(m_route.m_nEndX, Centre(104, 100).x);
        EXPECT_EQ(GetRouteTurnNodes(), nSearch * ROUTE_SEARCH_ROUNDS);
    }
    // The turn's budget is spent: a target behind a wall waits, one in plain view does not.
    const SUnitRoute before = m_route;
    EXPECT_EQ(Find(Centre(100, 100), Centre(200, 100)), ROUTE_RESULT_POSTPONED);
    // A postponed search leaves the old route's end in place.
    EXPECT_EQ(m_route.m_nEndX, before.m_nEndX);
    EXPECT_EQ(Find(Centre(100, 100), Centre(102, 103)), ROUTE_RESULT_FOUND);
    EXPECT_EQ(m_route.m_nKind, ROUTE_STRAIGHT);

}

TEST_F(RouteSearchTest, AUnitWalledInOnEverySideGetsNoRoute)
{
    CLevelFileBuilder builder(8, 8);
    builder.Wall(9, 9, 12, 12);
    builder.Terrain().arrPassableTerrain.Set(10, 10, 1);
    Load(builder);
    // All eight neighbours are wall, so unlike in the larger box not even a short straight piece
    // is left.
    EXPECT_EQ(Find(Centre(10, 10), Centre(50, 50)), ROUTE_RESULT_NONE);
    EXPECT_EQ(m_route.m_nKind, ROUTE_NONE);
    EXPECT_LE(GetRouteTurnNodes(), ROUTE_SEARCH_ROUNDS);
}
