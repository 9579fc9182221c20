// The frame's finish on the OpenGL device (llvmpipe when headless): a frame of one demo level plain,
// through the HDR chain (bright pass, luminance, bloom and composite), and with 512 instanced trees;
// each against the plain frame.

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/RendererModules.h"

#include "BenchGlEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum EBenchFinish { FINISH_PLAIN = 0, FINISH_HDR = 1, FINISH_TREES = 2 };
constexpr int BENCH_TREES = 512;

void BM_FinishFrameGl(benchmark::State& state)
{
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    const int nFinish = int(state.range(0));
    EngineVars().PostEffectEnabled = nFinish == FINISH_HDR ? 1 : 0;
    EngineVars().PostSwitch = nFinish == FINISH_HDR ? 1 : 0;
    c_ENTITY_CAMERA camera;
    camera.SetOrientationAndAspect({0, -120, 40, 0}, {0, 1, -0.2f, 0}, {0, 0, 1, 0}, 1.0f);
    SetLevelCamera(&camera);
    c_OBJECT_TREE fir("TREE::Trees/Fir.dds:4:8");
    std::vector<c_MATRIX> arrPlaces;
    for (int i = 0; i < BENCH_TREES; ++i)
        arrPlaces.push_back({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {float(i % 32) * 6 - 96, float(i / 32) * 6, 0, 1}}});
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    TimeGlFrames(state, [&] {
        pInterface->FrameUpdate(-1);
        pInterface->BeginFrame(1);
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        if (nFinish == FINISH_TREES) {
            for (const c_MATRIX& mPlace : arrPlaces)
                fir.RenderStamp(mPlace);
        }
        pRenderer->CommitFrame(1);
        pInterface->EndFrame();
        pInterface->PresentFrame();
    });
}

} // namespace

BENCHMARK(BM_FinishFrameGl)->Arg(FINISH_PLAIN)->Arg(FINISH_HDR)->Arg(FINISH_TREES)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "frame without it vs frame with it",
                                   {{"HDR chain", "BM_FinishFrameGl/0/real_time", "BM_FinishFrameGl/1/real_time"},
                                    {"512 instanced trees", "BM_FinishFrameGl/0/real_time", "BM_FinishFrameGl/2/real_time"}});
}
