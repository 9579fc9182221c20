/*
 * Records processor and wall times of drawn frames and words them as a comparison with a bare
 * clear and present. A timer reads both clocks at its start and end; the differences go into
 * bounded rings for world and menu frames and into a growing list for bare ones, all in one static
 * record. The describing functions compare medians and return an empty string until both sides
 * have samples.
 */
#include "gamecore/Graph/FrameCost.h"

#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

SFrameCost s_cost;

// The bare frame's colour: any; it is never shown (the device goes right after).
constexpr uint32_t BARE_CLEAR_COLOUR = 0xFF204060u;

double ReadSeconds(clockid_t eClock)
{
    timespec now{};
    clock_gettime(eClock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

SFrameCostSample Now()
{
    return {ReadSeconds(CLOCK_PROCESS_CPUTIME_ID), ReadSeconds(CLOCK_MONOTONIC)};
}

// Reorders the caller's vector. For an even count it averages the two middle values: 1, 2, 3, 10
// has upper middle 3 and 2 as the largest of the lower half, giving 2.5.
double Median(std::vector<double>& arrValues)
{
    if (arrValues.empty())
        return 0.0;
    const size_t nMiddle = arrValues.size() / 2;
    std::nth_element(arrValues.begin(), arrValues.begin() + nMiddle, arrValues.end());
    if (arrValues.size() % 2)
        return arrValues[nMiddle];
    const double fUpper = arrValues[nMiddle];
    return (*std::max_element(arrValues.begin(), arrValues.begin() + nMiddle) + fUpper) * 0.5;
}

} // namespace

SFrameCost& GetFrameCost()
{
    return s_cost;
}

namespace {

void AddFrameCost(SFrameCostRing& ring, const SFrameCostSample& sample)
{
    if (ring.arrFrames.size() < WORLD_FRAMES_KEPT)
        ring.arrFrames.push_back(sample);
    else
        ring.arrFrames[ring.nNext] = sample;
    // The index also advances while the ring fills, so it is back at 0, the oldest entry, when
    // overwriting begins.
    ring.nNext = (ring.nNext + 1) % WORLD_FRAMES_KEPT;
}

std::string DescribeFramesAgainstBare(const char* szKind, const std::vector<SFrameCostSample>& arrFrames,
                                      const std::vector<SFrameCostSample>& arrBare)
{
    if (arrFrames.empty() || arrBare.empty())
        return {};
    const SFrameCostSample frame = MedianFrameCost(arrFrames);
    const SFrameCostSample bare = MedianFrameCost(arrBare);
    char szText[160];
    // A bare processor time of zero prints a ratio of 0 instead of dividing by it.
    std::snprintf(szText, sizeof(szText),
                  "%s frame %.1f CPU-ms (%.1f ms), bare clear and swap %.2f CPU-ms (%.2f ms): %.0f times", szKind,
                  frame.fCpuSeconds * 1e3, frame.fWallSeconds * 1e3, bare.fCpuSeconds * 1e3,
                  bare.fWallSeconds * 1e3, bare.fCpuSeconds > 0.0 ? frame.fCpuSeconds / bare.fCpuSeconds : 0.0);
    return szText;
}

} // namespace

void AddWorldFrameCost(const SFrameCostSample& sample)
{
    AddFrameCost(s_cost.worldFrames, sample);
}

void AddMenuFrameCost(const SFrameCostSample& sample)
{
    AddFrameCost(s_cost.menuFrames, sample);
}

CFrameCostTimer::CFrameCostTimer() : m_start(Now())
{
}

SFrameCostSample CFrameCostTimer::End() const
{
    const SFrameCostSample now = Now();
    return {now.fCpuSeconds - m_start.fCpuSeconds, now.fWallSeconds - m_start.fWallSeconds};
}

void MeasureBareClearAndSwap(CGfxDevice& device, int nFrames)
{
    for (int i = 0; i < nFrames; ++i) {
        const CFrameCostTimer timer;
        device.Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, BARE_CLEAR_COLOUR, 1.0f, 0);
        device.Present();
        // Results are appended, so repeated calls pool their bare frames.
        s_cost.arrBareFrames.push_back(timer.End());
    }
}

// The two medians are taken separately and may come from different frames. The copied argument
// leaves the caller's ring in order.
SFrameCostSample MedianFrameCost(std::vector<SFrameCostSample> arrSamples)
{
    std::vector<double> arrCpu, arrWall;
    for (const SFrameCostSample& sample : arrSamples) {
        arrCpu.push_back(sample.fCpuSeconds);
        arrWall.push_back(sample.fWallSeconds);
    }
    return {Median(arrCpu), Median(arrWall)};
}

std::string DescribeFrameCost(const SFrameCost& cost)
{
    return DescribeFramesAgainstBare("world", cost.worldFrames.arrFrames, cost.arrBareFrames);
}

std::string DescribeMenuFrameCost(const SFrameCost& cost)
{
    return DescribeFramesAgainstBare("menu", cost.menuFrames.arrFrames, cost.arrBareFrames);
}
