// The frame's finish on the OpenGL device (llvmpipe when headless): a frame of one demo level plain,
// through the HDR chain (bright pass, luminance, bloom and composite), and with 512 instanced trees;
// each against the plain frame.

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Renderer/RendererModules.h"

#include "BenchGlEngine.h"
#include "BenchRatio.h"
#include "BenchTreeFrame.h"

#include <benchmark/benchmark.h>


namespace {

enum EBenchFinish { FINISH_PLAIN = 0, FINISH_HDR = 1, FINISH_TREES = 2 };

void BM_FinishFrameGl(benchmark::State& state)
{
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    const int nFinish = int(state.range(0));
    EngineVars().PostEffectEnabled = nFinish == FINISH_HDR ? 1 : 0;
    EngineVars().PostSwitch = nFinish == FINISH_HDR ? 1 : 0;
    CBenchTreeFrame frame;
    TimeGlFrames(state, [&] { frame.Draw(nFinish == FINISH_TREES); });
}

} // namespace

BENCHMARK(BM_FinishFrameGl)->Arg(FINISH_PLAIN)->Arg(FINISH_HDR)->Arg(FINISH_TREES)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "frame without it vs frame with it",
                                   {{"HDR chain", "BM_FinishFrameGl/0/real_time", "BM_FinishFrameGl/1/real_time"},
                                    {"512 instanced trees", "BM_FinishFrameGl/0/real_time", "BM_FinishFrameGl/2/real_time"}});
}
