// The frame's pass set by detail level on the OpenGL device (llvmpipe when headless): the demo's finish
// (tone mapping with bloom, depth of field) over 512 instanced trees at the low, medium, high and
// software-rasteriser levels, each against a bare clear and swap.

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "3dengineex/Renderer/Renderer.h"
#include "gamecore/Graph/GraphicsSettings.h"

#include "BenchGlEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int BENCH_TREES = 512;
// The benchmark's argument: a detail level, or this for the bare clear and swap.
constexpr int CLEAR_AND_SWAP = -1;

void ApplyDetailLevel(int nDetail)
{
    if (nDetail == 0)
        ApplyQualityPresetLow();
    else if (nDetail == 1)
        ApplyQualityPresetMedium();
    else if (nDetail == DETAIL_SOFTWARE_RASTERISER)
        ApplyQualityPresetSoftware();
    else
        ApplyQualityPresetHigh();
}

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
    ApplyDetailLevel(int(state.range(0)));
    EngineSettings().m_bDynamicShadows = 1;
    EngineSettings().m_bDepthOfField = 1;
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    EngineVars().PostEffectEnabled = EngineVars().PostSwitch = 1;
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
        for (const c_MATRIX& mPlace : arrPlaces)
            fir.RenderStamp(mPlace);
        pRenderer->CommitFrame(1);
        pInterface->EndFrame();
        pInterface->PresentFrame();
    });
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
