// The quests map's arithmetic: the zoom steps of the wheel and the pad at and between the limits, the
// zoom range of an area, where positions land on the screen, the scroll limits and the picture step.
#include "gamecore/Interface/Quests/QuestsMapView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Steps(float fZoom, const SQuestsMapZoomLimits& limits, int nCount, bool bIn)
{
    std::vector<int> arrPercent;
    for (int i = 0; i < nCount; ++i) {
        fZoom = bIn ? QuestsMapZoomIn(fZoom, limits) : QuestsMapZoomOut(fZoom, limits);
        arrPercent.push_back(QuestsMapZoomPercent(fZoom));
    }
    return arrPercent;
}

} // namespace

TEST(QuestsMapView, ZoomStepsFollowTheirPercentRulesAndStopAtTheLimits)
{
    struct SCase {
        float fStart, fMin, fMax;
        bool bIn;
        std::vector<int> arrExpected;
    };
    const SCase arrCases[] = {
        {1.25f, 0.5f, 3.0f, true, {75, 50, 50}},
        {1.8f, 0.5f, 1.8f, true, {150, 100, 75, 50}},
        {0.75f, 0.5f, 3.0f, false, {100, 150, 200, 250, 300, 300}},
        {0.75f, 0.5f, 1.8f, false, {100, 150, 180, 180}},
        {1.0f, 1.0f, 1.0f, true, {100}},  // a one-tile map: min = max
        {1.0f, 1.0f, 1.0f, false, {100}},
    };
    for (const SCase& c : arrCases)
        EXPECT_EQ(Steps(c.fStart, {c.fMin, c.fMax}, int(c.arrExpected.size()), c.bIn), c.arrExpected)
            << c.fStart << (c.bIn ? " in" : " out");
}

TEST(QuestsMapView, ThePadStepsBetweenTheSmallestTheMiddleAndTheLargestZoom)
{
    const SQuestsMapZoomLimits limits{0.5f, 2.5f};
    EXPECT_FLOAT_EQ(QuestsMapPadZoomOut(0.5f, limits, 0.5f, true), 1.5f);
    EXPECT_FLOAT_EQ(QuestsMapPadZoomOut(1.5f, limits, 0.5f, true), 2.5f);
    EXPECT_FLOAT_EQ(QuestsMapPadZoomIn(2.5f, limits, 0.5f, true), 1.5f);
    EXPECT_FLOAT_EQ(QuestsMapPadZoomIn(1.5f, limits, 0.5f, true), 0.5f);
    // A single row has no middle step.
    EXPECT_FLOAT_EQ(QuestsMapPadZoomOut(0.5f, limits, 0.5f, false), 2.5f);
    EXPECT_FLOAT_EQ(QuestsMapPadZoomIn(2.5f, limits, 0.5f, false), 0.5f);
}

TEST(QuestsMapView, ZoomLimitsFitTheGridToTheAreaAndAOneTileMapHasOneZoom)
{
    // Narrow per column: the width bounds the largest zoom.
    SQuestsMapZoomLimits limits = QuestsMapZoomLimits(400, 400, 2, 1, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(limits.fMax, 1.0f);
    EXPECT_FLOAT_EQ(limits.fMin, 0.75f);
    limits = QuestsMapZoomLimits(400, 200, 3, 3, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(limits.fMax, 1.5f);
    limits = QuestsMapZoomLimits(400, 400, 1, 1, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(limits.fMin, limits.fMax);
    // Pixels that are not square widen the range a little beyond the root of the aspect.
    limits = QuestsMapZoomLimits(400, 400, 2, 1, 4.0f, 0.75f);
    EXPECT_FLOAT_EQ(limits.fMax, 0.5f + 0.01f);
    EXPECT_FLOAT_EQ(limits.fMin, 0.51f) << "the smallest zoom never exceeds the largest";
}

TEST(QuestsMapView, PositionsLandAroundTheCentreAndTheCentreStaysInsideTheGrid)
{
    SQuestsMapView view;
    view.rcMap = {100, 50, 500, 450};
    view.nTileWidth = view.nTileHeight = 2048;
    view.nColumns = 2;
    view.nRows = 1;
    view.nCentreX = 2048;
    view.nCentreY = 1024;
    view.fZoom = 1.0f;
    int x = 0, y = 0;
    QuestsMapWorldToScreen(view, 2048, 1024, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 250);
    QuestsMapWorldToScreen(view, 2048 + 1024, 0, x, y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 50);
    int dx = 0, dy = 0;
    QuestsMapScreenToWorldDelta(view, 200, -200, dx, dy);
    EXPECT_EQ(dx, 1024);
    EXPECT_EQ(dy, -1024);

    // Beyond the grid the centre comes back; on an axis smaller than the area it is the grid's middle.
    view.nCentreX = 0;
    view.nCentreY = 99999;
    view.fZoom = 0.5f;
    QuestsMapClampCentre(view);
    EXPECT_EQ(view.nCentreX, 512);
    EXPECT_EQ(view.nCentreY, 2048 - 512);
    view.fZoom = 1.5f;
    QuestsMapClampCentre(view);
    EXPECT_EQ(view.nCentreY, 1024);
}

TEST(QuestsMapView, PictureStepsAndMarkPhases)
{
    struct SCase {
        float fZoom;
        int nMax, nStep;
    };
    for (const SCase& c : {SCase{0.75f, 3, 0}, SCase{1.0f, 3, 0}, SCase{1.2f, 3, 1}, SCase{2.5f, 3, 2},
                           SCase{3.5f, 3, 2}, SCase{4.5f, 3, 3}, SCase{9.0f, 2, 2}})
        EXPECT_EQ(QuestsMapPictureStep(c.fZoom, c.nMax), c.nStep) << c.fZoom;
    EXPECT_EQ(QuestsMapMarkPhase(1, 5), 1);
    EXPECT_EQ(QuestsMapMarkPhase(1, 6), 2);
    EXPECT_EQ(QuestsMapMarkPhase(4, 7), 3);
    EXPECT_EQ(QuestsMapMarkPhase(0, -1), 0);
    EXPECT_EQ(QuestsMapMarkPhase(2, 7), 0);
}
