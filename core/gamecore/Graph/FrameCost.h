#pragma once
#include <cstddef>
#include <string>
#include <vector>

class CGfxDevice;

// What a drawn frame costs, measured in the run that draws it: the processor time of the whole process
// (a software rasteriser draws on threads of its own) and the wall time, of each world frame and of a
// bare clear and swap on the same device. Medians, so the driver's first-use compiles and a busy
// machine's stray frames do not decide the figure. Main thread only.
struct SFrameCostSample {
    double fCpuSeconds = 0.0;
    double fWallSeconds = 0.0;
};

// The last WORLD_FRAMES_KEPT frames of one kind (a long game keeps no more).
struct SFrameCostRing {
    std::vector<SFrameCostSample> arrFrames;
    size_t nNext = 0;
};

struct SFrameCost {
    SFrameCostRing worldFrames;
    // Frames of the menus and screens drawn without a world.
    SFrameCostRing menuFrames;
    std::vector<SFrameCostSample> arrBareFrames;
};
constexpr size_t WORLD_FRAMES_KEPT = 4096;

// The run's figures so far (kept after the device is released, for the run's last lines).
SFrameCost& GetFrameCost();
// Keeps a world (menu) frame's times, in place of the oldest once WORLD_FRAMES_KEPT are kept.
void AddWorldFrameCost(const SFrameCostSample& sample);
void AddMenuFrameCost(const SFrameCostSample& sample);

// Times a piece of drawing: construct before it, End() after it.
class CFrameCostTimer {
public:
    CFrameCostTimer();
    SFrameCostSample End() const;

private:
    SFrameCostSample m_start;
};

// Clears and presents nFrames frames on pDevice and keeps their times as the bare frames.
void MeasureBareClearAndSwap(CGfxDevice& device, int nFrames);

// The median of each coordinate of arrSamples (zeros for none).
SFrameCostSample MedianFrameCost(std::vector<SFrameCostSample> arrSamples);

// "world frame 210.3 CPU-ms (95.1 ms), bare clear and swap 1.2 CPU-ms (0.9 ms): 175 times"; empty
// without both world and bare frames.
std::string DescribeFrameCost(const SFrameCost& cost);
// The same of the menu frames: "menu frame 20.1 CPU-ms (...), bare clear and swap ...: 17 times".
std::string DescribeMenuFrameCost(const SFrameCost& cost);
