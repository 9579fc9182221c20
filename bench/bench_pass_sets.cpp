// The frame's pass set by detail level on the OpenGL device (llvmpipe when headless): the demo's finish
// (tone mapping with bloom, depth of field) over 512 instanced trees at the low, medium, high and
// software-rasteriser levels, each against a bare clear and swap.

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "gamecore/Graph/GraphicsSettings.h"

#include "BenchGlEngine.h"
#include "BenchRatio.h"
#include "BenchTreeFrame.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ClearAndSwapGl(benchmark::State& state)
{
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    TimeGlFrames(state, [&] {
        pInterface->FrameUpdate(-1);
        pInterface->BeginFrame(1);
        pInterface->EndFrame();
        pInterface->PresentFrame();
    });
}

void BM_PassSetFrameGl(benchmark::State& state)
{
    // The targets are sized when the renderer starts: the level's preset comes first.
    ApplyDetailLevelPreset(int(state.range(0)));
    EngineSettings().m_bDynamicShadows = 1;
    EngineSettings().m_bDepthOfField = 1;
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    EngineVars().PostEffectEnabled = EngineVars().PostSwitch = 1;
    CBenchTreeFrame frame;
    TimeGlFrames(state, [&] { frame.Draw(true); });
    ApplyQualityPresetHigh();
}

} // namespace

BENCHMARK(BM_ClearAndSwapGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassSetFrameGl)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(DETAIL_SOFTWARE_RASTERISER)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "clear and swap vs the frame at a detail level",
                                   {{"low", "BM_ClearAndSwapGl/real_time", "BM_PassSetFrameGl/0/real_time"},
                                    {"medium", "BM_ClearAndSwapGl/real_time", "BM_PassSetFrameGl/1/real_time"},
                                    {"high", "BM_ClearAndSwapGl/real_time", "BM_PassSetFrameGl/2/real_time"},
                                    {"software rasteriser", "BM_ClearAndSwapGl/real_time",
                                     "BM_PassSetFrameGl/3/real_time"}});
}
