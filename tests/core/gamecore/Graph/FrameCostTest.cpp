/*
 * Checks how frame costs are collected and reported: samples go into the global GetFrameCost()
 * record, MedianFrameCost reduces a list to one figure, and the describe functions set world or
 * menu frames against bare clear-and-present frames. Tests that use the global record reset it
 * before and after, so no samples leak into other tests.
 */
#include "gamecore/Graph/FrameCost.h"

#include "platform/gfx/NullGfxDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameCost, MediansLeaveOutStrayFrames)
{
    // No samples give zero, and an even count gives the mean of the two middle values: 0.4 and 0.2
    // give 0.3. In the row of five the CPU times sort to 0.2, 0.2, 0.25, 0.3, 2.0, so the middle
    // is 0.25.
    const struct {
        std::vector<SFrameCostSample> arrSamples;
        double fCpu, fWall;
    } CASES[] = {
        {{}, 0.0, 0.0},
        {{{0.3, 0.1}}, 0.3, 0.1},
        // A cold first frame and a frame the machine delayed do not move the figure.
        {{{2.0, 0.9}, {0.2, 0.1}, {0.3, 3.0}, {0.25, 0.12}, {0.2, 0.11}}, 0.25, 0.12},
        {{{0.4, 0.2}, {0.2, 0.1}}, 0.3, 0.15},
    };
    for (const auto& c : CASES) {
        const SFrameCostSample median = MedianFrameCost(c.arrSamples);
        EXPECT_DOUBLE_EQ(median.fCpuSeconds, c.fCpu) << c.arrSamples.size();
        EXPECT_DOUBLE_EQ(median.fWallSeconds, c.fWall) << c.arrSamples.size();
    }
}

TEST(FrameCost, TheBareFramesAreClearsAndPresentsOfTheDevice)
{
    GetFrameCost() = SFrameCost();
    SGfxPresentParams params;
    params.nWidth = 8;
    params.nHeight = 4;
    CNullGfxDevice device(params);
    MeasureBareClearAndSwap(device, 3);
    EXPECT_EQ(device.CountCalls(EGfxCall::Clear), 3);
    EXPECT_EQ(device.CountCalls(EGfxCall::Present), 3);
    ASSERT_EQ(GetFrameCost().arrBareFrames.size(), 3u);
    for (const SFrameCostSample& sample : GetFrameCost().arrBareFrames)
        EXPECT_GE(sample.fWallSeconds, 0.0);
    GetFrameCost() = SFrameCost();
}

TEST(FrameCost, ALongGameKeepsOnlyItsLastWorldFrames)
{
    GetFrameCost() = SFrameCost();
    // Two frames more than fit, each with its index as CPU time, so a kept sample tells which
    // frame it came from.
    for (size_t i = 0; i < WORLD_FRAMES_KEPT + 2; ++i)
        AddWorldFrameCost({double(i), 0.0});
    const std::vector<SFrameCostSample>& arrKept = GetFrameCost().worldFrames.arrFrames;
    ASSERT_EQ(arrKept.size(), WORLD_FRAMES_KEPT);
    // The two newest took the places of the two oldest.
    EXPECT_EQ(arrKept[0].fCpuSeconds, double(WORLD_FRAMES_KEPT));
    EXPECT_EQ(arrKept[1].fCpuSeconds, double(WORLD_FRAMES_KEPT + 1));
    // The places are reused in a ring, so the order in the list is not the order of age: here
    // index 2 holds the oldest frame left.
    EXPECT_EQ(arrKept[2].fCpuSeconds, 2.0);
    GetFrameCost() = SFrameCost();
}

TEST(FrameCost, TheDescriptionNeedsBothKindsOfFrames)
{
    SFrameCost cost;
    cost.worldFrames.arrFrames = {{0.2, 0.1}};
    EXPECT_EQ(DescribeFrameCost(cost), "");
    cost.arrBareFrames = {{0.002, 0.001}, {0.002, 0.001}};
    // The factor is the world frame over the bare frame: 200 ms / 2 ms = 100. Without either kind
    // there is nothing to divide, and the text is empty.
    EXPECT_EQ(DescribeFrameCost(cost),
              "world frame 200.0 CPU-ms (100.0 ms), bare clear and swap 2.00 CPU-ms (1.00 ms): 100 times");
    EXPECT_EQ(DescribeMenuFrameCost(cost), "") << "no menu frame was drawn";
    cost.menuFrames.arrFrames = {{0.008, 0.004}};
    EXPECT_EQ(DescribeMenuFrameCost(cost),
              "menu frame 8.0 CPU-ms (4.0 ms), bare clear and swap 2.00 CPU-ms (1.00 ms): 4 times");
    cost.worldFrames.arrFrames.clear();
    EXPECT_EQ(DescribeFrameCost(cost), "");
}

} // namespace
