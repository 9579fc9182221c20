// Scene effects against the frame budget (a thirtieth of a second): a frame of the sky with rain or snow at
// full strength on the OpenGL device (llvmpipe when headless), and a step of each water simulation (the
// FFT waves, the rain ripples' 62.5 ms step) as their threads run it. Ratios above 1 fit in a frame.

#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "3dengineex/WaterWaves/RainRipples.h"
#include "3dengineex/WaterWaves/WaterFFT.h"

#include "BenchGlEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

namespace {

enum EWeather { WEATHER_NONE = 0, WEATHER_RAIN = 1, WEATHER_SNOW = 2 };

// The reference: one frame's budget at 30 frames a second.
void BM_FrameBudget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(1.0 / 30.0);
}

void BM_WeatherFrameGl(benchmark::State& state)
{
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    c_SKYBOX* pSkyBox = CreateLevelSkyBox();
    pSkyBox->m_fRainIntensity = state.range(0) == WEATHER_RAIN ? 1.0f : 0.0f;
    pSkyBox->m_fSnowIntensity = state.range(0) == WEATHER_SNOW ? 1.0f : 0.0f;
    pSkyBox->m_vRainColor = {0.7f, 0.75f, 0.85f, 0.5f};
    c_ENTITY_CAMERA camera;
    camera.SetOrientationAndAspect({0, 0, 40, 0}, {0, 1, -0.3f, 0}, {0, 0, 1, 0}, 1.0f);
    SetLevelCamera(&camera);
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    TimeGlFrames(state, [&] {
        pInterface->FrameUpdate(-1);
        pInterface->BeginFrame(1);
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        pRenderer->CommitFrame(1);
        pInterface->EndFrame();
        pInterface->PresentFrame();
    });
}

void BM_WaveStep(benchmark::State& state)
{
    CWater water;
    const float afWind[2] = {0.8f, 0.6f};
    water.InitSpectrum(12.0f, afWind);
    float t = 0.0f;
    for (auto _ : state) {
        water.Step(t);
        t += 0.05f;
    }
}

void BM_RippleStep(benchmark::State& state)
{
    SRainRipples ripples;
    ripples.Init();
    uint32_t nNow = 1000;
    ripples.Update(nNow);
    for (auto _ : state) {
        nNow += 63;
        ripples.Update(nNow);
    }
}

} // namespace

BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherFrameGl)
    ->Arg(WEATHER_NONE)
    ->Arg(WEATHER_RAIN)
    ->Arg(WEATHER_SNOW)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WaveStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RippleStep)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "frame budget vs the effect",
                                   {{"sky frame without weather", "BM_FrameBudget/manual_time", "BM_WeatherFrameGl/0/real_time"},
                                    {"sky frame with rain at full strength", "BM_FrameBudget/manual_time",
                                     "BM_WeatherFrameGl/1/real_time"},
                                    {"sky frame with snow at full strength", "BM_FrameBudget/manual_time",
                                     "BM_WeatherFrameGl/2/real_time"},
                                    {"wave simulation step", "BM_FrameBudget/manual_time", "BM_WaveStep"},
                                    {"rain ripple step", "BM_FrameBudget/manual_time", "BM_RippleStep"}});
}
