#pragma once
// The renderer's and the level's modules started on the OpenGL session with the demo data (the bench's
// QM_BENCH_DATA_DIR), the render worker's step run inline; everything stopped again at the end. A
// session without a GL context skips the benchmark.
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Renderer/RendererModules.h"

#include "BenchGlSession.h"

#include <benchmark/benchmark.h>

#include <chrono>

class CGlEngine {
public:
    explicit CGlEngine(benchmark::State& state) : m_session(512)
    {
        if (!m_session.IsReady()) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        InstallRendererModules();
        InstallLevelModules();
        SetEngineDataPaths(QM_BENCH_DATA_DIR);
        c_D3DINTERFACE::InitEngine();
        EngineVars().RenderWorkerEnabled = 0;
    }
    ~CGlEngine()
    {
        if (!m_session.IsReady())
            return;
        EngineVars() = SEngineVariables();
        UninstallLevelModules();
        ReleaseAllEffects();
        // The modules release their device resources (fonts, queries) with the interface, which takes
        // their hooks off: the next benchmark's engine does not free them again through a device that is gone.
        c_D3DINTERFACE::Destroy();
    }
    CGlEngine(const CGlEngine&) = delete;
    CGlEngine& operator=(const CGlEngine&) = delete;
    bool IsReady() const { return m_session.IsReady(); }

private:
    CGlSession m_session;
};

// Frames drawn after the cold one before the timing starts.
constexpr int GL_WARM_UP_FRAMES = 2;

// Times the frame a GL benchmark draws. The first frame compiles shader variants and fills the driver's
// caches: it is drawn once outside the timing and reported as the counter "cold_ms"; the iterations
// then time warm frames.
template <class TFrame>
void TimeGlFrames(benchmark::State& state, TFrame&& frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    state.counters["cold_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < GL_WARM_UP_FRAMES; ++i)
        frame();
    for (auto _ : state)
        frame();
}
