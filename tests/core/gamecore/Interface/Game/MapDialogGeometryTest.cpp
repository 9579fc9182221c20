// The round map's arithmetic: zoom steps at the limits, the mask geometry with too few numbers, signs
// on and beyond the sign ellipse, the nearest outside sign of a number, and one-shot signs taken once.
#include "gamecore/Interface/Game/MapDialogGeometry.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MapDialogGeometry, ZoomStepsStopAtTheirLimits)
{
    std::vector<int> arrIn{32};
    for (int i = 0; i < 4; ++i)
        arrIn.push_back(MapZoomIn(arrIn.back()));
    EXPECT_EQ(arrIn, (std::vector<int>{32, 24, 16, 8, 8}));
    EXPECT_EQ(MapZoomOut(32), 40);
    EXPECT_EQ(MapZoomOut(40), 40);
}

TEST(MapDialogGeometry, MaskCoordinatesWithTooFewNumbersFollowTheTexture)
{
    SMapMaskGeometry geometry;
    EXPECT_TRUE(ParseMapMaskCoordinates("256,240,128,120,100,90", 512, geometry));
    EXPECT_EQ(geometry.nHeight, 240);
    EXPECT_EQ(geometry.nSignRadius, 90);
    EXPECT_FALSE(ParseMapMaskCoordinates("256,240,128,120", 512, geometry));
    EXPECT_EQ(geometry.nWidth, 512);
    EXPECT_EQ(geometry.nHeight, 512);
    EXPECT_EQ(geometry.nCentreX, 256);
    EXPECT_EQ(geometry.nRadius, 256) << "half the texture's width";
    EXPECT_FALSE(ParseMapMaskCoordinates(nullptr, 64, geometry));
    EXPECT_EQ(geometry.nRadius, 32);
}

TEST(MapDialogGeometry, SignsOnTheEllipseStayAndThoseBeyondGoToItsEdgeInTheirDirection)
{
    SMapFrame frame;
    frame.fCellPixels = 4.0f;  // 4 pixels a cell
    frame.nSignRadiusX = frame.nSignRadiusY = 40;
    frame.nCentreX = 500;
    frame.nCentreY = 300;
    // The player at cell (50, 50) of the current level (origin 0, 0).
    MapPixelOf(frame, 0, 0, 50 * 256, 50 * 256, frame.nPlayerX, frame.nPlayerY);
    EXPECT_EQ(frame.nPlayerX, 200);
    EXPECT_EQ(frame.nPlayerY, 200);

    // Ten cells east: 40 pixels, exactly on the ellipse.
    SMapPoint point = MapScreenPointOf(frame, 0, 0, 60 * 256, 50 * 256);
    EXPECT_EQ(point.nDistance, 0);
    EXPECT_EQ(point.x, 540);
    EXPECT_EQ(point.y, 300);
    // Far east: on the edge, to the east.
    point = MapScreenPointOf(frame, 0, 0, 90 * 256, 50 * 256);
    EXPECT_GT(point.nDistance, 0);
    EXPECT_NEAR(point.x, 540, 1);
    EXPECT_NEAR(point.y, 300, 1);
    // A neighbour to the east (origin 100 cells) places its positions further east still.
    point = MapScreenPointOf(frame, 100, 0, 0, 50 * 256);
    EXPECT_NEAR(point.x, 540, 1);
}

TEST(MapDialogGeometry, NorthIsUpForTheCurrentLevelAndItsNeighbours)
{
    SMapFrame frame;
    frame.fCellPixels = 4.0f;
    frame.nSignRadiusX = frame.nSignRadiusY = 40;
    frame.nCentreX = 500;
    frame.nCentreY = 300;
    MapPixelOf(frame, 0, 0, 50 * 256, 50 * 256, frame.nPlayerX, frame.nPlayerY);
    // Level y runs south from the northern edge; a neighbour's origin is in the current level's frame.
    const struct {
        int nOriginY, nCellY, nScreenY;
    } CASES[] = {
        {0, 45, 280},     // five cells north: inside the ellipse, above the centre
        {0, 5, 260},      // far north: on the edge above
        {0, 95, 340},     // far south: on the edge below
        {-100, 90, 260},  // the northern neighbour's southern part: above
        {100, 10, 340},   // the southern neighbour's northern part: below
    };
    for (const auto& c : CASES) {
        const SMapPoint point = MapScreenPointOf(frame, 0, c.nOriginY, 50 * 256, c.nCellY * 256);
        EXPECT_NEAR(point.x, 500, 1) << c.nOriginY << "/" << c.nCellY;
        EXPECT_NEAR(point.y, c.nScreenY, 1) << c.nOriginY << "/" << c.nCellY;
    }
    // A level's rectangle runs from its north-west corner down to its south-east corner.
    int nTop = 0, nBottom = 0, x = 0;
    MapPixelOf(frame, 0, -100, 0, 0, x, nTop);
    MapPixelOf(frame, 0, -100, 0, 100 * 256, x, nBottom);
    EXPECT_EQ(nTop, -400);
    EXPECT_EQ(nBottom, 0);
}

TEST(MapDialogGeometry, OfSeveralOutsideSignsOfOneNumberTheNearestAndTheFirstOfEqualsIsKept)
{
    CMapOutsideSigns outside;
    outside.Offer(2, {10, 10, 50}, 0);
    outside.Offer(2, {20, 20, 30}, 1);
    outside.Offer(2, {30, 30, 30}, 2);
    outside.Offer(-1, {40, 40, 1}, 0);
    ASSERT_EQ(outside.GetEntries().size(), 3u);
    EXPECT_EQ(outside.GetEntries()[2].x, 20);
    EXPECT_EQ(outside.GetEntries()[2].nCopy, 1);
    EXPECT_EQ(outside.GetEntries()[0].nDistance, -1) << "no sign 0";
}

TEST(MapDialogGeometry, AOneShotSignIsTakenOnceWithoutTouchingTheLevel)
{
    CMapOneShotSigns signs;
    EXPECT_TRUE(signs.Take(3, 17));
    EXPECT_FALSE(signs.Take(3, 17));
    EXPECT_TRUE(signs.Take(4, 17)) << "ids are per level";
}
